// Whole runs on real magmas through the run driver, the engine and the
// results writer, read as a petrologist reads them: the questions the run
// asks, whether every equilibrium converged, whether every written step
// holds the matter of the system, and which phases come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "app/ExecuteCommand.h"
#include "app/RunDriver.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/MinimiserOutcome.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "output/ResultsWriter.h"
#include "app/PathFlags.h"
#include "support/Fixtures.h"
#include "support/GoOnHost.h"
#include "support/TestFiles.h"
#include "support/WorkingFile.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

// What a written step left in the engine's tables.
struct StepSeen {
    double T;  // degrees C
    bool converged;
    std::set<int> phases;
    double heldMass, bulkMass;  // g: the phases' amounts, and what the system holds
    // The liquid components that the report's saturated phases (their
    // printed masses and compositions) and the liquid do not account for,
    // beyond what the printed digits allow; empty when all balance.
    std::string unbalanced;
    bool problemPhases;  // written with unresolved problem phases
    // The listed phase furthest from saturation, and its affinity (J).
    int worstPhase = 0;
    double worstAffinity = 0.0;
    std::map<int, double> mass;  // g, of each listed phase
    // The liquid as written: its log f(O2) (when the report gives one), its
    // mass, its SiO2 and FeO + Fe2O3 (wt%), and the pressure (bar).
    bool logfO2Given = false;
    double logfO2 = 0.0, liquidMass = 0.0, silica = 0.0, iron = 0.0, P = 0.0, systemMass = 0.0;
    // The system's enthalpy (J), entropy (J/K) and volume (J/bar), and
    // whether the equilibrium missed the path's target.
    double H = 0.0, S = 0.0, V = 0.0;
    bool targetMissed = false;
    double G = 0.0;  // J, the system's
};

// The saturated phases of a step's report text: name, mass (g) and the
// composition entries in slot order.
struct ReportedPhase {
    int phase;
    double affinity, mass;
    std::vector<double> x;
};

std::vector<ReportedPhase> ReportedPhases(const std::string& text) {
    std::vector<ReportedPhase> out;
    const std::size_t start = text.find("SATURATED PHASES:");
    if (start == std::string::npos) return out;
    std::istringstream in(text.substr(start));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("TRACE ELEMENT", 0) == 0 || line.rfind("PROBLEM PHASES", 0) == 0 ||
            line.rfind("UNDERSATURATED", 0) == 0)
            break;
        if (line.size() < 17 || line[0] != '\t') continue;
        const std::string name = line.substr(1, 15);
        int p = 0;
        for (int i = 1; i <= 38; ++i)
            if (PhaseName(i).str() == name) p = i;
        if (p == 0) continue;
        std::istringstream fields(line.substr(16));
        double affinity = 0.0, mass = 0.0, total = 0.0;
        std::string affinityText;
        fields >> affinityText >> mass >> total;
        affinityText.erase(std::remove(affinityText.begin(), affinityText.end(), ','), affinityText.end());
        affinity = std::stod(affinityText);
        ReportedPhase r{p, affinity, mass, {}};
        std::string rest;
        std::getline(fields, rest);
        static const std::regex entry(R"(:\s*(-?[0-9]+\.[0-9]+))");
        for (std::sregex_iterator m(rest.begin(), rest.end(), entry), e; m != e; ++m)
            r.x.push_back(std::stod((*m)[1].str()));
        out.push_back(r);
    }
    return out;
}

// Liquid components not accounted for by the reported phases and the liquid.
std::string ReportBalance(const std::string& text) {
    std::string failures;
    const std::vector<ReportedPhase> phases = ReportedPhases(text);
    for (int l = 1; l <= 15; ++l) {
        // What the printed digits allow: half a unit of the third decimal of
        // each mass and of the fourth of each fraction.
        double held = ComponentMoles(l), tolerance = 1e-9;
        for (const ReportedPhase& r : phases) {
            double mw = 0.0;
            for (std::size_t j = 0; j < r.x.size(); ++j) mw += r.x[j] * PhaseCompMW(r.phase, int(j) + 1);
            if (!(mw > 0.0)) continue;
            if (!(r.mass > 0.0)) {
                // Printed as 0.000 g: it may hold up to half a milligram.
                for (std::size_t j = 0; j < r.x.size(); ++j)
                    tolerance += 5e-4 / mw * r.x[j] * std::fabs(EndmemberStoich(r.phase, int(j) + 1, l));
                continue;
            }
            const double moles = r.mass / mw;
            double contribution = 0.0;
            for (std::size_t j = 0; j < r.x.size(); ++j) {
                const double nu = EndmemberStoich(r.phase, int(j) + 1, l);
                contribution += moles * r.x[j] * nu;
                tolerance += moles * 6e-5 * std::fabs(nu);
            }
            held += contribution;
            tolerance += std::fabs(contribution) * (5.1e-4 / r.mass + 1e-3);
        }
        if (std::fabs(held - BulkComponents(l)) > tolerance)
            failures += " component " + std::to_string(l) + ": " + std::to_string(held) + " of " +
                        std::to_string(double(BulkComponents(l))) + " mol;";
    }
    return failures;
}

// One whole run as a user sets it up: the magma (wt%; empty keeps the saved
// input's basalt), P (bar), T from T0 to T1 in steps of `step` (degrees C),
// the buffer, equilibrium or fractional crystallisation, and what the
// options and path dialogs set (`choose`).
struct WholeRunCase {
    const char* name;
    std::vector<double> oxides;
    double P, T0, T1, step;
    const char* buffer;
    bool fractionate = false;
    std::function<void()> choose = [] {};
};

void PrintTo(const WholeRunCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<WholeRunCase>& test) { return test.param.name; }

class WholeRunTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        SetHost(&goOn);
        dir = test::ScratchDir(std::string("orva-whole-run-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        cwd = fs::current_path();
        ASSERT_EQ(StartOnTestData("basalt-1kbar-equilibrium.orv"), "");
    }
    void TearDown() override {
        RunEngine = {};
        fs::current_path(cwd);
        fs::remove_all(dir);
        SetHost(&hostScript);
        CleanState::TearDown();
    }

    // The case's inputs entered, then the run as Execute starts it.
    void Run(const WholeRunCase& c) {
        c.choose();
        OxygenBuffer = c.buffer;
        FractionateFlag = c.fractionate;
        PStart = PStop = c.P;
        TStart = c.T0 + 273.15;
        TStop = c.T1 + 273.15;
        TInc = c.step;
        for (std::size_t i = 0; i < c.oxides.size(); ++i) LiquidWt(static_cast<int>(i) + 1) = c.oxides[i];
        Run();
    }

    // The run as Execute starts it, recording every written step.
    void Run() {
        UpdatePhaseConstants();
        RunEngine.OutputResults = [this](std::string& Text, StepRecord& step) {
            // The writer marks each listed phase not evaluated once its line
            // is made: the affinities are read before.
            int worstPhase = 0;
            double worstAffinity = 0.0;
            for (int i = 1; i <= NPhases; ++i) {
                const int p = PhaseList(i);
                if (std::fabs(PhaseAffinity(p)) > std::fabs(worstAffinity)) {
                    worstPhase = p;
                    worstAffinity = PhaseAffinity(p);
                }
            }
            OutputResults(Text, step);
            const double Tk = step.CurrentT;
            if (RunHistory.CallCount < 2) return;  // the heads
            StepSeen s{Tk - 273.15, EquilibriumConverged, {}, 0.0, 0.0, ReportBalance(Text),
                       Text.find("PROBLEM PHASES:") != std::string::npos, 0, 0.0, {}};
            for (int i = 1; i <= 15; ++i) {
                s.heldMass += ComponentMoles(i) * MnrlMW(i);
                s.bulkMass += BulkComponents(i) * MnrlMW(i);
            }
            int k = 15;
            for (int i = 1; i <= NPhases; ++i) {
                const int p = PhaseList(i);
                s.phases.insert(p);
                for (int j = 1; j <= NComponents(p); ++j) s.mass[p] += ComponentMoles(++k) * PhaseCompMW(p, j);
                s.heldMass += s.mass[p];
            }
            s.worstPhase = worstPhase;
            s.worstAffinity = worstAffinity;
            s.logfO2Given = step.LogfO2Determined;
            s.logfO2 = step.ReportLogfO2;
            s.liquidMass = step.LiquidMass;
            double oxides = 0.0;
            for (int i = 1; i <= 15; ++i) oxides += step.LiquidOxideGrams(i);
            s.silica = 100.0 * step.LiquidOxideGrams(1) / oxides;
            s.iron = 100.0 * (step.LiquidOxideGrams(4) + step.LiquidOxideGrams(6)) / oxides;
            s.P = step.CurrentP;
            s.systemMass = SystemMass;
            s.H = SystemEnthalpy;
            s.S = SystemEntropy;
            s.V = SystemVolume;
            s.targetMissed = PathTargetMissed;
            s.G = SystemG;
            steps.push_back(s);
        };
        StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
    }

    // The case run to its stop: "Execution completed!", the last step at
    // the stop temperature, every step whole.
    void RunToItsStop(const WholeRunCase& c) {
        Run(c);
        ASSERT_FALSE(goOn.messages.empty());
        EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
        ASSERT_FALSE(steps.empty());
        EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
        ExpectEveryStepWhole();
    }

    // The saved input of tests/data run to its end, which is "Execution
    // completed!", with at least the given number of steps written.
    void RunTestDataToCompletion(const std::string& file, std::size_t leastSteps) {
        ASSERT_EQ(StartOnTestData(file), "");
        Run();
        ASSERT_FALSE(goOn.messages.empty());
        EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
        ASSERT_GE(steps.size(), leastSteps);
    }

    void ExpectEveryStepWhole() {
        for (const StepSeen& s : steps) {
            EXPECT_TRUE(s.converged) << "at " << s.T;
            EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
            EXPECT_EQ(s.unbalanced, "") << "the report's phases at " << s.T;
        }
    }

    // Solids.csv read by its heads: every row has the head's fields, and the
    // saturated phases' compositions in Output.txt are the row's values
    // under their phase's columns, digit for digit.
    void ExpectTheReportAndTheSolidsTableAgree() {
        const std::vector<std::string> solids = test::Lines(test::ReadText(dir / "Solids.csv"));
        ASSERT_GT(solids.size(), 3u);
        const std::vector<std::string> head = test::Fields(solids[0]);
        for (std::size_t k = 3; k < solids.size(); ++k)
            EXPECT_EQ(test::Fields(solids[k]).size(), head.size()) << "row " << k - 2;
        const std::string report = test::ReadText(dir / "Output.txt");
        int compared = 0;
        for (std::size_t k = 3; k < solids.size(); ++k) {
            const std::vector<std::string> row = test::Fields(solids[k]);
            const std::string banner = "Step: " + row[0] + "  ";
            const std::size_t at = report.find(banner);
            ASSERT_NE(at, std::string::npos) << banner;
            const std::size_t end = report.find("Output From Orva", at);
            const std::string block = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
            for (const ReportedPhase& r : ReportedPhases(block)) {
                const std::string name = PhaseName(r.phase).trimmed();
                std::size_t col = std::find(head.begin(), head.end(), name) - head.begin();
                ASSERT_LT(col, head.size()) << name;
                for (std::size_t j = 0; j < r.x.size(); ++j, ++compared)
                    EXPECT_EQ(Format(r.x[j], "0.0000"), row[col + 1 + j])
                        << name << " end-member " << j + 1 << ", step " << row[0];
            }
        }
        EXPECT_GT(compared, 0);
    }

    // The run ended at its stop temperature T1 (degrees C) with every step
    // whole, every listed phase at equilibrium with the liquid (within
    // 100 J), no message but the closing one and no question asked twice.
    void ExpectItsStopReachedWholeAndSaturated(double T1) {
        EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
        ASSERT_FALSE(steps.empty());
        EXPECT_NEAR(steps.back().T, T1, 1e-9);
        ExpectEveryStepWhole();
        for (const StepSeen& s : steps)
            EXPECT_LE(std::fabs(s.worstAffinity), 100.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
        std::map<std::string, int> asked;
        for (const auto& m : goOn.messages) {
            if (m.buttons == MsgButtons::YesNo) {
                EXPECT_EQ(++asked[m.text], 1) << m.text;
            } else {
                EXPECT_EQ(m.text, "Execution completed!");
            }
        }
    }

    test::GoOnHost goOn;
    fs::path dir, cwd;

    // Starts the program on a saved-input file of the test data, as the
    // user's Open does; "" when it reads.
    std::string StartOnTestData(const std::string& file) const {
        return test::StartOnSavedInput(dir.string(), (test::TestDataDir() / file).string());
    }
    std::vector<StepSeen> steps;
};

// The runs of one behaviour share a fixture of their own, over the one case
// table.
class WholeRunCaseTest : public WholeRunTest, public ::testing::WithParamInterface<WholeRunCase> {};

const std::vector<double> kFerrobasalt = {48.3, 2.6, 13.6, 1.6, 0.0, 12.2, 0.20, 6.6, 10.4, 2.6, 0.30, 0.20, 0.0, 0.0, 0.0};
const std::vector<double> kIronRichFerrobasalt = {48.5, 3.0,  12.8, 2.0, 0.02, 13.0, 0.23, 5.5,
                                                  9.8,  2.8,  0.4,  0.35, 0.5,  0.0,  0.0};
const std::vector<double> kBasanite = {44.5, 2.9, 13.0, 3.0, 0.05, 8.5, 0.18, 10.0, 11.0, 3.5, 1.3, 0.7, 1.0, 0.0, 0.0};
const std::vector<double> kDacite = {65.5, 0.55, 15.8, 1.6, 0.0, 2.4, 0.08, 1.8, 4.2, 4.0, 2.4, 0.15, 3.0, 0.0, 0.0};
const std::vector<double> kMugearite = {52.5, 2.2, 16.5, 3.5, 0.0, 6.5, 0.22, 3.4, 6.2, 5.2, 2.2, 1.0, 1.0, 0.0, 0.0};

// The mid-ocean ridge basalt buffered on quartz-fayalite-magnetite, cooled
// at 1 kbar with equilibrium crystallisation: its orthopyroxene carries a
// Cr-Tschermak fraction near the model's activity cut-off, which once made
// the composition search stall and ask at almost every step, and let the
// pyroxene drop out for olivine to come back.
class BufferedMorb : public WholeRunCaseTest {};

TEST_P(BufferedMorb, NoQuestionAndTheLowCaPyroxeneStays) {
    Run(GetParam());
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_GT(steps.size(), 20u);
    EXPECT_LT(steps.back().T, 1005.0);
    ExpectEveryStepWhole();
    ExpectTheReportAndTheSolidsTableAgree();

    // Once it appears, the low-Ca pyroxene stays to the end.
    auto first = std::find_if(steps.begin(), steps.end(),
                              [](const StepSeen& s) { return s.phases.count(LowCaPyroxenePhase) > 0; });
    ASSERT_NE(first, steps.end()) << "no low-Ca pyroxene";
    for (auto s = first; s != steps.end(); ++s) EXPECT_EQ(s->phases.count(LowCaPyroxenePhase), 1u) << "at " << s->T;
}

INSTANTIATE_TEST_SUITE_P(Paths, BufferedMorb,
                         ::testing::Values(WholeRunCase{"Isobaric", {}, 1000.0, 1250.0, 1000.0, -10.0, "Q-Fa-Mt"},
                                           WholeRunCase{"Isentropic", {}, 1000.0, 1250.0, 1000.0, -10.0, "Q-Fa-Mt",
                                                        false,
                                                        [] {
                                                            IsobaricFlag = false;
                                                            IsentropicFlag = true;
                                                            SInc = -1.0;
                                                        }}),
                         CaseName);

// Isentropic and isenthalpic runs at 1 bar whose fluid and feldspars come
// and go on the way: every step written moves the system's entropy or
// enthalpy by its increment and, at this constant pressure, the temperature
// the same way, to the run's stop.
//
// The shoshonite with the quadrilateral pyroxenes (and the second liquid
// allowed), cooled at constant entropy: from 1088 °C each equilibrium the
// path's search took had lost its plagioclase, driven to nothing by the
// iterations and kept out, supersaturated, for the rest of the cycle, and
// the search took that state's entropy for the equilibrium's. Main moved
// the entropy by 0.01-0.04 J/K a step for 21 steps while the temperature
// crept down from 1089.8 to 1087.0 °C, then jumped to 1049 °C, past the
// stop. The dacite is heated through its melting at constant enthalpy.
class ConstrainedPath : public WholeRunCaseTest {};

TEST_P(ConstrainedPath, EveryStepMovesItsQuantityByItsIncrement) {
    const WholeRunCase& c = GetParam();
    Run(c);
    EXPECT_EQ(goOn.Questions(), 0);
    ASSERT_GE(steps.size(), 1u);
    const bool entropy = IsentropicFlag;
    const double increment = entropy ? SInc : HInc, tolerance = entropy ? 0.01 : 5.0;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const StepSeen &a = steps[k - 1], &b = steps[k];
        const double moved = entropy ? b.S - a.S : b.H - a.H;
        EXPECT_NEAR(moved, increment, tolerance) << "at " << b.T;
        EXPECT_GT((b.T - a.T) * increment, 0.0) << "from " << a.T << " to " << b.T;
    }
    // Both reach their stops, a step short of it at most.
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    EXPECT_GE(steps.size(), 6u);
    EXPECT_LT(std::fabs(steps.back().T - c.T1), 15.0);
}

const std::vector<double> kShoshonite = {49.807, 1.07, 15.571, 2.967, 0.01, 4.84,  0.155, 5.94,
                                         8.511,  3.282, 3.007, 0.553, 1.467, 0.108, 0.0};

INSTANTIATE_TEST_SUITE_P(
    OneBar, ConstrainedPath,
    ::testing::Values(WholeRunCase{"IsentropicShoshoniteQuadrilateralPyroxenes", kShoshonite, 1.0, 1126.8, 1080.0, 0.0,
                                   "Absent", false,
                                   [] {
                                       PyxModel = 2;
                                       IdealModel(HiCaPyroxenePhase) = false;
                                       PhaseExcluded(Liquid2Phase) = false;
                                       IsobaricFlag = false;
                                       IsentropicFlag = true;
                                       SInc = -2.0;
                                   }},
                      WholeRunCase{"IsenthalpicHeatingDacite",
                                   {65.5, 0.55, 15.8, 1.6, 0.0, 2.4, 0.08, 1.8, 4.2, 4.0, 2.4, 0.15, 3.0, 0.0, 0.0},
                                   1.0, 940.0, 1060.0, 0.0, "Absent", false,
                                   [] {
                                       IsobaricFlag = false;
                                       IsenthalpicFlag = true;
                                       HInc = 3000.0;
                                   }}),
    CaseName);

// A basaltic andesite at 4950 bar whose orthopyroxene turns to
// cummingtonite near 797 °C. The two coexist over a quarter of a degree, but
// a phase joins the assemblage only once 10 J/mol supersaturated: each
// assemblage the path's search took lacked the other phase, their enthalpies
// 450 J apart at the same temperature, and the run stopped there with the
// step's target between them.
INSTANTIATE_TEST_SUITE_P(AcrossAReaction, ConstrainedPath,
                         ::testing::Values(WholeRunCase{"IsenthalpicBasalticAndesiteOrthopyroxeneToCummingtonite",
                                                        {55.22, 0.91, 15.9, 2.05, 0.01, 5.4, 0.16, 5.8, 8.83, 3.28,
                                                         0.97, 0.19, 2.47, 0.0, 0.0},
                                                        4950.0, 821.31, 700.0, 0.0, "Absent", false,
                                                        [] {
                                                            IsobaricFlag = false;
                                                            IsenthalpicFlag = true;
                                                            HInc = -4000.0;
                                                        }}),
                         CaseName);

// A mugearite at 1200 bar cooled at constant enthalpy to 515 °C (its
// low-Ca pyroxene, never stable on the way, excluded so that its search
// asks nothing): the step after 527.8 °C has its target below 500 °C, the
// lowest temperature the path's search takes, and so past the run's stop.
// The run ends there, at its stop, where it stopped with "The equilibrium
// does not reach the path's enthalpy" as though the path had failed.
INSTANTIATE_TEST_SUITE_P(PastItsStop, ConstrainedPath,
                         ::testing::Values(WholeRunCase{"IsenthalpicMugeariteWhoseLastTargetLiesBelowTheSearchRange",
                                                        {51.69, 2.36, 15.26, 3.68, 0.0, 6.52, 0.21, 3.07, 6.47, 4.7,
                                                         2.29, 1.05, 4.1, 0.14, 0.0},
                                                        1200.0, 995.0, 515.0, -5.0, "Absent", false,
                                                        [] {
                                                            PhaseExcluded(LowCaPyroxenePhase) = true;
                                                            IsobaricFlag = false;
                                                            IsenthalpicFlag = true;
                                                            HInc = -4000.0;
                                                        }}),
                         CaseName);

// Fractional runs at constant enthalpy or entropy: each step takes the
// solids away, and the same increment then moves a smaller system further,
// until the 14 path steps of 10 K the search made could not reach the next
// target. A mid-ocean ridge basalt at 2900 bar cooled by 4 kJ a step needed
// 172 K from 889.6 °C with 20 g left, one at 1 bar by 3 J/K a step 188 K
// from 829.5 °C with 15 g left; both stopped with "The equilibrium does not
// reach the path's ..." 140 K on. Now every step meets its target, the
// temperature falls at every step, and the runs reach their stops.
class FractionalConstrainedPath : public WholeRunCaseTest {};

TEST_P(FractionalConstrainedPath, FollowsTheLastGramsOfLiquidToTheStop) {
    const WholeRunCase& c = GetParam();
    Run(c);
    EXPECT_EQ(goOn.Questions(), 0);
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_GE(steps.size(), 10u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_FALSE(steps[k].targetMissed) << "at " << steps[k].T;
        if (k > 0) {
            EXPECT_LT(steps[k].T, steps[k - 1].T);
        }
    }
    // The last step is the first past 140 K below the one before it.
    const StepSeen &last = steps.back(), &before = steps[steps.size() - 2];
    EXPECT_GT(before.T - last.T, 150.0);
    EXPECT_LT(last.T, c.T1 + 50.0);
}

const std::vector<double> kRidgeBasalt = {51.15, 1.84, 15.1, 1.76, 0.04, 8.5, 0.19, 7.69,
                                          10.79, 2.61, 0.17, 0.17, 0.21, 0.0,  0.0};
