/*
 * Number output and input are checked as text. Format applies display patterns, NumberText gives
 * the form written to text files, and R8 fits a text into eight characters. In the other
 * direction, ParseNumber separates malformed text from values out of range, and IsNumericEntry
 * reduces that to accepted or refused.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

namespace orva {
namespace {

// A 0 position always prints a digit, while a # position prints one only if needed, so 0.5 gives
// 0.50 with "fixed" but .50 with "#.00". The case 2.675 needs decimal rounding, because its binary
// value lies slightly below the tie and would otherwise give 2.67.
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
        {1234.5, "Fixed", "1234.50"},      // the same named format
        {1234.567, "fixed", "1234.57"},
        {0.5, "fixed", "0.50"},            // the integer zero kept
        {0.5, "0.00000", "0.50000"},
        {0.703, "0.000000", "0.703000"},
        {0.5, "###.000", ".500"},          // "#" positions drop a zero integer part
        {-0.5, "###.000", "-.500"},
        {0.83, "###.000", ".830"},
        {-0.12, "###.000", "-.120"},
        {12.25, "###.000", "12.250"},
        {0.0, "###.000", ".000"},
        {-0.0001, "###.000", ".000"},      // rounds to zero: no sign
        {0.5, "###.0000", ".5000"},
        {12345.678, "###.0000", "12345.6780"},  // more digits than positions
        {1.0, "#####.00000", "1.00000"},
        {0.25, "#####.00000", ".25000"},
        {0.70352, "##.000000", ".703520"},
        {18.5, "##.000000", "18.500000"},
        {1234567.0, "#,###,###", "1,234,567"},
        {0.0, "#,###,###", ""},            // nothing at all for zero
        {1234.56, "###,###,###.0", "1,234.6"},
        {123456.78, "###,###,##0.00", "123,456.78"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

// The first character is reserved for the sign, blank when the number isn't negative. Rounding to
// 15 digits comes before the choice of form, so 9.999999999999999e14 becomes 1E+15.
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

// The result is exactly eight characters long in each case here. Text that is too long loses its
// last characters, so digits can disappear without a sign of it.
TEST(Format, EightCharacterFieldRightAlignsOrCuts) {
    EXPECT_EQ(R8("0.00"), "    0.00");
    EXPECT_EQ(R8("12345.67"), "12345.67");
    EXPECT_EQ(R8("123456.78"), "123456.7");  // the first 8 kept, no blank before
    EXPECT_EQ(R8(""), "        ");
    // The formatted text is -1234567.89; the cut removes the point and the decimals.
    EXPECT_EQ(R8(Format(-1234567.891, "fixed")), "-1234567");
}

// Blanks around the number are allowed, but separators, hexadecimal and the names of special
// values are not. A value too small for a double is accepted as 0, whereas one too large is
// refused.
TEST(Format, NumberParsingAcceptsPlainNumbersOnly) {
    struct Case {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"12", true, 12},      {"-0.5", true, -0.5}, {"+.5", true, 0.5},   {"5.", true, 5},
        {"1e3", true, 1000},   {"1E-2", true, 0.01}, {" 7 ", true, 7},     {"1e-400", true, 0},
        {"", false, 0},        {" ", false, 0},      {".", false, 0},      {"-", false, 0},
        {"1,5", false, 0},     {"1.2.3", false, 0},  {"1e", false, 0},     {"e5", false, 0},
        {"1e400", false, 0},   {"0x10", false, 0},   {"inf", false, 0},    {"nan", false, 0},
    };
    for (const auto& c : cases) {
        // A value that no case expects, so an accepted entry that failed to store its number would
        // be noticed.
        double v = -99;
        EXPECT_EQ(IsNumericEntry(c.text, v), c.numeric) << "'" << c.text << "'";
        // The stored value is compared only for accepted text; nothing is required of it after a
        // refusal.
        if (c.numeric) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    EXPECT_EQ(ParseNumber("1e400", v), NumberParse::OutOfRange);
    // The exponent alone would fit, but the twenty digits before it raise the value to about
    // 1.2e319, beyond the double range.
    EXPECT_EQ(ParseNumber("-12345678901234567890e300", v), NumberParse::OutOfRange);
    // Underflow is not an error: this is about 1e-326, below the smallest double.
    EXPECT_EQ(ParseNumber("0.000001e-320", v), NumberParse::Ok);
    EXPECT_EQ(ParseNumber("abc", v), NumberParse::NotNumber);
}

}  // namespace
}  // namespace orva
