#include "common/Constants.h"
#include "output/TraceMassBalance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"
#include "trace/BigDModel.h"
#include "trace/BigDTables.h"

namespace orva {
namespace {

constexpr int kOlivine = 1, kPlagioclase = 2, kSpinel = 7, kLiquid2 = 38;

class TraceMassBalanceTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        BigDOption(0) = true;  // coefficients as entered
        for (int e = 1; e <= 40; ++e) {
            BulkTrace(e) = 10.0 * e;
            LiquidTrace(e) = BulkTrace(e);
        }
    }

    // One step: the system's and the liquid's mass, the solids in PhaseMass.
    void step(double system, double liquid) {
        SystemMass = system;
        LiquidMass = liquid;
        TraceMassBalance(1473.15, 1000.0, LiquidWt, LiquidMass, PhaseMass, LiquidTrace);
    }

    void setCoef(int phase, double d) {
        for (int e = 1; e <= 40; ++e) PartitionCoef(e, phase) = d;
    }

    Array1<Real, 1, 38> PhaseMass;
};

// The limits of the two formulae for one solid phase carrying all the mass
// that is not liquid.
TEST_F(TraceMassBalanceTest, LimitsOfBothFormulae) {
    struct Case {
        bool fractional;
        double D, F;
        double (*expected)(double c0, double F);
        const char* guards;
    };
    const Case cases[] = {
        {false, 0.0, 0.4, [](double c0, double F) { return c0 / F; }, "batch, D = 0: C0 / F"},
        {true, 0.0, 0.4, [](double c0, double F) { return c0 / F; }, "fractional, D = 0: C / F"},
        {false, 1.0, 0.4, [](double c0, double) { return c0; }, "batch, D = 1: C0"},
        {true, 1.0, 0.4, [](double c0, double) { return c0; }, "fractional, D = 1: unchanged"},
        {false, 3.0, 1.0, [](double c0, double) { return c0; }, "batch, no solids: C0"},
        {true, 3.0, 1.0, [](double c0, double) { return c0; }, "fractional, no solids: unchanged"},
    };
    for (const Case& c : cases) {
        SetUp();
        FractionateFlag = c.fractional;
        setCoef(kOlivine, c.D);
        PhaseMass(kOlivine) = 100.0 * (1.0 - c.F);
        step(100.0, 100.0 * c.F);
        for (int e = 1; e <= 40; ++e)
            EXPECT_NEAR(LiquidTrace(e), c.expected(BulkTrace(e), c.F), 1e-12 * BulkTrace(e)) << c.guards;
    }
}

// The bulk coefficient is the mass-weighted mean over everything but the
// main liquid, Liquid2 included; a negative coefficient counts as 0 and is
// stored back as 0 at a step with solids only.
TEST_F(TraceMassBalanceTest, BulkCoefficientWeighsThePhasesByMass) {
    setCoef(kOlivine, 2.0);
    setCoef(kPlagioclase, 0.4);
    setCoef(kLiquid2, 1.0);
    PartitionCoef(5, kPlagioclase) = -0.4;
    PhaseMass(kOlivine) = 30.0;
    PhaseMass(kPlagioclase) = 10.0;
    PhaseMass(kLiquid2) = 10.0;

    // No solids at all: no correction.
    step(100.0, 100.0);
    EXPECT_EQ(PartitionCoef(5, kPlagioclase), -0.4);

    step(100.0, 50.0);  // F = 0.5, D = (30 x 2 + 10 x 0.4 + 10 x 1) / 50 = 1.48
    EXPECT_NEAR(LiquidTrace(1), BulkTrace(1) / (0.5 * 1.48 + 0.5), 1e-12);
    EXPECT_EQ(PartitionCoef(5, kPlagioclase), 0.0);
    // Element 5 with its plagioclase coefficient counted as 0: D = 1.4.
    EXPECT_NEAR(LiquidTrace(5), BulkTrace(5) / (0.5 * 1.40 + 0.5), 1e-12);
}

