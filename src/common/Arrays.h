// Arrays with declared bounds, indexed as the tables are numbered (mostly from
// 1). Every index is checked: an index outside the bounds is the run-time
// fault "Subscript out of range", which the routines' error traps report like
// any arithmetic fault. Two- and three-dimensional arrays store their first
// index fastest.
//
//   Array1<Real, 1, 15>            fixed bounds, owned storage
//   Array2<Real, 1, 38, 1, 15>
//   DynArray1<Real> v(1, n)        bounds chosen at run time (work vectors)
//   Vec<Real> / Mat<Real>          a view of any of these, for procedures that
//                                  take "an array" whatever its declared size
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/CheckedMath.h"
#include "common/Fault.h"

namespace orva {

template <class T>
class Vec;
template <class T>
class Mat;

template <class T, int Lo, int Hi>
class Array1 {
    static_assert(Hi >= Lo, "empty array");

public:
    static constexpr int kSize = Hi - Lo + 1;

    T& operator()(int i) {
        if (i < Lo || i > Hi) RaiseSubscriptFault();
        return d_[static_cast<std::size_t>(i - Lo)];
    }
    const T& operator()(int i) const {
        if (i < Lo || i > Hi) RaiseSubscriptFault();
        return d_[static_cast<std::size_t>(i - Lo)];
    }
    static constexpr int lbound() { return Lo; }
    static constexpr int ubound() { return Hi; }
    void clear() { d_.fill(T{}); }
    void fill(const T& v) { d_.fill(v); }
    T* data() { return d_.data(); }
    const T* data() const { return d_.data(); }

    operator Vec<T>() { return Vec<T>(d_.data(), Lo, Hi); }  // NOLINT

private:
    std::array<T, kSize> d_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
class Array2 {
public:
    static constexpr int kN1 = Hi1 - Lo1 + 1;
    static constexpr int kN2 = Hi2 - Lo2 + 1;

    T& operator()(int i, int j) { return d_[offset(i, j)]; }
    const T& operator()(int i, int j) const { return d_[offset(i, j)]; }
    static constexpr int lbound(int dim) { return dim == 1 ? Lo1 : Lo2; }
    static constexpr int ubound(int dim) { return dim == 1 ? Hi1 : Hi2; }
    void clear() { d_.fill(T{}); }
    void fill(const T& v) { d_.fill(v); }

    operator Mat<T>() { return Mat<T>(d_.data(), Lo1, Hi1, Lo2, Hi2); }  // NOLINT

private:
    static std::size_t offset(int i, int j) {
        if (i < Lo1 || i > Hi1 || j < Lo2 || j > Hi2) RaiseSubscriptFault();
        return static_cast<std::size_t>((i - Lo1) + (j - Lo2) * kN1);
    }
    std::array<T, static_cast<std::size_t>(kN1) * kN2> d_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
class Array3 {
public:
    static constexpr int kN1 = Hi1 - Lo1 + 1;
    static constexpr int kN2 = Hi2 - Lo2 + 1;
    static constexpr int kN3 = Hi3 - Lo3 + 1;

    T& operator()(int i, int j, int k) { return d_[offset(i, j, k)]; }
    const T& operator()(int i, int j, int k) const { return d_[offset(i, j, k)]; }
    void clear() { std::fill(d_.begin(), d_.end(), T{}); }

private:
    static std::size_t offset(int i, int j, int k) {
        if (i < Lo1 || i > Hi1 || j < Lo2 || j > Hi2 || k < Lo3 || k > Hi3) RaiseSubscriptFault();
        return static_cast<std::size_t>((i - Lo1) + kN1 * ((j - Lo2) + kN2 * (k - Lo3)));
    }
    std::vector<T> d_ = std::vector<T>(static_cast<std::size_t>(kN1) * kN2 * kN3);
};

// One-dimensional array whose bounds are set at run time (ReDim).
template <class T>
class DynArray1 {
public:
    DynArray1() = default;
    DynArray1(int lo, int hi) { redim(lo, hi); }

    // New bounds; every element is reset.
    void redim(int lo, int hi) {
        lo_ = lo;
        hi_ = hi;
        d_.assign(hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0, T{});
    }
    T& operator()(int i) {
        if (i < lo_ || i > hi_) RaiseSubscriptFault();
        return d_[static_cast<std::size_t>(i - lo_)];
    }
    const T& operator()(int i) const {
        if (i < lo_ || i > hi_) RaiseSubscriptFault();
        return d_[static_cast<std::size_t>(i - lo_)];
    }
    int lbound() const { return lo_; }
    int ubound() const { return hi_; }
    void clear() { std::fill(d_.begin(), d_.end(), T{}); }

