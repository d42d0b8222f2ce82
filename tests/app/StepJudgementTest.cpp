// The judgement of a step before it is written: its grade, and the message
// that stops the run for a step that is not written, which quotes the last
// step written.
#include "app/StepJudgement.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "app/PathFlags.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"
#include "engine/PathConstraints.h"
#include "models/CompositionConversions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using Oxides = std::array<double, 15>;

// SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O CO2 S
const Oxides kBasalt = {50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.2, 8.0, 11.0, 2.5, 0.2, 0.1, 0.5, 0.0, 0.0};
const Oxides kIronOxideMelt = {25.0, 2.0, 3.0, 30.0, 0.0, 35.0, 0.5, 1.0, 2.0, 0.5, 0.1, 0.1, 0.5, 0.0, 0.0};
const Oxides kRhyolite = {75.0, 0.1, 12.5, 0.5, 0.0, 0.8, 0.05, 0.1, 0.6, 3.8, 4.7, 0.02, 1.5, 0.0, 0.0};
const Oxides kWetRhyolite = {67.5, 0.1, 11.5, 0.5, 0.0, 0.7, 0.05, 0.1, 0.6, 3.5, 4.3, 0.02, 10.0, 0.0, 0.0};

// One case: the last step written, the step's equilibrium (its liquid of
// the given oxides and mass in a system of 100 g, T, listed phases and
// their affinities), what the step's check found, and what the judgement
// must give.
struct JudgedCase {
    const char* what;
    LastWritten last;
    Oxides liquid;
    double liquidGrams;
    double Tk;
    std::function<void()> setUp;
    std::string fault;
    StepGrade grade;
    std::vector<std::string> says;  // texts the message holds, in order
};

void PrintTo(const JudgedCase& c, std::ostream* os) { *os << c.what; }

LastWritten written(double Tc, double liquid, double silica, int steps = 10) {
    LastWritten last;
    last.steps = steps;
    last.T = Tc + 273.15;
    last.P = 1000.0;
    last.liquidMass = liquid;
    last.liquidSilica = silica;
    last.systemMass = 100.0;
    return last;
}

// The same, with an assimilation step since that mixed grams of an
// assimilant of the given SiO2 (wt%) into the system.
LastWritten mixing(LastWritten last, double grams, double silica) {
    last.assimilatedMass = grams;
    last.assimilatedSilica = silica;
    return last;
}

void assimilating() { AssimilateFlag = true; }

// The same, its fluid holding the given grams of water.
LastWritten besideFluid(LastWritten last, double grams) {
    last.fluidWater = grams;
    return last;
}

// The same, its system's S (J/K), V (J/bar) and H (J) given.
LastWritten holding(LastWritten last, double entropy, double volume, double enthalpy = 0.0) {
    last.entropy = entropy;
    last.volume = volume;
    last.enthalpy = enthalpy;
    return last;
}

// A fluid of the given grams (of its first end-member) listed beside the
// liquid.
void fluidOf(double grams) {
    NPhases = 1;
    PhaseList(1) = GasPhase;
    PhaseAffinity(GasPhase) = 0.0;
    for (int j = 1; j <= NComponents(GasPhase); ++j) ComponentMoles(NLiquidComponents + j) = 0.0;
    ComponentMoles(NLiquidComponents + 1) = grams / PhaseCompMW(GasPhase, 1);
}

// A fluid of a gram listed beside the liquid, and the system's S (J/K), V
// (J/bar) and H (J).
void fluidAnd(double entropy, double volume, double enthalpy = 0.0) {
    fluidOf(1.0);
    SystemEntropy = entropy;
    SystemVolume = volume;
    SystemEnthalpy = enthalpy;
}

class StepJudgementTest : public test::CleanState, public ::testing::WithParamInterface<JudgedCase> {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        test::SetPath(test::Path::Isobaric);
        OxygenBuffer = "Absent";
    }
    // A converged equilibrium at Tk (K) and 1000 bar of a system of 100 g,
    // its liquid of the given oxides (wt%) and grams, no phase listed.
    static void equilibriumOf(const Oxides& wt, double g, double Tk) {
        liquidOf(wt, g);
        SystemMass = 100.0;
        CurrentT = Tk;
        CurrentP = 1000.0;
        EquilibriumConverged = true;
        NPhases = 0;
    }
    // The liquid of the given oxides (wt%), grams of it, as the equilibrium's.
    static void liquidOf(const Oxides& wt, double g) {
        Array1<Real, 1, 15> w;
        double total = 0.0;
        for (int i = 1; i <= 15; ++i) total += wt[static_cast<std::size_t>(i - 1)];
        for (int i = 1; i <= 15; ++i) w(i) = wt[static_cast<std::size_t>(i - 1)] * g / total;
        OxideWtToMoles(w, OxideMoles);
        MolesComponents(OxideMoles, ComponentMoles);
    }
};

