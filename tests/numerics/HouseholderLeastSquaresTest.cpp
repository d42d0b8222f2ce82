#include "numerics/HouseholderLeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class Householder : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
    }
};

TEST_F(Householder, ConstructsAndAppliesTheReflectionInEveryAddressing) {
    // u = (3, 4): the reflection maps u to (-5, 0) with pivot scalar 8. The
    // same vectors are laid out one-dimensionally, down columns and along
    // rows; the result must not depend on the layout.
    {
        DynArray1<Real> u(1, 2), c(1, 2);
        u(1) = 3;
        u(2) = 4;
        c(1) = 3;
        c(2) = 4;
        Real up = 0;
        HHT(1, 1, 2, 2, u, 0, 0, 0, up, c, 1, 0, 0, 1);
        EXPECT_DOUBLE_EQ(up, 8.0);
        EXPECT_DOUBLE_EQ(u(1), -5.0);
        EXPECT_DOUBLE_EQ(u(2), 4.0);  // the rest of u stays for later use
        EXPECT_DOUBLE_EQ(c(1), -5.0);
        EXPECT_NEAR(c(2), 0.0, 1e-15);
    }
    {
        // Columns: u in column 1, two vectors in columns 2 and 3; row 3 is
        // outside the vector length and must not change.
        DynArray2<Real> a(1, 3, 1, 3);
        const double cols[3][3] = {{3, 4, 7}, {3, 4, 7}, {-1, 2, 7}};
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 3; ++i) a(i, j) = cols[j - 1][i - 1];
        Real up = 0;
        HHT(1, 1, 2, 2, a, 1, 1, 1, up, a, 1, 2, 1, 2);
        EXPECT_DOUBLE_EQ(up, 8.0);
        EXPECT_DOUBLE_EQ(a(1, 1), -5.0);
        EXPECT_DOUBLE_EQ(a(1, 2), -5.0);
        EXPECT_NEAR(a(2, 2), 0.0, 1e-15);
        // (-1, 2) is orthogonal to v = (UP, u2) = (8, 4), the normal of the
        // mirror: the reflection leaves it as it is.
        EXPECT_DOUBLE_EQ(a(1, 3), -1.0);
        EXPECT_DOUBLE_EQ(a(2, 3), 2.0);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(a(3, j), 7.0);

        // Mode 2 applies the stored transformation again: back to (3, 4).
        HHT(2, 1, 2, 2, a, 1, 1, 1, up, a, 1, 2, 1, 1);
        EXPECT_NEAR(a(1, 2), 3.0, 1e-14);
        EXPECT_NEAR(a(2, 2), 4.0, 1e-14);
    }
    {
        // Rows: u along row 1, the vector along row 2.
        DynArray2<Real> a(1, 2, 1, 2);
        a(1, 1) = 3;
        a(1, 2) = 4;
        a(2, 1) = 3;
        a(2, 2) = 4;
        Real up = 0;
        HHT(1, 1, 2, 2, a, 1, 1, 0, up, a, 2, 1, 0, 1);
        EXPECT_DOUBLE_EQ(up, 8.0);
        EXPECT_DOUBLE_EQ(a(1, 1), -5.0);
        EXPECT_DOUBLE_EQ(a(2, 1), -5.0);
        EXPECT_NEAR(a(2, 2), 0.0, 1e-15);
    }
}

