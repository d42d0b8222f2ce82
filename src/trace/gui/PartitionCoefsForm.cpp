/*
 * Builds and runs a window that edits one phase's coefficients at a time. The boxes are a view:
 * UpdateDisplay fills them from PartitionCoefText for the selected phase, and an entry to be
 * checked goes to ValidatePartitionCoefEntry with that same phase. The selected row of the phase
 * list is therefore the state that both directions share. The constructor has to create the boxes
 * and fill the list before it calls UpdateDisplay. OK merely hides the window, so the selection is
 * still there when it is shown again.
 */
#include "trace/gui/PartitionCoefsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/TraceTables.h"
#include "trace/TraceInputs.h"
#include "common/gui/WindowKeys.h"
#include "trace/gui/EntryBoxForm.h"
#include "trace/gui/TraceElementGrid.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// With CustomizeWindowHint only the hints named here apply, so the title bar is asked for without
// a close button.
PartitionCoefsForm::PartitionCoefsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("PartitionCoefsForm");
    setWindowTitle(QStringLiteral("Parition Coefficients"));
    setModal(false);

    auto* top = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* phaseRow = new QHBoxLayout;
    auto* phaseLabel = new QLabel(QStringLiteral("Phase"), this);
    comboboxPhases_ = new QComboBox(this);
    comboboxPhases_->setObjectName("ComboboxPhases");
    comboboxPhases_->setToolTip(QStringLiteral("Select a phase to view or change the partition coefficient"));
    comboboxPhases_->setMinimumContentsLength(16);
    phaseRow->addWidget(phaseLabel);
    phaseRow->addWidget(comboboxPhases_);
    phaseRow->addStretch(1);
    top->addLayout(phaseRow);

    auto* frame = new QGroupBox(QStringLiteral("Partition coefficients"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* instruction = new QLabel(
        QStringLiteral("Select a phase from the list to enter or edit its partition coefficients, or set the "
                       "window up to use the BigD model or the BigD set of coefficients."),
        frame);
    instruction->setWordWrap(true);
    frameLayout->addWidget(instruction);
    // The phase is read when an entry is validated, not when the lambda is made, so an entry goes
    // to whichever phase is selected at that moment. The family must exist before the grid is
    // built, because the grid registers its boxes with it.
    boxes_ = new EntryBoxFamily(this, [this](int i, const std::string& text, int KeyCode) {
        return ValidatePartitionCoefEntry(i, SelectedPhase(), text, KeyCode);
    });
    frameLayout->addLayout(NewTraceElementGrid(frame, boxes_, lblTrace_));
    top->addWidget(frame);

    auto* bottom = new QHBoxLayout;
    auto* bigdFrame = new QGroupBox(QStringLiteral("BigD"), this);
    auto* bigdLayout = new QHBoxLayout(bigdFrame);
    chkDisableBigD_ = new QCheckBox(QStringLiteral("Disable &BigD"), bigdFrame);
    chkDisableBigD_->setObjectName("chkDisableBigD");
    chkDisableBigD_->setToolTip(QStringLiteral(
        "When checked, program uses constant distribution coeficients specified for each element"));
    cmdSetupBigD_ = new QPushButton(QStringLiteral("&Setup BigD Options..."), bigdFrame);
    cmdSetupBigD_->setObjectName("cmdSetupBigD");
    cmdSetupBigD_->setToolTip(QStringLiteral("Sets options for the BigD subroutine"));
    bigdLayout->addWidget(chkDisableBigD_);
    bigdLayout->addWidget(cmdSetupBigD_);
    bottom->addWidget(bigdFrame);
    bottom->addStretch(1);
    cmdDefault_ = new QPushButton(QStringLiteral("Load &BigD D's..."), this);
    cmdDefault_->setObjectName("cmdDefault");
    cmdDefault_->setToolTip(QStringLiteral("Load the BigD partition coefficients for the phases and elements it covers"));
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName("CmdOK");
    cmdOK_->setDefault(true);
    bottom->addWidget(cmdDefault_, 0, Qt::AlignBottom);
    bottom->addWidget(cmdOK_, 0, Qt::AlignBottom);
    top->addLayout(bottom);

    // Any change of row, by the user or by code, rewrites the boxes; code that must not cause this
    // blocks the list's signals.
    connect(comboboxPhases_, &QComboBox::currentIndexChanged, this, [this] { UpdateDisplay(); });
    // The toggled signal also fires when code changes the tick, so ShowBigDDisabled and
    // cmdDefault_Click reach SetBigDDisabled through here. Setting the state the box already has
    // emits nothing, which stops a refresh from echoing back.
    connect(chkDisableBigD_, &QCheckBox::toggled, this, [](bool ticked) { SetBigDDisabled(ticked); });
    connect(cmdSetupBigD_, &QPushButton::clicked, this, [] { ShowBigDSetup(); });
    connect(cmdDefault_, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { hide(); });

    fillPhaseList();
    CaptionLabels();
    UpdateDisplay();
}

// Clearing the list and adding its first item both change the current index. The blocker keeps
// those changes from running UpdateDisplay while the list is half built; the constructor calls it
// once afterwards.
void PartitionCoefsForm::fillPhaseList() {
    QSignalBlocker block(comboboxPhases_);
    comboboxPhases_->clear();
    for (int p = 1; p <= NPhaseTypes; ++p) comboboxPhases_->addItem(qs(PhaseName(p).trimmed()));
    comboboxPhases_->setCurrentIndex(0);
}

void PartitionCoefsForm::CaptionLabels() {
    CaptionTraceLabels(lblTrace_);
}

// Rows count from 0 and phases from 1, so row 0 is phase 1. With no row selected the index is -1
// and the result 0, which is no phase; UpdateDisplay selects a row first for that reason.
int PartitionCoefsForm::SelectedPhase() const { return comboboxPhases_->currentIndex() + 1; }

QLineEdit* PartitionCoefsForm::tbInput(int i) const { return boxes_->Box(i); }

void PartitionCoefsForm::UpdateDisplay() {
    if (comboboxPhases_->currentIndex() < 0) {
        // Without the blocker, selecting the row would emit the index change and run UpdateDisplay
        // a second time from inside itself.
        QSignalBlocker block(comboboxPhases_);
        comboboxPhases_->setCurrentIndex(0);
    }
    int phase = SelectedPhase();
    for (int i = 1; i <= NTraceElements; ++i) boxes_->Box(i)->setText(qs(PartitionCoefText(i, phase)));
}

void PartitionCoefsForm::ShowBigDDisabled(bool disabled) { chkDisableBigD_->setChecked(disabled); }

// The follow-up is handed over as a callback, so the boxes and the tick change only if
// LoadBigDCommand calls it. Ticking the box also runs SetBigDDisabled(true) through the toggled
// connection, unless it was ticked already.
void PartitionCoefsForm::cmdDefault_Click() {
    LoadBigDCommand([this] {
        UpdateDisplay();
        chkDisableBigD_->setChecked(true);
    });
}

// QDialog::reject is not called, so Esc takes the same path as a click on OK and no rejected
// signal comes from here.
void PartitionCoefsForm::reject() { PressFromKeyboard(cmdOK_); }

}  // namespace orva
