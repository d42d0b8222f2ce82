// What the two calculator windows share: how a box's text is read as a
// number by an action, and where the focus goes after a box check.
//
// Each calculator keeps the whole state of its window (values, box texts,
// labels, which rows show) in a plain object; the Qt window only mirrors that
// object and forwards the user's events to it. A box check updates the stored
// value and the box texts, raises its beep and message through the host, and
// returns only what the window must do with the focus.
#pragma once

#include <optional>
#include <string>

namespace orva {

enum class CalcControl {
    Oxide,     // TextboxOxLiq(1..15)
    Input,     // tbInput(index)
    PhaseList  // ComboPhases (Mineral Calculator)
};

struct CalcFocus {
    CalcControl control;
    int index = 0;  // 1..15 for an oxide box, the tbInput index for an input box
    friend bool operator==(const CalcFocus&, const CalcFocus&) = default;
};

struct CalcEntryOutcome {
    // The box gets the focus back with its whole text selected.
    bool keepFocus = false;
    // Enter on a checked entry: the control that receives the focus.
    std::optional<CalcFocus> nextFocus;
};

// The value of a box's text as an action reads it: a number in the form the
// box checks accept. Any other text is the fault "Type mismatch"; a number
// too large for a double is "Overflow".
double BoxNumber(const std::string& text);

// Which of a calculator's intensive boxes a checked number belongs to.
enum class CalcBoxKind { Temperature, Pressure, Fraction };

// Stores a number checked as numeric in the calculator's T (°C), P (bar) or
// mole-fraction box: out of range it gets its range message (no beep) and
// the box's replacement value (1000 °C, 1 bar, 0); returns the box's new
// text. CalcT is in kelvin.
std::string StoreCalcEntry(CalcBoxKind kind, double value, double& CalcT, double& CalcP);

// A number in the general display form: up to 15 significant digits, no
// trailing zeros, "0.5" below 1 ("1200", "1000", "-273.15").
std::string PlainNumber(double value);

}  // namespace orva
