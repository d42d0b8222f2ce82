// Whole runs on real magmas through the run driver, the engine and the
// results writer, read as a petrologist reads them: the questions the run
// asks, whether every equilibrium converged, whether every written step
// holds the matter of the system, and which phases come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ExecuteCommand.h"
#include "app/RunDriver.h"
#include "app/RunInputs.h"
#include "app/Startup.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/options/PhaseOptions.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/MinimiserOutcome.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

// Answers every question as a user who wants the run to go on.
class GoOnHost : public test::ScriptedHost {
public:
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        messages.push_back({text, buttons, icon});
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
    int Questions() const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [](const auto& m) { return m.buttons == MsgButtons::YesNo; }));
    }
};

// What a written step left in the engine's tables.
struct StepSeen {
    double T;  // degrees C
    bool converged;
    std::set<int> phases;
    double heldMass, bulkMass;  // g: the phases' amounts, and what the system holds
};

class WholeRunTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        SetHost(&goOn);
        dir = fs::temp_directory_path() / ("orva-whole-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        cwd = fs::current_path();
        InitiallizeCore(dir.string());
        LoadDatabaseTables();
        ApplyStartupCorrections();
        SavedInputs inputs;
        CaptureSavedInputs(inputs);
        SetResetDefaults(inputs);
        const char* data = std::getenv("ORVA_TEST_DATA");
        ASSERT_NE(data, nullptr);
        std::string text, failure;
        ASSERT_TRUE(ReadWholeFile((fs::path(data) / "basalt-1kbar-equilibrium.orv").string(), text, failure))
            << failure;
        ASSERT_TRUE(ParseSavedInputFile(text, inputs, failure)) << failure;
        ApplySavedInputs(inputs);
    }
    void TearDown() override {
        RunEngine = {};
        fs::current_path(cwd);
        fs::remove_all(dir);
        SetHost(&hostScript);
        CleanState::TearDown();
    }

    // The run as Execute starts it, recording every written step.
    void Run() {
        UpdatePhaseConstants();
        RunEngine.OutputResults = [this](std::string& Text, double Tk, double Pb, double a, double b, double c,
                                         Vec<Real> trace, Vec<Real> isotope, double o2, double fo2, double fs2,
                                         bool problem) {
            RealOutputResults(Text, Tk, Pb, a, b, c, trace, isotope, o2, fo2, fs2, problem);
            if (RunHistory.CallCount < 2) return;  // the heads
            StepSeen s{Tk - 273.15, EquilibriumConverged, {}, 0.0, 0.0};
            for (int i = 1; i <= 15; ++i) {
                s.heldMass += ComponentMoles(i) * MnrlMW(i);
                s.bulkMass += BulkComponents(i) * MnrlMW(i);
            }
            int k = 15;
            for (int i = 1; i <= NPhases; ++i) {
                const int p = PhaseList(i);
                s.phases.insert(p);
                for (int j = 1; j <= NComponents(p); ++j) s.heldMass += ComponentMoles(++k) * PhaseCompMW(p, j);
            }
            steps.push_back(s);
        };
        StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
    }

    void ExpectEveryStepWhole() {
        for (const StepSeen& s : steps) {
            EXPECT_TRUE(s.converged) << "at " << s.T;
            EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
        }
    }

    GoOnHost goOn;
    fs::path dir, cwd;
    std::vector<StepSeen> steps;
};

// The mid-ocean ridge basalt buffered on quartz-fayalite-magnetite, cooled
// at 1 kbar with equilibrium crystallisation: its orthopyroxene carries a
// Cr-Tschermak fraction near the model's activity cut-off, which once made
// the composition search stall and ask at almost every step, and let the
// pyroxene drop out for olivine to come back.
struct BufferedMorbCase {
    const char* name;
    bool isentropic;
};

void PrintTo(const BufferedMorbCase& c, std::ostream* os) { *os << c.name; }

class BufferedMorb : public WholeRunTest, public ::testing::WithParamInterface<BufferedMorbCase> {};

TEST_P(BufferedMorb, NoQuestionAndTheLowCaPyroxeneStays) {
    TStart = 1250.0 + 273.15;
    TStop = 1000.0 + 273.15;
    TInc = -10.0;
    OxygenBuffer = "Q-Fa-Mt";
    if (GetParam().isentropic) {
        IsobaricFlag = false;
        IsentropicFlag = true;
        SInc = -1.0;
    }
    Run();
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_GT(steps.size(), 20u);
    EXPECT_LT(steps.back().T, 1005.0);
    ExpectEveryStepWhole();

    // Once it appears, the low-Ca pyroxene stays to the end.
    auto first = std::find_if(steps.begin(), steps.end(),
                              [](const StepSeen& s) { return s.phases.count(LowCaPyroxenePhase) > 0; });
    ASSERT_NE(first, steps.end()) << "no low-Ca pyroxene";
    for (auto s = first; s != steps.end(); ++s) EXPECT_EQ(s->phases.count(LowCaPyroxenePhase), 1u) << "at " << s->T;
}

INSTANTIATE_TEST_SUITE_P(Paths, BufferedMorb,
                         ::testing::Values(BufferedMorbCase{"Isobaric", false}, BufferedMorbCase{"Isentropic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The non-ideal spinel, whose composition search lowers its component count
// from 8 to 5 and restores it when a search fails: the assemblage's layout
// must follow, or the run stops on a subscript fault. Such runs reach their
// stop temperature, or end with a message, and every step they write holds
// the system's matter.
struct SpinelCase {
    const char* name;
    double P, T0;
    bool fractional;
    std::vector<double> oxides;  // wt%, empty for the fixture's basalt
};

void PrintTo(const SpinelCase& c, std::ostream* os) { *os << c.name; }

class NonIdealSpinel : public WholeRunTest, public ::testing::WithParamInterface<SpinelCase> {};

TEST_P(NonIdealSpinel, ReachesItsStopOrEndsWithAMessageAndEveryStepBalances) {
    const SpinelCase& c = GetParam();
    IdealModel(SpinelPhase) = false;
    OxygenBuffer = "Q-Fa-Mt";
    FractionateFlag = c.fractional;
    PStart = PStop = c.P;
    TStart = c.T0 + 273.15;
    TStop = 950.0 + 273.15;
    TInc = -25.0;
    for (std::size_t i = 0; i < c.oxides.size(); ++i) LiquidWt(static_cast<int>(i) + 1) = c.oxides[i];
    Run();
    ASSERT_FALSE(steps.empty());
    ExpectEveryStepWhole();
    bool anyFault = false;
    for (const auto& m : goOn.messages) {
        EXPECT_EQ(m.text.find("Subscript out of range"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("MakeMatrixC"), std::string::npos) << m.text;
        anyFault = anyFault || (m.buttons == MsgButtons::OK && m.text != "Execution completed!");
    }
    if (goOn.status == " Finding stable assemblage... Done.")
        EXPECT_NEAR(steps.back().T, 950.0, 1e-9);
    else
        EXPECT_TRUE(anyFault) << "the run stopped without a message";
}

INSTANTIATE_TEST_SUITE_P(
    Magmas, NonIdealSpinel,
    ::testing::Values(SpinelCase{"MorbFractional", 1000.0, 1150.0, true, {}},
                      SpinelCase{"PicriteOneBar",
                                 1.0,
                                 1100.0,
                                 false,
                                 {46.0, 0.8, 10.5, 1.2, 0.25, 9.8, 0.17, 18.0, 9.0, 1.5, 0.1, 0.08, 0.2, 0.0, 0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orva
