#include "database/Gibbs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/FluidSpecies.h"
#include "database/LiquidStandardStates.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class GibbsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
};

// Every array Gibbs writes, copied out.
struct StandardStates {
    std::array<double, 92> G{}, H{}, S{}, V{}, Cp{};
    std::array<double, 16> lG{}, lH{}, lS{}, lV{}, lCp{};
    double gO2 = 0;
};

StandardStates snapshot() {
    StandardStates s;
    for (int k = 1; k <= 91; ++k) {
        s.G[k] = EndmemberG0(k);
        s.H[k] = EndmemberH0(k);
        s.S[k] = EndmemberS0(k);
        s.V[k] = EndmemberV0(k);
        s.Cp[k] = EndmemberCp0(k);
    }
    for (int k = 1; k <= 15; ++k) {
        s.lG[k] = LiquidG0(k);
        s.lH[k] = LiquidH0(k);
        s.lS[k] = LiquidS0(k);
        s.lV[k] = LiquidV(k);
        s.lCp[k] = LiquidCp0(k);
    }
    s.gO2 = GO2;
    return s;
}

bool sameSpecies(const StandardStates& a, const StandardStates& b, int k) {
    return a.G[k] == b.G[k] && a.H[k] == b.H[k] && a.S[k] == b.S[k] && a.V[k] == b.V[k] && a.Cp[k] == b.Cp[k];
}
bool sameLiquid(const StandardStates& a, const StandardStates& b, int k) {
    return a.lG[k] == b.lG[k] && a.lH[k] == b.lH[k] && a.lS[k] == b.lS[k] && a.lV[k] == b.lV[k] &&
           a.lCp[k] == b.lCp[k];
}

StandardStates at(double T, double Pb) {
    Gibbs(T, Pb);
    EXPECT_FALSE(AbortFlag) << T << " K";
    return snapshot();
}

// Berman heat capacity of row k at 1 bar, as the database defines it.
double bermanCp(int k, double T) {
    return MnrlK0(k) + MnrlK1(k) / std::sqrt(T) + MnrlK2(k) / (T * T) + MnrlK3(k) / (T * T * T);
}
// The generic route's Cp at (T, P): the Berman Cp and the volume's T-curvature term.
double genericCp(int k, double T, double P) {
    return bermanCp(k, T) - 2 * T * MnrlV0(k) * MnrlV4(k) * (P - 1);
}

// Species whose values do not come from the generic route alone at 298.15 K
// and 1 bar: built from others, fluids, silica (lambda integrals from 373 K
// down, and the low forms moved to meet the high forms at their
// transitions), pyrrhotite, FeS-Liq and FeO, albite (ordered at 298 K) and
// dolomite (its disorder terms start at 298 K).
const std::set<int> kNotGenericAtReference = {5, 13, 14, 21, 26, 27, 28, 56, 57, 65, 67, 68, 69, 70, 71, 73, 75};

TEST_F(GibbsTest, GenericRouteReturnsTheTableValuesAtTheReferenceState) {
    Gibbs(298.15, 1);
    ASSERT_FALSE(AbortFlag);
    for (int k = 1; k <= 76; ++k) {
        if (kNotGenericAtReference.count(k)) continue;
        const double h0 = MnrlH0(k), s0 = MnrlS0(k);
        EXPECT_NEAR(EndmemberH0(k), h0, 1e-9 * std::fabs(h0) + 1e-9) << MnrlName(k);
        EXPECT_NEAR(EndmemberS0(k), s0, 1e-10) << MnrlName(k);
        EXPECT_EQ(EndmemberV0(k), MnrlV0(k)) << MnrlName(k);
        EXPECT_NEAR(EndmemberG0(k), h0 - 298.15 * s0, 1e-9 * std::fabs(h0) + 1e-9) << MnrlName(k);
        EXPECT_NEAR(EndmemberCp0(k), bermanCp(k, 298.15), 1e-9 * std::fabs(bermanCp(k, 298.15)) + 1e-9)
            << MnrlName(k);
    }
}

