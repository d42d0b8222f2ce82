#include "common/Constants.h"
#include "database/LiquidStandardStates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/inputs/Startup.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/FluidSpecies.h"
#include "database/Gibbs.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class LiquidStandardStatesTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
    void gibbs(double T, double Pb) {
        Gibbs(T, Pb);
        ASSERT_FALSE(AbortFlag) << T << " K, " << Pb << " bar";
    }
};

// Components on the volume model: all but water (13) and CO2 (14).
constexpr int kVolumeModel[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15};
// Components whose end-member row is also a species on the generic route
// (row 5 is rebuilt from other spinels, rows 13 and 14 are fluids).
constexpr int kGenericSolids[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 15};

TEST_F(LiquidStandardStatesTest, AtOneBarThePressureTermVanishes) {
    for (double T : {1000.0, 1673.0, 1900.0}) {
        gibbs(T, 1);
        for (int k : kVolumeModel) {
            EXPECT_NEAR(LiquidV(k), LiqCompV(k) + LiqCompDVDT(k) * (T - 1673), 1e-15) << k << " at " << T;
            if (T == 1673) {
                EXPECT_EQ(LiquidV(k), LiqCompV(k)) << k;
            }
            if (k != 1) {
                EXPECT_NEAR(LiquidG0(k), LiquidH0(k) - T * LiquidS0(k), 1e-8) << k << " at " << T;
            }
        }
    }
}

// H and S are 1-bar values; G carries the integral over P of the full volume
// V + dV/dT tau + (dV/dP + d2V/dTdP tau)(P - 1) + d2V/dP2 (P - 1)^2 / 2 (tau =
// T - 1673), which Simpson's rule integrates exactly.
TEST_F(LiquidStandardStatesTest, PressureEntersGAsTheIntegralOfTheFullVolume) {
    const double T = 1473.15, P = 8000;
    gibbs(T, 1);
    double g1[16], h1[16], s1[16];
    for (int k : kVolumeModel) {
        g1[k] = LiquidG0(k);
        h1[k] = LiquidH0(k);
        s1[k] = LiquidS0(k);
    }
    gibbs(T, P);
    const double tau = T - 1673;
    for (int k : kVolumeModel) {
        auto fullVolume = [&](double p) {
            return LiqCompV(k) + LiqCompDVDT(k) * tau + (LiqCompDVDP(k) + LiqCompD2VDTDP(k) * tau) * (p - 1) +
                   LiqCompD2VDP2(k) * (p - 1) * (p - 1) / 2;
        };
        const double integral = (P - 1) / 6 * (fullVolume(1) + 4 * fullVolume((1 + P) / 2) + fullVolume(P));
        EXPECT_NEAR(LiquidG0(k) - g1[k], integral, 1e-7) << k;
        EXPECT_EQ(LiquidH0(k), h1[k]) << k;
        EXPECT_EQ(LiquidS0(k), s1[k]) << k;
        // V carries the first-order terms only.
        EXPECT_NEAR(LiquidV(k), LiqCompV(k) + LiqCompDVDT(k) * tau + LiqCompDVDP(k) * (P - 1), 1e-14) << k;
    }
}

// At its fusion temperature a component's liquid lies above its solid by the
// fusion enthalpy and entropy: the solid route (with the full lambda
// transition for rows 4, 11 and 12) and the liquid's are the same integrals.
TEST_F(LiquidStandardStatesTest, AtFusionTheLiquidIsTheSolidPlusItsFusion) {
    for (int k : kGenericSolids) {
        const double tf = LiqCompTfus(k), sf = LiqCompSfus(k);
        gibbs(tf, 1);
        EXPECT_NEAR(LiquidH0(k) - EndmemberH0(k), tf * sf, 1e-6) << k;
        EXPECT_NEAR(LiquidS0(k) - EndmemberS0(k), sf, 1e-9) << k;
    }
}

