/*
 * Shows one LiquidCalculator in a single reusable window. An entry, a pick or Normalize takes the
 * same path: the calculator object changes first, then refresh writes its texts to the widgets,
 * and after a box check the focus is placed last. ShowLiquidCalculator creates and loads the
 * window when there is none, then hands over the main window's oxides, shows the window, computes
 * and refreshes. The constructor builds the widgets, which refresh relies on, so loading can only
 * follow it. Closing destroys the window and its calculator, and the next call starts afresh.
 */
#include "tools/gui/LiquidCalculatorForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Constants.h"
#include "common/gui/ScreenFit.h"
#include "common/gui/WindowKeys.h"
#include "tools/gui/CalcEntryBoxes.h"
#include "tools/gui/CalcWindowParts.h"

namespace orva {

namespace {

using Calc = LiquidCalculator;

// Advice on the usual range of each oxide (wt%); the checks accept any
// amount of 0 or more. CO2 and S have none.
constexpr const char* OxideTips[NOxides + 1] = {"",
                                       "SiO2 permissible values: 30 to 80",
                                       "TiO2 permissible values: 0 to 10",
                                       "Al2O3 permissible values: 0 to 40",
                                       "Fe2O3 permissible values: 0 to 30",
                                       "Cr2O3 permissible values: 0 to 5",
                                       "FeO permissible values: 0 to 40",
                                       "MnO permissible values: 0 to 5",
                                       "MgO permissible values: 0 to 40",
                                       "CaO permissible values: 0 to 30",
                                       "Na2O permissible values: 0 to 20",
                                       "K2O permissible values: 0 to 20",
                                       "P2O5 permissible values: 0 to 5",
                                       "H2O permissible values: 0 to 10",
                                       "",
                                       ""};
// The limit applies to the length after the keystroke: a box holding 48.25 refuses a sixth
// character, but with two characters selected 5 - 2 + 1 = 4 passes.
constexpr int OxideMaxTyped = 5;
constexpr int InputMaxTyped = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The minimum width keeps a result column from shrinking to nothing while its texts are still
// empty.
QLabel* resultLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(84);
    SetRed(l);
    return l;
}

// A QPointer turns null when the window is destroyed, which WA_DeleteOnClose brings about on
// closing; a plain pointer would dangle at the next call.
QPointer<LiquidCalculatorForm> openWindow;

}  // namespace

// parent counts only when a window is created; a window that already exists keeps its own and is
// brought to the front.
LiquidCalculatorForm* LiquidCalculatorForm::ShowLiquidCalculator(QWidget* parent,
                                                                 const MainWindowBoxTexts& mainBoxes) {
    if (!openWindow) {
        openWindow = new LiquidCalculatorForm(parent);
        openWindow->Form_Load(mainBoxes);
    }
    // This stands outside the creation branch because a reused window skips Form_Load and would
    // otherwise miss the main window's present oxides.
    openWindow->calc_.TakeMainOxides(mainBoxes);
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    // The results land in calc_'s texts; without the refresh after it the labels would still show
    // the earlier ones.
    openWindow->calc_.UpdateLiqCalc();
    openWindow->refresh();
    return openWindow;
}

// Qt::Window makes this a window of its own even with a parent, which would otherwise embed it as
// a child widget.
LiquidCalculatorForm::LiquidCalculatorForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("LiquidCalculatorForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Liquid Calculator"));
    buildWindow();
    CloseOnEscape(this);
}

