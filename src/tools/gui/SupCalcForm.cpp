/*
 * Shows one MineralCalculator in a single reusable window, with a phase list, a grid of end-member
 * rows and a text report. Picks and checked entries change calc_ first; refresh then copies its
 * texts, visibility and enabled states to the widgets, and a box check places the focus last. The
 * constructor creates the widgets and Form_Load fills the lists, so both must run before the
 * window is shown. The R boxes take no part in entry: they have no check and no typing handler.
 */
#include "tools/gui/SupCalcForm.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "common/DatabaseTables.h"
#include "common/gui/ScreenFit.h"
#include "common/gui/WindowKeys.h"
#include "tools/gui/CalcEntryBoxes.h"
#include "tools/gui/CalcWindowParts.h"

namespace orva {

namespace {

using Calc = MineralCalculator;

constexpr int OxideMaxTyped = 5;
constexpr int InputMaxTyped = 8;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The output box shows the report's CR LF line ends as plain line breaks.
QString outputText(const std::string& s) {
    // toPlainText returns plain line breaks, so with CR LF left in, the comparison in refresh
    // would find a difference each time and rewrite the report.
    QString t = qs(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Rows keep their place when hidden, so the window does not jump.
void keepPlace(QWidget* w) {
    // sizePolicy() returns a copy, so the change takes effect only once it is set back.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// Becomes null when closing deletes the window, which is how the next call knows to build a new
// one.
QPointer<SupCalcForm> openWindow;

}  // namespace

// A window that already exists is only brought to the front: it is neither loaded nor refreshed
// again and shows the state it was left in. parent matters only at creation.
SupCalcForm* SupCalcForm::ShowMineralCalculator(QWidget* parent) {
    if (!openWindow) {
        openWindow = new SupCalcForm(parent);
        openWindow->Form_Load();
    }
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    return openWindow;
}

SupCalcForm::SupCalcForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("SupCalcForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Mineral Calculator"));
    buildWindow();
    CloseOnEscape(this);
}

// Makes the boxes first, because the T and P row and the component grid only place boxes that
// already exist.
void SupCalcForm::buildWindow() {
    entries_ = new CalcEntryBoxes(this);
    auto check = [this](QLineEdit* box, int key) { checkBox(box, key); };

    // On a screen too small for the window its content scrolls.
    auto* outer = new QHBoxLayout(ScrollingContent(this));

    // Oxides, their total and Normalize.
    QGroupBox* frame = oxides_.Build(this, calc_, *entries_, OxideMaxTyped, check, nullptr, [this] { refresh(); });
    outer->addWidget(frame, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);

    // RBox(1) divides the indexes: boxes below it take entries, those from it up to 17 show
    // results. The grid further down fetches XBox(r + 1) and RBox(r + 1) for each row, so these
    // must stay within 0 to 17.
    for (int b = 0; b <= 17; ++b) {
        QLineEdit* box = NewCalcInputBox(this, b);
        inputBoxes_[b] = box;
        if (b < Calc::RBox(1)) {
            entries_->Add(box, InputMaxTyped, check);
            connect(box, &QLineEdit::textEdited, this, [this, b](const QString& t) { calc_.inputText(b) = t.toStdString(); });
        } else {
            // The R boxes only show results: shaded, and disabled with their
            // text still legible.
            QPalette pal = box->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(group, QPalette::Base, QColor(192, 192, 192));
                pal.setColor(group, QPalette::Text, Qt::black);
            }
            box->setPalette(pal);
            box->setReadOnly(true);
        }
        // The boxes from XBox(1) on stand in the component grid, which would close up around a
        // hidden one; T and P stand in the row above it.
        if (b >= Calc::XBox(1)) keepPlace(box);
    }
    inputBoxes_[Calc::PBox]->setToolTip(QStringLiteral("P permissible values: 1 to 30,000 bar"));

    // T, P and the two lists.
    QHBoxLayout* top = NewTPRow(this, inputBoxes_[Calc::TBox], inputBoxes_[Calc::PBox]);
    comboPhases_ = new QComboBox(this);
    comboPhases_->setObjectName("ComboPhases");
    comboPhases_->setToolTip(QStringLiteral("Select a phase you wish to find the properties for"));
    comboPhases_->setMaxVisibleItems(20);
    top->addWidget(comboPhases_, 1);
    comboAction_ = NewActionList(this);
    top->addWidget(comboAction_, 1);
    right->addLayout(top);
    // A pick can change which rows are shown and which boxes accept input, so the whole window is
    // refreshed. activated does not fire for setCurrentIndex, so the refresh does not come back
    // here.
    connect(comboPhases_, &QComboBox::activated, this, [this](int index) {
        calc_.ComboPhases_Click(index);
        refresh();
    });
    connect(comboAction_, &QComboBox::activated, this, [this](int index) {
        calc_.ComboAction_Click(index);
        refresh();
    });

