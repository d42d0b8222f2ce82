// The key that triggers the check of an input box, shared by every box of
// every window (the main window, the calculators, the assimilant window and
// the trace-element dialogs): Enter, or the box losing the focus. The checks
// take it as a plain int so that the windows can pass it through unchanged.
// A box's text is read as a number by IsNumericEntry and ParseNumber of
// common/Format.h.
#pragma once

namespace orva {

inline constexpr int KeyEnter = 13;
inline constexpr int KeyLeave = 0;

}  // namespace orva
