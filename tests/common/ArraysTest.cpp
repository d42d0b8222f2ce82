/*
 * The array types are exercised through the faults they raise and the storage they share. A bad
 * index or a non-finite store throws a Fault whose kind the tests check, and Vec and Mat views
 * read and write the elements of the array they were made from. FixedString is covered separately
 * for its fixed length.
 */
#include "common/Arrays.h"

#include <gtest/gtest.h>

#include <limits>

namespace orva {
namespace {

// Fails if f returns normally or throws a Fault of another kind. An exception of any other type
// isn't caught here and fails the test by itself.
template <class F>
void ExpectFault(FaultKind kind, F&& f) {
    try {
        f();
        ADD_FAILURE() << "no fault";
    } catch (const Fault& e) {
        EXPECT_EQ(e.kind(), kind);
    }
}

TEST(Arrays, IndexOutsideDeclaredBoundsIsSubscriptFault) {
    // Template arguments are inclusive lower and upper bounds, one pair per dimension, so this
    // array runs from 1 to 15.
    Array1<Real, 1, 15> a;
    Array1<int, 0, 15> list;
    Array2<Real, 0, 2, 1, 15> terms;
    Array3<Real, 1, 38, 1, 15, 1, 15> stoich;
    DynArray1<Real> work(1, 3);
    // Each row: one access just outside a bound.
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { a(0) = 1.0; });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { a(16) = 1.0; });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)list(-1); });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)terms(3, 1); });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)terms(0, 0); });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)stoich(1, 1, 16); });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)stoich(39, 1, 1); });
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)work(4); });
    // The view carries the array's bounds with it, so 16 is refused here too.
    Vec<Real> view = a;
    ExpectFault(FaultKind::SubscriptOutOfRange, [&] { (void)view(16); });
    // The bounds themselves are legal.
    a(1) = 1.0;
    a(15) = 15.0;
    list(0) = 7;
    terms(2, 15) = 3.0;
    EXPECT_EQ(view(15), 15.0);
}

TEST(Arrays, TwoDimensionalStoresFirstIndexFastestAndViewsShareStorage) {
    Array2<Real, 1, 3, 1, 2> m;
    m(2, 1) = 5.0;
    Mat<Real> v = m;
    EXPECT_EQ(v(2, 1), 5.0);
    // Writing through the view must reach the array, which rules out a copy.
    v(3, 2) = 7.0;
    EXPECT_EQ(m(3, 2), 7.0);
}

TEST(Arrays, StoringANonFiniteValueIsOverflow) {
    Array1<Real, 1, 2> a;
    a(1) = 2.0;
    ExpectFault(FaultKind::Overflow, [&] { a(1) = std::numeric_limits<double>::infinity(); });
    // The element keeps its value: the faulting store did not happen.
    EXPECT_EQ(a(1), 2.0);
    ExpectFault(FaultKind::Overflow, [&] { a(2) = std::numeric_limits<double>::quiet_NaN(); });
    // Still the initial zero, as the refused NaN was not stored.
    EXPECT_EQ(a(2), 0.0);
}

// The length is fixed by the type: shorter text is filled with blanks, longer text loses its end.
TEST(Arrays, FixedStringIsBlankPaddedOrCut) {
    FixedString<6> s = "S";
    EXPECT_EQ(s.str(), "S     ");
    EXPECT_EQ(s.trimmed(), "S");
    FixedString<3> cut = "abcdef";
    EXPECT_EQ(cut.str(), "abc");
    FixedString<5> empty;
    EXPECT_EQ(empty.str(), "     ");
}

}  // namespace
}  // namespace orva
