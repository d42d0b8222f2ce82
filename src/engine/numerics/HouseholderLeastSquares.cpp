#include "engine/numerics/HouseholderLeastSquares.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"

namespace orva {

Real& HHTArray::operator()(int k) const {
    if (isMat_) RaiseSubscriptFault();
    return vec_(k);
}

Real& HHTArray::operator()(int i, int j) const {
    if (!isMat_) RaiseSubscriptFault();
    return mat_(i, j);
}

bool HHTArray::Strided(int row, int col, int dir, int kLo, int kHi, Real*& base, std::ptrdiff_t& offset,
                       std::ptrdiff_t& stride) const {
    if (kLo > kHi) return false;
    if (col == 0) {
        if (isMat_ || kLo < vec_.lbound() || kHi > vec_.ubound()) return false;
        base = vec_.data();
        offset = -static_cast<std::ptrdiff_t>(vec_.lbound());
        stride = 1;
        return true;
    }
    if (!isMat_) return false;
    const int lo1 = mat_.lbound(1), hi1 = mat_.ubound(1), lo2 = mat_.lbound(2), hi2 = mat_.ubound(2);
    const std::ptrdiff_t ld = mat_.leading();
    base = mat_.data();
    if (dir == 1) {
        if (col < lo2 || col > hi2 || row + kLo - 1 < lo1 || row + kHi - 1 > hi1) return false;
        offset = (row - 1 - lo1) + (col - lo2) * ld;
        stride = 1;
    } else {
        if (row < lo1 || row > hi1 || col + kLo - 1 < lo2 || col + kHi - 1 > hi2) return false;
        offset = (row - lo1) + (col - 1 - lo2) * ld;
        stride = ld;
    }
    return true;
}

namespace {

// Element k of a vector stored in `a` (one-dimensional when col = 0,
// otherwise down column `col` from `row` when dir = 1, or along row `row`
// from `col` when dir = 0). The vectors are worked on in place: none of the
// callers transforms the array that holds the transformation vector.
inline Real& element(const HHTArray& a, int row, int col, int dir, int k) {
    if (col == 0) return a(k);
    if (dir == 1) return a(row + k - 1, col);
    return a(row, col + k - 1);
}

}  // namespace

void HHT(int Mode, int LPivot, int L1, int M, HHTArray U, int URow, int UCol, int UDir, Real& UP,
         HHTArray C, int CRow, int CCol, int CDir, int NCV) {
    TrappedReport("HHT", [&] {
        if (LPivot < 1 || LPivot >= L1 || L1 > M) return;
        auto u = [&](int k) -> Real& { return element(U, URow, UCol, UDir, k); };

        double pivot = u(LPivot);
        if (Mode == 1) {
            // Scale by the largest element so that the sum of squares can
            // neither overflow nor underflow.
            double cl = std::fabs(pivot);
            for (int k = L1; k <= M; ++k) cl = std::max(cl, std::fabs(static_cast<double>(u(k))));
            if (cl <= 0.0) return;
            double t = div(pivot, cl);
            double sm = t * t;
            for (int k = L1; k <= M; ++k) {
                t = div(u(k), cl);
                sm += t * t;
            }
            cl = mul(cl, sqrt(sm));
            if (pivot > 0.0) cl = -cl;
            UP = pivot - cl;
            pivot = cl;
            // The new pivot goes back to the array, the rest of u stays, so
            // the transformation can be applied again later from the same
            // storage. Every caller starts u at subscript 1 of its row or
            // column, so this is u(LPivot).
            if (UCol == 0)
                U(LPivot) = pivot;
            else if (UDir == 1)
                U(LPivot, UCol) = pivot;
            else
                U(URow, LPivot) = pivot;
        } else if (pivot == 0.0) {
            return;
        }
        if (NCV <= 0) return;

        double b = mul(pivot, UP);
        if (b >= 0.0) return;
        b = div(1.0, b);

        // The transformation is applied through the arrays' storage when
        // every element it touches lies inside them: the same operations in
        // the same order as element by element, without the subscript
        // checks in the inner loops. Otherwise element by element, which
        // raises the subscript fault where it happens.
        Real* ub = nullptr;
        std::ptrdiff_t uo = 0, us = 0;
        const bool uStrided = U.Strided(URow, UCol, UDir, LPivot, M, ub, uo, us);

        for (int j = 0; j < NCV; ++j) {
            int row = CRow, col = CCol;
            if (CCol != 0) {
                if (CDir == 1)
                    col = CCol + j;
                else
                    row = CRow + j;
            }
            Real* cb = nullptr;
            std::ptrdiff_t co = 0, cs = 0;
            if (uStrided && C.Strided(row, col, CDir, LPivot, M, cb, co, cs)) {
                Real& cPivot = cb[co + LPivot * cs];
                double sm = checked(mul(cPivot, UP));
                for (int k = L1; k <= M; ++k) sm = checked(sm + mul(cb[co + k * cs], ub[uo + k * us]));
                if (sm != 0.0) {
                    sm = mul(sm, b);
                    cPivot = cPivot + mul(sm, UP);
                    for (int k = L1; k <= M; ++k) {
                        Real& ck = cb[co + k * cs];
                        ck = ck + mul(sm, ub[uo + k * us]);
                    }
                }
                continue;
            }
            auto c = [&](int k) -> Real& { return element(C, row, col, CDir, k); };
            double sm = checked(mul(c(LPivot), UP));
            for (int k = L1; k <= M; ++k) sm = checked(sm + mul(c(k), u(k)));
            if (sm != 0.0) {
                sm = mul(sm, b);
                c(LPivot) = c(LPivot) + mul(sm, UP);
                for (int k = L1; k <= M; ++k) c(k) = c(k) + mul(sm, u(k));
            }
        }
    });
}

void HFTI(Mat<Real> A, int M, int N, Vec<Real> B, double Tau, int& KRank, Vec<Real> RNorm,
          Vec<Real> H, Vec<Real> G, Vec<int> IP) {
    // Factor of the column-length downdating: the squared lengths are
    // recomputed from scratch once the downdated ones have lost everything
    // but rounding against the largest length.
    constexpr double kDowndateFactor = 1e-5;

    TrappedReport("HFTI.", [&] {
        const int K = std::min(M, N);
        if (K <= 0) {
            KRank = 0;
            return;
        }
        double hmax = 0.0;
        for (int j = 1; j <= K; ++j) {
            int lmax = j;
            bool recompute = true;
            if (j > 1) {
                for (int l = j; l <= N; ++l) {
                    H(l) = H(l) - mul(A(j - 1, l), A(j - 1, l));
                    if (H(l) > H(lmax)) lmax = l;
                }
                // Stored before the comparison, so that no wider
                // intermediate can hide the loss.
                volatile double grown = hmax + kDowndateFactor * H(lmax);
                recompute = !(std::fabs(grown - hmax) > 0.0);
            }
            if (recompute) {
                lmax = j;
                for (int l = j; l <= N; ++l) {
                    double s = 0.0;
                    for (int i = j; i <= M; ++i) s = checked(s + mul(A(i, l), A(i, l)));
                    H(l) = s;
                    if (H(l) > H(lmax)) lmax = l;
                }
                hmax = H(lmax);
            }
            IP(j) = lmax;
            if (lmax != j) {
                for (int i = 1; i <= M; ++i) {
                    Real t = A(i, j);
                    A(i, j) = A(i, lmax);
                    A(i, lmax) = t;
                }
                H(lmax) = H(j);
            }
            HHT(1, j, j + 1, M, A, 1, j, 1, H(j), A, 1, j + 1, 1, N - j);
            HHT(2, j, j + 1, M, A, 1, j, 1, H(j), B, 1, 0, 0, 1);
        }

        int krank = K;
        for (int j = 1; j <= K; ++j) {
            if (std::fabs(static_cast<double>(A(j, j))) <= Tau) {
                krank = j - 1;
                break;
            }
        }
        KRank = krank;

        double rn = 0.0;
        for (int i = krank + 1; i <= M; ++i) rn = checked(rn + mul(B(i), B(i)));
        RNorm(1) = sqrt(rn);

        if (krank == 0) {
            for (int i = 1; i <= N; ++i) B(i) = 0.0;
            return;
        }
        if (krank < N) {
            // Rank deficient: reduce the trapezoid [R11 R12] to triangular
            // form from the right, for the minimum-length solution.
            for (int i = krank; i >= 1; --i) HHT(1, i, krank + 1, N, A, i, 1, 0, G(i), A, 1, 1, 0, i - 1);
        }
        for (int i = krank; i >= 1; --i) {
            double s = B(i);
            for (int j = i + 1; j <= krank; ++j) s = checked(s - mul(A(i, j), B(j)));
            B(i) = div(s, A(i, i));
        }
        if (krank < N) {
            for (int i = krank + 1; i <= N; ++i) B(i) = 0.0;
            for (int i = 1; i <= krank; ++i) HHT(2, i, krank + 1, N, A, i, 1, 0, G(i), B, 1, 0, 0, 1);
        }
        for (int j = K; j >= 1; --j) {
            int l = IP(j);
            if (l != j) {
                Real t = B(j);
                B(j) = B(l);
                B(l) = t;
            }
        }
    });
}

void Solve(int M, int N, Mat<Real> A, Vec<Real> B) {
    TrappedReport("Solve.", [&] {
        DynArray1<Real> up(1, std::max(N, 0));
        for (int c = 1; c <= N; ++c) HHT(1, c, c + 1, M, A, 1, c, 1, up(c), A, 1, c + 1, 1, N - c);
        for (int c = 1; c <= N; ++c) HHT(2, c, c + 1, M, A, 1, c, 1, up(c), B, 1, 0, 0, 1);
        if (N < 1) return;
        B(N) = div(B(N), A(N, N));
        for (int h = N - 1; h >= 1; --h) {
            double s = B(h);
            for (int i = h + 1; i <= N; ++i) s = checked(s - mul(A(h, i), B(i)));
            B(h) = div(s, A(h, h));
        }
    });
}

}  // namespace orva
