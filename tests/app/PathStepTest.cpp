/*
 * Checks from tables how a run moves to its next temperature and pressure, when it ends, and what
 * it then says about its end. The functions under test work on global run options and state, so a
 * test loads a row into those globals, makes the call and compares the result. PathStep changes
 * the current conditions and the H, S or V target in place. StopTests and StopNote take the
 * conditions at the step's start as arguments and judge them against the end conditions that EndAt
 * has put in the globals. The rows of a table share one fixture, so each row must set again
 * whatever an earlier one changed.
 */
#include "app/PathStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/PathFlags.h"
#include "common/Assemblage.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using test::Path;
using test::SetPath;

// Rows are filled by position, so the order of these fields must match the tables; a new field in
// the middle would shift the numbers after it without a compile error.
struct StepCase {
    const char* what;
    Path path;
    // Which setting wins for pressure depends on the path. Isobaric rows let PInc override the
    // gradient: with PInc 5 and dP/dT 0.5, P goes from 1000 to 1005, not 990. Isenthalpic and
    // isentropic rows let a nonzero gradient override PInc: HInc -4000 at dP/dH 0.01 gives -40
    // bar, and the PInc of 7 is ignored.
    double TInc, PInc, dPdT, HInc, dPdH, SInc, dPdS, VInc, dTdV;
    double T0, P0;
    // After the step: T, P and the changes of the three targets.
    double T1, P1, dH, dS, dV;
};

// Targets start at H = -1e6 J, S = 500 J/K, V = 40 J/bar.
const StepCase kSteps[] = {
    {"isobaric: T by its increment, P by dP/dT x TInc", Path::Isobaric,
     -20, 0, 0.5, 0, 0, 0, 0, 0, 0, 1473.15, 1000, 1453.15, 990, 0, 0, 0},
    {"isobaric: a P increment takes precedence over dP/dT", Path::Isobaric,
     -20, 5, 0.5, 0, 0, 0, 0, 0, 0, 1473.15, 1000, 1453.15, 1005, 0, 0, 0},
    {"isobaric: the other paths' steps are ignored", Path::Isobaric,
     -10, 0, 0, -4000, 0.1, -2, 3, 0.1, 50, 1473.15, 1000, 1463.15, 1000, 0, 0, 0},
    {"isenthalpic: target falls by HInc, T guessed at 500 J/K", Path::Isenthalpic,
     -20, 0, 0, -4000, 0, 0, 0, 0, 0, 1473.15, 1000, 1465.15, 1000, -4000, 0, 0},
    {"isenthalpic: P follows dP/dH", Path::Isenthalpic,
     -20, 7, 0, -4000, 0.01, 0, 0, 0, 0, 1473.15, 1000, 1465.15, 960, -4000, 0, 0},
    {"isenthalpic: P by its increment when dP/dH is 0", Path::Isenthalpic,
     -20, -25, 0.5, 2000, 0, 0, 0, 0, 0, 1473.15, 1000, 1477.15, 975, 2000, 0, 0},
    {"isentropic: one kelvin per J/K, P by dP/dS", Path::Isentropic,
     0, 7, 0, 0, 0, -2, 30, 0, 0, 1473.15, 1000, 1471.15, 940, 0, -2, 0},
    {"isentropic: P by its increment when dP/dS is 0", Path::Isentropic,
     0, -50, 0, 0, 0, -2, 0, 0, 0, 1473.15, 1000, 1471.15, 950, 0, -2, 0},
    {"isochoric: T by TInc, P guessed 500 bar per J/bar", Path::Isochoric,
     -10, 0, 0, 0, 0, 0, 0, 0.1, 0, 1473.15, 1000, 1463.15, 950, 0, 0, 0.1},
    {"isochoric: T follows dT/dV when set", Path::Isochoric,
     -10, 0, 0, 0, 0, 0, 0, 0.1, -50, 1473.15, 1000, 1468.15, 950, 0, 0, 0.1},
    {"isochoric: a guess below 1 bar is pulled back, (P - 500 dV + 2000 dV) / 2", Path::Isochoric,
     -10, 0, 0, 0, 0, 0, 0, 0.1, 0, 1473.15, 10, 1463.15, 80, 0, 0, 0.1},
    {"isochoric: a guess of exactly 1 bar stands", Path::Isochoric,
     -10, 0, 0, 0, 0, 0, 0, 0.1, 0, 1473.15, 51, 1463.15, 1, 0, 0, 0.1},
};

