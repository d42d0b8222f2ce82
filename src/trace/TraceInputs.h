// The entries and commands of the trace-element, partition-coefficient,
// isotope and BigD set-up dialogs.
//
// The dialogs keep no values of their own: every accepted entry writes the
// shared tables of common/TraceTables.h at once. Each box family has one
// validation below that takes the box, its text and the key that triggered
// the check (Enter, or the box losing the focus), stores the value and says
// what the window must do: the box's new text, the beep and the message, and
// where the focus goes. The windows apply the result.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/BoxKeys.h"  // KeyEnter, KeyLeave
#include "common/Constants.h"
#include "common/FunctionRef.h"
#include "common/Host.h"
#include "common/TraceTables.h"

namespace orva {

struct TraceEntryResult {
    std::string boxText;  // the validated box's text afterwards
    bool beep = false;
    std::string message;  // empty: no message box
    MsgIcon icon = MsgIcon::None;
    // Rejected: the focus goes back into the box with its whole text selected.
    bool keepFocus = false;
    // Enter on an accepted entry: the box (same family) that receives the
    // focus with its whole text selected; 0 when the focus stays.
    int nextFocus = 0;
};

// The beep and the warning box of a result, through the host.
void ShowTraceEntryFeedback(const TraceEntryResult& r);

// What the boxes accept. The entry checks below and the saved-input file's
// reader both ask these, so that a file holds nothing a box would refuse.
// Concentrations and partition coefficients: 0 to 100000.
bool TraceBoxAccepts(double value);
// Isotope ratios: 0 to MaxIsotopeRatio.
bool IsotopeBoxAccepts(double ratio);
// The pyroxenes' TiO2 (wt%): 0 or more.
bool TiO2BoxAccepts(double wt);

// ---- Partition-coefficient dialog -------------------------------------------

// Box i (1..40) shows PartitionCoef(i, phase) in "0.0000".
std::string PartitionCoefText(int i, int phase);
// Box i of the coefficients of `phase` (the phase selected when the check
// runs). Empty: the stored value. Accepted: 0 to 100000.
TraceEntryResult ValidatePartitionCoefEntry(int i, int phase, const std::string& text, int KeyCode);

// "Disable &BigD": True switches the model off; the coefficients are used as
// they stand.
void SetBigDDisabled(bool ticked);

// "Load &BigD D's...": asks whether to load the constant set; on Yes loads it
// into PartitionCoef, has the dialog redraw its boxes and tick its "Disable
// &BigD" box (refreshDialog), switches the model off and says so. Returns
// whether the set was loaded; on No nothing changes.
bool LoadBigDCommand(FunctionRef<void()> refreshDialog);

// ---- Trace-element dialog ---------------------------------------------------

enum class TraceSet { InitialLiquid, LiquidAssimilant, SolidAssimilant };
// The shared vector of a set: BulkTrace, LiqAssimTrace or SolAssimTrace.
Array1<Real, 1, NTraceElements>& TraceSetValues(TraceSet set);
// Box i (1..40) shows element i of the set in "fixed".
std::string TraceText(TraceSet set, int i);
// Box i of `set` (the set selected when the check runs). Empty: 1.
// Accepted: 0 to 100000.
TraceEntryResult ValidateTraceEntry(TraceSet set, int i, const std::string& text, int KeyCode);
// "&Use Inital Liquid Values": the liquid assimilant takes the initial
// liquid's concentrations and its five isotope ratios.
void UseInitialLiquidValues();

// ---- Isotope dialog ---------------------------------------------------------

// Box 1..3 shows IsotopeRatio(box - 1, system) in "0.000000".
std::string IsotopeText(int box, int system);
// Box 1..3 of `system` (the system selected when the check runs). Empty: 0.
// Accepted: any number not below 0.
TraceEntryResult ValidateIsotopeEntry(int box, int system, const std::string& text, int KeyCode);

// ---- BigD set-up dialog -----------------------------------------------------

// A check box's state: the disabled boxes show the grey third state until
// the first display refresh.
enum class BoxCheck { Clear, Ticked, Indeterminate };
// Boxes chkOption(1..14), one per BigDOption(1..14).
using BigDBoxes = Array1<BoxCheck, 1, NBigDOptions>;

// Boxes 4, 11 and 12 (pigeonite) are disabled: the model has no pigeonite.
bool BigDBoxEnabled(int i);
// The boxes as the display refresh sets them: ticked exactly when the option
// is True (the disabled ones included). Writing them does not count as
// clicks, so a pair read from a file with both options set shows both.
BigDBoxes BigDBoxesFromOptions();
// The box of the other option of a pair (9-10, 13-14), 0 for the others.
int BigDPartner(int i);
// A click on box i, whose new state is boxes(i): stores its option; a box of
// a pair sets its partner to the opposite state, which counts as a click on
// the partner. Afterwards exactly one box of the pair is ticked.
void BigDOptionClick(int i, BigDBoxes& boxes);
// TiO2 box 1 is white while BigDOption(10) is True, box 3 while
// BigDOption(14) is; grey RGB(192, 192, 192) otherwise (still enabled).
bool TiO2BoxWhite(int i);
inline constexpr unsigned TiO2White = 0xFFFFFF;
inline constexpr unsigned TiO2Grey = 0xC0C0C0;

// TiO2 box i (1..3) shows PyxTiO2(i) in "fixed".
std::string TiO2Text(int i);
// TiO2 box 1 or 3. Empty: 0. Accepted: any number not below 0. Enter moves
// from box 1 to box 3; box 3 keeps the focus.
TraceEntryResult ValidateTiO2Entry(int i, const std::string& text, int KeyCode);

// The dialog's check: BigDOption(1..14) from the boxes (grey counts as
// clear); then, for each "Sc, Y and REE = f(Ti)" box that is ticked and
// enabled, a TiO2 content not above 0 gives the two-line warning, Cancel :=
// True (-1) and ends the check. Cancel is otherwise left as it was.
//
// A disabled box is not checked: the user can change neither it nor its
// TiO2 box, so a saved file that ticked it would otherwise keep the window
// open for ever.
void CheckInput(const BigDBoxes& boxes, int& Cancel);

// The preview of the OK button runs only while the model is switched on
// (BigDOption(0) False) and no run or finder is active: it would otherwise
// overwrite a loaded constant set, the user's values, or a running step's
// table.
bool BigDPreviewAllowed();

// The BigD routine's signature, so that a test can watch the preview's call.
using BigDRoutine = void (*)(double Tk, double Pb, const Array1<Real, 1, NOxides>& LiqOxides, double& X1, double& X2,
                             double& X3, double& X4);
// Tk of the preview (1200 °C).
inline constexpr double BigDPreviewTk = 1473.15;

// The OK button's work before the window refreshes the partition-coefficient
// dialog: CheckInput, then (when allowed) the preview `routine` at 1473.15 K
// and 1 bar on the liquid that LiquidWt holds, with 0.8 for X1..X4. Returns
// the check's cancel flag (-1: the window stays open).
int BigDOkCommand(const BigDBoxes& boxes, BigDRoutine routine = nullptr);

}  // namespace orva
