// Unchecked access to the storage of the checked arrays, for the inner loops
// of the dense linear algebra.
//
// A routine first makes sure that every index range it works on lies inside
// its arrays (RequireCovers: the subscript fault otherwise, raised before any
// work is done), and then loops on the doubles themselves. Reads and writes
// through these views are neither bounds-checked nor tested for finiteness:
// the routine keeps the checked operations of CheckedMath.h wherever an
// operand could overflow, or shows beforehand that none can (every operand
// within a safe range), so that nothing infinite is stored and an overflow
// is still raised as the fault "Overflow" before it happens.
#pragma once

#include <cstddef>
#include <type_traits>

#include "common/Arrays.h"
#include "common/CheckedMath.h"
#include "common/Fault.h"

namespace orva {

static_assert(sizeof(Real) == sizeof(double) && std::is_standard_layout_v<Real>,
              "a Real is stored as one double");

inline double* RealStorage(Real* p) { return reinterpret_cast<double*>(p); }

// Subscript fault unless (1..rows, 1..cols) lies inside the array.
inline void RequireCovers(const Mat<Real>& a, int rows, int cols) {
    if (rows < 1 || cols < 1) return;
    if (a.lbound(1) > 1 || a.ubound(1) < rows || a.lbound(2) > 1 || a.ubound(2) < cols) RaiseSubscriptFault();
}

// Subscript fault unless 1..n lies inside the array.
template <class T>
void RequireCovers(const Vec<T>& v, int n) {
    if (n < 1) return;
    if (v.lbound() > 1 || v.ubound() < n) RaiseSubscriptFault();
}

// Element (i, j) of a matrix, indexed as the matrix is.
class MatStorage {
public:
    explicit MatStorage(const Mat<Real>& a)
        : d_(RealStorage(a.data())),
          ld_(a.leading()),
          off_(-static_cast<std::ptrdiff_t>(a.lbound(1)) - static_cast<std::ptrdiff_t>(a.lbound(2)) * a.leading()) {}
    double& operator()(int i, int j) const { return d_[off_ + i + j * ld_]; }
    std::ptrdiff_t leading() const { return ld_; }

private:
    double* d_;
    std::ptrdiff_t ld_, off_;
};

// Element i of a vector, indexed as the vector is.
class VecStorage {
public:
    explicit VecStorage(const Vec<Real>& v) : d_(RealStorage(v.data())), off_(-static_cast<std::ptrdiff_t>(v.lbound())) {}
    double& operator()(int i) const { return d_[off_ + i]; }

private:
    double* d_;
    std::ptrdiff_t off_;
};

}  // namespace orva
