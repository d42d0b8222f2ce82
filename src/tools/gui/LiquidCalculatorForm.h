// The Liquid Calculator's window. It shows a LiquidCalculator and forwards
// the user's picks, entries and clicks to it; all values, texts and checks
// live there. OK hides the window and keeps its state; the close box
// discards it.
#pragma once

#include <QWidget>

#include "common/Constants.h"
#include "tools/LiquidCalculator.h"
#include "tools/gui/CalcWindowParts.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orva {

class LiquidCalculatorForm : public QWidget {
    Q_OBJECT
public:
    // The main window's command: creates the window on first use (running
    // its load step with these boxes), takes the main window's oxide boxes,
    // shows the window modeless and runs UpdateLiqCalc.
    static LiquidCalculatorForm* ShowLiquidCalculator(QWidget* parent, const MainWindowBoxTexts& mainBoxes);

    explicit LiquidCalculatorForm(QWidget* parent = nullptr);

    const LiquidCalculator& calculator() const { return calc_; }

private:
    void buildWindow();
    void Form_Load(const MainWindowBoxTexts& mainBoxes);
    void refresh();
    void checkBox(QLineEdit* box, int key);
    void applyFocus(QLineEdit* box, const CalcEntryOutcome& outcome);

    LiquidCalculator calc_;
    CalcEntryBoxes* entries_ = nullptr;
    CalcOxideColumn oxides_;
    QLineEdit* inputBoxes_[NLiquidComponents + 2] = {};
    QLabel* components_[NLiquidComponents] = {};
    QLabel* activities_[NLiquidComponents] = {};
    QLabel* g0s_[NLiquidComponents] = {};
    QLabel* gMixes_[NLiquidComponents] = {};
    QLabel* gs_[NLiquidComponents] = {};
    QLabel *lblGBulk_ = nullptr, *lblHBulk_ = nullptr, *lblSBulk_ = nullptr, *lblCpBulk_ = nullptr,
           *lblVolume_ = nullptr;
    QComboBox* comboAction_ = nullptr;
};

}  // namespace orva
