// The single-shot commands on the entered liquid: what each leaves in the
// start temperature, the composition, the output pane and the message
// boxes; the refusal while a finder runs; faults reported in the house
// style.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "FinderFixture.h"
#include "app/ExecuteCommand.h"
#include "app/LiquidCommands.h"
#include "app/LiquidusFinder.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"

namespace orva {
namespace {

using test::FinderFixture;
using test::LinearAffinities;

constexpr const char* CRLF = "\r\n";

// A liquidus at exactly 1400 K (olivine), every other phase not evaluated.
class Commands : public FinderFixture {
protected:
    // The order matters: the base set-up resets the shared state and the engine, so the liquid,
    // the scripted affinities and the start point can only be set after it.
    void SetUp() override {
        FinderFixture::SetUp();
        SetLiquid(test::kMorbWt);
        NormalizeOxides(LiquidWt);
        // The affinity is 50 (T - 1400) J: +500 J at 1410 K, 0 at 1400 K and -500 J at 1390 K, so
        // the search has one known crossing.
        lines.lines = {{OlivinePhase, {50.0, 1400.0}}};
        // The flag is and-ed at each evaluation, so a single evaluation with Halt disabled makes
        // it false for the rest of the test.
        lines.onCall = [this](int) { haltEnabledDuringSearch = haltEnabledDuringSearch && hostScript.haltEnabled; };
        lines.Install();
        // The installed function is copied before it is replaced. The wrapper calls this copy;
        // calling the engine's entry instead would make it call itself without end.
        auto scripted = FinderEngine.PhaseCompositions;
        FinderEngine.PhaseCompositions = [this, scripted](int Phase, double Tk, double Pb) {
            // The straight lines do not depend on pressure, so the pressure a command searched at
            // can only be seen by recording it here.
            lastPb = Pb;
            scripted(Phase, Tk, Pb);
        };
        // 1200 °C, well away from the scripted liquidus of 1400 K, so that a changed start
        // temperature cannot be mistaken for an untouched one.
        TStart = 1473.15;
        PStart = 1000.0;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> t;
        for (const auto& m : hostScript.messages) t.push_back(m.text);
        return t;
    }

