#include "numerics/HouseholderLeastSquares.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "numerics/StorageAccess.h"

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

// A vector's elements, unchecked: element k is at d[o + k * s].
struct Strided {
    double* d;
    std::ptrdiff_t o, s;
    double& operator()(int k) const { return d[o + k * s]; }
};

Strided strided(const HHTVector& v) { return {RealStorage(v.data), v.offset, v.stride}; }

// Magnitudes at or below this multiply to at most 1e300, and fewer than
// 1e8 such products, or such a product and another such magnitude, add up
// to a finite value: where every operand of a dot product or of an update
// lies within it, the arithmetic runs without the per-operation tests,
// which could not fire. Anything larger takes the tested path.
constexpr double kSafeMagnitude = 1e150;

inline bool safe(double x) { return std::fabs(x) <= kSafeMagnitude; }

// Vectors whose dot products are formed side by side: each keeps its own
// sum, added to in the order k = L1..M as alone, so the results are the
// same to the last bit; the independent sums only keep the processor busy.
constexpr int kBlock = 4;

// u(L1..M) copied to contiguous storage.
constexpr int kLocalLength = 128;

// Mode 1 on u: the largest magnitude, the sum of squares scaled by it, the
// pivot scalar into UP and the new pivot into `pivot`. False when u(LPivot)
// and u(L1..M) are all 0: nothing is constructed.
template <class U>
bool construct(int LPivot, int L1, int M, const U& u, Real& UP, double& pivot) {
    pivot = u(LPivot);
    // Scale by the largest element so that the sum of squares can neither
    // overflow nor underflow.
    double cl = std::fabs(pivot);
    for (int k = L1; k <= M; ++k) cl = std::max(cl, std::fabs(static_cast<double>(u(k))));
    if (cl <= 0.0) return false;
    // No quotient exceeds 1 in magnitude: the divisions cannot fault.
    double t = pivot / cl;
    double sm = t * t;
    for (int k = L1; k <= M; ++k) {
        t = u(k) / cl;
        sm += t * t;
    }
    cl = mul(cl, sqrt(sm));
    if (pivot > 0.0) cl = -cl;
    UP = pivot - cl;
    pivot = cl;
    return true;
}

// One vector, every operation tested: c := c + s u over LPivot and L1..M,
// s = b (c . u) with u(LPivot) replaced by UP; left alone when c . u = 0.
template <class U, class C>
void applyTested(int LPivot, int L1, int M, const U& u, double UP, double b, const C& c) {
    double sm = checked(mul(c(LPivot), UP));
    for (int k = L1; k <= M; ++k) sm = checked(sm + mul(c(k), u(k)));
    if (sm != 0.0) {
        sm = mul(sm, b);
        c(LPivot) = checked(c(LPivot) + mul(sm, UP));
        for (int k = L1; k <= M; ++k) c(k) = checked(c(k) + mul(sm, u(k)));
    }
}

// What a block of vectors shares: the transformation, with u(L1..M) in
// contiguous storage (element k at ub[k - L1]) and every u(k), UP and b
// within the safe range, and the vectors' storage.
struct Transformation {
    int LPivot, L1, M;
    const Strided& u;
    const double* ub;
    double UP, b;
    const Strided& c;
    std::ptrdiff_t across;

    double& at(int j, int k) const { return c.d[c.o + j * across + k * c.s]; }
};

// Finishes vector j from its dot product sm, as the tested path would.
void finishVector(const Transformation& t, int j, double sm) {
    if (sm == 0.0) return;
    const double s = mul(sm, t.b);
    double& cp = t.at(j, t.LPivot);
    cp = checked(cp + mul(s, t.UP));
    const int n = t.M - t.L1 + 1;
    if (!safe(s)) {
        for (int k = t.L1; k <= t.M; ++k) t.at(j, k) = checked(t.at(j, k) + mul(s, t.ub[k - t.L1]));
    } else if (t.c.s == 1) {
        double* __restrict cv = &t.at(j, t.L1);
        const double* __restrict uv = t.ub;
        for (int i = 0; i < n; ++i) cv[i] = cv[i] + s * uv[i];
    } else {
        for (int i = 0; i < n; ++i) {
            double& ck = t.at(j, t.L1 + i);
            ck = ck + s * t.ub[i];
        }
    }
}

