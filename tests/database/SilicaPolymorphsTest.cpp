#include "common/Constants.h"
#include "database/SilicaPolymorphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/DatabaseTables.h"
#include "common/StandardStates.h"
#include "database/ThermoConstants.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class SilicaPolymorphsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
    }
};

struct Polymorph {
    int species;
    const char* name;
    double dTdP;            // K/bar
    double tWindow;         // K: lower end of the lambda window at 1 bar
    double hHigh, sHigh;    // high form at 298.15 K
    double v1High;
};
constexpr Polymorph kPolymorphs[] = {
    {26, "quartz", 0.0237, 373.0, -909627, 44.207, -1.238e-06},
    {27, "tridymite", 0.0, 298.15, -908045, 45.524, -7.4e-07},
    {28, "cristobalite", 0.048, 298.15, -907377, 46.029, -1.1e-06},
};

double transition(const Polymorph& p, double P) { return MnrlTLambda(p.species) + p.dTdP * (P - 1); }

double bermanCp(int k, double T) {
    return MnrlK0(k) + MnrlK1(k) / std::sqrt(T) + MnrlK2(k) / (T * T) + MnrlK3(k) / (T * T * T);
}

// Integrals of Cp and Cp/T from 298.15 K to T by Simpson's rule: an
// independent check of the closed forms the routine uses.
void bermanIntegrals(int k, double T, double& dH, double& dS) {
    const int n = 4000;
    const double a = 298.15, h = (T - a) / n;
    dH = dS = 0;
    for (int i = 0; i <= n; ++i) {
        const double t = a + i * h;
        const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        dH += w * bermanCp(k, t);
        dS += w * bermanCp(k, t) / t;
    }
    dH *= h / 3;
    dS *= h / 3;
}

// The high form at (T, P): its own H, S and V1, the row's Cp and other volume
// terms, no lambda term.
struct Expected {
    double G, H, S, V, Cp;
};
Expected highForm(const Polymorph& p, double T, double P) {
    const int k = p.species;
    double dH, dS;
    bermanIntegrals(k, T, dH, dS);
    const double th = T - 298.15, dP = P - 1;
    const double V0 = MnrlV0(k), V2 = MnrlV2(k), V3 = MnrlV3(k), V4 = MnrlV4(k);
    const double W = V0 * ((1 + V3 * th + V4 * th * th) * dP + p.v1High * dP * dP / 2 + V2 * dP * dP * dP / 3);
    const double dVdT = V0 * (V3 + 2 * V4 * th);
    Expected e;
    e.H = p.hHigh + dH + W - T * dVdT * dP;
    e.S = p.sHigh + dS - dVdT * dP;
    e.G = p.hHigh + dH - T * (p.sHigh + dS) + W;
    e.V = V0 * (1 + p.v1High * dP + V2 * dP * dP + V3 * th + V4 * th * th);
    e.Cp = bermanCp(k, T) - 2 * T * V0 * V4 * dP;
    return e;
}

void expectHighForm(const Polymorph& p, double T, double P) {
    const Expected e = highForm(p, T, P);
    const int k = p.species;
    EXPECT_NEAR(EndmemberH0(k), e.H, 1e-5) << p.name << " at " << T << " K, " << P << " bar";
    EXPECT_NEAR(EndmemberS0(k), e.S, 1e-8) << p.name << " at " << T << " K, " << P << " bar";
    EXPECT_NEAR(EndmemberG0(k), e.G, 1e-5) << p.name << " at " << T << " K, " << P << " bar";
    EXPECT_NEAR(EndmemberV0(k), e.V, 1e-12) << p.name << " at " << T << " K, " << P << " bar";
    EXPECT_NEAR(EndmemberCp0(k), e.Cp, 1e-9) << p.name << " at " << T << " K, " << P << " bar";
}

// Integrals of the lambda heat capacity (t + dT)(L1 + L2 (t + dT))^2, and of
// its quotient by t, from the window's lower end t1 = tWindow - dT to T, by
// Simpson's rule (downwards below t1), dT = Tl(1 bar) - Tl(P).
void lambdaIntegrals(const Polymorph& p, double T, double P, double& dH, double& dS) {
    const int k = p.species;
    const double dT = -p.dTdP * (P - 1), t1 = p.tWindow - dT;
    const int n = 4000;
    const double h = (T - t1) / n;
    dH = dS = 0;
    for (int i = 0; i <= n; ++i) {
        const double t = t1 + i * h, u = t + dT;
        const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        const double cp = u * (MnrlL1(k) + MnrlL2(k) * u) * (MnrlL1(k) + MnrlL2(k) * u);
        dH += w * cp;
        dS += w * cp / t;
    }
    dH *= h / 3;
    dS *= h / 3;
}

