#include "numerics/RayleighQuotient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class RQTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
    }
    static void identity(DynArray2<Real>& m, int n) {
        m.redim(1, n, 1, n);
        for (int i = 1; i <= n; ++i) m(i, i) = 1.0;
    }
};

TEST_F(RQTest, FindsTheSmallestEigenpairOfATridiagonalMatrix) {
    // tridiag(-1, 2, -1) of order n: eigenvalues 2 - 2 cos(k pi / (n + 1)),
    // eigenvectors sin(j k pi / (n + 1)); k = 1 is the smallest. The limit
    // is the one the saturation search passes, 4 n^2.
    //
    // The degeneracy test of the line search is absolute (|D| < MachEps)
    // and D shrinks with the fourth power of the gradient, so the search
    // stops with -1 and X unscaled once the gradient of a unit X is near
    // 1e-4 (or of rounding size, as for order 3), which
    // leaves the quotient good to about 1e-8 and the direction to about
    // 1e-4 rad; the saturation search uses only that direction. Order 2
    // ends by exact convergence (the gradient vanishes).
    struct Case {
        int n;
        bool converges;
        double tolerance;
    };
    for (const Case c : {Case{2, true, 1e-14}, Case{3, false, 1e-12}, Case{5, false, 1e-7},
                         Case{8, false, 1e-7}}) {
        const int n = c.n;
        DynArray2<Real> A(1, n, 1, n), B;
        identity(B, n);
        DynArray1<Real> X(1, n);
        for (int i = 1; i <= n; ++i) {
            A(i, i) = 2;
            if (i > 1) A(i, i - 1) = -1;
            if (i < n) A(i, i + 1) = -1;
            X(i) = 1.0 + 0.1 * i;  // not orthogonal to the answer
        }
        const double theta = std::numbers::pi / (n + 1);
        const double lambda = 2 - 2 * std::cos(theta);
        double rq = 0;
        int ipr = 4 * n * n;
        RQMinimization(X, A, B, rq, n, ipr);
        if (c.converges) {
            EXPECT_GE(ipr, 1) << n;
            EXPECT_LE(ipr, 4 * n * n) << n;
        } else {
            EXPECT_TRUE(ipr == -1 || (ipr >= 1 && ipr <= 4 * n * n)) << n << ": " << ipr;
        }
        EXPECT_NEAR(rq, lambda, c.tolerance * lambda) << n;
        double len = 0, proj = 0, vlen = 0;
        for (int j = 1; j <= n; ++j) {
            const double v = std::sin(j * theta);
            len += X(j) * X(j);
            proj += X(j) * v;
            vlen += v * v;
        }
        if (c.converges || ipr != -1) {
            EXPECT_NEAR(len, 1.0, 1e-14) << n;
        }
        EXPECT_NEAR(std::fabs(proj) / std::sqrt(vlen * len), 1.0, c.tolerance) << n;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RQTest, UsesTheDenominatorMatrix) {
    // A x = l B x with A = diag(3, 4), B = diag(1, 4): eigenvalues 3 and 1;
    // the smallest belongs to (0, 1), although A alone would pick (1, 0).
    DynArray2<Real> A(1, 2, 1, 2), B(1, 2, 1, 2);
    A(1, 1) = 3;
    A(2, 2) = 4;
    B(1, 1) = 1;
    B(2, 2) = 4;
    DynArray1<Real> X(1, 2);
    X(1) = 1;
    X(2) = 1;
    double rq = 0;
    int ipr = 16;
    RQMinimization(X, A, B, rq, 2, ipr);
    EXPECT_GT(ipr, 0);
    EXPECT_NEAR(rq, 1.0, 1e-13);
    EXPECT_NEAR(X(1), 0.0, 1e-7);
    EXPECT_NEAR(std::fabs(X(2)), 1.0, 1e-13);
}

TEST_F(RQTest, SmallCasesFollowTheIterationExactly) {
    {
        // A = B = I: converged at the first product step, X scaled.
        DynArray2<Real> A, B;
        identity(A, 3);
        identity(B, 3);
        DynArray1<Real> X(1, 3);
        X(1) = 3;
        X(2) = 4;
        double rq = 0;
        int ipr = 10;
        RQMinimization(X, A, B, rq, 3, ipr);
        EXPECT_EQ(ipr, 1);
        EXPECT_EQ(rq, 1.0);
        EXPECT_DOUBLE_EQ(X(1), 0.6);
        EXPECT_DOUBLE_EQ(X(2), 0.8);
        EXPECT_EQ(X(3), 0.0);
    }
    {
        // A = diag(1, 2), X = (1, 1): one inner step of length 2 lands on
        // (2, 0); the next pass finds no improvement.
        DynArray2<Real> A(1, 2, 1, 2), B;
        identity(B, 2);
        A(1, 1) = 1;
        A(2, 2) = 2;
        DynArray1<Real> X(1, 2);
        X(1) = 1;
        X(2) = 1;
        double rq = 0;
        int ipr = 100;
        RQMinimization(X, A, B, rq, 2, ipr);
        EXPECT_EQ(ipr, 3);
        EXPECT_EQ(rq, 1.0);
        EXPECT_EQ(X(1), 1.0);
        EXPECT_EQ(X(2), 0.0);
    }
}

TEST_F(RQTest, LimitsAndFailures) {
    DynArray2<Real> A(1, 4, 1, 4), B;
    identity(B, 4);
    for (int i = 1; i <= 4; ++i) {
        A(i, i) = i * i;
        if (i < 4) A(i, i + 1) = A(i + 1, i) = 0.5;
    }
    auto start = [](DynArray1<Real>& X) {
        X.redim(1, 4);
        for (int i = 1; i <= 4; ++i) X(i) = 1.0;
    };
    {
        // No pass at all with a zero limit.
        DynArray1<Real> X;
        start(X);
        double rq = -3;
        int ipr = 0;
        RQMinimization(X, A, B, rq, 4, ipr);
        EXPECT_EQ(ipr, 0);
        EXPECT_EQ(rq, -3.0);
        EXPECT_EQ(X(1), 1.0);
    }
    {
        // A zero start vector has no B-norm.
        DynArray1<Real> X(1, 4);
        double rq = -3;
        int ipr = 50;
        RQMinimization(X, A, B, rq, 4, ipr);
        EXPECT_EQ(ipr, -1);
    }
    {
        // The inner steps do not test the limit: one pass of a limit of 1
        // runs its conjugate-gradient steps and overshoots, and the count
        // comes back negated.
        DynArray1<Real> X;
        start(X);
        double rq = 0;
        int ipr = 1;
        RQMinimization(X, A, B, rq, 4, ipr);
        EXPECT_LT(ipr, -1);
        // RQ holds the estimate of the last accepted point, below the
        // quotient of the start vector.
        double xax = 0;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) xax += A(i, j);
        EXPECT_LT(rq, xax / 4);
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RQTest, OverflowIsReportedUnderRQMinimization) {
    DynArray2<Real> A(1, 2, 1, 2), B;
    identity(B, 2);
    A(1, 1) = 1e300;
    A(1, 2) = 1e300;
    DynArray1<Real> X(1, 2);
    X(1) = 1e10;
    X(2) = 1;
    double rq = 0;
    int ipr = 8;
    RQMinimization(X, A, B, rq, 2, ipr);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine RQMinimization.\n   ....Aborting");
    EXPECT_EQ(ipr, 0);  // the fault came in the first product, before it was counted
}

}  // namespace
}  // namespace orva
