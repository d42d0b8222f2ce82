#include "numerics/ConstrainedQuadraticStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// One quadratic subproblem with the work arrays declared larger than needed
// (0 To 65, as the minimiser declares them).
struct Problem {
    int m, n;
    DynArray2<Real> H{0, 65, 0, 65}, C{0, 65, 0, 65};
    DynArray1<Real> G{0, 65}, R{0, 65}, UP{0, 65}, W1{0, 65}, W2{0, 65}, DX{0, 65};
    DynArray1<Real> Status{0, 1};
    DynArray1<int> IP{0, 65};
    int krank = -7;
    std::vector<std::vector<double>> h, c;  // copies of what went in
    std::vector<double> g, r;

    Problem(std::vector<std::vector<double>> h_, std::vector<double> g_,
            std::vector<std::vector<double>> c_, std::vector<double> r_)
        : m(static_cast<int>(c_.size())), n(static_cast<int>(g_.size())), h(h_), c(c_), g(g_), r(r_) {
        for (int i = 1; i <= n; ++i) {
            G(i) = g[i - 1];
            for (int j = 1; j <= n; ++j) H(i, j) = h[i - 1][j - 1];
        }
        for (int i = 1; i <= m; ++i) {
            R(i) = r[i - 1];
            for (int j = 1; j <= n; ++j) C(i, j) = c[i - 1][j - 1];
        }
        for (int i = 0; i <= 65; ++i) DX(i) = 1234.5;  // marks "untouched"
    }
    void run(int mm, int nn) {
        MachinePrecision();
        HSQP(H, G, C, R, mm, nn, MachEps, UP, W1, W2, IP, Status, DX, krank);
    }
    void run() { run(m, n); }
    double constraintResidual(int i) const {
        double s = -r[i - 1];
        for (int j = 1; j <= n; ++j) s += c[i - 1][j - 1] * DX(j);
        return s;
    }
};

// The minimum of 1/2 x'Hx + g'x under Cx = r from the KKT system
// [H C'; C 0] [x; l] = [-g; r], by Gaussian elimination with partial
// pivoting: an independent route to the answer.
std::vector<double> kktSolution(const Problem& p) {
    const int n = p.n, m = p.m, k = n + m;
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) a[i][j] = p.h[i][j];
        for (int j = 0; j < m; ++j) a[i][n + j] = p.c[j][i];
        a[i][k] = -p.g[i];
    }
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) a[n + i][j] = p.c[i][j];
        a[n + i][k] = p.r[i];
    }
    for (int col = 0; col < k; ++col) {
        int piv = col;
        for (int i = col + 1; i < k; ++i)
            if (std::fabs(a[i][col]) > std::fabs(a[piv][col])) piv = i;
        std::swap(a[col], a[piv]);
        for (int i = col + 1; i < k; ++i) {
            double f = a[i][col] / a[col][col];
            for (int j = col; j <= k; ++j) a[i][j] -= f * a[col][j];
        }
    }
    std::vector<double> x(k);
    for (int i = k - 1; i >= 0; --i) {
        double s = a[i][k];
        for (int j = i + 1; j < k; ++j) s -= a[i][j] * x[j];
        x[i] = s / a[i][i];
    }
    x.resize(n);
    return x;
}

using HSQPTest = test::CleanState;

TEST_F(HSQPTest, EqualityConstrainedQuadraticsReachTheirMinimum) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> h;
        std::vector<double> g;
        std::vector<std::vector<double>> c;
        std::vector<double> r;
    };
    const Case cases[] = {
        {"diagonal Hessian, one sum constraint",
         {{1, 0, 0}, {0, 2, 0}, {0, 0, 4}}, {-1, 0, 2}, {{1, 1, 1}}, {1}},
        {"full Hessian, two constraints (a mass balance)",
         {{4, 1, 0, 0.5}, {1, 3, 0.2, 0}, {0, 0.2, 2, 0.3}, {0.5, 0, 0.3, 5}},
         {1, -2, 0.5, 3},
         {{1, 0, 2, 1}, {0, 1, 1, -1}},
         {2.5, 0.7}},
        {"no constraint: Newton step H x = -g",
         {{2, 1}, {1, 3}}, {1, -1}, {}, {}},
    };
    for (const auto& c : cases) {
        Problem p(c.h, c.g, c.c, c.r);
        p.run();
        const auto x = kktSolution(p);
        EXPECT_EQ(p.krank, p.n - p.m) << c.what;
        EXPECT_EQ(p.Status(1), 0.0) << c.what;  // full pseudorank: no residual
        for (int i = 1; i <= p.n; ++i) EXPECT_NEAR(p.DX(i), x[i - 1], 1e-12) << c.what << " DX(" << i << ")";
        for (int i = 1; i <= p.m; ++i) EXPECT_NEAR(p.constraintResidual(i), 0.0, 1e-13) << c.what;
        EXPECT_EQ(p.DX(p.n + 1), 1234.5) << c.what;
    }
    // The diagonal case in closed form: h_i x_i + g_i + l = 0 with sum x = 1.
    Problem p({{1, 0, 0}, {0, 2, 0}, {0, 0, 4}}, {-1, 0, 2}, {{1, 1, 1}}, {1});
    p.run();
    const double h[3] = {1, 2, 4}, g[3] = {-1, 0, 2};
    double sg = 0, sh = 0;
    for (int i = 0; i < 3; ++i) {
        sg += g[i] / h[i];
        sh += 1 / h[i];
    }
    const double l = -(1 + sg) / sh;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p.DX(i), -(g[i - 1] + l) / h[i - 1], 1e-14);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(HSQPTest, IdentityHessianSplitsOneConstraintEvenly) {
    Problem p({{1, 0}, {0, 1}}, {0, 0}, {{1, 1}}, {1});
    p.run();
    EXPECT_NEAR(p.DX(1), 0.5, 1e-15);
    EXPECT_NEAR(p.DX(2), 0.5, 1e-15);
    EXPECT_EQ(p.krank, 1);
    EXPECT_EQ(p.Status(1), 0.0);
}

