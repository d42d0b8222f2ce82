// The phase-exclusion dialog "Excluded Phases": one box per phase, ticked
// for a phase that may not precipitate. A click takes effect at once (there
// is no cancel), except while a computation is under way: the exclusions are
// then written when it has ended. Modeless; OK hides it.
#pragma once

#include <QDialog>
#include <functional>

#include "common/Constants.h"

class QCheckBox;
class QPushButton;

namespace orva {

class ExcludeForm : public QDialog {
    Q_OBJECT
public:
    explicit ExcludeForm(QWidget* parent = nullptr);

    // The boxes from PhaseExcluded; the nepheline and leucite solid
    // solutions (8, 9) in the greyed third state. Leaves boxes alone while
    // changes made during a computation wait to be written.
    void UpdateDisplay();
    // Box p (1..38).
    QCheckBox* Check(int p) const { return check_[p]; }
    QPushButton* Command1() const { return command1_; }
    // The click on box p, as the user's.
    void Check_Click(int p);
    // Called after every change of the exclusions (the phase-option dialog
    // marks excluded phases).
    std::function<void()> onExclusionsChanged;

public slots:
    // Esc, like OK, only hides the dialog.
    void reject() override { hide(); }

private:
    void writeExclusions();

    QCheckBox* check_[NPhaseTypes + 1] = {};
    QPushButton* command1_ = nullptr;
    bool waiting_ = false;  // a change waits for the computation to end
};

}  // namespace orva