// The same crystallisation in one system (batch) and in a system that loses
// its solids at each step (fractional): the fractional liquid follows the
// Rayleigh law C0 F^(D - 1) in the total liquid fraction, which enriches an
// incompatible element beyond the batch value C0 / ((1 - F) D + F) and
// depletes a compatible one below it; for a small first step the two agree.
TEST_F(TraceMassBalanceTest, BatchAgainstFractionalOnTheSameSteps) {
    const double liquids[] = {95.0, 80.0, 60.0, 45.0, 30.0};
    setCoef(kOlivine, 0.1);
    PartitionCoef(8, kOlivine) = 5.0;  // a compatible element (Ni)

    Array1<double, 1, 40> batch;
    FractionateFlag = false;
    for (double L : liquids) {
        PhaseMass(kOlivine) = 100.0 - L;
        step(100.0, L);
    }
    for (int e = 1; e <= 40; ++e) batch(e) = LiquidTrace(e);

    SetUp();
    setCoef(kOlivine, 0.1);
    PartitionCoef(8, kOlivine) = 5.0;
    FractionateFlag = true;
    double system = 100.0;
    bool first = true;
    for (double L : liquids) {
        PhaseMass(kOlivine) = system - L;
        step(system, L);
        if (first) {
            // 5% crystallised: the formulae share their first-order change;
            // they differ by about (1 - F) D / 2 of it.
            const double F = 0.95;
            for (int e = 1; e <= 40; ++e) {
                const double D = PartitionCoef(e, kOlivine);
                EXPECT_NEAR(LiquidTrace(e), BulkTrace(e) / ((1 - F) * D + F),
                            (1 - F) * std::max(D, 1.0) * std::fabs(LiquidTrace(e) - BulkTrace(e)))
                    << e;
            }
            first = false;
        }
        system = L;  // the liquid becomes the new system
    }
    const double Ftotal = 0.30;
    for (int e = 1; e <= 40; ++e) {
        const double D = PartitionCoef(e, kOlivine);
        EXPECT_NEAR(LiquidTrace(e), BulkTrace(e) * std::pow(Ftotal, D - 1.0), 1e-12 * LiquidTrace(e)) << e;
        EXPECT_NEAR(batch(e), BulkTrace(e) / ((1.0 - Ftotal) * D + Ftotal), 1e-12 * batch(e)) << e;
        if (D < 1.0) {
            EXPECT_GT(LiquidTrace(e), batch(e)) << e;
        } else {
            EXPECT_LT(LiquidTrace(e), batch(e)) << e;
        }
    }
}

// Which concentration the batch formula starts from, and when the
// fractional one applies.
TEST_F(TraceMassBalanceTest, StartingConcentrationAndFormulaByRunMode) {
    struct Case {
        bool fractionate, melt, assimilate;
        bool fromLiquid;  // C0 is the current LiquidTrace (else BulkTrace)
        bool rayleigh;
        const char* guards;
    };
    const Case cases[] = {
        {false, false, false, false, false, "equilibrium: batch from the initial magma"},
        {true, true, false, false, false, "fractionation with melting: batch from the initial magma"},
        {false, false, true, true, false, "equilibrium assimilation: batch from the mixed liquid"},
        {true, false, true, true, true, "fractional assimilation: Rayleigh step"},
    };
    for (const Case& c : cases) {
        SetUp();
        FractionateFlag = c.fractionate;
        MeltFlag = c.melt;
        AssimilateFlag = c.assimilate;
        for (int e = 1; e <= 40; ++e) LiquidTrace(e) = 3.0 * e;
        setCoef(kOlivine, 0.5);
        PhaseMass(kOlivine) = 20.0;
        step(100.0, 80.0);
        for (int e = 1; e <= 40; ++e) {
            const double c0 = c.fromLiquid ? 3.0 * e : BulkTrace(e).value();
            const double expected = c.rayleigh ? c0 * std::pow(0.8, -0.5) : c0 / (0.2 * 0.5 + 0.8);
            EXPECT_NEAR(LiquidTrace(e), expected, 1e-12 * expected) << c.guards;
        }
    }
}

TEST_F(TraceMassBalanceTest, NoLiquidLeavesTheConcentrationsAndNoMassFaults) {
    setCoef(kOlivine, 0.5);
    PhaseMass(kOlivine) = 100.0;
    for (bool fractional : {false, true}) {
        FractionateFlag = fractional;
        step(100.0, 0.0);
        for (int e = 1; e <= 40; ++e) EXPECT_EQ(LiquidTrace(e), BulkTrace(e));
    }
    // A zero system mass is a run-time fault of the results writer.
    EXPECT_THROW(step(0.0, 0.0), Fault);
}

