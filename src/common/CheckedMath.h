// Checked arithmetic.
//
// Every operation whose operand is not a constant goes through these helpers:
// they test the operands before computing and raise the fault the user would
// see ("Overflow", "Division by zero", "Invalid procedure call or argument"),
// so no infinite or undefined value travels on. `Real` is the element type of
// every floating-point table: a store of a non-finite value into it is an
// overflow fault.
#pragma once

#include <cmath>
#include <cfloat>
#include <cstdint>
#include <ostream>

#include "common/Fault.h"

namespace orva {

// Largest argument of exp whose result is still a finite double.
inline constexpr double kExpLimit = 709.782712893384;

// A value that must stay finite: raise "Overflow" otherwise. Infinity and NaN
// both come from an operation that would have been a fault at once.
inline double checked(double x) {
    if (!std::isfinite(x)) RaiseFault(FaultKind::Overflow);
    return x;
}

// Natural logarithm; x <= 0 is an invalid argument.
inline double ln(double x) {
    checked(x);
    if (x <= 0.0) RaiseFault(FaultKind::InvalidCall);
    return std::log(x);
}

inline double sqrt(double x) {
    checked(x);
    if (x < 0.0) RaiseFault(FaultKind::InvalidCall);
    return std::sqrt(x);
}

inline double exp(double x) {
    checked(x);
    if (x > kExpLimit) RaiseFault(FaultKind::Overflow);
    return std::exp(x);
}

// The operands are tested before the operation, so that an overflow is
// raised as a fault and never reaches the hardware (where the test binaries
// trap it).

// a / b. A zero divisor is "Division by zero", except 0/0, which the
// arithmetic reports as an overflow (an invalid operation of the FPU).
inline double div(double a, double b) {
    checked(a);
    checked(b);
    if (b == 0.0) RaiseFault(a == 0.0 ? FaultKind::Overflow : FaultKind::DivisionByZero);
    if (std::fabs(b) < 1.0 && std::fabs(a) > DBL_MAX * std::fabs(b)) RaiseFault(FaultKind::Overflow);
    return a / b;
}

// a + b and a - b: only two finite values of one sign and large magnitude can
// overflow.
inline double add(double a, double b) {
    checked(a);
    checked(b);
    if ((a > 0.0) == (b > 0.0) && std::fabs(b) > DBL_MAX - std::fabs(a)) RaiseFault(FaultKind::Overflow);
    return a + b;
}

inline double sub(double a, double b) { return add(a, -checked(b)); }

// a + b for a total that is only shown or compared with a small number (the
// oxide total of the entered liquid): beyond the arithmetic's range it stays
// at the largest number of its sign instead of overflowing.
inline double addSaturating(double a, double b) {
    checked(a);
    checked(b);
    if ((a > 0.0) == (b > 0.0) && std::fabs(b) > DBL_MAX - std::fabs(a)) return a > 0.0 ? DBL_MAX : -DBL_MAX;
    return a + b;
}

inline double mul(double a, double b) {
    // Two factors of at most 1e150 give a finite product: the common case
    // is decided without the division below (the same answer, sooner).
    if (std::fabs(a) <= 1e150 && std::fabs(b) <= 1e150) return a * b;
    checked(a);
    checked(b);
    if (std::fabs(a) > 1.0 && std::fabs(b) > DBL_MAX / std::fabs(a)) RaiseFault(FaultKind::Overflow);
    return a * b;
}

// x ^ y. A negative base with a fractional exponent is an invalid argument;
// zero to a negative power is a division by zero.
inline double pow(double x, double y) {
    checked(x);
    checked(y);
    if (x < 0.0 && y != std::trunc(y)) RaiseFault(FaultKind::InvalidCall);
    if (x == 0.0 && y < 0.0) RaiseFault(FaultKind::DivisionByZero);
    if (x != 0.0 && y * std::log(std::fabs(x)) > kExpLimit) RaiseFault(FaultKind::Overflow);
    return std::pow(x, y);
}

// Conversions to 16- and 32-bit integers: round half to even, and a value
// outside the type's range is an overflow.
inline int CInt16(double x) {
    checked(x);
    double r = std::nearbyint(x);
    if (r < -32768.0 || r > 32767.0) RaiseFault(FaultKind::Overflow);
    return static_cast<int>(r);
}

inline std::int32_t CInt32(double x) {
    checked(x);
    double r = std::nearbyint(x);
    if (r < -2147483648.0 || r > 2147483647.0) RaiseFault(FaultKind::Overflow);
    return static_cast<std::int32_t>(r);
}

// A sum of 16-bit integers that must stay in range (counters, loop bounds).
inline int AddInt16(int a, int b) {
    int r = a + b;
    if (r < -32768 || r > 32767) RaiseFault(FaultKind::Overflow);
    return r;
}

// A floating-point value that is checked whenever it is stored. Same size and
// layout as a double; reads convert implicitly.
class Real {
public:
    constexpr Real() = default;
    Real(double v) : v_(checked(v)) {}  // NOLINT: implicit by design
    Real& operator=(double v) {
        v_ = checked(v);
        return *this;
    }
    operator double() const { return v_; }  // NOLINT: implicit by design

    Real& operator+=(double x) { return *this = v_ + x; }
    Real& operator-=(double x) { return *this = v_ - x; }
    Real& operator*=(double x) { return *this = mul(v_, x); }
    Real& operator/=(double x) { return *this = div(v_, x); }

    double value() const { return v_; }

private:
    double v_ = 0.0;
};

inline std::ostream& operator<<(std::ostream& os, const Real& r) { return os << r.value(); }

}  // namespace orva
