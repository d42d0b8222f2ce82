#include "app/AssimilationStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/PathStep.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "models/CompositionConversions.h"
#include "models/NaturalCompositions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/AssimilantProperties.h"

namespace orva {
namespace {

constexpr int Sr = 11, Nd = 19, Pb = 32;

// A small system worked by hand: 100 g of basalt at 1200 C (its oxides sum
// to 100, so its grams are its wt%), a liquid assimilant of rhyolite and a
// solid assimilant given directly by its oxides, 10 g erupted and 5 g of
// each assimilant added per step.
class AssimilationStepTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        InitiallizeCore(".");  // the isotope carriers and names

        double total = 0.0;
        for (double w : test::kMorb.wt) total += w;
        for (int i = 1; i <= 15; ++i) basalt(i) = test::kMorb.wt[std::size_t(i - 1)] * 100.0 / total;
        OxideWtToMoles(basalt, OxideMoles);
        MolesComponents(OxideMoles, LiquidMoles);
        ASSERT_FALSE(AbortFlag);
        // 100 g as the components weigh it (the oxides' grams differ from
        // their components' by the rounding of the molar masses, 1e-7 g).
        double mass = 0.0;
        for (int i = 1; i <= 15; ++i) mass += LiquidMoles(i) * MnrlMW(i);
        for (int i = 1; i <= 15; ++i) {
            basalt(i) = basalt(i) * 100.0 / mass;
            LiquidMoles(i) = LiquidMoles(i) * 100.0 / mass;
        }
        for (int i = 1; i <= 15; ++i) BulkComponents(i) = ComponentMoles(i) = LiquidMoles(i);
        for (int i = 16; i <= MaxUnknowns; ++i) ComponentMoles(i) = 0.001 * i;
        SystemMass = 100.0;
        SystemEnthalpy = -1.5e6;
        SystemEntropy = 180.0;
        SystemVolume = 3.8;
        LiquidMass = 77.0;  // the liquid of the last output
        CurrentT = 1473.15;
        CurrentP = 2000.0;
        PStart = 2000.0;

        AssimSteps = 3;
        MassEruptedPerStep = 10.0;
        LiqAssimMass = 5.0;
        SolAssimMass = 5.0;
        for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = test::kRhyolite.wt[std::size_t(i - 1)];
        SolAssimOxides.clear();
        SolAssimOxides(SiO2Oxide) = 60.0;  // SiO2
        SolAssimOxides(Al2O3Oxide) = 25.0;  // Al2O3
        SolAssimOxides(CaOOxide) = 15.0;  // CaO
        LiqAssimT = 1073.15;
        SolAssimT = 773.15;
        LiqAssimH = -1.6e6;
        LiqAssimS = 150.0;
        LiqAssimV = 4.2;
        SolAssimH = -1.7e6;
        SolAssimS = 90.0;
        SolAssimV = 3.6;

        for (int e = 1; e <= 40; ++e) {
            SystemTrace(e) = 10.0;
            LiquidTrace(e) = 20.0;
            LiqAssimTrace(e) = 100.0;
            SolAssimTrace(e) = 0.0;
        }
        SystemTrace(Sr) = 200.0;
        LiqAssimTrace(Sr) = 400.0;
        SolAssimTrace(Sr) = 100.0;
        for (int r = 0; r <= 4; ++r) {
            LiquidIsotope(r) = 0.703 + r;
            IsotopeRatio(0, r) = 0.703 + r;
            IsotopeRatio(1, r) = 0.710 + r;
            IsotopeRatio(2, r) = 0.720 + r;
        }
    }

    bool step() { return AssimilationStep(count, SystemTrace, preMix); }

    Array1<Real, 1, 15> basalt;
    Array1<Real, 1, 40> SystemTrace;
    int count = 0;
    double preMix = 0.0;
};

double BulkMass() {
    double mass = 0.0;
    for (int i = 1; i <= 15; ++i) mass += BulkComponents(i) * MnrlMW(i);
    return mass;
}

