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
//   "#,###,###"         grouped, no decimals; zero shows as nothing
// A pattern with fewer integer positions than the value needs still writes
// every integer digit. The decimal separator is always the point: the result
// files and the saved-input file are read by other programs, which expect it.
// The value is first taken to 15 significant digits, as the display of a
// double does, and then rounded half away from zero at the last place shown.
// A value that rounds to zero has no minus sign. Values stored into integer
// cells (16- and 32-bit) go through CInt16 and CInt32 of CheckedMath.h,
// which round halves to even and fault with "Overflow" out of range.
#pragma once

#include <string>
#include <string_view>

namespace orva {

// The line end of every text the program writes or shows.
inline constexpr const char* CRLF = "\r\n";

std::string Format(double value, std::string_view pattern);

// A temperature held in kelvin as the messages show it, in Celsius with
// two decimals and the unit: "1150.00 °C" (UTF-8).
std::string CelsiusText(double Tk);

// A number as the program writes it into its text files: a blank for zero or
// a positive value, "-" for a negative one, then the value rounded to 15
// significant digits with trailing zeros (and a bare point) dropped, a point
// as decimal separator whatever the locale, no zero before the point below 1
// (" .5", "-.25"). Magnitudes from 1e-4 up to (not including) 1e15 are
// written out; the others take the form mantissa, "E", sign and at least two
// exponent digits (" 1E+15", "-2.5E-07").
std::string NumberText(double value);

// The report's eight-character field: the text right-aligned in 8
// characters, padded on the left with blanks; a longer text keeps its first
// 8 characters ("123456.78" becomes "123456.7").
std::string R8(std::string_view text);

// An input box's text as a number: optional blanks around, an optional sign,
// digits with at most one decimal point (always "."), an optional exponent.
// No thousands separators. False for anything else or a value beyond the
// range of a double.
bool IsNumericEntry(std::string_view text, double& value);
// The same test, telling a number too large for a double from no number. A
// number too small for a double reads as 0.
enum class NumberParse { Ok, NotNumber, OutOfRange };
NumberParse ParseNumber(std::string_view text, double& value);

}  // namespace orva