// Vectors j0..j0+NB-1 (NB = 1 for one vector), their dot products side by
// side, with every operand tested for the safe range: a block with one
// outside goes through the tested path, vector by vector. The vectors are
// finished in order, so a fault in vector j leaves those before it
// transformed and j onwards as they were. Where no s = b (c . u) of the
// block is 0 or outside the safe range nothing can fault, and vectors
// lying side by side in storage are updated element by element together.
template <int NB>
void applyBlock(const Transformation& t, int j0) {
    double sm[NB];
    bool inRange = true;
    for (int jj = 0; jj < NB && inRange; ++jj) {
        const double cp = t.at(j0 + jj, t.LPivot);
        inRange = safe(cp);
        sm[jj] = inRange ? cp * t.UP : 0.0;
    }
    for (int k = t.L1; k <= t.M && inRange; ++k) {
        const double uk = t.ub[k - t.L1];
        for (int jj = 0; jj < NB; ++jj) {
            const double ck = t.at(j0 + jj, k);
            if (!safe(ck)) {
                inRange = false;
                break;
            }
            sm[jj] = sm[jj] + ck * uk;
        }
    }
    if (!inRange) {
        for (int j = j0; j < j0 + NB; ++j)
            applyTested(t.LPivot, t.L1, t.M, t.u, t.UP, t.b, Strided{t.c.d, t.c.o + j * t.across, t.c.s});
        return;
    }
    bool together = NB > 1 && t.across == 1;
    double s[NB];
    for (int jj = 0; jj < NB && together; ++jj) {
        together = sm[jj] != 0.0 && safe(sm[jj]) && safe(sm[jj] * t.b);
        s[jj] = together ? sm[jj] * t.b : 0.0;
    }
    if (!together) {
        for (int jj = 0; jj < NB; ++jj) finishVector(t, j0 + jj, sm[jj]);
        return;
    }
    double* __restrict cp = &t.at(j0, t.LPivot);
    for (int jj = 0; jj < NB; ++jj) cp[jj] = cp[jj] + s[jj] * t.UP;
    for (int k = t.L1; k <= t.M; ++k) {
        const double uk = t.ub[k - t.L1];
        double* __restrict ck = &t.at(j0, k);
        for (int jj = 0; jj < NB; ++jj) ck[jj] = ck[jj] + s[jj] * uk;
    }
}

// Applies the transformation (u, UP, 1/b) to the NCV vectors of c; vectors
// 0 apart are one vector, transformed NCV times over.
void apply(int LPivot, int L1, int M, const Strided& u, double UP, double b, const Strided& c,
           std::ptrdiff_t across, int NCV) {
    const int n = M - L1 + 1;
    double local[kLocalLength];
    std::vector<double> heap;
    double* ub = local;
    if (n > kLocalLength) {
        heap.resize(static_cast<std::size_t>(n));
        ub = heap.data();
    }
    bool inRange = safe(UP) && safe(b);
    for (int k = L1; k <= M && inRange; ++k) {
        ub[k - L1] = u(k);
        inRange = safe(ub[k - L1]);
    }
    if (!inRange) {
        for (int j = 0; j < NCV; ++j) applyTested(LPivot, L1, M, u, UP, b, Strided{c.d, c.o + j * across, c.s});
        return;
    }
    const Transformation t{LPivot, L1, M, u, ub, UP, b, c, across};
    int j = 0;
    if (across != 0)
        for (; j + kBlock <= NCV; j += kBlock) applyBlock<kBlock>(t, j);
    for (; j < NCV; ++j) applyBlock<1>(t, j);
}

}  // namespace

HHTVector HHTVector::Of(const Vec<Real>& v) { return {v.data(), -static_cast<std::ptrdiff_t>(v.lbound()), 1}; }

