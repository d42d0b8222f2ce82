/*
 * Drives the Execute command through its public entry points and checks what it leaves in the
 * shared state and in the scripted host. The tests write the global path flags, ranges,
 * increments, composition and exclusions, then call ExecuteChecks for the checks alone, or
 * StartStopClick for checks, directory lock, run and final report. What happened is read back from
 * the host's messages, events and status history and from the fixture's calls. These records pile
 * up within a test, so a test that makes several attempts clears the messages it is going to
 * count. Anything that must happen during a run is hooked into onDoEvents, which the host calls
 * when the run yields.
 */
#include "app/ExecuteCommand.h"

#include <gtest/gtest.h>

#include "common/ComputationGuard.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunFixture.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/inputs/RunInputs.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"

namespace orva {
namespace {

using test::RunFixture;

class ExecuteCommandTest : public RunFixture {};

// The parser keeps the longest leading number and ignores the rest: "7e" gives 7 because the
// exponent has no digits, and "3.2.1" stops at the second point. Blanks between digits are
// skipped, so "1 000" is 1000, and text without a number gives 0 rather than an error.
TEST_F(ExecuteCommandTest, BoxValueIsTheLeadingNumber) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"1200.00", 1200.0}, {"  -12.5", -12.5},   {"500 \xC2\xB0" "C", 500.0}, {"1 000", 1000.0},
        {"1.5e3", 1500.0},   {"2E+2 bar", 200.0},  {"7e", 7.0},             {"abc", 0.0},
        {"", 0.0},           {".5", 0.5},          {"3.2.1", 3.2},          {"-", 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxValue(c.text), c.value) << '"' << c.text << '"';
}

// One row of the check table. The boxes and the start values are independent inputs: the boxes
// give the point to be tested for range, in °C and bar, while TStart and TStop are kelvin and
// serve the increment checks.
struct CheckCase {
    const char* what;
    // Exactly one of the four is true in each row, since the path decides which increment is
    // checked.
    bool isobaric, isenthalpic, isentropic, isochoric;
    const char* tBox;
    const char* pBox;
    double TStart, TStop, TInc, PStart, PStop, PInc;
    const char* message;  // "" when the checks pass
};

// The expected texts are compared byte for byte, including the \r\n line ends and the spelling.
const char* const kNoTP = "No valid T and/or P specified!";
const char* const kPosT =
    "A positive T increment will cause temperature to increase after each step...\r\n"
    "This is inconsistent with entered start and stop temperatures!";
const char* const kNegT =
    "A negative T increment will cause temperature to decrease after each step...\r\n"
    "This is inconsistent with entered start and stop temperatures!";
const char* const kPosP =
    "A positive p increment will cause pressure to increase after each step...\r\n"
    "This is inconsistent with entered start and stop pressures!";
const char* const kNegP =
    "A negative P increment will cause pressure to decrease after each step...\r\n"
    "This is inconsistent with entered start and stop presssures!";

// The common values fall from 1273.15 to 1073.15 K by -10 with P fixed, which passes, so each
// refused row differs in just the item it tests. The rows about increments use 1000 °C and 1000
// bar in the boxes, because a point out of range would be refused with kNoTP instead.
const CheckCase kChecks[] = {
    {"500 °C and 1000 bar pass", true, false, false, false, "500", "1000", 1273.15, 1073.15, -10, 1000, 1000, 0, ""},
    {"0.5 bar is too low", true, false, false, false, "500", "0.5", 1273.15, 1073.15, -10, 1000, 1000, 0, kNoTP},
    {"200000 bar is too high", true, false, false, false, "500", "200000", 1273.15, 1073.15, -10, 1000, 1000, 0,
     kNoTP},
    {"299 °C is too cold", true, false, false, false, "299", "1000", 1273.15, 1073.15, -10, 1000, 1000, 0, kNoTP},
    {"3000 °C is the top of the range", true, false, false, false, "3000", "1000", 1273.15, 1073.15, -10, 1000,
     1000, 0, ""},
    {"a box without a number is 0 °C", true, false, false, false, "hot", "1000", 1273.15, 1073.15, -10, 1000,
     1000, 0, kNoTP},
    {"isobaric: heating step with a falling range", true, false, false, false, "1000", "1000", 1273.15, 1073.15,
     10, 1000, 1000, 0, kPosT},
    {"isochoric: cooling step with a rising range", false, false, false, true, "1000", "1000", 1073.15, 1273.15,
     -10, 1000, 1000, 0, kNegT},
    {"isenthalpic: the T step is not checked", false, true, false, false, "1000", "1000", 1273.15, 1073.15, 10,
     1000, 1000, 0, ""},
    {"isobaric: rising P step with a falling range", true, false, false, false, "1000", "1000", 1273.15, 1073.15,
     -10, 2000, 1000, 10, kPosP},
    {"isentropic: falling P step with a rising range, as stored with three s", false, false, true, false, "1000",
     "1000", 1273.15, 1073.15, -10, 1000, 5000, -100, kNegP},
    {"isochoric: the P step is not checked", false, false, false, true, "1000", "1000", 1273.15, 1073.15, -10,
     1000, 5000, -100, ""},
};

