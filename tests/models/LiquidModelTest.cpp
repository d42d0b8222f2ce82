#include "models/LiquidModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/LiquidInteraction.h"
#include "database/ThermoConstants.h"
#include "models/CompositionConversions.h"
#include "models/NaturalCompositions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using test::NaturalComposition;
using Vec15 = Array1<Real, 1, 15>;

const std::string kAborting = "\n   ....Aborting";

// Standard states that obey G0 = H0 - T S0 with constant H0 and S0, so that
// -dG0/dT = S0 exactly; plausible magnitudes for silicate liquids.
double H0Of(int j) { return -1.2e6 + 61000.0 * j; }
double S0Of(int j) { return 55.0 + 9.5 * j; }

class LiquidModelTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
        ThermodynamicData();
        ApplyStartupCorrections();
        SetStandardStates(1473.15);
    }

    static void SetStandardStates(double T) {
        for (int j = 1; j <= 15; ++j) {
            LiquidH0(j) = H0Of(j);
            LiquidS0(j) = S0Of(j);
            LiquidG0(j) = H0Of(j) - T * S0Of(j);
        }
    }

    // Mole fractions of a natural liquid through the conversion chain.
    static Vec15 FractionsOf(const NaturalComposition& c) {
        Vec15 wt = test::ToArray(c), moles, comps, x;
        OxideWtToMoles(wt, moles);
        MolesComponents(moles, comps);
        EXPECT_TRUE(MoleFractions(comps, x, 15));
        return x;
    }

    static Vec15 Fractions(std::initializer_list<std::pair<int, double>> entries) {
        Vec15 x;
        for (auto [k, v] : entries) x(k) = v;
        return x;
    }

    Vec15 mu, s, h;
};

// The mixing part of the liquid's Gibbs energy, written out independently of
// the chemical potentials, for n(1..13) moles of a liquid without CO2 and
// FeS: ideal mixing of the anhydrous components over the water-free melt,
// doubled ideal term for water, regular-solution excess. G = sum n G0 + this.
double MixingG(const Vec15& n, double T) {
    double N = 0.0, nA = 0.0;
    for (int i = 1; i <= 13; ++i) N += n(i);
    for (int i = 1; i <= 12; ++i) nA += n(i);
    double ideal = 0.0;
    for (int i = 1; i <= 12; ++i)
        if (n(i) > 0.0) ideal += n(i) * std::log(n(i) / N);
    if (n(13) > 0.0) ideal += 2.0 * n(13) * std::log(n(13) / N);
    ideal += nA * std::log(nA / N);
    double excess = 0.0;
    for (int i = 1; i <= 12; ++i)
        for (int j = i + 1; j <= 13; ++j) excess += n(i) * n(j) * LiqW(i, j);
    return R * T * ideal + excess / N;
}

NaturalComposition WithoutCO2(NaturalComposition c) {
    c.wt[13] = 0.0;
    return c;
}

NaturalComposition Dry(NaturalComposition c) {
    c.wt[12] = 0.0;
    return c;
}