    // The engine's function holds a pointer to this object, so it has to live as long as the
    // engine can be called. The base tear-down clears the engine before the members are destroyed.
    LinearAffinities lines;
    bool haltEnabledDuringSearch = true;
    double lastPb = 0.0;
};

TEST_F(Commands, FindLiquidusMakesACompletedSearchTheStartTemperature) {
    FindLiquidusCommand("1000.00", LiquidusCaller::Button);
    EXPECT_NEAR(TStart, 1400.0, 1e-3);
    // Exact equality, where the line above allows 1e-3 K for the search: the start temperature is
    // the very value the search left in CurrentT.
    EXPECT_EQ(TStart, CurrentT);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(haltEnabledDuringSearch);
    EXPECT_EQ(hostScript.haltHistory, (std::vector<bool>{true, false}));
    EXPECT_TRUE(hostScript.messages.empty());
}

// A search that does not complete leaves the start temperature alone: right
// after start-up CurrentT is 0 K, which a failed search would otherwise
// copy into it.
struct FailedSearch {
    const char* what;
    // Runs after the set-up, so it may overwrite the composition, the exclusions, the host's
    // callback or the scripted lines.
    std::function<void(test::FinderHost&, LinearAffinities&)> arrange;
    // Found by GoogleTest when it prints the parameter, so that a failure shows the case's text
    // and not the bytes of the struct.
    friend void PrintTo(const FailedSearch& c, std::ostream* os) { *os << c.what; }
};

class FindLiquidusFailure : public Commands, public ::testing::WithParamInterface<FailedSearch> {};

// Whatever ends the search, the start temperature stays, no refresh is made, Halt goes on and off
// once and the hold is released. CurrentT is set to 0 to make a wrong copy into TStart visible.
TEST_P(FindLiquidusFailure, LeavesTheStartTemperature) {
    GetParam().arrange(hostScript, lines);
    CurrentT = 0.0;
    FindLiquidusCommand("1000.00", LiquidusCaller::Menu);
    EXPECT_EQ(TStart, 1473.15);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(hostScript.haltHistory, (std::vector<bool>{true, false}));
    EXPECT_FALSE(RunActive);
}

// The lines can still be changed after Install because they are looked up at each call. With the
// zero moved to 600 K the affinity at 400 °C is 50 x 73.15 = 3657.5 J and grows from there, so no
// crossing exists in the range. The tests are named by index, as GoogleTest allows no blanks in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FindLiquidusFailure,
    ::testing::Values(
        FailedSearch{"no silica", [](test::FinderHost&, LinearAffinities&) { LiquidWt(SiO2Oxide) = 0.0; }},
        FailedSearch{"all excluded",
                     [](test::FinderHost&, LinearAffinities&) {
                         for (int i = 1; i <= NPhaseTypes; ++i) PhaseExcluded(i) = true;
                     }},
        FailedSearch{"below 400 C",
                     [](test::FinderHost&, LinearAffinities& l) { l.lines = {{OlivinePhase, {50.0, 600.0}}}; }},
        FailedSearch{"halted",
                     [](test::FinderHost& h, LinearAffinities&) {
                         h.onDoEvents = [&h] {
                             // The third yield lies inside the search, so the halt meets it half
                             // done.
                             if (h.yields == 3) HaltFlag = true;
                         };
                     }},
        FailedSearch{"fault", [](test::FinderHost&, LinearAffinities& l) {
                         l.onCall = [](int n) {
                             if (n == 3) RaiseFault(FaultKind::Overflow);
                         };
                     }}),
    [](const auto& test) { return std::to_string(test.index); });

TEST_F(Commands, FindLiquidusPressureFromTheBoxOrFromTheStoredStart) {
    // The button searches at the box's number, the menu at PStart.
    FindLiquidusCommand("2000.00", LiquidusCaller::Button);
    // The box says 2000 and PStart is 1000, so the recorded pressure tells which of the two was
    // used; the menu ignores the box.
    EXPECT_EQ(lastPb, 2000.0);
    FindLiquidusCommand("2000.00", LiquidusCaller::Menu);
    EXPECT_EQ(lastPb, 1000.0);
}

TEST_F(Commands, FindLiquidusRefusesAPressureOutOfRange) {
    FindLiquidusCommand("40000", LiquidusCaller::Button);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"No valid pressure specified!"});
    // The refusal comes before the first evaluation of affinities.
    EXPECT_EQ(lines.calls, 0);
    EXPECT_EQ(TStart, 1473.15);
    // Halt stays enabled, as the button has always left it.
    EXPECT_EQ(hostScript.haltHistory, std::vector<bool>{true});
}

// While a finder runs, every computing command refuses and changes nothing.
struct RefusedCommand {
    const char* what;
    std::function<void()> run;
    friend void PrintTo(const RefusedCommand& c, std::ostream* os) { *os << c.what; }
};

class RefusedWhileRunning : public Commands, public ::testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedWhileRunning, ShowsTheMessageAndDoesNothing) {
    // Set by hand to stand for a finder at work. It must still be set at the end: a refused
    // command may not release a hold that it did not take.
    RunActive = true;
    const Array1<Real, 1, 15> before = LiquidWt;
    GetParam().run();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{BusyRefusalText});
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(hostScript.statusHistory.empty());
    EXPECT_TRUE(hostScript.haltHistory.empty());
    // The pane starts with a marker text, so even a command that only cleared it would be noticed.
    EXPECT_EQ(pane, "<untouched>");
    EXPECT_EQ(lines.calls, 0);
    EXPECT_EQ(TStart, 1473.15);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(LiquidWt(i), before(i));
    EXPECT_TRUE(RunActive);
}