// With BigD on, the balance first lets it recompute the coefficients from the
// liquid's grams at the step's T, with copies of the first end-member
// fractions of LowCaPyroxene, HiCaPyroxene and Spinel.
TEST_F(TraceMassBalanceTest, BigDRecomputesTheCoefficientsWhenEnabled) {
    LoadBigDConstants();
    const double basalt[15] = {50.0, 1.5, 15.0, 1.5, 0.05, 9.0, 0.2, 8.0, 11.0, 2.5, 0.5, 0.2, 0.5, 0.0, 0.0};
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = 3.0 * basalt[i - 1];  // grams
    PhaseCompX(LowCaPyroxenePhase, 1) = 0.05;
    PhaseCompX(HiCaPyroxenePhase, 1) = 0.75;
    PhaseCompX(SpinelPhase, 1) = 0.3;
    PyxTiO2.fill(1.0);  // the pyroxenes' Ti depends on their ratios through it
    for (int i : {1, 3, 5, 7, 10, 14}) BigDOption(i) = true;
    BigDOption(0) = false;
    PartitionCoef.fill(20000.0);
    PhaseMass(kOlivine) = 10.0;
    step(100.0, 90.0);

    // The ratios were handed over as copies.
    EXPECT_EQ(PhaseCompX(LowCaPyroxenePhase, 1), 0.05);
    EXPECT_EQ(PhaseCompX(HiCaPyroxenePhase, 1), 0.75);
    // Olivine's Ni at 1473.15 K, worked by hand for this basalt: 15.0991374.
    EXPECT_NEAR(PartitionCoef(8, kOlivine), 15.099137388915937, 1e-11);
    EXPECT_NEAR(LiquidTrace(8), BulkTrace(8) / (0.1 * 15.099137388915937 + 0.9), 1e-9);
    // Every cell bounded by BigD before the balance.
    EXPECT_EQ(PartitionCoef(1, 20), 10000.0);

    // The same table as a direct call with those ratios; different ratios
    // give a different table.
    Array2<Real, 1, 40, 1, 38> fromBalance = PartitionCoef;
    auto direct = [&](double x1, double x3, double x4) {
        PartitionCoef.fill(20000.0);
        double X1 = x1, X2 = x1, X3 = x3, X4 = x4;
        BigD(1473.15, 1000.0, LiquidWt, X1, X2, X3, X4);
        int differing = 0;
        for (int e = 1; e <= 40; ++e)
            for (int p = 1; p <= 38; ++p)
                if (PartitionCoef(e, p) != fromBalance(e, p)) ++differing;
        return differing;
    };
    EXPECT_EQ(direct(0.05, 0.75, 0.3), 0);
    EXPECT_GT(direct(0.5, 0.75, 0.3), 0) << "X1 from LowCaPyroxene";
    EXPECT_GT(direct(0.05, 0.5, 0.3), 0) << "X3 from HiCaPyroxene";
    EXPECT_GT(direct(0.05, 0.75, 0.5), 0) << "X4 from Spinel";
}

// BigD switched off: the table is used as it stands; a BigD fault is
// reported by BigD and the balance still runs.
TEST_F(TraceMassBalanceTest, BigDOffOrFaultingLeavesTheBalanceRunning) {
    LoadBigDConstants();
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = 5.0;
    BigDOption(1) = true;
    setCoef(kOlivine, 20000.0);
    PhaseMass(kOlivine) = 10.0;
    step(100.0, 90.0);
    EXPECT_EQ(PartitionCoef(8, kOlivine), 20000.0);
    EXPECT_FALSE(AbortFlag);

    SetUp();
    LoadBigDConstants();
    BigDOption(1) = true;
    BigDOption(0) = false;
    setCoef(kOlivine, 2.0);
    PhaseMass(kOlivine) = 10.0;
    SystemMass = 100.0;
    LiquidMass = 90.0;
    TraceMassBalance(0.0, 1000.0, LiquidWt, LiquidMass, PhaseMass, LiquidTrace);  // T = 0 faults inside BigD
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text.rfind("Unexpected error in subroutine BigD.", 0), 0u);
    EXPECT_NEAR(LiquidTrace(8), BulkTrace(8) / (0.1 * 2.0 + 0.9), 1e-12);
}

}  // namespace
}  // namespace orva