const std::vector<double> kCarbonatedRidgeBasalt = {51.38, 1.83, 14.79, 1.69, 0.04, 8.11, 0.18, 6.99,
                                                    12.0,  2.7,  0.16,  0.16, 0.21, 0.59, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Fractional, FractionalConstrainedPath,
    ::testing::Values(WholeRunCase{"IsenthalpicRidgeBasaltAt2900Bar", kRidgeBasalt, 2900.0, 1206.0, 736.0, 0.0,
                                   "Absent", true,
                                   [] {
                                       IsobaricFlag = false;
                                       IsenthalpicFlag = true;
                                       HInc = -4000.0;
                                   }},
                      WholeRunCase{"IsentropicCarbonatedRidgeBasaltAt1Bar", kCarbonatedRidgeBasalt, 1.0, 1199.0,
                                   686.0, 0.0, "Absent", true,
                                   [] {
                                       IsobaricFlag = false;
                                       IsentropicFlag = true;
                                       SInc = -3.0;
                                   }}),
    CaseName);

// A carbonated ridge basalt at 1 bar cooled at constant pressure, its
// fluid nearly all H2O. Where plagioclase joins at 1200 °C the fluid's
// iterations held its potentials at a CO2 fraction of 0.0027 against its
// amounts' 0.046, and the step was written with the entropy of those
// potentials, 0.09 J/K above the one of the G it wrote: the next step lay
// 128 J above that state carried to 1195 °C, and the run stopped there as
// though its equilibrium had leapt. Every step now writes G = H - TS, and
// the run reaches its stop.
class FreeEnergyOfTheStep : public WholeRunCaseTest {};

TEST_P(FreeEnergyOfTheStep, IsItsEnthalpyLessTemperatureTimesEntropy) {
    const WholeRunCase& c = GetParam();
    Run(c);
    EXPECT_EQ(goOn.Questions(), 0);
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
    for (const StepSeen& s : steps) EXPECT_NEAR(s.G, s.H - (s.T + 273.15) * s.S, 0.05) << "at " << s.T;
}

INSTANTIATE_TEST_SUITE_P(OneBar, FreeEnergyOfTheStep,
                         ::testing::Values(WholeRunCase{"CarbonatedRidgeBasaltWhosePlagioclaseJoinsBesideItsFluid",
                                                        {47.99, 1.56, 14.68, 1.77, 0.04, 8.35, 0.18, 7.24, 12.42,
                                                         2.81, 0.17, 0.19, 2.18, 0.25, 0.0},
                                                        1.0, 1225.0, 1150.0, -5.0, "Absent"}),
                         CaseName);

// A ridge basalt at 2055 bar heated from 1055 °C under the quadrilateral
// pyroxene model. Ferrosilite's potential under that model is referred to
// the combination fs = 2 hd - 2 di + cen, and its H and S were the
// database's own: its pyroxenes' G missed their H - TS by some 10 kJ per
// mole of it.
INSTANTIATE_TEST_SUITE_P(QuadrilateralPyroxenes, FreeEnergyOfTheStep,
                         ::testing::Values(WholeRunCase{"RidgeBasaltAt2055BarHeated",
                                                        {52.27, 1.61, 15.81, 1.52, 0.04, 9.81, 0.16, 6.84, 10.54,
                                                         2.61, 0.15, 0.19, 0.22, 0.0, 0.14},
                                                        2055.0, 1055.0, 1070.0, 3.0, "Absent", false,
                                                        [] {
                                                            PyxModel = 2;
                                                            IdealModel(HiCaPyroxenePhase) = false;
                                                        }}),
                         CaseName);

// The non-ideal spinel, whose composition search lowers its component count
// from 8 to 5 and restores it when a search fails: the assemblage's layout
// must follow, or the run stops on a subscript fault. Such runs reach their
// stop temperature, or end with a message, and every step they write holds
// the system's matter.
class NonIdealSpinel : public WholeRunCaseTest {};

TEST_P(NonIdealSpinel, ReachesItsStopOrEndsWithAMessageAndEveryStepBalances) {
    const WholeRunCase& c = GetParam();
    Run(c);
    ASSERT_FALSE(steps.empty());
    ExpectEveryStepWhole();
    // The spinel's columns were headed with its eight end-members; its rows
    // after the search lowered the count to five still sit under them.
    ExpectTheReportAndTheSolidsTableAgree();
    bool anyFault = false;
    for (const auto& m : goOn.messages) {
        EXPECT_EQ(m.text.find("Subscript out of range"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("MakeMatrixC"), std::string::npos) << m.text;
        anyFault = anyFault || (m.buttons == MsgButtons::OK && m.text != "Execution completed!");
    }
    if (goOn.status == " Finding stable assemblage... Done.")
        EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
    else
        EXPECT_TRUE(anyFault) << "the run stopped without a message";
}

const auto nonIdealSpinel = [] { IdealModel(SpinelPhase) = false; };

INSTANTIATE_TEST_SUITE_P(
    Magmas, NonIdealSpinel,
    ::testing::Values(WholeRunCase{"MorbFractional", {}, 1000.0, 1150.0, 950.0, -25.0, "Q-Fa-Mt", true, nonIdealSpinel},
                      WholeRunCase{"PicriteOneBar",
                                   {46.0, 0.8, 10.5, 1.2, 0.25, 9.8, 0.17, 18.0, 9.0, 1.5, 0.1, 0.08, 0.2, 0.0, 0.0},
                                   1.0,
                                   1100.0,
                                   950.0,
                                   -25.0,
                                   "Q-Fa-Mt",
                                   false,
                                   nonIdealSpinel}),
    CaseName);

// The non-ideal rhombohedral oxide in a water-rich rhyolite, buffered on
// quartz-fayalite-magnetite at 2 kbar, where ilmenite saturates near 660 C.
// The oxide's cation order was once found short of its energy's minimum, so
// its activities jumped as its composition moved: the composition search
// asked its question, and the supersaturated oxide stayed a problem phase
// while the ideal ilmenite-hematite took its place.
TEST_F(WholeRunTest, NonIdealRhombOxideSaturatesInARhyolite) {
    Run(WholeRunCase{"", {72.3, 0.1, 12.8, 0.3, 0.0, 0.6, 0.05, 0.1, 0.6, 3.9, 4.6, 0.0, 5.0, 0.0, 0.0}, 2000.0, 850.0,
                     650.0, -10.0, "Q-Fa-Mt", false, [] { IdealModel(RhombOxidePhase) = false; }});
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, 650.0, 1e-9);
    ExpectEveryStepWhole();
    for (const StepSeen& s : steps) {
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_EQ(s.phases.count(HemIlmPhase), 0u) << "at " << s.T;
    }
    EXPECT_EQ(steps.back().phases.count(RhombOxidePhase), 1u);
}

// The pairs of phases that share a model with a miscibility gap, as the
// options dialog sets them: the two pyroxenes under the quadrilateral model
// (the high-Ca pyroxene no longer under the simple one) and the two
// feldspars under the ternary model. The pyroxene run stopped on a phase of
// negative mass once the pyroxenes appeared, the feldspar run asked about
// the plagioclase and wrote the alkali feldspar as a problem phase: the
// unmixing test's second composition was written as the partner's, with an
// affinity kilojoules from its own, and the quadrilateral pyroxene's
// dependent end-members let a step run off by millions of moles. Both reach
// their stop temperature without a question, every step whole, and every
// saturated phase at equilibrium.
//
// The tholeiite at 1 bar with the quadrilateral pyroxenes beside the
// non-ideal spinel, from 1145 °C, where protoenstatite is the enstatite
// polymorph of lowest G0: the low-Ca pyroxene took that polymorph's
// standard state beside the model's clinoenstatite activity, and was
// written a problem phase, hundreds of joules supersaturated, on every
// step.
class ModelPairs : public WholeRunCaseTest {};

TEST_P(ModelPairs, ReachTheStopWithEveryPhaseAtEquilibrium) {
    const WholeRunCase& c = GetParam();
    Run(c);
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
    ExpectEveryStepWhole();
    bool pairSeen = false;
    const int pair = IdealModel(PlagioclasePhase) ? HiCaPyroxenePhase : PlagioclasePhase;
    for (const StepSeen& s : steps) {
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_LE(std::fabs(s.worstAffinity), 100.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
        pairSeen = pairSeen || s.phases.count(pair) > 0;
    }
    EXPECT_TRUE(pairSeen) << "the pair never crystallised";
}

INSTANTIATE_TEST_SUITE_P(
    Options, ModelPairs,
    ::testing::Values(WholeRunCase{"QuadrilateralPyroxenesFerrobasalt",
                                   {48.3, 2.6, 13.6, 1.6, 0.0, 12.2, 0.2, 6.6, 10.4, 2.6, 0.3, 0.2, 0.0, 0.0, 0.0},
                                   1.0,
                                   1200.0,
                                   1120.0,
                                   -10.0,
                                   "Q-Fa-Mt",
                                   false,
                                   [] {
                                       PyxModel = 2;
                                       IdealModel(HiCaPyroxenePhase) = false;
                                       IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = true;
                                   }},
                      WholeRunCase{"TernaryFeldsparsHydrousAndesite",
                                   {54.5, 1.0, 17.5, 1.5, 0.02, 6.2, 0.15, 5.0, 8.6, 3.2, 0.8, 0.2, 3.5, 0.0, 0.0},
                                   2000.0,
                                   1100.0,
                                   1000.0,
                                   -10.0,
                                   "Ni-NiO",
                                   false,
                                   [] {
                                       PyxModel = 1;
                                       IdealModel(HiCaPyroxenePhase) = true;
                                       IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = false;
                                   }},
                      WholeRunCase{"QuadrilateralPyroxenesNonIdealSpinelTholeiite",
                                   {50.0, 2.5, 13.5, 1.5, 0.05, 9.8, 0.17, 7.2, 11.0, 2.3, 0.45, 0.25, 0.3, 0.0, 0.0},
                                   1.0,
                                   1145.0,
                                   1130.0,
                                   -5.0,
                                   "Q-Fa-Mt",
                                   false,
                                   [] {
                                       PyxModel = 2;
                                       IdealModel(HiCaPyroxenePhase) = false;
                                       IdealModel(SpinelPhase) = false;
                                       IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = true;
                                   }}),
    CaseName);

// A trachyte at 2.5 kbar under the ternary feldspar model, cooled from 1000
// to 925 °C (a campaign's input, melting on): its one
// feldspar comes to Or 50 as it cools below 975 °C, where the plagioclase's
// side of the gap ends and the alkali feldspar's begins. Added beside the
// plagioclase, the alkali feldspar went to the same composition, the two
// were one mineral twice, and the iterations moved matter between them
// without bound (8.8 mol of plagioclase beside -8.7 mol of alkali
// feldspar): the cycles ran out of iterations step after step, and the run
// stopped at 930 °C, its liquid growing from 50 to 96 g on cooling. Two
// listed feldspars of one composition are one: the run reaches its stop
// with its books closed, no phase holding more than the system or less than
// nothing, and its liquid never growing on cooling.
TEST_F(WholeRunTest, TwoFeldsparsAtOneCompositionAreOne) {
    ASSERT_EQ(StartOnTestData("trachyte-2500bar-ternary-feldspars.orv"), "");
    ASSERT_FALSE(IdealModel(PlagioclasePhase));
    Run();
    // Steps whose cycles ran out of iterations are written as such, and
    // the status counts them.
    EXPECT_EQ(goOn.status.rfind(" Finding stable assemblage... Done.", 0), 0u) << goOn.status;
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, 925.0, 1e-9);
    for (const auto& m : goOn.messages)
        if (m.buttons != MsgButtons::YesNo) {
            EXPECT_EQ(m.text, "Execution completed!");
        }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
        EXPECT_EQ(s.unbalanced, "") << "the report's phases at " << s.T;
        for (const auto& [phase, mass] : s.mass) {
            EXPECT_GE(mass, -1e-6) << PhaseName(phase).trimmed() << " at " << s.T;
            EXPECT_LE(mass, s.systemMass) << PhaseName(phase).trimmed() << " at " << s.T;
        }
        if (k > 0) {
            EXPECT_LE(s.liquidMass - steps[k - 1].liquidMass, 0.01 * s.systemMass) << "at " << s.T;
        }
    }
}