// The arguments are valid for each command, so the busy message cannot be confused with a refusal
// of the input.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, RefusedWhileRunning,
    ::testing::Values(RefusedCommand{"liquidus", [] { FindLiquidusCommand("1000", LiquidusCaller::Button); }},
                      RefusedCommand{"water", [] { FindWaterSaturationCommand(); }},
                      RefusedCommand{"properties", [] { LiquidPropertiesCommand(); }},
                      RefusedCommand{"redox", [] { ComputeRedoxCommand("1200", "1000", "Q-Fa-Mt"); }},
                      RefusedCommand{"norm", [] { CIPWNormCommand(); }},
                      RefusedCommand{"execute", [] { StartStopClick("1200", "1000"); }}),
    [](const auto& test) { return std::to_string(test.index); });

TEST_F(Commands, ACommandStartedInsideTheFindersYieldIsRefused) {
    // The user chooses other commands while the liquidus search yields.
    hostScript.onDoEvents = [this] {
        // The test for equality lets the three commands start at one yield only, which is why
        // exactly three refusals are expected.
        if (hostScript.yields == 3) {
            ComputeRedoxCommand("1200", "1000", "Q-Fa-Mt");
            FindWaterSaturationCommand();
            CIPWNormCommand();
        }
    };
    const Array1<Real, 1, 15> before = LiquidWt;
    FindLiquidusCommand("1000", LiquidusCaller::Button);
    EXPECT_EQ(messageTexts(), std::vector<std::string>(3, BusyRefusalText));
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(LiquidWt(i), before(i));
    // The interrupted search still ends at its own result, which shows that the refused commands
    // did not disturb the state it works on.
    EXPECT_NEAR(TStart, 1400.0, 1e-3);
    EXPECT_FALSE(RunActive);
    // Afterwards the commands run again.
    CIPWNormCommand();
    EXPECT_EQ(pane.rfind("CIPW WEIGHT NORM", 0), 0u) << pane;
}

// A run-time fault inside a command: the shared error report, Halt
// disabled, the hold released.
struct FaultingCommand {
    const char* what;
    std::function<void()> run;
    bool inRefresh;  // the fault comes from the display refresh (else the output pane)
    // The name in the error text is that of the routine and can differ from the command's: the
    // water command reports FindVaporSaturation.
    const char* routine;
    bool asks = false;  // the command asks a Yes/No question before the fault
    friend void PrintTo(const FaultingCommand& c, std::ostream* os) { *os << c.what; }
};

class CommandFault : public Commands, public ::testing::WithParamInterface<FaultingCommand> {};

// The fault is planted in the last stage of a command, the display refresh or the output pane, by
// replacing the hook. The command must turn it into a message and a status line, set AbortFlag,
// and still disable Halt and release the hold.
TEST_P(CommandFault, IsReportedUnderTheCommandsName) {
    const FaultingCommand& c = GetParam();
    auto raise = [] { RaiseFault(FaultKind::Overflow); };
    if (c.inRefresh)
        WindowHooks.RefreshControls = raise;
    else
        WindowHooks.ShowOutputText = [raise](const std::string&) { raise(); };
    if (c.asks) hostScript.Answer(MsgResult::No);
    c.run();
    const std::string text = std::string("Overflow error in subroutine ") + c.routine;
    ASSERT_FALSE(hostScript.messages.empty());
    // The message is the status text plus a second line, joined by a bare \n and not by the CRLF
    // of the other messages. The last message is taken because a command may have shown others
    // before the fault.
    EXPECT_EQ(hostScript.messages.back().text, text + "\n   ....Aborting");
    EXPECT_EQ(hostScript.status, text);
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(hostScript.haltEnabled);
    EXPECT_FALSE(RunActive);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandFault,
    ::testing::Values(
        FaultingCommand{"liquidus", [] { FindLiquidusCommand("1000", LiquidusCaller::Button); }, true, "FindLiquidus"},
        // The scripted phases leave Gas unevaluated: no saturation is found,
        // so the command asks nothing before its refresh.
        FaultingCommand{"water", [] { FindWaterSaturationCommand(); }, true, "FindVaporSaturation"},
        FaultingCommand{"properties", [] { LiquidPropertiesCommand(); }, false, "LiquidProperties"},
        FaultingCommand{"redox", [] { ComputeRedoxCommand("1200", "1000", "Q-Fa-Mt"); }, true, "ComputeRedox"},
        FaultingCommand{"norm", [] { CIPWNormCommand(); }, false, "CIPWNorm"}),
    [](const auto& test) { return std::to_string(test.index); });