HHTVector HHTVector::Column(const Mat<Real>& a, int col) {
    const std::ptrdiff_t ld = a.leading();
    return {a.data(), -static_cast<std::ptrdiff_t>(a.lbound(1)) + (col - a.lbound(2)) * ld, 1};
}

HHTVector HHTVector::Row(const Mat<Real>& a, int row) {
    const std::ptrdiff_t ld = a.leading();
    return {a.data(), (row - a.lbound(1)) - a.lbound(2) * ld, ld};
}

void HHT(int Mode, int LPivot, int L1, int M, HHTVector U, Real& UP, HHTVector C, std::ptrdiff_t across,
         int NCV) {
    TrappedReport("HHT", [&] {
        if (LPivot < 1 || LPivot >= L1 || L1 > M) return;
        const Strided u = strided(U);
        double pivot = 0.0;
        if (Mode == 1) {
            if (!construct(LPivot, L1, M, u, UP, pivot)) return;
            u(LPivot) = pivot;
        } else {
            pivot = u(LPivot);
            if (pivot == 0.0) return;
        }
        if (NCV <= 0) return;
        double b = mul(pivot, UP);
        if (b >= 0.0) return;
        b = div(1.0, b);
        apply(LPivot, L1, M, u, UP, b, strided(C), across, NCV);
    });
}