TEST_F(Householder, IndicesOutOfOrderOrAZeroVectorChangeNothing) {
    struct Case {
        const char* what;
        int mode, lpivot, l1, m;
        double u1, u2;
    };
    const Case cases[] = {
        {"LPivot = L1", 1, 2, 2, 2, 3, 4},
        {"L1 = M + 1", 1, 1, 3, 2, 3, 4},
        {"LPivot < 1", 1, 0, 2, 2, 3, 4},
        {"zero vector in mode 1", 1, 1, 2, 2, 0, 0},
        {"zero pivot in mode 2", 2, 1, 2, 2, 0, 4},
    };
    for (const auto& c : cases) {
        DynArray1<Real> u(1, 2), v(1, 2);
        u(1) = c.u1;
        u(2) = c.u2;
        v(1) = 1;
        v(2) = 2;
        Real up = 17;
        HHT(c.mode, c.lpivot, c.l1, c.m, u, 0, 0, 0, up, v, 1, 0, 0, 1);
        EXPECT_EQ(up, 17.0) << c.what;
        EXPECT_EQ(u(1), c.u1) << c.what;
        EXPECT_EQ(u(2), c.u2) << c.what;
        EXPECT_EQ(v(1), 1.0) << c.what;
        EXPECT_EQ(v(2), 2.0) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Householder, OverflowIsReportedUnderHHTWithoutAFullStop) {
    DynArray1<Real> u(1, 2), c(1, 2);
    u(1) = 1e300;
    u(2) = 1e300;
    c(1) = 1;
    c(2) = 1;
    Real up = 0;
    HHT(1, 1, 2, 2, u, 0, 0, 0, up, c, 1, 0, 0, 1);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine HHT\n   ....Aborting");
    // The construction was written before the fault; the vector was not.
    EXPECT_LT(u(1), -1e300);
    EXPECT_EQ(c(1), 1.0);
}

// The transformation of one vector as its definition reads, element by
// element: s = b (c . v) with v = (UP at LPivot, u(L1..M)), then c += s v.
void referenceApply(int lpivot, int l1, int m, const std::vector<double>& u, double up, double b,
                    std::vector<double>& c) {
    double sm = c[lpivot] * up;
    for (int k = l1; k <= m; ++k) sm = sm + c[k] * u[k];
    if (sm == 0.0) return;
    sm = sm * b;
    c[lpivot] = c[lpivot] + sm * up;
    for (int k = l1; k <= m; ++k) c[k] = c[k] + sm * u[k];
}

TEST_F(Householder, ManyVectorsAtOnceGiveTheBitsOfOneAtATime) {
    // The vectors are transformed several at a time (their dot products side
    // by side); whatever their number and layout, each must come out as if
    // transformed alone. Among them a zero vector (left alone) and a -0
    // element (which only a skipped vector keeps).
    const int m = 7, lpivot = 2, l1 = 3;
    for (int ncv = 1; ncv <= 9; ++ncv) {
        for (int dir : {0, 1}) {
            SCOPED_TRACE("vectors " + std::to_string(ncv) + (dir ? " in columns" : " in rows"));
            auto value = [](int j, int k) { return std::sin(1.7 * j + 0.31 * k * k) * std::pow(10.0, (j + k) % 5 - 2); };
            // u along row 1 of U; the vectors in rows or columns of C from (1, 1).
            DynArray2<Real> U(1, 2, 1, m), C(1, 12, 1, 12);
            for (int k = 1; k <= m; ++k) U(1, k) = value(0, k);
            std::vector<std::vector<double>> expect(static_cast<size_t>(ncv), std::vector<double>(m + 1));
            for (int j = 0; j < ncv; ++j)
                for (int k = 1; k <= m; ++k) {
                    double x = j == 2 ? 0.0 : value(j + 1, k);
                    if (j == 2 && k == 4) x = -0.0;
                    (dir ? C(k, j + 1) : C(j + 1, k)) = x;
                    expect[static_cast<size_t>(j)][static_cast<size_t>(k)] = x;
                }
            Real up = 0;
            HHT(1, lpivot, l1, m, U, 1, 1, 0, up, U, 2, 1, 0, 0);
            std::vector<double> u(m + 1);
            for (int k = 1; k <= m; ++k) u[static_cast<size_t>(k)] = U(1, k);
            const double b = 1.0 / (u[lpivot] * up);
            for (auto& c : expect) referenceApply(lpivot, l1, m, u, up, b, c);

            HHT(2, lpivot, l1, m, U, 1, 1, 0, up, C, 1, 1, dir, ncv);
            for (int j = 0; j < ncv; ++j)
                for (int k = 1; k <= m; ++k) {
                    const double got = dir ? C(k, j + 1) : C(j + 1, k);
                    const double want = expect[static_cast<size_t>(j)][static_cast<size_t>(k)];
                    EXPECT_EQ(got, want) << "vector " << j << ", element " << k;
                    EXPECT_EQ(std::signbit(got), std::signbit(want)) << "vector " << j << ", element " << k;
                }
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Householder, AFaultInOneOfManyVectorsStopsThereInOrder) {
    // Four columns, the third with an element whose product with u
    // overflows: the first two are transformed, the third and fourth left
    // as they were, and the fault is reported once under HHT.
    DynArray2<Real> U(1, 2, 1, 1), C(1, 2, 1, 4);
    U(1, 1) = 300;
    U(2, 1) = 400;
    Real up = 0;
    HHT(1, 1, 2, 2, U, 1, 1, 1, up, U, 1, 1, 1, 0);
    const double cols[4][2] = {{3, 4}, {1, 2}, {1, 1e306}, {5, 6}};
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 2; ++i) C(i, j) = cols[j - 1][i - 1];
    HHT(2, 1, 2, 2, U, 1, 1, 1, up, C, 1, 1, 1, 4);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine HHT\n   ....Aborting");
    EXPECT_NEAR(C(1, 1), -5.0, 1e-14);  // (3, 4) is u itself: it maps to (-5, 0)
    EXPECT_NE(C(1, 2), 1.0);
    for (int j = 3; j <= 4; ++j)
        for (int i = 1; i <= 2; ++i) EXPECT_EQ(C(i, j), cols[j - 1][i - 1]) << i << ", " << j;
}

// A straight line y = a + b x through points that do not lie on one: the
// least-squares line follows from the normal equations in closed form.
struct LineFit {
    std::vector<double> x{0, 1, 2, 3, 4.5};
    std::vector<double> y{1, 3, 2, 5, 4};
    double a = 0, b = 0, residualNorm = 0;
    LineFit() {
        const double n = static_cast<double>(x.size());
        double sx = 0, sy = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            sx += x[i];
            sy += y[i];
        }
        double xm = sx / n, ym = sy / n, sxx = 0, sxy = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            sxx += (x[i] - xm) * (x[i] - xm);
            sxy += (x[i] - xm) * (y[i] - ym);
        }
        b = sxy / sxx;
        a = ym - b * xm;
        double ss = 0;
        for (size_t i = 0; i < x.size(); ++i) ss += std::pow(y[i] - a - b * x[i], 2);
        residualNorm = std::sqrt(ss);
    }
    int m() const { return static_cast<int>(x.size()); }
    // Design matrix with room to spare, as the callers declare theirs; the
    // columns are given in the order (x, 1) so that HFTI interchanges them.
    void fill(DynArray2<Real>& A, DynArray1<Real>& B, bool slopeFirst) const {
        A.redim(1, m() + 2, 1, 4);
        B.redim(1, m() + 2);
        for (int i = 1; i <= m(); ++i) {
            A(i, slopeFirst ? 1 : 2) = x[i - 1];
            A(i, slopeFirst ? 2 : 1) = 1.0;
            B(i) = y[i - 1];
        }
    }
};

