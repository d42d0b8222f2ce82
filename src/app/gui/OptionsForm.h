// The phase activity-model dialog "Mineral Activity Options": for the phases
// that have a choice, a simple (mostly ideal) solid-solution model or the
// full activity model, and one of three pyroxene models. OK stores the
// choices in IdealModel and PyxModel and rebuilds the component tables;
// while a computation is under way that waits until it has ended. Cancel
// stores nothing. A right click on a choice explains it. Modeless.
#pragma once

#include <QDialog>

#include "common/Constants.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace orva {

class OptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit OptionsForm(QWidget* parent = nullptr);

    // The controls from IdealModel and PyxModel (a PyxModel outside 1..3
    // becomes 1); captions of excluded phases in red.
    void UpdateDisplay();
    // The controls to the default choices (stored only by OK).
    void DefaultPhaseActivity();
    // The component tables from IdealModel and PyxModel.
    static void UpdatePhaseConstants();

    void cmdOK_Click();
    void cmdCancel_Click();

    // chkPhase(i) for i = 1, 2, 6, 7, 11, 12, 13, 29 (nullptr otherwise);
    // optPyx(1..3).
    QCheckBox* chkPhase(int i) const;
    QRadioButton* optPyx(int i) const { return optPyx_[i]; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdDefault() const { return cmdDefault_; }

public slots:
    // Esc cancels.
    void reject() override { cmdCancel_Click(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* chkPhase_[GasPhase + 1] = {};
    QRadioButton* optPyx_[4] = {};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdDefault_ = nullptr;
};

}  // namespace orva