TEST_F(ExecuteCommandTest, ChecksTheStartPointAndTheIncrements) {
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.what);
        // The host keeps messages from earlier rows; without this the count of one below would
        // fail from the second refusal on.
        runHost.messages.clear();
        IsobaricFlag = c.isobaric;
        IsenthalpicFlag = c.isenthalpic;
        IsentropicFlag = c.isentropic;
        IsochoricFlag = c.isochoric;
        TStart = c.TStart;
        TStop = c.TStop;
        TInc = c.TInc;
        PStart = c.PStart;
        PStop = c.PStop;
        PInc = c.PInc;
        bool ok = ExecuteChecks(c.tBox, c.pBox);
        // The current point is stored even when the checks refuse it: "299" leaves 572.15 K and
        // "hot", read as 0 °C, leaves 273.15 K.
        EXPECT_NEAR(CurrentT, BoxValue(c.tBox) + 273.15, 1e-9);
        EXPECT_EQ(CurrentP, BoxValue(c.pBox));
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(runHost.messages.empty());
        } else {
            EXPECT_FALSE(ok);
            // One message even on refusal means that the first failed check ends the checking. The
            // assertion also keeps the next line from indexing an empty list.
            ASSERT_EQ(runHost.messages.size(), 1u);
            EXPECT_EQ(runHost.messages[0].text, c.message);
            EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Warning);
        }
    }
}

