// What the two calculator windows build and show the same way: the oxide
// column with its total and Normalize, the look of their boxes, the T and P
// row, the action list, and where the focus goes after a box check.
#pragma once

#include <functional>
#include <string>

#include "common/Constants.h"
#include "tools/gui/CalcEntryBoxes.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace orva {

class CalculatorOxides;
struct CalcEntryOutcome;

// Computed values show in red.
void SetRed(QLabel* label);

// A refresh writes only the texts that differ, so that it leaves the cursor
// and the selection of an unchanged box alone.
void SetTextIfChanged(QLineEdit* box, const std::string& text);
void SetTextIfChanged(QLabel* label, const std::string& text);

// The oxide column: the group "Oxide Wts." with the 15 oxide boxes
// (TextboxOxLiq1..15) beside their labels, the total (lblOxTotal) and
// Normalize.
class CalcOxideColumn {
public:
    // Builds the column in `window`. Typing in a box edits calc.oxideText;
    // the boxes are checked through `entries` by `check`, with at most
    // `maxTyped` characters typed; Normalize normalises calc and then runs
    // `refresh`. tips: the boxes' tool tips (1..15, "" for none), or nullptr.
    QGroupBox* Build(QWidget* window, CalculatorOxides& calc, CalcEntryBoxes& entries, int maxTyped,
                     const CalcEntryBoxes::Check& check, const char* const* tips, std::function<void()> refresh);
    // The boxes and the total from the calculator's texts.
    void Show(const CalculatorOxides& calc);
    // The oxide number (1..15) of a box, 0 for any other box.
    int IndexOf(const QLineEdit* box) const;
    QLineEdit* Box(int i) const { return boxes_[i]; }

private:
    QLineEdit* boxes_[NOxides + 1] = {};
    QLabel* total_ = nullptr;
};

// An input box tbInput<index>: right-aligned, of the calculators' width.
QLineEdit* NewCalcInputBox(QWidget* window, int index);

// The row that starts with the T and P boxes beside their labels; the
// caller adds the lists after them.
QHBoxLayout* NewTPRow(QWidget* window, QLineEdit* tBox, QLineEdit* pBox);

// The action list (ComboAction), showing "No Action" while nothing is picked.
QComboBox* NewActionList(QWidget* window);

// Applies a box check's focus: back into the box with its text selected, or
// on to the control the check names. phaseList: the window's phase list, or
// nullptr where it has none.
void ApplyCalcFocus(QLineEdit* box, const CalcEntryOutcome& outcome, const CalcOxideColumn& oxides,
                    QLineEdit* const* inputBoxes, QWidget* phaseList);

}  // namespace orva
