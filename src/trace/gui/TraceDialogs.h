// The trace-element dialogs as the main window sees them: each is created
// hidden on first use (the start-up refreshes create them), shown modeless by
// the menu items, hidden by its own OK and destroyed only when the program
// quits.
#pragma once

class QWidget;

namespace orva {

class BigDform;
class IsotopeSetup;
class PartitionCoefsForm;
class TraceForm;

// The window that owns the dialogs (the main window): they stay on top of it
// and out of the task bar. Set before the first dialog is created.
void SetTraceDialogOwner(QWidget* owner);

TraceForm& TraceDialog();
PartitionCoefsForm& PartitionCoefsDialog();
IsotopeSetup& IsotopeDialog();
BigDform& BigDDialog();

// Menu items: "&Trace Elements..." and "&Partiton Coefficients..." refresh
// their dialog, then show it; "&Isotopes..." shows its dialog as it stands.
void ShowTraceElements();
void ShowPartitionCoefs();
void ShowIsotopes();
// "&Setup BigD Options..." of the partition-coefficient dialog.
void ShowBigDSetup();

// Start-up, once the database is loaded: the element labels of the
// trace-element and partition-coefficient dialogs from TraceSymbol.
void CaptionTraceLabels();
// The main window's display refresh, its share of these dialogs: "Disable
// &BigD" from BigDOption(0), the BigD set-up boxes from BigDOption(1..14) and
// the TiO2 boxes from PyxTiO2 with their colours.
void RefreshTraceDialogControls();
// IsotopeSetup.UpdateDisplay, run by every successful reading of the
// saved-input file.
void IsotopeUpdateDisplay();

// At quit: unloads the four dialogs. The BigD set-up dialog's unload runs its
// check, which may warn; the dialogs go all the same.
void UnloadTraceDialogs();

}  // namespace orva
