// The trace-element dialog `TraceForm`: the concentrations of the 40 trace
// elements in the initial liquid, the liquid assimilant and the solid
// assimilant, one set at a time. Modeless; hidden, never closed, by OK.
#pragma once

#include <QDialog>

#include "common/Constants.h"
#include "trace/TraceInputs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orva {

class EntryBoxFamily;

class TraceForm : public QDialog {
    Q_OBJECT
public:
    // The load: "&Initial Liquid" selected, then UpdateDisplay.
    explicit TraceForm(QWidget* parent = nullptr);

    // Writes the selected set's 40 concentrations into the boxes; shows the
    // copy button only for the liquid assimilant.
    void UpdateDisplay();
    // lblTrace(1..40) from TraceSymbol.
    void CaptionLabels();
    TraceSet SelectedSet() const;

    QRadioButton* optLiquid() const { return optLiquid_; }
    QRadioButton* optAsLiq() const { return optAsLiq_; }
    QRadioButton* optAsSol() const { return optAsSol_; }
    QLineEdit* tbInput(int i) const;
    QPushButton* cmdUseInitial() const { return cmdUseInitial_; }
    QPushButton* cmdOK() const { return cmdOK_; }

    // The dialog has no default button: on showing, none is made one, so
    // Enter away from the boxes and buttons clicks nothing.
    void setVisible(bool visible) override;

public slots:
    // The dialog has no Cancel: Esc (and a close asked by the window
    // manager) presses OK, which hides it.
    void reject() override;

private:
    QRadioButton* optLiquid_ = nullptr;
    QRadioButton* optAsLiq_ = nullptr;
    QRadioButton* optAsSol_ = nullptr;
    EntryBoxFamily* boxes_ = nullptr;
    QLabel* lblTrace_[NTraceElements + 1] = {};
    QPushButton* cmdUseInitial_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace orva