TEST_F(GibbsTest, BelowTheReferenceTemperatureTheIntegralsRunBackwards) {
    Gibbs(250, 1);
    ASSERT_FALSE(AbortFlag);
    for (int k = 1; k <= 76; ++k) {
        if (kNotGenericAtReference.count(k) || MnrlV0(k) == 0) continue;
        // Every such row has a positive heat capacity around 275 K.
        ASSERT_GT(bermanCp(k, 275), 0) << MnrlName(k);
        EXPECT_LT(EndmemberH0(k), MnrlH0(k)) << MnrlName(k);
        EXPECT_LT(EndmemberS0(k), MnrlS0(k)) << MnrlName(k);
    }
}

// A transition adds its enthalpy step and the step's entropy at TL; the
// lambda heat capacity T (L1 + L2 T)^2 enters H and S below TL but never Cp.
TEST_F(GibbsTest, LambdaTransitionsStepHAndSButNotCp) {
    for (int k : {4, 11, 12, 24, 29, 40}) {
        const double tl = MnrlTLambda(k), ht = MnrlTransH(k);
        const double d = 1e-7;
        const StandardStates below = at(tl, 1);
        const StandardStates above = at(tl + d, 1);
        EXPECT_NEAR(above.H[k] - below.H[k], ht, 1e-3) << MnrlName(k);
        EXPECT_NEAR(above.S[k] - below.S[k], ht / tl, 1e-6) << MnrlName(k);
        EXPECT_NEAR(above.Cp[k], below.Cp[k], 1e-4) << MnrlName(k);
        EXPECT_NEAR(above.G[k], below.G[k], 1e-3) << MnrlName(k);

        // 50 K below the transition dH/dT exceeds Cp by the lambda heat capacity.
        const double T = tl - 50, h = 0.01;
        const double L1 = MnrlL1(k), L2 = MnrlL2(k);
        const StandardStates mid = at(T, 1);
        const double dHdT = (at(T + h, 1).H[k] - at(T - h, 1).H[k]) / (2 * h);
        EXPECT_NEAR(dHdT - mid.Cp[k], T * (L1 + L2 * T) * (L1 + L2 * T), 1e-3) << MnrlName(k);
    }
}

TEST_F(GibbsTest, LiquidComponentsAndFluidsAreCopiedUnchanged) {
    const double T = 1473.15, P = 3000;
    const StandardStates s = at(T, P);
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(s.G[76 + k], s.lG[k]) << k;
        EXPECT_EQ(s.H[76 + k], s.lH[k]) << k;
        EXPECT_EQ(s.S[76 + k], s.lS[k]) << k;
        EXPECT_EQ(s.V[76 + k], s.lV[k]) << k;
        EXPECT_EQ(s.Cp[76 + k], s.lCp[k]) << k;
    }
    // Species 13 and 14 are the fluids, never their database rows.
    struct Fluid {
        const char* name;
        int species;
    };
    for (const Fluid& f : {Fluid{"H2O", 13}, Fluid{"CO2", 14}, Fluid{"H2S", 69}, Fluid{"SO2", 70},
                           Fluid{"CO", 71}, Fluid{"CH4", 73}}) {
        Real v, h, st, cp, g;
        GibbsFluidSpecies(T, P, f.name, v, h, st, cp, g, false);
        EXPECT_EQ(s.G[f.species], g) << f.name;
        EXPECT_EQ(s.H[f.species], h) << f.name;
        EXPECT_EQ(s.S[f.species], st) << f.name;
        EXPECT_EQ(s.V[f.species], v) << f.name;
        EXPECT_EQ(s.Cp[f.species], cp) << f.name;
    }
}