    // One row per end-member.
    // The columns stand apart by three blanks, the headings of the two box
    // columns centred over their boxes.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(3 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    const char* headings[] = {"Component", "Formula", "Mole Fractions, X", "Reduced Components, R"};
    for (int c = 0; c < 4; ++c)
        rows->addWidget(new QLabel(QString::fromLatin1(headings[c]), this), 0, c,
                        c >= 2 ? Qt::AlignHCenter : Qt::Alignment());
    // Row r of the calculator holds end-member r + 1 and stands in grid row r + 1, below the
    // headings.
    for (int r = 0; r < Calc::NRows; ++r) {
        components_[r] = new QLabel(this);
        components_[r]->setObjectName(QStringLiteral("lblComponent%1").arg(r));
        formulas_[r] = new QLabel(this);
        formulas_[r]->setObjectName(QStringLiteral("lblFormula%1").arg(r));
        keepPlace(components_[r]);
        keepPlace(formulas_[r]);
        auto* x = inputBoxes_[Calc::XBox(r + 1)];
        x->setToolTip(QStringLiteral("Input actual phase mole fractions."));
        rows->addWidget(components_[r], r + 1, 0);
        rows->addWidget(formulas_[r], r + 1, 1);
        rows->addWidget(x, r + 1, 2, Qt::AlignHCenter);
        rows->addWidget(inputBoxes_[Calc::RBox(r + 1)], r + 1, 3, Qt::AlignHCenter);
    }
    // The empty fifth column takes the spare width, so the four real ones stay together at the
    // left.
    rows->setColumnStretch(4, 1);
    right->addLayout(rows);

    tbOutput_ = new QPlainTextEdit(this);
    tbOutput_->setObjectName("tbOutput");
    tbOutput_->setLineWrapMode(QPlainTextEdit::NoWrap);
    tbOutput_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tbOutput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Text columns line up only if characters have equal widths; the style hint asks for a
    // typewriter face where Courier New is missing.
    QFont fixedPitch(QStringLiteral("Courier New"));
    fixedPitch.setStyleHint(QFont::TypeWriter);
    fixedPitch.setPointSizeF(8.25);
    tbOutput_->setFont(fixedPitch);
    // Needs the font set above, because the distance is measured in its blanks: at 7 pixels each,
    // a tab stop comes every 56 pixels.
    tbOutput_->setTabStopDistance(8 * tbOutput_->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    tbOutput_->setMinimumSize(480, 180);
    right->addWidget(tbOutput_, 1);
}

// calc_ loads first, as it supplies both lists. A combo box without placeholder text selects its
// first item when filled, so the closing refresh is needed to set the phase list to
// calc_.phaseIndex. The items must keep their order, since their positions go back to the
// calculator as indexes.
void SupCalcForm::Form_Load() {
    calc_.Form_Load();
    comboPhases_->clear();
    for (const std::string& item : calc_.phaseItems) comboPhases_->addItem(qs(item));
    comboAction_->clear();
    for (const std::string& item : calc_.actionItems) comboAction_->addItem(qs(item));
    refresh();
}

void SupCalcForm::refresh() {
    oxides_.Show(calc_);
    for (int b = 0; b <= 17; ++b) {
        QLineEdit* box = inputBoxes_[b];
        // Hidden boxes get their text too, so they are up to date when a later pick shows them.
        SetTextIfChanged(box, calc_.inputText(b));
        box->setVisible(calc_.inputVisible(b));
        box->setEnabled(calc_.inputEnabled(b));
        // The R boxes are left out, so they keep the read-only state that buildWindow gave them.
        if (b < Calc::RBox(1)) box->setReadOnly(calc_.inputReadOnly(b));
    }
    for (int r = 0; r < Calc::NRows; ++r) {
        SetTextIfChanged(components_[r], calc_.componentText(r));
        SetTextIfChanged(formulas_[r], calc_.formulaText(r));
        // A row's name and formula appear and vanish together, by a flag separate from that of its
        // boxes.
        components_[r]->setVisible(calc_.rowLabelsVisible(r));
        formulas_[r]->setVisible(calc_.rowLabelsVisible(r));
    }
    const QString out = outputText(calc_.outputText);
    // setPlainText resets the cursor and the scroll position, so an unchanged report is left
    // alone. Text typed into the report is not stored and gives way to the calculator's at the
    // next refresh.
    if (tbOutput_->toPlainText() != out) tbOutput_->setPlainText(out);
    if (comboPhases_->currentIndex() != calc_.phaseIndex) comboPhases_->setCurrentIndex(calc_.phaseIndex);
    if (comboAction_->currentIndex() != calc_.actionIndex) comboAction_->setCurrentIndex(calc_.actionIndex);
}

// Finds the box by its address, first among the oxides, where 0 means no match, then among the
// inputs. The box's text goes into calc_ before the check, because refresh afterwards shows what
// calc_ holds and would otherwise bring back an older text.
void SupCalcForm::checkBox(QLineEdit* box, int key) {
    CalcEntryOutcome outcome;
    if (const int i = oxides_.IndexOf(box)) {
        calc_.oxideText(i) = box->text().toStdString();
        outcome = calc_.ValidateSupCalcOxideEntry(i, key);
        refresh();
        applyFocus(box, outcome);
        return;
    }
    // Stopping before RBox(1) is enough, since the R boxes were not registered with entries_ and
    // cannot arrive here.
    for (int b = 0; b < Calc::RBox(1); ++b) {
        if (box != inputBoxes_[b]) continue;
        calc_.inputText(b) = box->text().toStdString();
        outcome = calc_.ValidateSupCalcEntry(b, key);
        refresh();
        applyFocus(box, outcome);
        return;
    }
}

// Passing the phase list lets a check send the user on to choosing a phase.
void SupCalcForm::applyFocus(QLineEdit* box, const CalcEntryOutcome& outcome) {
    ApplyCalcFocus(box, outcome, oxides_, inputBoxes_, comboPhases_);
}

}  // namespace orva
