/*
 * Turns dialog text into values in the shared trace tables and tells the window what to do next.
 * The entry validations share one path: check the box index, bind the table cell, replace empty
 * text with a default, parse, test the range, then either store the value and format it back, or
 * return the old text with a warning. Check boxes travel as a BigDBoxes copy, which the click and
 * check routines write into BigDOption. On OK the options are stored first, then the TiO2 check
 * runs, then the optional preview.
 */
#include "trace/TraceInputs.h"

#include <utility>

#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/TraceTables.h"
#include "trace/BigDModel.h"
#include "trace/ConstantPartitionTable.h"

namespace orva {

namespace {

const char* const IllegalValue = "Illegal value entered!";
// On Enter the concentration and coefficient boxes also give their range.
const char* const IllegalValueWithRange = "Illegal value entered!\nMust be between 0.0 and 1E5";
const char* const IllegalRatio = "Illegal value entered!\nMust be between 0.0 and 2147.483647";
// Concentrations and coefficients above this are typing errors.
constexpr double MaxTraceEntry = 100000.0;

// The result of a rejected entry: the stored value's text back in the box.
TraceEntryResult rejected(std::string storedText, const char* message) {
    // Nothing is written to the table on this path, so the text passed in still describes the
    // value in force. nextFocus stays 0 and keepFocus holds the user in the box.
    TraceEntryResult r;
    r.boxText = std::move(storedText);
    r.beep = true;
    r.message = message;
    r.icon = MsgIcon::Warning;
    r.keepFocus = true;
    return r;
}

// Enter in box i of a family of n boxes moves to the next box; the last one
// keeps the focus.
int nextBox(int i, int n, int KeyCode) { return KeyCode == KeyEnter && i < n ? i + 1 : 0; }

// Both ends are inclusive. The validations call this before binding a reference to a table cell,
// so a bad box number faults before anything is parsed or stored.
void checkBox(int i, int lo, int hi) {
    if (i < lo || i > hi) RaiseSubscriptFault();
}

}  // namespace

// Both limits are accepted: 100000 passes and 100000.1 does not. A NaN fails both comparisons and
// is refused.
bool TraceBoxAccepts(double value) { return value >= 0.0 && value <= MaxTraceEntry; }
bool IsotopeBoxAccepts(double ratio) { return ratio >= 0.0 && ratio <= MaxIsotopeRatio; }
bool TiO2BoxAccepts(double wt) { return wt >= 0.0; }

// An accepted result has neither beep nor message, so callers can pass every result through here
// without testing it first.
void ShowTraceEntryFeedback(const TraceEntryResult& r) {
    if (r.beep) Beep();
    if (!r.message.empty()) MsgBox(r.message, MsgButtons::OK, r.icon);
}

// ---- Partition-coefficient dialog -------------------------------------------

std::string PartitionCoefText(int i, int phase) { return Format(PartitionCoef(i, phase), "0.0000"); }

TraceEntryResult ValidatePartitionCoefEntry(int i, int phase, const std::string& text, int KeyCode) {
    checkBox(i, 1, NTraceElements);
    Real& cell = PartitionCoef(i, phase);
    std::string t = text.empty() ? PartitionCoefText(i, phase) : text;
    double value = 0.0;
    if (IsNumericEntry(t, value) && TraceBoxAccepts(value)) {
        // The cell is written only after both tests pass. The box text is then formatted from the
        // cell, so an entry of 2.5 comes back as 2.5000.
        cell = value;
        TraceEntryResult r;
        r.boxText = PartitionCoefText(i, phase);
        r.nextFocus = nextBox(i, NTraceElements, KeyCode);
        return r;
    }
    // The cell still holds its old value here, so formatting it undoes the typing. The longer text
    // with the range appears only on Enter; leaving the box gives the short one.
    return rejected(PartitionCoefText(i, phase), KeyCode == KeyEnter ? IllegalValueWithRange : IllegalValue);
}

void SetBigDDisabled(bool ticked) { BigDOption(0) = ticked; }

bool LoadBigDCommand(FunctionRef<void()> refreshDialog) {
    if (MsgBox("Do you want to use the BigD partition coefficients\n    for applicable phases and elements?",
               MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
        return false;
    LoadBigDCoefs();
    // Set before the refresh, so that the redrawn dialog already finds the model switched off. The
    // notice comes last, when table, option and window agree.
    BigDOption(0) = true;
    if (refreshDialog) refreshDialog();
    MsgBox("BigD calculation option has been disabled!!!\n"
           "  Program will use constant values for coefficients.\n"
           "  Reset in the Trace Element window if you wish to reactivate BigD.",
           MsgButtons::OK, MsgIcon::None);
    return true;
}

// ---- Trace-element dialog ---------------------------------------------------

Array1<Real, 1, NTraceElements>& TraceSetValues(TraceSet set) {
    switch (set) {
        case TraceSet::InitialLiquid: return BulkTrace;
        case TraceSet::LiquidAssimilant: return LiqAssimTrace;
        case TraceSet::SolidAssimilant: return SolAssimTrace;
    }
    // Reached only by a value outside the enumeration, since each named set returns above.
    RaiseSubscriptFault();
}

std::string TraceText(TraceSet set, int i) { return Format(TraceSetValues(set)(i), "fixed"); }

TraceEntryResult ValidateTraceEntry(TraceSet set, int i, const std::string& text, int KeyCode) {
    checkBox(i, 1, NTraceElements);
    Real& cell = TraceSetValues(set)(i);
    // An empty box means a concentration of 1 (the neutral value of the
    // mass balance's ratios).
    std::string t = text.empty() ? Format(1.0, "fixed") : text;
    double value = 0.0;
    if (IsNumericEntry(t, value) && TraceBoxAccepts(value)) {
        cell = value;
        TraceEntryResult r;
        r.boxText = TraceText(set, i);
        r.nextFocus = nextBox(i, NTraceElements, KeyCode);
        return r;
    }
    return rejected(TraceText(set, i), KeyCode == KeyEnter ? IllegalValueWithRange : IllegalValue);
}

void UseInitialLiquidValues() {
    // This is a one-time copy: later edits of the initial liquid do not follow into the
    // assimilant. In the isotope table row 0 is the initial magma and row 1 the liquid assimilant;
    // row 2, the solid assimilant, is left alone.
    for (int i = 1; i <= NTraceElements; ++i) LiqAssimTrace(i) = BulkTrace(i);
    for (int r = 0; r <= 4; ++r) IsotopeRatio(1, r) = IsotopeRatio(0, r);
}

// ---- Isotope dialog ---------------------------------------------------------

std::string IsotopeText(int box, int system) { return Format(IsotopeRatio(box - 1, system), "0.000000"); }

TraceEntryResult ValidateIsotopeEntry(int box, int system, const std::string& text, int KeyCode) {
    checkBox(box, 1, 3);
    // Boxes count from 1 and table rows from 0, so box 3 edits row 2.
    Real& cell = IsotopeRatio(box - 1, system);
    std::string t = text.empty() ? std::string("0") : text;
    double value = 0.0;
    if (IsNumericEntry(t, value) && IsotopeBoxAccepts(value)) {
        cell = value;
        TraceEntryResult r;
        r.boxText = IsotopeText(box, system);
        r.nextFocus = nextBox(box, 3, KeyCode);
        return r;
    }
    // The message depends on the value and not on the key: a number above MaxIsotopeRatio gets the
    // text with the range, while -1 gets the short one.
    return rejected(IsotopeText(box, system), value > MaxIsotopeRatio ? IllegalRatio : IllegalValue);
}

// ---- BigD set-up dialog -----------------------------------------------------

bool BigDBoxEnabled(int i) {
    checkBox(i, 1, 14);
    return i != 4 && i != 11 && i != 12;
}

BigDBoxes BigDBoxesFromOptions() {
    BigDBoxes boxes;
    // Gives only Ticked or Clear, so applying the result to the window ends the grey state of the
    // disabled boxes.
    for (int i = 1; i <= NBigDOptions; ++i) boxes(i) = BigDOption(i) ? BoxCheck::Ticked : BoxCheck::Clear;
    return boxes;
}

int BigDPartner(int i) {
    switch (i) {
        case 9: return 10;
        case 10: return 9;
        case 13: return 14;
        case 14: return 13;
        default: return 0;
    }
}

// Calls itself for the partner, at most once per click. With 10 ticked, ticking 9 stores option 9
// as true, clears box 10 and recurses; that call stores option 10 as false, finds box 9 already
// ticked and stops. Unticking 9 works the same way and ticks 10.
void BigDOptionClick(int i, BigDBoxes& boxes) {
    bool ticked = boxes(i) == BoxCheck::Ticked;
    BigDOption(i) = ticked;
    int p = BigDPartner(i);
    if (p == 0) return;
    BoxCheck want = ticked ? BoxCheck::Clear : BoxCheck::Ticked;
    // Only a change of the partner's state is a click on it; the cascade
    // stops at the first box already in its place.
    if (boxes(p) != want) {
        boxes(p) = want;
        BigDOptionClick(p, boxes);
    }
}

// The white boxes are those whose content matters for the chosen option: 10 for orthopyroxene, 14
// for augite. Box 2 has no case and is never white.
bool TiO2BoxWhite(int i) {
    switch (i) {
        case 1: return BigDOption(10);
        case 3: return BigDOption(14);
        default: return false;
    }
}

std::string TiO2Text(int i) { return Format(PyxTiO2(i), "fixed"); }

TraceEntryResult ValidateTiO2Entry(int i, const std::string& text, int KeyCode) {
    // Box 2 faults although it lies between the two valid numbers, so a range check would not do
    // here.
    if (i != 1 && i != 3) RaiseSubscriptFault();
    Real& cell = PyxTiO2(i);
    std::string t = text.empty() ? std::string("0.00") : text;
    double value = 0.0;
    if (IsNumericEntry(t, value) && TiO2BoxAccepts(value)) {
        cell = value;
        TraceEntryResult r;
        r.boxText = TiO2Text(i);
        // The next box is 3, not i + 1, because box 2 takes no entry. Enter in box 3 leaves
        // nextFocus at 0.
        if (KeyCode == KeyEnter && i == 1) r.nextFocus = 3;
        return r;
    }
    return rejected(TiO2Text(i), IllegalValue);
}

void CheckInput(const BigDBoxes& boxes, int& Cancel) {
    // All options are stored before the check, so they stay stored even when the check then
    // cancels.
    for (int i = 1; i <= NBigDOptions; ++i) BigDOption(i) = boxes(i) == BoxCheck::Ticked;
    // Each "Sc, Y and REE = f(Ti)" box with the pyroxene whose TiO2 it needs.
    static const struct {
        int box, pyroxene;
    } pairs[] = {{10, 1}, {12, 2}, {14, 3}};
    for (const auto& pr : pairs) {
        if (!BigDBoxEnabled(pr.box)) continue;
        // Written as a negated comparison so that a NaN content counts as missing too. The first
        // missing content ends the check, so the user sees one warning even if both pyroxenes lack
        // a value.
        if (boxes(pr.box) == BoxCheck::Ticked && !(PyxTiO2(pr.pyroxene) > 0.0)) {
            MsgBox("Ti content for pyroxene(s) must be specified\nif Sc, Y and REE = f(Ti) option is selected",
                   MsgButtons::OK, MsgIcon::Warning);
            Cancel = -1;
            return;
        }
    }
}

// Option 0 has the opposite sense to the others: true means that the model is off.
bool BigDPreviewAllowed() { return !BigDOption(0) && !RunActive; }

// Cancel starts at 0 because CheckInput only ever sets it. The preview does not depend on it and
// also runs after a failed check.
int BigDOkCommand(const BigDBoxes& boxes, BigDRoutine routine) {
    int Cancel = 0;
    CheckInput(boxes, Cancel);
    if (BigDPreviewAllowed()) {
        // 1200 °C and ratios of 0.8: typical of a basalt near its liquidus.
        // The model has no pressure term.
        double X1 = 0.8, X2 = 0.8, X3 = 0.8, X4 = 0.8;
        (routine ? routine : &BigD)(BigDPreviewTk, 1.0, LiquidWt, X1, X2, X3, X4);
    }
    return Cancel;
}

}  // namespace orva
