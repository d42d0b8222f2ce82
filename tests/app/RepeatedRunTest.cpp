// One input, one answer: a run opened from a saved-input file and executed
// gives the same four result files, byte for byte, the first time in a
// session, again right after, after a different run, and in a process of its
// own (orva-batch). The paths are short, but each one crosses the liquidus,
// where the engine lays out the unknowns of its first phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ExecuteCommand.h"
#include "app/files/Directories.h"
#include "app/files/FileCommands.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "common/Constants.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"
#include "support/GoOnHost.h"
#include "support/OrvaBatch.h"
#include "support/TestFiles.h"
#include "support/WorkingFile.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

const char* const ResultFiles[] = {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"};
using Results = std::map<std::string, std::string>;

// "" when the two texts are equal, else where they first differ: the line
// and some 40 characters from the first differing one.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    const std::vector<std::string> la = test::Lines(a), lb = test::Lines(b);
    for (std::size_t k = 0; k < std::max(la.size(), lb.size()); ++k) {
        const std::string x = k < la.size() ? la[k] : "(end of file)";
        const std::string y = k < lb.size() ? lb[k] : "(end of file)";
        if (x == y) continue;
        std::size_t at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        at = at < 20 ? 0 : at - 20;
        return "line " + std::to_string(k + 1) + ", column " + std::to_string(at + 1) + ":\n  " + x.substr(at, 40) +
               "\n  " + y.substr(at, 40);
    }
    return "the line ends differ";
}

// Another magma (oxide wt%, in the saved-input order) at P bar.
void magmaAt(SavedInputs& s, const double (&wt)[NOxides], double P) {
    for (int i = 1; i <= NOxides; ++i) s.LiquidWt(i) = wt[i - 1];
    s.PStart = s.PStop = P;
}