// The same tholeiite further down, where the low-Ca pyroxene joins the
// high-Ca one (1075 °C on this path): each iteration's evaluation moved the
// listed pair's compositions the whole way to their new branches, and the
// compositions swung from one iteration to the next, so that the
// equilibrium at 1060 °C did not converge and from 1055 °C both pyroxenes
// were gone and the spinel a problem phase. From 1075 °C the pair stays,
// every step converged and at equilibrium.
TEST_F(WholeRunTest, QuadrilateralPyroxenePairStaysBesideTheNonIdealSpinel) {
    Run(WholeRunCase{"",
                     {50.0, 2.5, 13.5, 1.5, 0.05, 9.8, 0.17, 7.2, 11.0, 2.3, 0.45, 0.25, 0.3, 0.0, 0.0},
                     1.0,
                     1080.0,
                     1040.0,
                     -5.0,
                     "Q-Fa-Mt",
                     false,
                     [] {
                         PyxModel = 2;
                         IdealModel(HiCaPyroxenePhase) = false;
                         IdealModel(SpinelPhase) = false;
                         IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = true;
                     }});
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, 1040.0, 1e-9);
    ExpectEveryStepWhole();
    int pairSteps = 0;
    for (const StepSeen& s : steps) {
        if (s.T > 1075.0 + 1e-9) continue;
        ++pairSteps;
        EXPECT_EQ(s.phases.count(LowCaPyroxenePhase) + s.phases.count(HiCaPyroxenePhase), 2u) << "at " << s.T;
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_LE(std::fabs(s.worstAffinity), 100.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
    }
    EXPECT_EQ(pairSteps, 8);
}

// Each model option a petrologist turns on for better results, on a
// ferrobasalt whose runs once stopped early with it: a diverged iteration
// (olivine or spinel of negative mass), a failed cation-order search as
// ilmenite saturates. The run reaches its stop with every step whole, every
// saturated phase at equilibrium with the liquid, no fault and at most one
// question per phase.
class ModelOption : public WholeRunCaseTest {};

TEST_P(ModelOption, ReachesItsStopWithEveryStepWholeAndSaturated) {
    Run(GetParam());
    ExpectItsStopReachedWholeAndSaturated(GetParam().T1);
}

INSTANTIATE_TEST_SUITE_P(
    Ferrobasalt, ModelOption,
    ::testing::Values(WholeRunCase{"NonIdealSpinelOneBar", kFerrobasalt, 1.0, 1250.0, 1000.0, -5.0, "Q-Fa-Mt", false,
                                   nonIdealSpinel},
                      WholeRunCase{"EightComponentPyroxeneOneBar", kFerrobasalt, 1.0, 1250.0, 1100.0, -5.0, "Q-Fa-Mt",
                                   false,
                                   [] {
                                       PyxModel = 3;
                                       IdealModel(HiCaPyroxenePhase) = false;
                                   }},
                      WholeRunCase{"NonIdealSpinelAndRhombOxideOneKbar", kFerrobasalt, 1000.0, 1250.0, 1050.0, -5.0,
                                   "Q-Fa-Mt", false,
                                   [] {
                                       IdealModel(SpinelPhase) = false;
                                       IdealModel(RhombOxidePhase) = false;
                                   }}),
    CaseName);

// A hydrous high-alumina basalt at 5 kbar with the second liquid allowed:
// the liquid's unmixing test once took the logarithm of zero and stopped
// the run at 1200 degrees, and made spinel come and go on successive steps.
// The second liquid never forms here, so the run is the one made without
// it: the same phases at every step, the same masses and the same liquid
// to the last bit. (Added at a few steps where its cycle could not
// converge, and then removed, it once left the liquid and the phases some
// milligrams off the run without it.)
TEST_F(WholeRunTest, ASecondLiquidThatNeverFormsChangesNothing) {
    // A run leaves its last liquid in the oxide boxes, where the next run
    // starts: each run enters the magma again.
    const auto highAluminaBasalt = [](bool allowed) {
        return WholeRunCase{"",      {50.6, 0.95, 18.4, 1.5, 0.0, 7.3, 0.16, 6.4, 11.0, 2.9, 0.5, 0.15, 4.0, 0.0, 0.0},
                            5000.0,  1250.0,
                            1190.0,  -10.0,
                            "Ni-NiO", false,
                            [allowed] { PhaseExcluded(Liquid2Phase) = !allowed; }};
    };
    Run(highAluminaBasalt(true));
    ExpectItsStopReachedWholeAndSaturated(1190.0);
    const std::vector<StepSeen> allowed = steps;

    steps.clear();
    goOn.messages.clear();
    Run(highAluminaBasalt(false));
    ASSERT_EQ(steps.size(), allowed.size());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(allowed[k].phases, steps[k].phases) << "at " << steps[k].T;
        for (const auto& [p, g] : steps[k].mass)
            EXPECT_EQ(allowed[k].mass.count(p) ? allowed[k].mass.at(p) : -1.0, g)
                << PhaseName(p).trimmed() << " at " << steps[k].T;
        EXPECT_EQ(allowed[k].liquidMass, steps[k].liquidMass) << "at " << steps[k].T;
        EXPECT_EQ(allowed[k].silica, steps[k].silica) << "at " << steps[k].T;
    }
}

// A buffered run writes its liquid on the buffer it names. The buffer is
// computed here from its own reaction on the standard states at each step's
// T and P (quartz or the stable silica polymorph, fayalite, magnetite and
// O2 for quartz-fayalite-magnetite and its offsets; the stated relation for
// nickel-nickel oxide), not by the program's redox routine.
double BufferLog10fO2(const std::string& buffer, double Tk, double Pb) {
    Gibbs(Tk, Pb);
    const double silica = std::min({double(EndmemberG0(QuartzSpecies)), double(EndmemberG0(TridymiteSpecies)),
                                    double(EndmemberG0(CristobaliteSpecies))});
    const double qfm = (3.0 * silica + 2.0 * EndmemberG0(MagnetiteSpecies) - 3.0 * EndmemberG0(FayaliteSpecies) - GO2) /
                       (8.3143 * Tk) / std::log(10.0);
    if (buffer == "Q-Fa-Mt") return qfm;
    if (buffer == "QFM-1") return qfm - 1.0;
    if (buffer == "QFM+1") return qfm + 1.0;
    if (buffer == "QFM+2") return qfm + 2.0;
    if (buffer == "QFM-3") return qfm - 3.0;
    if (buffer == "Ni-NiO") return -24930.0 / Tk + 9.36;
    // 6 Hm = 4 Mt + O2
    if (buffer == "Hm-Mt")
        return (6.0 * EndmemberG0(HematiteSpecies) - 4.0 * EndmemberG0(MagnetiteSpecies) - GO2) / (8.3143 * Tk) /
               std::log(10.0);
    ADD_FAILURE() << "no reference for " << buffer;
    return 0.0;
}

// Every written step's liquid has a log f(O2) within 0.05 of the buffer
// and is a silicate liquid of more than leastSilica wt% SiO2.
void ExpectEveryLiquidOnItsBuffer(const std::vector<StepSeen>& steps, const std::string& buffer, double leastSilica) {
    for (const StepSeen& s : steps) {
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2(buffer, s.T + 273.15, s.P), 0.05) << "at " << s.T;
        EXPECT_GT(s.silica, leastSilica) << "a silicate liquid at " << s.T;
    }
}

class BufferedRun : public WholeRunCaseTest {};

