// The database plot window's computation with a scripted standard-state
// routine: the calls it makes, the clamps of the range, the labels and the
// curve.
#include "common/Constants.h"
#include "output/DatabasePlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/StandardStates.h"
#include "support/Fixtures.h"
#include "support/RecordingCanvas.h"

namespace orva {
namespace {

using test::Primitive;
using test::RecordingCanvas;

// One call to the standard-state routine, with T in kelvin and P in bar, although the plot's boxes
// take temperatures in degrees C.
struct Call {
    double T, P;
};
// Kept at namespace level because PlotThermoGibbs is handed the address of a free function, which
// has no fixture to write into. SetUp empties it, and a test that plots several cases clears it
// between them.
std::vector<Call> calls;
// Fills the standard-state arrays for one call; the default leaves them.
std::function<void(double T, double P)> script;

// Records the call before running the script, so a script that reads calls.size() already counts
// the current call: a test for size 10 fires during the tenth call.
void scriptedGibbs(double T, double P) {
    calls.push_back({T, P});
    if (script) script(T, P);
}

// Puts scriptedGibbs in place of the real standard-state routine for the length of one test and
// gives the plot two recording canvases: window receives the labels, picture the curve. The tests
// then compare the recorded calls, texts and line segments with numbers worked out by hand.
class DatabasePlot : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        calls.clear();
        script = nullptr;
        // Must be read before the next line replaces it; otherwise TearDown would put the scripted
        // routine back and later tests in the program would run on it.
        saved = PlotThermoGibbs;
        PlotThermoGibbs = &scriptedGibbs;
        SetThermoPlotScales(window, picture);
        // A property that never varies unless a test scripts it.
        for (int r = 1; r <= 91; ++r) EndmemberV0(r) = 4.0;
        // In J/bar like EndmemberV0; the plot multiplies by ten to get cm3/mol.
        for (int k = 1; k <= 15; ++k) LiquidV(k) = 2.0;
    }
    void TearDown() override {
        PlotThermoGibbs = saved;
        script = nullptr;
        CleanState::TearDown();
    }
    bool plot(ThermoPlotChoice c) { return PlotThermoData(c, window, picture); }
    // Takes the range as the text of the four boxes: degrees C and bar. The property codes used in
    // these tests are 0 for enthalpy, 1 entropy, 2 G, 3 volume and 5 density. The component keeps
    // its default, which selects the rutile row; that is why several tests script RutileSpecies
    // without choosing it.
    static ThermoPlotChoice choice(bool againstT, const char* t0, const char* t1, const char* p0, const char* p1,
                                   int property = 3) {
        ThermoPlotChoice c;
        c.againstT = againstT;
        c.property = property;
        c.tStart = t0, c.tStop = t1, c.pStart = p0, c.pStop = p1;
        return c;
    }
    std::string textAt(double x, double y) const {
        for (const Primitive& t : window.texts())
            if (t.x1 == x && t.y1 == y) return t.text;
        return "<none>";
    }
    // Turns n joined segments back into n + 1 point heights: the start of each one, then the end
    // of the last. The 99 segments of a plot give 100 heights.
    std::vector<double> heights() const {
        std::vector<double> h;
        for (const Primitive& l : picture.lines()) h.push_back(l.y1);
        if (!picture.lines().empty()) h.push_back(picture.lines().back().y2);
        return h;
    }
    RecordingCanvas window, picture;
    StandardStateRoutine saved = nullptr;
};

