#include "common/Format.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

TEST(Format, PatternsRenderAsDisplayed) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {1200.0, "fixed", "1200.00"},
        {-273.15, "fixed", "-273.15"},
        {0.005, "fixed", "0.01"},          // half away from zero
        {-0.005, "fixed", "-0.01"},
        {2.675, "0.00", "2.68"},           // decimal, not binary, rounding
        {-0.001, "fixed", "0.00"},         // no "-0.00"
        {49.8, "0.000", "49.800"},
        {0.25, "0.0000", "0.2500"},
        {0.5, "#.00", ".50"},              // zero integer part dropped
        {12.0, "###.", "12."},
        {1234567.891, "###,###,##0.00", "1,234,567.89"},
        {-12345.6, "###,###,##0.00", "-12,345.60"},
        {0.0, "###,###,##0.00", "0.00"},
        {1.5, "0.##", "1.5"},
        {1.0, "0.##", "1."},
        {999.999, "fixed", "1000.00"},     // carry through every digit
        {1e-9, "0.00000000", "0.00000000"},
        {1234.5, "standard", "1,234.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(Format, NumberTextAsWrittenIntoTextFiles) {
    struct Case {
        double value;
        const char* expected;
        const char* guards;
    } cases[] = {
        {0.0, " 0", "zero has the sign blank"},
        {-0.0, " 0", "negative zero is zero"},
        {500.0, " 500", "integral: no point"},
        {-20.0, "-20", "minus sign in place of the blank"},
        {0.5, " .5", "no zero before the point"},
        {-0.25, "-.25", ""},
        {1273.15, " 1273.15", "trailing zeros dropped"},
        {1.0 / 3.0, " .333333333333333", "15 significant digits"},
        {1023.15 + 1.0 / 3.0, " 1023.48333333333", ""},
        {2.0 / 3.0, " .666666666666667", "rounded, not cut"},
        {0.1 * 3.0, " .3", "binary noise below 15 digits vanishes"},
        {999999999999999.0, " 999999999999999", "largest written out"},
        {1e15, " 1E+15", "exponent form from 1e15"},
        {-1.5e20, "-1.5E+20", ""},
        {1e100, " 1E+100", "three exponent digits"},
        {0.0001, " .0001", "smallest written out"},
        {0.00001, " 1E-05", "at least two exponent digits"},
        {1.7e-5, " 1.7E-05", ""},
        {9.999999999999999e14, " 1E+15", "rounding carries into the exponent"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value << ": " << c.guards;
}

}  // namespace
}  // namespace orva
