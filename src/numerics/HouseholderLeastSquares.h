// Householder orthogonal transformations and the least-squares solvers built
// on them (after Lawson and Hanson, Solving Least Squares Problems, 1974).
//
//   HHT    constructs and/or applies one transformation Q = I + v vT / b to
//          vectors lying in a one-dimensional array or in the rows or
//          columns of a two-dimensional one
//   HFTI   least squares A x ~ B with column interchanges and a pseudorank
//          decided by an absolute tolerance
//   Solve  A x = B, square or overdetermined, without pivoting
//
// The routines keep no state; the caller supplies every array, sized at
// least as the index ranges require. With TrapErrors a fault is reported as
// "<fault> error in subroutine HHT" (no full stop), "... HFTI." or
// "... Solve." and the routine returns with its arrays as they were at the
// fault; a caller that goes on may report again.
#pragma once

#include <cstddef>
#include <type_traits>

#include "common/Arrays.h"

namespace orva {

// What HHT takes as an array: either a one-dimensional array (the vector
// itself) or a two-dimensional one (the vectors lie in its rows or columns).
// Addressing a one-dimensional array with two subscripts, or the reverse, is
// the fault "Subscript out of range".
class HHTArray {
public:
    HHTArray(Vec<Real> v) : vec_(v), isMat_(false) {}  // NOLINT: implicit by design
    HHTArray(Mat<Real> m) : mat_(m), isMat_(true) {}   // NOLINT: implicit by design
    template <class A, std::enable_if_t<std::is_convertible_v<A&, Vec<Real>> &&
                                            !std::is_same_v<std::decay_t<A>, Vec<Real>>,
                                        int> = 0>
    HHTArray(A& a) : HHTArray(Vec<Real>(a)) {}  // NOLINT
    template <class A, std::enable_if_t<std::is_convertible_v<A&, Mat<Real>> &&
                                            !std::is_same_v<std::decay_t<A>, Mat<Real>>,
                                        int> = 0>
    HHTArray(A& a) : HHTArray(Mat<Real>(a)) {}  // NOLINT

    Real& operator()(int k) const;
    Real& operator()(int i, int j) const;

    // The vector that HHT addresses as element k = kLo..kHi (as in HHT's
    // row, col, dir convention) as storage and stride: element k is
    // base[offset + k * stride]. False when any of those elements lies
    // outside the array, or the array is addressed with the wrong number of
    // subscripts; the element-wise path then raises the fault.
    bool Strided(int row, int col, int dir, int kLo, int kHi, Real*& base, std::ptrdiff_t& offset,
                 std::ptrdiff_t& stride) const;

private:
    Vec<Real> vec_{nullptr, 1, 0};
    Mat<Real> mat_{nullptr, 1, 0, 1, 0};
    bool isMat_;
};

// Mode 1 constructs the transformation that zeroes u(L1..M) against the
// pivot u(LPivot) (pivot scalar into UP, new pivot value written back to
// the array) and applies it; Mode 2 applies a transformation constructed
// earlier from the same storage and UP.
//
// u(k) = U(k) when UCol = 0; U(URow + k - 1, UCol) when UDir = 1 (down a
// column); U(URow, UCol + k - 1) when UDir = 0 (along a row). The NCV
// vectors c_j, j = 0..NCV-1, are taken from C the same way, vector j one
// column further right (CDir = 1) or one row further down (CDir = 0); with
// CCol = 0, C is one-dimensional and holds one vector.
void HHT(int Mode, int LPivot, int L1, int M, HHTArray U, int URow, int UCol, int UDir, Real& UP,
         HHTArray C, int CRow, int CCol, int CDir, int NCV);

// A vector in an array's storage as HHT addresses it: element k (k counted
// as HHT counts, 1..M) is data[offset + k * stride].
struct HHTVector {
    Real* data;
    std::ptrdiff_t offset, stride;

    static HHTVector Of(const Vec<Real>& v);                // element k is v(k)
    static HHTVector Column(const Mat<Real>& a, int col);  // element k is a(k, col)
    static HHTVector Row(const Mat<Real>& a, int row);     // element k is a(row, k)
};

// HHT on vectors given by their storage, for the solvers below that have
// checked their arrays' bounds once: u as above, its new pivot written to
// u(LPivot); the NCV vectors c_j (j = 0..NCV-1) begin `across` elements
// apart (0: one vector, transformed NCV times). Nothing is bounds-checked
// here. The results are those of the array form, to the last bit, and so
// are the faults and their report.
void HHT(int Mode, int LPivot, int L1, int M, HHTVector u, Real& UP, HHTVector c, std::ptrdiff_t across,
         int NCV);

// Least-squares solution of A(1..M, 1..N) x ~ B. A is destroyed; B (at least
// max(M, N) elements) holds the solution in B(1..N) on return. Tau is the
// absolute tolerance on the diagonal of the triangular factor that decides
// the pseudorank KRank; RNorm(1) receives the residual norm. H and G are work
// vectors of at least N elements, IP of at least min(M, N).
void HFTI(Mat<Real> A, int M, int N, Vec<Real> B, double Tau, int& KRank, Vec<Real> RNorm,
          Vec<Real> H, Vec<Real> G, Vec<int> IP);

// Solves A(1..M, 1..N) x = B(1..M), M >= N, in the least-squares sense when
// M > N. A is destroyed; the solution is in B(1..N), B(N+1..M) keep the
// transformed residual components. No pivoting and no rank test: a zero
// diagonal of the factor is a division-by-zero fault.
void Solve(int M, int N, Mat<Real> A, Vec<Real> B);

}  // namespace orva
