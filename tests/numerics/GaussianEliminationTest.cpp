#include "numerics/GaussianElimination.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/Fault.h"
#include "numerics/StorageAccess.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using Matrix = DynArray2<Real>;
using Vector = DynArray1<Real>;

// A (rows given in order) and b into 1-based arrays of order n.
void fill(int n, const std::vector<double>& rows, const std::vector<double>& rhs, Matrix& A, Vector& b) {
    A.redim(1, n, 1, n);
    b.redim(1, n);
    for (int i = 1; i <= n; ++i) {
        b(i) = rhs[static_cast<std::size_t>(i - 1)];
        for (int j = 1; j <= n; ++j) A(i, j) = rows[static_cast<std::size_t>((i - 1) * n + (j - 1))];
    }
}

class GaussianEliminationTest : public test::CleanState {};

TEST_F(GaussianEliminationTest, SolvesSmallSystemsPivotingWhereTheLeadingEntryIsSmall) {
    struct Case {
        const char* guards;
        int n;
        std::vector<double> A, b, x;
    };
    const Case cases[] = {
        {"no row swap needed", 3, {4, 1, 0, 1, 3, 1, 0, 1, 2}, {6, 10, 8}, {1, 2, 3}},
        {"a zero leading entry: without a swap a division by zero", 3, {0, 2, 1, 1, 1, 1, 2, 1, 0}, {0, 2, 1},
         {1, -1, 2}},
        // Without the swap m = 1e17 wipes out the second row and x(1)
        // comes out 0.
        {"a tiny leading entry: the swap keeps x(1)", 2, {1e-17, 1, 1, 1}, {1, 2}, {1, 1}},
        {"one unknown", 1, {-4}, {2}, {-0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        Matrix A;
        Vector b, x;
        fill(c.n, c.A, c.b, A, b);
        x.redim(1, c.n);
        ASSERT_TRUE(SolveByElimination(A, b, x, c.n, 0.0, NonFiniteStore::Fault));
        for (int i = 1; i <= c.n; ++i) EXPECT_NEAR(x(i), c.x[static_cast<std::size_t>(i - 1)], 1e-14);
    }
}

TEST_F(GaussianEliminationTest, LeavesTheTriangularFactorAndKeepsTheFirstOfEqualPivots) {
    // |A(1,1)| = |A(2,1)|: the first row stays the pivot, so the factor
    // (and with it every rounding of a larger system) is the one that
    // elimination in the rows' order gives.
    Matrix A;
    Vector b, x;
    fill(2, {1, 2, -1, 3}, {5, 5}, A, b);
    x.redim(1, 2);
    ASSERT_TRUE(SolveByElimination(A, b, x, 2, 0.0, NonFiniteStore::Fail));
    EXPECT_EQ(A(1, 1), 1.0);
    EXPECT_EQ(A(1, 2), 2.0);
    EXPECT_EQ(A(2, 2), 5.0);
    EXPECT_EQ(b(2), 10.0);
    EXPECT_EQ(x(1), 1.0);
    EXPECT_EQ(x(2), 2.0);

    // A larger entry below is swapped up, with its entry of b.
    fill(2, {1, 2, -3, 1}, {5, -1}, A, b);
    ASSERT_TRUE(SolveByElimination(A, b, x, 2, 0.0, NonFiniteStore::Fail));
    EXPECT_EQ(A(1, 1), -3.0);
    EXPECT_EQ(A(1, 2), 1.0);
    EXPECT_EQ(b(1), -1.0);
    EXPECT_NEAR(x(1), 1.0, 1e-15);
    EXPECT_NEAR(x(2), 2.0, 1e-15);
}

TEST_F(GaussianEliminationTest, FailsOnAPivotNotAboveTheFloor) {
    struct Case {
        const char* guards;
        std::vector<double> A;
        double floor;
        bool solves;
    };
    const Case cases[] = {
        {"dependent rows", {1, 2, 2, 4}, 0.0, false},
        {"a zero column", {0, 1, 0, 2}, 0.0, false},
        {"a pivot of 1e-14 above a floor of 0", {1, 1, 1, 1 + 1e-14}, 0.0, true},
        {"the same pivot under a floor of 1e-13", {1, 1, 1, 1 + 1e-14}, 1e-13, false},
        {"a pivot equal to the floor", {2, 0, 0, 1}, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        Matrix A;
        Vector b, x;
        fill(2, c.A, {1, 1}, A, b);
        x.redim(1, 2);
        EXPECT_EQ(SolveByElimination(A, b, x, 2, c.floor, NonFiniteStore::Fault), c.solves);
    }
}

TEST_F(GaussianEliminationTest, AValueThatIsNotFiniteFaultsOrFailsAsAsked) {
    // An infinite right side, stored past the Real's check as a caller
    // with raw storage may hand it over (the test binaries trap an overflow
    // of the arithmetic itself): the elimination carries it into b(2) and
    // x(2).
    Matrix A;
    Vector b, x;
    for (const NonFiniteStore mode : {NonFiniteStore::Fail, NonFiniteStore::Fault}) {
        fill(2, {1, 0, 0, 1}, {1, 0}, A, b);
        const VecStorage raw(b);
        raw(2) = std::numeric_limits<double>::infinity();
        x.redim(1, 2);
        if (mode == NonFiniteStore::Fail) {
            EXPECT_FALSE(SolveByElimination(A, b, x, 2, 0.0, mode));
            continue;
        }
        try {
            SolveByElimination(A, b, x, 2, 0.0, mode);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), FaultKind::Overflow);
        }
    }
}

}  // namespace
}  // namespace orva