TEST_P(StepJudgementTest, GradesTheStepAndQuotesTheLastStepWritten) {
    const JudgedCase& c = GetParam();
    equilibriumOf(c.liquid, c.liquidGrams, c.Tk);
    if (c.setUp) c.setUp();
    const StepJudgement j = JudgeStep(c.last, 0.0, c.fault);
    EXPECT_EQ(j.grade, c.grade);
    std::size_t at = 0;
    for (const std::string& s : c.says) {
        const std::size_t found = j.message.find(s, at);
        EXPECT_NE(found, std::string::npos) << "\"" << s << "\" in: " << j.message;
        if (found != std::string::npos) at = found + s.size();
    }
    if (c.grade >= StepGrade::OffPath) {
        EXPECT_NE(j.message.find("The step is not written and the calculation stops."), std::string::npos);
    } else {
        EXPECT_EQ(j.message, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepJudgementTest,
    ::testing::Values(
        JudgedCase{"a sound step", written(1150, 60.0, 50.0), kBasalt, 58.0, 1145 + 273.15, {}, "", StepGrade::Sound,
                   {}},
        JudgedCase{"a broken step quotes its fault",
                   written(1150, 60.0, 50.0), kBasalt, 58.0, 1145 + 273.15, {},
                   "The phases of the equilibrium at 1145.00 °C hold 101.0000 g where the system holds 100.0000 g.",
                   StepGrade::Broken,
                   {"The phases of the equilibrium at 1145.00", "Try modifying input parameters."}},
        JudgedCase{"a broken step after a liquid nearly used up quotes the last written",
                   written(905, 5.0, 70.0), kRhyolite, 4.0, 900 + 273.15, {}, "it diverged", StepGrade::Broken,
                   {"The liquid is nearly used up: at 905.00 \xC2\xB0" "C only 5.00 g of the system's 100.00 g was liquid",
                    "(it diverged)"}},
        // The equilibrium's liquid, not the last step's, was quoted as nearly
        // used up where the last step written held most of the system as
        // liquid.
        JudgedCase{"a melt of iron oxides after a step of much liquid",
                   written(955, 84.0, 55.0), kIronOxideMelt, 5.0, 950 + 273.15, {}, "", StepGrade::Leapt,
                   {"The liquid has left the compositions the liquid model describes: at 950.00",
                    "5.00 g of the system's 100.00 g", "a melt of iron oxides",
                    "The last step written, at 955.00 \xC2\xB0" "C, held 84.00 g of liquid"}},
        JudgedCase{"a melt of iron oxides after a liquid nearly used up",
                   written(955, 6.0, 45.0), kIronOxideMelt, 2.0, 950 + 273.15, {}, "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 955.00 \xC2\xB0" "C only 6.00 g",
                    "the equilibrium at 950.00 \xC2\xB0" "C gives 2.00 g of a liquid", "a melt of iron oxides"}},
        JudgedCase{"the liquid given back once nearly used up",
                   written(905, 4.0, 70.0), kRhyolite, 12.0, 900 + 273.15, {}, "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 905.00", "gives 12.00 g of liquid again"}},
        // Past the solidus no state with liquid is an equilibrium: a
        // trachyte at 790 C with 4.4 g of liquid came to 87 g at 785 C
        // with its plagioclase left out 14 kJ supersaturated. The message
        // names the farthest phase left out, not one nearer saturation.
        JudgedCase{"the liquid given back in a state that leaves a phase out far supersaturated",
                   written(790, 4.39, 70.0), kRhyolite, 86.83, 785 + 273.15,
                   [] {
                       PhaseAffinity(OlivinePhase) = -1500.0;
                       PhaseAffinity(PlagioclasePhase) = -14252.8;
                       PhaseAffinity(SilicaPhase) = -900.0;
                   },
                   "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 790.00 \xC2\xB0" "C only 4.39 g of the system's 100.00 g was "
                    "liquid, and with so little liquid left the next equilibrium could not be found (the state the "
                    "search came to at 785.00 \xC2\xB0" "C, with 86.83 g of liquid, leaves Plagioclase out 14252.80 J "
                    "supersaturated)"}},
        JudgedCase{"the liquid given back in a state that lists a phase far off saturation",
                   written(807, 0.41, 70.0), kRhyolite, 3.70, 797 + 273.15,
                   [] {
                       NPhases = 1;
                       PhaseList(1) = GarnetPhase;
                       PhaseAffinity(GarnetPhase) = -3648.3;
                   },
                   "", StepGrade::Leapt,
                   {"the next equilibrium could not be found (the state the search came to at 797.00 \xC2\xB0"
                    "C, with 3.70 g of liquid, lists Garnet 3648.30 J off saturation)"}},
        JudgedCase{"the liquid given back in a state that did not converge",
                   written(705, 1.39, 70.0), kRhyolite, 3.27, 695 + 273.15, [] { EquilibriumConverged = false; }, "",
                   StepGrade::Leapt,
                   {"the next equilibrium could not be found (the state the search came to at 695.00 \xC2\xB0"
                    "C, with 3.27 g of liquid, did not converge)"}},
        // Beside a fluid, in a state with every phase at saturation, the
        // liquid takes up the fluid's water and the solids it dissolves:
        // judged as any step beside a fluid is, it is written.
        JudgedCase{"the liquid given back beside a fluid, every phase at saturation",
                   written(600, 7.11, 70.0), kRhyolite, 8.71, 590 + 273.15,
                   [] {
                       NPhases = 1;
                       PhaseList(1) = GasPhase;
                   },
                   "", StepGrade::Sound, {}},
        JudgedCase{"the liquid given back beside a fluid, a phase left out supersaturated",
                   written(600, 7.11, 70.0), kRhyolite, 8.71, 590 + 273.15,
                   [] {
                       NPhases = 1;
                       PhaseList(1) = GasPhase;
                       PhaseAffinity(SilicaPhase) = -1500.0;
                   },
                   "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 600.00 \xC2\xB0" "C only 7.11 g of the system's 100.00 g was "
                    "liquid, and with so little liquid left the next equilibrium could not be found (the state the "
                    "search came to at 590.00 \xC2\xB0" "C, with 8.71 g of liquid, leaves Silica out 1500.00 J "
                    "supersaturated)"}},
        JudgedCase{"a liquid that grows on cooling at constant pressure",
                   written(1022, 37.0, 55.0), kBasalt, 94.0, 1017 + 273.15, {}, "", StepGrade::Leapt,
                   {"does not continue the last step written, at 1022.00",
                    "its liquid grows from 37.00 g to 94.00 g"}},
        // A path cooled with dP/dT: the pressure falls 2.39 bar a degree,
        // which no solidus follows far enough to give a rock back as melt.
        JudgedCase{"the liquid given back as the pressure falls a little with the cooling",
                   written(870, 0.25, 67.0), kBasalt, 41.93, 860 + 273.15, [] { CurrentP = 1000.0 - 23.9; }, "",
                   StepGrade::Leapt,
                   {"The liquid is nearly used up: at 870.00", "gives 41.93 g of liquid again, which cooling by 10.00 "
                    "\xC2\xB0" "C as the pressure moves by -23.90 bar does not."}},
        JudgedCase{"a liquid that grows on an isochore whose pressure falls a little",
                   written(1022, 37.0, 55.0), kBasalt, 60.0, 1017 + 273.15,
                   [] {
                       test::SetPath(test::Path::Isochoric);
                       CurrentP = 1000.0 - 40.0;
                   },
                   "", StepGrade::Leapt,
                   {"cooled by 5.00 \xC2\xB0" "C as the pressure moves by -40.00 bar, its liquid grows from 37.00 g"}},
        // Beside the last grams of a liquid a leap to a state that is no
        // equilibrium is a next equilibrium not found; to one that is, a
        // leap.
        JudgedCase{"a nearly used-up liquid that grows on an isochore, a phase left out far supersaturated",
                   written(830, 0.82, 50.0), kBasalt, 9.0, 825 + 273.15,
                   [] {
                       test::SetPath(test::Path::Isochoric);
                       CurrentP = 1000.0 - 40.0;
                       PhaseAffinity(PlagioclasePhase) = -9563.1;
                   },
                   "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 830.00 \xC2\xB0" "C only 0.82 g of the system's 100.00 g was "
                    "liquid, and with so little liquid left the next equilibrium could not be found (the state the "
                    "search came to at 825.00 \xC2\xB0" "C, with 9.00 g of liquid, leaves Plagioclase out 9563.10 J "
                    "supersaturated)"}},
        JudgedCase{"a nearly used-up liquid that grows on an isochore at an equilibrium",
                   written(830, 0.82, 50.0), kBasalt, 9.0, 825 + 273.15,
                   [] {
                       test::SetPath(test::Path::Isochoric);
                       CurrentP = 1000.0 - 40.0;
                   },
                   "", StepGrade::Leapt,
                   {"The equilibrium at 825.00 \xC2\xB0" "C does not continue the last step written, at 830.00",
                    "its liquid grows from 0.82 g to 9.00 g"}},
        // Decompression by 750 bar a degree melts a magma as it cools.
        JudgedCase{"a liquid that grows as the pressure falls far more than the cooling holds",
                   written(967, 70.5, 55.0), kBasalt, 71.7, 966 + 273.15, [] { CurrentP = 1000.0 - 750.0; }, "",
                   StepGrade::Sound, {}},
        JudgedCase{"a liquid whose SiO2 leaps",
                   written(800, 30.0, 72.0), kBasalt, 28.0, 795 + 273.15, {}, "", StepGrade::Leapt,
                   {"holds", "wt% SiO2 where the last held 72.00 wt%"}},
        // The last grams of a liquid leap too: 3.4 g of a rhyolitic liquid
        // give 1.3 g of a basaltic one, each below 2 % of the system.
        JudgedCase{"a liquid nearly used up whose SiO2 leaps",
                   written(735, 3.4, 66.5), kBasalt, 1.32, 725 + 273.15, {}, "", StepGrade::Leapt,
                   {"The liquid is nearly used up: at 735.00 \xC2\xB0" "C only 3.40 g of the system's 100.00 g was liquid",
                    "gives 1.32 g of a liquid that holds", "wt% SiO2 where the last held 66.50 wt%."}},
        // Mixing moves a liquid's SiO2 toward the assimilant's: 2 g of a
        // rhyolitic liquid with 8 g of a basaltic assimilant lie at 50.4 wt%.
        JudgedCase{"an assimilant's SiO2 taken up by a small liquid",
                   mixing(written(800, 2.0, 72.0), 8.0, 45.0), kBasalt, 6.0, 795 + 273.15, assimilating, "",
                   StepGrade::Sound, {}},
        JudgedCase{"a liquid whose SiO2 leaps beyond what the assimilant brings",
                   mixing(written(800, 30.0, 72.0), 3.0, 60.0), kBasalt, 28.0, 795 + 273.15, assimilating, "",
                   StepGrade::Leapt,
                   {"does not continue the last step written, at 800.00", "with 3.00 g of assimilant mixed in, ",
                    "its liquid, 28.00 g of the system's 100.00 g, holds", "wt% SiO2 where the last held 72.00 wt% (70.91 "
                    "wt% with the assimilant in it)."}},
        // 50 g of cold rock mixed into 100 g of basalt cool it by 405
        // degrees at once, and its last liquid is rhyolitic.
        JudgedCase{"a liquid crystallised over the hundreds of degrees a mixing step cools",
                   mixing(written(1240, 100.0, 51.23), 50.0, 53.0), kRhyolite, 9.04, 835 + 273.15, assimilating, "",
                   StepGrade::Sound, {}},
        // 2 g of limestone cooled a ferrobasalt by 18 degrees, and the
        // equilibrium melted the whole system.
        JudgedCase{"a liquid that grows far beyond the assimilant cooling it",
                   mixing(written(1065, 25.35, 50.0), 2.0, 10.0), kBasalt, 96.67, 1046.56 + 273.15, assimilating, "",
                   StepGrade::Leapt,
                   {"with 2.00 g of assimilant mixed in, cooled at constant pressure, its liquid grows from 25.35 g to "
                    "96.67 g of the system's 100.00 g."}},
        JudgedCase{"a liquid that grows by the assimilant and what its flux melts",
                   mixing(written(1065, 30.0, 50.0), 3.0, 60.0), kBasalt, 40.0, 1060 + 273.15, assimilating, "",
                   StepGrade::Sound, {}},
        JudgedCase{"a liquid below a tenth of a gram in 100 g is not judged by its SiO2",
                   written(735, 3.4, 66.5), kBasalt, 0.05, 725 + 273.15, {}, "", StepGrade::Sound, {}},
        JudgedCase{"a fluid beside a growing liquid lets it grow",
                   written(1022, 37.0, 50.0), kBasalt, 40.0, 1017 + 273.15, [] { fluidOf(1.0); }, "",
                   StepGrade::Sound, {}},
        // The last step's fluid used up: its 1.1 g of water makes some 11 g
        // of a liquid of 10 wt% H2O, and no more.
        JudgedCase{"a fluid the last step held, used up, lets the liquid grow by what its water makes",
                   besideFluid(written(475, 27.0, 75.0), 1.1), kWetRhyolite, 31.2, 465 + 273.15, {}, "",
                   StepGrade::Sound, {}},
        JudgedCase{"a liquid that grows beyond what the last step's fluid makes",
                   besideFluid(written(475, 27.0, 75.0), 1.1), kWetRhyolite, 45.0, 465 + 273.15, {}, "",
                   StepGrade::Leapt, {"its liquid grows from 27.00 g to 45.00 g"}},
        JudgedCase{"a fluid left out supersaturated, dropped and not used up, lets no liquid grow",
                   besideFluid(written(475, 27.0, 75.0), 1.1), kWetRhyolite, 31.2, 465 + 273.15,
                   [] { PhaseAffinity(GasPhase) = -11000.0; }, "", StepGrade::Leapt,
                   {"its liquid grows from 27.00 g to 31.20 g"}},
        JudgedCase{"a liquid that grows where the last step held no fluid",
                   written(475, 27.0, 75.0), kWetRhyolite, 31.2, 465 + 273.15, {}, "", StepGrade::Leapt,
                   {"its liquid grows from 27.00 g to 31.20 g"}},
        // A trachyte at 1 bar whose 10 g of liquid stood beside 5 g of
        // fluid: an unconverged state 10 degrees colder listed the fluid
        // with 0.4 mg and held 102 g of liquid.
        JudgedCase{"a fluid listed with next to nothing lets no liquid grow",
                   written(845, 10.2, 72.9), kRhyolite, 80.0, 835 + 273.15,
                   [] {
                       fluidOf(0.0004);
                       EquilibriumConverged = false;
                   },
                   "", StepGrade::Leapt, {"its liquid grows from 10.20 g to 80.00 g"}},
        // An andesite at 537 °C whose converged equilibrium lists calcite and
        // a fluid of a few milligrams, its liquid 2.4 g more than 10 degrees
        // warmer: saturated with the fluid, however little of it there is.
        JudgedCase{"a converged equilibrium with next to nothing of its fluid lets the liquid grow",
                   written(547, 28.5, 72.0), kRhyolite, 30.9, 537 + 273.15, [] { fluidOf(0.0004); }, "",
                   StepGrade::Sound, {}},
        // A fluid beside it lets a liquid grow on cooling, not the system's
        // entropy rise: 2 J/K more in 100 g at 1 degree less, and 2.6 kJ
        // more H, so that carried back to 1022 degrees the step lies 10 J
        // above the last one.
        JudgedCase{"a system whose entropy rises as it cools beside a fluid",
                   holding(written(1022, 37.0, 50.0), 250.0, 4.0), kBasalt, 60.0, 1021 + 273.15,
                   [] { fluidAnd(252.0, 4.0, 2600.0); }, "", StepGrade::Leapt,
                   {"does not continue the last step written, at 1022.00",
                    "cooled at constant pressure, the system's entropy rises from 250.0000 J/K to 252.0000 J/K, which "
                    "no equilibrium of the last step's system does (its liquid from 37.00 g to 60.00 g of the system's "
                    "100.00 g)."}},
        JudgedCase{"a system whose entropy falls as it cools",
                   holding(written(1022, 37.0, 50.0), 250.0, 4.0), kBasalt, 36.0, 1021 + 273.15,
                   [] { fluidAnd(249.9, 4.0, -129.4); }, "", StepGrade::Sound, {}},
        JudgedCase{"a system whose entropy falls as it is heated",
                   holding(written(1100, 37.0, 50.0), 250.0, 4.0), kBasalt, 36.0, 1110 + 273.15,
                   [] { fluidAnd(248.0, 4.0, -2740.0); }, "", StepGrade::Leapt,
                   {"heated at constant pressure, the system's entropy falls from 250.0000 J/K to 248.0000 J/K"}},
        // A MORB heated 3 degrees back to a branch 800 J above the one its
        // last step had reached: its entropy rises as it should, but the
        // last step's phases held as they are lie below it.
        JudgedCase{"a step heated back to a branch above the last step's",
                   holding(written(1029, 20.07, 50.0), 230.3, 4.0), kBasalt, 44.5, 1032 + 273.15,
                   [] { fluidAnd(237.1, 4.0, 9675.0); }, "", StepGrade::Leapt,
                   {"does not continue the last step written, at 1029.00",
                    "heated at constant pressure, the last step's phases held as they are would lie 799.98 J below "
                    "its equilibrium (its liquid from 20.07 g to 44.50 g of the system's 100.00 g)."}},
        // A latite at 1 bar whose first step left its fluid out, 103 kJ
        // supersaturated: with the fluid in, the next step lies 5.7 kJ
        // below the last one carried back to it, its entropy 3.4 J/K
        // higher 5 degrees colder. The last step was the metastable one.
        JudgedCase{"a step that lies below the last one, which was metastable",
                   holding(written(1210, 96.75, 56.7), 285.367, 4.196, -1241849.3), kBasalt, 94.6, 1205 + 273.15,
                   [] { fluidAnd(288.725, 4.196, -1242529.4); }, "", StepGrade::Sound, {}},
        // The same unconverged: its G says nothing of where the stable
        // state lies, and the entropy's rise is a leap.
        JudgedCase{"an unconverged step whose entropy rises as it cools, below the last one by G",
                   holding(written(1210, 96.75, 56.7), 285.367, 4.196, -1241849.3), kBasalt, 94.6, 1205 + 273.15,
                   [] {
                       fluidAnd(288.725, 4.196, -1242529.4);
                       EquilibriumConverged = false;
                   },
                   "", StepGrade::Leapt, {"the system's entropy rises from 285.3670 J/K to 288.7250 J/K"}},
        // The same on a buffer, which holds the liquid's ferric iron by a
        // relation of its own: the states are not compared by G, and the
        // entropy's rise is a leap.
        JudgedCase{"a buffered step whose entropy rises as it cools, below the last one by G",
                   holding(written(1210, 96.75, 56.7), 285.367, 4.196, -1241849.3), kBasalt, 94.6, 1205 + 273.15,
                   [] {
                       fluidAnd(288.725, 4.196, -1242529.4);
                       OxygenBuffer = "Q-Fa-Mt";
                   },
                   "", StepGrade::Leapt, {"the system's entropy rises from 285.3670 J/K to 288.7250 J/K"}},
        // Melting expands a magma: decompressed by 300 bar as it cools by
        // 5 degrees, 19 g more liquid (5.5 J/K, 0.1 J/bar) lie on the
        // equilibrium surface of the last step's system.
        JudgedCase{"a liquid that grows as a decompression pays for it",
                   holding(written(1270, 59.4, 50.0), 250.0, 3.6), kBasalt, 78.6, 1265 + 273.15,
                   [] {
                       fluidAnd(255.5, 3.7, 7370.0);
                       CurrentP = 1000.0 - 300.5;
                   },
                   "", StepGrade::Sound, {}},
        // A hawaiite decompressed by 50 bar as it cooled by 2 degrees went
        // from 5 g of liquid to 97 g, its fluid of 22 J/bar dissolved.
        JudgedCase{"a liquid that grows as its fluid dissolves on a decompression",
                   holding(written(749, 4.8, 59.4), 300.0, 26.0), kBasalt, 97.0, 747 + 273.15,
                   [] {
                       fluidAnd(328.0, 4.0, 28500.0);
                       CurrentP = 950.0;
                   },
                   "", StepGrade::Leapt,
                   {"cooled by 2.00 \xC2\xB0" "C as the pressure moves by -50.00 bar, the system's entropy rises from "
                    "300.0000 J/K to 328.0000 J/K and its volume goes from 26.0000 J/bar to 4.0000 J/bar"}},
        JudgedCase{"a listed phase 150 J off saturation",
                   written(1150, 60.0, 50.0), kBasalt, 58.0, 1145 + 273.15,
                   [] {
                       NPhases = 1;
                       PhaseList(1) = OlivinePhase;
                       PhaseAffinity(OlivinePhase) = -150.0;
                   },
                   "", StepGrade::Unsettled, {}},
        JudgedCase{"a phase left out 40 J supersaturated",
                   written(1150, 60.0, 50.0), kBasalt, 58.0, 1145 + 273.15,
                   [] { PhaseAffinity(PlagioclasePhase) = -40.0; }, "", StepGrade::Unsettled, {}}),
    [](const ::testing::TestParamInfo<JudgedCase>& param) { return "Case" + std::to_string(param.index); });