// Water saturation: a Gas affinity that vanishes at exactly 3 wt% H2O
// (before normalisation).
class WaterCommand : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        // Added after the normalisation, so the total is now 100.6 and the command has something
        // to normalise.
        LiquidWt(CO2Oxide) = 0.4;  // CO2 and S that the search sets aside
        LiquidWt(SOxide) = 0.2;
        // Replaces the straight lines and the pressure recorder altogether, so lines.calls and
        // lastPb stay at 0 in these tests.
        FinderEngine.PhaseCompositions = [this](int, double, double) {
            ++evaluations;
            // The counter is raised first and so starts at 1; the default faultAt of 0 never
            // matches and means no fault.
            if (faultAt == evaluations) RaiseFault(FaultKind::Overflow);
            // Positive below 3 wt% and negative above: 2000 J at 2 wt% and -2000 J at 4 wt%.
            PhaseAffinity(GasPhase) = 2000.0 * (3.0 - LiquidWt(H2OOxide));
        };
        // What the command normalises at its start.
        normalised = LiquidWt;
        NormalizeOxides(normalised);
    }
    // The composition with 3 wt% H2O and no CO2 or S, normalised to 100.
    Array1<Real, 1, 15> saturated() const {
        // Water is set before the normalisation, so the final content is lower than 3. Some 0.80
        // of H2O, CO2 and S is taken out of 100 and 3 is put in, giving about 102.2, and 3 / 102.2
        // is about 2.94 wt%.
        Array1<Real, 1, 15> s = normalised;
        s(13) = 3.0;
        s(14) = s(15) = 0.0;
        NormalizeOxides(s);
        return s;
    }
    // A tolerance of 0 asks for exactly the same numbers, which is how the tests tell a restored
    // composition from a recomputed one.
    void expectComposition(const Array1<Real, 1, 15>& c, double tol) {
        for (int i = 1; i <= 15; ++i) EXPECT_NEAR(LiquidWt(i), c(i), tol) << OxideName(i).str();
    }
    int evaluations = 0;
    int faultAt = 0;
    Array1<Real, 1, 15> normalised;
};

TEST_F(WaterCommand, OffersTheSaturationContentAndYesKeepsIt) {
    hostScript.Answer(MsgResult::Yes);
    FindWaterSaturationCommand();
    const Array1<Real, 1, 15> s = saturated();
    ASSERT_EQ(hostScript.messages.size(), 1u);
    const test::RecordedMessage& q = hostScript.messages[0];
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Information);
    // The original content shown is the one after normalisation, not the one entered.
    EXPECT_EQ(q.text, "Original water content : " + Format(normalised(13), "fixed") + " wt. %" + CRLF +
                          "Saturation water content : " + Format(s(13), "fixed") + " wt. %" + CRLF + CRLF +
                          "Do you want new value place in Oxide Wts.?" + CRLF +
                          "(All oxides will be normalized to 100%)");
    expectComposition(s, 1e-4);
    EXPECT_EQ(OxideTotalWt, 100.0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(hostScript.haltHistory, (std::vector<bool>{true, false}));
}