    operator Vec<T>() { return Vec<T>(d_.data(), lo_, hi_); }  // NOLINT

private:
    int lo_ = 0, hi_ = -1;
    std::vector<T> d_;
};

template <class T>
class DynArray2 {
public:
    DynArray2() = default;
    DynArray2(int lo1, int hi1, int lo2, int hi2) { redim(lo1, hi1, lo2, hi2); }

    void redim(int lo1, int hi1, int lo2, int hi2) {
        lo1_ = lo1;
        hi1_ = hi1;
        lo2_ = lo2;
        hi2_ = hi2;
        n1_ = hi1 >= lo1 ? hi1 - lo1 + 1 : 0;
        int n2 = hi2 >= lo2 ? hi2 - lo2 + 1 : 0;
        d_.assign(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2), T{});
    }
    T& operator()(int i, int j) { return d_[offset(i, j)]; }
    const T& operator()(int i, int j) const { return d_[offset(i, j)]; }
    int lbound(int dim) const { return dim == 1 ? lo1_ : lo2_; }
    int ubound(int dim) const { return dim == 1 ? hi1_ : hi2_; }

    operator Mat<T>() { return Mat<T>(d_.data(), lo1_, hi1_, lo2_, hi2_); }  // NOLINT

private:
    std::size_t offset(int i, int j) const {
        if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_) RaiseSubscriptFault();
        return static_cast<std::size_t>((i - lo1_) + (j - lo2_) * n1_);
    }
    int lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1, n1_ = 0;
    std::vector<T> d_;
};

// A view of a one-dimensional array with its bounds: what a procedure receives
// when it takes "an array" of any declared size. Indexing is checked against
// the viewed array's bounds.
template <class T>
class Vec {
public:
    Vec(T* data, int lo, int hi) : d_(data), lo_(lo), hi_(hi) {}

    T& operator()(int i) const {
        if (i < lo_ || i > hi_) RaiseSubscriptFault();
        return d_[i - lo_];
    }
    int lbound() const { return lo_; }
    int ubound() const { return hi_; }
    // The storage: element i is data()[i - lbound()].
    T* data() const { return d_; }

private:
    T* d_;
    int lo_, hi_;
};

template <class T>
class Mat {
public:
    Mat(T* data, int lo1, int hi1, int lo2, int hi2)
        : d_(data), lo1_(lo1), hi1_(hi1), lo2_(lo2), hi2_(hi2), n1_(hi1 - lo1 + 1) {}

    T& operator()(int i, int j) const {
        if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_) RaiseSubscriptFault();
        return d_[(i - lo1_) + (j - lo2_) * n1_];
    }
    int lbound(int dim) const { return dim == 1 ? lo1_ : lo2_; }
    int ubound(int dim) const { return dim == 1 ? hi1_ : hi2_; }
    // The storage, first index fastest: element (i, j) is
    // data()[(i - lbound(1)) + (j - lbound(2)) * leading()].
    T* data() const { return d_; }
    int leading() const { return n1_; }

private:
    T* d_;
    int lo1_, hi1_, lo2_, hi2_, n1_;
};

// A fixed-length text of N characters: assignment pads with blanks on the
// right or cuts to N characters, and readers get the padded text.
template <int N>
class FixedString {
public:
    FixedString() { s_.assign(N, ' '); }
    FixedString(std::string_view v) { assign(v); }  // NOLINT
    FixedString(const char* v) { assign(v); }       // NOLINT
    FixedString& operator=(std::string_view v) {
        assign(v);
        return *this;
    }
    FixedString& operator=(const char* v) {
        assign(v);
        return *this;
    }
    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }  // NOLINT
    // The text without its trailing blanks.
    std::string trimmed() const {
        auto e = s_.find_last_not_of(' ');
        return e == std::string::npos ? std::string() : s_.substr(0, e + 1);
    }
    friend bool operator==(const FixedString& a, const FixedString& b) { return a.s_ == b.s_; }
    friend bool operator==(const FixedString& a, std::string_view b) { return a.s_ == b; }

private:
    void assign(std::string_view v) {
        s_.assign(v.substr(0, std::min<std::size_t>(v.size(), N)));
        s_.resize(N, ' ');
    }
    std::string s_;
};

template <int N>
std::ostream& operator<<(std::ostream& os, const FixedString<N>& s) {
    return os << s.str();
}

}  // namespace orva