// Every written step whose liquid holds 2 % of the system or more has a log
// f(O2), and it lies within 0.05 of the buffer whatever the step; the
// liquid is a silicate liquid throughout; the run reaches its stop.
TEST_P(BufferedRun, KeepsItsLiquidOnTheBuffer) {
    const WholeRunCase& c = GetParam();
    Run(c);
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
    ExpectEveryStepWhole();
    for (const StepSeen& s : steps) {
        // Every listed phase settled with the liquid the buffer holds.
        EXPECT_LE(std::fabs(s.worstAffinity), 10.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
        if (s.liquidMass < 0.02 * s.systemMass) continue;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2(c.buffer, s.T + 273.15, s.P), 0.05) << "at " << s.T;
        EXPECT_FALSE(s.silica < 30.0 && s.iron > 45.0) << "an iron oxide melt at " << s.T;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Magmas, BufferedRun,
    ::testing::Values(
        // Spinel, olivine and plagioclase take up ferric iron from a small
        // liquid: held only at the top of each step, the liquid drifted to
        // 1.5 log units below the buffer by 1050 degrees.
        WholeRunCase{"FerrobasaltDriftsNoLongerBelowQfm", kIronRichFerrobasalt, 1.0, 1150.0, 1050.0, -10.0, "Q-Fa-Mt"},
        // A dacite whose liquid sat up to 2.4 log units above the nickel
        // buffer as it crystallised.
        WholeRunCase{"DaciteStaysOnNickelNickelOxide", kDacite, 2000.0, 1000.0, 800.0, -10.0, "Ni-NiO"},
        // A basanite whose non-ideal spinel holds all the liquid's chromium:
        // against the liquid's chromium at the minimiser's floor the spinel
        // converged 100 J supersaturated and was removed at 1035 degrees,
        // and the liquid, left with the spinel's ferric iron, was reduced
        // to 11 log units below the buffer.
        WholeRunCase{"BasaniteWithTheNonIdealSpinelStaysOnQfm", kBasanite, 1.0, 1040.0, 1025.0, -5.0, "Q-Fa-Mt", false,
                     nonIdealSpinel},
        // A mugearite whose spinel and rhombohedral oxide hold most of the
        // ferric iron beside a liquid ever poorer in iron: with the bulk
        // moved toward the buffer a few times after each convergence, its
        // liquid lay 0.18 off the nickel buffer with 1-degree steps, 1.0
        // with 5 and 1.7 with 10, from about 750 degrees.
        WholeRunCase{"MugeariteInFiveDegreeStepsStaysOnNickelNickelOxide", kMugearite, 1000.0, 1200.0, 700.0, -5.0,
                     "Ni-NiO"},
        WholeRunCase{"MugeariteInTenDegreeStepsStaysOnNickelNickelOxide", kMugearite, 1000.0, 1200.0, 700.0, -10.0,
                     "Ni-NiO"},
        // A ferrobasalt with 0.24 wt% S on hematite-magnetite, where the
        // buffer wants nearly all the liquid's iron ferric and anhydrite
        // forms beside a sulfide liquid: the buffer's relation, which binds
        // one FeO per S, asked the liquid for less ferrous iron than its FeS
        // component holds, the system was closed to oxygen, and the liquid
        // lay 4.4 log units below the buffer.
        WholeRunCase{"SulfurBearingFerrobasaltStaysOnHematiteMagnetite",
                     {51.01, 3.08, 11.86, 1.99, 0.02, 12.72, 0.21, 5.4, 9.91, 2.92, 0.43, 0.38, 0.46, 0.0, 0.24}, 400.0,
                     1034.0, 1004.0, -5.0, "Hm-Mt"},
        // A CO2-bearing komatiite at 5.7 kbar with the non-ideal fluid,
        // whose first fluid appears at 1645 degrees: the open step took the
        // fluid's methane to -0.018 mol, and the bulk followed, taking up
        // the 1.07 g of O2 that so much negative methane frees. The liquid,
        // all its iron ferric, lay 16 log units above the buffer.
        WholeRunCase{"CarbonDioxideKomatiiteWithTheNonIdealFluidStaysOnQfmMinusThree",
                     {42.73, 0.37, 6.78, 1.0, 0.38, 9.23, 0.18, 28.69, 7.12, 0.52, 0.05, 0.03, 0.27, 0.63, 0.0}, 5700.0,
                     1675.0, 1620.0, -5.0, "QFM-3", false, [] { IdealModel(GasPhase) = false; }}),
    CaseName);

// A picrite with 0.4 wt% CO2 at 1450 bar on iron-wustite with the
// non-ideal fluid: its fluid's CO holds more than the liquid's ferric
// iron, and the bulk's Fe2O3 lies below nothing. Held at nothing, the bulk
// lost its fluid at every step's first cycle: the fluid stayed out, 23 kJ
// supersaturated, for 28 steps, came in with its CO gone and its liquid's
// log f(O2) not determined, and the run stopped on a leap at 1385 degrees.
// Every step lists the fluid, leaves no phase out, writes the liquid's log
// f(O2), and the run reaches its stop.
TEST_F(WholeRunTest, APicritesCarbonMonoxideOutweighsItsLiquidsFerricIronOnIronWustite) {
    const WholeRunCase c{"",
                         {44.01, 1.86, 10.74, 1.5, 0.15, 9.55, 0.15, 19.79, 8.45, 1.68, 0.37, 0.2, 2.74, 0.4, 0.0},
                         1450.0, 1445.0, 1381.0, -2.0, "Fe-FeO", false, [] { IdealModel(GasPhase) = false; }};
    RunToItsStop(c);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_TRUE(s.phases.count(GasPhase)) << "at " << s.T;
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_LE(std::fabs(s.worstAffinity), 10.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        // 2 degrees a step move iron-wustite by some 0.03 log units.
        if (k > 0) {
            EXPECT_LT(std::fabs(s.logfO2 - steps[k - 1].logfO2), 0.1) << "at " << s.T;
        }
    }
}

// A phonolite with 0.5 wt% CO2 at 4.75 kbar on QFM-3 cooled through the
// graphite's saturation at 955 degrees. Held at nothing, the bulk's Fe2O3
// left graphite out as a problem phase, up to 29 kJ supersaturated, on 41
// steps; let below nothing for any amount of it, the first cycle at 950
// degrees took the fluid's CO2 below nothing into 0.089 mol of graphite,
// eight times the system's carbon, and its steps were written unconverged.
// Once it saturates, graphite is listed at every step and every step
// converges with its listed phases at saturation.
TEST_F(WholeRunTest, APhonolitesGraphiteOnQfmMinusThreeFromItsSaturation) {
    const WholeRunCase c{"",
                         {56.50, 0.60, 20.50, 2.30, 0.00, 1.80, 0.18, 0.60, 1.90, 8.80, 5.40, 0.15, 1.50, 0.5, 0.0},
                         4750.0, 1000.0, 900.0, -5.0, "QFM-3"};
    RunToItsStop(c);
    bool saturated = false;
    for (const StepSeen& s : steps) {
        saturated = saturated || s.phases.count(GraphitePhase) > 0;
        if (saturated) {
            EXPECT_TRUE(s.phases.count(GraphitePhase)) << "at " << s.T;
        }
        EXPECT_LE(std::fabs(s.worstAffinity), 10.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
    }
    EXPECT_TRUE(saturated);
    EXPECT_GT(steps.back().mass.at(GraphitePhase), 0.05);
}

// A komatiite at 20 kbar on quartz-fayalite-magnetite, below 1330 degrees:
// its spinel holds nearly all the chromium, and the liquid's few 1e-7 mol of
// it were given a curvature off by several per cent. The spinel was
// written 7 to 100 J from saturation though listed, and from 1290 degrees
// the run flipped between assemblages with problem phases. Every listed
// phase is at equilibrium with the liquid, and the liquid on its buffer.
TEST_F(WholeRunTest, AKomatiiteAtTwentyKilobarsKeepsItsSpinelSaturated) {
    const WholeRunCase c{"", {45.5, 0.35, 6.5, 1.0, 0.35, 9.5, 0.18, 28.0, 6.5, 0.5, 0.05, 0.03, 0.1, 0.0, 0.0},
                         20000.0, 1330.0, 1280.0, -10.0, "Q-Fa-Mt"};
    Run(c);
    EXPECT_EQ(goOn.Questions(), 0);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, c.T1, 1e-9);
    ExpectEveryStepWhole();
    for (const StepSeen& s : steps) {
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_EQ(s.phases.count(SpinelPhase), 1u) << "at " << s.T;
        EXPECT_LE(std::fabs(s.worstAffinity), 1.0) << PhaseName(s.worstPhase).trimmed() << " at " << s.T;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2(c.buffer, s.T + 273.15, s.P), 0.25) << "at " << s.T;
    }
}

// An alkali basalt at 1 kbar on the nickel buffer, cooled at constant
// enthalpy (4 kJ a step) from above its liquidus to 640 degrees, where 6 %
// of it is liquid. The oxygen the buffer exchanges moves with the solids'
// ferric iron as the engine moves T, and the liquid once lay 0.6 to 2.2 log
// units above the buffer below 780 degrees. Every step's liquid lies on the
// buffer. (The run stops above the solidus, near 600 degrees, where each
// step's equilibrium takes thousands of Newton iterations.)
TEST_F(WholeRunTest, AnIsenthalpicBasaltKeepsItsLiquidOnTheBuffer) {
    const WholeRunCase c{"", {48.0, 3.2, 15.8, 3.5, 0.01, 8.0, 0.19, 5.2, 8.4, 4.0, 1.5, 0.8, 0.8, 0.0, 0.0},
                         1000.0, 1250.0, 640.0, -5.0, "Ni-NiO",
                         false, [] {
                             test::SetPath(test::Path::Isenthalpic);
                             HInc = -4000.0;
                         }};
    Run(c);
    ASSERT_GT(steps.size(), 20u);
    ExpectEveryStepWhole();
    int belowHalf = 0;
    for (const StepSeen& s : steps) {
        if (s.liquidMass < 0.02 * s.systemMass) continue;
        belowHalf += s.liquidMass < 0.5 * s.systemMass;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2(c.buffer, s.T + 273.15, s.P), 0.05) << "at " << s.T;
    }
    EXPECT_GT(belowHalf, 3);
}

// A wet hawaiite with 0.37 wt% CO2 and the non-ideal fluid at 850 bar on
// quartz-fayalite-magnetite, cooled at constant enthalpy (1 kJ a step)
// from 1152 degrees, where fluid and spinel form at once. Its first step's
// open iterations took the fluid's CH4 and CO below nothing on every move
// toward the buffer, the bulk did not follow, and the iterations swung so
// to the end of their cycle: the step was written unconverged with its
// liquid 3 log units below the buffer, and the next 40 degrees hotter on
// a falling enthalpy. Every step's liquid lies on the buffer, every step
// converged, and the temperature falls step by step to the stop.
TEST_F(WholeRunTest, AWetHawaiiteWithItsFirstFluidStartsOnItsBuffer) {
    const WholeRunCase c{"", {46.83, 3.14, 17.34, 3.33, 0.01, 8.37, 0.19, 5.55, 8.19, 4.34, 1.63, 0.82, 0.74, 0.37, 0.0},
                         850.0, 1152.0, 1120.0, -5.0, "Q-Fa-Mt",
                         false, [] {
                             IdealModel(GasPhase) = false;
                             test::SetPath(test::Path::Isenthalpic);
                             HInc = -1000.0;
                         }};
    Run(c);
    ASSERT_GT(steps.size(), 5u);
    ExpectEveryStepWhole();
    EXPECT_GT(steps.front().phases.count(GasPhase), 0u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_TRUE(s.converged) << "at " << s.T;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2(c.buffer, s.T + 273.15, s.P), 0.05) << "at " << s.T;
        if (k > 0) {
            EXPECT_LT(s.T, steps[k - 1].T) << "at " << s.T;
        }
    }
    EXPECT_LE(steps.back().T, c.T1 + 5.0);
}

// Near its solidus a basanite at 1 bar, held on quartz-fayalite-magnetite
// with the non-ideal spinel, once wrote its last few grams of liquid as a
// melt of iron oxides (20 % SiO2 and 30 % FeO + Fe2O3, three log units above
// the buffer) or of lime and volatiles (9 % SiO2), from one 5-degree step to
// the next. The liquid written stays a silicate liquid that continues the
// last step's; the run reaches its stop or ends with a message about its
// liquid.
TEST_F(WholeRunTest, ABasaniteNearItsSolidusKeepsASilicateLiquid) {
    Run(WholeRunCase{"", kBasanite, 1.0, 1030.0, 995.0, -5.0, "Q-Fa-Mt", false, nonIdealSpinel});
    ASSERT_GT(steps.size(), 1u);
    const StepSeen* last = nullptr;
    for (const StepSeen& s : steps) {
        const bool counted = s.liquidMass >= 0.02 * s.systemMass;
        if (counted) {
            EXPECT_GE(s.silica, 30.0) << "no silicate liquid at " << s.T;
        }
        if (counted && last) {
            EXPECT_LE(std::fabs(s.silica - last->silica), 15.0) << "the liquid leapt at " << s.T;
        }
        last = counted ? &s : nullptr;
    }
    if (goOn.status != " Finding stable assemblage... Done.") {
        ASSERT_FALSE(goOn.messages.empty());
        const std::string& m = goOn.messages.back().text;
        EXPECT_TRUE(m.rfind("The liquid is nearly used up", 0) == 0 || m.rfind("The liquid has left", 0) == 0) << m;
    }
}

// An alkali basalt at 1 bar on Ni-NiO keeps its last 3 g of liquid beside
// spinel, two pyroxenes, two feldspars, whitlockite, quartz and the fluid
// from 780 degrees down. The cycle that resumed that assemblage 10 degrees
// lower ran out of iterations; the cycle starts after it took out the
// spinel, then one phase after another on affinities of a point that had
// settled nothing, and the equilibrium came back with 7.6 g of liquid: the
// run ended there. Beside so little liquid the assemblage is kept through
// such cycles: the run reaches its stop, no step gives its liquid back, and
// every step's liquid lies on the buffer.
TEST_F(WholeRunTest, AnAlkaliBasaltKeepsItsLastGramsOfLiquidToItsStop) {
    const WholeRunCase c{"", {45.59, 2.55, 13.71, 2.68, 0.05, 9.35, 0.16, 9.3, 9.51, 2.75, 0.94, 0.41, 0.28, 0.0, 0.0},
                         1.0, 1180.0, 730.0, -10.0, "Ni-NiO"};
    Run(c);
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_GT(steps.size(), 40u);
    EXPECT_LE(steps.back().T, c.T1 + 10.0);
    int nearlyUsedUp = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
        nearlyUsedUp += s.liquidMass < 0.1 * s.systemMass;
        if (k > 0 && steps[k - 1].liquidMass < 0.1 * steps[k - 1].systemMass) {
            EXPECT_LE(s.liquidMass - steps[k - 1].liquidMass, 0.01 * s.systemMass) << "given back at " << s.T;
        }
        if (s.liquidMass >= 0.02 * s.systemMass && s.iron >= 0.2) {
            ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
            EXPECT_NEAR(s.logfO2, BufferLog10fO2(c.buffer, s.T + 273.15, s.P), 0.25) << "at " << s.T;
        }
    }
    EXPECT_GT(nearlyUsedUp, 3);
}