// The low form as its constants alone give it: the row's H0, S0 and volume
// coefficients and the lambda terms.
Expected unmovedLowForm(const Polymorph& p, double T, double P) {
    const int k = p.species;
    double dH, dS, lH, lS;
    bermanIntegrals(k, T, dH, dS);
    lambdaIntegrals(p, T, P, lH, lS);
    const double th = T - 298.15, dP = P - 1;
    const double V0 = MnrlV0(k), V1 = MnrlV1(k), V2 = MnrlV2(k), V3 = MnrlV3(k), V4 = MnrlV4(k);
    const double W = V0 * ((1 + V3 * th + V4 * th * th) * dP + V1 * dP * dP / 2 + V2 * dP * dP * dP / 3);
    const double dVdT = V0 * (V3 + 2 * V4 * th);
    const double u = T - p.dTdP * dP;
    Expected e;
    e.H = MnrlH0(k) + dH + lH + W - T * dVdT * dP;
    e.S = MnrlS0(k) + dS + lS - dVdT * dP;
    e.G = MnrlH0(k) + dH + lH - T * (MnrlS0(k) + dS + lS) + W;
    e.V = 0;  // the lambda volume is taken by differences where needed
    e.Cp = bermanCp(k, T) + u * (MnrlL1(k) + MnrlL2(k) * u) * (MnrlL1(k) + MnrlL2(k) * u) - 2 * T * V0 * V4 * dP;
    return e;
}

// The gap between the two forms at Tl(P) as the constants give them.
double gap(const Polymorph& p, double P) {
    const double tl = transition(p, P);
    return highForm(p, tl, P).G - unmovedLowForm(p, tl, P).G;
}

// The low form as the routine must give it: moved in G and H by the gap,
// a function of P alone, so that it meets the high form at Tl(P); its volume
// is the pressure derivative of that G (central differences of 1 bar).
Expected lowForm(const Polymorph& p, double T, double P) {
    Expected e = unmovedLowForm(p, T, P);
    const double g = gap(p, P);
    e.G += g;
    e.H += g;
    const double h = 1.0;
    e.V = (unmovedLowForm(p, T, P + h).G + gap(p, P + h) - unmovedLowForm(p, T, P - h).G - gap(p, P - h)) / (2 * h);
    return e;
}

TEST_F(SilicaPolymorphsTest, AboveTheirTransitionsThePolymorphsTakeTheirHighForms) {
    for (double P : {1.0, 5000.0}) {
        for (double T : {1200.0, 2000.0}) {
            GibbsSilica(T, P);
            for (const Polymorph& p : kPolymorphs) {
                if (T <= transition(p, P)) continue;
                expectHighForm(p, T, P);
            }
        }
    }
}

// The switch lies at Tl(P) = Tl(1 bar) + k (P - 1): at Tl(P) itself the low
// form (whose G meets the high form's but whose H lies Tl dS below it), just
// above it the high form. Tridymite's switch does not move.
TEST_F(SilicaPolymorphsTest, TheSwitchMovesWithPressure) {
    for (double P : {1.0, 10001.0}) {
        for (const Polymorph& p : kPolymorphs) {
            const double tl = transition(p, P);
            GibbsSilica(tl, P);
            const Expected high = highForm(p, tl, P);
            EXPECT_GT(std::fabs(EndmemberH0(p.species) - high.H), 1.0) << p.name << " at " << tl;
            GibbsSilica(tl + 1e-6, P);
            expectHighForm(p, tl + 1e-6, P);
        }
    }
    // 10 kbar raise quartz's switch by 237 K and cristobalite's by 480 K.
    GibbsSilica(1084.9, 10001);
    EXPECT_GT(std::fabs(EndmemberS0(QuartzSpecies) - highForm(kPolymorphs[0], 1084.9, 10001).S), 1e-3);
    GibbsSilica(1014.9, 10001);
    EXPECT_GT(std::fabs(EndmemberS0(CristobaliteSpecies) - highForm(kPolymorphs[2], 1014.9, 10001).S), 1e-3);
}