// Where the potentials derive from one Gibbs energy (no CO2, no FeS): the
// sum of X mu is G (Euler), and each mu is the derivative of G in its
// component's moles. A mistyped or transposed W, a wrong ideal term or a
// misplaced -Gex fails one of the two.
TEST_F(LiquidModelTest, PotentialsAreTheDerivativesOfOneGibbsEnergy) {
    struct Case {
        const char* what;
        Vec15 x;
    };
    Vec15 spread;
    for (int k = 1; k <= 13; ++k) spread(k) = (1.0 + 0.1 * k) / 22.1;
    const Case cases[] = {
        {"evenly spread over 1..13", spread},
        {"hydrous arc basalt without CO2", FractionsOf(WithoutCO2(test::kHydrousBasalt))},
        {"dry basalt", FractionsOf(Dry(test::kMorb))},
        {"rhyolite without Cr", FractionsOf(test::kRhyolite)},
    };
    const double T = 1473.15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.x(14), 0.0);
        ASSERT_EQ(c.x(15), 0.0);
        Vec15 x = c.x;
        // G_liquid sums the shared potentials, as the engine leaves them.
        u_Liquid(0, x, LiquidMu, LiquidPartialS, LiquidPartialH, T, 1000.0);
        ASSERT_FALSE(AbortFlag);
        double G = 0.0;
        G_liquid(x, G);

        double linear = 0.0;
        for (int i = 1; i <= 13; ++i) linear += x(i) * LiquidG0(i);
        EXPECT_NEAR(G, linear + MixingG(x, T), 1e-6);

        for (int j = 1; j <= 13; ++j) {
            if (x(j) <= 0.0) continue;
            const double step = std::min(1e-6, 1e-3 * x(j));
            Vec15 up = x, down = x;
            up(j) = x(j) + step;
            down(j) = x(j) - step;
            const double dG = (MixingG(up, T) - MixingG(down, T)) / (2.0 * step);
            EXPECT_NEAR(LiquidMu(j) - LiquidG0(j), dG, 0.05) << "component " << j;
        }
    }
}

// No excess term depends on T: S = -dmu/dT and H = d(mu/T)/d(1/T) for every
// component, CO2 and FeS included, given standard states with S0 = -dG0/dT.
TEST_F(LiquidModelTest, PartialEntropiesAndEnthalpiesFollowFromTheTemperatureDerivative) {
    Vec15 x = FractionsOf(test::kSulfurBasalt);
    for (int k = 1; k <= 15; ++k) ASSERT_GT(x(k), 0.0) << k;
    const double T = 1473.15, P = 2000.0, dT = 0.5;
    Vec15 muUp, muDown, unused1, unused2;
    SetStandardStates(T + dT);
    u_Liquid(0, x, muUp, unused1, unused2, T + dT, P);
    SetStandardStates(T - dT);
    u_Liquid(0, x, muDown, unused1, unused2, T - dT, P);
    SetStandardStates(T);
    u_Liquid(0, x, mu, s, h, T, P);
    ASSERT_FALSE(AbortFlag);
    for (int j = 1; j <= 15; ++j) {
        EXPECT_NEAR(s(j), -(muUp(j) - muDown(j)) / (2.0 * dT), 1e-6) << j;
        const double dInvT = 1.0 / (T + dT) - 1.0 / (T - dT);
        EXPECT_NEAR(h(j), (muUp(j) / (T + dT) - muDown(j) / (T - dT)) / dInvT, 1e-3) << j;
        EXPECT_DOUBLE_EQ(h(j), mu(j) + T * s(j)) << j;
    }
}