// Creates the widgets and connections but fills in no values. entries_ comes first, because both
// the oxide column and the input boxes register their checks with it.
void LiquidCalculatorForm::buildWindow() {
    entries_ = new CalcEntryBoxes(this);
    auto check = [this](QLineEdit* box, int key) { checkBox(box, key); };

    // On a screen too small for the window its content scrolls.
    auto* outer = new QHBoxLayout(ScrollingContent(this));

    QGroupBox* frame =
        oxides_.Build(this, calc_, *entries_, OxideMaxTyped, check, OxideTips, [this] { refresh(); });
    outer->addWidget(frame, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);

    // The upper bound is included: inputBoxes_ has NLiquidComponents + 2 entries, so
    // XBox(NLiquidComponents) may be at most NLiquidComponents + 1.
    for (int b = 0; b <= LiquidCalculator::XBox(NLiquidComponents); ++b) {
        QLineEdit* box = NewCalcInputBox(this, b);
        inputBoxes_[b] = box;
        entries_->Add(box, InputMaxTyped, check);
        // b is captured by value, since the loop variable is gone by the time the user types.
        connect(box, &QLineEdit::textEdited, this, [this, b](const QString& t) { calc_.inputText(b) = t.toStdString(); });
        // Only the first eight fraction boxes carry the advice.
        if (b >= Calc::XBox(1) && b <= 9) box->setToolTip(QStringLiteral("Input actual phase mole fractions."));
    }
    inputBoxes_[Calc::TBox]->setToolTip(QStringLiteral("T permissible values: 600 to 2500 \u00B0C"));
    inputBoxes_[Calc::PBox]->setToolTip(QStringLiteral("P permissible values: 1 to 30,000 bar"));

    QHBoxLayout* top = NewTPRow(this, inputBoxes_[Calc::TBox], inputBoxes_[Calc::PBox]);
    comboAction_ = NewActionList(this);
    top->addWidget(comboAction_, 1);
    right->addLayout(top);
    // activated reports the user's picks, not setCurrentIndex, so refresh can set the list's index
    // without running the action again. It also fires when the same item is picked once more,
    // which repeats the action.
    connect(comboAction_, &QComboBox::activated, this, [this](int index) {
        calc_.ComboAction_Click(index);
        refresh();
    });

    // The columns stand apart by three blanks.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(3 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    const char* headings[] = {"Component", "Mole Fractions, X", "Activity", "G(0)", "G(mixing)", "G"};
    for (int c = 0; c < 6; ++c) {
        // The result columns' headings stand over their right-aligned
        // numbers, the mole fractions' over their boxes.
        const Qt::Alignment align = c >= 2 ? Qt::AlignRight : c == 1 ? Qt::AlignHCenter : Qt::Alignment();
        rows->addWidget(new QLabel(QString::fromLatin1(headings[c]), this), 0, c, align);
    }
    // r counts from 0 for the calculator's row texts, while XBox counts components from 1 and grid
    // row 0 holds the headings. The first component, r = 0, therefore uses XBox(1) and grid row 1.
    for (int r = 0; r < NLiquidComponents; ++r) {
        components_[r] = new QLabel(this);
        components_[r]->setObjectName(QStringLiteral("lblComponent%1").arg(r));
        activities_[r] = resultLabel(this, QStringLiteral("lblActivity%1").arg(r));
        g0s_[r] = resultLabel(this, QStringLiteral("lblG0%1").arg(r));
        gMixes_[r] = resultLabel(this, QStringLiteral("lblGmix%1").arg(r));
        gs_[r] = resultLabel(this, QStringLiteral("lblG%1").arg(r));
        rows->addWidget(components_[r], r + 1, 0);
        rows->addWidget(inputBoxes_[Calc::XBox(r + 1)], r + 1, 1, Qt::AlignHCenter);
        rows->addWidget(activities_[r], r + 1, 2);
        rows->addWidget(g0s_[r], r + 1, 3);
        rows->addWidget(gMixes_[r], r + 1, 4);
        rows->addWidget(gs_[r], r + 1, 5);
    }
    right->addLayout(rows);

    // One mole of liquid.
    auto* bulk = new QGridLayout;
    // label is the address of a member pointer, so the loop below can both create the label and
    // store it in the member that refresh uses.
    struct Bulk {
        const char* caption;
        const char* name;
        QLabel** label;
    };
    const Bulk bulks[] = {
        {"G (J/mol)", "lblGBulk", &lblGBulk_},     {"H (J/mol)", "lblHBulk", &lblHBulk_},
        {"S (J/mol-K)", "lblSBulk", &lblSBulk_},   {"Cp (J/mol-K)", "lblCpBulk", &lblCpBulk_},
        {"V (cc/mol)", "LblVolume", &lblVolume_},
    };
    int col = 0;
    for (const Bulk& b : bulks) {
        bulk->addWidget(new QLabel(QString::fromLatin1(b.caption), this), 0, col, Qt::AlignRight);
        *b.label = resultLabel(this, QString::fromLatin1(b.name));
        bulk->addWidget(*b.label, 1, col);
        ++col;
    }
    right->addLayout(bulk);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("Command1");
    // Return on the button presses it, as in a dialog.
    ok->setAutoDefault(true);
    // close() would destroy the window through WA_DeleteOnClose; hide() leaves openWindow set, so
    // the next call skips Form_Load.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    right->addLayout(buttons);
    right->addStretch(1);
}

