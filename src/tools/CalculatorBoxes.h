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

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

enum class CalcControl {
    Oxide,     // TextboxOxLiq(1..15)
    Input,     // tbInput(index)
    PhaseCombo  // ComboPhases (Mineral Calculator)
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

// The oxide column both calculators share: their own composition, its 15
// boxes and total label, the check of an oxide box and Normalize.
class CalculatorOxides {
public:
    Array1<Real, 1, NOxides> CalcOxides;         // wt%, OxideIndex
    Array1<std::string, 1, NOxides> oxideText;   // TextboxOxLiq
    std::string oxTotalText;                // lblOxTotal

    // OxideTotalWt := sum of CalcOxides.
    void OxideTotal();
    // Each of the 15 amounts times 100 / their sum; a sum that is not
    // positive leaves them alone.
    static void NormOxides(Vec<Real> Oxides);
    // Oxide boxes and total label from CalcOxides (OxideTotalWt untouched).
    void ShowOxides();
    // Scales CalcOxides to 100 and shows them.
    void Normalize_Click();

protected:
    // Check of oxide box i (1..15) after Enter or on leaving it: a number of
    // 0 or more is stored and the total shown; Enter moves on to the next
    // box, from the last to the T box (tbInput tBox). Anything else beeps,
    // shows "Illegal value entered!" and keeps the focus.
    CalcEntryOutcome ValidateOxideEntry(int i, int KeyCode, int tBox);
};

// A number in the general display form: up to 15 significant digits, no
// trailing zeros, "0.5" below 1 ("1200", "1000", "-273.15").
std::string PlainNumber(double value);

}  // namespace orva