// A liquid that the fluid does not saturate up to 15 wt% H2O: the command
// says so and offers nothing; the composition is given back.
TEST_F(WaterCommand, NoSaturationInTheRangeIsSaidAndNothingOffered) {
    // This affinity rises with water, from about 5000 J to 6500 J at 15 wt%, and has no zero in
    // the range.
    FinderEngine.PhaseCompositions = [](int, double, double) {
        PhaseAffinity(GasPhase) = 5000.0 + 100.0 * LiquidWt(H2OOxide);
    };
    FindWaterSaturationCommand();
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "The fluid does not saturate between 0.01 and 15 wt. % H2O at this temperature and pressure.");
    EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Information);
    expectComposition(normalised, 0.0);
    EXPECT_EQ(hostScript.status, " Water saturation not found");
}

TEST_F(WaterCommand, NoGivesBackTheNormalisedCompositionWithCO2AndS) {
    hostScript.Answer(MsgResult::No);
    FindWaterSaturationCommand();
    // The search sets CO2 and S aside, so a No has to bring back these two along with the water,
    // to the last digit.
    expectComposition(normalised, 0.0);
    EXPECT_EQ(refreshes, 1);
}

// A search that did not complete offers nothing and gives back the
// composition as normalised at the start.
struct WaterFailure {
    const char* what;
    // Arranges the case; may set the evaluation that faults.
    std::function<void(int& faultAt, test::FinderHost&)> arrange;
    friend void PrintTo(const WaterFailure& c, std::ostream* os) { *os << c.what; }
};

class WaterCommandFailure : public WaterCommand, public ::testing::WithParamInterface<WaterFailure> {};

TEST_P(WaterCommandFailure, OffersNothingAndRestores) {
    GetParam().arrange(faultAt, hostScript);
    // Taken again after the arrangement, because the case without silica changes the composition
    // that the set-up had normalised.
    normalised = LiquidWt;
    NormalizeOxides(normalised);
    // The halted case starts with Gas excluded; the command must leave that choice as it found it,
    // even when the search is cut short.
    const bool gasExcluded = PhaseExcluded(GasPhase);
    FindWaterSaturationCommand();
    for (const auto& m : hostScript.messages) EXPECT_NE(m.buttons, MsgButtons::YesNo) << m.text;
    expectComposition(normalised, 0.0);
    EXPECT_EQ(PhaseExcluded(GasPhase), gasExcluded);
    EXPECT_EQ(hostScript.haltHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(refreshes, 1);
}

// The start of 300 K is 26.85 °C, too cold to be accepted, and the fault comes at the third
// evaluation. No case answers a question, as none may be asked.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, WaterCommandFailure,
    ::testing::Values(WaterFailure{"halted",
                                   [](int&, test::FinderHost& h) {
                                       PhaseExcluded(GasPhase) = true;
                                       h.onDoEvents = [&h] {
                                           if (h.yields == 4) HaltFlag = true;
                                       };
                                   }},
                      WaterFailure{"no silica", [](int&, test::FinderHost&) { LiquidWt(SiO2Oxide) = 0.0; }},
                      WaterFailure{"fault", [](int& faultAt, test::FinderHost&) { faultAt = 3; }},
                      WaterFailure{"invalid temperature", [](int&, test::FinderHost&) { TStart = 300.0; }}),
    [](const auto& test) { return std::to_string(test.index); });