// The calculator loads first because it supplies the action items. Their order must stay as it is:
// the list hands the picked position to ComboAction_Click as the action's index.
void LiquidCalculatorForm::Form_Load(const MainWindowBoxTexts& mainBoxes) {
    calc_.Form_Load(mainBoxes);
    comboAction_->clear();
    for (const std::string& item : calc_.actionItems) comboAction_->addItem(qs(item));
    refresh();
}

// Copies in one direction, from calc_ to the widgets. Anything typed must already be in calc_, or
// this overwrites it with the older text.
void LiquidCalculatorForm::refresh() {
    oxides_.Show(calc_);
    for (int b = 0; b <= LiquidCalculator::XBox(NLiquidComponents); ++b) SetTextIfChanged(inputBoxes_[b], calc_.inputText(b));
    for (int r = 0; r < NLiquidComponents; ++r) {
        SetTextIfChanged(components_[r], calc_.componentText(r));
        SetTextIfChanged(activities_[r], calc_.activityText(r));
        SetTextIfChanged(g0s_[r], calc_.g0Text(r));
        SetTextIfChanged(gMixes_[r], calc_.gMixText(r));
        SetTextIfChanged(gs_[r], calc_.gText(r));
    }
    SetTextIfChanged(lblGBulk_, calc_.gBulkText);
    SetTextIfChanged(lblHBulk_, calc_.hBulkText);
    SetTextIfChanged(lblSBulk_, calc_.sBulkText);
    SetTextIfChanged(lblCpBulk_, calc_.cpBulkText);
    SetTextIfChanged(lblVolume_, calc_.volumeText);
    // An index of -1 means that nothing is picked and brings the placeholder back.
    if (comboAction_->currentIndex() != calc_.actionIndex) comboAction_->setCurrentIndex(calc_.actionIndex);
}

// CalcEntryBoxes calls this on Enter and on leaving a box. The text shown is stored before the
// check, so that the calculator judges exactly that. refresh comes before applyFocus because the
// check may have changed the text, and setText would undo the selection. Moving the focus from
// here starts no second check, since CalcEntryBoxes is still inside the first.
void LiquidCalculatorForm::checkBox(QLineEdit* box, int key) {
    if (const int i = oxides_.IndexOf(box)) {
        calc_.oxideText(i) = box->text().toStdString();
        const CalcEntryOutcome outcome = calc_.ValidateLiqCalcOxideEntry(i, key);
        refresh();
        applyFocus(box, outcome);
        return;
    }
    for (int b = 0; b <= LiquidCalculator::XBox(NLiquidComponents); ++b) {
        if (box != inputBoxes_[b]) continue;
        calc_.inputText(b) = box->text().toStdString();
        const CalcEntryOutcome outcome = calc_.ValidateLiqCalcEntry(b, key);
        refresh();
        applyFocus(box, outcome);
        return;
    }
}

// This window has no phase list, so an outcome that names one moves no focus.
void LiquidCalculatorForm::applyFocus(QLineEdit* box, const CalcEntryOutcome& outcome) {
    ApplyCalcFocus(box, outcome, oxides_, inputBoxes_, nullptr);
}

}  // namespace orva