// A mugearite heated by a degree on QFM-3 whose fluid's CO2 went over to
// graphite: the system gave off 0.32 g of oxygen, and its entropy fell by
// 1.39 J/K, of which the oxygen's potential, falling by 87 J/mol a degree,
// makes up 0.87 J/K. Judged closed it is a leap, to be tried again; open to
// the buffer's oxygen it continues the last step. Closed, or with no oxygen
// given off, it does not.
TEST_F(StepJudgementTest, ABufferedStepIsWeighedOpenToOxygenToo) {
    struct Case {
        const char* what;
        const char* buffer;
        double oxygenGivenOff;  // g
        bool continues;
    } cases[] = {
        {"buffered, giving off its oxygen", "QFM-3", 0.32, true},
        {"closed, its mass falling all the same", "Absent", 0.32, false},
        {"buffered, giving off no oxygen", "QFM-3", 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LastWritten last = holding(written(996, 23.15, 72.0), 234.81, 3.657);
        last.systemMass = 100.0 + c.oxygenGivenOff;
        equilibriumOf(kRhyolite, 23.3, 997.0 + 273.15);
        fluidAnd(233.42, 3.618);
        OxygenBuffer = c.buffer;
        const StepJudgement j = JudgeStep(last, 0.0, "");
        EXPECT_EQ(j.grade, StepGrade::Leapt);
        EXPECT_NE(j.message.find("heated at constant pressure, the system's entropy falls from 234.8100 J/K to "
                                 "233.4200 J/K"),
                  std::string::npos)
            << j.message;
        EXPECT_EQ(j.continuesOpenToOxygen, c.continues);
    }
}

// A listed phase off saturation is said so: the run writes its step as not
// converged.
TEST_F(StepJudgementTest, AListedPhaseOffSaturationIsFlagged) {
    equilibriumOf(kBasalt, 58.0, 1145 + 273.15);
    NPhases = 1;
    PhaseList(1) = OlivinePhase;
    for (const double a : {-150.0, 150.0, 99.0}) {
        PhaseAffinity(OlivinePhase) = a;
        EXPECT_EQ(JudgeStep(written(1150, 60.0, 50.0), 0.0, "").listedPhaseOff, std::fabs(a) > 100.0) << a;
    }
}

// Every leap says whether it left a phase out far supersaturated, and
// whether its liquid left the liquid model: of two leaps that would stop the
// run, the tries prefer one that did without leaving a phase out far.
TEST_F(StepJudgementTest, ALeapSaysWhetherItLeftAPhaseOutFarAndTheLiquidModel) {
    struct Leap {
        const char* what;
        LastWritten last;
        Oxides liquid;
        double grams;
        bool outsideModel;
    };
    const Leap leaps[] = {
        {"a melt of iron oxides", written(955, 84.0, 55.0), kIronOxideMelt, 5.0, true},
        {"the liquid given back once nearly used up", written(905, 4.0, 70.0), kRhyolite, 12.0, false},
        {"a liquid grown on closed cooling", written(905, 40.0, 70.0), kRhyolite, 60.0, false},
    };
    for (const Leap& l : leaps) {
        for (const double a : {-1500.0, -500.0}) {
            equilibriumOf(l.liquid, l.grams, 900 + 273.15);
            PhaseAffinity(HiCaPyroxenePhase) = a;
            const StepJudgement j = JudgeStep(l.last, 0.0, "");
            EXPECT_EQ(j.grade, StepGrade::Leapt) << l.what;
            EXPECT_EQ(j.phaseLeftOutFar, a < FarLeftOutAffinity) << l.what << " at " << a << " J";
            EXPECT_EQ(j.liquidOutsideModel, l.outsideModel) << l.what;
        }
    }
}

// An unbuffered isenthalpic step that misses its target by more than a
// written step may (5 J), and one that meets it with T moved against the
// increment, are not written; one a few J off is.
TEST_F(StepJudgementTest, AnIsenthalpicStepOffItsPathIsNotWritten) {
    test::SetPath(test::Path::Isenthalpic);
    HInc = -4000.0;
    liquidOf(kBasalt, 58.0);
    SystemMass = 100.0;
    CurrentP = 1000.0;
    EquilibriumConverged = true;
    SystemEnthalpy = -1.5e6;
    CurrentT = 1145 + 273.15;
    StepJudgement j = JudgeStep(written(1150, 60.0, 50.0), -1.5e6 + 10.0, "");
    EXPECT_EQ(j.grade, StepGrade::OffPath);
    EXPECT_NE(j.message.find("does not reach the path's enthalpy"), std::string::npos) << j.message;
    CurrentT = 1155 + 273.15;
    j = JudgeStep(written(1150, 60.0, 50.0), -1.5e6, "");
    EXPECT_EQ(j.grade, StepGrade::OffPath);
    EXPECT_NE(j.message.find("above the last step's 1150.00"), std::string::npos) << j.message;
    CurrentT = 1145 + 273.15;
    EXPECT_EQ(JudgeStep(written(1150, 60.0, 50.0), -1.5e6, "").grade, StepGrade::Sound);
    EXPECT_EQ(JudgeStep(written(1150, 60.0, 50.0), -1.5e6 + 4.0, "").grade, StepGrade::Sound);
    EXPECT_EQ(JudgeStep(written(1150, 60.0, 50.0), -1.5e6 - 6.0, "").grade, StepGrade::OffPath);
}

// Beside the last grams of a liquid a step off its path ends the run as a
// broken one there does: on the liquid nearly used up, quoting the last
// step written, then what the equilibrium missed.
TEST_F(StepJudgementTest, AStepOffItsPathBesideALiquidNearlyUsedUpSaysSo) {
    test::SetPath(test::Path::Isentropic);
    SInc = -2.0;
    liquidOf(kBasalt, 0.3);
    SystemMass = 100.0;
    CurrentP = 1.0;
    EquilibriumConverged = true;
    SystemEntropy = 234.6587;
    CurrentT = 697.15 + 273.15;
    for (const double liquid : {0.4, 12.0}) {
        const StepJudgement j = JudgeStep(written(717.73, liquid, 63.0), 235.2675, "");
        EXPECT_EQ(j.grade, StepGrade::OffPath);
        const std::string missed = "the equilibrium does not reach the path's entropy: at 697.15 \xC2\xB0" "C and 1.00 bar "
                                   "the system's entropy is 234.6587 J/K, 0.6088 J/K below its target of 235.2675 J/K.";
        if (liquid < 1.0)
            EXPECT_EQ(j.message.rfind("The liquid is nearly used up: at 717.73 \xC2\xB0" "C only 0.40 g of the system's "
                                      "100.00 g was liquid, and with so little liquid left " + missed, 0),
                      0u)
                << j.message;
        else
            EXPECT_EQ(j.message.rfind("T" + missed.substr(1), 0), 0u) << j.message;
    }
}

// A step whose search was held at a limit of its temperature range, its
// target beyond the limit, has crossed the run's stop when the limit lies
// past the stop: it is not written, and ends the run with no message.
// Otherwise (the stop beyond the limit, or the target short of it) the
// run stops with the message that the path's enthalpy is not reached.
TEST_F(StepJudgementTest, AStepWhoseTargetLiesPastTheStopBeyondTheSearchRangeEndsTheRun) {
    test::SetPath(test::Path::Isenthalpic);
    liquidOf(kBasalt, 20.0);
    SystemMass = 100.0;
    CurrentP = 1000.0;
    EquilibriumConverged = true;
    struct Case {
        const char* what;
        double startC, stopC, heldK, enthalpy, target;
        bool pastStop;
    };
    const Case cases[] = {
        {"cooling, stop above the lowest T", 995.0, 515.0, PathLowestT, -1.34e6, -1.34e6 - 300.0, true},
        {"cooling, stop below the lowest T", 995.0, 450.0, PathLowestT, -1.34e6, -1.34e6 - 300.0, false},
        {"cooling, target short of the lowest T", 995.0, 515.0, PathLowestT, -1.34e6, -1.34e6 + 300.0, false},
        {"heating, stop below the highest T", 1500.0, 1710.0, PathHighestT, -1.0e6, -1.0e6 + 300.0, true},
        {"heating, stop above the highest T", 1500.0, 1800.0, PathHighestT, -1.0e6, -1.0e6 + 300.0, false},
    };
    for (const Case& c : cases) {
        HInc = c.stopC < c.startC ? -4000.0 : 4000.0;
        TStart = c.startC + 273.15;
        TStop = c.stopC + 273.15;
        CurrentT = c.heldK;
        SystemEnthalpy = c.enthalpy;
        const double lastC = c.stopC < c.startC ? 528.0 : 1690.0;
        const StepJudgement j = JudgeStep(written(lastC, 21.0, 50.0), c.target, "");
        EXPECT_EQ(j.grade, StepGrade::OffPath) << c.what;
        EXPECT_EQ(j.pastStop, c.pastStop) << c.what;
        if (c.pastStop)
            EXPECT_TRUE(j.message.empty()) << c.what << ": " << j.message;
        else
            EXPECT_NE(j.message.find("does not reach the path's enthalpy"), std::string::npos) << c.what << ": " << j.message;
    }
}

}  // namespace
}  // namespace orva