// The eruption scales the system by 1 - 10/100, then 5 g of each assimilant
// come in: oxides, masses and totals as worked by hand; every unknown of
// ComponentMoles is scaled. The rhyolite's oxides sum to 99.47 wt%: its
// 5 g are 5 g of that composition scaled to 100 %.
TEST_F(AssimilationStepTest, EruptionThenAdditionByHand) {
    double rhyolite = 0.0;
    for (int i = 1; i <= 15; ++i) rhyolite += LiqAssimOxides(i);
    ASSERT_NEAR(rhyolite, 99.47, 1e-9);
    ASSERT_NEAR(BulkMass(), 100.0, 1e-9);
    ASSERT_FALSE(step());
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(preMix, 90.0, 1e-9);
    // The components weigh what the oxides added weigh, but for the
    // rounding of their molar masses (a few 1e-10 of the mass).
    EXPECT_NEAR(SystemMass, 100.0, 1e-9);
    EXPECT_NEAR(BulkMass(), 100.0, 1e-7);
    EXPECT_NEAR(SystemEnthalpy, -1.35e6, 1e-6);  // isobaric: scaled, nothing added
    EXPECT_NEAR(SystemEntropy, 162.0, 1e-9);
    EXPECT_NEAR(SystemVolume, 3.42, 1e-12);
    for (int i = 16; i <= MaxUnknowns; ++i) EXPECT_NEAR(ComponentMoles(i), 0.9 * 0.001 * i, 1e-15) << i;

    Array1<Real, 1, 15> grams;
    ComponentsToOxideWt(BulkComponents, grams);
    for (int i = 1; i <= 15; ++i) {
        double expected = 0.9 * basalt(i) + 5.0 * LiqAssimOxides(i) / rhyolite + 0.05 * SolAssimOxides(i);
        EXPECT_NEAR(grams(i), expected, 1e-9) << i;
        EXPECT_NEAR(LiquidWt(i), expected, 1e-9) << i;
    }
    EXPECT_EQ(LiquidAddedTotal, 5.0);
    EXPECT_EQ(SolidAddedTotal, 5.0);
    EXPECT_EQ(MassEruptedTotal, 10.0);
    // 90 g at 1200 C, 5 g at 800 C, 5 g at 500 C.
    EXPECT_NEAR(CurrentT, (90.0 * 1473.15 + 5.0 * 1073.15 + 5.0 * 773.15) / 100.0, 1e-9);
    EXPECT_EQ(CurrentP, 2000.0);
    EXPECT_EQ(LiquidMass, 77.0);

    ASSERT_FALSE(step());
    EXPECT_NEAR(SystemMass, 100.0, 1e-7);
    EXPECT_NEAR(BulkMass(), 100.0, 1e-7);
    EXPECT_EQ(MassEruptedTotal, 20.0);
}

// Entered compositions seldom sum to 100 wt% (analyses sum to 98-101 %,
// and the assimilant boxes keep what is typed): whatever the sums, each
// step adds the masses the run books, in the proportions entered. An
// assimilant that is not added may be empty.
TEST_F(AssimilationStepTest, AnAssimilantAddsItsMassWhateverItsOxidesSumTo) {
    struct Case {
        const char* what;
        double liquidSum, solidSum;  // the scale of the entered oxides, per cent
        double ML, MS, ME;
    } cases[] = {
        {"a pelite melt and a plagioclase as analysed", 98.45, 99.2, 5.0, 2.0, 0.0},
        {"over 100 %, with an eruption", 101.0, 100.8, 4.0, 2.0, 3.0},
        {"recharge of the magma as entered", 99.92, 0.0, 5.0, 0.0, 5.0},
        {"half the oxides typed", 50.0, 100.0, 4.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        count = 0;
        LiquidAddedTotal = SolidAddedTotal = MassEruptedTotal = 0.0;
        double liquidTotal = 0.0;
        for (int i = 1; i <= 15; ++i) liquidTotal += test::kRhyolite.wt[std::size_t(i - 1)];
        for (int i = 1; i <= 15; ++i)
            LiqAssimOxides(i) = test::kRhyolite.wt[std::size_t(i - 1)] * c.liquidSum / liquidTotal;
        // The fixture's solid, 60 SiO2, 25 Al2O3 and 15 CaO, scaled.
        SolAssimOxides.clear();
        SolAssimOxides(SiO2Oxide) = 0.60 * c.solidSum;
        SolAssimOxides(Al2O3Oxide) = 0.25 * c.solidSum;
        SolAssimOxides(CaOOxide) = 0.15 * c.solidSum;
        LiqAssimMass = c.ML;
        SolAssimMass = c.MS;
        MassEruptedPerStep = c.ME;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            Array1<Real, 1, 15> before;
            ComponentsToOxideWt(BulkComponents, before);
            const double mass = BulkMass();
            ASSERT_FALSE(step());
            EXPECT_NEAR(BulkMass(), mass - c.ME + c.ML + c.MS, 1e-7);
            EXPECT_NEAR(SystemMass, BulkMass(), 1e-7);
            Array1<Real, 1, 15> after;
            ComponentsToOxideWt(BulkComponents, after);
            const double kept = 1.0 - c.ME / mass;
            for (int i = 1; i <= 15; ++i) {
                const double added = c.ML * LiqAssimOxides(i) / c.liquidSum +
                                     (c.solidSum > 0.0 ? c.MS * SolAssimOxides(i) / c.solidSum : 0.0);
                EXPECT_NEAR(after(i), kept * before(i) + added, 1e-9) << i;
            }
        }
        EXPECT_EQ(LiquidAddedTotal, 3 * c.ML);
        EXPECT_EQ(SolidAddedTotal, 3 * c.MS);
        EXPECT_EQ(MassEruptedTotal, 3 * c.ME);
    }
}