// Low form: the lambda heat capacity enters Cp, H and S, and H and G carry
// the gap to the high form at the transition (here at 1 bar). At the lower
// end of its window (373 K for quartz, 298.15 K for the others, at 1 bar)
// the lambda integrals are zero; below quartz's window they run downwards.
TEST_F(SilicaPolymorphsTest, LambdaWindowsStartAtTheirLowerEnds) {
    for (const Polymorph& p : kPolymorphs) {
        GibbsSilica(p.tWindow, 1);
        double dH, dS;
        bermanIntegrals(p.species, p.tWindow, dH, dS);
        EXPECT_NEAR(EndmemberH0(p.species), MnrlH0(p.species) + dH + gap(p, 1), 1e-6) << p.name;
        EXPECT_NEAR(EndmemberS0(p.species), MnrlS0(p.species) + dS, 1e-9) << p.name;
    }
    // Quartz at 330 K: the lambda integrals from 373 K down to 330 K.
    GibbsSilica(330, 1);
    double dH, dS;
    bermanIntegrals(26, 330, dH, dS);
    double lH = 0, lS = 0;
    const int n = 1000;
    const double h = (330.0 - 373.0) / n;
    for (int i = 0; i <= n; ++i) {
        const double t = 373.0 + i * h;
        const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        const double cpLambda = t * (MnrlL1(26) + MnrlL2(26) * t) * (MnrlL1(26) + MnrlL2(26) * t);
        lH += w * cpLambda * h / 3;
        lS += w * cpLambda / t * h / 3;
    }
    EXPECT_LT(lH, 0);
    EXPECT_NEAR(EndmemberH0(QuartzSpecies) - (MnrlH0(QuartzSpecies) + dH + gap(kPolymorphs[0], 1)), lH, 1e-7);
    EXPECT_NEAR(EndmemberS0(QuartzSpecies) - (MnrlS0(QuartzSpecies) + dS), lS, 1e-10);
    // Inside the window Cp exceeds the Berman Cp by (T + dT)(L1 + L2 (T + dT))^2,
    // with dT = 0 at 1 bar.
    for (int k : {26, 27, 28}) {
        const double T = MnrlTLambda(k) - 10;
        GibbsSilica(T, 1);
        const double lambda = T * (MnrlL1(k) + MnrlL2(k) * T) * (MnrlL1(k) + MnrlL2(k) * T);
        EXPECT_NEAR(EndmemberCp0(k), bermanCp(k, T) + lambda, 1e-9) << k;
    }
}

// Below its transition each polymorph is its low form moved by the gap at
// Tl(P): all five values against the independent low form, down to room
// temperature and up to 15 kbar, where the gap and its volume are largest.
TEST_F(SilicaPolymorphsTest, BelowTheirTransitionsThePolymorphsTakeTheirLowFormsMovedByTheGap) {
    for (double P : {1.0, 5000.0, 15000.0}) {
        for (const Polymorph& p : kPolymorphs) {
            const double tl = transition(p, P);
            for (double T : {300.0, 0.5 * (300.0 + tl), tl - 1.0, tl}) {
                GibbsSilica(T, P);
                const Expected e = lowForm(p, T, P);
                const int k = p.species;
                EXPECT_NEAR(EndmemberG0(k), e.G, 1e-6) << p.name << " at " << T << " K, " << P << " bar";
                EXPECT_NEAR(EndmemberH0(k), e.H, 1e-6) << p.name << " at " << T << " K, " << P << " bar";
                EXPECT_NEAR(EndmemberS0(k), e.S, 1e-9) << p.name << " at " << T << " K, " << P << " bar";
                EXPECT_NEAR(EndmemberV0(k), e.V, 1e-7) << p.name << " at " << T << " K, " << P << " bar";
                EXPECT_NEAR(EndmemberCp0(k), e.Cp, 1e-9) << p.name << " at " << T << " K, " << P << " bar";
            }
        }
    }
}

