// The partition-coefficient dialog `PartitionCoefsForm`: the solid/liquid
// coefficients of the 40 trace elements, one phase at a time, the BigD
// switch, the BigD set-up and the constant BigD set. Modeless; hidden, never
// closed, by OK.
#pragma once

#include <QDialog>

#include "common/Constants.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orva {

class EntryBoxFamily;

class PartitionCoefsForm : public QDialog {
    Q_OBJECT
public:
    // The load: the phase list from PhaseName with Olivine selected, the
    // element labels from TraceSymbol and the boxes from PartitionCoef.
    explicit PartitionCoefsForm(QWidget* parent = nullptr);

    // Selects the first phase when none is; writes the selected phase's 40
    // coefficients into the boxes.
    void UpdateDisplay();
    // lblTrace(1..40) from TraceSymbol.
    void CaptionLabels();
    // The main window's refresh: the box ticked exactly when BigDOption(0).
    void ShowBigDDisabled(bool disabled);
    // The phase whose coefficients the boxes show (1..38).
    int SelectedPhase() const;

    QComboBox* ComboboxPhases() const { return comboboxPhases_; }
    QLineEdit* tbInput(int i) const;
    QCheckBox* chkDisableBigD() const { return chkDisableBigD_; }
    QPushButton* cmdSetupBigD() const { return cmdSetupBigD_; }
    QPushButton* cmdDefault() const { return cmdDefault_; }
    QPushButton* CmdOK() const { return cmdOK_; }

public slots:
    // The dialog has no Cancel: Esc (and a close asked by the window
    // manager) presses OK, which hides it.
    void reject() override;

private:
    void cmdDefault_Click();
    void fillPhaseList();

    QComboBox* comboboxPhases_ = nullptr;
    EntryBoxFamily* boxes_ = nullptr;
    QLabel* lblTrace_[NTraceElements + 1] = {};
    QCheckBox* chkDisableBigD_ = nullptr;
    QPushButton* cmdSetupBigD_ = nullptr;
    QPushButton* cmdDefault_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace orva