// Concentrations mix by mass; each isotope ratio mixes weighted by mass times
// its carrier's concentration before this step's mixing. Equilibrium
// crystallisation mixes the whole system's concentrations and keeps them.
TEST_F(AssimilationStepTest, TraceAndIsotopeMixingByHand) {
    ASSERT_FALSE(step());
    // Sr: 0.9 x 200 + 0.05 x 400 + 0.05 x 100 = 180 + 20 + 5.
    EXPECT_NEAR(LiquidTrace(Sr), 205.0, 1e-12);
    EXPECT_NEAR(LiquidIsotope(0), (0.703 * 180.0 + 0.710 * 20.0 + 0.720 * 5.0) / 205.0, 1e-14);
    // Nd and Pb: 0.9 x 10 + 0.05 x 100 + 0 = 9 + 5; the solid brings none.
    EXPECT_NEAR(LiquidTrace(Nd), 14.0, 1e-12);
    EXPECT_NEAR(LiquidIsotope(1), (1.703 * 9.0 + 1.710 * 5.0) / 14.0, 1e-14);
    for (int r = 2; r <= 4; ++r) EXPECT_NEAR(LiquidIsotope(r), ((0.703 + r) * 9.0 + (0.710 + r) * 5.0) / 14.0, 1e-13);
    for (int e = 1; e <= 40; ++e) EXPECT_EQ(SystemTrace(e), LiquidTrace(e)) << e;

    // The next step starts from the mixed system: 0.9 x 205 + 20 + 5 (the
    // mixed bulk weighs 100 g but for the rounding of the molar masses, and
    // the eruption takes its 10 g of what the bulk weighs).
    const double ratio = LiquidIsotope(0);
    ASSERT_FALSE(step());
    EXPECT_NEAR(LiquidTrace(Sr), 209.5, 1e-10);
    EXPECT_NEAR(LiquidIsotope(0), (ratio * 184.5 + 0.710 * 20.0 + 0.720 * 5.0) / 209.5, 1e-14);
}

// A fractionation run mixes into the fractionated liquid and keeps no
// system record.
TEST_F(AssimilationStepTest, FractionationMixesTheLiquid) {
    FractionateFlag = true;
    LiquidTrace(Sr) = 300.0;
    ASSERT_FALSE(step());
    // 0.9 x 300 + 20 + 5.
    EXPECT_NEAR(LiquidTrace(Sr), 295.0, 1e-12);
    EXPECT_NEAR(LiquidIsotope(0), (0.703 * 270.0 + 0.710 * 20.0 + 0.720 * 5.0) / 295.0, 1e-14);
    EXPECT_NEAR(LiquidTrace(1), 0.9 * 20.0 + 5.0, 1e-12);
    EXPECT_EQ(SystemTrace(Sr), 200.0);
}

