#include "database/FluidSpecies.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/FluidEquationOfState.h"
#include "database/Gibbs.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class FluidSpeciesTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
};

struct Species {
    const char* name;
    int index;   // FluidSpeciesIndex
    int number;  // SpeciesIndex
    double hf, s0;
};
constexpr Species kSpecies[] = {
    {"H2O", 1, 13, -241818.46, 188.715}, {"CO2", 2, 14, -393509.38, 213.635},
    {"H2S", 3, 69, -20627.12, 205.685},  {"SO2", 4, 70, -296829.7, 248.111},
    {"CO", 5, 71, -110524.54, 197.564},  {"CH4", 6, 73, -74809, 186.155},
};

struct Fluid {
    double V, lnPhi, hRes;
};
Fluid pureFluid(int k, double T, double P) {
    Array1<Real, 0, 6> x, lnPhi;
    x(k) = 1;
    Fluid f;
    DuanFugacity(T, P, x, f.V, lnPhi, f.hRes);
    f.lnPhi = lnPhi(k);
    return f;
}

TEST_F(FluidSpeciesTest, IdealGasIsItsReferenceValueAt298K) {
    for (const Species& s : kSpecies) {
        Real v, h, st, cp, g;
        GibbsFluidSpecies(1000, 1, s.name, v, h, st, cp, g, false);  // selects the gas data
        double H, S, Cp, G;
        GasStandardState(298.15, H, S, Cp, G);
        EXPECT_DOUBLE_EQ(H, s.hf) << s.name;
        EXPECT_DOUBLE_EQ(S, s.s0) << s.name;
        EXPECT_NEAR(G, s.hf - 298.15 * s.s0, 1e-9 * std::fabs(s.hf)) << s.name;
        // The ideal-gas enthalpy follows its heat capacity.
        const double T = 900, d = 0.01;
        double Hp, Hm, x1, x2, x3;
        GasStandardState(T + d, Hp, x1, x2, x3);
        GasStandardState(T - d, Hm, x1, x2, x3);
        GasStandardState(T, H, S, Cp, G);
        EXPECT_NEAR((Hp - Hm) / (2 * d), Cp, 1e-6) << s.name;
    }
}

// The analytic route: ideal gas corrected by the pure species' fugacity
// coefficient; at 1 bar the ln P term vanishes.
TEST_F(FluidSpeciesTest, AnalyticRouteIsTheIdealGasCorrectedByTheEquationOfState) {
    for (const Species& s : kSpecies) {
        for (double P : {1.0, 2500.0}) {
            const double T = 1273.15;
            Real V, H, S, Cp, G;
            GibbsFluidSpecies(T, P, s.name, V, H, S, Cp, G, false);
            double hIg, sIg, cpIg, gIg;
            GasStandardState(T, hIg, sIg, cpIg, gIg);
            const Fluid f = pureFluid(s.index, T, P);
            EXPECT_NEAR(G, gIg + R * T * (std::log(P) + f.lnPhi), 1e-7) << s.name << " " << P;
            EXPECT_EQ(V, f.V) << s.name;
            EXPECT_NEAR(H, hIg + f.hRes, 1e-7) << s.name;
            EXPECT_NEAR(S, (H - G) / T, 1e-10) << s.name;
            // The heat capacity's residual term is HRes over T - 298.15.
            EXPECT_NEAR(Cp, cpIg - f.hRes / (T - 298.15), 1e-10) << s.name;
        }
    }
}

// The residual term of the heat capacity has a pole at 298.15 K. There the
// two sides' mean, -dHRes/dT, stands in, so a standard-state call at 25 C
// completes; every other value of that call is as at any temperature.
TEST_F(FluidSpeciesTest, HeatCapacityAt298KIsTheLimitOfItsTwoSides) {
    for (const Species& s : kSpecies) {
        for (double P : {1.0, 100.0}) {
            Real V, H, S, Cp, G;
            GibbsFluidSpecies(298.15, P, s.name, V, H, S, Cp, G, false);
            const double d = 0.01;
            Real v1, h1, s1, cpPlus, g1, cpMinus;
            GibbsFluidSpecies(298.15 + d, P, s.name, v1, h1, s1, cpPlus, g1, false);
            GibbsFluidSpecies(298.15 - d, P, s.name, v1, h1, s1, cpMinus, g1, false);
            EXPECT_NEAR(Cp, (cpPlus + cpMinus) / 2, 0.05) << s.name << " " << P;
            // Near the pole the sides themselves run off.
            EXPECT_GT(std::fabs(cpPlus - cpMinus), 10.0) << s.name << " " << P;
            // G, H and S are what they are at any other temperature.
            double hIg, sIg, cpIg, gIg;
            GasStandardState(298.15, hIg, sIg, cpIg, gIg);
            const Fluid f = pureFluid(s.index, 298.15, P);
            EXPECT_NEAR(G, gIg + R * 298.15 * (std::log(P) + f.lnPhi), 1e-7) << s.name;
            EXPECT_NEAR(H, s.hf + f.hRes, 1e-7) << s.name;
        }
    }
}