// A run counts at most 32766 steps; a path whose every moving variable
// would stay in its range longer than that is refused before it starts.
TEST_F(ExecuteCommandTest, RefusesAPathLongerThanTheRunCanCount) {
    const char* const tooSmall =
        "The increment is too small for the range...\r\nThe path would need more than 32766 steps!";
    enum Path { Isobaric, Isenthalpic, Isentropic, Isochoric };
    // A path is refused only if no moving variable leaves its range in time. A T step of -1e-9 K
    // over 200 K needs 2e11 steps, yet it is accepted when P goes from 5000 to 1000 by -100,
    // because P is out after about 40.
    struct Case {
        const char* what;
        Path path;
        bool assimilate;
        // The limit counts the start as step 1, so step n lies at 1000 + 0.5 (n - 1) bar. Step
        // 32766 is at 17382.5, which is still inside that stop, and step 32767 is at 17383; a stop
        // of 17383 would therefore let the run go one step too far.
        double TStart, TStop, TInc, PStart, PStop, PInc, dPdT, HInc, VInc, dTdV;
        bool refused;
    } cases[] = {
        {"isobaric, a T step of -1e-9 K over 200 K", Isobaric, false, 1473.15, 1273.15, -1e-9, 1000, 1000, 0, 0,
         0, 0, 0, true},
        {"the same with P leaving its range first", Isobaric, false, 1473.15, 1273.15, -1e-9, 5000, 1000, -100, 0,
         0, 0, 0, false},
        {"the same with P moving by dP/dT x TInc away from its range", Isobaric, false, 1473.15, 1273.15, -1e-9,
         1000, 2000, 0, 1.0, 0, 0, 0, false},
        {"P alone moving: 32766 steps of 0.5 bar stay inside, the 32767th leaves", Isobaric, false, 1473.15,
         1273.15, 0, 1000, 17382.5, 0.5, 0, 0, 0, 0, false},
        {"P alone moving: one step more is refused", Isobaric, false, 1473.15, 1273.15, 0, 1000, 17383, 0.5, 0, 0,
         0, 0, true},
        {"a T step of 1e-320 K (the quotient is beyond a double)", Isobaric, false, 1473.15, 1273.15, -1e-320,
         1000, 1000, 0, 0, 0, 0, 0, true},
        {"nothing moves: one step", Isobaric, false, 1473.15, 1273.15, 0, 1000, 1000, 0, 0, 0, 0, 0, false},
        {"equal start and stop temperatures: one step", Isobaric, false, 1473.15, 1473.15, -1e-9, 1000, 1000, 0, 0,
         0, 0, 0, false},
        {"a stop below 0 C: the 273.15 K floor ends the run", Isobaric, false, 1473.15, 0, -0.1, 1000, 1000, 0, 0,
         0, 0, 0, false},
        {"isenthalpic, the T guess moving 2e-9 K per step", Isenthalpic, false, 1473.15, 1273.15, -10, 1000, 1000,
         0, 0, -1e-6, 0, 0, true},
        {"isochoric, T following dT/dV x a tiny volume step", Isochoric, false, 1473.15, 1273.15, -10, 5000, 1000,
         0, 0, 0, 1e-9, -1, true},
        {"isochoric, the P guess leaving its range at once", Isochoric, false, 1473.15, 1273.15, -10, 1000, 1000,
         0, 0, 0, 1e-9, -1, false},
        {"assimilation ends by its own count", Isobaric, true, 1473.15, 1273.15, -1e-9, 1000, 1000, 0, 0, 0, 0, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runHost.messages.clear();
        // Comparing with a single path value sets one flag and clears the other three, so nothing
        // remains from the case before.
        IsobaricFlag = c.path == Isobaric;
        IsenthalpicFlag = c.path == Isenthalpic;
        IsentropicFlag = c.path == Isentropic;
        IsochoricFlag = c.path == Isochoric;
        AssimilateFlag = c.assimilate;
        TStart = c.TStart;
        TStop = c.TStop;
        TInc = c.TInc;
        PStart = c.PStart;
        PStop = c.PStop;
        PInc = c.PInc;
        // These slopes and increments are globals as well, so each case writes them all, zeros
        // included. In the isochoric cases T moves by VInc x dTdV = 1e-9 x -1 = -1e-9 K per step.
        dPdT = c.dPdT;
        HInc = c.HInc;
        VInc = c.VInc;
        dTdV = c.dTdV;
        // The boxes hold a valid point in each case, which leaves the path length as the reason
        // for a refusal.
        bool ok = ExecuteChecks("1200", "1000");
        EXPECT_EQ(ok, !c.refused);
        if (c.refused) {
            ASSERT_EQ(runHost.messages.size(), 1u);
            EXPECT_EQ(runHost.messages[0].text, tooSmall);
            EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(runHost.messages.empty());
        }
    }
}

TEST_F(ExecuteCommandTest, ChecksTheComposition) {
    // With every oxide at 0 silica is missing too, but the message is the one about elements: that
    // check comes first and ends the checking.
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = 0.0;
    EXPECT_FALSE(ExecuteChecks("1200", "1000"));
    ASSERT_EQ(runHost.messages.size(), 1u);
    EXPECT_EQ(runHost.messages[0].text, "There are no elements entered!");

    runHost.messages.clear();
    // A total of 25 passes the check for elements, so the missing silica is what is reported now.
    LiquidWt(Al2O3Oxide) = 15.0;
    LiquidWt(CaOOxide) = 10.0;
    EXPECT_FALSE(ExecuteChecks("1200", "1000"));
    ASSERT_EQ(runHost.messages.size(), 1u);
    EXPECT_EQ(runHost.messages[0].text, "No silica entered...\r\n            Check all oxide input values!");
}

// The assimilants are checked as the magma is: a liquid assimilant of
// nothing at 5 g per step would be booked as added while the system does not
// grow, and a negative oxide would take matter out of the system while the
// tables book it as added. An assimilant that is not added is not judged by
// what it holds.
TEST_F(ExecuteCommandTest, ChecksTheAssimilantsCompositions) {
    const std::string emptyLiquid =
        "There are no elements entered for the liquid assimilant!\r\n"
        "            Enter its composition or set its mass added per step to 0!";
    const std::string emptySolid =
        "There are no elements entered for the solid assimilant!\r\n"
        "            Enter its composition or set its mass added per step to 0!";
    struct Case {
        const char* what;
        // The two rules differ in their use of the mass. An assimilant of nothing is refused only
        // if its mass per step is above 0, whereas a negative oxide is refused even at mass 0, as
        // the row with SiO2 -60 and mass 0 expects.
        double liquidSiO2, liquidMass, solidCaO, solidMass;
        std::string message;  // empty: accepted
    } cases[] = {
        {"every liquid oxide 0 at 5 g per step", 0.0, 5.0, 0.0, 0.0, emptyLiquid},
        {"liquid SiO2 -60", -60.0, 4.0, 0.0, 0.0,
         "Negative SiO2 entered for the liquid assimilant...\r\n            Check all assimilant oxide values!"},
        {"liquid SiO2 -60 not added", -60.0, 0.0, 0.0, 0.0,
         "Negative SiO2 entered for the liquid assimilant...\r\n            Check all assimilant oxide values!"},
        {"solid of nothing at 2 g per step", 0.0, 0.0, 0.0, 2.0, emptySolid},
        {"solid CaO -5", 0.0, 0.0, -5.0, 2.0,
         "Negative CaO entered for the solid assimilant...\r\n"
         "            Check the assimilant's phases and their masses!"},
        {"empty assimilants that are not added", 0.0, 0.0, 0.0, 0.0, ""},
        {"both entered and added", 60.0, 4.0, 12.0, 2.0, ""},
    };
    AssimilateFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runHost.messages.clear();
        LiqAssimOxides.fill(0.0);
        SolAssimOxides.fill(0.0);
        LiqAssimOxides(SiO2Oxide) = c.liquidSiO2;
        // Al2O3 is added only beside a positive main oxide. The empty rows thus stay truly empty,
        // and in the negative rows the negative value is the one thing the assimilant holds.
        LiqAssimOxides(Al2O3Oxide) = c.liquidSiO2 > 0.0 ? 15.0 : 0.0;
        SolAssimOxides(CaOOxide) = c.solidCaO;
        SolAssimOxides(Al2O3Oxide) = c.solidCaO > 0.0 ? 30.0 : 0.0;
        LiqAssimMass = c.liquidMass;
        SolAssimMass = c.solidMass;
        EXPECT_EQ(ExecuteChecks("1200", "1000"), c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(runHost.messages.empty());
        } else {
            ASSERT_EQ(runHost.messages.size(), 1u);
            EXPECT_EQ(runHost.messages[0].text, c.message);
            EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Warning);
        }
    }
    // Without assimilation the assimilants are not looked at.
    AssimilateFlag = false;
    runHost.messages.clear();
    EXPECT_TRUE(ExecuteChecks("1200", "1000"));
    EXPECT_TRUE(runHost.messages.empty());
}