// A water-bearing rhyolite at 1 bar started at 720 degrees lies below its
// solidus once its water has left as a fluid: the equilibrium keeps a few
// tenths of a gram of liquid. Such runs once went on writing steps that
// took turns between 0.4 g and 60 g of liquid, or stopped on a phase of
// negative mass; then they wrote 60 g of a liquid of 85 wt% SiO2 from the
// first step, and at 695 degrees 83 g of it beside the fluid, the system's
// entropy above the last step's. No written step gives back liquid once it
// is nearly used up, none gains entropy as it cools, and the run
// ends with a message about its liquid or one that refuses a leap and
// quotes the last step written.
TEST_F(WholeRunTest, ARhyoliteBelowItsSolidusWritesNoLeap) {
    const std::vector<double> rhyolite = {74.8, 0.1, 12.5, 0.5, 0.0, 0.8, 0.05, 0.1, 0.6, 3.8, 4.7, 0.02, 3.5, 0.0, 0.0};
    Run(WholeRunCase{"", rhyolite, 1.0, 720.0, 650.0, -5.0, "Q-Fa-Mt"});
    ASSERT_FALSE(steps.empty());
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const StepSeen& a = steps[k - 1];
        const StepSeen& b = steps[k];
        if (a.liquidMass < 0.10 * a.systemMass) {
            EXPECT_LE(b.liquidMass - a.liquidMass, 0.01 * b.systemMass) << "liquid regained at " << b.T;
        }
        const double dT = b.T - a.T;
        EXPECT_GE((b.S - a.S) * dT - (b.V - a.V) * (b.P - a.P), -LeapEntropySlack * b.systemMass * std::fabs(dT))
            << "off the last step's equilibrium surface at " << b.T;
    }
    ASSERT_FALSE(goOn.messages.empty());
    const std::string& m = goOn.messages.back().text;
    EXPECT_TRUE(m == "Execution completed!" || m.rfind("The liquid is nearly used up", 0) == 0 ||
                m.find("does not continue the last step written, at " + CelsiusText(steps.back().T + 273.15)) !=
                    std::string::npos)
        << m;
}


// A latite at 1 bar holds 1.5 wt% H2O and 0.6 wt% CO2, most of which leave
// it as a fluid. Its first equilibrium took the fluid in, then out again:
// the liquid had given all its CO2 to the fluid, down to the floor the
// iterations hold a component at, and against that liquid the fluid
// evaluated as nearly pure water, 1.8 kJ undersaturated; barred for the
// rest of the step, it was written 103 kJ supersaturated. The next steps
// found the fluid again, 5.7 kJ below the first step's state carried to
// them, and were refused as leaps until none could follow. The first step
// now holds the fluid, and no step lies above the last one carried to it.
TEST_F(WholeRunTest, ALatiteAtOneBarTakesItsFluidFromTheFirstStep) {
    Run(WholeRunCase{"", {54.86, 1.07, 17.64, 3.02, 0.0, 4.03, 0.13, 3.14, 6.26, 3.96, 3.75, 0.41, 1.48, 0.62, 0.0},
                     1.0, 1210.0, 1150.0, -5.0, "Absent"});
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(steps.front().phases.count(GasPhase), 0u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        if (k == 0) continue;
        const StepSeen& a = steps[k - 1];
        const double Ta = a.T + 273.15, Tb = s.T + 273.15;
        const double carriedOn = (a.H - Ta * a.S) - a.S * (Tb - Ta) + a.V * (s.P - a.P) - (s.H - Tb * s.S);
        EXPECT_GE(carriedOn, -MetastableMargin) << "above the last step carried to it at " << s.T;
    }
}

// The same at a fractional run's first step: a latite with 1.5 wt% H2O and
// 0.9 wt% CO2 cooled at 1 bar from 1000 degrees. Its first equilibrium
// left the fluid out 109 kJ supersaturated beside a trace of graphite, and
// the try "once more from where it ended" started afresh from the liquid,
// as every fractional step starts, and found the same state again: three
// steps were written with the fluid a problem phase and a liquid of
// 1.9 wt% H2O and 1 wt% CO2 at 1 bar. The try now resumes the state the
// step ended in, and the first step takes its fluid.
TEST_F(WholeRunTest, AFractionalLatiteAtOneBarTakesItsFluidFromTheFirstStep) {
    Run(WholeRunCase{"", {55.51, 1.09, 17.54, 2.99, 0.0, 3.51, 0.12, 3.01, 5.58, 4.27, 3.91, 0.42, 1.51, 0.91, 0.0},
                     1.0, 1000.0, 950.0, -10.0, "Absent", true});
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_GT(steps.front().phases.count(GasPhase), 0u);
    for (const StepSeen& s : steps) EXPECT_FALSE(s.problemPhases) << "at " << s.T;
}

// A fault the engine reports is shown once. A tonalite at 1.4 kbar with the
// second liquid allowed and the non-ideal spinel, fractionated along an
// isochore, meets an overflow of the liquid model while the second liquid's
// curvature is taken by differences: every trial point after it met it
// again, and the run showed "Overflow error in subroutine u_Liquid." twice
// and the second liquid's own fault after them.
TEST_F(WholeRunTest, AFaultOfTheLiquidModelIsShownOnce) {
    IdealModel(SpinelPhase) = false;
    PhaseExcluded(Liquid2Phase) = false;
    test::SetPath(test::Path::Isochoric);
    VInc = 0.0;
    FractionateFlag = true;
    OxygenBuffer = "Absent";
    PStart = 1400.0;
    PStop = 1.0;
    TStart = 1046.0 + 273.15;
    TStop = 979.0 + 273.15;
    TInc = -1.0;
    const double tonalite[15] = {61.14, 0.41, 17.91, 1.05, 0.0, 2.51, 0.06, 1.38, 4.85, 3.94, 1.56, 0.1, 3.43, 0.24, 0.0};
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = tonalite[i - 1];
    Run();
    std::set<std::string> shown;
    int faults = 0;
    for (const auto& m : goOn.messages) {
        EXPECT_TRUE(shown.insert(m.text).second) << "shown again: " << m.text;
        faults += m.text.find("....Aborting") != std::string::npos;
    }
    EXPECT_LE(faults, 1);
    EXPECT_FALSE(steps.empty());
}


// A fractional trachyte at 18 kbar, its liquid down to 19 g by 725 degrees:
// the minimiser's last point there lay 0.01 g off the amounts the step
// writes, and the step's mass, taken from that point, was refused as 0.0104
// g off its phases. The step writes the mass of what it holds, and the run
// goes on to its stop.
TEST_F(WholeRunTest, AFractionalTrachyteWritesTheMassItHolds) {
    Run(WholeRunCase{"", {62.27, 0.62, 17.65, 2.29, 0.0, 2.67, 0.14, 0.83, 2.28, 6.34, 4.83, 0.2, 1.51, 0.0, 0.0},
                     18000.0, 1095.0, 705.0, -10.0, "Absent", true});
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_FALSE(steps.empty());
    EXPECT_LE(steps.back().T, 715.0);
    for (const StepSeen& s : steps) EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
}

// A trachyte cooled from 1135 to 535 degrees, its pressure falling from
// 6.2 kbar by 6 bar a degree. Near 580 degrees, with a gram of liquid
// beside its phases, its steps broke and were tried again, and the
// quadratic steps of those tries drove the phases' amounts far below
// nothing until the cycle starts left a liquid of 22 wt% SiO2; with every
// phase held in its trust region the tries went on, but below 605 degrees
// they wrote the rock melting as it cooled: 1.06 g of liquid, then 97.7,
// 22.9, 75.6 and 97.7 g. A pressure falling 6 bar a degree does not melt
// what cooling by that degree crystallised: the run then stopped on the
// last sound step, at 605 degrees, and said so. Its assemblage is now kept
// beside the last gram of liquid through the cycles that run out of
// iterations: the run goes on below 600 degrees, no step melting the rock,
// to its stop or to a message about its liquid.
TEST_F(WholeRunTest, ATrachyteNearItsSolidusKeepsItsLastGramOfLiquid) {
    ASSERT_EQ(StartOnTestData("trachyte-6kbar-to-535.orv"), "");
    Run();
    ASSERT_FALSE(goOn.messages.empty());
    const std::string& m = goOn.messages.back().text;
    EXPECT_TRUE(m == "Execution completed!" || m.rfind("The liquid is nearly used up", 0) == 0) << m;
    ASSERT_FALSE(steps.empty());
    EXPECT_LT(steps.back().T, 600.0);
    for (std::size_t k = 1; k < steps.size(); ++k)
        EXPECT_LE(steps[k].liquidMass - steps[k - 1].liquidMass, 0.01 * steps[k].systemMass) << "at " << steps[k].T;
    for (const StepSeen& s : steps) EXPECT_NEAR(s.heldMass, s.bulkMass, 1e-6 * s.bulkMass) << "at " << s.T;
}

// A latite at 1 bar on QFM-1 melted from 1000 °C in 3-degree steps under
// the ternary feldspar model. At 1003 °C the equilibrium's cycles ran out of
// iterations, the next cycle start took out the plagioclase (36.6 g at
// 1000 °C) as a phase they could not settle, and the step was written with
// it 7.3 kJ supersaturated and 86 g of liquid where the last step held 45 g;
// at 1006 °C the plagioclase came back, the liquid fell to 47 g as the
// system was heated, and the run stopped there. A step that leaves out far
// supersaturated a phase the last step held is tried again: the latite melts
// steadily to its stop, every step with its phases at saturation.
TEST_F(WholeRunTest, AHeatedLatiteKeepsItsPlagioclase) {
    ASSERT_EQ(StartOnTestData("latite-1bar-qfm-1-melting.orv"), "");
    Run();
    EXPECT_EQ(goOn.Questions(), 0);
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_GE(steps.size(), 10u);
    EXPECT_NEAR(steps.back().T, 1030.0, 1e-9);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_TRUE(s.phases.count(PlagioclasePhase)) << "at " << s.T;
        if (k > 0) {
            // Heated by 3 degrees, the liquid grows, and by little.
            EXPECT_GE(s.liquidMass, steps[k - 1].liquidMass) << "at " << s.T;
            EXPECT_LE(s.liquidMass - steps[k - 1].liquidMass, 0.03 * s.systemMass) << "at " << s.T;
        }
    }
}

