/*
 * Builds the calculator window's widgets and mirrors calc_, which holds the values and texts
 * behind them. Typing copies a box's text into calc_; a box check, a button or a picked action
 * then runs a procedure of calc_, and refresh copies the resulting texts back to the widgets. One
 * window exists at a time, held by openWindow. The constructor creates the widgets, so it has to
 * run before Form_Load fills them, and calc_ has to be up to date before each refresh.
 */
#include "tools/LiquidCalculatorForm.h"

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
#include "tools/gui/CalcEntryBoxes.h"

namespace orva {

namespace {

using Calc = LiquidCalculator;

// Entry 0 is blank so that the subscript is the oxide number 1..15. The order must match that of
// CalcOxides, because label, tip, box and amount are tied together by this subscript alone.
constexpr const char* OxideLabels[NOxides + 1] = {"",    "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO",
                                         "MgO", "CaO",  "Na2O", "K2O",   "P2O5",  "H2O",   "CO2", "S"};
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
constexpr int OxideMaxTyped = 5;
constexpr int InputMaxTyped = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// WindowText is the palette role in which a QLabel draws its text. The palette is copied, changed
// and set back so that its other colours stay as they were.
void setRed(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
}

// QLineEdit::setText moves the cursor to the end and drops the selection and the undo history,
// even for an equal text. Skipping it leaves boxes that did not change undisturbed by a refresh.
void setTextIfChanged(QLineEdit* box, const std::string& text) {
    const QString t = qs(text);
    if (box->text() != t) box->setText(t);
}

void setTextIfChanged(QLabel* label, const std::string& text) {
    const QString t = qs(text);
    if (label->text() != t) label->setText(t);
}

QLabel* resultLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(84);
    setRed(l);
    return l;
}

// A QPointer turns null by itself when its window is deleted, so a null value covers both a window
// not yet opened and one that was closed.
QPointer<LiquidCalculatorForm> openWindow;

}  // namespace

// The parent matters only when a window is created. T, P and the mole fractions are set up just
// then, while the oxides are taken from the main window at each opening: after a reopening a T
// typed earlier still stands beside the main window's current oxides.
LiquidCalculatorForm* LiquidCalculatorForm::ShowLiquidCalculator(QWidget* parent,
                                                                 const MainWindowBoxTexts& mainBoxes) {
    if (!openWindow) {
        openWindow = new LiquidCalculatorForm(parent);
        openWindow->Form_Load(mainBoxes);
    }
    // On a first opening this repeats what Form_Load did; on a reopening it is the step that
    // brings in the new oxides. The texts arrive as typed in the main window, and UpdateLiqCalc
    // below puts them in display form and forms the total, so refresh has to come last.
    openWindow->calc_.TakeMainOxides(mainBoxes);
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    openWindow->calc_.UpdateLiqCalc();
    openWindow->refresh();
    return openWindow;
}

LiquidCalculatorForm* LiquidCalculatorForm::ShowLiquidCalculator(QWidget* parent) {
    return ShowLiquidCalculator(parent, StoredMainWindowBoxes());
}

// Qt::Window makes this a window of its own even with a parent, which still owns it. The boxes are
// empty until Form_Load has run.
LiquidCalculatorForm::LiquidCalculatorForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("LiquidCalculatorForm");
    // Closing the window deletes it together with calc_, so the next opening starts from the main
    // window's values again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Liquid Calculator"));
    buildWindow();
}

