/*
 * Reduces A to upper triangular form in place, with b following each row operation, then reads x
 * off from the last row upward.
 */
#include "numerics/GaussianElimination.h"

#include <cmath>
#include <utility>

#include "common/CheckedMath.h"
#include "numerics/StorageAccess.h"

namespace orva {

bool SolveByElimination(Mat<Real> A, Vec<Real> b, Vec<Real> x, int n, double pivotFloor,
                        NonFiniteStore nonFinite) {
    RequireCovers(A, n, n);
    RequireCovers(b, n);
    RequireCovers(x, n);
    const MatStorage a(A);
    const VecStorage rhs(b), out(x);
    const bool fault = nonFinite == NonFiniteStore::Fault;
    auto store = [fault](double& slot, double value) { slot = fault ? checked(value) : value; };

    for (int c = 1; c <= n; ++c) {
        int pivot = c;
        for (int r = c + 1; r <= n; ++r)
            if (std::fabs(a(r, c)) > std::fabs(a(pivot, c))) pivot = r;
        // Negated so that a pivot that is not a number, for which the comparison is false, also
        // ends the solve.
        if (!(std::fabs(a(pivot, c)) > pivotFloor)) return false;
        if (pivot != c) {
            for (int j = 1; j <= n; ++j) std::swap(a(pivot, j), a(c, j));
            std::swap(rhs(pivot), rhs(c));
        }
        for (int r = c + 1; r <= n; ++r) {
            // Taken before the loop overwrites A(r, c): rows (4, 4 | 12) and (1, 2 | 5) give m =
            // 0.25 and (0, 1 | 2), hence x = (1, 2).
            const double m = a(r, c) / a(c, c);
            for (int j = c; j <= n; ++j) store(a(r, j), a(r, j) - m * a(c, j));
            store(rhs(r), rhs(r) - m * rhs(c));
        }
    }
    for (int i = n; i >= 1; --i) {
        double sum = rhs(i);
        for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * out(j);
        store(out(i), sum / a(i, i));
        // Matters under Fail, where the store lets such a value through.
        if (!std::isfinite(out(i))) return false;
    }
    return true;
}

}  // namespace orva
