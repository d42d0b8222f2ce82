// Number display formats.
//
// Format(value, pattern) renders a number with a display pattern:
//   "fixed"             at least one integer digit and two decimals
//   "standard"          "#,##0.00"
//   "0.000", "0.0000"   one integer digit at least, that many decimals
//   "#.00"              a zero integer part is dropped (".50")
//   "###."              no decimals, the point kept ("12.")
//   "0.##"              optional decimals, trailing zeros dropped
//   "###,###,##0.00"    digits grouped by thousands
// The value is first taken to 15 significant digits, as the display of a
// double does, and then rounded half away from zero at the last place shown.
#pragma once

#include <string>
#include <string_view>

namespace orva {

std::string Format(double value, std::string_view pattern);

// A number as the program writes it into its text files: a blank for zero or
// a positive value, "-" for a negative one, then the value rounded to 15
// significant digits with trailing zeros (and a bare point) dropped, a point
// as decimal separator whatever the locale, no zero before the point below 1
// (" .5", "-.25"). Magnitudes from 1e-4 up to (not including) 1e15 are
// written out; the others take the form mantissa, "E", sign and at least two
// exponent digits (" 1E+15", "-2.5E-07").
std::string NumberText(double value);

}  // namespace orva