// Liquid Properties with the liquidus at 1400 K.
class LiquidProperties : public Commands {
protected:
    // The report's lines.
    std::vector<std::string> reportLines() const {
        // Cuts the pane at each CRLF and keeps what follows the last one. An empty pane therefore
        // gives one empty line, and a closing CRLF gives an empty last line.
        std::vector<std::string> out;
        std::size_t b = 0;
        for (;;) {
            std::size_t e = pane.find(CRLF, b);
            out.push_back(pane.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (e == std::string::npos) break;
            b = e + 2;
        }
        return out;
    }
    static std::vector<double> numbers(const std::string& line) {
        std::vector<double> v;
        std::istringstream in(line);
        std::string field;
        // Empty fields are dropped, so the tabs at either end of a table row add no values:
        // "\t50.5\t1.6\t" gives 50.5 and 1.6.
        while (std::getline(in, field, '\t'))
            if (!field.empty()) v.push_back(std::stod(field));
        return v;
    }
};

TEST_F(LiquidProperties, ReportBelowTheLiquidusCarriesTheWarning) {
    // 1350 K is 1076.85 °C, 50 K below the liquidus, which the report gives as 1126.85 °C.
    TStart = 1350.0;
    LiquidPropertiesCommand();
    const auto l = reportLines();
    // Stops the test here if the report is short, since the lines below are read by index.
    ASSERT_GE(l.size(), 20u);
    EXPECT_EQ(l[0], "LIQUID PROPERTIES at T = 1076.85 °C   P = 1000.00 Bars");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "WARNING: Liquid properties calculated for liquid below liquidus temperature!");
    EXPECT_EQ(l[4].rfind("Mass         :  ", 0), 0u);
    // The search's table is replaced; CurrentT is back at the start.
    EXPECT_EQ(pane.find("AFFINITY (J)"), std::string::npos);
    EXPECT_EQ(CurrentT, TStart);
    EXPECT_EQ(hostScript.status, " Calculating liquid properties... Done!");
    EXPECT_NE(std::find(l.begin(), l.end(), "T(liquidus)  :  1126.85 °C"), l.end());
}

TEST_F(LiquidProperties, ReportAtOrAboveTheLiquidusHasNoWarning) {
    // 1400 K lies on the liquidus itself, so only a start below it may bring the warning.
    for (double T : {1400.0, 1450.0}) {
        TStart = T;
        LiquidPropertiesCommand();
        EXPECT_EQ(pane.find("WARNING"), std::string::npos) << T;
    }
}

TEST_F(LiquidProperties, AnUnfinishedLiquidusSearchIsNotReportedAsOne) {
    TStart = 1350.0;
    hostScript.onDoEvents = [this] {
        // The halt leaves the command without a liquidus to compare with, so the report says "not
        // found" and must not warn, although 1350 K is below the scripted one.
        if (hostScript.yields == 3) HaltFlag = true;
    };
    LiquidPropertiesCommand();
    const auto l = reportLines();
    EXPECT_NE(std::find(l.begin(), l.end(), "T(liquidus)  :  not found"), l.end()) << pane;
    EXPECT_EQ(pane.find("WARNING"), std::string::npos);
}

TEST_F(LiquidProperties, VolumeDensityAndCompositionAreConsistent) {
    LiquidPropertiesCommand();
    const auto l = reportLines();
    // Finds the line that begins with the label and reads the number after it. A missing line is
    // recorded as a failure and yields 0, because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    auto value = [&](const std::string& head) {
        auto it = std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(head, 0) == 0; });
        EXPECT_NE(it, l.end()) << head;
        return it == l.end() ? 0.0 : std::stod(it->substr(head.size()));
    };
    const double m = value("Mass         :  ");
    const double v = value("Volume       :  ");
    EXPECT_NEAR(m, LiquidMass, 0.005);
    // 1 J/bar is 10 cm3.
    EXPECT_NEAR(v, 10.0 * LiquidVolume, 0.005);  // cm3 from J/bar
    EXPECT_NEAR(value("Density      :  "), m / v, 0.01);
    // The composition: 15 oxide names, then values summing to 100 over the
    // liquid's mass.
    auto head = std::find(l.begin(), l.end(), "LIQUID COMPOSITION (wt%):");
    ASSERT_NE(head, l.end());
    // The heading row begins with a tab and has another after each name, so the names stand above
    // the values of the next row.
    std::string names = "\t";
    for (int k = 1; k <= 15; ++k) names += OxideName(k).str() + "\t";
    EXPECT_EQ(*(head + 1), names);
    const std::vector<double> wt = numbers(*(head + 2));
    ASSERT_EQ(wt.size(), 15u);
    double sum = 0.0;
    for (double w : wt) sum += w;
    // The printed values are rounded, so their sum may miss 100 slightly; at two decimals, fifteen
    // of them could be off by 15 x 0.005 = 0.075 together.
    EXPECT_NEAR(sum, 100.0, 0.1);
    EXPECT_EQ(*(head + 3), "");
    EXPECT_EQ(head[4].rfind("CIPW WEIGHT NORM (DRY LIQUID):", 0), 0u);
}