class PathStepTest : public test::CleanState {
protected:
    // The run's stops and where its last step ended (K, bar).
    static void EndAt(double tStart, double tStop, double pStart, double pStop, double T, double P) {
        // These stand in for a run in progress: the range it was asked to cover, then the point
        // its last step reached. The point before that step is not stored here; callers pass it to
        // StopTests and StopNote themselves.
        TStart = tStart;
        TStop = tStop;
        PStart = pStart;
        PStop = pStop;
        CurrentT = T;
        CurrentP = P;
    }
};

TEST_F(PathStepTest, MovesEachPathByItsIncrementOrGradient) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.what);
        // This also clears the other three path flags, so the previous row's path cannot stay set.
        SetPath(c.path);
        // All nine step settings are written, zeros included, because a value left from the
        // previous row could move this one.
        TInc = c.TInc;
        PInc = c.PInc;
        dPdT = c.dPdT;
        HInc = c.HInc;
        dPdH = c.dPdH;
        SInc = c.SInc;
        dPdS = c.dPdS;
        VInc = c.VInc;
        dTdV = c.dTdV;
        CurrentT = c.T0;
        CurrentP = c.P0;
        // PathStep moves these targets, so they go back to their starting values for each row;
        // otherwise the changes checked below would add up over the table.
        SystemEnthalpy = -1e6;
        SystemEntropy = 500;
        SystemVolume = 40;
        PathStep();
        EXPECT_NEAR(CurrentT, c.T1, 1e-9);
        // For an isochoric row with dV = 0.1 starting at 10 bar, the first guess is 10 - 50 = -40
        // bar, below 1, so it becomes (-40 + 200) / 2 = 80 bar. Starting at 51 bar, the guess is
        // exactly 1 and is kept.
        EXPECT_NEAR(CurrentP, c.P1, 1e-9);
        EXPECT_NEAR(SystemEnthalpy - -1e6, c.dH, 1e-9);
        EXPECT_NEAR(SystemEntropy - 500, c.dS, 1e-9);
        EXPECT_NEAR(SystemVolume - 40, c.dV, 1e-12);
    }
}

struct StopCase {
    const char* what;
    bool assimilate;
    double TStart, TStop, PStart, PStop;
    // Needed to recognise a step that moved nothing, which the end conditions alone cannot show.
    double stepStartT, stepStartP;  // before the step's equilibrium
    double T, P;                    // after the path step
    bool ends;
};

// The nearest double below the stop temperature shows that the range test has no tolerance:
// 1273.15 goes on, while this value ends the run.
const double kTiny = std::nextafter(1273.15, 0.0);  // one ulp below 1273.15