// Species built from others: FeS-Liq, FeO and the three spinel-group
// combinations, for all five properties.
TEST_F(GibbsTest, DerivedSpeciesAreTheirCombinations) {
    const double T = 1373.15, P = 2500;
    const StandardStates s = at(T, P);
    EXPECT_NEAR(s.H[67], s.lH[15] - 35000, 1e-9);
    EXPECT_EQ(s.S[67], s.lS[15]);
    EXPECT_EQ(s.V[67], s.lV[15]);
    EXPECT_EQ(s.Cp[67], s.lCp[15]);
    EXPECT_NEAR(s.G[67], s.H[67] - T * s.S[67], 1e-6);
    EXPECT_NEAR(s.H[68], (s.lH[6] - s.lH[1]) / 2 + 20000, 1e-9);
    EXPECT_NEAR(s.S[68], (s.lS[6] - s.lS[1]) / 2, 1e-12);
    EXPECT_NEAR(s.V[68], (s.lV[6] - s.lV[1]) / 2, 1e-15);
    EXPECT_NEAR(s.Cp[68], (s.lCp[6] - s.lCp[1]) / 2, 1e-12);
    // FeO's G comes from 1-bar H and S: no pressure integral, no silica
    // correction, so it differs from the same combination of LiquidG0.
    EXPECT_NEAR(s.G[68], s.H[68] - T * s.S[68], 1e-6);
    EXPECT_GT(std::fabs(s.G[68] - ((s.lG[6] - s.lG[1]) / 2 + 20000)), 1.0);

    for (const auto* x : {&s.G, &s.H, &s.S, &s.V, &s.Cp}) {
        const auto& X = *x;
        EXPECT_NEAR(X[56], 2 * X[45] + X[32] - 2 * X[31], 1e-9 * std::fabs(X[56]) + 1e-12);
        EXPECT_NEAR(X[57], X[45] + X[40] - X[31], 1e-9 * std::fabs(X[57]) + 1e-12);
        EXPECT_NEAR(X[5], X[45] + X[30] - X[31], 1e-9 * std::fabs(X[5]) + 1e-12);
    }
}

TEST_F(GibbsTest, NephelineStepsAtItsTransitionWithGContinuous) {
    const double t = 1180.15, d = 1e-7;
    const StandardStates at0 = at(t, 1);
    const StandardStates above = at(t + d, 1);
    EXPECT_NEAR(above.H[24] - at0.H[24], 2393, 1e-3);
    EXPECT_NEAR(above.S[24] - at0.S[24], 2393 / 1180.15, 1e-6);
    EXPECT_NEAR(above.G[24], at0.G[24], 1e-3);
    EXPECT_NEAR(above.V[24], at0.V[24], 1e-9);
}