TEST_F(ExecuteCommandTest, AnOxideWithoutAHostAsksOnce) {
    // Exclude every phase with an end-member that holds TiO2.
    for (int j = 1; j <= 37; ++j)
        for (int k = 1; k <= NComponents(j); ++k)
            if (EndmemberStoich(j, k, 2) > 0.0) PhaseExcluded(j) = true;
    const std::string question =
        "The is no active (not excluded) phase that will accept TiO2  .\r\n\r\n"
        "You may want to set the oxide to zero or allow a phase\r\nthat includes this oxide to precipitate.\r\n\r\n"
        "Do you wish to continue with the execution?";
    // The answer is scripted before the click because the question is asked and answered inside
    // StartStopClick.
    runHost.Answer(MsgResult::No);
    StartStopClick("1200", "1000");
    ASSERT_EQ(runHost.messages.size(), 1u);
    EXPECT_EQ(runHost.messages[0].text, question);
    EXPECT_EQ(runHost.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(calls.empty());
    // A No ends the command before the run has locked anything, so there is no unlock to be made
    // up for either.
    EXPECT_EQ(std::count(runHost.events.begin(), runHost.events.end(), "lock"), 0);

    runHost.messages.clear();
    runHost.Answer(MsgResult::Yes);
    StartStopClick("1200", "1000");
    // Only the first message is compared here, since after a Yes the run goes on and reports its
    // own completion.
    EXPECT_EQ(runHost.messages[0].text, question);
    EXPECT_FALSE(calls.empty());

    // With every phase excluded only the first oxide present is asked about:
    // a Yes ends the check.
    calls.clear();
    runHost.messages.clear();
    for (int j = 1; j <= 38; ++j) PhaseExcluded(j) = true;
    runHost.Answer(MsgResult::Yes);
    EXPECT_TRUE(ExecuteChecks("1200", "1000"));
    ASSERT_EQ(runHost.messages.size(), 1u);
    EXPECT_NE(runHost.messages[0].text.find("accept SiO2  ."), std::string::npos);
}

// Fixes the order of a complete run: lock first, unlock last, and the whole status history in
// between, so that an added, dropped or moved status line fails the test. The six entries in calls
// are the full path; a run halted in its first pause leaves one.
TEST_F(ExecuteCommandTest, ExecuteLocksRunsReportsAndUnlocks) {
    StartStopClick("1200", "1000");
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(runHost.events.front(), "lock");
    EXPECT_EQ(runHost.events.back(), "unlock");
    std::vector<std::string> expected = {" Finding stable assemblage...", " Calculation finished",
                                         " Finding stable assemblage... Done."};
    EXPECT_EQ(runHost.statusHistory, expected);
    // The completion message comes before the final status.
    EXPECT_TRUE(Completed());
    EXPECT_FALSE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
}

// Another program writing in the program directory (a second window or an
// orva-batch run started there) holds it: Execute refuses with a message
// and writes nothing; the run holds the directory itself until it ends.
TEST_F(ExecuteCommandTest, ARunRefusesWhileAnotherProgramWritesInItsDirectory) {
    namespace fs = std::filesystem;
    {
        ProgramDirectoryLock other;
        // The directory must really be held here, or the refusal below would not be put to the
        // test. The lock goes with the enclosing block, which is what lets the second click run.
        ASSERT_TRUE(other.Acquire(prog()));
        StartStopClick("1200", "1000");
        ASSERT_EQ(runHost.messages.size(), 1u);
        EXPECT_EQ(runHost.messages[0].text, "Another run of Orva is writing its files in " + prog() +
                                                "\r\nNothing has been written; try again when it has finished.");
        EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(std::count(runHost.events.begin(), runHost.events.end(), "lock"), 0);
        // The directory is empty while the other lock is still held, so neither the refused
        // command nor the lock itself leaves an entry in it.
        EXPECT_TRUE(fs::is_empty(prog()));
    }
    bool heldDuringRun = false;
    runHost.onDoEvents = [&] {
        ProgramDirectoryLock other;
        // A second lock is tried at each yield until one attempt is refused. It is local to the
        // callback, so an attempt that did succeed would not keep the directory beyond that yield.
        heldDuringRun = heldDuringRun || !other.Acquire(prog());
    };
    StartStopClick("1200", "1000");
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(heldDuringRun);
    ProgramDirectoryLock after;
    // The run has to give the directory back when it ends, otherwise the next Execute would be
    // refused.
    EXPECT_TRUE(after.Acquire(prog()));
}

// The run holds RunActive while it works, so that a dialog or command
// started in one of its yields waits for it; the hold ends with the run.
TEST_F(ExecuteCommandTest, TheRunHoldsTheSharedTablesWhileItWorks) {
    bool heldDuringRun = false, refusedDuringRun = false;
    runHost.onDoEvents = [&] {
        heldDuringRun = heldDuringRun || RunActive;
        // The refusal is asked for until it has been given once; the guard stops further calls in
        // later yields.
        if (!refusedDuringRun) refusedDuringRun = RefuseWhileComputing();
    };
    StartStopClick("1200", "1000");
    EXPECT_TRUE(heldDuringRun);
    EXPECT_TRUE(refusedDuringRun);
    EXPECT_FALSE(RunActive);
    EXPECT_TRUE(Completed());
}

TEST_F(ExecuteCommandTest, AHaltedRunReportsAbortedAndLeavesTheFlagsClear) {
    runHost.pauseTicked = true;
    runHost.onDoEvents = [&] {
        // rfind with position 0 tests for a prefix: it matches only when the status begins with
        // this text. Halt is thus pressed inside the pause and not in some earlier yield.
        if (runHost.status.rfind(" Calculation paused", 0) == 0) HaltClick();
    };
    StartStopClick("1200", "1000");
    // Only the first step was made, because the halt came in the pause that follows it. The checks
    // below show that an aborted run still cleans up its flags and unlocks.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(runHost.status, " Calculation aborted.");
    EXPECT_FALSE(Completed());
    EXPECT_FALSE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(runHost.events.back(), "unlock");
}

TEST_F(ExecuteCommandTest, ContinueOutsideAPauseOnlyDisablesItsButton) {
    ContinueClick();
    EXPECT_TRUE(ContinueFlag);
    EXPECT_EQ(runHost.events.back(), "continue-off");
    // The run clears the flag before each pause, so the early click is lost.
    runHost.pauseTicked = true;
    int pauses = 0;
    runHost.onDoEvents = [&] {
        if (runHost.status.rfind(" Calculation paused", 0) == 0 && ++pauses == 1) HaltClick();
    };
    // Calling the run directly skips the checks and the lock of StartStopClick. Had the early
    // Continue survived, the first pause would have ended by itself and calls would hold more than
    // one entry.
    Crystallize();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace orva