// A trachyte on hematite-magnetite cooled along an isochore from 9.7 kbar
// as it assimilates 1.76 g of limestone a step and erupts 1 g. The top of
// each assimilation step buffers the mixed system, its spinel's and
// pyroxene's ferrous iron with the liquid's, and so asks to oxidise nearly
// all the bulk's Fe2SiO4, which the step's equilibrium, open to oxygen,
// gives back. At 930 °C the top's ask came within 1e-6 mol of all of it,
// the bulk gave all it held, the equilibrium had no ferrous iron left to
// move, and the liquid was written with 0.02 wt% FeO, 9.5 log units above
// the buffer. Every step's liquid lies on the buffer.
TEST_F(WholeRunTest, AnAssimilatingTrachyteKeepsItsLiquidOnHematiteMagnetite) {
    RunTestDataToCompletion("trachyte-limestone-hm-mt-isochoric.orv", 30u);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(steps.back().T, 930.0, 1e-9);
    for (const StepSeen& s : steps) {
        if (s.liquidMass < 0.02 * s.systemMass) continue;
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2("Hm-Mt", s.T + 273.15, s.P), 0.05) << "at " << s.T;
    }
}

// A tholeiite with 0.77 wt% CO2 at 7850 bar on iron-wustite with the
// non-ideal fluid, cooled by 3000 J a step as it assimilates 1 g of
// granitic melt and erupts 1.31 g. Its graphite and its fluid's CO hold
// more than the rest of its ferric iron, and the bulk's Fe2O3 lies below
// nothing: held at nothing, the graphite was left out 9.4 kJ supersaturated
// at every step; let below, the mixture of the first assimilation step had
// no liquid's mole fractions and the run stopped on "Negative moles". The
// graphite crystallises at every step and the run reaches its stop.
TEST_F(WholeRunTest, AnAssimilatingTholeiitesGraphiteOnIronWustite) {
    RunTestDataToCompletion("tholeiite-granite-fe-feo-isenthalpic.orv", 29u);
    if (HasFatalFailure()) return;
    ExpectEveryStepWhole();
    for (const StepSeen& s : steps) {
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_TRUE(s.phases.count(GraphitePhase)) << "at " << s.T;
        if (s.liquidMass >= 0.02 * s.systemMass) {
            EXPECT_TRUE(s.logfO2Given) << "at " << s.T;
        }
    }
}

// A mugearite with 0.55 wt% CO2 heated at 6.7 kbar on QFM-3 by a degree a
// step from 983 C, with the ternary feldspars and the pyroxene model 3.
// At 997 C its fluid's CO2 goes over to graphite, and the system gives off
// the oxygen, 0.32 g of it: its entropy falls by 1.39 J/K as it is heated,
// which the oxygen's potential, falling as T rises, makes up for a system
// open to it. Judged as if closed, that step was refused as a leap and the
// run stopped there. The graphite is listed at every step from then on,
// and the liquid on its buffer, its log f(O2) rising with T.
TEST_F(WholeRunTest, AMugeariteHeatedOnQfmMinusThreeAsItsFluidGoesOverToGraphite) {
    RunTestDataToCompletion("mugearite-qfm-3-graphite-heated.orv", 29u);
    if (HasFatalFailure()) return;
    EXPECT_NEAR(steps.back().T, 1011.0, 1e-9);
    bool graphite = false;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        if (s.T >= 997.0) {
            EXPECT_TRUE(s.phases.count(GraphitePhase)) << "at " << s.T;
            graphite = true;
        }
        ASSERT_TRUE(s.logfO2Given) << "at " << s.T;
        EXPECT_NEAR(s.logfO2, BufferLog10fO2("QFM-3", s.T + 273.15, s.P), 0.05) << "at " << s.T;
        EXPECT_GT(s.silica, 60.0) << "a silicate liquid at " << s.T;
        if (k > 1) {
            EXPECT_GT(s.logfO2, steps[k - 1].logfO2) << "at " << s.T;
        }
    }
    EXPECT_TRUE(graphite);
}

// A boninite with the second liquid allowed, cooled on QFM+2 from 1355 C as
// its pressure falls by 17.82 bar a degree, 99.8 % liquid beside a little
// spinel. At 1300 and 1295 C the second liquid was tried and taken out
// again once its cycle ran away; the state before it came back without the
// oxygen the trial's cycle had exchanged with the buffer, the exit gave
// that to the liquid, and it was written 0.47 log units above the buffer,
// then 0.63 below. Every step's liquid lies on its buffer.
TEST_F(WholeRunTest, ABoninitesSecondLiquidTrialLeavesItsLiquidOnTheBuffer) {
    RunTestDataToCompletion("boninite-qfm+2-second-liquid.orv", 30u);
    if (HasFatalFailure()) return;
    ExpectEveryLiquidOnItsBuffer(steps, "QFM+2", 55.0);
}

// A rhyolite at 7.7 kbar on QFM+2, fractionated at constant entropy by
// 2 J/K a step from 835 C, its first step leaving 3 g of liquid alone: the
// second step heats that liquid to 1418 C, over 59 steps of the path's
// search. The liquid was moved onto its buffer after each of them up to the
// call's twelfth move, and then no more, and was written 0.55 log units
// above the buffer. Both steps' liquids lie on it.
TEST_F(WholeRunTest, ARhyolitesLastLiquidHeatedAloneAtConstantEntropyStaysOnItsBuffer) {
    RunTestDataToCompletion("rhyolite-qfm+2-isentropic-last-liquid.orv", 2u);
    if (HasFatalFailure()) return;
    EXPECT_GT(steps.back().T, 1400.0);
    ExpectEveryLiquidOnItsBuffer(steps, "QFM+2", 70.0);
}

// A tholeiite with 3 wt% H2O and 0.9 wt% CO2 heated at 1 bar from 1120 C
// with the second liquid allowed. At 1400 C its step lists 18 micrograms of
// a second liquid, one of whose components the iterations left at
// -2.8e-17 mol; the report's viscosity of that liquid refused the negative
// CaO, and the run stopped there on "Negative moles in Subroutine
// MoleFractions". It reaches its stop.
TEST_F(WholeRunTest, ATholeiitesTraceOfASecondLiquidIsWrittenAndTheRunGoesOn) {
    RunTestDataToCompletion("tholeiite-1bar-heated-second-liquid.orv", 40u);
    if (HasFatalFailure()) return;
    for (const auto& m : goOn.messages) EXPECT_EQ(m.text.find("Negative moles"), std::string::npos) << m.text;
    EXPECT_NEAR(steps.back().T, 1600.0, 1e-9);
    bool secondLiquid = false;
    for (const StepSeen& s : steps) secondLiquid = secondLiquid || s.phases.count(Liquid2Phase) > 0;
    EXPECT_TRUE(secondLiquid);
}

// A dry lunar basalt cooled along its isochore from 1240 C and 1200 bar,
// its pressure stop 1 bar: crystallising, it contracts, and its pressure
// falls by some 140 bar a step to 92 bar at 1200 C. The search holds the
// pressure at 1 bar from there, short of the path's volume: the isochore
// has reached its stop. Written there, 64 more steps held 1 bar as the
// volume fell by 0.03 cm3 a step, on no isochore. The run ends at its stop,
// every step written on the first step's volume.
TEST_F(WholeRunTest, ALunarBasaltsIsochoreEndsWhereItReachesOneBar) {
    RunTestDataToCompletion("lunar-basalt-isochore-to-1-bar.orv", 5u);
    if (HasFatalFailure()) return;
    EXPECT_GT(steps.back().P, 1.0);
    EXPECT_GT(steps.back().T, 1190.0);
    for (const StepSeen& s : steps) EXPECT_NEAR(s.V, steps.front().V, 1e-4) << "at " << s.T << " and " << s.P << " bar";
}

// A trachyte fractionated at 1 bar on nickel-nickel oxide as it assimilates
// 1 g of granitic melt and 1 g of pelite a step and erupts 1 g. Its last
// grams of liquid reach 704.10 C beside 1.0 g of solids; the step that
// follows, tried whole, in two and four parts and again from where it
// ended, gave a liquid of 0.13 g with 48.6 wt% SiO2 where the last held
// 78.9 wt%, and the run stopped on that leap. Tried in finer parts from
// the last step, it is written with a liquid that continues the last, and
// the run ends when the magma left is less than the eruption asks.
TEST_F(WholeRunTest, AStepThatLeaptIsTriedInFinerPartsBeforeTheRunStops) {
    ASSERT_EQ(StartOnTestData("trachyte-pelite-nno-fractional.orv"), "");
    Run();
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Mass remaining is less than required eruption mass, calculation aborting...");
    for (const auto& m : goOn.messages)
        EXPECT_EQ(m.text.find("does not continue the last step written"), std::string::npos) << m.text;
    ASSERT_GE(steps.size(), 39u);
    const StepSeen& last = steps.back();
    const StepSeen& before = steps[steps.size() - 2];
    EXPECT_LT(last.T, 700.0);
    EXPECT_GT(last.liquidMass, 0.0);
    EXPECT_LT(std::fabs(last.silica - before.silica), 15.0);
    for (std::size_t k = 1; k < steps.size(); ++k)
        EXPECT_LE(steps[k].T, steps[k - 1].T) << "at " << steps[k].T;
}

// A dry lunar basalt cooled at 1 bar on QFM-2 under the pyroxene model 2.
// At 1065 C its first equilibrium leaves its 36 g of augite out, 6.4 kJ
// supersaturated, and its liquid grows from 16 to 53 g; every later try
// holds every phase at saturation and comes to 7 g of a liquid of iron
// oxides (26 wt% SiO2) that the liquid model does not describe. The run
// stopped on the first as a leap; it ends on the magma's own message,
// quoting the last step written.
TEST_F(WholeRunTest, ALunarBasaltEndsOnItsIronOxideMeltNotOnALeapThatLeftItsAugiteOut) {
    ASSERT_EQ(StartOnTestData("lunar-basalt-qfm-2-iron-oxide-melt.orv"), "");
    Run();
    ASSERT_FALSE(goOn.messages.empty());
    const std::string& last = goOn.messages.back().text;
    EXPECT_EQ(last.rfind("The liquid has left the compositions the liquid model describes: at 1065.00 ", 0), 0u) << last;
    EXPECT_NE(last.find("a melt of iron oxides"), std::string::npos) << last;
    EXPECT_NE(last.find("The last step written, at 1075.00 "), std::string::npos) << last;
    for (const auto& m : goOn.messages)
        EXPECT_EQ(m.text.find("does not continue the last step written"), std::string::npos) << m.text;
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.back().T, 1075.0, 1e-9);
}

// A boninite at 450 bar cooled by 10 C a step near its solidus, its 6 to
// 7 g of liquid beside quartz, biotite and 1.5 g of fluid: the liquid takes
// up the fluid's water and the quartz as it cools (8.7 g at 590 C, 17 g at
// 570 C), every phase at saturation, the system's entropy falling step by
// step. The run stopped at 590 C on the liquid given back; it runs whole.
TEST_F(WholeRunTest, ALiquidThatGrowsBesideAFluidInASettledStateIsWritten) {
    ASSERT_EQ(StartOnTestData("boninite-450bar-liquid-grows-beside-fluid.orv"), "");
    Run();
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_TRUE(s.converged) << "at " << s.T;
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_EQ(s.phases.count(GasPhase), 1u) << "at " << s.T;
        if (k == 0) continue;
        EXPECT_GT(s.liquidMass, steps[k - 1].liquidMass) << "at " << s.T;
        EXPECT_LT(s.S, steps[k - 1].S) << "at " << s.T;
    }
    EXPECT_NEAR(steps.back().T, 570.0, 1e-9);
}

