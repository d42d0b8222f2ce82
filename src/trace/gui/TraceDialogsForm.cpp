// The four trace-element dialogs, created hidden on first use and kept until
// the program quits.
#include <QPointer>
#include <QWidget>

#include "common/TraceTables.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/IsotopeSetupForm.h"
#include "trace/gui/PartitionCoefsForm.h"
#include "trace/gui/TraceDialogs.h"
#include "trace/gui/TraceForm.h"

namespace orva {

namespace {

// A QPointer turns null when its object is destroyed, for instance when the owner window deletes
// its child dialogs, so none of these is left dangling.
QPointer<QWidget> owner;
QPointer<TraceForm> traceForm;
QPointer<PartitionCoefsForm> partitionCoefsForm;
QPointer<IsotopeSetup> isotopeSetup;
QPointer<BigDform> bigDform;

// The owner is read only at creation: setting another one later does not move a dialog that
// already exists, and with none set the dialog gets no parent.
template <class Dialog>
Dialog& loaded(QPointer<Dialog>& d) {
    if (!d) d = new Dialog(owner.data());
    return *d;
}

// For a window that is already open, show changes nothing; raise and activateWindow bring it to
// the front.
void showModeless(QWidget& w) {
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace

void SetTraceDialogOwner(QWidget* w) { owner = w; }

TraceForm& TraceDialog() { return loaded(traceForm); }
PartitionCoefsForm& PartitionCoefsDialog() { return loaded(partitionCoefsForm); }
IsotopeSetup& IsotopeDialog() { return loaded(isotopeSetup); }
BigDform& BigDDialog() { return loaded(bigDform); }

void ShowTraceElements() {
    TraceDialog().UpdateDisplay();
    showModeless(TraceDialog());
}

void ShowPartitionCoefs() {
    PartitionCoefsDialog().UpdateDisplay();
    showModeless(PartitionCoefsDialog());
}

void ShowIsotopes() { showModeless(IsotopeDialog()); }

void ShowBigDSetup() { showModeless(BigDDialog()); }

void CaptionTraceLabels() {
    TraceDialog().CaptionLabels();
    PartitionCoefsDialog().CaptionLabels();
}

// Either call creates its dialog if it does not exist yet.
void RefreshTraceDialogControls() {
    PartitionCoefsDialog().ShowBigDDisabled(BigDOption(0));
    BigDDialog().UpdateDisplay();
}

void IsotopeUpdateDisplay() { IsotopeDialog().UpdateDisplay(); }

// The pointers are used directly because BigDDialog() would create a dialog just to unload it.
// Form_Unload needs a live object, so it comes before the deletes; deleting a null pointer does
// nothing.
void UnloadTraceDialogs() {
    if (bigDform) {
        int Cancel = 0;
        bigDform->Form_Unload(Cancel);
    }
    delete bigDform.data();
    delete isotopeSetup.data();
    delete partitionCoefsForm.data();
    delete traceForm.data();
}

}  // namespace orva