// Small liquids whose potentials are written out by hand from the parameter
// table: the CO2 expression (water, solubility and melt terms), the water
// potential with its H2O-CO2 term, and the FeS row.
TEST_F(LiquidModelTest, PotentialsOfSmallLiquidsWorkedByHand) {
    const double T = 1500.0, P = 5000.0, RT = R * T, lnP = std::log(P);
    auto G0 = [](int j) { return double(LiquidG0(j)); };
    SetStandardStates(T);
    struct Case {
        const char* what;
        Vec15 x;
        int j;
        double want;
    };
    const Case cases[] = {
        {"CO2 in SiO2-Al2O3: a, b and the melt's own W(1,3)", Fractions({{1, 0.5}, {3, 0.3}, {14, 0.2}}), 14,
         G0(14) + RT * std::log(0.2) + (-1640 * 0.5 - 423000 * 0.3) + lnP * (723 * 0.5 + 36400 * 0.3) -
             0.5 * 0.3 * -39120},
        {"SiO2 beside CO2: its sum runs over 1..13 only", Fractions({{1, 0.5}, {3, 0.3}, {14, 0.2}}), 1,
         G0(1) + RT * std::log(0.5) + -39120 * 0.3 - 0.5 * 0.3 * -39120},
        {"CO2 in hydrous SiO2: H2O-CO2 and W(13,1) terms", Fractions({{1, 0.6}, {13, 0.3}, {14, 0.1}}), 14,
         G0(14) + RT * std::log(0.1) + 9210 * 0.3 * 0.9 - 0.6 * 0.3 * 30967 + 0.6 * 0.7 * (-1640 + lnP * 723)},
        {"water with CO2: doubled ideal term, W(14,13) in its sum", Fractions({{1, 0.6}, {13, 0.3}, {14, 0.1}}),
         13, G0(13) + 2 * RT * std::log(0.3) + 30967 * 0.6 + 9210 * 0.1 - 0.6 * 0.3 * 30967},
        {"SiO2 in the hydrous melt: RT ln(1 - X_H2O)", Fractions({{1, 0.6}, {13, 0.3}, {14, 0.1}}), 1,
         G0(1) + RT * std::log(0.6) + 30967 * 0.3 - 0.6 * 0.3 * 30967 + RT * std::log(0.7)},
        {"FeS in hydrous SiO2", Fractions({{1, 0.7}, {13, 0.2}, {15, 0.1}}), 15,
         G0(15) + RT * std::log(0.1) + 55400 * 0.7 - 0.7 * 0.2 * 30967 + RT * std::log(0.8)},
        // H2O and CO2 alone: no CO2-free melt, whose terms vanish with it.
        {"CO2 alone: its standard state", Fractions({{14, 1.0}}), 14, G0(14)},
        {"CO2 beside water alone: the H2O-CO2 term only", Fractions({{13, 0.3}, {14, 0.7}}), 14,
         G0(14) + RT * std::log(0.7) + 9210 * 0.3 * 0.3},
        {"water beside CO2 alone", Fractions({{13, 0.3}, {14, 0.7}}), 13, G0(13) + 2 * RT * std::log(0.3) + 9210 * 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec15 x = c.x;
        u_Liquid(0, x, mu, s, h, T, P);
        ASSERT_FALSE(AbortFlag);
        EXPECT_NEAR(mu(c.j), c.want, 1e-6);
        const double ideal = (c.j == 13 ? 2 * R : R) * std::log(x(c.j));
        const double waterFree = (c.j == 13 || c.j == 14) ? 0.0 : R * std::log(1.0 - x(13));
        EXPECT_NEAR(s(c.j), LiquidS0(c.j) - ideal - waterFree, 1e-9);
    }
}

// Which = j writes entry j alone, with the value the full call gives it.
TEST_F(LiquidModelTest, OneComponentAtATime) {
    Vec15 x = FractionsOf(test::kSulfurBasalt);
    Vec15 muAll, sAll, hAll;
    u_Liquid(0, x, muAll, sAll, hAll, 1473.15, 3000.0);
    for (int which = 1; which <= 15; ++which) {
        SCOPED_TRACE(which);
        mu.fill(1.5);
        s.fill(2.5);
        h.fill(3.5);
        u_Liquid(which, x, mu, s, h, 1473.15, 3000.0);
        for (int j = 1; j <= 15; ++j) {
            EXPECT_EQ(mu(j), j == which ? double(muAll(j)) : 1.5) << j;
            EXPECT_EQ(s(j), j == which ? double(sAll(j)) : 2.5) << j;
            EXPECT_EQ(h(j), j == which ? double(hAll(j)) : 3.5) << j;
        }
    }
    EXPECT_FALSE(AbortFlag);
}

// Absent components (zero or negative fractions) get zeros, not faults.
TEST_F(LiquidModelTest, AbsentComponentsGetZeros) {
    Vec15 dry = FractionsOf(Dry(test::kMorb));
    dry(2) = -0.01;
    mu.fill(9.0);
    s.fill(9.0);
    h.fill(9.0);
    u_Liquid(0, dry, mu, s, h, 1473.15, 1.0);
    EXPECT_FALSE(AbortFlag);
    for (int j : {2, 13, 14, 15}) {
        EXPECT_EQ(mu(j), 0.0) << j;
        EXPECT_EQ(s(j), 0.0) << j;
        EXPECT_EQ(h(j), 0.0) << j;
    }
    // Dry: no water-free correction.
    EXPECT_DOUBLE_EQ(s(1), S0Of(1) - R * std::log(dry(1)));
}

// Pure water takes no logarithm of 1 - X_H2O = 0: the anhydrous entries are
// skipped, and water is its standard state.
TEST_F(LiquidModelTest, PureWaterIsItsStandardState) {
    Vec15 x = Fractions({{13, 1.0}});
    const double T = 1273.15;
    SetStandardStates(T);
    u_Liquid(0, x, mu, s, h, T, 2000.0);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(mu(13), LiquidG0(H2OLiquid));
    EXPECT_EQ(s(13), LiquidS0(H2OLiquid));
    EXPECT_DOUBLE_EQ(h(13), H0Of(13));
    for (int j = 1; j <= 15; ++j) {
        if (j == 13) continue;
        EXPECT_EQ(mu(j), 0.0) << j;
    }
}

// Faults end the computation at the faulting component, keep what was
// written before and are reported whatever ReportErrors says.
TEST_F(LiquidModelTest, FaultsAreReportedUnderULiquid) {
    struct Case {
        const char* what;
        Vec15 x;
        int which;
        double pb;
        const char* fault;
        int lastWritten;  // entries 1..lastWritten are written, the rest keep 4.0
    };
    const Case cases[] = {
        {"X_H2O = 1 with TiO2 present: ln(0)", Fractions({{2, 0.1}, {13, 1.0}}), 0, 1000.0,
         "Invalid procedure call or argument", 1},
        {"no CO2-free melt left: Y = 0", Fractions({{1, 0.1}, {13, 0.5}, {14, 0.5}}), 14, 1000.0,
         "Division by zero", 0},
        {"CO2 at zero pressure", Fractions({{1, 0.9}, {14, 0.1}}), 0, 0.0, "Invalid procedure call or argument",
         13},
        {"no component 16", Fractions({{1, 1.0}}), 16, 1000.0, "Subscript out of range", 0},
        {"no component -1", Fractions({{1, 1.0}}), -1, 1000.0, "Subscript out of range", 0},
    };
    for (bool report : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            AbortFlag = false;
            ReportErrors = report;
            hostScript.messages.clear();
            Vec15 x = c.x;
            mu.fill(4.0);
            u_Liquid(c.which, x, mu, s, h, 1473.15, c.pb);
            EXPECT_TRUE(AbortFlag);
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, std::string(c.fault) + " error in subroutine u_Liquid." + kAborting);
            for (int j = 1; j <= 15; ++j) EXPECT_EQ(mu(j) == 4.0, j > c.lastWritten) << j;
        }
    }

    TrapErrors = false;
    Vec15 x = Fractions({{2, 0.1}, {13, 1.0}});
    EXPECT_THROW(u_Liquid(0, x, mu, s, h, 1473.15, 1000.0), Fault);
}

TEST_F(LiquidModelTest, GLiquidKeepsItsPartialSumOnAFault) {
    for (int i = 1; i <= 15; ++i) LiquidMu(i) = -1000.0 * i;
    DynArray1<Real> shortX(1, 10);
    for (int i = 1; i <= 10; ++i) shortX(i) = 0.1;
    double G = 42.0;
    G_liquid(shortX, G);
    EXPECT_TRUE(AbortFlag);
    EXPECT_DOUBLE_EQ(G, -0.1 * 1000.0 * 55.0);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Subscript out of range error in subroutine G_liquid." + kAborting);

    AbortFlag = false;
    ReportErrors = false;
    G_liquid(shortX, G);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(hostScript.messages.size(), 1u);
}

}  // namespace
}  // namespace orva