// The floor rows keep T or P inside the run's own range, so only the floor can end them: 273.0 K
// lies above a stop of 200 K, and 0.5 bar above a stop of 0. The assimilation rows show the order
// of the tests: the 273.15 K floor still applies, but the ranges and the test for an unmoved step
// do not.
const StopCase kStops[] = {
    {"inside both ranges: goes on", false, 1473.15, 1273.15, 1000, 1000, 1300, 1000, 1290, 1000, false},
    {"below 273.15 K ends every run", false, 1473.15, 200, 1000, 1000, 280, 1000, 273.0, 1000, true},
    {"below 273.15 K ends an assimilation run", true, 1473.15, 200, 1000, 1000, 280, 1000, 273.0, 1000, true},
    {"below 1 bar ends the run", false, 1473.15, 1273.15, 1000, 0, 1300, 1.5, 1300, 0.5, true},
    {"assimilation ignores the ranges", true, 1473.15, 1273.15, 1000, 1000, 1300, 1000, 1000, 5000, false},
    {"assimilation ignores a step that moved nothing", true, 1473.15, 1273.15, 1000, 1000, 1300, 1000, 1300,
     1000, false},
    {"a step that moved nothing ends the run", false, 1473.15, 1273.15, 1000, 1000, 1300, 1000, 1300, 1000,
     true},
    {"moved by one ulp in T is a move", false, 1473.15, 1273.15, 1000, 1000, 1300, 1000,
     std::nextafter(1300.0, 0.0), 1000, false},
    {"moved in P alone is a move", false, 1473.15, 1273.15, 1000, 2000, 1300, 1000, 1300, 1000.5, false},
    {"cooling: the stop temperature itself is inside", false, 1473.15, 1273.15, 1000, 1000, 1283.15, 1000,
     1273.15, 1000, false},
    {"cooling: one ulp below the stop temperature ends", false, 1473.15, 1273.15, 1000, 1000, 1283.15, 1000,
     kTiny, 1000, true},
    {"cooling: above the start temperature ends", false, 1473.15, 1273.15, 1000, 1000, 1463.15, 1000, 1483.15,
     1000, true},
    {"heating: above the stop temperature ends", false, 1273.15, 1473.15, 1000, 1000, 1463.15, 1000, 1483.15,
     1000, true},
    {"heating: the stop temperature itself is inside", false, 1273.15, 1473.15, 1000, 1000, 1463.15, 1000,
     1473.15, 1000, false},
    {"equal bounds: only the start temperature is inside", false, 1473.15, 1473.15, 1000, 2000, 1473.15, 1000,
     1473.15, 1100, false},
    {"equal bounds: any other temperature ends", false, 1473.15, 1473.15, 1000, 1000, 1473.15, 1000, 1463.15,
     1000, true},
    {"pressure rising past its stop ends", false, 1473.15, 1273.15, 1000, 2000, 1300, 1990, 1290, 2010, true},
    {"pressure falling below its start on a rising range ends", false, 1473.15, 1273.15, 1000, 2000, 1300,
     1000, 1290, 990, true},
    {"pressure falling inside a falling range goes on", false, 1473.15, 1273.15, 5000, 1000, 1300, 3000, 1290,
     2990, false},
};

TEST_F(PathStepTest, StopTestsInOrder) {
    for (const StopCase& c : kStops) {
        SCOPED_TRACE(c.what);
        AssimilateFlag = c.assimilate;
        EndAt(c.TStart, c.TStop, c.PStart, c.PStop, c.T, c.P);
        EXPECT_EQ(StopTests(c.stepStartT, c.stepStartP), c.ends);
    }
}