TEST_F(LiquidProperties, RefusesOutOfRangeInputsAndNoSilica) {
    TStart = 500.0;
    LiquidPropertiesCommand();
    // The valid temperature is put back so that the second call gets as far as the silica check.
    // The messages are not cleared in between and are compared in order.
    TStart = 1473.15;
    LiquidWt(SiO2Oxide) = 0.0;
    LiquidPropertiesCommand();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"No valid T and/or P specified!",
                                                         "No silica entered...\r\n            Check all oxide input values!"}));
    EXPECT_EQ(lines.calls, 0);
    EXPECT_EQ(pane, "<untouched>");
}

TEST_F(Commands, ComputeRedoxSetsTheIronForTheBufferAndReportsIt) {
    ComputeRedoxCommand("1200", "1000", "QFM+1");
    ASSERT_EQ(hostScript.messages.size(), 1u);
    // The new FeO and Fe2O3 give back the buffer's log f(O2).
    double logfO2 = 0.0;
    // Goes the opposite way to the command: it computes log f(O2) from the adjusted iron at
    // 1473.15 K, the 1200 °C of the box, and stores it in the last argument.
    FeRedox(1473.15, 1000.0, "Get LogfO2", LiquidWt, logfO2);
    const std::string& text = hostScript.messages[0].text;
    const std::string head = "Log f(O2) = ";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    std::size_t used = 0;
    // stod also reports how many characters it read, so the text after the number can be compared
    // exactly whatever the number's length. The tolerance leaves room for the rounding of the
    // printed value.
    EXPECT_NEAR(std::stod(text.substr(head.size()), &used), logfO2, 0.011);
    EXPECT_EQ(text.substr(head.size() + used), std::string(" at 1200.00 °C and 1000.00 bar....") + CRLF +
                                                   "   FeO and Fe2O3 oxide wts. have been adjusted.");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(hostScript.status, " Calculating oxygen buffer... Done");
}

TEST_F(Commands, ComputeRedoxWithoutABufferShowsOnlyTheBuffersMessage) {
    const Array1<Real, 1, 15> before = LiquidWt;
    // A name that is no known buffer ends with the buffer's own message: no second box reports an
    // adjustment and the composition stays, though the status still ends in Done.
    ComputeRedoxCommand("1200", "1000", "Absent");
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text.rfind("No oxygen buffer specified", 0), 0u);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(LiquidWt(i), before(i));
    EXPECT_EQ(hostScript.status, " Calculating oxygen buffer... Done");
}

TEST_F(Commands, ComputeRedoxRefusesATemperatureOutOfRange) {
    ComputeRedoxCommand("350", "1000", "QFM");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"No valid T or P specified!"});
    EXPECT_EQ(hostScript.status, " Calculating oxygen buffer...");
    // The temperature from the box is stored before it is judged, so CurrentT holds 623.15 K after
    // the refusal, while the status never reaches Done.
    EXPECT_EQ(CurrentT, 350.0 + 273.15);
}

TEST_F(Commands, CIPWNormWithoutSilicaLeavesThePaneEmpty) {
    LiquidWt(SiO2Oxide) = 0.0;
    CIPWNormCommand();
    // Empty is not the same as untouched: the pane started with its marker text, so the command
    // did write to it.
    EXPECT_EQ(pane, "");
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.status, " Calculating CIPW norm... Done!");
}

}  // namespace
}  // namespace orva
