#include "app/RunDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/ExecuteCommand.h"
#include "app/LiquidusFinder.h"
#include "app/PathFlags.h"
#include "app/RunFixture.h"
#include "app/inputs/RunInputs.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/Fault.h"
#include "common/MinimiserOutcome.h"
#include "common/TraceTables.h"
#include "engine/PathConstraints.h"
#include "output/ResultFiles.h"

namespace orva {
namespace {

using test::RunFixture;

using test::Path;
using test::SetPath;

struct PathRun {
    const char* what;
    Path path;
    double TStart, TStop, TInc, PStart, PStop, PInc, dPdT, HInc, dPdH, SInc, dPdS, VInc, dTdV;
    // The conditions the engine is handed, step by step, and the target it
    // is handed with them (H, S or V by path; unused on the isobaric path).
    std::vector<double> T, P, target;
};

// Targets: the first call is made with 0 and sets H = -1.5e6, S = 800, V = 40
// (achieved values), which later steps move by their increments.
const PathRun kPathRuns[] = {
    {"isobaric, P following dP/dT down to its stop", Path::Isobaric,
     1473.15, 1443.15, -10, 1000, 980, 0, 0.5, 0, 0, 0, 0, 0, 0,
     {1473.15, 1463.15, 1453.15, 1443.15}, {1000, 995, 990, 985}, {}},
    {"isobaric, the pressure range ends the run before the temperature range", Path::Isobaric,
     1473.15, 1373.15, -10, 1000, 990, -5, 0.5, 0, 0, 0, 0, 0, 0,
     {1473.15, 1463.15, 1453.15}, {1000, 995, 990}, {}},
    {"isobaric, nothing moves: one step, then the exact-equality test", Path::Isobaric,
     1473.15, 1423.15, 0, 1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0,
     {1473.15}, {1000}, {}},
    {"isobaric, equal start and stop temperatures: one step", Path::Isobaric,
     1473.15, 1473.15, -10, 1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0,
     {1473.15}, {1000}, {}},
    {"isenthalpic, T guessed 8 K lower per -4000 J", Path::Isenthalpic,
     1473.15, 1443.15, -10, 1000, 1000, 0, 0, -4000, 0, 0, 0, 0, 0,
     {1473.15, 1465.15, 1457.15, 1449.15}, {1000, 1000, 1000, 1000}, {0, -1.504e6, -1.508e6, -1.512e6}},
    {"isentropic, P following dP/dS to its stop", Path::Isentropic,
     1473.15, 1463.15, -10, 1000, 900, 0, 0, 0, 0, -1, 20, 0, 0,
     {1473.15, 1472.15, 1471.15, 1470.15, 1469.15, 1468.15}, {1000, 980, 960, 940, 920, 900},
     {0, 799, 798, 797, 796, 795}},
    {"isochoric, pressure guesses below 1 bar pulled back", Path::Isochoric,
     1473.15, 1433.15, -10, 10, 100, 0, 0, 0, 0, 0, 0, 0.1, 0,
     {1473.15, 1463.15, 1453.15, 1443.15, 1433.15}, {10, 80, 30, 90, 40}, {0, 40.1, 40.2, 40.3, 40.4}},
    {"isochoric, T following dT/dV", Path::Isochoric,
     1473.15, 1453.15, -10, 1000, 2000, 0, 0, 0, 0, 0, 0, -0.1, 50,
     {1473.15, 1468.15, 1463.15, 1458.15, 1453.15}, {1000, 1050, 1100, 1150, 1200}, {0, 39.9, 39.8, 39.7, 39.6}},
};

class RunDriverTest : public RunFixture {};

TEST_F(RunDriverTest, FollowsEachPathUntilAStopTest) {
    for (const PathRun& r : kPathRuns) {
        SCOPED_TRACE(r.what);
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        SetPath(r.path);
        TStart = r.TStart;
        TStop = r.TStop;
        TInc = r.TInc;
        PStart = r.PStart;
        PStop = r.PStop;
        PInc = r.PInc;
        dPdT = r.dPdT;
        HInc = r.HInc;
        dPdH = r.dPdH;
        SInc = r.SInc;
        dPdS = r.dPdS;
        VInc = r.VInc;
        dTdV = r.dTdV;
        Crystallize();
        ASSERT_EQ(calls.size(), r.T.size());
        for (std::size_t k = 0; k < calls.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k + 1));
            EXPECT_NEAR(calls[k].T, r.T[k], 1e-9);
            EXPECT_NEAR(calls[k].P, r.P[k], 1e-9);
            if (!r.target.empty()) {
                double target = r.path == Path::Isenthalpic  ? calls[k].H
                                : r.path == Path::Isentropic ? calls[k].S
                                                             : calls[k].V;
                EXPECT_NEAR(target, r.target[k], 1e-6);
            }
        }
        // The initial state and one row per step.
        EXPECT_EQ(outputs.size(), calls.size() + 1);
        EXPECT_TRUE(Completed());
        EXPECT_FALSE(HaltFlag);
        EXPECT_FALSE(AbortFlag);
    }
}

