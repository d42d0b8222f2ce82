// The Mineral Calculator's window. It shows a MineralCalculator and forwards
// the user's picks, entries and clicks to it; all values, texts and checks
// live there.
#pragma once

#include <QWidget>

#include "common/Constants.h"
#include "tools/MineralCalculator.h"
#include "tools/gui/CalcWindowParts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orva {

class SupCalcForm : public QWidget {
    Q_OBJECT
public:
    // Shows the window modeless; the first use (and the first after the
    // window was closed) creates it and runs its load step.
    static SupCalcForm* ShowMineralCalculator(QWidget* parent = nullptr);

    explicit SupCalcForm(QWidget* parent = nullptr);

    const MineralCalculator& calculator() const { return calc_; }

private:
    void buildWindow();
    void Form_Load();
    // Every control from the calculator's state.
    void refresh();
    void checkBox(QLineEdit* box, int key);
    void applyFocus(QLineEdit* box, const CalcEntryOutcome& outcome);

    MineralCalculator calc_;
    CalcEntryBoxes* entries_ = nullptr;
    CalcOxideColumn oxides_;
    QLineEdit* inputBoxes_[18] = {};
    QLabel* components_[MineralCalculator::NRows] = {};
    QLabel* formulas_[MineralCalculator::NRows] = {};
    QComboBox* comboPhases_ = nullptr;
    QComboBox* comboAction_ = nullptr;
    QPlainTextEdit* tbOutput_ = nullptr;
};

}  // namespace orva