// A transition part of the way through: at the point the share names, each
// array is the mix of the two ends, and a polymorph group that the ends
// choose differently carries the mix of the two choices; anywhere else the
// share does nothing. The check of a step between two points finds the
// transitions of the species it is given and leaves the tables as they were.
TEST_F(GibbsTest, ATransitionShareMixesTheTwoSidesAtItsPointOnly) {
    // Nepheline across 1180.15 K, a quarter of the way to its high form.
    const double from = 1180.15 - 1e-3, to = 1180.15 + 1e-3, f = 0.25;
    const StandardStates low = at(from, 1), high = at(to, 1);
    const double Tb = from + f * (to - from);
    StandardStateShare = TransitionShare{true, Tb, 1.0, f, from, 1.0, to, 1.0};
    const StandardStates mixed = at(Tb, 1);
    const int ne = NephelineSpecies;
    EXPECT_NEAR(mixed.H[ne], 0.75 * low.H[ne] + 0.25 * high.H[ne], 1e-6);
    EXPECT_NEAR(mixed.H[ne] - low.H[ne], 0.25 * 2393, 0.5);
    EXPECT_NEAR(mixed.S[ne], 0.75 * low.S[ne] + 0.25 * high.S[ne], 1e-9);
    EXPECT_NEAR(mixed.G[ne], low.G[ne], 0.5);
    EXPECT_NEAR(mixed.lH[1], 0.75 * low.lH[1] + 0.25 * high.lH[1], 1e-6);
    EXPECT_NEAR(mixed.gO2, 0.75 * low.gO2 + 0.25 * high.gO2, 1e-6);
    // A millionth of a degree away, still below the transition, the low form
    // stands alone.
    EXPECT_NEAR(at(Tb + 1e-6, 1).H[ne] - low.H[ne], 0.0, 0.5);

    // Silica at 1 bar goes over from quartz to tridymite where their G cross.
    auto gap = [](double T) {
        const StandardStates s = at(T, 1);
        return s.G[QuartzSpecies] - s.G[TridymiteSpecies];
    };
    double lo = 1100, hi = 1180;
    ASSERT_LT(gap(lo), 0.0);
    ASSERT_GT(gap(hi), 0.0);
    while (hi - lo > 1e-3) (gap(0.5 * (lo + hi)) < 0.0 ? lo : hi) = 0.5 * (lo + hi);
    EXPECT_NEAR(lo - 273.15, 866.93, 0.01);
    const StandardStates quartz = at(lo, 1), tridymite = at(hi, 1);
    StandardStateShare = TransitionShare{true, 0.5 * (lo + hi), 1.0, 0.5, lo, 1.0, hi, 1.0};
    const StandardStates half = at(0.5 * (lo + hi), 1);
    for (const int k : {int(QuartzSpecies), int(TridymiteSpecies)}) {
        EXPECT_NEAR(half.H[k], 0.5 * (quartz.H[QuartzSpecies] + tridymite.H[TridymiteSpecies]), 1e-6);
        EXPECT_NEAR(half.G[k], 0.5 * (quartz.G[QuartzSpecies] + tridymite.G[TridymiteSpecies]), 1e-6);
    }
    EXPECT_GT(std::fabs(tridymite.H[TridymiteSpecies] - quartz.H[QuartzSpecies]), 500.0);
    StandardStateShare = TransitionShare{};

    struct Step {
        double T1, T2, P;
        std::vector<int> species;
        bool step;
    };
    const Step cases[] = {
        {from, to, 1, {ne}, true},
        {1170, 1170.01, 1, {ne}, false},
        {from, to, 1, {int(AlbiteSpecies), int(LiquidSpecies(1))}, false},
        {lo, hi, 1, {int(QuartzSpecies)}, true},
        // Cristobalite, of lowest G at neither point, does not go over.
        {lo, hi, 1, {int(CristobaliteSpecies)}, false},
        {lo - 1.0, lo - 0.99, 1, {int(QuartzSpecies), int(TridymiteSpecies)}, false},
        // Albite's ordering term, dropped above 1290 K, steps in G as well at
        // 100 kbar: no transition whose two sides could stand together.
        {1290 - 1e-3, 1290 + 1e-3, 100000, {int(AlbiteSpecies)}, false},
    };
    const StandardStates before = at(1000, 1000);
    for (const Step& c : cases) {
        EXPECT_EQ(StandardStatesStepBetween(c.T1, c.P, c.T2, c.P, c.species), c.step) << c.T1 << " K";
        const StandardStates after = snapshot();
        for (int k = 1; k <= 91; ++k) EXPECT_TRUE(sameSpecies(before, after, k)) << k;
    }
}

// The albite correction is taken at 1290 K and dropped just above: at 1 bar
// it has vanished by then, at 100 kbar it still amounts to -362.4 J/mol.
TEST_F(GibbsTest, AlbiteCorrectionDropsAbove1290K) {
    const double d = 1e-9;
    StandardStates below = at(1290, 1), above = at(1290 + d, 1);
    EXPECT_NEAR(below.G[21] - above.G[21], 0.0, 1e-6);
    below = at(1290, 100000);
    above = at(1290 + d, 100000);
    EXPECT_NEAR(below.G[21] - above.G[21], -362.4, 0.05);
    // Anorthite, which has no correction, is continuous there.
    EXPECT_NEAR(below.G[22] - above.G[22], 0.0, 1e-4);
}