// As the constants stand, each high form lies below its low form at Tl(P)
// (quartz by 1.0 kJ/mol at 1 bar and 1.6 at 10 kbar, cristobalite by 1.0 and
// 2.5 at 15 kbar, tridymite by 0.96): the low form is moved to meet it.
// Across the transition at every pressure G is then continuous, S steps as
// the two forms' constants give it, H by Tl dS, and V by (dTl/dP) dS, the
// Clapeyron slope the transition follows.
TEST_F(SilicaPolymorphsTest, TheFormsMeetAtTheTransitionAtEveryPressure) {
    constexpr double kEps = 1e-4;  // K on either side of Tl(P)
    for (const Polymorph& p : kPolymorphs) {
        for (double P : {1.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 15000.0}) {
            SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(P) + " bar");
            const int k = p.species;
            const double tl = transition(p, P);
            ASSERT_GT(std::fabs(gap(p, P)), 400.0) << "the premise: the constants leave a gap";
            GibbsSilica(tl - kEps, P);
            const double gBelow = EndmemberG0(k);
            GibbsSilica(tl + kEps, P);
            EXPECT_LE(std::fabs(EndmemberG0(k) - gBelow), 1.0);

            // The steps themselves: the low form at Tl(P), the high form at
            // the next temperature the machine has above it.
            GibbsSilica(tl, P);
            const double gLow = EndmemberG0(k), hLow = EndmemberH0(k), sLow = EndmemberS0(k), vLow = EndmemberV0(k);
            GibbsSilica(std::nextafter(tl, 2 * tl), P);
            const double gHigh = EndmemberG0(k), hHigh = EndmemberH0(k), sHigh = EndmemberS0(k),
                         vHigh = EndmemberV0(k);
            EXPECT_NEAR(gHigh, gLow, 1e-6);
            // The entropy step of the constants: their S at 298.15 K and the
            // lambda entropy of the low form up to Tl(P).
            double lH, lS;
            lambdaIntegrals(p, tl, P, lH, lS);
            const double dS = p.sHigh - MnrlS0(k) - lS;
            EXPECT_NEAR(sHigh - sLow, dS, 1e-8);
            EXPECT_NEAR(hHigh - hLow, tl * dS, 1e-5);
            EXPECT_NEAR(vHigh - vLow, p.dTdP * dS, 1e-9);
        }
    }
}

// At 1 bar quartz is the stable polymorph below its transition (848 K,
// 574.85 degC) and just above it, not tridymite or cristobalite.
TEST_F(SilicaPolymorphsTest, QuartzIsTheStablePolymorphAtOneBarFrom400To575C) {
    for (double tC = 400.0; tC <= 575.0; tC += 5.0) {
        GibbsSilica(tC + 273.15, 1);
        EXPECT_LT(EndmemberG0(QuartzSpecies), EndmemberG0(TridymiteSpecies)) << tC << " degC";
        EXPECT_LT(EndmemberG0(QuartzSpecies), EndmemberG0(CristobaliteSpecies)) << tC << " degC";
    }
}

// G = H - TS, S = -dG/dT, V = dG/dP and Cp = dH/dT on either side of each
// transition, close to it, where the low form's gap and its volume weigh
// most (central differences of 0.01 K and 1 bar, on one side of Tl(P)).
TEST_F(SilicaPolymorphsTest, IdentitiesHoldOnEitherSideOfTheTransitions) {
    struct Values {
        double G, H, S, V, Cp;
    };
    const auto at = [](int k, double T, double P) {
        GibbsSilica(T, P);
        return Values{EndmemberG0(k), EndmemberH0(k), EndmemberS0(k), EndmemberV0(k), EndmemberCp0(k)};
    };
    constexpr double hT = 0.01, hP = 1.0;
    for (const Polymorph& p : kPolymorphs) {
        for (double P : {2.0, 1000.0, 5000.0, 10000.0, 15000.0}) {
            for (double side : {-0.5, 0.5}) {
                const double T = transition(p, P) + side;
                SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(T) + " K, " + std::to_string(P) + " bar");
                const int k = p.species;
                const Values v = at(k, T, P);
                const Values tm = at(k, T - hT, P), tp = at(k, T + hT, P);
                const Values pm = at(k, T, P - hP), pp = at(k, T, P + hP);
                EXPECT_NEAR(v.G, v.H - T * v.S, 1e-6);
                EXPECT_NEAR(v.S, -(tp.G - tm.G) / (2 * hT), 1e-5);
                EXPECT_NEAR(v.V, (pp.G - pm.G) / (2 * hP), 1e-6);
                EXPECT_NEAR(v.Cp, (tp.H - tm.H) / (2 * hT), 1e-3);
            }
        }
    }
}

// Because the window moves with the transition, the lambda Gibbs energy
// depends on P even at 1 bar, and so does the gap that moves the low form:
// quartz and cristobalite have a volume of both there, tridymite (whose
// transition does not move, and whose forms differ in volume only through
// V1 (P - 1)) none.
TEST_F(SilicaPolymorphsTest, LambdaVolumeOfTheMovingTransitions) {
    for (int k : {26, 27, 28}) {
        const double T = MnrlTLambda(k) - 20, th = T - 298.15;
        GibbsSilica(T, 1);
        const double berman = MnrlV0(k) * (1 + MnrlV3(k) * th + MnrlV4(k) * th * th);
        if (k == 27) {
            EXPECT_EQ(EndmemberV0(k), berman);
        } else {
            EXPECT_GT(std::fabs(EndmemberV0(k) - berman), 1e-4) << k;
        }
    }
}

}  // namespace
}  // namespace orva