TEST_F(DatabasePlot, ClampsOfTheRange) {
    struct Case {
        const char* what;
        ThermoPlotRange in, out;
    };
    // Here the ranges are already in kelvin and bar. A temperature span under one kelvin is not
    // rounded up to one but has a whole kelvin added in its own direction, so 0.5 becomes 1.5.
    // Start and stop have different floors, 673.15 and 273.15 K, so a rising or falling range can
    // come out with a new span.
    const Case cases[] = {
        {"equal temperatures: one kelvin apart", {1273.15, 1273.15, 1000, 2000}, {1273.15, 1274.15, 1000, 2000}},
        {"half a kelvin up: one more", {1273.15, 1273.65, 1000, 2000}, {1273.15, 1274.65, 1000, 2000}},
        {"half a kelvin down: one more down", {1273.15, 1272.65, 1000, 2000}, {1273.15, 1271.65, 1000, 2000}},
        {"start below 400 C, stop below 0 C", {573.15, 200.0, 1000, 2000}, {673.15, 273.15, 1000, 2000}},
        {"equal pressures above 1 bar: one bar apart", {1273.15, 1373.15, 1000, 1000}, {1273.15, 1373.15, 1000, 1001}},
        {"both at 1 bar: left alone", {1273.15, 1373.15, 1, 1}, {1273.15, 1373.15, 1, 1}},
        {"pressures below 1 bar: 1 and 10 kbar", {1273.15, 1373.15, 0.5, 0.5}, {1273.15, 1373.15, 1, 10000}},
        {"falling range kept", {1473.15, 1073.15, 5000, 1000}, {1473.15, 1073.15, 5000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ThermoPlotRange r = ClampThermoPlotRange(c.in);
        EXPECT_DOUBLE_EQ(r.T0, c.out.T0);
        EXPECT_DOUBLE_EQ(r.T1, c.out.T1);
        EXPECT_DOUBLE_EQ(r.P0, c.out.P0);
        EXPECT_DOUBLE_EQ(r.P1, c.out.P1);
    }
}

// The step is a hundredth of the clamped span and the points are start + i * step for i from 0 to
// 99, so the stop value is labelled but never evaluated. From 1200 to 800 C the step is -4 and the
// last call is at 1473.15 - 396 = 1077.15 K.
TEST_F(DatabasePlot, OneHundredCallsFromTheStartAndNoneAtTheStop) {
    struct Case {
        const char* what;
        ThermoPlotChoice c;
        double first, last;     // the running T or P
        double held;            // the other one
        const char *from, *to;  // abscissa labels
    };
    // With both pressures at 1 bar the clamp leaves a zero span, so the step is 0 and all hundred
    // calls repeat the same pressure; the curve must still be drawn.
    const Case cases[] = {
        {"against T, cooling", choice(true, "1200", "800", "2000", "3000"), 1473.15, 1473.15 - 99 * 4, 2000, "1200.",
         "800."},
        {"against T, equal ends", choice(true, "1000", "1000", "1", "1"), 1273.15, 1273.15 + 0.99, 1, "1000.",
         "1001."},
        {"against P, equal ends", choice(false, "1000", "1100", "1000", "1000"), 1000, 1000.99, 1273.15, "1000",
         "1001"},
        {"against P, both at 1 bar", choice(false, "1000", "1100", "1", "1"), 1, 1, 1273.15, "1", "1"},
        {"against P, falling", choice(false, "1000", "1100", "5000", "1000"), 5000, 5000 - 99 * 40, 1273.15, "5000",
         "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        ASSERT_TRUE(plot(c.c));
        ASSERT_EQ(calls.size(), 100u);
        const double run0 = c.c.againstT ? calls.front().T : calls.front().P;
        const double run99 = c.c.againstT ? calls.back().T : calls.back().P;
        // The tolerance leaves room for rounding in the running value; the first point is the
        // start itself and is compared more strictly.
        EXPECT_DOUBLE_EQ(run0, c.first);
        EXPECT_NEAR(run99, c.last, 1e-9);
        // The variable not on the abscissa stays at its start value; its stop value is ignored, as
        // with 2000 and 3000 bar in the first case.
        for (const Call& k : calls) {
            EXPECT_DOUBLE_EQ(c.c.againstT ? k.P : k.T, c.held);
        }
        EXPECT_EQ(textAt(30, 60), c.from);
        EXPECT_EQ(textAt(185, 60), c.to);
        EXPECT_EQ(picture.lines().size(), 99u);
    }
}

// A constant has no span to scale by, so the ordinate runs one percent of its size to either side:
// 40 gives 39.60 to 40.40, and the curve lies at 0.4 / 0.8 * 101 = 50.5. The margin must use the
// absolute value, or a negative property would have its top and bottom labels swapped.
TEST_F(DatabasePlot, ConstantPropertyLiesAtMidHeightWithOrderedLabelsWhateverItsSign) {
    struct Case {
        const char* what;
        int property;
        double value;
        const char *top, *bottom;
    };
    const Case cases[] = {
        {"positive volume", 3, 4.0 * 10, "40.40", "39.60"},
        {"negative enthalpy", 0, -1.0e6, "-990000.00", "-1010000.00"},
        {"zero entropy", 1, 0.0, "1.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets both properties on each call, whichever one is plotted; the volume case uses the
        // fixture's 4.0 J/bar, which is 40 cm3.
        script = [&](double, double) {
            EndmemberH0(PicrochromiteSpecies) = -1.0e6;
            EndmemberS0(PicrochromiteSpecies) = 0.0;
        };
        ThermoPlotChoice ch = choice(true, "1000", "1200", "1000", "1000", c.property);
        ch.component = 3;  // row 5
        ASSERT_TRUE(plot(ch));
        EXPECT_EQ(textAt(3, 190), c.top);
        EXPECT_EQ(textAt(3, 70), c.bottom);
        const auto h = heights();
        ASSERT_EQ(h.size(), 100u);
        // Zero has no one-percent margin, so its scale is 0 to 1 and the curve lies on the bottom
        // edge instead of at mid height.
        const double mid = c.value == 0.0 ? 0.0 : 50.5;
        for (double y : h) EXPECT_NEAR(y, mid, 0.5);
    }
}

TEST_F(DatabasePlot, VaryingPropertySpansZeroToOneHundredAndOne) {
    // G is -360972.5 at the first point, 1073.15 K, and -420372.5 at the last one, 1469.15 K.
    // These two become heights 101 and 0, and the upper label is the first value itself, without
    // the margin a constant gets.
    script = [](double T, double) { EndmemberG0(RutileSpecies) = -2.0e5 - 150.0 * T; };
    ThermoPlotChoice c = choice(true, "800", "1200", "1", "1", 2);
    ASSERT_TRUE(plot(c));
    const auto lines = picture.lines();
    ASSERT_EQ(lines.size(), 99u);
    EXPECT_EQ(lines.front().x1, 1);
    EXPECT_DOUBLE_EQ(lines.front().y1, 101) << "G falls with T: the first point is the largest";
    EXPECT_EQ(lines.back().x2, 100);
    EXPECT_DOUBLE_EQ(lines.back().y2, 0);
    EXPECT_EQ(lines.front().colour, picture.ForeColour());
    EXPECT_EQ(textAt(3, 190), Format(-2.0e5 - 150.0 * 1073.15, "fixed"));
    EXPECT_EQ(textAt(100, 195), "P = ");
    EXPECT_EQ(textAt(3, 130), "   G");
    EXPECT_EQ(textAt(100, 60), "Temperature (\xC2\xB0" "C)");
    // The start label is the clamped 400 C, the stop label the stop value
    // that was never evaluated.
    c.tStart = "250";
    ASSERT_TRUE(plot(c));
    EXPECT_EQ(textAt(30, 60), "400.");
    EXPECT_EQ(textAt(185, 60), "1200.");
}

// An enthalpy linear in T is drawn as one straight line over a range of
// 1 degree as over 300: every segment rises by the same height, from 0 at
// the first point to 101 at the last.
TEST_F(DatabasePlot, ALinearPropertyIsDrawnStraight) {
    // Over one degree H changes by only 0.62 per point on a value near -861000. Single-precision
    // storage, which moves in steps of 0.0625 at that size, would bend the line visibly; over 300
    // degrees the same error would hardly show.
    script = [](double T, double) { EndmemberH0(RutileSpecies) = -9.4e5 + 62.0 * T; };
    for (const char* stop : {"1001", "1300"}) {
        SCOPED_TRACE(std::string("1000 to ") + stop);
        ASSERT_TRUE(plot(choice(true, "1000", stop, "1", "1", 0)));
        const auto lines = picture.lines();
        ASSERT_EQ(lines.size(), 99u);
        EXPECT_NEAR(lines.front().y1, 0.0, 1e-9);
        EXPECT_NEAR(lines.back().y2, 101.0, 1e-9);
        for (const Primitive& l : lines) EXPECT_NEAR(l.y2 - l.y1, 101.0 / 99.0, 1e-6) << "at x " << l.x1;
    }
}

// Liquid component 3 takes its volume from LiquidV but its molar mass from the hematite row. The
// row's own volume of 9.0 is there to be ignored: using it would give 90 cm3 instead of 25. The
// density is 60 / 25 = 2.4, and the upper labels are one percent higher.
TEST_F(DatabasePlot, LiquidComponentsUseTenTimesLiquidVAndTheRowMolarMass) {
    MnrlMW(HematiteSpecies) = 60.0;
    LiquidV(Fe2O3Liquid) = 2.5;  // J/bar: 25 cm3
    EndmemberV0(HematiteSpecies) = 9.0;
    struct Case {
        int property;
        double value;
        const char *label1, *label2;
    };
    const Case cases[] = {
        {3, 25.0, "  V", "  (cm3/mol)"},
        {5, 60.0 / 25.0, " Density", " (g/cm3)"},
    };
    for (bool againstT : {true, false}) {
        for (const Case& c : cases) {
            ThermoPlotChoice ch = choice(againstT, "1000", "1100", "1000", "2000", c.property);
            ch.liquid = true;
            ch.component = 3;
            ASSERT_TRUE(plot(ch));
            EXPECT_EQ(textAt(3, 190), Format(c.value * 1.01, "fixed"));
            const auto texts = window.texts();
            const auto first = window.findText(c.label1);
            ASSERT_TRUE(first);
            EXPECT_EQ(first->x1, 3);
            EXPECT_EQ(first->y1, 130);
            EXPECT_TRUE(window.findText(c.label2)) << "the label's second line";
        }
    }
    // The last plots ran against P, so the held temperature is written beside the curve, in
    // degrees C as it was typed.
    EXPECT_EQ(window.findText("T = ")->x1, 100);
    EXPECT_TRUE(window.findText("1000.00"));
}

// ErrorReport called inside the routine returns to it, so the plot goes on to all hundred points.
// A fault in the plot's own arithmetic ends differently, as the zero-volume test shows.
TEST_F(DatabasePlot, AFaultReportedByTheStandardStatesDoesNotStopTheLoop) {
    script = [](double, double) {
        if (calls.size() == 10) ErrorReport("Overflow error in subroutine Gibbs");
    };
    ASSERT_TRUE(plot(choice(true, "1000", "1100", "1000", "2000")));
    EXPECT_EQ(calls.size(), 100u);
    EXPECT_EQ(picture.lines().size(), 99u);
}

// The two refusals differ: an active run gives a message without a beep, and bad text gives both,
// so the beep count is still 1 after the second. Neither gets as far as a standard-state call.
TEST_F(DatabasePlot, RefusedWhileARunIsActiveOrWhenABoxIsNotANumber) {
    RunActive = true;
    EXPECT_FALSE(plot(choice(true, "1000", "1100", "1000", "2000")));
    EXPECT_TRUE(calls.empty()) << "the run's standard states are left alone";
    EXPECT_FALSE(window.drewAnything());
    EXPECT_FALSE(picture.drewAnything());
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "The database cannot be plotted while a calculation is running.");

    RunActive = false;
    EXPECT_FALSE(plot(choice(true, "1000", "abc", "1000", "2000")));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(hostScript.beeps, 1);
    EXPECT_EQ(hostScript.messages.back().text, "Illegal value entered!");

    // Surrounding blanks, a leading plus sign and an exponent are all accepted as numbers.
    EXPECT_TRUE(plot(choice(true, " 1000 ", "1.1e3", "+1000", "2000")));
    EXPECT_EQ(calls.size(), 100u);
}

// The density is molar mass over ten times the volume, here 100 / 0. The fault arises at the first
// point and ends the loop after one call, with one beep and one message. PlotThermoData still
// returns true, and AbortFlag stays clear.
TEST_F(DatabasePlot, ADensityOfAZeroVolumeFollowsTheFaultRule) {
    EndmemberV0(RutileSpecies) = 0.0;
    MnrlMW(RutileSpecies) = 100.0;
    ASSERT_TRUE(plot(choice(true, "1000", "1100", "1000", "2000", 5)));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(hostScript.beeps, 1);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zero");
    EXPECT_FALSE(AbortFlag);
}

}  // namespace
}  // namespace orva