void LiquidCalculatorForm::buildWindow() {
    entries_ = new CalcEntryBoxes(this);
    // One callback serves all 32 boxes, 15 for oxides and 17 for inputs; checkBox finds out which
    // one called by comparing pointers.
    auto check = [this](QLineEdit* box, int key) { checkBox(box, key); };

    // On a screen too small for the window its content scrolls.
    auto* outer = new QHBoxLayout(ScrollingContent(this));

    // Adding a widget to a layout hands it to the widget that carries the layout, so the parent
    // given here is only the first owner and nothing needs deleting by hand.
    auto* frame = new QGroupBox(QStringLiteral("Oxide Wts."), this);
    frame->setObjectName("Frame1");
    auto* oxGrid = new QGridLayout(frame);
    for (int i = 1; i <= NOxides; ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("TextboxOxLiq%1").arg(i));
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(56);
        // An empty tip, as for CO2 and S, starts with the terminating zero and sets no tooltip.
        if (*OxideTips[i]) box->setToolTip(QString::fromLatin1(OxideTips[i]));
        oxGrid->addWidget(new QLabel(QString::fromLatin1(OxideLabels[i]), frame), i - 1, 0);
        oxGrid->addWidget(box, i - 1, 1);
        oxideBoxes_[i] = box;
        entries_->Add(box, OxideMaxTyped, check);
        // textEdited reports the user's typing but not setText, so a refresh does not feed back
        // into calc_. Only the text is copied here; the amount changes when the box is checked.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& t) { calc_.oxideText(i) = t.toStdString(); });
    }
    oxGrid->addWidget(new QLabel(QStringLiteral("Total"), frame), 15, 0);
    lblOxTotal_ = new QLabel(frame);
    lblOxTotal_->setObjectName("lblOxTotal");
    lblOxTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setRed(lblOxTotal_);
    oxGrid->addWidget(lblOxTotal_, 15, 1);
    auto* normalize = new QPushButton(QStringLiteral("&Normalize"), frame);
    normalize->setObjectName("Normalize");
    normalize->setToolTip(QStringLiteral("Normalize oxide wts. to 100.00"));
    oxGrid->addWidget(normalize, 16, 0, 1, 2);
    // Normalize_Click scales the stored amounts and not the box texts, so a typed entry counts
    // only once its check has stored it.
    connect(normalize, &QPushButton::clicked, this, [this] {
        calc_.Normalize_Click();
        refresh();
    });
    outer->addWidget(frame, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);

    // The input boxes are all made before they are laid out, because T and P go into the top row
    // and the fractions into the grid below. Qt's default tab order follows this creation order:
    // T, P, then the fractions.
    for (int b = 0; b <= LiquidCalculator::XBox(NLiquidComponents); ++b) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("tbInput%1").arg(b));
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(80);
        inputBoxes_[b] = box;
        entries_->Add(box, InputMaxTyped, check);
        // For a mole fraction this text is the only record, which the actions read directly, so it
        // has to follow each edit.
        connect(box, &QLineEdit::textEdited, this, [this, b](const QString& t) { calc_.inputText(b) = t.toStdString(); });
        // Only the first eight fraction boxes carry the advice.
        if (b >= Calc::XBox(1) && b <= 9) box->setToolTip(QStringLiteral("Input actual phase mole fractions."));
    }
    inputBoxes_[Calc::TBox]->setToolTip(QStringLiteral("T permissible values: 600 to 2500 \u00B0C"));
    inputBoxes_[Calc::PBox]->setToolTip(QStringLiteral("P permissible values: 1 to 30,000 bar"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("T"), this));
    top->addWidget(inputBoxes_[Calc::TBox]);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("P"), this));
    top->addWidget(inputBoxes_[Calc::PBox]);
    top->addSpacing(12);
    comboAction_ = new QComboBox(this);
    comboAction_->setObjectName("ComboAction");
    comboAction_->setToolTip(QStringLiteral("Select an action to perform."));
    comboAction_->setPlaceholderText(QStringLiteral("No Action"));
    top->addWidget(comboAction_, 1);
    right->addLayout(top);
    // activated fires when the user picks an entry, even the current one, so the same action can
    // be run again. It does not fire for setCurrentIndex, so refresh cannot start an action. If
    // the pick is refused during a computation, actionIndex is unchanged and refresh puts the list
    // back.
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
    // Row r belongs to component r + 1 and sits one grid row lower, under the headings. For r = 0
    // that is grid row 1 with input box 2, the first after T and P.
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
    // label points to the form's own member pointer, so the loop below can create each label and
    // store it where refresh looks for it.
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
    // Hiding is not closing, so the window survives with its entries and results until it is shown
    // again.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    right->addLayout(buttons);
    right->addStretch(1);
}

void LiquidCalculatorForm::Form_Load(const MainWindowBoxTexts& mainBoxes) {
    // This call fills actionItems, so it must come before the list is built from them. The final
    // refresh sets the list to index -1, where it shows its placeholder.
    calc_.Form_Load(mainBoxes);
    comboAction_->clear();
    for (const std::string& item : calc_.actionItems) comboAction_->addItem(qs(item));
    refresh();
}

void LiquidCalculatorForm::refresh() {
    for (int i = 1; i <= NOxides; ++i) setTextIfChanged(oxideBoxes_[i], calc_.oxideText(i));
    setTextIfChanged(lblOxTotal_, calc_.oxTotalText);
    for (int b = 0; b <= LiquidCalculator::XBox(NLiquidComponents); ++b) setTextIfChanged(inputBoxes_[b], calc_.inputText(b));
    for (int r = 0; r < NLiquidComponents; ++r) {
        setTextIfChanged(components_[r], calc_.componentText(r));
        setTextIfChanged(activities_[r], calc_.activityText(r));
        setTextIfChanged(g0s_[r], calc_.g0Text(r));
        setTextIfChanged(gMixes_[r], calc_.gMixText(r));
        setTextIfChanged(gs_[r], calc_.gText(r));
    }
    setTextIfChanged(lblGBulk_, calc_.gBulkText);
    setTextIfChanged(lblHBulk_, calc_.hBulkText);
    setTextIfChanged(lblSBulk_, calc_.sBulkText);
    setTextIfChanged(lblCpBulk_, calc_.cpBulkText);
    setTextIfChanged(lblVolume_, calc_.volumeText);
    if (comboAction_->currentIndex() != calc_.actionIndex) comboAction_->setCurrentIndex(calc_.actionIndex);
}

// The box's text is copied to calc_ first because the checks read it from there. The refresh comes
// before the focus step: setting a corrected text afterwards would drop the selection just made. A
// box found in neither array is ignored.
void LiquidCalculatorForm::checkBox(QLineEdit* box, int key) {
    for (int i = 1; i <= NOxides; ++i) {
        if (box != oxideBoxes_[i]) continue;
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

// A refused entry keeps the focus whatever key was used. A next box is named only after Enter; on
// leaving a box the focus stays where the user put it. Enter runs in a ring: from T (0) to P (1),
// through the fractions (2 to 16), to oxide 1 and from oxide 15 back to T.
void LiquidCalculatorForm::applyFocus(QLineEdit* box, const CalcEntryOutcome& outcome) {
    if (outcome.keepFocus) {
        CalcEntryBoxes::FocusAndSelect(box);
        return;
    }
    if (!outcome.nextFocus) return;
    const CalcFocus& f = *outcome.nextFocus;
    // The index counts from 1 for oxide boxes and from 0 for input boxes, matching the two arrays.
    // PhaseCombo needs no branch, as the checks of this calculator do not return it.
    if (f.control == CalcControl::Oxide) CalcEntryBoxes::FocusAndSelect(oxideBoxes_[f.index]);
    if (f.control == CalcControl::Input) CalcEntryBoxes::FocusAndSelect(inputBoxes_[f.index]);
}

}  // namespace orva
