#include "numerics/VarMet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using VarMetTest = test::CleanState;

TEST_F(VarMetTest, TestObjectiveFromTheClassicStartReachesTheMinimum) {
    Array1<Real, 1, 2> x;
    x(1) = -1.2;
    x(2) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 0;
    int flag = 99;
    VarMet(0, 0, 0, 2, x, fmin, params, tol, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(tol, 1e-6);  // 0 replaced and written back
    EXPECT_NEAR(x(1), 1.0, 1e-4);
    EXPECT_NEAR(x(2), 1.0, 1e-4);
    EXPECT_LT(fmin, 1e-7);
}

// A quadratic bowl with its minimum at (c1, c2); counts gradient requests.
struct Bowl {
    double c1, c2;
    int valueCalls = 0, gradientCalls = 0;
    double lastGradientValue = 0, lastValue = 0;
    int failAtStart = 0;
    void operator()(int, double, double, int, Vec<Real> X, double& F, Vec<Real> Grad, Vec<Real>,
                    int mode, int& flag) {
        if (failAtStart) {
            flag = -1;
            return;
        }
        F = (X(1) - c1) * (X(1) - c1) + 3 * (X(2) - c2) * (X(2) - c2);
        lastValue = F;
        if (mode == 0) {
            ++gradientCalls;
            lastGradientValue = F;
            Grad(1) = 2 * (X(1) - c1);
            Grad(2) = 6 * (X(2) - c2);
        } else {
            ++valueCalls;
        }
    }
};

TEST_F(VarMetTest, StartAtTheMinimumStopsAfterOneFutileSearch) {
    Bowl bowl{0.5, 3e-8};
    Array1<Real, 1, 2> x;
    x(1) = 0.5;
    x(2) = 3e-8;
    Array1<Real, 1, 1> params;
    double fmin = -1, tol = 1e-4;
    int flag = 0;
    VarMet(7, 1300, 1000, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(x(1), 0.5);
    EXPECT_EQ(x(2), 0.0);  // below 1e-7: returned as exactly 0
    EXPECT_EQ(fmin, 0.0);
    EXPECT_EQ(bowl.gradientCalls, 1);
    EXPECT_EQ(tol, 1e-4);
}

TEST_F(VarMetTest, ObjectiveFailingAtTheStartLeavesXAndAsksNoGradient) {
    Bowl bowl{0, 0};
    bowl.failAtStart = 1;
    Array1<Real, 1, 3> x;
    x(1) = 0.25;
    x(2) = 0.5;
    x(3) = 9.0;  // beyond N: never touched
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-4;
    int flag = 0;
    VarMet(7, 0, 0, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(x(1), 0.25);
    EXPECT_EQ(x(2), 0.5);
    EXPECT_EQ(bowl.gradientCalls, 0);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(VarMetTest, ReturnsTheLastAcceptedValueNotTheLastTrial) {
    Bowl bowl{0.3, -0.2};
    Array1<Real, 1, 2> x;
    x(1) = 2.0;
    x(2) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-6;
    int flag = 0;
    VarMet(5, 0, 0, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(x(1), 0.3, 1e-4);
    EXPECT_NEAR(x(2), -0.2, 1e-4);
    // The gradient is evaluated exactly at each accepted point, so the last
    // gradient call saw the last accepted value, whatever trial points the
    // final line search evaluated after it.
    EXPECT_EQ(fmin, bowl.lastGradientValue);
    EXPECT_LE(fmin, bowl.lastValue);
}

TEST_F(VarMetTest, FaultInTheObjectiveIsReportedAndSetsAbort) {
    auto faulty = [](int, double, double, int, Vec<Real> X, double& F, Vec<Real> Grad, Vec<Real>,
                     int, int&) {
        F = ln(X(1));  // X(1) reaches a non-positive value on the first step
        Grad(1) = 1e6;
    };
    Array1<Real, 1, 1> x;
    x(1) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-6;
    int flag = 0;
    VarMet(5, 0, 0, 1, x, fmin, params, tol, flag, faulty);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Invalid procedure call or argument error in subroutine VarMet.\n   ....Aborting");
}

}  // namespace
}  // namespace orva