TEST_F(FluidSpeciesTest, GibbsCompletesAt25C) {
    Gibbs(298.15, 1);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
    for (int k : {13, 14, 69, 70, 71, 73, 89}) EXPECT_TRUE(std::isfinite(EndmemberCp0(k))) << k;
}

// Dissolved CO2: entropy, enthalpy and heat capacity are central differences
// of G with a 0.1 K step, G itself the value at T; V comes from the volume
// polynomial of the last evaluation (at T).
TEST_F(FluidSpeciesTest, NumericRouteDifferentiatesGibbsEnergyBy0_1K) {
    const double T = 1473.15, P = 5000;
    Real V, H, S, Cp, G;
    GibbsFluidSpecies(T, P, "CO2", V, H, S, Cp, G, true);
    Array1<Real, 0, 6> x, lnPhi;
    x(2) = 1;
    double hRes, gm, gp, g0;
    Real vm, vp, v0;
    GibbsVolatileNumeric(T - 0.1, P, 2, x, lnPhi, hRes, vm, gm);
    GibbsVolatileNumeric(T + 0.1, P, 2, x, lnPhi, hRes, vp, gp);
    GibbsVolatileNumeric(T, P, 2, x, lnPhi, hRes, v0, g0);
    EXPECT_EQ(G, g0);
    EXPECT_EQ(V, v0);
    EXPECT_NEAR(S, -(gp - gm) / 0.2, 1e-9);
    EXPECT_NEAR(Cp, -(gp + gm - 2 * g0) * T / 0.01, 1e-6);
    EXPECT_NEAR(H, g0 + T * S, 1e-6);
    // The volume is the polynomial Vm(T, p) in m3/mol (p in Pa), in J/bar.
    const double p = 1e5 * P;
    const double vm3 = (1.3089e-04 - 3.1556e-07 * T + 2.4984e-10 * T * T - 5.9574e-14 * T * T * T) +
                       (2.5991e-13 - 2.8705e-16 * T + 8.2935e-20 * T * T) * p +
                       (-4.4169e-24 + 9.8291e-28 * T) * p * p + 1.1255e-33 * p * p * p;
    EXPECT_NEAR(V, 1e5 * vm3, 1e-12);
}

// The fluid term of dissolved CO2 is always taken at 1 bar. At 1400 K, where
// the temperature-referred term vanishes, G(P) - G(1 bar) is the integral of
// the volume over P, with no R T ln P in it.
TEST_F(FluidSpeciesTest, DissolvedCarbonDioxideGainsOnlyItsVolumeIntegral) {
    const double T = 1400, P = 20000;
    Array1<Real, 0, 6> x, lnPhi;
    x(2) = 1;
    double hRes, g1, gP;
    Real v;
    GibbsVolatileNumeric(T, 1, 2, x, lnPhi, hRes, v, g1);
    GibbsVolatileNumeric(T, P, 2, x, lnPhi, hRes, v, gP);
    auto volume = [&](double pb) {
        double g;
        Real vol;
        GibbsVolatileNumeric(T, pb, 2, x, lnPhi, hRes, vol, g);
        return double(vol);
    };
    // V is cubic in P: Simpson's rule on two halves is exact.
    const double m = (1 + P) / 2;
    const double integral = (m - 1) / 6 * (volume(1) + 4 * volume((1 + m) / 2) + volume(m)) +
                            (P - m) / 6 * (volume(m) + 4 * volume((m + P) / 2) + volume(P));
    EXPECT_NEAR(gP - g1, integral, 1e-6);
}

TEST_F(FluidSpeciesTest, UnknownSpeciesAndNumericRouteForOthersAreInvalid) {
    Real v, h, s, cp, g;
    for (const char* name : {"N2", "h2o", "", "H2O "}) {
        try {
            GibbsFluidSpecies(1000, 1, name, v, h, s, cp, g, false);
            ADD_FAILURE() << "'" << name << "' accepted";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), FaultKind::InvalidCall) << name;
        }
    }
    EXPECT_THROW(GibbsFluidSpecies(1000, 1, "H2O", v, h, s, cp, g, true), Fault);
}

TEST_F(FluidSpeciesTest, NonPositivePressureFailsInItsLogarithm) {
    Real v, h, s, cp, g;
    try {
        GibbsFluidSpecies(1000, -5, "CO", v, h, s, cp, g, false);
        ADD_FAILURE() << "negative pressure accepted";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind(), FaultKind::InvalidCall);
    }
}

}  // namespace
}  // namespace orva
