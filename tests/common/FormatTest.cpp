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

}  // namespace
}  // namespace orva