TEST_F(GibbsTest, DisorderHeatCapacitiesApplyInsideTheirWindowsOnly) {
    struct Case {
        int species;
        double T, P;
        double extraCp;  // expected Cp above the generic route's
        const char* guards;
    };
    auto gehleniteCp = [](double T) { return -221.74 + 17291000 / (T * T) + 0.3695 * T - 0.0001469 * T * T; };
    auto sanidineCp = [](double T) {
        return 282.98 - 4830 / std::sqrt(T) + 3621000 / (T * T) - 0.15733 * T + 3.477e-5 * T * T;
    };
    auto dolomiteCp = [](double T) { return -9.42 + 385000 / (T * T) + 0.01732 * T + 5.02e-6 * T * T; };
    const Case cases[] = {
        {43, 698, 1, 0.0, "gehlenite at its lower limit: no term"},
        {43, 1000, 1, gehleniteCp(1000), "gehlenite inside its window"},
        {43, 1600, 1, 0.0, "gehlenite at its upper limit: no term"},
        {43, 1700, 1, 0.0, "gehlenite above its window"},
        {75, 298.15, 1, dolomiteCp(298.15), "dolomite from 298 K, so already at 298.15 K"},
        {75, 1423, 1, 0.0, "dolomite at its upper limit"},
        {23, 1000, 1, sanidineCp(1000), "sanidine at 1 bar: no volume terms"},
        {23, 1436, 1, 0.0, "sanidine at exactly 1436 K: no heat-capacity terms"},
        {23, 1500, 5000, 0.0, "sanidine above 1436 K"},
    };
    for (const Case& c : cases) {
        const StandardStates s = at(c.T, c.P);
        EXPECT_NEAR(s.Cp[c.species] - genericCp(c.species, c.T, c.P), c.extraCp, 1e-9) << c.guards;
    }
    // Dolomite's enthalpy at 298.15 K carries the 0.15 K of disordering above 298 K.
    const StandardStates s = at(298.15, 1);
    EXPECT_NEAR(s.H[75] - MnrlH0(DolomiteSpecies), 0.15 * dolomiteCp(298.075), 1e-6);
}

// Above 1436 K sanidine's disordering is complete: its enthalpy, entropy and
// volume terms stay at their 1436 K values, so across 1436 K at 1 bar H and S
// are continuous, and above it H grows with the generic Cp alone.
TEST_F(GibbsTest, SanidineKeepsItsDisorderTermsAbove1436K) {
    const StandardStates a = at(1436, 1), b = at(1436 + 1e-7, 1);
    EXPECT_NEAR(b.H[23], a.H[23], 1e-3);
    EXPECT_NEAR(b.S[23], a.S[23], 1e-6);
    EXPECT_NEAR(b.V[23], a.V[23], 1e-9);
    // At pressure the volume term (P - 1) dH / W shows: V exceeds the
    // generic volume by dH(1436) / 410630 at every T above 1436 K.
    const StandardStates c = at(1500, 1), d = at(1600, 1);
    const double dV = c.V[23] - MnrlV0(SanidineSpecies) * (1 + MnrlV3(23) * (1500 - 298.15) +
                                              MnrlV4(23) * (1500 - 298.15) * (1500 - 298.15));
    const double dV2 = d.V[23] - MnrlV0(SanidineSpecies) * (1 + MnrlV3(23) * (1600 - 298.15) +
                                               MnrlV4(23) * (1600 - 298.15) * (1600 - 298.15));
    EXPECT_GT(dV, 0.01);
    EXPECT_NEAR(dV2, dV, 1e-12);
}

TEST_F(GibbsTest, OxygenGibbsEnergyFollowsItsHeatCapacity) {
    Gibbs(298.15, 1);
    ASSERT_FALSE(AbortFlag);
    EXPECT_NEAR(GO2, -298.15 * 205.15, 1e-8);
    // -dG/dT is the entropy, 205.15 J/(mol K) at 298.15 K.
    const double h = 0.01;
    Gibbs(298.15 + h, 1);
    const double gPlus = GO2;
    Gibbs(298.15 - h, 1);
    const double gMinus = GO2;
    EXPECT_NEAR(-(gPlus - gMinus) / (2 * h), 205.15, 1e-6);
    // -T d2G/dT2 is its heat capacity.
    for (double T : {500.0, 1000.0, 1800.0}) {
        const double hT = 0.1;
        Gibbs(T, 1);
        const double g0 = GO2;
        Gibbs(T + hT, 1);
        const double gp = GO2;
        Gibbs(T - hT, 1);
        const double gm = GO2;
        const double cp = 23.10248 + 804.8876 / std::sqrt(T) + 1762835 / (T * T) - 18172.9196 / T - 0.002676 * T;
        EXPECT_NEAR(-T * (gp + gm - 2 * g0) / (hT * hT), cp, 1e-4) << T;
    }
}