// The fixture's basalt at 1 kbar, changed for each case; T in °C.
struct RepeatCase {
    const char* name;
    double T0, T1, dT;
    std::function<void(SavedInputs&)> change;
    int other;  // the case whose run comes between
    int steps;  // rows of Liquid.csv after the initial one
    // The status line the run ends on.
    const char* status = " Finding stable assemblage... Done.";
    // A saved-input file of the test data that the case runs as it stands
    // (T, change and the basalt then unused).
    const char* file = nullptr;
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

const RepeatCase Cases[] = {
    // The benchmark path's magma and conditions, equilibrium, unbuffered:
    // the first phases' unknowns were seeded from the previous run's.
    {"Equilibrium", 1250, 1200, -5, [](SavedInputs&) {}, 1, 11},
    // Non-ideal spinel: its composition search lowers the spinel's count to
    // five, which once outlived the run and cut the next Solids.csv head.
    {"NonIdealSpinel", 1250, 1180, -10, [](SavedInputs& s) { s.IdealModel(SpinelPhase) = false; }, 2, 8},
    // Fractional, buffered, with trace elements (BigD) and isotope ratios.
    {"FractionalTraceElements", 1250, 1160, -10,
     [](SavedInputs& s) {
         s.FractionateFlag = true;
         s.OxygenBuffer = "Q-Fa-Mt";
         for (int e = 1; e <= NTraceElements; ++e) s.BulkTrace(e) = 5.0 + 3.0 * e;
         const double ratios[] = {0.7035, 0.513, 18.5, 15.5, 38.2};
         for (int r = 0; r <= 4; ++r) s.IsotopeRatio(0, r) = ratios[r];
     },
     1, 10},
    // Equilibrium on a buffer: the system open to oxygen, each step resuming
    // the last one's assemblage.
    {"BufferedEquilibrium", 1250, 1180, -10, [](SavedInputs& s) { s.OxygenBuffer = "Ni-NiO"; }, 0, 8},
    // The quadrilateral pyroxenes, crystallising from the first step: their
    // unmixing test takes its slopes from the activities.
    {"QuadrilateralPyroxenes", 1180, 1140, -10, [](SavedInputs& s) { s.PyxModel = 2; }, 1, 5},
    // At constant enthalpy across orthopyroxene's turn to cummingtonite: the
    // path's search tries that step again with every supersaturated phase.
    {"IsenthalpicAcrossAReaction", 821.31, 790, 0,
     [](SavedInputs& s) {
         magmaAt(s, {55.22, 0.91, 15.9, 2.05, 0.01, 5.4, 0.16, 5.8, 8.83, 3.28, 0.97, 0.19, 2.47, 0, 0}, 4950);
         s.IsobaricFlag = false;
         s.IsenthalpicFlag = true;
         s.HInc = -4000;
     },
     0, 2},
    // A CO2-bearing komatiite on a buffer with the non-ideal fluid, whose
    // first fluid comes in on the way.
    {"BufferedNonIdealFluid", 1675, 1640, -5,
     [](SavedInputs& s) {
         magmaAt(s, {42.73, 0.37, 6.78, 1.0, 0.38, 9.23, 0.18, 28.69, 7.12, 0.52, 0.05, 0.03, 0.27, 0.63, 0}, 5700);
         s.OxygenBuffer = "QFM-3";
         s.IdealModel(GasPhase) = false;
     },
     5, 8},
    // A wet hawaiite with CO2 and the non-ideal fluid, at constant enthalpy on
    // a buffer: fluid and spinel form at once, and the open steps toward the
    // buffer are cut back where they would take the fluid's CH4 and CO below
    // nothing.
    {"BufferedFluidCutBack", 1152, 1120, -5,
     [](SavedInputs& s) {
         magmaAt(s, {46.83, 3.14, 17.34, 3.33, 0.01, 8.37, 0.19, 5.55, 8.19, 4.34, 1.63, 0.82, 0.74, 0.37, 0}, 850);
         s.OxygenBuffer = "Q-Fa-Mt";
         s.IdealModel(GasPhase) = false;
         s.IsobaricFlag = false;
         s.IsenthalpicFlag = true;
         s.HInc = -1000;
     },
     3, 12},
    // An alkali basalt at 1 bar on Ni-NiO to its stop at 730 degrees: below
    // 780 degrees its last grams of liquid keep their assemblage through
    // cycles that run out of iterations, the steps written unconverged.
    {"NearlyUsedUpLiquidKept", 1180, 730, -10,
     [](SavedInputs& s) {
         magmaAt(s, {45.59, 2.55, 13.71, 2.68, 0.05, 9.35, 0.16, 9.3, 9.51, 2.75, 0.94, 0.41, 0.28, 0.0, 0.0}, 1);
         s.OxygenBuffer = "Ni-NiO";
     },
     0, 46, " Finding stable assemblage... Done. Equilibrium not converged in 10 steps."},
    // At constant enthalpy to a stop past which the last target lies below
    // the search's range: the run ends at its stop without that step, the
    // tables back at the last step written.
    {"IsenthalpicPastItsStop", 995, 515, -5,
     [](SavedInputs& s) {
         magmaAt(s, {51.69, 2.36, 15.26, 3.68, 0, 6.52, 0.21, 3.07, 6.47, 4.7, 2.29, 1.05, 4.1, 0.14, 0}, 1200);
         s.PhaseExcluded(LowCaPyroxenePhase) = true;
         s.IsobaricFlag = false;
         s.IsenthalpicFlag = true;
         s.HInc = -4000;
     },
     0, 22},
    // A picrite on Fe-FeO with the non-ideal fluid, cooled 3 degrees a step
    // as its pressure falls 250 bar, whose fluid's CO holds more than its
    // liquid's ferric iron: the bulk's Fe2O3 lies below nothing. (Held at
    // nothing, its sixth equilibrium gained entropy on cooling and the run
    // stopped there.)
    {"ReducedCarbonBelowTheBulksFerricIron", 1368, 1317, -3,
     [](SavedInputs& s) {
         magmaAt(s, {44.22, 1.89, 9.82, 1.37, 0.16, 10.12, 0.17, 18.46, 8.65, 1.77, 0.37, 0.19, 0.11, 0.58, 0.0}, 4300);
         s.PStop = 50;
         s.PInc = -250;
         s.OxygenBuffer = "Fe-FeO";
         s.IdealModel(GasPhase) = false;
     },
     0, 18},
    // A latite at 1 bar whose first equilibrium leaves its fluid out 103 kJ
    // supersaturated: that step is tried again from where it ended.
    {"FirstStepTriedAgainForItsFluid", 1210, 1150, -5,
     [](SavedInputs& s) {
         magmaAt(s, {54.86, 1.07, 17.64, 3.02, 0.0, 4.03, 0.13, 3.14, 6.26, 3.96, 3.75, 0.41, 1.48, 0.62, 0.0}, 1);
     },
     0, 13},
    // A trachyte under the ternary feldspar model whose two listed feldspars
    // come to one composition at 975 °C and are joined into one.
    {"TernaryFeldsparsJoined", 1000, 975, -5,
     [](SavedInputs& s) {
         magmaAt(s, {64.1, 0.6, 15.79, 2.7, 0, 3.02, 0.16, 0.85, 1.99, 6.06, 4.78, 0.19, 1.44, 0, 0}, 2503);
         s.IdealModel(PlagioclasePhase) = s.IdealModel(AlkaliFeldsparPhase) = false;
         s.MeltFlag = true;
         s.StopOnProblem = true;
     },
     0, 6},
    // A fractional ridge basalt at 2900 bar at constant enthalpy: its last
    // target lies 172 K below the step before, past the 14 path steps of 10
    // K the search once made, and the search goes on to it.
    {"FractionalIsenthalpicFarTarget", 1206, 736, 0,
     [](SavedInputs& s) {
         magmaAt(s, {51.15, 1.84, 15.1, 1.76, 0.04, 8.5, 0.19, 7.69, 10.79, 2.61, 0.17, 0.17, 0.21, 0, 0}, 2900);
         s.FractionateFlag = true;
         s.IsobaricFlag = false;
         s.IsenthalpicFlag = true;
         s.HInc = -4000;
     },
     0, 15},
    // A ridge basalt at 2055 bar heated under the quadrilateral pyroxene
    // model: its pyroxenes' ferrosilite written with the standard state of
    // the combination its potential is referred to.
    {"QuadrilateralPyroxenesHeated", 1055, 1070, 3,
     [](SavedInputs& s) {
         magmaAt(s, {52.27, 1.61, 15.81, 1.52, 0.04, 9.81, 0.16, 6.84, 10.54, 2.61, 0.15, 0.19, 0.22, 0, 0.14}, 2055);
         s.PyxModel = 2;
         s.IdealModel(HiCaPyroxenePhase) = false;
     },
     0, 6},
    // A latite melted at 1 bar on QFM-1 under the ternary feldspars, whose
    // step at 1003 °C is tried again for the plagioclase the one before held.
    {"HeatedLatiteTriedForItsPlagioclase", 1000, 1012, 3,
     [](SavedInputs& s) {
         magmaAt(s, {59.07, 1.2, 15.51, 2.84, 0, 3.59, 0.12, 2.72, 5.93, 3.7, 3.67, 0.49, 1.44, 0, 0}, 1);
         s.OxygenBuffer = "QFM-1";
         s.IdealModel(PlagioclasePhase) = s.IdealModel(AlkaliFeldsparPhase) = false;
         s.MeltFlag = true;
     },
     0, 5},
    // A wet latite with CO2 fractionated at 1 bar, whose first step is tried
    // again from the state it ended in for the fluid it left out.
    {"FractionalLatiteTriedForItsFluid", 1000, 950, -10,
     [](SavedInputs& s) {
         magmaAt(s, {55.51, 1.09, 17.54, 2.99, 0, 3.51, 0.12, 3.01, 5.58, 4.27, 3.91, 0.42, 1.51, 0.91, 0}, 1);
         s.FractionateFlag = true;
     },
     0, 6},
    // A trachyte fractionated at 1 bar on Ni-NiO as it assimilates and
    // erupts, whose step at 685.64 °C leapt on every try but the last ones,
    // in finer parts from the last step.
    {"LeaptStepTriedInFinerParts", 0, 0, 0, [](SavedInputs&) {}, 0, 39, " Calculation aborted.",
     "trachyte-pelite-nno-fractional.orv"},
    // A dacite at 11.5 kbar on Fe-FeO with the non-ideal rhombohedral oxide,
    // cooled at constant entropy, whose stalled cycles hold end-members at
    // nothing; quartz crystallises beside its biotite from the fourth step.
    {"EndMembersHeldAtNothing", 0, 0, 0, [](SavedInputs&) {}, 0, 8, " Finding stable assemblage... Done.",
     "dacite-rhomb-oxide-fe-feo-isentropic.orv"},
    // A hydrous basalt at 1 bar on Fe-FeO whose fluid's CO2 is held at the
    // fraction its amounts give it once the liquid's CO2 is at its floor.
    {"FluidHeldAtTheFloor", 0, 0, 0, [](SavedInputs&) {}, 0, 53, " Finding stable assemblage... Done.",
     "hydrous-basalt-fe-feo-1bar-fluid.orv"},
    // A phonolite at 1 bar cooled at constant enthalpy, whose seventh step
    // stands part of the way through its nepheline's transition.
    {"PartWayThroughATransition", 0, 0, 0, [](SavedInputs&) {}, 0, 20, " Finding stable assemblage... Done.",
     "phonolite-nepheline-isenthalpic-1bar.orv"},
    // A hawaiite at 1450 bar on QFM-2 cooled to its solidus, whose last
    // step's cycles stall once they have run to their limit eight times.
    {"StalledCyclesEnded", 0, 0, 0, [](SavedInputs&) {}, 0, 31, " Calculation aborted.",
     "hawaiite-qfm-2-near-solidus.orv"},
    // A boninite on QFM+2 with the second liquid allowed, whose trials of it
    // are refused and give back the bulk with the assemblage.
    {"SecondLiquidTrialRefused", 0, 0, 0, [](SavedInputs&) {}, 0, 36, " Finding stable assemblage... Done.",
     "boninite-qfm+2-second-liquid.orv"},
    // A lunar basalt's isochore that ends where the search holds it at its
    // 1 bar stop.
    {"IsochoreEndsAtItsStop", 0, 0, 0, [](SavedInputs&) {}, 0, 9, " Finding stable assemblage... Done.",
     "lunar-basalt-isochore-to-1-bar.orv"},
    // A mugearite heated on QFM-3 whose step to graphite is written open to
    // the buffer's oxygen once every try of it has leapt.
    {"WrittenOpenToOxygen", 0, 0, 0, [](SavedInputs&) {}, 0, 29, " Finding stable assemblage... Done.",
     "mugearite-qfm-3-graphite-heated.orv"},
    // A lunar basalt on QFM-2 whose last step's tries are kept for the one
    // whose liquid is a melt of iron oxides.
    {"StoppedOnItsIronOxideMelt", 0, 0, 0, [](SavedInputs&) {}, 0, 17, " Calculation aborted.",
     "lunar-basalt-qfm-2-iron-oxide-melt.orv"},
    // A rhyolite's last 3 g of liquid heated alone at constant entropy on
    // QFM+2, moved onto its buffer after each of the path's steps.
    {"LiquidAloneOnItsBufferAtEachPathStep", 0, 0, 0, [](SavedInputs&) {}, 0, 2,
     " Finding stable assemblage... Done.", "rhyolite-qfm+2-isentropic-last-liquid.orv"},
    // A tholeiite heated at 1 bar whose report writes a trace of a second
    // liquid with a component below nothing by rounding.
    {"TraceOfASecondLiquidWritten", 0, 0, 0, [](SavedInputs&) {}, 0, 49,
     " Finding stable assemblage... Done. Equilibrium not converged in 1 step.",
     "tholeiite-1bar-heated-second-liquid.orv"},
    // A shoshonite whose non-ideal spinel takes the non-ideal Mt-Usp's place.
    {"NonIdealSpinelInMtUspsPlace", 0, 0, 0, [](SavedInputs&) {}, 0, 3, " Finding stable assemblage... Done.",
     "shoshonite-1718bar-non-ideal-spinel-and-mt-usp.orv"},
    // A boninite whose last grams of liquid grow beside its fluid as it cools.
    {"LiquidGrowsBesideItsFluid", 0, 0, 0, [](SavedInputs&) {}, 0, 5, " Finding stable assemblage... Done.",
     "boninite-450bar-liquid-grows-beside-fluid.orv"},
    // A ferrobasalt whose step that lost its spinel is tried again and
    // written with the spinel kept.
    {"SpinelLostTriedForAgain", 0, 0, 0, [](SavedInputs&) {}, 0, 5, " Finding stable assemblage... Done.",
     "ferrobasalt-11650bar-qfm+3-spinel-kept.orv"},
    // A trachydacite whose liquid grows as it takes up the last step's fluid.
    {"LiquidGrowsByTheFluidUsedUp", 0, 0, 0, [](SavedInputs&) {}, 0, 9, " Finding stable assemblage... Done.",
     "trachydacite-2316bar-hm-mt-fluid-used-up.orv"},
};

class RepeatedRunTest : public test::CleanState, public ::testing::WithParamInterface<RepeatCase> {
protected:
    void SetUp() override {
        CleanState::SetUp();
        SetHost(&goOn);
        dir = test::ScratchDir(std::string("orva-repeated-run-") + GetParam().name + "-");
        cwd = fs::current_path();
        ASSERT_EQ(test::StartOnSavedInput(dir.string(), (test::TestDataDir() / "basalt-1kbar-equilibrium.orv").string()),
                  "");
        InputsLoaded = true;
        SavedInputs base;
        CaptureSavedInputs(base);
        for (std::size_t k = 0; k < std::size(Cases); ++k) {
            if (Cases[k].file) {
                fs::copy_file(test::TestDataDir() / Cases[k].file, inputPath(k));
                continue;
            }
            SavedInputs s = base;
            s.TStart = Cases[k].T0 + 273.15;
            s.TStop = Cases[k].T1 + 273.15;
            s.TInc = Cases[k].dT;
            Cases[k].change(s);
            std::string ignored;
            bool openFailed = false;
            ASSERT_TRUE(WriteWholeFile(inputPath(k), FormatSavedInputFile(s), openFailed, ignored)) << ignored;
        }
    }
    void TearDown() override {
        fs::current_path(cwd);
        fs::remove_all(dir);
        SetHost(&hostScript);
        CleanState::TearDown();
    }