// Below its fusion temperature a liquid is extrapolated with its constant Cp
// (no switch to the solid), while the Cp it reports is the solid row's.
TEST_F(LiquidStandardStatesTest, LiquidsAreExtrapolatedAndReportTheSolidsCp) {
    const double T = 1100, h = 0.01;
    for (int k : kGenericSolids) {
        if (k == 1) continue;  // silica has its own liquid Cp, below
        ASSERT_LT(T, LiqCompTfus(k));
        gibbs(T + h, 1);
        const double hp = LiquidH0(k), sp = LiquidS0(k);
        gibbs(T - h, 1);
        const double hm = LiquidH0(k), sm = LiquidS0(k);
        gibbs(T, 1);
        EXPECT_NEAR((hp - hm) / (2 * h), LiqCompCp(k), 1e-4) << k;
        EXPECT_NEAR(T * (sp - sm) / (2 * h), LiqCompCp(k), 1e-4) << k;
        EXPECT_EQ(LiquidCp0(k), EndmemberCp0(k)) << k;
        EXPECT_GT(std::fabs(LiquidCp0(k) - LiqCompCp(k)), 1.0) << k;
    }
}

TEST_F(LiquidStandardStatesTest, SilicaChangesItsHeatCapacityAt1480K) {
    auto cpGlass = [](double T) { return 127.3 - 0.010777 * T + 431270 / (T * T) - 463.8 / std::sqrt(T); };
    gibbs(1480, 1);
    const double h = LiquidH0(SiO2Liquid), s = LiquidS0(SiO2Liquid);
    EXPECT_NEAR(LiquidCp0(SiO2Liquid), cpGlass(1480), 1e-12);
    EXPECT_NEAR(LiquidCp0(SiO2Liquid), 99.491, 5e-4);
    gibbs(1480 + 1e-9, 1);
    EXPECT_EQ(LiquidCp0(SiO2Liquid), 81.373);
    EXPECT_NEAR(LiquidH0(SiO2Liquid), h, 1e-6);
    EXPECT_NEAR(LiquidS0(SiO2Liquid), s, 1e-9);
    // Below 1480 K H follows Cp_g.
    const double d = 0.01;
    gibbs(1200 + d, 1);
    const double hp = LiquidH0(SiO2Liquid);
    gibbs(1200 - d, 1);
    EXPECT_NEAR((hp - LiquidH0(SiO2Liquid)) / (2 * d), cpGlass(1200), 1e-4);
}

// The silica liquid's Gibbs energy carries an empirical correction
// 1000 (0.75743 - 0.0044426 t + 2.4167e-6 t^2), t in C, that H and S do not.
TEST_F(LiquidStandardStatesTest, SilicaGibbsEnergyCarriesItsCorrection) {
    struct Case {
        double T, correction;
    };
    const Case cases[] = {{1473.15, -1093.642}, {1773.15, -468.895}, {873.15, -1038.118}};
    for (const Case& c : cases) {
        gibbs(c.T, 1);
        EXPECT_NEAR(LiquidG0(SiO2Liquid) - (LiquidH0(SiO2Liquid) - c.T * LiquidS0(SiO2Liquid)), c.correction, 1e-6) << c.T;
    }
}

// Water's solution term is a polynomial in P itself (not P - 1): it does not
// vanish at 1 bar, and G from 0 to 1 bar grows by the volume's integral.
TEST_F(LiquidStandardStatesTest, WaterPressureTermStartsAtZeroBar) {
    const double T = 1473.15;
    // Below 1 bar the fluid species fault; the liquid components alone.
    LiquidStandardStates(T, 0);
    const double g0 = LiquidG0(H2OLiquid);
    LiquidStandardStates(T, 0.5);
    const double vMid = LiquidV(H2OLiquid);
    gibbs(T, 1);
    EXPECT_GT(LiquidG0(H2OLiquid) - g0, 1.0);
    EXPECT_NEAR(LiquidG0(H2OLiquid) - g0, vMid, 1e-6);
    EXPECT_NEAR(LiquidH0(H2OLiquid), LiquidG0(H2OLiquid) + T * LiquidS0(H2OLiquid), 1e-8);
}

TEST_F(LiquidStandardStatesTest, CarbonDioxideIsTheDissolvedFluid) {
    const double T = 1373.15, P = 4000;
    gibbs(T, P);
    Real v, h, s, cp, g;
    GibbsFluidSpecies(T, P, "CO2", v, h, s, cp, g, true);
    EXPECT_EQ(LiquidG0(CO2Liquid), g);
    EXPECT_EQ(LiquidH0(CO2Liquid), h);
    EXPECT_EQ(LiquidS0(CO2Liquid), s);
    EXPECT_EQ(LiquidV(CO2Liquid), v);
    EXPECT_EQ(LiquidCp0(CO2Liquid), cp);
}

}  // namespace
}  // namespace orva
