/*
 * The checked functions replace silent infinities and NaNs with a Fault that carries a kind and a
 * message text. One table runs through the failing operations, and the other tests confirm that
 * legal operands give ordinary results and that addSaturating stops at the largest double instead
 * of faulting.
 */
#include "common/CheckedMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

namespace orva {
namespace {

// One operation expected to fail. The kind and the text are both checked, because the text becomes
// part of the error report shown to the user.
struct FaultCase {
    const char* what;
    std::function<double()> op;
    FaultKind kind;
    const char* text;
};

TEST(CheckedMath, FaultsCarryTheirTextsAndNothingNonFiniteEscapes) {
    // Volatile keeps the compiler from evaluating the failing operations in advance.
    volatile double zero = 0.0, neg = -1.0, huge = 1e308;
    // Neighbouring cases differ in kind: 1/0 is a division by zero, but 0/0 counts as overflow.
    // CInt16(32767.5) fails because the tie rounds to the even 32768, one above the 16-bit
    // maximum.
    const FaultCase cases[] = {
        {"log of zero", [&] { return ln(zero); }, FaultKind::InvalidCall, "Invalid procedure call or argument"},
        {"log of a negative", [&] { return ln(neg); }, FaultKind::InvalidCall, "Invalid procedure call or argument"},
        {"root of a negative", [&] { return orva::sqrt(neg); }, FaultKind::InvalidCall, "Invalid procedure call or argument"},
        {"fractional power of a negative", [&] { return orva::pow(neg, 0.5); }, FaultKind::InvalidCall, "Invalid procedure call or argument"},
        {"zero to a negative power", [&] { return orva::pow(zero, -1.0); }, FaultKind::DivisionByZero, "Division by zero"},
        {"x / 0", [&] { return div(1.0, zero); }, FaultKind::DivisionByZero, "Division by zero"},
        {"0 / 0", [&] { return div(zero, zero); }, FaultKind::Overflow, "Overflow"},
        {"exp beyond its limit", [&] { return orva::exp(710.0); }, FaultKind::Overflow, "Overflow"},
        {"quotient too large", [&] { return div(huge, 1e-10); }, FaultKind::Overflow, "Overflow"},
        {"power too large", [&] { return orva::pow(huge, 2.0); }, FaultKind::Overflow, "Overflow"},
        {"product too large", [&] { return mul(huge, 10.0); }, FaultKind::Overflow, "Overflow"},
        {"16-bit conversion", [&] { return double(CInt16(32767.5)); }, FaultKind::Overflow, "Overflow"},
        {"32-bit conversion", [&] { return double(CInt32(-2147483649.0)); }, FaultKind::Overflow, "Overflow"},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), c.kind) << c.what;
            EXPECT_EQ(f.text(), c.text) << c.what;
        }
    }
}

TEST(CheckedMath, LegalOperandsGiveTheOrdinaryResults) {
    EXPECT_DOUBLE_EQ(ln(std::exp(2.5)), 2.5);
    EXPECT_DOUBLE_EQ(orva::sqrt(0.0), 0.0);
    EXPECT_DOUBLE_EQ(orva::pow(-2.0, 3.0), -8.0);  // integral power of a negative is legal
    EXPECT_DOUBLE_EQ(orva::pow(0.0, 0.0), 1.0);
    // Just inside the limit: the natural logarithm of the largest double is about 709.78, so 709
    // is finite and 710 is not.
    EXPECT_DOUBLE_EQ(orva::exp(709.0), std::exp(709.0));
    EXPECT_DOUBLE_EQ(div(-3.0, 2.0), -1.5);
    EXPECT_EQ(CInt16(2.5), 2);  // halves to even
    EXPECT_EQ(CInt16(3.5), 4);
    // The range applies to the rounded value, so -32768.4 is legal although it lies below the
    // 16-bit minimum.
    EXPECT_EQ(CInt16(-32768.4), -32768);
}

// A shown total of entries beyond the arithmetic's range stays at the largest
// number of its sign; within the range it is the ordinary sum.
TEST(CheckedMath, ASaturatingTotalStopsAtTheLargestNumber) {
    EXPECT_EQ(addSaturating(1e308, 1e308), DBL_MAX);
    EXPECT_EQ(addSaturating(-1e308, -1e308), -DBL_MAX);
    EXPECT_EQ(addSaturating(DBL_MAX, 1.0), DBL_MAX);
    EXPECT_EQ(addSaturating(1e308, -1e308), 0.0);
    EXPECT_EQ(addSaturating(49.5, 0.25), 49.75);
    // Saturation covers only sums of finite numbers; an operand that is already infinite is still
    // a fault.
    EXPECT_THROW(addSaturating(1.0, std::numeric_limits<double>::infinity()), Fault);
}

}  // namespace
}  // namespace orva