// A run that ends short of its stops says why; one that comes to its stop,
// or a run of one point, says nothing more than its completion.
TEST_F(PathStepTest, StopNoteSaysWhyARunEndedShortOfItsStop) {
    struct Case {
        const char* what;
        double TStart, TStop, PStart, PStop, stepStartT, stepStartP, T, P;
        const char* note;  // the note's beginning; "" for none
    };
    // The notes give degrees Celsius: 1424.35 K is 1151.20, and 273.0 K is -0.15. The literals are
    // split before the C because it is a hex digit and would otherwise be read as part of the
    // escape.
    const Case cases[] = {
        {"cooling past the stop temperature", 1473.15, 1273.15, 1000, 1000, 1283.15, 1000, 1263.15, 1000, ""},
        {"decompression past the stop pressure", 1473.15, 1273.15, 5000, 1000, 1400, 1100, 1399, 900, ""},
        {"an isentropic decompression warming past its start", 1423.15, 1173.15, 5000, 1, 1423.15, 5000,
         1424.35, 4900, "The temperature moved to 1151.20 \xC2\xB0" "C, back past its start of 1150.00"},
        {"an isochoric cooling whose pressure rose past its start", 1473.15, 1273.15, 300, 1, 1463.15, 300,
         1453.15, 310, "The pressure moved to 310.00 bar, back past its start of 300.00 bar"},
        {"a step that moved nothing", 1473.15, 1273.15, 1000, 1000, 1300, 1000, 1300, 1000,
         "The last step moved neither"},
        {"a run of one point", 1473.15, 1473.15, 1000, 1000, 1473.15, 1000, 1473.15, 1000, ""},
        {"below 0 degrees with the stop below it", 1473.15, 200, 1000, 1000, 280, 1000, 273.0, 1000,
         "The temperature fell to -0.15"},
        {"a decompression that passes its stop of 1 bar below it", 1473.15, 1273.15, 5000, 1, 1400, 50, 1399, -50,
         ""},
        {"held temperature left", 1473.15, 1473.15, 1000, 3000, 1473.15, 1000, 1474.15, 1100,
         "The temperature moved to 1201.00 \xC2\xB0" "C, away from the 1200.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndAt(c.TStart, c.TStop, c.PStart, c.PStop, c.T, c.P);
        // A note is asked for once the run has ended, so a row that goes on fails here, before its
        // note is looked at.
        ASSERT_TRUE(StopTests(c.stepStartT, c.stepStartP));
        const std::string note = StopNote(c.stepStartT, c.stepStartP);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(note.rfind(c.note, 0), 0u) << note;
        // An empty prefix matches any text, so rows that expect no note need this exact comparison
        // as well.
        if (std::string(c.note).empty()) {
            EXPECT_EQ(note, "");
        }
    }
}

// Cold assimilant mixed into a buffered liquid can take it below 300 °C,
// where no buffer is defined: the run ends there with a note, not with the
// buffering's refusal at the top of the next step.
TEST_F(PathStepTest, ABufferedRunEndsWhereItsBufferIsNotDefined) {
    struct Case {
        const char* what;
        const char* buffer;
        bool assimilate;
        double T;
        bool ends;
    };
    // 570 K is 296.85 degrees, just under the buffer's lower limit, and 573.15 K is exactly 300,
    // which still counts as inside.
    const Case cases[] = {
        {"assimilation below 300 degrees on QFM", "QFM", true, 570.0, true},
        {"a cooling path below 300 degrees on Ni-NiO", "Ni-NiO", false, 570.0, true},
        {"at 300 degrees itself", "QFM", true, 573.15, false},
        {"unbuffered below 300 degrees", "Absent", true, 570.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OxygenBuffer = c.buffer;
        AssimilateFlag = c.assimilate;
        // The range runs down to 473.15 K, so 570 K is well inside it, and the step from 580 K did
        // move. Only the buffer's limit is left to end the run.
        EndAt(1273.15, 473.15, 1000, 1000, c.T, 1000);
        EXPECT_EQ(StopTests(580.0, 1000), c.ends);
        // The note is also requested for rows that go on, where it must be empty.
        const std::string note = StopNote(580.0, 1000);
        if (c.ends)
            EXPECT_EQ(note, std::string("The oxygen buffer ") + c.buffer + " is not defined at 296.85 \xC2\xB0" "C and " +
                                "1000.00 bar (it holds from 300 \xC2\xB0" "C to 3000 \xC2\xB0" "C and 1 to 100000 bar). " +
                                "The calculation ends there.");
        else
            EXPECT_EQ(note, "");
    }
    // The last row leaves assimilation switched on in the globals, so both settings are put back
    // before the test body ends.
    OxygenBuffer = "Absent";
    AssimilateFlag = false;
}

}  // namespace
}  // namespace orva