TEST_F(Householder, HFTIFitsAnOverdeterminedLine) {
    const LineFit fit;
    for (bool slopeFirst : {false, true}) {
        DynArray2<Real> A;
        DynArray1<Real> B, H(1, 4), G(1, 4), rnorm(1, 1);
        DynArray1<int> ip(1, 4);
        fit.fill(A, B, slopeFirst);
        int krank = -5;
        HFTI(A, fit.m(), 2, B, 1e-10, krank, rnorm, H, G, ip);
        EXPECT_EQ(krank, 2);
        EXPECT_NEAR(B(slopeFirst ? 2 : 1), fit.a, 1e-13);
        EXPECT_NEAR(B(slopeFirst ? 1 : 2), fit.b, 1e-13);
        EXPECT_NEAR(rnorm(1), fit.residualNorm, 1e-13);
        // The columns were interchanged only when the longer one came second.
        EXPECT_EQ(ip(1), slopeFirst ? 1 : 2);
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Householder, SolveFitsTheSameLine) {
    const LineFit fit;
    DynArray2<Real> A;
    DynArray1<Real> B;
    fit.fill(A, B, false);
    Solve(fit.m(), 2, A, B);
    EXPECT_NEAR(B(1), fit.a, 1e-13);
    EXPECT_NEAR(B(2), fit.b, 1e-13);
    // The transformed residual components stay in B(N+1..M): their length
    // is the residual norm.
    double ss = 0;
    for (int i = 3; i <= fit.m(); ++i) ss += B(i) * B(i);
    EXPECT_NEAR(std::sqrt(ss), fit.residualNorm, 1e-13);
}

TEST_F(Householder, HFTIGivesTheMinimumLengthSolutionOfARankDeficientSystem) {
    // Two equal columns: x1 + x2 = 2 fits exactly; the shortest such x is
    // (1, 1), and the pseudorank is 1.
    DynArray2<Real> A(1, 3, 1, 2);
    DynArray1<Real> B(1, 3), H(1, 2), G(1, 2), rnorm(1, 1);
    DynArray1<int> ip(1, 2);
    for (int i = 1; i <= 3; ++i) {
        A(i, 1) = A(i, 2) = i;
        B(i) = 2.0 * i;
    }
    int krank = 0;
    HFTI(A, 3, 2, B, 1e-9, krank, rnorm, H, G, ip);
    EXPECT_EQ(krank, 1);
    EXPECT_NEAR(B(1), 1.0, 1e-14);
    EXPECT_NEAR(B(2), 1.0, 1e-14);
    EXPECT_NEAR(rnorm(1), 0.0, 1e-14);
}

TEST_F(Householder, HFTISolvesAnUnderdeterminedSystemByItsShortestSolution) {
    // One equation x1 + 2 x2 = 5: the shortest solution is 5 (1, 2) / 5.
    DynArray2<Real> A(1, 1, 1, 2);
    DynArray1<Real> B(1, 2), H(1, 2), G(1, 2), rnorm(1, 1);
    DynArray1<int> ip(1, 1);
    A(1, 1) = 1;
    A(1, 2) = 2;
    B(1) = 5;
    B(2) = 99;  // room for the solution; its value does not matter
    int krank = 0;
    HFTI(A, 1, 2, B, 1e-12, krank, rnorm, H, G, ip);
    EXPECT_EQ(krank, 1);
    EXPECT_NEAR(B(1), 1.0, 1e-14);
    EXPECT_NEAR(B(2), 2.0, 1e-14);
    EXPECT_EQ(rnorm(1), 0.0);
}

TEST_F(Householder, HFTIWithAllColumnsBelowTheToleranceReturnsZero) {
    DynArray2<Real> A(1, 2, 1, 2);
    DynArray1<Real> B(1, 2), H(1, 2), G(1, 2), rnorm(1, 1);
    DynArray1<int> ip(1, 2);
    A(1, 1) = 1e-6;
    A(2, 2) = 1e-6;
    B(1) = 3;
    B(2) = 4;
    int krank = 9;
    HFTI(A, 2, 2, B, 1e-3, krank, rnorm, H, G, ip);
    EXPECT_EQ(krank, 0);
    EXPECT_EQ(B(1), 0.0);
    EXPECT_EQ(B(2), 0.0);
    EXPECT_DOUBLE_EQ(rnorm(1), 5.0);  // nothing of the right side is reached
}

TEST_F(Householder, SquareSystemsAreSolvedExactly) {
    // A 4 x 4 system with a known solution, by Solve and by HFTI.
    const double a[4][4] = {{2, -1, 0, 3}, {1, 5, -2, 0}, {0, 2, 4, 1}, {-3, 0, 1, 6}};
    const double x[4] = {1.5, -2, 0.25, 3};
    for (int which = 0; which < 2; ++which) {
        DynArray2<Real> A(1, 4, 1, 4);
        DynArray1<Real> B(1, 4), H(1, 4), G(1, 4), rnorm(1, 1);
        DynArray1<int> ip(1, 4);
        for (int i = 1; i <= 4; ++i) {
            double s = 0;
            for (int j = 1; j <= 4; ++j) {
                A(i, j) = a[i - 1][j - 1];
                s += a[i - 1][j - 1] * x[j - 1];
            }
            B(i) = s;
        }
        int krank = 0;
        if (which == 0)
            Solve(4, 4, A, B);
        else
            HFTI(A, 4, 4, B, 1e-12, krank, rnorm, H, G, ip);
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(B(i), x[i - 1], 1e-13) << (which ? "HFTI" : "Solve");
    }
}

TEST_F(Householder, SolveReportsASingularSystem) {
    DynArray2<Real> A(1, 3, 1, 3);
    DynArray1<Real> B(1, 3);
    A(1, 1) = 1;
    A(2, 1) = 2;
    A(3, 3) = 1;  // column 2 is zero
    B(1) = 1;
    B(2) = 1;
    B(3) = 1;
    Solve(3, 3, A, B);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zero error in subroutine Solve.\n   ....Aborting");
}

TEST_F(Householder, WithoutTheTrapAFaultReachesTheCaller) {
    TrapErrors = false;
    DynArray2<Real> A(1, 2, 1, 2);
    DynArray1<Real> B(1, 2);
    A(1, 1) = 1;
    B(1) = 1;
    B(2) = 1;
    EXPECT_THROW(Solve(2, 2, A, B), Fault);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