TEST_F(RunDriverTest, StartsFromTheEnteredLiquid) {
    BulkTrace(5) = 0.0;
    BulkTrace(6) = 250.0;
    IsotopeRatio(0, 0) = 0.7035;
    IsotopeRatio(0, 4) = 38.5;
    double enteredSum = 0.0;
    for (int i = 1; i <= 15; ++i) enteredSum += LiquidWt(i);
    Crystallize();
    ASSERT_GE(outputs.size(), 2u);
    // The writer's first call sees the run's beginning.
    EXPECT_EQ(outputs[0].stepNumberBefore, 0);
    EXPECT_NEAR(outputs[0].T, 1473.15, 0);
    // Not normalised without assimilation: 99.92 g of oxides make the system
    // (to the agreement of the oxides' and the components' molar masses).
    EXPECT_NEAR(outputs[0].systemMass, enteredSum, 1e-6 * enteredSum);
    EXPECT_EQ(BulkTrace(5), 1.0);
    EXPECT_EQ(LiquidTrace(5), 1.0);
    EXPECT_EQ(LiquidTrace(6), 250.0);
    EXPECT_EQ(LiquidIsotope(0), 0.7035);
    EXPECT_EQ(LiquidIsotope(4), 38.5);
    EXPECT_TRUE(Exists(inProg("Reset.orv")));
    for (const char* f : {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"}) EXPECT_TRUE(Exists(inProg(f))) << f;
    EXPECT_FALSE(RunFiles.Output.IsOpen());
    EXPECT_EQ(runHost.status, " Calculation finished");
    // Each step shows its conditions, two blanks before "bar".
    ASSERT_FALSE(runHost.currentState.empty());
    EXPECT_EQ(runHost.currentState[0], " T: 1200.00 \xC2\xB0" "C| P: 1000.00  bar");
}

struct ProblemCase {
    const char* what;
    int phase;          // the phase given the affinity below
    double affinity;
    bool excluded;
    bool listed;        // the phase is in the assemblage
    bool asked;
};

const ProblemCase kProblems[] = {
    {"an affinity below -30 J", 3, -30.5, false, false, true},
    {"an affinity of exactly -30 J is no problem", 3, -30.0, false, false, false},
    {"far below zero counts even for an excluded phase", 3, -31.0, true, false, true},
    {"the mark 10 on a phase that may form", 7, 10.0, false, false, true},
    {"the mark 10 on an excluded phase", 7, 10.0, true, false, false},
    {"a listed phase of 2 end-members 61 J from equilibrium", 1, 61.0, false, true, true},
    {"a listed phase of 2 end-members exactly 60 J from equilibrium", 1, 60.0, false, true, false},
    {"a listed phase far off but excluded", 1, 61.0, true, true, false},
};

TEST_F(RunDriverTest, ProblemPhaseTestAsksOnlyForRealProblems) {
    for (const ProblemCase& c : kProblems) {
        SCOPED_TRACE(c.what);
        runHost.messages.clear();
        for (int p = 1; p <= 38; ++p) PhaseAffinity(p) = AffinityNotEvaluated;
        for (int p = 1; p <= 38; ++p) PhaseExcluded(p) = false;
        PhaseExcluded(c.phase) = c.excluded;
        PhaseAffinity(c.phase) = c.affinity;
        NPhases = c.listed ? 1 : 0;
        PhaseList(1) = c.listed ? c.phase : 0;
        NComponents(c.phase) = 2;
        AbortFlag = false;
        if (c.asked) runHost.Answer(MsgResult::Yes);
        RunState run;
        ProblemPhaseTest(run);
        EXPECT_EQ(run.ProblemFlag, c.asked);
        EXPECT_EQ(CountMessages("There are one or more problem phases\r\nDo you wish to ignore the problem phases "
                                "and continue the calculation?"),
                  c.asked ? 1 : 0);
        EXPECT_FALSE(AbortFlag);
    }
}

TEST_F(RunDriverTest, NoProblemPhaseTestWithoutTheOption) {
    StopOnProblem = false;
    script = [](int) { PhaseAffinity(AlkaliFeldsparPhase) = -500.0; };
    Crystallize();
    EXPECT_EQ(calls.size(), 6u);
    for (const auto& o : outputs) EXPECT_FALSE(o.problem);
    EXPECT_TRUE(Completed());
}

TEST_F(RunDriverTest, ProblemPhaseNoAbortsAfterTheStepsTextBlock) {
    StopOnProblem = true;
    script = [](int call) {
        if (call == 1) PhaseAffinity(AlkaliFeldsparPhase) = -50.0;
    };
    runHost.Answer(MsgResult::No);
    Crystallize();
    EXPECT_EQ(calls.size(), 1u);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(outputs[1].problem);
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(Completed());
    EXPECT_EQ(runHost.messages.back().icon, MsgIcon::Warning);
}

TEST_F(RunDriverTest, ProblemPhaseYesGoesOnWithoutFractionatingThatStep) {
    StopOnProblem = true;
    FractionateFlag = true;
    script = [](int call) {
        PhaseAffinity(AlkaliFeldsparPhase) = call == 1 ? -50.0 : AffinityNotEvaluated;
        KeepLiquidFraction(0.9);
    };
    runHost.Answer(MsgResult::Yes);
    Crystallize();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(outputs[1].problem);
    EXPECT_FALSE(outputs[2].problem);
    // The problem step leaves the system as it was; the next one is
    // fractionated: the second equilibrium sees the first bulk, the third a
    // bulk 0.9 times the second.
    for (int i : {1, 3, 6, 8, 9}) {
        EXPECT_EQ(double(calls[1].bulk(i)), double(calls[0].bulk(i))) << i;
        EXPECT_NEAR(calls[2].bulk(i), 0.9 * calls[1].bulk(i), 1e-12 * calls[1].bulk(i)) << i;
    }
    // The problem step was not counted as a recorded step.
    EXPECT_EQ(outputs[2].stepNumberBefore, 1);
    EXPECT_TRUE(Completed());
}

// A run whose every step meets the problem-phase test asks once: the Yes
// holds for the rest of the run, whose later problem steps are flagged
// (written to the report only, not fractionated) without asking again. The
// next run asks again.
TEST_F(RunDriverTest, ProblemPhaseQuestionIsAskedOncePerRun) {
    StopOnProblem = true;
    FractionateFlag = true;
    script = [](int) {
        PhaseAffinity(AlkaliFeldsparPhase) = -50.0;
        KeepLiquidFraction(0.9);
    };
    const std::string question = "There are one or more problem phases";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        calls.clear();
        outputs.clear();
        runHost.Answer(MsgResult::Yes);
        Crystallize();
        ASSERT_EQ(calls.size(), 6u);
        EXPECT_EQ(CountMessages(question), run);
        for (std::size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(outputs[k].problem) << k;
        // Nothing was fractionated: the last equilibrium sees the first bulk.
        for (int i : {1, 3, 6, 8, 9}) EXPECT_EQ(double(calls[5].bulk(i)), double(calls[0].bulk(i))) << i;
        EXPECT_EQ(CountMessages("Execution completed!"), run);
        EXPECT_TRUE(runHost.AllAnswersUsed());
    }
}

TEST_F(RunDriverTest, OxideTotalNoHalts) {
    script = [](int) { KeepLiquidFraction(0.001); };
    runHost.Answer(MsgResult::No);
    Crystallize();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
    EXPECT_FALSE(Completed());
    ASSERT_EQ(CountMessages("    Oxide total is < 1.0 wt. %    \r\n   Continue with calculation?"), 1);
    // The beep comes just before the question.
    auto q = std::find(runHost.events.begin(), runHost.events.end(),
                       "msg:    Oxide total is < 1.0 wt. %    \r\n   Continue with calculation?");
    ASSERT_NE(q, runHost.events.begin());
    EXPECT_EQ(*(q - 1), "beep");
}

TEST_F(RunDriverTest, OxideTotalIsAskedOncePerRun) {
    script = [](int) { KeepLiquidFraction(0.001); };
    runHost.Answer(MsgResult::Yes);
    Crystallize();
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(CountMessages("    Oxide total is < 1.0 wt. %"), 1);
    EXPECT_TRUE(Completed());
    // A second run asks again.
    calls.clear();
    const double morb[15] = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = morb[i - 1];
    runHost.Answer(MsgResult::Yes);
    Crystallize();
    EXPECT_EQ(CountMessages("    Oxide total is < 1.0 wt. %"), 2);
}

struct HaltCase {
    int yield;  // Halt pressed during this yield
    std::size_t equilibria, outputs;
};

// Two yields per step: at its top, and after its equilibrium.
const HaltCase kHalts[] = {
    {1, 0, 1},  // before the first equilibrium: the initial state only
    {2, 1, 1},  // after the first equilibrium: its result is not written
    {3, 1, 2},
    {4, 2, 2},
    {9, 4, 5},
};

TEST_F(RunDriverTest, HaltAtTheNthYield) {
    for (const HaltCase& c : kHalts) {
        SCOPED_TRACE("Halt at yield " + std::to_string(c.yield));
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        int yields = 0;
        runHost.onDoEvents = [&] {
            if (++yields == c.yield) HaltClick();
        };
        Crystallize();
        EXPECT_EQ(calls.size(), c.equilibria);
        EXPECT_EQ(outputs.size(), c.outputs);
        EXPECT_TRUE(HaltFlag);
        EXPECT_FALSE(Completed());
        EXPECT_FALSE(RunFiles.Output.IsOpen());
        EXPECT_EQ(runHost.status, " Calculation finished");
    }
}

TEST_F(RunDriverTest, PauseThenContinue) {
    runHost.pauseTicked = true;
    const std::string paused = " Calculation paused... Press 'Continue' to resume, 'Halt' to end";
    int continues = 0;
    runHost.onDoEvents = [&] {
        if (runHost.status == paused) {
            ++continues;
            ContinueClick();
        }
    };
    Crystallize();
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(continues, 6);
    EXPECT_TRUE(Completed());
    // Each pause: Continue enabled, the plain pointer, the pause text; on
    // Continue the button goes off, then the busy pointer and four dots.
    std::vector<std::string> firstPause;
    for (const auto& e : runHost.events) {
        if (e == "continue-on" || e == "plain" || e == "busy" || e == "continue-off") firstPause.push_back(e);
        if (firstPause.size() == 4) break;
    }
    EXPECT_EQ(firstPause, (std::vector<std::string>{"continue-on", "plain", "continue-off", "busy"}));
    int fourDots = 0;
    for (const auto& s : runHost.statusHistory) fourDots += s == " Finding stable assemblage....";
    EXPECT_EQ(fourDots, 6);
}

TEST_F(RunDriverTest, PauseThenHaltEndsWithoutFractionating) {
    runHost.pauseTicked = true;
    FractionateFlag = true;
    script = [](int) { KeepLiquidFraction(0.5); };
    Array1<Real, 1, 15> before;
    runHost.onDoEvents = [&] {
        if (runHost.status.rfind(" Calculation paused", 0) == 0) {
            for (int i = 1; i <= 15; ++i) before(i) = BulkComponents(i);
            HaltClick();
        }
    };
    Crystallize();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(outputs.size(), 2u);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(double(BulkComponents(i)), double(before(i))) << i;
    EXPECT_TRUE(HaltFlag);
    EXPECT_FALSE(Completed());
}

// An equilibrium that a fault ends is tried again as a broken step, its
// report held: a try that makes the step whole goes on without it; when
// none does, the step is not written and the first report is shown, once.
TEST_F(RunDriverTest, AnAbortedEquilibriumIsTriedAgainAndOtherwiseNotWritten) {
    const std::string fault = "Overflow error in subroutine CalcStablePhases.";
    for (const bool everyTry : {true, false}) {
        SCOPED_TRACE(everyTry ? "a fault on every try" : "a fault on the first try alone");
        StartCase(test::Path::Isobaric);
        StepNumber = 0;
        script = [&](int call) {
            if (call == 2 || (everyTry && call > 2)) ErrorReport(fault);
        };
        Crystallize();
        script = nullptr;
        EXPECT_EQ(CountMessages(fault), everyTry ? 1 : 0);
        if (everyTry) {
            // The first try, the try from the liquid alone, and the last
            // tries from the liquid in two and four parts, each ended by the
            // fault at its first part.
            EXPECT_EQ(calls.size(), 5u);
            EXPECT_EQ(outputs.size(), 2u);  // the initial state and the first step only
            EXPECT_TRUE(AbortFlag);
            EXPECT_FALSE(Completed());
            EXPECT_EQ(runHost.messages.back().text, fault + "\n   ....Aborting");
            EXPECT_FALSE(RunFiles.Output.IsOpen());
        } else {
            EXPECT_TRUE(Completed());
            EXPECT_EQ(outputs.size(), 7u);  // the initial state and six steps
            EXPECT_NEAR(outputs[2].T, 1463.15, 1e-9);
        }
    }
}

// A step that is not a physical state is not written: the run stops with a
// message that says what failed (and, with the second liquid listed,
// suggests excluding it). The real check on the stand-in's states; it also
// holds the run's books, against matter that leaves the system unbooked.
TEST_F(RunDriverTest, ABrokenEquilibriumIsNotWritten) {
    struct Case {
        const char* what;
        int phase;              // 0: no phase; the bulk and the liquid lose 1 % alike
        double firstEndmember;  // mol of the phase's first end-member
        const char* cause;
        bool suggestsExcluding;
    };
    const Case cases[] = {
        {"a phase of negative mass", OlivinePhase, -0.01, "gives Olivine a negative mass", false},
        {"matter created", OlivinePhase, 0.2, "hold", false},
        {"the second liquid's runaway", Liquid2Phase, -0.5, "gives Liquid2 a negative mass", true},
        {"matter lost from the books", 0, 0.0, " g where the masses entered, added and removed come to 99.", false},
        // A mass far beyond the system's is an iteration that ran away, not
        // a mass to quote as if it were one.
        {"an iteration that ran away", OlivinePhase, -5.6e7, "diverged: it ended with -", false},
        {"the minimiser's own runaway", -1, 0.0, "diverged: a sixteenth phase qualified.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        const double morb[15] = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = morb[i - 1];
        RunEngine.StepWholeness = {};
        script = [&c](int call) {
            NPhases = 0;
            if (call < 2) return;
            if (c.phase == -1) {
                EquilibriumRanAway = true;
                RunawayCause = "a sixteenth phase qualified";
                return;
            }
            if (c.phase == 0) {
                // The phases still hold the bulk; the books do not.
                for (int i = 1; i <= 15; ++i) {
                    BulkComponents(i) = 0.99 * BulkComponents(i);
                    ComponentMoles(i) = BulkComponents(i);
                }
                return;
            }
            // The liquid untouched beside it: the phase's amount is matter
            // created (or, negative, destroyed). The second step and its
            // second try from the liquid alone both come out so.
            NPhases = 1;
            PhaseList(1) = c.phase;
            for (int j = 1; j <= 15; ++j) ComponentMoles(15 + j) = 0.0;
            ComponentMoles(16) = c.firstEndmember;
        };
        Crystallize();
        // The step, its try from the liquid alone, and its last tries from
        // the liquid in two and four parts, each broken at its first part.
        EXPECT_EQ(calls.size(), 5u);
        EXPECT_EQ(outputs.size(), 2u);  // the heads and the first step only
        EXPECT_TRUE(AbortFlag);
        EXPECT_FALSE(Completed());
        ASSERT_FALSE(runHost.messages.empty());
        const auto& m = runHost.messages.back();
        EXPECT_NE(m.text.find(c.cause), std::string::npos) << m.text;
        EXPECT_NE(m.text.find("The step is not written and the calculation stops."), std::string::npos);
        EXPECT_EQ(m.text.find("Liquid2") != std::string::npos && m.text.find("excluding") != std::string::npos,
                  c.suggestsExcluding)
            << m.text;
        EXPECT_EQ(m.icon, MsgIcon::Warning);
        EXPECT_FALSE(RunFiles.Output.IsOpen());
        AbortFlag = false;
        EquilibriumRanAway = false;
    }
}

// A step that breaks after one with almost no liquid left is, most often,
// the few grams of liquid carrying every phase's potential: the message
// says so, with the last written step's liquid and system masses, rather
// than leaving the user to suspect the inputs.
TEST_F(RunDriverTest, ABrokenStepWithTheLiquidNearlyUsedUpSaysSo) {
    for (const double liquidShare : {0.03, 0.5}) {
        SCOPED_TRACE(liquidShare);
        calls.clear();
        runHost.messages.clear();
        script = [liquidShare](int) { KeepLiquidFraction(liquidShare); };
        RunEngine.StepWholeness = [this](double, const MassBooks&) {
            return calls.size() < 2 ? std::string() : std::string("it broke");
        };
        Crystallize();
        EXPECT_TRUE(AbortFlag);
        ASSERT_FALSE(runHost.messages.empty());
        const std::string& text = runHost.messages.back().text;
        if (liquidShare < 0.05) {
            EXPECT_EQ(text.rfind("The liquid is nearly used up: at 1200.00 \xC2\xB0" "C only ", 0), 0u) << text;
            EXPECT_NE(text.find(" g was liquid, and with so little liquid left the next equilibrium could not be "
                                "found (it broke)"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text.rfind("it broke", 0), 0u) << text;
        }
        EXPECT_NE(text.find("The step is not written and the calculation stops."), std::string::npos);
        AbortFlag = false;
    }
}

// A broken equilibrium of an equilibrium run is computed once more from the
// liquid alone, at the step's own conditions and path target; when that one
// is whole the run goes on. A fractional run starts every step from the
// liquid already, so such a try would repeat the first: its step is tried
// in shorter steps from that liquid, each part after the first resuming
// the assemblage the part before found.
TEST_F(RunDriverTest, ABrokenEquilibriumIsTriedAgainFromTheLiquidAlone) {
    for (const bool fractional : {false, true}) {
        SCOPED_TRACE(fractional ? "fractional" : "equilibrium");
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        FractionateFlag = fractional;
        SetPath(Path::Isenthalpic);
        HInc = -4000.0;
        TStop = TStart - 30.0;
        RunEngine.StepWholeness = {};
        script = [](int call) {
            NPhases = 0;
            if (call == 2) {
                // A phase of negative mass, moved off the step's start T as a
                // constrained path moves it.
                ListOlivine(-0.01);
            }
        };
        RunEngine.CalcStablePhases = [this](double& Tk, double& Pb) {
            engine(Tk, Pb);
            if (calls.size() == 2) Tk -= 3.0;
        };
        Crystallize();
        FractionateFlag = false;
        if (fractional) {
            // A fractional step starts from the liquid: tried again from
            // it in two parts, the second resuming what the first found.
            ASSERT_GE(calls.size(), 4u);
            EXPECT_FALSE(calls[2].resumesFractional);
            // Half the way from the enthalpy the first step wrote.
            EXPECT_NEAR(calls[2].H, (-1.5e6 + calls[1].H) / 2.0, 1e-6);
            EXPECT_TRUE(calls[3].resumesFractional);
            EXPECT_EQ(calls[3].H, calls[1].H);
            EXPECT_FALSE(ResumeFractionalStep);
            EXPECT_TRUE(Completed());
            EXPECT_FALSE(AbortFlag);
            continue;
        }
        ASSERT_GE(calls.size(), 3u);
        // The second try: the liquid alone, the bulk, the first try's T and
        // target.
        EXPECT_EQ(calls[2].nPhases, 0);
        for (int i = 1; i <= 15; ++i) EXPECT_EQ(calls[2].liquid(i), calls[2].bulk(i));
        EXPECT_EQ(calls[2].T, calls[1].T);
        EXPECT_EQ(calls[2].H, calls[1].H);
        EXPECT_TRUE(Completed());
        EXPECT_FALSE(AbortFlag);
        EXPECT_EQ(outputs.size(), calls.size());  // the heads, then every step but the broken try
    }
}

// A broken step of an equilibrium run that follows a written assemblage is
// first tried again from that assemblage in shorter steps: the conditions
// move half the way, then the rest, each part resuming the last; only the
// step's own conditions are written.
TEST_F(RunDriverTest, ABrokenStepIsTriedAgainInShorterStepsFromTheLastAssemblage) {
    RunEngine.StepWholeness = {};
    SetPath(Path::Isobaric);
    TStop = TStart - 20.0;
    TInc = -10.0;
    PInc = 50.0;
    PStop = PStart + 1000.0;
    script = [](int call) {
        // One olivine of 0.01 mol beside the liquid, every step; the second
        // call runs away.
        ListOlivine(call == 2 ? -0.01 : 0.01);
        // The olivine's matter comes out of the liquid, so the step balances.
        for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i) - 0.01 * EndmemberStoich(OlivinePhase, 1, i);
    };
    Crystallize();
    ASSERT_GE(calls.size(), 4u);
    // Call 2 broke; calls 3 and 4 are its halves from the first step's
    // assemblage.
    EXPECT_EQ(calls[2].nPhases, 1);
    EXPECT_NEAR(calls[2].T, (calls[0].T + calls[1].T) / 2.0, 1e-9);
    EXPECT_NEAR(calls[2].P, (calls[0].P + calls[1].P) / 2.0, 1e-9);
    EXPECT_EQ(calls[3].T, calls[1].T);
    EXPECT_EQ(calls[3].P, calls[1].P);
    EXPECT_TRUE(Completed());
    // The heads, then one row per step at the path's own temperatures.
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(outputs[2].T, calls[1].T);
}

// A step's equilibrium moves the bulk along Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2
// as it exchanges oxygen with the buffer; every try of the step starts from
// the bulk at the step's top again, to the last bit: a try from the liquid
// came to another state when the exchanges of the tries before it, each
// taken back, had left SiO2 and Fe2SiO4 a few units in the last place off.
TEST_F(RunDriverTest, EveryTryOfAStepStartsFromTheBulkAtItsTop) {
    RunEngine.StepWholeness = {};
    script = [](int call) {
        NPhases = 0;
        if (call < 2) return;
        // Exchanges on the way, as the equilibrium's iterations make them,
        // then a phase of negative mass: every try of the second step
        // breaks.
        for (int k = 1; k <= 10; ++k) {
            const double x = 1e-4 * (call + k) / 7.0;
            BulkComponents(Fe2O3Liquid) -= x;
            BulkComponents(SiO2Liquid) -= x;
            BulkComponents(Fe2SiO4Liquid) += x;
        }
        ListOlivine(-0.01);
    };
    Crystallize();
    EXPECT_FALSE(Completed());
    ASSERT_GE(calls.size(), 5u);
    // calls[1] is the second step's own equilibrium, handed the bulk at its
    // top; a call handed that Fe2O3 starts a try (a later part of a try
    // carries the parts before it).
    const auto& top = calls[1].bulk;
    int tries = 0;
    for (std::size_t k = 2; k < calls.size(); ++k) {
        if (calls[k].bulk(Fe2O3Liquid) != top(Fe2O3Liquid)) continue;
        ++tries;
        for (int i = 1; i <= 15; ++i) EXPECT_EQ(calls[k].bulk(i), top(i)) << "call " << k << ", component " << i;
    }
    EXPECT_GE(tries, 3);
}

// A leap that a try leaves unsettled (its listed phase 500 J off
// saturation) is a step to write, said so in its block: the tries after it
// could only count by being sound, and the state written is that try's.
TEST_F(RunDriverTest, ALeapATryLeavesUnsettledIsWrittenWithoutFurtherTries) {
    RunEngine.StepWholeness = {};
    SetPath(Path::Isobaric);
    TStop = TStart - 20.0;
    TInc = -10.0;
    script = [](int call) {
        // Olivine beside the liquid: 0.04 mol after the first step, 0.01 at
        // the second step's first try (the liquid takes back 4 g of the
        // system's 100), then 0.05, off saturation at the try after it.
        ListOlivine(call == 1 ? 0.04 : call == 2 ? 0.01 : 0.05);
        PhaseAffinity(OlivinePhase) = call == 3 ? 500.0 : 0.0;
        for (int i = 1; i <= 15; ++i)
            ComponentMoles(i) = BulkComponents(i) - ComponentMoles(16) * EndmemberStoich(OlivinePhase, 1, i);
    };
    Crystallize();
    ASSERT_EQ(calls.size(), 4u);
    // Call 2 leapt; call 3, once more from where it ended, left it
    // unsettled; call 4 is the next step's.
    EXPECT_EQ(calls[2].T, calls[1].T);
    EXPECT_EQ(calls[3].T, TStop);
    EXPECT_TRUE(Completed());
    ASSERT_EQ(outputs.size(), 4u);
    EXPECT_EQ(outputs[2].T, calls[1].T);
}


// A path that cannot move any more stops after StalledPathSteps steps with a
// message saying why, instead of writing the same state until the run's step
// count overflows. A path goes on while T or P still moves toward a stop it
// has not reached; one that sits at its own stop holds nothing up. The runs
// are buffered, whose steps are written off their path too (the test after
// this one has the unbuffered steps that are not).
TEST_F(RunDriverTest, APathThatCannotMoveStops) {
    using test::Path;
    const std::string cannot = "\r\nThe path cannot reach its stop; the calculation stops!";
    struct Case {
        const char* what;
        Path path;
        double PStop, PInc, SInc, VInc, TInc;
        std::function<void(int call, double& Tk, double& Pb)> engine;
        std::size_t calls;    // 0: the run goes on to its stop
        std::string message;  // the stop's message
    } cases[] = {
        // The engine holds T at its lowest, 773.15 K, from the third step on;
        // its secant leaves every other step 5.34 K above it, as the real
        // engine does, so that no step repeats the one before.
        {"isentropic, T held at the engine's limit", Path::Isentropic, 1000, 0, -1, 0, 0,
         [](int call, double& Tk, double&) {
             if (call >= 3) Tk = PathLowestT + (call % 2 == 0 ? 5.34 : 0.0);
             if (call >= 3) SystemEntropy = SystemEntropy + 1.0;
         },
         23,
         "The temperature is held at the limit of 500.00 \xC2\xB0" "C and has not moved toward its stop in 20 "
         "steps..." + cannot},
        // A decompression whose T stays put and misses its entropy: the
        // pressure still moves toward its stop and takes the run there.
        {"isentropic decompression, T stuck off its target", Path::Isentropic, 1, -20, -1, 0, 0,
         [](int call, double& Tk, double&) {
             if (call >= 3) {
                 Tk = 1200.0;
                 SystemEntropy = SystemEntropy + 1.0;
             }
         },
         0, ""},
        // The same decompression with the target met: T may rise while
        // crystallisation releases heat; the pressure takes the run to its end.
        {"isentropic decompression, T rising on its target", Path::Isentropic, 1, -20, 0, 0, 0,
         [](int call, double& Tk, double&) {
             if (call >= 2) Tk = 1400.0 + call;
         },
         0, ""},
        // Isochoric cooling: the engine holds P at 1 bar, its own stop, and
        // misses the volume, while T falls 5 K a step to its stop.
        {"isochoric cooling, P held at its stop", Path::Isochoric, 1, 0, 0, 0, -5,
         [](int call, double&, double& Pb) {
             if (call >= 2) Pb = PathLowestP + (call % 2 == 0 ? 3.4 : 0.0);
             if (call >= 2) SystemVolume = SystemVolume + 1.0;
         },
         0, ""},
        // The same with T at a standstill: nothing short of its stop moves.
        {"isochoric, P held at its stop and T standing", Path::Isochoric, 1, 0, 0, 0.1, 0,
         [](int call, double&, double& Pb) {
             if (call >= 2) Pb = PathLowestP + (call % 2 == 0 ? 0.5 : 0.0);
             if (call >= 2) SystemVolume = SystemVolume + 1.0;
         },
         23,
         "The equilibrium does not reach the path's volume, and the temperature has not moved toward its stop in 20 "
         "steps..." + cannot},
        // At a fixed pressure (at its stop from the start) the temperature
        // alone can hold the path, swinging about a point on its target.
        {"isentropic at fixed P, T swinging on its target", Path::Isentropic, 1000, 0, -1, 0, 0,
         [](int call, double& Tk, double&) {
             if (call >= 3) Tk = 1300.0 + (call % 2 == 0 ? 0.5 : 0.0);
         },
         23, "The temperature has not moved toward its stop in 20 steps..." + cannot},
        // Both short of their stops and neither moving.
        {"isentropic decompression, T and P swinging", Path::Isentropic, 1, -20, -1, 0, 0,
         [](int call, double& Tk, double& Pb) {
             if (call >= 3) {
                 Tk = 1300.0 + (call % 2 == 0 ? 0.5 : 0.0);
                 Pb = 900.0 + (call % 2 == 0 ? 0.5 : 0.0);
             }
         },
         23, "Neither the temperature nor the pressure has moved toward its stop in 20 steps..." + cannot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartCase(c.path);
        OxygenBuffer = "Q-Fa-Mt";
        TStart = 1473.15;
        TStop = 673.15;
        TInc = c.TInc;
        PStart = 1000.0;
        PStop = c.PStop;
        PInc = c.PInc;
        SInc = c.SInc;
        VInc = c.VInc;
        CrystallizeMoving(c.engine);
        if (c.calls == 0) {
            EXPECT_GT(calls.size(), std::size_t(StalledPathSteps));
            EXPECT_TRUE(Completed());
            EXPECT_FALSE(AbortFlag);
            // A path that follows T runs to its stop temperature.
            if (c.TInc != 0.0) {
                EXPECT_NEAR(calls.back().T, TStop, 1e-9);
            }
        } else {
            EXPECT_EQ(calls.size(), c.calls);
            EXPECT_EQ(outputs.size(), c.calls + 1);  // every step is written, the last included
            ExpectStoppedWith(c.message);
        }
    }
}

// An unbuffered isenthalpic or isentropic step whose equilibrium is off its
// path (its H or S off the target, or, at constant pressure, T moved against
// the increment) is tried again, once more from where it ended and from the
// liquid alone, and last from the liquid in two and four parts (six calls);
// when no try puts it on its path it is not written, and the run stops with
// a message that quotes the state it stops on.
TEST_F(RunDriverTest, AStepOffItsPathIsTriedAgainAndNotWritten) {
    using test::Path;
    const std::string notWritten = "\r\nThe step is not written and the calculation stops.\r\nTry modifying input parameters.";
    struct Case {
        const char* what;
        Path path;
        double SInc, VInc;
        std::function<void(int call, double& Tk, double& Pb)> engine;
        std::size_t calls, outputs;  // engine calls; the heads and the steps written
        std::string message;         // empty: the run reaches its stop
    } cases[] = {
        {"entropy missed on every try", Path::Isentropic, -1, 0,
         [](int call, double&, double&) {
             if (call >= 2) SystemEntropy = SystemEntropy + 0.5;
         },
         10, 2,
         "The equilibrium does not reach the path's entropy: at 1199.00 \xC2\xB0" "C and 1000.00 bar the system's "
         "entropy is 799.5000 J/K, 0.5000 J/K above its target of 799.0000 J/K." + notWritten},
        {"temperature up on an entropy step down", Path::Isentropic, -1, 0,
         [](int call, double& Tk, double&) {
             if (call >= 2) Tk = 1475.15;
         },
         10, 2,
         "The equilibrium that meets the path's entropy of 799.0000 J/K lies at 1202.00 \xC2\xB0" "C, above the "
         "last step's 1200.00 \xC2\xB0" "C at the same pressure, where a lower entropy needs a lower temperature." +
             notWritten},
        // Isochoric steps are not judged: near a fluid's saturation at low
        // pressure the volume jumps by the fluid's first millimoles.
        {"volume missed on the isochoric path", Path::Isochoric, 0, -0.1,
         [](int call, double&, double&) {
             if (call >= 2) SystemVolume = SystemVolume + 0.5;
         },
         21, 22, ""},
        // The try from the liquid alone meets the target: the step is written
        // and the run goes on to its stop.
        {"entropy met from the liquid alone", Path::Isentropic, -1, 0,
         [](int call, double&, double&) {
             if (call == 2 || call == 3) SystemEntropy = SystemEntropy + 0.5;
         },
         5, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartCase(c.path);
        TStart = 1473.15;
        TStop = 1470.65;
        TInc = 0.0;
        PStart = 1000.0;
        PStop = 2000.0;
        PInc = 0.0;
        SInc = c.SInc;
        VInc = c.VInc;
        CrystallizeMoving(c.engine);
        EXPECT_EQ(calls.size(), c.calls);
        EXPECT_EQ(outputs.size(), c.outputs);
        if (c.message.empty()) {
            EXPECT_TRUE(Completed());
            EXPECT_FALSE(AbortFlag);
            if (c.path == Path::Isochoric) continue;
            // The second try started from the liquid alone, at the step's
            // own conditions and target.
            ASSERT_GE(calls.size(), 4u);
            EXPECT_EQ(calls[3].T, calls[1].T);
            EXPECT_EQ(calls[3].S, calls[1].S);
            for (int i = 1; i <= 15; ++i) EXPECT_EQ(calls[3].liquid(i), calls[3].bulk(i));
        } else {
            ExpectStoppedWith(c.message);
        }
    }
}

// An equilibrium whose last Newton cycle ran out of iterations is written
// with a line that says so, and the status line tells the user; a converged
// one carries no such line.
TEST_F(RunDriverTest, AnUnconvergedEquilibriumIsWrittenAndSaidSo) {
    RunEngine.OutputResults = {};  // the real writer
    script = [](int call) { EquilibriumConverged = call != 3; };
    StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(UnconvergedSteps, 1);
    EXPECT_EQ(runHost.status, " Finding stable assemblage... Done. Equilibrium not converged in 1 step.");
    bool saidWhile = false;
    for (const auto& t : runHost.statusHistory) saidWhile = saidWhile || t.rfind(" Equilibrium not converged at", 0) == 0;
    EXPECT_TRUE(saidWhile);
    std::ifstream f(inProg("Output.txt"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::size_t first = text.find("Equilibrium not converged\r\nTEMPERATURE: ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Equilibrium not converged", first + 1), std::string::npos);  // that step only
    const std::size_t block = text.rfind("Step: ", first);
    EXPECT_EQ(text.compare(block, 8, "Step: 3 "), 0);
}

TEST_F(RunDriverTest, AFailedOpenClosesTheFilesOpenedBefore) {
    std::filesystem::create_directory(inProg("Solids.csv"));
    Crystallize();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(CountMessages("I/O error: Solids.csv "), 1);
    EXPECT_GT(runHost.messages.back().text.size(), std::string("I/O error: Solids.csv ").size());
    EXPECT_EQ(runHost.messages.back().icon, MsgIcon::None);
    EXPECT_FALSE(RunFiles.Output.IsOpen());
    EXPECT_FALSE(RunFiles.Liquid.IsOpen());
    EXPECT_FALSE(RunFiles.Bulk.IsOpen());
    EXPECT_FALSE(Completed());
}

TEST_F(RunDriverTest, AFaultInTheRunGoesToItsHandler) {
    script = [](int call) {
        if (call == 2) RaiseFault(FaultKind::DivisionByZero);
    };
    Crystallize();
    EXPECT_TRUE(AbortFlag);
    ASSERT_FALSE(runHost.messages.empty());
    EXPECT_EQ(runHost.messages.back().text,
              "Division by zero error in subroutine Crystallize\r\nTry modifying input parameters");
    EXPECT_EQ(runHost.messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(runHost.events[runHost.events.size() - 2], "beep");
    EXPECT_FALSE(RunFiles.Output.IsOpen());
    EXPECT_EQ(outputs.size(), 2u);
    // The handler leaves the status line to the Execute command.
    EXPECT_NE(runHost.status, " Calculation finished");
}

// A path step whose increment or gradient is beyond the arithmetic is a
// fault of the run, reported by its handler after the first step, never an
// infinite T or P that a stop test would take for the end of the path.
TEST_F(RunDriverTest, AnOverflowingPathStepIsReportedNotCompleted) {
    struct Case {
        const char* what;
        Path path;
        double dPdT, dPdH, dPdS, VInc;
    } cases[] = {
        {"isobaric, dP/dT x TInc", Path::Isobaric, 1e308, 0, 0, -0.1},
        {"isenthalpic, dP/dH x HInc", Path::Isenthalpic, 0, 1e308, 0, -0.1},
        {"isentropic, dP/dS x SInc", Path::Isentropic, 0, 0, 1e308, -0.1},
        {"isochoric, the pressure guess 500 x VInc", Path::Isochoric, 0, 0, 0, 1e306},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        SetPath(c.path);
        TInc = -10.0;
        HInc = -4000.0;
        SInc = -2.0;
        dPdT = c.dPdT;
        dPdH = c.dPdH;
        dPdS = c.dPdS;
        VInc = c.VInc;
        Crystallize();
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(outputs.size(), 2u);
        EXPECT_TRUE(AbortFlag);
        EXPECT_FALSE(Completed());
        ASSERT_FALSE(runHost.messages.empty());
        EXPECT_EQ(runHost.messages.back().text,
                  "Overflow error in subroutine Crystallize\r\nTry modifying input parameters");
        EXPECT_FALSE(RunFiles.Output.IsOpen());
    }
}

// An assimilation run: the assimilation step replaces the path step, so
// AssimSteps = 3 gives four equilibria; the entered liquid is taken as 100 g,
// each step erupts 4 g and adds 5 g of liquid and 3 g of solid assimilant,
// and the temperature is the mass-weighted mean of the three parts.
TEST_F(RunDriverTest, AssimilationStepReplacesThePathStep) {
    AssimilateFlag = true;
    AssimSteps = 3;
    MassEruptedPerStep = 4.0;
    LiqAssimMass = 5.0;
    SolAssimMass = 3.0;
    LiqAssimT = 1073.15;
    SolAssimT = 773.15;
    for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = LiquidWt(i);
    SolAssimOxides(SiO2Oxide) = 100.0;  // quartz
    TStop = 1073.15;
    BulkTrace.fill(1.0);  // the reset's concentrations: every carrier present
    Crystallize();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(Completed());
    // 100 g of oxides, as the component moles weigh them.
    double mass = outputs[1].systemMass, T = 1473.15;
    EXPECT_NEAR(mass, 100.0, 1e-6);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_NEAR(outputs[k + 1].systemMass, mass, 1e-9);
        EXPECT_NEAR(calls[k].T, T, 1e-9);
        const double left = mass - 4.0;
        T = (left * T + 5.0 * 1073.15 + 3.0 * 773.15) / (left + 8.0);
        mass = left + 8.0;
    }
    EXPECT_EQ(LiquidAddedTotal, 15.0);
    EXPECT_EQ(SolidAddedTotal, 9.0);
    EXPECT_EQ(MassEruptedTotal, 12.0);
}

// A buffered assimilation run that a cold solid assimilant (100 g at 25
// \xC2\xB0C per step) cools below 300 \xC2\xB0C, where the buffers are not defined:
// the run ends where the mixing took it, with a note that says so once,
// rather than computing a step there or going on unbuffered.
TEST_F(RunDriverTest, ABufferedRunCooledOutOfTheBuffersRangeEndsThereWithANote) {
    AssimilateFlag = true;
    AssimSteps = 10;
    SolAssimMass = 100.0;
    SolAssimT = 298.15;
    SolAssimOxides(SiO2Oxide) = 100.0;  // quartz
    OxygenBuffer = "Q-Fa-Mt";
    BulkTrace.fill(1.0);
    Crystallize();
    // 100 g at 1200 \xC2\xB0C and 100 g more at 25 \xC2\xB0C per step: 885.65, 689.82,
    // 591.90, then 533.15 K (a little more: the buffer's oxygen moves the
    // masses).
    // The run ends there, where no buffer is defined, with a note that says
    // so: the user specified no T or P out of range.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_GT(calls.back().T, 573.15);
    EXPECT_LT(CurrentT, 573.15);
    EXPECT_NEAR(CurrentT, 533.15, 1.0);
    EXPECT_EQ(CountMessages("No valid T and/or P specified!"), 0);
    ASSERT_EQ(runHost.messages.size(), 2u);
    EXPECT_EQ(runHost.messages[0].text.rfind("The oxygen buffer Q-Fa-Mt is not defined at 26", 0), 0u)
        << runHost.messages[0].text;
    EXPECT_EQ(runHost.messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(outputs.size(), 5u);  // the initial state and the four steps
}

// Oxides the liquid's components cannot be made of stop the run on the
// message that says so, and on it alone: a rhyolite with more S than its
// FeO can bind as FeS (FeS takes 3 FeO less one Fe2O3 in the components'
// make-up), and a run that mixes in enough lime to leave the system no
// free silica. Each went on to the mole fractions of a liquid with a
// component below nothing and showed "Negative moles" after it.
struct UnmakeableOxides {
    const char* what;
    void (*enter)();
    const char* message;
    std::size_t outputs;
};

void PrintTo(const UnmakeableOxides& c, std::ostream* os) { *os << c.what; }

class OxidesTheComponentsCannotMake : public RunFixture, public ::testing::WithParamInterface<UnmakeableOxides> {};

TEST_P(OxidesTheComponentsCannotMake, StopTheRunOnThatMessage) {
    const UnmakeableOxides& c = GetParam();
    c.enter();
    Crystallize();
    auto saying = [this](const std::string& text) {
        int n = 0;
        for (const auto& m : runHost.messages) n += m.text.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(saying(c.message), 1);
    EXPECT_EQ(saying("Negative moles"), 0);
    EXPECT_EQ(runHost.messages.size(), 1u);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(outputs.size(), c.outputs);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OxidesTheComponentsCannotMake,
    ::testing::Values(
        UnmakeableOxides{"more S than the FeO binds",
                         [] {
                             LiquidWt(FeOOxide) = 0.78;
                             LiquidWt(SOxide) = 0.21;
                         },
                         "Oxide concentration too low to make system components: Fayalite", 0},
        UnmakeableOxides{"an assimilant of lime",
                         [] {
                             AssimilateFlag = true;
                             AssimSteps = 10;
                             SolAssimMass = 300.0;
                             SolAssimT = 1273.15;
                             SolAssimOxides(CaOOxide) = 100.0;
                             BulkTrace.fill(1.0);
                         },
                         "Oxide concentration too low to make system components: Amorph Silica", 2}));

// The run's books hold every assimilation step to the masses it adds and
// erupts: a recharge with the magma as entered (99.92 wt%) and a solid
// assimilant of 99.5 wt%, 5 g and 3 g in and 4 g out per step, passes the
// real check at every step; a mixing that loses a milligram (injected
// through the engine service, which is handed the mixed bulk: each of the
// step's equilibria, its tries too, is handed it a milligram short, as
// every try starts from the bulk at the step's top) is caught at that step,
// which is not written.
TEST_F(RunDriverTest, TheBooksCatchAMixingThatLosesMass) {
    for (const double lost : {0.0, 0.001}) {
        SCOPED_TRACE(lost);
        calls.clear();
        outputs.clear();
        runHost.messages.clear();
        AbortFlag = false;
        const double morb[15] = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = LiqAssimOxides(i) = morb[i - 1];
        AssimilateFlag = true;
        AssimSteps = 3;
        MassEruptedPerStep = 4.0;
        LiqAssimMass = 5.0;
        SolAssimMass = 3.0;
        LiqAssimT = 1473.15;
        SolAssimT = 773.15;
        SolAssimOxides.clear();
        SolAssimOxides(SiO2Oxide) = 99.5;  // quartz as analysed
        TStop = 1073.15;
        BulkTrace.fill(1.0);
        RunEngine.StepWholeness = {};
        // One liquid that holds the bulk it is handed.
        script = [](int) {
            NPhases = 0;
            for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i);
        };
        RunEngine.CalcStablePhases = [&](double& Tk, double& Pb) {
            if (calls.size() >= 2) BulkComponents(SiO2Liquid) = BulkComponents(SiO2Liquid) - lost / MnrlMW(SiO2Liquid);
            engine(Tk, Pb);
        };
        Crystallize();
        if (lost == 0.0) {
            EXPECT_EQ(calls.size(), 4u);
            EXPECT_TRUE(Completed());
            EXPECT_EQ(outputs.size(), 5u);
            continue;
        }
        // The broken step is tried once more from the liquid alone, and last
        // from the liquid in two and four parts, whose first parts the books
        // refuse as well.
        EXPECT_EQ(calls.size(), 6u);
        EXPECT_EQ(outputs.size(), 3u);  // the heads and two steps
        EXPECT_TRUE(AbortFlag);
        EXPECT_FALSE(Completed());
        ASSERT_FALSE(runHost.messages.empty());
        // 100 g + 2 x (5 + 3 - 4) g.
        EXPECT_NE(runHost.messages.back().text.find(" holds 107.99"), std::string::npos) << runHost.messages.back().text;
        EXPECT_NE(runHost.messages.back().text.find(" g where the masses entered, added and removed come to 108.0000"),
                  std::string::npos)
            << runHost.messages.back().text;
    }
    AssimilateFlag = false;
}

TEST_F(RunDriverTest, MeltingRunWalksDownFromTheLiquidusBeforeItsFirstStep) {
    // Olivine saturating at 1500 K, 26.85 K above the start.
    FinderEngine.PhaseCompositions = [](int Phase, double Tk, double) {
        for (int i = 1; i <= 38; ++i)
            if (Phase < 1 || Phase == i) PhaseAffinity(i) = i == 1 ? 50.0 * (Tk - 1500.0) : AffinityNotEvaluated;
    };
    std::vector<std::string> panes;
    WindowHooks.ShowOutputText = [&](const std::string& t) { panes.push_back(t); };
    MeltFlag = true;
    Crystallize();
    FinderEngine = {};
    EXPECT_TRUE(Completed());
    // Six equilibria from the liquidus to the start, without output, then
    // the path's steps from the start temperature.
    const double step = (1473.15 - 1500.0) / 6.0;
    std::vector<double> expected;
    for (int k = 1; k <= 5; ++k) expected.push_back(1500.0 + k * step);
    expected.push_back(1473.15);
    for (double T = 1473.15; T > 1423.0; T -= 10.0) expected.push_back(T);
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_NEAR(calls[k].T, expected[k], 1e-3) << k;
    EXPECT_EQ(calls[5].T, 1473.15);
    EXPECT_EQ(outputs.size(), 1u + 6u);
    // The pane: the initial output, the melting notice, the liquidus
    // table, then the steps' reports.
    ASSERT_GE(panes.size(), 4u);
    EXPECT_EQ(panes[1], " MELTING OPTION: Taking bulk composition down to starting T...");
    EXPECT_EQ(panes[2].rfind(" PHASE", 0), 0u);
}

TEST_F(RunDriverTest, MeltingWalkIsATemperatureWalkOnEveryPath) {
    // Each equilibrium of the walk, and the run's first step, is found at its
    // own temperature: handed a target, an isenthalpic, isentropic or
    // isochoric equilibrium would solve T (or P) for the H, S or V the
    // equilibrium before it left, and the walk would stay at the liquidus.
    FinderEngine.PhaseCompositions = [](int Phase, double Tk, double) {
        for (int i = 1; i <= 38; ++i)
            if (Phase < 1 || Phase == i) PhaseAffinity(i) = i == 1 ? 50.0 * (Tk - 1500.0) : AffinityNotEvaluated;
    };
    MeltFlag = true;
    HInc = -2000.0;
    SInc = -1.0;
    VInc = -0.1;
    for (test::Path path : {test::Path::Isobaric, test::Path::Isenthalpic, test::Path::Isentropic,
                            test::Path::Isochoric}) {
        StartCase(path);
        TStop = 1463.15;
        StepNumber = 0;
        // An equilibrium handed no target leaves its sums, as the minimiser
        // does at the end of every call.
        script = [](int) {
            if (SystemEntropy == 0.0) SystemEntropy = 800.0;
        };
        Crystallize();
        script = nullptr;
        const int c = static_cast<int>(path);
        ASSERT_GE(calls.size(), 7u) << c;
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_EQ(calls[k].H, 0.0) << c << " call " << k;
            EXPECT_EQ(calls[k].S, 0.0) << c << " call " << k;
            EXPECT_EQ(calls[k].V, 0.0) << c << " call " << k;
        }
        EXPECT_EQ(calls[5].T, 1473.15) << c;
        EXPECT_EQ(calls[6].T, 1473.15) << c;
        // The path's second step is handed the first step's sums moved by
        // the increment.
        if (path == test::Path::Isentropic) {
            ASSERT_GE(calls.size(), 8u);
            EXPECT_NEAR(calls[7].S, 800.0 - 1.0, 1e-9);
        }
    }
    FinderEngine = {};
    MeltFlag = false;
}

TEST_F(RunDriverTest, FractionationDropsOxidesBelowAMilligram) {
    // The liquid is the step's record's, whatever LiquidWt and LiquidMass
    // hold.
    StepRecord step(LiquidTrace, LiquidIsotope);
    for (int i = 1; i <= 15; ++i) {
        step.LiquidOxideGrams(i) = 1.0;
        LiquidWt(i) = 5.0;
        BulkComponents(i) = 2.0 * i;
        ComponentMoles(i) = 0.5 * i;
    }
    step.LiquidOxideGrams(Cr2O3Oxide) = 0.0009;
    step.LiquidOxideGrams(MnOOxide) = 0.001;
    step.LiquidMass = 42.0;
    LiquidMass = 7.0;
    LiquidEnthalpy = -1e5;
    LiquidEntropy = 80.0;
    LiquidVolume = 4.0;
    Fractionate(step);
    EXPECT_EQ(double(LiquidWt(Cr2O3Oxide)), 0.0);
    EXPECT_EQ(double(BulkComponents(MgCr2O4Liquid)), 0.0);
    EXPECT_EQ(double(ComponentMoles(5)), 0.0);
    EXPECT_EQ(double(BulkComponents(MnSi05O2Liquid)), 3.5);
    EXPECT_EQ(double(LiquidWt(MnOOxide)), 5.0);
    EXPECT_EQ(double(BulkComponents(FeSLiquid)), 7.5);
    EXPECT_EQ(double(SystemMass), 42.0);
    EXPECT_EQ(double(SystemEnthalpy), -1e5);
    EXPECT_EQ(double(SystemEntropy), 80.0);
    EXPECT_EQ(double(SystemVolume), 4.0);
}

// The oxides write a sulfide's iron as FeO with its S, taken from the
// ferric iron first: Fe2O3 written as nothing, or nearly, while the liquid's
// ferric component still holds a tenth of a gram. That component stays;
// one that holds less than a milligram goes as the other oxides do.
TEST_F(RunDriverTest, FractionationKeepsFerricIronTheSulfideHidesInTheOxides) {
    StepRecord step(LiquidTrace, LiquidIsotope);
    for (int i = 1; i <= 15; ++i) {
        step.LiquidOxideGrams(i) = 1.0;
        ComponentMoles(i) = 0.01;
    }
    step.LiquidMass = 42.0;
    const struct {
        double writtenFe2O3, ferricMoles;  // g as the oxides write it; mol of the component
        bool stays;
    } cases[] = {{0.0, 8e-4, true}, {0.0004, 8e-4, true}, {0.0004, 5e-6, false}, {0.0, 0.0, false}, {0.002, 5e-6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writtenFe2O3);
        SCOPED_TRACE(c.ferricMoles);
        step.LiquidOxideGrams(Fe2O3Oxide) = c.writtenFe2O3;
        ComponentMoles(Fe2O3Liquid) = c.ferricMoles;
        Fractionate(step);
        EXPECT_EQ(double(BulkComponents(Fe2O3Liquid)), c.stays ? c.ferricMoles : 0.0);
        EXPECT_EQ(double(BulkComponents(SiO2Liquid)), 0.01);
    }
}

}  // namespace
}  // namespace orva