// AssimSteps = 3: three steps, and the fourth ends the run before anything
// is added.
TEST_F(AssimilationStepTest, StepCountEndsTheRun) {
    for (int k = 1; k <= 3; ++k) ASSERT_FALSE(step()) << k;
    const double mass = SystemMass, T = CurrentT;
    EXPECT_TRUE(step());
    EXPECT_EQ(count, 4);
    EXPECT_EQ(SystemMass, mass);
    EXPECT_EQ(CurrentT, T);
    EXPECT_EQ(LiquidAddedTotal, 15.0);
    EXPECT_FALSE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
}

TEST_F(AssimilationStepTest, EruptionLargerThanTheSystemHalts) {
    MassEruptedPerStep = 100.0;
    EXPECT_TRUE(step());
    EXPECT_TRUE(HaltFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Mass remaining is less than required eruption mass, calculation aborting...");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(SystemMass, 100.0);
    EXPECT_EQ(MassEruptedTotal, 0.0);
}

TEST_F(AssimilationStepTest, IsobaricMixingOfTheTemperature) {
    SolAssimMass = 0.0;
    LiqAssimMass = 10.0;
    ASSERT_FALSE(step());
    EXPECT_NEAR(CurrentT, 1433.15, 1e-9);
}

// The paths that fix H, S or V add the assimilants' share to the target and
// make a first guess of T (or P) for the engine.
TEST_F(AssimilationStepTest, ConstrainedPathsAddToTheirTarget) {
    IsobaricFlag = false;
    IsenthalpicFlag = true;
    AssimSteps = 20;
    ASSERT_FALSE(step());
    EXPECT_NEAR(SystemEnthalpy, -1.35e6 + 0.05 * -1.6e6 + 0.05 * -1.7e6, 1e-6);
    EXPECT_NEAR(CurrentT, 1473.15 - (1473.15 - 1073.15) / 20.0, 1e-9);

    IsenthalpicFlag = false;
    IsentropicFlag = true;
    const double S = SystemEntropy, T = CurrentT;
    ASSERT_FALSE(step());
    EXPECT_NEAR(SystemEntropy, 0.9 * S + 0.05 * 150.0 + 0.05 * 90.0, 1e-9);
    EXPECT_NEAR(CurrentT, T - (T - 1073.15) / 20.0, 1e-9);

    IsentropicFlag = false;
    IsochoricFlag = true;
    TInc = -10.0;
    VInc = 0.05;
    const double V = SystemVolume;
    ASSERT_FALSE(step());
    EXPECT_NEAR(SystemVolume, 0.9 * V + 0.05 * 4.2 + 0.05 * 3.6, 1e-10);
    EXPECT_NEAR(CurrentT, T - (T - 1073.15) / 20.0 - 10.0, 1e-9);
    EXPECT_NEAR(CurrentP, 2000.0 - 4.2 / 20.0 * 500.0, 1e-9);
    // A guess below 1 bar falls back halfway to 2000 bar per J/bar of VInc.
    CurrentP = 50.0;
    ASSERT_FALSE(step());
    EXPECT_NEAR(CurrentP, (50.0 - 105.0 + 2000.0 * 0.05) / 2.0, 1e-9);
}

// On a polybaric path the assimilants' properties are recomputed at the
// pressure the next equilibrium is made at, not at the run's start
// pressure; the run's liquid mass stays.
TEST_F(AssimilationStepTest, PolybaricPathRecomputesAtTheNewPressure) {
    PInc = 3000.0;
    AssimPhase(SilicaPhase) = true;  // silica
    AssimPhaseX(SilicaPhase, 1) = 1.0;
    AssimPhaseMass(SilicaPhase) = 100.0;
    ASSERT_FALSE(step());
    EXPECT_EQ(CurrentP, 5000.0);
    EXPECT_EQ(LiquidMass, 77.0);
    const double liqV = LiqAssimV, solV = SolAssimV;
    EXPECT_NEAR(SolAssimOxides(SiO2Oxide), 100.0, 1e-9);

    ASSERT_TRUE(LiquidProperties(5000.0));
    ASSERT_TRUE(SolidProperties(5000.0));
    EXPECT_EQ(LiqAssimV, liqV);
    EXPECT_EQ(SolAssimV, solV);
    ASSERT_TRUE(LiquidProperties(PStart));
    ASSERT_TRUE(SolidProperties(PStart));
    EXPECT_GT(LiqAssimV, liqV);
    EXPECT_GT(SolAssimV, solV);
}

TEST_F(AssimilationStepTest, IsobaricGradientMovesPWithTheMixingsTemperatureChange) {
    dPdT = 2.0;  // bar per K
    SolAssimMass = 0.0;
    LiqAssimMass = 10.0;
    ASSERT_FALSE(step());
    EXPECT_NEAR(CurrentP, 2000.0 + 2.0 * (1433.15 - 1473.15), 1e-9);
}

// An assimilant that cannot be computed at the new pressure stops the run
// at once, with the property routine's message, instead of being mixed in
// with stale properties.
TEST_F(AssimilationStepTest, AssimilantOutOfRangeAtTheNewPressureStopsTheRun) {
    PInc = 29000.0;  // 31 kbar: beyond the solid assimilant's range
    AssimPhase(SilicaPhase) = true;
    AssimPhaseX(SilicaPhase, 1) = 1.0;
    AssimPhaseMass(SilicaPhase) = 10.0;
    const double T = CurrentT, H = SolAssimH;
    EXPECT_TRUE(step());
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Assimilant T or P not specified or out of range!");
    EXPECT_EQ(CurrentT, T);
    EXPECT_EQ(SolAssimH, H);
}

// A decompression that takes the pressure below 1 bar has come to the
// path's end, which the stop tests find after the step: the assimilants are
// not computed there, and no message stops the run as if they were at fault.
TEST_F(AssimilationStepTest, PressureBelowTheFloorIsThePathsEndNotTheAssimilants) {
    PInc = -2040.0;  // 2000 bar to -40 bar
    AssimPhase(SilicaPhase) = true;
    AssimPhaseX(SilicaPhase, 1) = 1.0;
    AssimPhaseMass(SilicaPhase) = 10.0;
    EXPECT_FALSE(step());
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(CurrentP, -40.0);
    EXPECT_TRUE(StopTests(CurrentT, 2000.0));
}

// An assimilant whose temperature the property routines refuse (set
// outside the dialog, e.g. from an old file) stops the run before anything
// is mixed; one that is not added does not matter.
TEST_F(AssimilationStepTest, AssimilantTemperatureOutOfRangeStopsTheRun) {
    struct Case {
        double liqT, solT, liqMass;
        const char* message;
    };
    const Case cases[] = {
        {473.15, 773.15, 5.0, "Liquid assimilant temperature must lie between 300 and 3000 C, calculation aborting..."},
        {1073.15, 2073.15, 5.0, "Solid assimilant temperature must lie between 0 and 1726.85 C, calculation aborting..."},
        {473.15, 773.15, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        LiqAssimT = c.liqT;
        SolAssimT = c.solT;
        LiqAssimMass = c.liqMass;
        AbortFlag = false;
        hostScript.messages.clear();
        count = 0;
        const double mass = SystemMass;
        if (c.message) {
            EXPECT_TRUE(step());
            EXPECT_TRUE(AbortFlag);
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, c.message);
            EXPECT_EQ(SystemMass, mass);
        } else {
            EXPECT_FALSE(step());
            EXPECT_TRUE(hostScript.messages.empty());
        }
    }
}

TEST_F(AssimilationStepTest, PropertiesAreNotRecomputedAtConstantPressure) {
    LiqAssimOxides(SiO2Oxide) = 0.0;  // would be refused if it were computed
    ASSERT_FALSE(step());
    EXPECT_EQ(LiqAssimH, -1.6e6);
    EXPECT_TRUE(hostScript.messages.empty());
}

// A carrier element absent from the system and both assimilants has no
// concentration to weight its ratios by: a division fault for the run's
// handler.
TEST_F(AssimilationStepTest, AbsentCarrierIsAFault) {
    SystemTrace(Sr) = LiqAssimTrace(Sr) = SolAssimTrace(Sr) = 0.0;
    EXPECT_THROW(step(), Fault);
}

}  // namespace
}  // namespace orva
