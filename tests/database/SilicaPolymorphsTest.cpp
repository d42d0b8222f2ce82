#include "common/Constants.h"
#include "database/SilicaPolymorphs.h"

#include <gtest/gtest.h>

#include <cmath>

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
    double hHigh, sHigh;    // high form at 298.15 K
    double v1High;
};
constexpr Polymorph kPolymorphs[] = {
    {26, "quartz", 0.0237, -909627, 44.207, -1.238e-06},
    {27, "tridymite", 0.0, -908045, 45.524, -7.4e-07},
    {28, "cristobalite", 0.048, -907377, 46.029, -1.1e-06},
};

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

TEST_F(SilicaPolymorphsTest, AboveTheirTransitionsThePolymorphsTakeTheirHighForms) {
    for (double P : {1.0, 5000.0}) {
        for (double T : {1200.0, 2000.0}) {
            GibbsSilica(T, P);
            for (const Polymorph& p : kPolymorphs) {
                if (T <= MnrlTLambda(p.species) + p.dTdP * (P - 1)) continue;
                expectHighForm(p, T, P);
            }
        }
    }
}

// The switch lies at Tl(P) = Tl(1 bar) + k (P - 1): at Tl(P) itself the low
// form (which differs from the high form's values by a finite amount), just
// above it the high form. Tridymite's switch does not move.
TEST_F(SilicaPolymorphsTest, TheSwitchMovesWithPressure) {
    for (double P : {1.0, 10001.0}) {
        for (const Polymorph& p : kPolymorphs) {
            const double tl = MnrlTLambda(p.species) + p.dTdP * (P - 1);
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

// Low form: the lambda heat capacity enters Cp, H and S. At the lower end of
// its window (373 K for quartz, 298.15 K for the others, at 1 bar) the lambda
// integrals are zero; below quartz's window they run downwards.
TEST_F(SilicaPolymorphsTest, LambdaWindowsStartAtTheirLowerEnds) {
    struct Case {
        int species;
        double T;
    };
    for (const Case& c : {Case{26, 373.0}, Case{27, 298.15}, Case{28, 298.15}}) {
        GibbsSilica(c.T, 1);
        double dH, dS;
        bermanIntegrals(c.species, c.T, dH, dS);
        EXPECT_NEAR(EndmemberH0(c.species), MnrlH0(c.species) + dH, 1e-6) << c.species;
        EXPECT_NEAR(EndmemberS0(c.species), MnrlS0(c.species) + dS, 1e-9) << c.species;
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
    EXPECT_NEAR(EndmemberH0(QuartzSpecies) - (MnrlH0(QuartzSpecies) + dH), lH, 1e-7);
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

// Because the window moves with the transition, the lambda Gibbs energy
// depends on P even at 1 bar: quartz and cristobalite have a lambda volume
// there, tridymite (whose transition does not move) none.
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
