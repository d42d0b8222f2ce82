#include "models/OrthopyroxeneModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/Fault.h"
#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class Orthopyroxene : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
    }
};

// The ordered state found independently: bisection on the exchange
// equilibrium -1870 - 0.029 (P-1) - R T ln(Mg2 Fe1 / (Mg1 Fe2)) = Q (4450 +
// 0.0135 (P-1)) (cal), whose left side minus the right rises with Q above
// about 560 K, then the site-wise activities at that Q.
struct Reference {
    double Q, aEn, aFs;
};

Reference orderedReference(double T, double P, double X) {
    const double R = 1.98726;
    double D = 1 - 2 * X;
    if (D == 0) D = 1e-6;
    auto sites = [&](double Q, double& mg1, double& mg2, double& fe1, double& fe2) {
        mg1 = (1 - D + Q) / 2;
        mg2 = (1 - D - Q) / 2;
        fe1 = (1 + D - Q) / 2;
        fe2 = (1 + D + Q) / 2;
    };
    auto residual = [&](double Q) {
        double mg1, mg2, fe1, fe2;
        sites(Q, mg1, mg2, fe1, fe2);
        return -1870 - 0.029 * (P - 1) - R * T * std::log(mg2 * fe1 / (mg1 * fe2)) -
               Q * (4450 + 0.0135 * (P - 1));
    };
    double lo = -2 * std::min(X, 1 - X) * (1 - 1e-12), hi = -lo;
    for (int i = 0; i < 200; ++i) {
        double mid = (lo + hi) / 2;
        (residual(mid) > 0 ? hi : lo) = mid;
    }
    Reference r;
    r.Q = (lo + hi) / 2;
    double mg1, mg2, fe1, fe2;
    sites(r.Q, mg1, mg2, fe1, fe2);
    const double RT = R * T;
    r.aEn = mg1 * mg2 *
            std::exp((2000 * (fe1 * fe1 + fe2 * fe2) - 450 * fe1 * fe2 + 0.0135 * (P - 1) * (1 - X) * (1 - X)) / RT);
    r.aFs = fe1 * fe2 * std::exp((2000 * (mg1 * mg1 + mg2 * mg2) - 450 * mg1 * mg2 + 0.0135 * (P - 1) * X * X) / RT);
    return r;
}

TEST_F(Orthopyroxene, OrderedActivitiesMatchTheExchangeEquilibrium) {
    struct Case {
        const char* what;
        double T, P, X;
    } const cases[] = {
        {"Mg-rich opx at 1400 K: Q > 0, Mg on M1", 1400, 1, 0.8},
        {"Fe-rich opx", 1400, 1, 0.2},
        {"X = 0.5 runs with D nudged to 1e-6", 1400, 1, 0.5},
        {"just inside the ideal limit", 1400, 1, 0.0001},
        {"cool: strong ordering", 900, 1, 0.7},
        {"high pressure: P terms in exchange and exponents", 1500, 20000, 0.6},
    };
    for (const auto& c : cases) {
        double aEn = -9, aFs = -9;
        int flag = 5;
        ActOpx(c.T, c.P, c.X, aEn, aFs, flag);
        const Reference r = orderedReference(c.T, c.P, c.X);
        EXPECT_EQ(flag, 0) << c.what;
        // The activities use the site fractions of the pass before the last
        // Newton step, within 1e-7 of the converged Q: a relative change of
        // up to about 1e-7 over the smallest site fraction.
        const double rel = 2e-7 / std::min(c.X, 1 - c.X);
        EXPECT_NEAR(aEn, r.aEn, rel * r.aEn) << c.what;
        EXPECT_NEAR(aFs, r.aFs, rel * r.aFs) << c.what;
    }
    // Mg gathers on site 1 for X = 0.8 and the nudged X = 0.5.
    EXPECT_GT(orderedReference(1400, 1, 0.8).Q, 0);
    EXPECT_GT(orderedReference(1400, 1, 0.5).Q, 0);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Orthopyroxene, NearPureEndMembersAreIdealAndLeaveTheFlag) {
    struct Case {
        double X;
    } const cases[] = {{0.00004}, {0.99996}, {0.0}, {1.0}};
    for (const auto& c : cases) {
        double aEn = -9, aFs = -9;
        int flag = 5;
        ActOpx(1400, 1, c.X, aEn, aFs, flag);
        EXPECT_EQ(flag, 5) << c.X;
        EXPECT_EQ(aEn, c.X);
        EXPECT_EQ(aFs, 1 - c.X);
    }
    // Each pure end-member has activity 1.
    double aEn = 0, aFs = 0;
    int flag = 0;
    ActOpx(1400, 1, 1.0, aEn, aFs, flag);
    EXPECT_EQ(aEn, 1.0);
    ActOpx(1400, 1, 0.0, aEn, aFs, flag);
    EXPECT_EQ(aFs, 1.0);
}

TEST_F(Orthopyroxene, FailuresLeaveTheActivitiesAlone) {
    struct Case {
        const char* what;
        double T, P, X;
    } const cases[] = {
        {"X below 0", 1400, 1, -0.1},
        {"X above 1", 1400, 1, 1.2},
        {"negative enstatite exponent (P far below 1 bar)", 1400, -1e6, 0.5},
    };
    for (const auto& c : cases) {
        double aEn = -9, aFs = -7;
        int flag = 0;
        ActOpx(c.T, c.P, c.X, aEn, aFs, flag);
        EXPECT_EQ(flag, -1) << c.what;
        EXPECT_EQ(aEn, -9) << c.what;
        EXPECT_EQ(aFs, -7) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(Orthopyroxene, ArithmeticFaultIsReportedUnderItsName) {
    // At 0 K the exponents divide by R T = 0.
    double aEn = -9, aFs = -7;
    int flag = 0;
    ActOpx(0, 1, 0.6, aEn, aFs, flag);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(aEn, -9);
    EXPECT_EQ(aFs, -7);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zero error in subroutine ActOpx.\n   ....Aborting");

    TrapErrors = false;
    EXPECT_THROW(ActOpx(0, 1, 0.6, aEn, aFs, flag), Fault);
}

}  // namespace
}  // namespace orva