// A trachydacite at 2.3 kbar on Hm-Mt cooled by 10 C a step from 535 C.
// Below 485 C its fluid goes into the liquid: 1.9 g at 485 C, 1.1 g at
// 475 C, none at 465 C, and the liquid grows as it takes up the water and
// the feldspar it dissolves, from 27.0 to 31.2 g in the step that used the
// fluid up. With no fluid in that step's state the run stopped there on a
// liquid grown on closed cooling; the growth is what the fluid's water
// makes, and the run goes on to its stop.
TEST_F(WholeRunTest, ALiquidGrowsByTheFluidTheStepUsedUp) {
    ASSERT_EQ(StartOnTestData("trachydacite-2316bar-hm-mt-fluid-used-up.orv"), "");
    Run();
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_EQ(steps.size(), 9u);
    int usedUp = 0;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        const StepSeen& last = steps[k - 1];
        EXPECT_LT(s.S, last.S) << "at " << s.T;
        if (last.phases.count(GasPhase) && !s.phases.count(GasPhase)) {
            ++usedUp;
            EXPECT_NEAR(s.T, 465.0, 1e-9);
            EXPECT_GT(s.liquidMass - last.liquidMass, 0.01 * s.systemMass);
            // At most what the fluid's water makes of a liquid of some
            // 10 wt% H2O.
            EXPECT_LT(s.liquidMass - last.liquidMass, last.mass.at(GasPhase) / 0.1);
        }
    }
    EXPECT_EQ(usedUp, 1);
}

// A shoshonite heated at 1718 bar with the non-ideal spinel and the
// non-ideal Mt-Usp: the same mineral under two models. Mt-Usp listed, the
// spinel came in beside it 14 kJ supersaturated at every step, the cycles
// ran out of iterations, took out every phase one by one and put them back
// (some 3,000 Newton iterations and 5 s a step), and the steps were written
// with the spinel left out as far as before. The spinel takes Mt-Usp's
// place, and each step after the first converges in a few iterations.
TEST_F(WholeRunTest, TheNonIdealSpinelTakesTheNonIdealMtUspsPlace) {
    ASSERT_EQ(StartOnTestData("shoshonite-1718bar-non-ideal-spinel-and-mt-usp.orv"), "");
    ASSERT_FALSE(IdealModel(SpinelPhase));
    ASSERT_FALSE(IdealModel(MtUspPhase));
    Calls = CallCounters{};
    Run();
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_EQ(steps.size(), 3u);
    for (const StepSeen& s : steps) {
        EXPECT_TRUE(s.converged) << "at " << s.T;
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_EQ(s.phases.count(SpinelPhase), 1u) << "at " << s.T;
        EXPECT_EQ(s.phases.count(MtUspPhase), 0u) << "at " << s.T;
        EXPECT_GT(s.mass.count(SpinelPhase) ? s.mass.at(SpinelPhase) : 0.0, 1.0) << "at " << s.T;
    }
    // 2,604 Newton iterations over the three steps before, 17 cycles capped.
    EXPECT_LE(Calls.NewtonIterations, 1000u);
    EXPECT_LE(Calls.CappedCycles, 4u);
}

// A ferrobasalt with sulfur at 11.7 kbar on QFM+3, cooled by 5 C a step
// from 1055 C. Its second step left its 20.8 g of spinel out, 17.5 kJ
// supersaturated, Mt-Usp and a rhombohedral oxide in its place and the
// liquid moved by 3.7 g (too little to try the step again); the next
// equilibria took the spinel back with more liquid than the step written
// held, and the run stopped at 1040 C on a liquid grown on cooling. The
// step is tried again for the spinel lost, and of the two states, each
// with a phase left out, the one whose phase lies nearer saturation (the
// spinel kept, anhydrite 2.9 kJ supersaturated) is written.
TEST_F(WholeRunTest, ASpinelLostInAStepIsTriedForAgain) {
    ASSERT_EQ(StartOnTestData("ferrobasalt-11650bar-qfm+3-spinel-kept.orv"), "");
    Run();
    EXPECT_EQ(goOn.messages.back().text, "Execution completed!");
    ASSERT_EQ(steps.size(), 5u);
    double lastLiquid = 1e9;
    for (const StepSeen& s : steps) {
        EXPECT_EQ(s.phases.count(SpinelPhase), 1u) << "at " << s.T;
        EXPECT_GT(s.mass.count(SpinelPhase) ? s.mass.at(SpinelPhase) : 0.0, 15.0) << "at " << s.T;
        EXPECT_EQ(s.phases.count(MtUspPhase), 0u) << "at " << s.T;
        EXPECT_LT(s.liquidMass, lastLiquid + 0.01) << "at " << s.T;
        lastLiquid = s.liquidMass;
    }
}

// A dacite at 11.5 kbar on Fe-FeO with the non-ideal rhombohedral oxide,
// cooled at constant entropy: beside the listed ilmenite the step's model
// ran off along an end-member it held nothing of, by up to hundreds of
// thousands of moles, and each step's cycles ran to their iteration limit
// (4 to 12 a step, some 650 to 2,000 Newton iterations where the
// default-model twin takes 40). The end-member is held at nothing and the
// cycles converge. Quartz crystallises beside the biotite from 865 C, and
// the isentrope takes eight steps to its stop.
TEST_F(WholeRunTest, ARunOffAlongAnEndMemberHeldAtNothingLetsTheCyclesConverge) {
    ASSERT_EQ(StartOnTestData("dacite-rhomb-oxide-fe-feo-isentropic.orv"), "");
    Calls = CallCounters{};
    Run();
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_EQ(steps.size(), 8u);
    for (const StepSeen& s : steps) {
        EXPECT_TRUE(s.converged) << "at " << s.T;
        EXPECT_EQ(s.phases.count(RhombOxidePhase), 1u) << "at " << s.T;
    }
    // 55 capped cycles and 9,212 iterations over the seven steps before.
    EXPECT_LE(Calls.CappedCycles, 5u);
    EXPECT_LE(Calls.NewtonIterations, 2000u);
}

// A trachyte at 350 bar on QFM-3 cooled by 10 C a step to its solidus: its
// last steps, with a few grams of liquid left, and the tries of the step
// after them run cycles to their iteration limit, most of them stalled,
// their steps one length from their thirtieth iteration to their last
// (10,897 Newton iterations and 56 capped cycles over the run). Once a
// call's cycles have run to the limit eight times, a stalled cycle ends
// where it stands: the run ends as it did, on the same message, with the
// same files, in 6,067 iterations.
TEST_F(WholeRunTest, StalledCyclesEndBeforeTheirLimitOnceACallsCyclesKeepRunningToIt) {
    ASSERT_EQ(StartOnTestData("trachyte-qfm-3-near-solidus.orv"), "");
    Calls = CallCounters{};
    Run();
    ASSERT_EQ(steps.size(), 40u);
    EXPECT_DOUBLE_EQ(steps.back().T, 531.0);
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text.rfind("The liquid is nearly used up: at 531.00 \xC2\xB0" "C only 2.17 g", 0), 0u)
        << goOn.messages.back().text;
    EXPECT_LE(Calls.NewtonIterations, 8000u);
    EXPECT_LE(Calls.CappedCycles, 45u);
}

// A wet rhyolite at 14.9 kbar heated at 2,000 J a step from 835 C: its
// first steps hold quartz and biotite, which share no end-member. Were
// silica, ilmenite and biotite kept from standing side by side, the
// biotite would be left out beside the quartz, 1.5 kJ supersaturated, and
// every step to 864 C written with it as a problem phase.
TEST_F(WholeRunTest, AHeatedRhyoliteHoldsQuartzAndBiotiteSideBySide) {
    ASSERT_EQ(StartOnTestData("rhyolite-quartz-biotite-isenthalpic.orv"), "");
    Run();
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepSeen& s = steps[k];
        EXPECT_TRUE(s.converged) << "at " << s.T;
        EXPECT_FALSE(s.problemPhases) << "at " << s.T;
        EXPECT_EQ(s.phases.count(SilicaPhase), 1u) << "at " << s.T;
        if (k < 3) {
            EXPECT_EQ(s.phases.count(BiotitePhase), 1u) << "at " << s.T;
        }
    }
}

// A hydrous basalt with 0.44 wt% CO2 cooled at 1 bar on Fe-FeO: from
// 1085 C the liquid's CO2 lies at the minimiser's floor, below which it
// would keep a few parts per billion beside the fluid. Its fluid was listed
// ever further from saturation (73 J at 1085 C, 1.8 kJ at 1000 C), its
// composition and amount frozen, and 17 of the 53 steps were written
// unconverged. The fluid's CO2 keeps the fraction its amounts give it, and
// every step is an equilibrium with the fluid saturated.
TEST_F(WholeRunTest, AFluidBesideALiquidWhoseCarbonDioxideIsAtItsFloorStaysSaturated) {
    ASSERT_EQ(StartOnTestData("hydrous-basalt-fe-feo-1bar-fluid.orv"), "");
    Run();
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_EQ(steps.size(), 53u);
    for (const StepSeen& s : steps) {
        EXPECT_TRUE(s.converged) << "at " << s.T;
        EXPECT_EQ(s.phases.count(GasPhase), 1u) << "at " << s.T;
        EXPECT_LT(std::fabs(s.worstAffinity), 1.0) << "at " << s.T << ", phase " << s.worstPhase;
    }
}

// Cooled at constant enthalpy at 1 bar, a phonolite's nepheline goes over
// to its low form at 1180.15 K (907 C), and a rhyolite's high quartz to
// tridymite at 866.93 C: H steps there by the transition's heat, 237 J in
// the phonolite's 0.1 mol of nepheline. A target inside the step is met at
// the transition with both forms side by side; the runs stopped there,
// their equilibria 63 J below the target on one side and 175 J above it on
// the other.
TEST_F(WholeRunTest, AnIsenthalpicCoolingMeetsItsTargetPartWayThroughATransition) {
    struct Case {
        const char* file;
        std::size_t steps;
        double transitionC;  // the transition at 1 bar
        int phase;           // the phase that goes over
    };
    const Case cases[] = {
        {"phonolite-nepheline-isenthalpic-1bar.orv", 20, 1180.15 - 273.15, NephelinePhase},
        {"rhyolite-tridymite-isenthalpic-1bar.orv", 23, 866.93, SilicaPhase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        steps.clear();
        ASSERT_EQ(StartOnTestData(c.file), "");
        Run();
        EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
        ASSERT_EQ(steps.size(), c.steps);
        const double increment = steps[2].H - steps[1].H;
        EXPECT_LT(increment, 0.0);
        int atTransition = 0;
        for (std::size_t k = 1; k < steps.size(); ++k) {
            const StepSeen &s = steps[k], &last = steps[k - 1];
            EXPECT_NEAR(s.H - last.H, increment, 2.0) << "at " << s.T;
            EXPECT_LT(s.T, last.T);
            EXPECT_FALSE(s.targetMissed) << "at " << s.T;
            EXPECT_EQ(s.unbalanced, "") << "at " << s.T;
            if (std::fabs(s.T - c.transitionC) < 0.01) {
                ++atTransition;
                EXPECT_EQ(s.phases.count(c.phase), 1u);
            }
        }
        EXPECT_EQ(atTransition, 1);
    }
}

}  // namespace
}  // namespace orva