TEST_F(HSQPTest, RejectedSizesLeaveTheStepUntouched) {
    struct Case {
        const char* what;
        int m, n;
    };
    const Case cases[] = {{"more constraints than unknowns", 3, 2}, {"negative M", -1, 2}, {"no unknowns", 0, 0}};
    for (const auto& c : cases) {
        Problem p({{1, 0}, {0, 1}}, {1, 1}, {{1, 1}, {1, -1}}, {1, 0});
        p.run(c.m, c.n);
        EXPECT_EQ(p.Status(1), -1.0) << c.what;
        EXPECT_EQ(p.krank, 0) << c.what;
        EXPECT_EQ(p.DX(1), 1234.5) << c.what;
        EXPECT_EQ(p.C(1, 1), 1.0) << c.what;
        EXPECT_EQ(p.H(1, 1), 1.0) << c.what;
    }
}

TEST_F(HSQPTest, DependentRowsStopTheForwardSubstitution) {
    // Rows 1 and 2 are parallel: the second has no new direction.
    Problem p({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}, {{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}, {1, 3, 5});
    p.run();
    EXPECT_EQ(p.Status(1), -2.0);
    EXPECT_EQ(p.krank, 0);
    // Row 1 solved against the triangular factor left in C; row 2 holds its
    // unscaled partial sum; row 3 is not reached.
    EXPECT_DOUBLE_EQ(p.DX(1) * p.C(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(p.DX(2), 3.0 - p.C(2, 1) * p.DX(1));
    EXPECT_EQ(p.DX(3), 1234.5);
    // H and G are not touched before the reduced system is formed.
    EXPECT_EQ(p.H(1, 1), 1.0);
    EXPECT_EQ(p.G(3), 3.0);
}

TEST_F(HSQPTest, AsManyConstraintsAsUnknownsFixTheStep) {
    Problem p({{5, 1}, {1, 7}}, {2, -3}, {{2, 1}, {1, -1}}, {4, -1});
    p.run();
    EXPECT_EQ(p.Status(1), 0.0);
    EXPECT_EQ(p.krank, 0);
    // 2x + y = 4, x - y = -1: x = 1, y = 2.
    EXPECT_NEAR(p.DX(1), 1.0, 1e-14);
    EXPECT_NEAR(p.DX(2), 2.0, 1e-14);
    // H is only read for the tolerance, G not at all.
    EXPECT_EQ(p.H(1, 2), 1.0);
    EXPECT_EQ(p.H(2, 2), 7.0);
    EXPECT_EQ(p.G(1), 2.0);
    EXPECT_EQ(p.G(2), -3.0);
}

TEST_F(HSQPTest, FlatReducedHessianGivesTheShortestStepAndTheUnreachedGradient) {
    // H = 0: nothing curves the objective on the constraint plane
    // x1 + x2 + x3 = 1, so the reduced system has pseudorank 0. The step is
    // the shortest point of the plane, and the status is the length of the
    // gradient's part in the plane, which no step can cancel.
    Problem p({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 0, 0}, {{1, 1, 1}}, {1});
    p.run();
    EXPECT_EQ(p.krank, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p.DX(i), 1.0 / 3.0, 1e-15);
    const double inPlane[3] = {1 - 1.0 / 3, -1.0 / 3, -1.0 / 3};
    EXPECT_NEAR(p.Status(1), std::sqrt(inPlane[0] * inPlane[0] + inPlane[1] * inPlane[1] + inPlane[2] * inPlane[2]),
                1e-15);
    EXPECT_GT(p.Status(1), 0.0);
}

TEST_F(HSQPTest, SingularDirectionOfTheReducedHessianIsDropped) {
    // x3 has no curvature and no gradient; the constraint x1 - x2 = 0 and
    // the curvature fix x1 = x2 = -(g1 + g2) / (h1 + h2). Pseudorank 1 of 2.
    Problem p({{1, 0, 0}, {0, 3, 0}, {0, 0, 0}}, {-2, -2, 0}, {{1, -1, 0}}, {0});
    p.run();
    EXPECT_EQ(p.krank, 1);
    EXPECT_NEAR(p.DX(1), 1.0, 1e-14);
    EXPECT_NEAR(p.DX(2), 1.0, 1e-14);
    EXPECT_NEAR(p.DX(3), 0.0, 1e-14);
    EXPECT_NEAR(p.Status(1), 0.0, 1e-14);
}

TEST_F(HSQPTest, OverflowIsReportedUnderHSQP) {
    Problem p({{1e300, 1e300}, {1e300, 1e300}}, {1, 1}, {{1, 1}}, {1});
    p.run();
    EXPECT_TRUE(AbortFlag);
    ASSERT_FALSE(hostScript.messages.empty());
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine HSQP.\n   ....Aborting");
    EXPECT_EQ(p.Status(1), -1.0);  // as it was at the fault
}

}  // namespace
}  // namespace orva