TEST_F(GibbsTest, NonPositiveTemperatureIsReportedAndChangesNothing) {
    struct Case {
        double T;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "Division by zero error in subroutine Gibbs."},
        {-10.0, "Invalid procedure call or argument error in subroutine Gibbs."},
    };
    for (const Case& c : cases) {
        AbortFlag = false;
        const StandardStates before = at(1473.15, 1000);
        hostScript.messages.clear();
        Gibbs(c.T, 1000);
        EXPECT_TRUE(AbortFlag) << c.T;
        ASSERT_EQ(hostScript.messages.size(), 1u) << c.T;
        EXPECT_EQ(hostScript.messages[0].text, std::string(c.text) + "\n   ....Aborting");
        EXPECT_EQ(hostScript.status, c.text);
        const StandardStates after = snapshot();
        for (int k = 1; k <= 91; ++k) EXPECT_TRUE(sameSpecies(before, after, k)) << k;
        for (int k = 1; k <= 15; ++k) EXPECT_TRUE(sameLiquid(before, after, k)) << k;
        EXPECT_EQ(before.gO2, after.gO2);
    }
}

// A fault part-way keeps what was written before it: here the first fluid
// species fails at zero pressure, after the liquid components and the generic
// end-members were written and before anything later.
TEST_F(GibbsTest, AFaultKeepsTheEntriesWrittenBeforeIt) {
    const StandardStates before = at(1473.15, 1000);
    hostScript.messages.clear();
    AbortFlag = false;
    Gibbs(1273.15, 0);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zero error in subroutine Gibbs.\n   ....Aborting");
    const StandardStates after = snapshot();
    // The liquid components at 0 bar (their route has no trap of its own and
    // does not fault there), and their copies as species 77..91.
    LiquidStandardStates(1273.15, 0);
    const StandardStates liquidsThere = snapshot();
    for (int k = 1; k <= 15; ++k) {
        EXPECT_TRUE(sameLiquid(after, liquidsThere, k)) << "liquid " << k;
        EXPECT_TRUE(after.G[76 + k] == liquidsThere.lG[k] && after.H[76 + k] == liquidsThere.lH[k] &&
                    after.S[76 + k] == liquidsThere.lS[k] && after.V[76 + k] == liquidsThere.lV[k] &&
                    after.Cp[76 + k] == liquidsThere.lCp[k])
            << 76 + k;
    }
    // The generic route ran over every row but 13 and 14 (at 0 bar), also over
    // the rows whose final values come from later steps: the silica
    // polymorphs hold their rows' generic volumes, not the polymorph route's.
    for (int k : {1, 5, 21, 22, 26, 45, 65, 67, 68, 69, 70, 71, 73})
        EXPECT_FALSE(sameSpecies(after, before, k)) << k;
    for (int k : {26, 27, 28}) {
        const double theta = 1273.15 - 298.15;
        EXPECT_NEAR(after.V[k],
                    MnrlV0(k) * (1 - MnrlV1(k) + MnrlV2(k) + MnrlV3(k) * theta + MnrlV4(k) * theta * theta),
                    1e-12)
            << k;
    }
    // The fluids 13 and 14 and O2 were not reached: the previous call's values.
    for (int k : {13, 14}) EXPECT_TRUE(sameSpecies(after, before, k)) << k;
    EXPECT_EQ(after.gO2, before.gO2);
}

TEST_F(GibbsTest, WithoutTheTrapAFaultReachesTheCaller) {
    TrapErrors = false;
    EXPECT_THROW(Gibbs(0.0, 1), Fault);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