    std::string inputPath(std::size_t k) const { return (dir / (std::string(Cases[k].name) + ".orv")).string(); }

    // File > Open on case k's file, then Execute; the result files as written.
    Results OpenAndRun(std::size_t k) {
        goOn.ChooseFileAnswer(inputPath(k));
        mnuOpen_Click();
        StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
        EXPECT_EQ(goOn.status, Cases[k].status) << Cases[k].name;
        Results r;
        for (const char* name : ResultFiles) r[name] = test::ReadText(dir / name);
        return r;
    }

    // The same input in a fresh process.
    Results RunInItsOwnProcess(std::size_t k) {
        Results r;
        const fs::path work = dir / "batch";
        const std::string command = "\"" + test::OrvaBatchPath() + "\" \"" + inputPath(k) + "\" \"" +
                                    work.string() + "\" > /dev/null 2>&1";
        // orva-batch exits 0 for a run that finished, 1 for one a message
        // stopped.
        const bool finishes = std::string(Cases[k].status).rfind(" Finding stable assemblage... Done.", 0) == 0;
        EXPECT_EQ(std::system(command.c_str()) == 0, finishes) << command;
        for (const char* name : ResultFiles) r[name] = test::ReadText(work / name);
        return r;
    }

    void ExpectSame(const Results& first, const Results& later, const std::string& which) {
        for (const char* name : ResultFiles)
            EXPECT_EQ(FirstDifference(first.at(name), later.at(name)), "") << name << ", " << which;
    }

    test::GoOnHost goOn;
    fs::path dir, cwd;
};

TEST_P(RepeatedRunTest, SameFilesWhateverRanBefore) {
    std::size_t k = 0;
    while (std::string(Cases[k].name) != GetParam().name) ++k;
    const Results first = OpenAndRun(k);
    // Not a run that stopped early: every step is there.
    int rows = 0;
    for (const std::string& line : test::Lines(first.at("Liquid.csv"))) rows += test::IsStepRow(test::Fields(line));
    EXPECT_EQ(rows, GetParam().steps + 1);

    ExpectSame(first, OpenAndRun(k), "run again");
    OpenAndRun(static_cast<std::size_t>(GetParam().other));
    ExpectSame(first, OpenAndRun(k), std::string("after ") + Cases[GetParam().other].name);
    // Without orva-batch the runs in this process are compared alone.
    if (!test::OrvaBatchPath().empty()) ExpectSame(first, RunInItsOwnProcess(k), "orva-batch");
}

INSTANTIATE_TEST_SUITE_P(Basalt, RepeatedRunTest, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace orva