void HHT(int Mode, int LPivot, int L1, int M, HHTArray U, int URow, int UCol, int UDir, Real& UP,
         HHTArray C, int CRow, int CCol, int CDir, int NCV) {
    TrappedReport("HHT", [&] {
        if (LPivot < 1 || LPivot >= L1 || L1 > M) return;
        auto u = [&](int k) -> Real& { return element(U, URow, UCol, UDir, k); };

        // Through the arrays' storage when every element the call touches
        // lies inside them (the first and the last of the vectors bound the
        // rest); otherwise element by element, which raises the subscript
        // fault where it happens.
        Real* ub = nullptr;
        std::ptrdiff_t uo = 0, us = 0;
        const bool uStrided = U.Strided(URow, UCol, UDir, LPivot, M, ub, uo, us);
        const Strided su{uStrided ? RealStorage(ub) : nullptr, uo, us};

        double pivot = 0.0;
        if (Mode == 1) {
            const bool built = uStrided ? construct(LPivot, L1, M, su, UP, pivot)
                                        : construct(LPivot, L1, M, u, UP, pivot);
            if (!built) return;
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
        } else {
            pivot = u(LPivot);
            if (pivot == 0.0) return;
        }
        if (NCV <= 0) return;

        double b = mul(pivot, UP);
        if (b >= 0.0) return;
        b = div(1.0, b);

        auto vectorAt = [&](int j, int& row, int& col) {
            row = CRow;
            col = CCol;
            if (CCol != 0) {
                if (CDir == 1)
                    col = CCol + j;
                else
                    row = CRow + j;
            }
        };
        if (uStrided) {
            int row0, col0, rowN, colN;
            vectorAt(0, row0, col0);
            vectorAt(NCV - 1, rowN, colN);
            Real *cb = nullptr, *cbN = nullptr;
            std::ptrdiff_t co = 0, cs = 0, coN = 0, csN = 0;
            if (C.Strided(row0, col0, CDir, LPivot, M, cb, co, cs) &&
                C.Strided(rowN, colN, CDir, LPivot, M, cbN, coN, csN)) {
                const std::ptrdiff_t across = NCV > 1 ? (coN - co) / (NCV - 1) : 0;
                apply(LPivot, L1, M, su, UP, b, Strided{RealStorage(cb), co, cs}, across, NCV);
                return;
            }
        }
        for (int j = 0; j < NCV; ++j) {
            int row, col;
            vectorAt(j, row, col);
            applyTested(LPivot, L1, M, u, UP, b, [&](int k) -> Real& { return element(C, row, col, CDir, k); });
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
        RequireCovers(A, M, N);
        RequireCovers(B, std::max(M, N));
        RequireCovers(H, N);
        RequireCovers(IP, K);
        const MatStorage a(A);
        const VecStorage b(B), h(H);

        double hmax = 0.0;
        for (int j = 1; j <= K; ++j) {
            int lmax = j;
            bool recompute = true;
            if (j > 1) {
                for (int l = j; l <= N; ++l) {
                    h(l) = checked(h(l) - mul(a(j - 1, l), a(j - 1, l)));
                    if (h(l) > h(lmax)) lmax = l;
                }
                // Stored before the comparison, so that no wider
                // intermediate can hide the loss.
                volatile double grown = hmax + kDowndateFactor * h(lmax);
                recompute = !(std::fabs(grown - hmax) > 0.0);
            }
            if (recompute) {
                lmax = j;
                for (int l = j; l <= N; ++l) {
                    double s = 0.0;
                    for (int i = j; i <= M; ++i) s = checked(s + mul(a(i, l), a(i, l)));
                    h(l) = s;
                    if (h(l) > h(lmax)) lmax = l;
                }
                hmax = h(lmax);
            }
            IP(j) = lmax;
            if (lmax != j) {
                for (int i = 1; i <= M; ++i) std::swap(a(i, j), a(i, lmax));
                h(lmax) = h(j);
            }
            HHT(1, j, j + 1, M, HHTVector::Column(A, j), H(j), HHTVector::Column(A, j + 1), a.leading(), N - j);
            HHT(2, j, j + 1, M, HHTVector::Column(A, j), H(j), HHTVector::Of(B), 0, 1);
        }

        int krank = K;
        for (int j = 1; j <= K; ++j) {
            if (std::fabs(a(j, j)) <= Tau) {
                krank = j - 1;
                break;
            }
        }
        KRank = krank;

        double rn = 0.0;
        for (int i = krank + 1; i <= M; ++i) rn = checked(rn + mul(b(i), b(i)));
        RNorm(1) = sqrt(rn);

        if (krank == 0) {
            for (int i = 1; i <= N; ++i) b(i) = 0.0;
            return;
        }
        if (krank < N) {
            // Rank deficient: reduce the trapezoid [R11 R12] to triangular
            // form from the right, for the minimum-length solution.
            for (int i = krank; i >= 1; --i)
                HHT(1, i, krank + 1, N, HHTVector::Row(A, i), G(i), HHTVector::Row(A, 1), 1, i - 1);
        }
        for (int i = krank; i >= 1; --i) {
            double s = b(i);
            for (int j = i + 1; j <= krank; ++j) s = checked(s - mul(a(i, j), b(j)));
            b(i) = div(s, a(i, i));
        }
        if (krank < N) {
            for (int i = krank + 1; i <= N; ++i) b(i) = 0.0;
            for (int i = 1; i <= krank; ++i)
                HHT(2, i, krank + 1, N, HHTVector::Row(A, i), G(i), HHTVector::Of(B), 0, 1);
        }
        for (int j = K; j >= 1; --j) {
            int l = IP(j);
            if (l != j) std::swap(b(j), b(l));
        }
    });
}

void Solve(int M, int N, Mat<Real> A, Vec<Real> B) {
    TrappedReport("Solve.", [&] {
        DynArray1<Real> up(1, std::max(N, 0));
        if (N < 1) return;
        RequireCovers(A, std::max(M, N), N);
        RequireCovers(B, std::max(M, N));
        const MatStorage a(A);
        const VecStorage b(B);
        for (int c = 1; c <= N; ++c)
            HHT(1, c, c + 1, M, HHTVector::Column(A, c), up(c), HHTVector::Column(A, c + 1), a.leading(), N - c);
        for (int c = 1; c <= N; ++c) HHT(2, c, c + 1, M, HHTVector::Column(A, c), up(c), HHTVector::Of(B), 0, 1);
        b(N) = div(b(N), a(N, N));
        for (int h = N - 1; h >= 1; --h) {
            double s = b(h);
            for (int i = h + 1; i <= N; ++i) s = checked(s - mul(a(h, i), b(i)));
            b(h) = div(s, a(h, h));
        }
    });
}

}  // namespace orva
