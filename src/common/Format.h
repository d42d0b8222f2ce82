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

}  // namespace orva
