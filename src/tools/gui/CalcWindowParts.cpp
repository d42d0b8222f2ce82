/*
 * Builds the widgets that the two calculator windows share and moves texts between them and a
 * calculator object. Typed text goes from a box into the calculator at each keystroke; a check or
 * Normalize then changes the calculator, and the window's refresh writes its texts back through
 * SetTextIfChanged. CalcOxideColumn only points to its boxes, which their Qt parent owns, and
 * Build must run before its other methods. ApplyCalcFocus belongs after the refresh, since
 * rewriting a box drops its selection.
 */
#include "tools/gui/CalcWindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tools/CalculatorBoxes.h"

namespace orva {

namespace {

// Entry 0 is a filler, so the subscript is the oxide number that oxideText takes: 6 gives FeO.
constexpr const char* OxideLabels[NOxides + 1] = {"",    "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO",
                                         "MgO", "CaO",  "Na2O", "K2O",   "P2O5",  "H2O",   "CO2", "S"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void SetRed(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
}

// setText does not emit textEdited, so a refresh does not run the handlers that store typed text
// in the calculator.
void SetTextIfChanged(QLineEdit* box, const std::string& text) {
    const QString t = qs(text);
    if (box->text() != t) box->setText(t);
}

void SetTextIfChanged(QLabel* label, const std::string& text) {
    const QString t = qs(text);
    if (label->text() != t) label->setText(t);
}

// The connections hold calc by reference, so it must live as long as the window's boxes and
// button; both windows keep it as a member.
QGroupBox* CalcOxideColumn::Build(QWidget* window, CalculatorOxides& calc, CalcEntryBoxes& entries, int maxTyped,
                                  const CalcEntryBoxes::Check& check, const char* const* tips,
                                  std::function<void()> refresh) {
    auto* frame = new QGroupBox(QStringLiteral("Oxide Wts."), window);
    frame->setObjectName("Frame1");
    auto* oxGrid = new QGridLayout(frame);
    for (int i = 1; i <= NOxides; ++i) {
        auto* label = new QLabel(QString::fromLatin1(OxideLabels[i]), frame);
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("TextboxOxLiq%1").arg(i));
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(56);
        if (tips && *tips[i]) box->setToolTip(QString::fromLatin1(tips[i]));
        oxGrid->addWidget(label, i - 1, 0);
        oxGrid->addWidget(box, i - 1, 1);
        boxes_[i] = box;
        entries.Add(box, maxTyped, check);
        QObject::connect(box, &QLineEdit::textEdited, window,
                         [&calc, i](const QString& t) { calc.oxideText(i) = t.toStdString(); });
    }
    // Oxide i stands in grid row i - 1, so 15 oxides fill rows 0 to 14 and leave 15 and 16 for the
    // total and the button.
    oxGrid->addWidget(new QLabel(QStringLiteral("Total"), frame), 15, 0);
    total_ = new QLabel(frame);
    total_->setObjectName("lblOxTotal");
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetRed(total_);
    oxGrid->addWidget(total_, 15, 1);
    auto* normalize = new QPushButton(QStringLiteral("&Normalize"), frame);
    normalize->setObjectName("Normalize");
    normalize->setToolTip(QStringLiteral("Normalize oxide wts. to 100.00"));
    oxGrid->addWidget(normalize, 16, 0, 1, 2);
    // refresh must hold a callable: it is called untested, and an empty std::function throws.
    QObject::connect(normalize, &QPushButton::clicked, window, [&calc, refresh = std::move(refresh)] {
        calc.Normalize_Click();
        refresh();
    });
    return frame;
}

void CalcOxideColumn::Show(const CalculatorOxides& calc) {
    for (int i = 1; i <= NOxides; ++i) SetTextIfChanged(boxes_[i], calc.oxideText(i));
    SetTextIfChanged(total_, calc.oxTotalText);
}

// Numbering from 1 leaves 0 free for "no oxide box", so callers can test the result as a
// condition.
int CalcOxideColumn::IndexOf(const QLineEdit* box) const {
    for (int i = 1; i <= NOxides; ++i)
        if (box == boxes_[i]) return i;
    return 0;
}

QLineEdit* NewCalcInputBox(QWidget* window, int index) {
    auto* box = new QLineEdit(window);
    box->setObjectName(QStringLiteral("tbInput%1").arg(index));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(80);
    return box;
}

// The layout comes back without a parent, so the caller has to add it to one of the window's
// layouts.
QHBoxLayout* NewTPRow(QWidget* window, QLineEdit* tBox, QLineEdit* pBox) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("T"), window));
    row->addWidget(tBox);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("P"), window));
    row->addWidget(pBox);
    row->addSpacing(12);
    return row;
}

QComboBox* NewActionList(QWidget* window) {
    auto* list = new QComboBox(window);
    list->setObjectName("ComboAction");
    list->setToolTip(QStringLiteral("Select an action to perform."));
    list->setPlaceholderText(QStringLiteral("No Action"));
    return list;
}

void ApplyCalcFocus(QLineEdit* box, const CalcEntryOutcome& outcome, const CalcOxideColumn& oxides,
                    QLineEdit* const* inputBoxes, QWidget* phaseList) {
    // keepFocus outranks nextFocus, so a check that sends the user back is not overruled; with
    // neither set the focus stays where it is.
    if (outcome.keepFocus) {
        CalcEntryBoxes::FocusAndSelect(box);
        return;
    }
    if (!outcome.nextFocus) return;
    const CalcFocus& f = *outcome.nextFocus;
    switch (f.control) {
        case CalcControl::Oxide: CalcEntryBoxes::FocusAndSelect(oxides.Box(f.index)); break;
        case CalcControl::Input: CalcEntryBoxes::FocusAndSelect(inputBoxes[f.index]); break;
        case CalcControl::PhaseCombo:
            if (phaseList) phaseList->setFocus(Qt::OtherFocusReason);
            break;
    }
}

}  // namespace orva
