/*
 * Runs the window in which the user sets up a solid and a liquid assimilant, the step count and
 * the mass erupted per step. Typed values pass through validateBox, which checks them and, for
 * most boxes, writes them to the program's shared variables and calls RefreshData to recompute
 * properties and refill the labels. Phase masses and fractions are the exception: they stay in
 * their boxes until Add/Update. ShowAssimilantForm saves the model options and disables the main
 * window's parts; cmdOK_Click puts the options back and enables those parts again, so the two
 * belong together.
 */
#include "tools/gui/AssimilantForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/BoxKeys.h"
#include "common/CheckedMath.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "common/gui/ScreenFit.h"
#include "common/gui/WindowKeys.h"
#include "database/PhaseOptions.h"
#include "models/CompositionConversions.h"
#include "output/ResultPlots.h"
#include "tools/AssimilantEntries.h"
#include "tools/AssimilantPhases.h"
#include "tools/AssimilantProperties.h"
#include "tools/CalculatorBoxes.h"
#include "tools/gui/CalcEntryBoxes.h"
#include "trace/gui/TraceDialogs.h"
#include "trace/gui/TraceForm.h"


namespace orva {

namespace {

// The liquid assimilant's properties are computed from this temperature up
// (K): the lowest the liquid boxes accept.
constexpr double LiquidRefreshTMin = LiquidAssimilantMinC + ZeroCelsius;
// The solid assimilant's from here (K): 25 °C, the lowest the solid boxes
// accept; below it the temperature counts as not entered.
constexpr double SolidRefreshTMin = SolidAssimilantMinC + ZeroCelsius;
// A temperature box refilled after a bad entry when the stored value is no
// temperature at all (K).
constexpr double LiquidTFallback = 573.15;
// 773.15 K is 500 °C, the same solid temperature that ClearAll_Click stores.
constexpr double SolidTFallback = 773.15;

// Box indices of the group tbInput.
enum Box : int {
    // Boxes 0 to 5 sit on the main tab. Both assimilant temperatures have a second box on their
    // own tab (19 and 20) that shows the same stored value, so a change to one has to reach the
    // other; RefreshData does that.
    LiqMassBox = 0,
    StepsBox = 1,
    LiqTBox = 2,
    SolMassBox = 3,
    SolTBox = 4,
    EruptedBox = 5,
    // Mole fraction j of the edited phase is in box 9 + j, so fraction 1 is box 10 and fraction 8
    // is box 17. The phase editor uses this offset directly, so these numbers cannot be moved
    // alone.
    FirstFractionBox = 10,
    LastFractionBox = 17,
    PhaseMassBox = 18,
    SolidTBox = 19,
    LiquidTBox = 20,
    // Oxide i is in box LiquidTBox + i: SiO2 (1) in box 21, S (15) in box 35. Code that maps a box
    // back to its oxide subtracts LiquidTBox.
    FirstOxideBox = 21,
    LastOxideBox = 35,
};

// Entry 0 is a blank placeholder, so that the labels are indexed from 1 like the oxide arrays.
constexpr const char* OxideLabels[NOxides + 1] = {"",    "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO",
                                         "MgO", "CaO",  "Na2O", "K2O",   "P2O5",  "H2O",   "CO2", "S"};

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string fixed(double v) { return Format(v, "fixed"); }
std::string celsius(double Tk) { return fixed(Tk - ZeroCelsius); }

// The palette is copied, changed in its text colour alone and set back, so the label's other
// colours stay as they were.
void setRed(QLabel* label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
}

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    setRed(l);
    return l;
}

// A hidden widget normally gives up its room in the layout. With the size retained, the fraction
// rows do not jump when a phase with fewer end-members is chosen.
void keepPlace(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// A box's text as a number; empty or not a number reads 0.
double boxNumber(const QLineEdit* box) {
    // The parsed value is used only when the check succeeds, so a partly read entry cannot get
    // through as a number.
    double v = 0.0;
    return IsNumericEntry(box->text().toStdString(), v) ? v : 0.0;
}

// A QPointer turns null by itself when the window is deleted, whether by UnloadAssimilantForm or
// by its owner. Instance then builds a new window instead of using a dangling pointer.
QPointer<AssimilantForm> theWindow;

}  // namespace

// ---- creation and layout

AssimilantForm& AssimilantForm::Instance(QWidget* owner) {
    // One window serves the whole program. It is loaded once, after theWindow is set, so Existing
    // already finds it while Form_Load runs; on later calls the owner argument is ignored.
    if (!theWindow) {
        theWindow = new AssimilantForm(owner);
        theWindow->Form_Load();
    }
    return *theWindow;
}

AssimilantForm* AssimilantForm::Existing() { return theWindow; }

AssimilantForm::AssimilantForm(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The window flags ask for a title bar and no close button, so the window is left through OK
    // or the Escape key, which both end in cmdOK_Click.
    setObjectName("AssimilantForm");
    setWindowTitle(QStringLiteral("Setup Assimilation - Eruption - Recharge"));
    // The dialog is not modal, because the trace and isotope dialogs must stay usable beside it.
    // ShowAssimilantForm disables the main window's parts instead.
    setModal(false);
    buildWindow();
}

QLineEdit* AssimilantForm::tbInput(int index) const {
    // Returns null for an index outside 0 to 35, and callers must also expect null inside it: the
    // tab builders create no box for 6 to 9.
    return index >= 0 && index <= LastOxideBox ? boxes_[index] : nullptr;
}

void AssimilantForm::buildWindow() {
    entries_ = new CalcEntryBoxes(this);
    // On a screen too small for the window its content scrolls.
    auto* outer = new QVBoxLayout(ScrollingContent(this));
    // The tab builders fill boxes_, so they must all have run before the loop at the end of this
    // method connects the boxes.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->addTab(buildMainTab(), QStringLiteral("Assimilation-Eruption-Recharge"));
    tabs_->addTab(buildSolidTab(), QStringLiteral("Setup Solid Assimilant"));
    tabs_->addTab(buildLiquidTab(), QStringLiteral("Setup Liquid Assimilant"));
    outer->addWidget(tabs_);

    auto* buttons = new QHBoxLayout;
    auto* clearAll = new QPushButton(QStringLiteral("&Clear All"), this);
    clearAll->setObjectName("ClearAll");
    clearAll->setToolTip(QStringLiteral("Erase all assimilant variables"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    // reject() finds the button by this object name, so the name must not change alone.
    ok->setObjectName("cmdOK");
    // Neither button takes Enter as a dialog default, since Enter in a box has to check that box
    // and not press OK or Clear All.
    ok->setAutoDefault(false);
    clearAll->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(clearAll);
    buttons->addSpacing(40);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(clearAll, &QPushButton::clicked, this, [this] { ClearAll_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Gives every existing box its alignment, name and check. Both Enter and leaving a box end in
    // validateBox with the box's index.
    for (int b = 0; b <= LastOxideBox; ++b) {
        QLineEdit* box = boxes_[b];
        if (!box) continue;
        box->setAlignment(Qt::AlignRight);
        box->setObjectName(QStringLiteral("tbInput%1").arg(b));
        // The tests run in order and a later one replaces an earlier one. Boxes 0 to 5 keep 7, the
        // fractions and the phase mass (10 to 18) get 6, box 19 gets 8, box 20 gets 0 and the
        // oxides from 21 on get 5.
        int maxTyped = 7;
        if (b >= FirstFractionBox && b <= PhaseMassBox) maxTyped = 6;
        if (b == SolidTBox) maxTyped = 8;
        if (b == LiquidTBox) maxTyped = 0;
        if (b >= FirstOxideBox) maxTyped = 5;
        // The index b is captured by value, because the loop variable is gone by the time the
        // check runs.
        entries_->Add(box, maxTyped, [this, b](QLineEdit*, int key) { validateBox(b, key); });
    }
}

// Creates boxes 0 to 5, the property labels and both oxide columns. It only builds widgets; the
// values come later from RefreshData.
QWidget* AssimilantForm::buildMainTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* intro = new QLabel(
        QStringLiteral("Setup a solid and liquid compositions and  masses to be added to 100 g of initial magma at each "
                       "step.  Set total number of assimilation steps.  Optionally, also set mass erupted at each step."),
        tab);
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto* top = new QHBoxLayout;
    v->addLayout(top);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 0);

    auto* option = new QGroupBox(QStringLiteral("Assimilation option"), tab);
    auto* og = new QGridLayout(option);
    CheckAssim_ = new QCheckBox(QStringLiteral("Include assimilants"), option);
    CheckAssim_->setObjectName("CheckAssim");
    CheckAssim_->setToolTip(QStringLiteral("Check to include the assimilant in calculation"));
    QFont bold = CheckAssim_->font();
    bold.setBold(true);
    CheckAssim_->setFont(bold);
    QPalette blue = CheckAssim_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    CheckAssim_->setPalette(blue);
    og->addWidget(CheckAssim_, 0, 0, 1, 2);
    boxes_[StepsBox] = new QLineEdit(option);
    boxes_[StepsBox]->setToolTip(QStringLiteral("Number of assimilant additions (valid: 1 - 100)"));
    boxes_[StepsBox]->setFixedWidth(70);
    auto* stepsLabel = new QLabel(QStringLiteral("No. of assimilation steps"), option);
    stepsLabel->setToolTip(QStringLiteral("Total number of steps over which assimilanat will be added"));
    og->addWidget(boxes_[StepsBox], 1, 0);
    og->addWidget(stepsLabel, 1, 1);
    left->addWidget(option);
    // toggled is emitted for a change made by the program as well as for a click, so setChecked in
    // RefreshData or SetIncludeBox also reaches CheckAssim_Click, though only when the state
    // really changes.
    connect(CheckAssim_, &QCheckBox::toggled, this, [this] { CheckAssim_Click(); });

    auto* props = new QGroupBox(QStringLiteral("Assimilant properties"), tab);
    auto* pg = new QGridLayout(props);
    auto* liqHead = new QLabel(QStringLiteral("LIQUID"), props);
    auto* solHead = new QLabel(QStringLiteral("SOLID"), props);
    liqHead->setAlignment(Qt::AlignCenter);
    solHead->setAlignment(Qt::AlignCenter);
    liqHead->setFont(bold);
    solHead->setFont(bold);
    pg->addWidget(liqHead, 0, 0);
    pg->addWidget(solHead, 0, 2);
    // The row text is read as UTF-8 because one label contains the degree sign; the tips are plain
    // Latin-1. A null tip leaves the label without one.
    auto rowLabel = [props](const char* text, const char* tip) {
        auto* l = new QLabel(QString::fromUtf8(text), props);
        l->setAlignment(Qt::AlignCenter);
        if (tip) l->setToolTip(QString::fromLatin1(tip));
        return l;
    };
    boxes_[LiqMassBox] = new QLineEdit(props);
    boxes_[SolMassBox] = new QLineEdit(props);
    boxes_[LiqTBox] = new QLineEdit(props);
    boxes_[SolTBox] = new QLineEdit(props);
    // The limits in the tips come from the constants that cmdOK_Click tests against, so a changed
    // limit shows here without editing the text.
    const QString liqTip = QStringLiteral("Temperature of assimilant (valid: %1 - %2)")
                               .arg(LiquidAssimilantMinC)
                               .arg(LiquidAssimilantMaxC);
    const QString solTip = QStringLiteral("Temperature of assimilant (valid: %1 - %2)")
                               .arg(SolidAssimilantMinC)
                               .arg(SolidAssimilantMaxC);
    boxes_[LiqTBox]->setToolTip(liqTip);
    boxes_[SolTBox]->setToolTip(solTip);
    lblLiqEnthalpy_ = valueLabel("lblLiqEnthalpy", props);
    lblLiqEntropy_ = valueLabel("lblLiqEntropy", props);
    lblLiqVolume_ = valueLabel("lblLiqVolume", props);
    lblSolEnthalpy_ = valueLabel("lblSolEnthalpy", props);
    lblSolEntropy_ = valueLabel("lblSolEntropy", props);
    lblSolVolume_ = valueLabel("lblSolVolume", props);
    pg->addWidget(boxes_[LiqMassBox], 1, 0);
    pg->addWidget(rowLabel("- Mass added (g/step) -", "This amount will be added at each step during system run"), 1, 1);
    pg->addWidget(boxes_[SolMassBox], 1, 2);
    pg->addWidget(boxes_[LiqTBox], 2, 0);
    pg->addWidget(rowLabel("- T \u00B0C (assimilant) -", "Temperature of assimilant"), 2, 1);
    pg->addWidget(boxes_[SolTBox], 2, 2);
    pg->addWidget(lblLiqEnthalpy_, 3, 0);
    pg->addWidget(rowLabel("- Enthalpy (J)/100 g -", nullptr), 3, 1);
    pg->addWidget(lblSolEnthalpy_, 3, 2);
    pg->addWidget(lblLiqEntropy_, 4, 0);
    pg->addWidget(rowLabel("- Entropy (J/K)/ 100 g -", nullptr), 4, 1);
    pg->addWidget(lblSolEntropy_, 4, 2);
    pg->addWidget(lblLiqVolume_, 5, 0);
    pg->addWidget(rowLabel("- Volume (cm3)/100 g -", nullptr), 5, 1);
    pg->addWidget(lblSolVolume_, 5, 2);
    left->addWidget(props);

    auto* eruption = new QGroupBox(QStringLiteral("Eruption rate"), tab);
    auto* eg = new QHBoxLayout(eruption);
    boxes_[EruptedBox] = new QLineEdit(eruption);
    boxes_[EruptedBox]->setFixedWidth(90);
    eg->addWidget(boxes_[EruptedBox]);
    eg->addWidget(new QLabel(QStringLiteral("Mass erupted (g/step)"), eruption));
    eg->addStretch(1);
    left->addWidget(eruption);

    auto* traceShow = new QPushButton(QStringLiteral("Setup Assimilant &Trace Elements..."), tab);
    traceShow->setObjectName("TraceShow");
    traceShow->setToolTip(QStringLiteral("Set trace element abundance in assimilant"));
    traceShow->setAutoDefault(false);
    auto* isotopes = new QPushButton(QStringLiteral("Setup Assimilant &Isotopes"), tab);
    isotopes->setObjectName("CmdIsotopes");
    isotopes->setAutoDefault(false);
    left->addWidget(traceShow);
    left->addWidget(isotopes);
    left->addStretch(1);
    connect(traceShow, &QPushButton::clicked, this, [] { ShowTraceElements(); });
    connect(isotopes, &QPushButton::clicked, this, [] { ShowIsotopes(); });

    // The two compositions: the liquid as entered, the solid as computed
    // from its phases.
    auto oxideFrame = [&](const char* title, int first, QLabel*& total, const char* totalName) {
        // Builds one column of 15 oxides plus a total. Oxide i goes to label first + i - 1: with
        // first = 1 the liquid takes labels 1 to 15, with first = 16 the solid takes 16 to 30. The
        // total label is handed back through the reference, which sets the member passed in.
        auto* frame = new QGroupBox(QString::fromLatin1(title), tab);
        auto* g = new QGridLayout(frame);
        g->setVerticalSpacing(1);
        for (int i = 1; i <= NOxides; ++i) {
            g->addWidget(new QLabel(QString::fromLatin1(OxideLabels[i]), frame), i - 1, 0);
            QLabel* l = valueLabel("", frame);
            l->setObjectName(QStringLiteral("lblAssimOxWt%1").arg(first + i - 1));
            l->setMinimumWidth(60);
            lblAssimOxWt_[first + i - 1] = l;
            g->addWidget(l, i - 1, 1);
        }
        g->addWidget(new QLabel(QStringLiteral("Total"), frame), 15, 0);
        total = valueLabel(totalName, frame);
        total->setMinimumWidth(60);
        g->addWidget(total, 15, 1);
        return frame;
    };
    top->addWidget(oxideFrame("Liquid Oxide Wt. %", 1, lblAsLiqOxWtTotal_, "lblAsLiqOxWtTotal"), 0, Qt::AlignTop);
    top->addWidget(oxideFrame("Solid Oxides Wt %", 16, lblASSolOxWtTotal_, "lblASSolOxWtTotal"), 0, Qt::AlignTop);
    return tab;
}

// Builds the phase editor on the left and the list of phases already in the assimilant on the
// right, joined by the Add/Update and Remove buttons.
QWidget* AssimilantForm::buildSolidTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* intro = new QLabel(
        QStringLiteral("Select a phase from the phase list, enter its mass in the assimilant and its composition as "
                       "mole fractions of the listed endmembers, then press Add/Update."),
        tab);
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto* row = new QHBoxLayout;
    v->addLayout(row);

    auto* edit = new QVBoxLayout;
    row->addLayout(edit);
    edit->addWidget(new QLabel(QStringLiteral("Phase list"), tab));
    ComboPhases_ = new QComboBox(tab);
    ComboPhases_->setObjectName("ComboPhases");
    ComboPhases_->setToolTip(QStringLiteral("Select a phase to add or modify"));
    edit->addWidget(ComboPhases_);
    // Also when the program picks a phase (the list click, Remove).
    connect(ComboPhases_, &QComboBox::currentIndexChanged, this, [this] { ComboPhases_Click(); });
    edit->addWidget(new QLabel(QStringLiteral("Phase mass"), tab));
    boxes_[PhaseMassBox] = new QLineEdit(tab);
    boxes_[PhaseMassBox]->setToolTip(QStringLiteral("Enter mass of phase in grams"));
    boxes_[PhaseMassBox]->setFixedWidth(90);
    edit->addWidget(boxes_[PhaseMassBox]);

    auto* fractions = new QGroupBox(QStringLiteral("Phase mole fractions"), tab);
    auto* fg = new QGridLayout(fractions);
    fg->setVerticalSpacing(2);
    // Row j counts from 0 while end-members count from 1, so row j holds end-member j + 1 in box
    // 10 + j. All rows are created once; showPhase then hides those that a phase does not need.
    for (int j = 0; j < MaxEditedComponents; ++j) {
        labelComponent_[j] = new QLabel(fractions);
        labelComponent_[j]->setObjectName(QStringLiteral("labelComponent%1").arg(j));
        labelComponent_[j]->setMinimumWidth(110);
        QLineEdit* box = new QLineEdit(fractions);
        box->setToolTip(QStringLiteral("Enter number between 0.0 and 1.0"));
        box->setFixedWidth(70);
        boxes_[FirstFractionBox + j] = box;
        keepPlace(labelComponent_[j]);
        keepPlace(box);
        fg->addWidget(labelComponent_[j], j, 0);
        fg->addWidget(box, j, 1);
    }
    cmdNormComp_ = new QPushButton(QStringLiteral("Normalize to 1.0"), fractions);
    cmdNormComp_->setObjectName("cmdNormComp");
    cmdNormComp_->setToolTip(QStringLiteral("Normalizes sum of phase components to 1.0"));
    cmdNormComp_->setAutoDefault(false);
    keepPlace(cmdNormComp_);
    fg->addWidget(cmdNormComp_, MaxEditedComponents, 0, 1, 2);
    edit->addWidget(fractions);
    edit->addStretch(1);
    connect(cmdNormComp_, &QPushButton::clicked, this, [this] { cmdNormComp_Click(); });

    auto* middle = new QVBoxLayout;
    row->addLayout(middle);
    middle->addStretch(1);
    auto* add = new QPushButton(QStringLiteral("Add/Update >>"), tab);
    add->setObjectName("cmdAddPhase");
    add->setToolTip(QStringLiteral("Adds selected phase to assimilant assemblage"));
    add->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("<< Remove Phase"), tab);
    remove->setObjectName("cmdRemovePhase");
    remove->setToolTip(QStringLiteral("Removes selected phase from assimilant assemblage"));
    remove->setAutoDefault(false);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    connect(add, &QPushButton::clicked, this, [this] { cmdAddPhase_Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { cmdRemovePhase_Click(); });

    auto* right = new QVBoxLayout;
    row->addLayout(right);
    right->addWidget(new QLabel(QStringLiteral("Select an assimilant phase to edit or delete "), tab));
    listboxAssimPhases_ = new QListWidget(tab);
    listboxAssimPhases_->setObjectName("listboxAssimPhases");
    listboxAssimPhases_->setToolTip(
        QStringLiteral("These phases are currently in the assimilant.  Select to add or modify"));
    listboxAssimPhases_->setMinimumWidth(150);
    right->addWidget(listboxAssimPhases_);
    // itemClicked comes from the user's click and not from setCurrentRow, which is why
    // cmdRemovePhase_Click calls the handler itself after it moves the selection.
    connect(listboxAssimPhases_, &QListWidget::itemClicked, this, [this] { listboxAssimPhases_Click(); });

    auto* totalFrame = new QGroupBox(QStringLiteral("Assim. Total Mass"), tab);
    auto* tg = new QHBoxLayout(totalFrame);
    lblSolidMassTotal_ = valueLabel("lblSolidMassTotal", totalFrame);
    lblSolidMassTotal_->setAlignment(Qt::AlignCenter);
    auto* norm = new QPushButton(QStringLiteral("Norm to 100%"), totalFrame);
    norm->setObjectName("cmdNormalizeSolid");
    norm->setToolTip(QStringLiteral("Normalize total phase masses  to 100g"));
    norm->setAutoDefault(false);
    tg->addWidget(lblSolidMassTotal_);
    tg->addWidget(norm);
    right->addWidget(totalFrame);
    connect(norm, &QPushButton::clicked, this, [this] { cmdNormalizeSolid_Click(); });

    auto* tRow = new QHBoxLayout;
    boxes_[SolidTBox] = new QLineEdit(tab);
    boxes_[SolidTBox]->setFixedWidth(90);
    tRow->addWidget(new QLabel(QStringLiteral("Assimilant Temperature "), tab));
    tRow->addWidget(boxes_[SolidTBox]);
    tRow->addWidget(new QLabel(QStringLiteral("\u00B0C"), tab));
    tRow->addStretch(1);
    right->addLayout(tRow);
    return tab;
}

// Creates the oxide boxes 21 to 35 and the temperature box 20. The property labels repeat those of
// the main tab, and RefreshData copies their text across.
QWidget* AssimilantForm::buildLiquidTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* intro = new QLabel(
        QStringLiteral("Enter a liquid composition and temperature, or load the initial liquid and its temperature "
                       "from the main window, then press \"Normalize and Find Properties\".  A temperature below the "
                       "liquidus gives the properties of a supercooled liquid."),
        tab);
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto* row = new QHBoxLayout;
    v->addLayout(row);
    auto* oxides = new QGroupBox(QStringLiteral("Oxide Wt. %"), tab);
    auto* og = new QGridLayout(oxides);
    og->setVerticalSpacing(1);
    for (int i = 1; i <= NOxides; ++i) {
        og->addWidget(new QLabel(QString::fromLatin1(OxideLabels[i]), oxides), i - 1, 0);
        boxes_[FirstOxideBox + i - 1] = new QLineEdit(oxides);
        boxes_[FirstOxideBox + i - 1]->setFixedWidth(70);
        og->addWidget(boxes_[FirstOxideBox + i - 1], i - 1, 1);
    }
    og->addWidget(new QLabel(QStringLiteral("Total"), oxides), 15, 0);
    lblLiquidTotal_ = valueLabel("lblLiquidTotal", oxides);
    lblLiquidTotal_->setMinimumWidth(70);
    og->addWidget(lblLiquidTotal_, 15, 1);
    row->addWidget(oxides, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    row->addLayout(right);
    auto* tRow = new QHBoxLayout;
    tRow->addWidget(new QLabel(QStringLiteral("Temperature (\u00B0C )"), tab));
    boxes_[LiquidTBox] = new QLineEdit(tab);
    boxes_[LiquidTBox]->setFixedWidth(90);
    tRow->addWidget(boxes_[LiquidTBox]);
    tRow->addStretch(1);
    right->addLayout(tRow);
    auto* useInitial = new QPushButton(QStringLiteral("Use &Initial liquid"), tab);
    useInitial->setObjectName("cmdMainFormLiq");
    useInitial->setAutoDefault(false);
    right->addWidget(useInitial);
    connect(useInitial, &QPushButton::clicked, this, [this] { cmdMainFormLiq_Click(); });

    auto* props = new QGroupBox(QStringLiteral("Asimmilant liquid properties"), tab);
    auto* pg = new QGridLayout(props);
    pg->addWidget(new QLabel(QStringLiteral("Enthalpy (J)"), props), 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("Entropy (J/K)"), props), 1, 0);
    pg->addWidget(new QLabel(QStringLiteral("Volume (cm3)"), props), 2, 0);
    lblEnthalpy_ = valueLabel("lblEnthalpy", props);
    lblEntropy_ = valueLabel("lblEntropy", props);
    lblVolume_ = valueLabel("lblVolume", props);
    pg->addWidget(lblEnthalpy_, 0, 1);
    pg->addWidget(lblEntropy_, 1, 1);
    pg->addWidget(lblVolume_, 2, 1);
    auto* find = new QPushButton(QStringLiteral("Normalize and &Find Properties"), props);
    find->setObjectName("cmdFindLiqProperties");
    find->setAutoDefault(false);
    pg->addWidget(find, 3, 0, 1, 2);
    right->addWidget(props);
    right->addStretch(1);
    connect(find, &QPushButton::clicked, this, [this] { cmdFindLiqProperties_Click(); });
    return tab;
}

// ---- load and refresh

void AssimilantForm::Form_Load() {
    // Filling the phase list changes its current index and so would run ComboPhases_Click before
    // the editor is ready. The flag holds that handler and CheckAssim_Click back until the first
    // contents are in place.
    loading_ = true;
    ComboPhases_->clear();
    // Phase p becomes item p - 1, with no heading entry in front. selectedPhase depends on this
    // and adds 1 to the index.
    for (int p = 1; p <= NAssimilantPhases; ++p) ComboPhases_->addItem(qs(PhaseName(p).trimmed()));
    listboxAssimPhases_->clear();
    // Phases stored before the window was created are listed again, so a rebuilt window shows the
    // current assimilant.
    for (int p : AssimilantPhaseList()) listboxAssimPhases_->addItem(qs(PhaseName(p).trimmed()));
    ComboPhases_->setCurrentIndex(0);
    // With the selection handler held back, the editor's first contents are written here directly:
    // olivine's mass and its two fractions, with the other rows hidden.
    boxes_[PhaseMassBox]->setText(qs(fixed(AssimPhaseMass(OlivinePhase))));
    for (int j = 0; j < MaxEditedComponents; ++j) {
        const bool shown = j < 2;
        labelComponent_[j]->setVisible(shown);
        boxes_[FirstFractionBox + j]->setVisible(shown);
        if (shown) {
            labelComponent_[j]->setText(qs(PhaseCompName(OlivinePhase, j + 1).trimmed()));
            boxes_[FirstFractionBox + j]->setText(qs(PlainNumber(AssimPhaseX(OlivinePhase, j + 1))));
        }
    }
    loading_ = false;
    // Both flags are cleared so that a stop left over from earlier work does not affect the
    // calculations RefreshData is about to start.
    HaltFlag = false;
    AbortFlag = false;
    RefreshData();
}

// Brings the window in line with the shared variables: component counts first, then oxides and
// totals, then the properties, then the remaining boxes. It leaves the phase mass and fraction
// boxes alone, so unsaved entries in the phase editor survive a refresh.
void AssimilantForm::RefreshData() {
    // The component counts that the phase editor shows; a running
    // computation keeps the ones it set up.
    if (!RunActive) {
        NComponents(HiCaPyroxenePhase) = IdealModel(HiCaPyroxenePhase) ? 2 : 4;
        NComponents(SpinelPhase) = 8;
    }
    // The step count is kept at 1 or more; a stored 0 becomes 1 before it is shown.
    if (AssimSteps < 1) AssimSteps = 1;

    double liquidSum = 0.0, solidSum = 0.0;
    for (int i = 1; i <= NOxides; ++i) {
        const std::string liquid = fixed(LiqAssimOxides(i));
        lblAssimOxWt_[i]->setText(qs(liquid));
        // The liquid composition appears twice, as labels on the main tab and as boxes on the
        // liquid tab, and both get the same text.
        boxes_[LiquidTBox + i]->setText(qs(liquid));
        lblAssimOxWt_[15 + i]->setText(qs(fixed(SolAssimOxides(i))));
        liquidSum += LiqAssimOxides(i);
        solidSum += SolAssimOxides(i);
    }
    lblAsLiqOxWtTotal_->setText(qs(fixed(liquidSum)));
    lblLiquidTotal_->setText(qs(fixed(liquidSum)));
    lblASSolOxWtTotal_->setText(qs(fixed(solidSum)));

    // The total is summed again from the phases each time, so it follows every added, removed or
    // rescaled phase.
    SolidMassTotal = SolidMassSum();
    lblSolidMassTotal_->setText(qs(fixed(SolidMassTotal)));

    // The properties at the pressure of the main window's start-pressure box.
    bool liquidFailed = false;
    // A fault in the property routines is reported and the window stays open. The return inside
    // the lambda leaves only the lambda: during a run nothing is recomputed, but the stored values
    // are still shown below.
    TrappedReport("RefreshData", [&] {
        AbortFlag = false;
        if (RunActive) return;
        // Properties need both some material and a usable temperature. An assimilant that is still
        // empty, or whose temperature was never entered (0 K), is skipped without a message.
        if (SolidMassTotal > 0.0 && SolAssimT >= SolidRefreshTMin) SolidProperties(PStart);
        if (liquidSum > 0.0 && LiqAssimT >= LiquidRefreshTMin) {
            NormalizeOxides(LiqAssimOxides);
            LiquidProperties(PStart);
            liquidFailed = AbortFlag;
        }
    });
    // After a failed liquid calculation the mass, temperature and property fields keep what they
    // showed before. The oxide columns and totals above have already been updated.
    if (liquidFailed) return;

    boxes_[LiqMassBox]->setText(qs(fixed(LiqAssimMass)));
    boxes_[StepsBox]->setText(qs(Format(AssimSteps, "###")));
    boxes_[LiqTBox]->setText(qs(celsius(LiqAssimT)));
    boxes_[LiquidTBox]->setText(qs(celsius(LiqAssimT)));
    lblLiqEnthalpy_->setText(qs(Format(LiqAssimH, "#,###,###,###.00")));
    lblEnthalpy_->setText(lblLiqEnthalpy_->text());
    lblLiqEntropy_->setText(qs(Format(LiqAssimS, "#,###.00")));
    lblEntropy_->setText(lblLiqEntropy_->text());
    // The label is in cm3 and is ten times the stored volume, so a stored 3.7 is shown as 37. The
    // solid's volume below is scaled in the same way.
    lblLiqVolume_->setText(qs(fixed(LiqAssimV * 10.0)));
    lblVolume_->setText(lblLiqVolume_->text());
    // If this changes the tick, CheckAssim_Click runs at once and writes the same value back to
    // AssimilateFlag, so the two stay equal.
    CheckAssim_->setChecked(AssimilateFlag);
    boxes_[SolMassBox]->setText(qs(fixed(SolAssimMass)));
    boxes_[SolTBox]->setText(qs(celsius(SolAssimT)));
    boxes_[SolidTBox]->setText(qs(celsius(SolAssimT)));
    lblSolEnthalpy_->setText(qs(Format(SolAssimH, "#,###,###,###.00")));
    lblSolEntropy_->setText(qs(Format(SolAssimS, "#,###.00")));
    lblSolVolume_->setText(qs(fixed(SolAssimV * 10.0)));
    boxes_[EruptedBox]->setText(qs(fixed(MassEruptedPerStep)));
}

// ---- the include box

void AssimilantForm::SetIncludeBox(bool ticked) { CheckAssim_->setChecked(ticked); }
bool AssimilantForm::IncludeBoxTicked() const { return CheckAssim_->isChecked(); }

void AssimilantForm::CheckAssim_Click() {
    // While the window is loading, a change of the tick is not a choice by the user and must not
    // reach the flag or the plots.
    if (loading_) return;
    AssimilateFlag = CheckAssim_->isChecked();
    DrawIsotopePlot();
    // The main window's refresh is an optional callback, so it is tested before it is called.
    if (AssimilantMainWindowRefresh) AssimilantMainWindowRefresh();
}

// ---- box validation

void AssimilantForm::refillBox(int index) {
    // Puts the stored value back into a box after a refused entry. The index picks the variable:
    // box 12 shows fraction 3 of the selected phase (12 - 9), box 23 shows oxide 3 (23 - 20). An
    // index that matches no branch would leave the box empty.
    QLineEdit* box = boxes_[index];
    std::string text;
    if (index == LiqMassBox) text = fixed(LiqAssimMass);
    else if (index == StepsBox) text = Format(AssimSteps, "###");
    else if (index == LiqTBox || index == LiquidTBox) text = celsius(LiqAssimT);
    else if (index == SolMassBox) text = fixed(SolAssimMass);
    else if (index == SolTBox || index == SolidTBox) text = celsius(SolAssimT);
    else if (index == EruptedBox) text = fixed(MassEruptedPerStep);
    else if (index >= FirstFractionBox && index <= LastFractionBox) text = fixed(AssimPhaseX(selectedPhase(), index - 9));
    else if (index == PhaseMassBox) text = fixed(AssimPhaseMass(selectedPhase()));
    else if (index >= FirstOxideBox) text = fixed(LiqAssimOxides(index - LiquidTBox));
    box->setText(qs(text));
}

void AssimilantForm::showLiquidOxides() {
    // Updates both views of the liquid and its totals without computing properties. RefreshData
    // would also run NormalizeOxides, which would rescale a composition while the user is still
    // typing it oxide by oxide.
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) {
        const std::string t = fixed(LiqAssimOxides(i));
        boxes_[LiquidTBox + i]->setText(qs(t));
        lblAssimOxWt_[i]->setText(qs(t));
        sum += LiqAssimOxides(i);
    }
    lblAsLiqOxWtTotal_->setText(qs(fixed(sum)));
    lblLiquidTotal_->setText(qs(fixed(sum)));
}

void AssimilantForm::validateBox(int index, int key) {
    // Enter and leaving check alike; the focus stays either way.
    QLineEdit* box = boxes_[index];
    // An empty box counts as zero and then goes through the normal checks: it is a valid mass, but
    // a temperature box refuses it because 0 °C is below the solid's minimum of 25 and the
    // liquid's of 500.
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0.00"));
    const std::string text = box->text().toStdString();

    auto keepFocus = [box] { CalcEntryBoxes::FocusAndSelect(box); };
    double v = 0.0;
    if (!IsNumericEntry(text, v)) {
        orva::Beep();
        MsgBox("Illegal value entered!", MsgButtons::OK, MsgIcon::Warning);
        // The stored value is repaired before refillBox shows it, since otherwise the user would
        // get back a temperature at or below absolute zero. A negative oxide is set to 0 on the
        // next line for the same reason.
        if (index == LiquidTBox && LiqAssimT <= 0.0) LiqAssimT = LiquidTFallback;
        if (index >= FirstOxideBox && LiqAssimOxides(index - LiquidTBox) < 0.0) LiqAssimOxides(index - LiquidTBox) = 0.0;
        refillBox(index);
        keepFocus();
        return;
    }
    // Within this method reject means this lambda and not the dialog's own reject(). A refused
    // fraction is set to 0.00 and not refilled, because the stored fraction may differ from what
    // was last typed; the other boxes get their stored value back. Nothing typed is stored on this
    // path.
    auto reject = [&](const char* message, bool beep) {
        if (beep) orva::Beep();
        MsgBox(message, MsgButtons::OK, MsgIcon::Warning);
        if (index >= FirstFractionBox && index <= LastFractionBox)
            box->setText(QStringLiteral("0.00"));
        else
            refillBox(index);
        keepFocus();
    };
    // Leaving a box happens inside the mouse press that moved the focus: a
    // yield there would deliver that click's release before its press, and
    // the button the user clicked (OK, above all) would not act. The event
    // loop runs as soon as the check returns, so only Enter yields.
    auto refreshAndYield = [this, key] {
        // RefreshData also copies the new value to the second box or label that shows it.
        RefreshData();
        if (key == KeyEnter) DoEvents();
    };
    // A temperature box takes what the property routines can compute; it is
    // judged as it is kept, in K.
    auto liquidTInRange = [v] { return LiquidAssimilantTBoxAccepts(v + ZeroCelsius); };
    auto solidTInRange = [v] { return SolidAssimilantTBoxAccepts(v + ZeroCelsius); };

    switch (index) {
        // The two masses share one check, and the conditional below selects the variable that
        // receives the value.
        case LiqMassBox:
        case SolMassBox:
            if (!AssimilantMassBoxAccepts(v)) return reject("Mass must be equal or greater than zero!", false);
            (index == LiqMassBox ? LiqAssimMass : SolAssimMass) = v;
            box->setText(qs(fixed(v)));
            return refreshAndYield();
        case StepsBox:
            if (!AssimilationStepsBoxAccepts(v)) return reject("Number of steps out of range!", true);
            // The number is converted to an integer and the box is rewritten from it, so a typed
            // decimal part does not stay on display.
            AssimSteps = CInt16(v);
            box->setText(qs(Format(AssimSteps, "###")));
            return refreshAndYield();
        case LiqTBox:
            if (!liquidTInRange()) return reject("T out of range!", true);
            LiqAssimT = v + ZeroCelsius;
            box->setText(qs(celsius(LiqAssimT)));
            // The flag is cleared first so that an earlier failure does not carry over into this
            // calculation.
            AbortFlag = false;
            // Properties are computed here only when some liquid is to be added. During a run the
            // new temperature is stored but no properties are computed.
            if (LiqAssimMass > 0.0 && !RunActive) TrappedReport("LiquidProperties", [] { LiquidProperties(PStart); });
            return refreshAndYield();
        case SolTBox:
            if (!solidTInRange()) return reject("T out of range!", true);
            SolAssimT = v + ZeroCelsius;
            box->setText(qs(celsius(SolAssimT)));
            AbortFlag = false;
            // This is the solid's counterpart of the liquid case above: no mass or an active run
            // means no calculation here.
            if (SolAssimMass > 0.0 && !RunActive) TrappedReport("SolidProperties", [] { SolidProperties(PStart); });
            return refreshAndYield();
        case EruptedBox:
            if (!AssimilantMassBoxAccepts(v)) return reject("Total mass must be equal or greater than zero!", false);
            MassEruptedPerStep = v;
            box->setText(qs(fixed(v)));
            return refreshAndYield();
        case PhaseMassBox:
            // Nothing is stored before Add/Update; a negative mass is no mass.
            if (!AssimilantMassBoxAccepts(v)) return reject("Phase mass cannot be negative!", false);
            // RefreshData does not write to this box, so the typed mass stays there for
            // cmdAddPhase_Click to read.
            return refreshAndYield();
        case SolidTBox:
            // A negative kelvin value cannot be shown as a sensible temperature, so it is replaced
            // before a refused entry refills the box; the user then sees 500 °C.
            if (SolAssimT < 0.0) SolAssimT = SolidTFallback;
            if (!solidTInRange()) return reject("Solid assimilant temperature must be between 25 and 1726.85 C!", false);
            SolAssimT = v + ZeroCelsius;
            box->setText(qs(celsius(SolAssimT)));
            return refreshAndYield();
        case LiquidTBox:
            // The stored value is raised to the lowest accepted temperature before the check, so
            // that a refusal refills the box with something it would accept. A stored 0 K would
            // otherwise come back as -273.15.
            if (LiqAssimT < LiquidRefreshTMin) LiqAssimT = LiquidRefreshTMin;
            if (!liquidTInRange())
                return reject(v < LiquidAssimilantMinC ? "Liquid assimilant temperature must be equal or greater than 500 C!"
                                                       : "Liquid assimilant temperature must be equal or less than 2500 C!",
                              false);
            LiqAssimT = v + ZeroCelsius;
            box->setText(qs(celsius(LiqAssimT)));
            return refreshAndYield();
        default:
            break;
    }
    if (index >= FirstFractionBox && index <= LastFractionBox) {
        if (!EndmemberFractionBoxAccepts(v)) return reject("Endmember mole fraction must be between 0.0 and 1.0!", false);
        // The fraction is only tidied in its box. It is not stored, and the sum is not looked at,
        // until Add/Update or Normalize reads all the boxes together.
        box->setText(qs(fixed(v)));
        return;
    }
    if (index >= FirstOxideBox && index <= LastOxideBox) {
        if (!AssimilantOxideBoxAccepts(v)) return reject("Total mass must be equal or greater than zero!", false);
        // An oxide is stored at once, but the liquid properties are left as they were;
        // cmdFindLiqProperties_Click brings them up to date when the column is complete.
        LiqAssimOxides(index - LiquidTBox) = v;
        showLiquidOxides();
    }
}

// ---- OK, Clear All, the liquid tab's buttons

void AssimilantForm::cmdOK_Click() {
    // The flag is set before the temperature check, so it follows the tick even when the window
    // then refuses to close. With the box unticked the temperatures are not checked.
    AssimilateFlag = CheckAssim_->isChecked();
    if (AssimilateFlag) {
        // Only an assimilant that is added needs a temperature its
        // properties can be computed at: a liquid-only assimilation must not
        // be refused for the solid's temperature, never entered (0 K).
        const bool solidOk = SolAssimMass <= 0.0 ||
                             (SolAssimT >= SolidRefreshTMin && SolAssimT <= SolidAssimilantMaxC + ZeroCelsius);
        const bool liquidOk = LiqAssimMass <= 0.0 ||
                              (LiqAssimT >= LiquidRefreshTMin && LiqAssimT <= LiquidAssimilantMaxC + ZeroCelsius);
        // On a refusal the window stays open, the main window stays disabled and the saved model
        // options are not yet put back.
        if (!solidOk || !liquidOk) {
            MsgBox(" T not in range for solid/liquid assimilant!", MsgButtons::OK, MsgIcon::None);
            return;
        }
    }
    // Puts back the model options that ShowAssimilantForm saved when it opened the window.
    // UpdatePhaseConstants has to come after both assignments, because it is to work from the
    // restored options.
    for (int i = 1; i <= NPhaseTypes; ++i) IdealModel(i) = SavedIdealModel(i);
    PyxModel = SavedPyxModel;
    UpdatePhaseConstants();
    // The window is hidden, not deleted, so its tabs and entries are still there when it is shown
    // again.
    hide();
    setMainWindowEnabled(true);
    if (mainWindow_) mainWindow_->show();
}

// Qt calls reject() when Escape is pressed in a dialog. Sending it through the OK button keeps the
// temperature check and the restoring of the main window; closing directly would leave the main
// window disabled.
void AssimilantForm::reject() { PressFromKeyboard(findChild<QPushButton*>("cmdOK")); }

void AssimilantForm::ClearAll_Click() {
    // Resets the stored assimilant first and the widgets afterwards, because the closing
    // RefreshData fills the window from the stored values.
    LiqAssimH = LiqAssimS = LiqAssimV = 0.0;
    SolAssimH = SolAssimS = SolAssimV = 0.0;
    LiqAssimOxides.clear();
    LiqAssimTrace.clear();
    SolAssimTrace.clear();
    AssimPhase.clear();
    AssimPhaseX.clear();
    AssimPhaseMass.clear();
    SolAssimOxides.clear();
    // The temperatures go back to usable starting values, not to zero: 773.15 K is 500 °C for the
    // solid, and 1473.15 K is 1200 °C for the liquid.
    SolAssimT = 773.15;
    AssimSteps = 20;
    LiqAssimMass = 0.0;
    LiqAssimT = 1473.15;
    SolAssimMass = 0.0;
    MassEruptedPerStep = 0.0;
    // If the box was ticked, this also runs CheckAssim_Click, which redraws the isotope plot and
    // refreshes the main window.
    CheckAssim_->setChecked(false);
    AssimilateFlag = false;
    listboxAssimPhases_->clear();
    // The fraction and mass boxes (10 to 18) are cleared by hand because RefreshData does not
    // touch them.
    for (int b = FirstFractionBox; b <= PhaseMassBox; ++b) boxes_[b]->setText(QStringLiteral("0.00"));
    // The liquid oxides now sum to 0, so the refresh skips the liquid calculation and its
    // properties stay at the zeros set above.
    RefreshData();
}

void AssimilantForm::cmdMainFormLiq_Click() {
    // The main window's stored composition (wt%) and start temperature.
    for (int i = 1; i <= NOxides; ++i) LiqAssimOxides(i) = LiquidWt(i);
    // The trace elements and the five isotope ratios are copied along with the oxides, so the
    // assimilant matches the initial liquid in full. In IsotopeRatio the first index 0 is the
    // source and 1 the assimilant.
    for (int e = 1; e <= NTraceElements; ++e) LiqAssimTrace(e) = BulkTrace(e);
    for (int r = 0; r <= 4; ++r) IsotopeRatio(1, r) = IsotopeRatio(0, r);
    // The temperature must be set before RefreshData, which computes the liquid properties from
    // it.
    LiqAssimT = TStart;
    RefreshData();
    // RefreshData covers only this window, so the trace and isotope displays are told separately
    // about their new values.
    TraceDialog().UpdateDisplay();
    IsotopeUpdateDisplay();
}

void AssimilantForm::cmdFindLiqProperties_Click() {
    // A running computation relies on the shared state that the property calculation would change,
    // so the request is turned down before anything is altered.
    if (RefuseWhileComputing()) return;
    double W = 0.0;
    for (int i = 1; i <= NOxides; ++i) W += LiqAssimOxides(i);
    // Scales the oxides to a sum of 100: with a sum of 80, an oxide of 40 becomes 40 * (100 / 80)
    // = 50. An empty composition is left at zero, which avoids a division by zero.
    if (W != 0.0)
        for (int i = 1; i <= NOxides; ++i) LiqAssimOxides(i) = LiqAssimOxides(i) * (100.0 / W);
    // The properties named on the button are computed inside RefreshData, which needs a positive
    // sum and a temperature at or above the liquid minimum.
    RefreshData();
}

// ---- the phase editor

int AssimilantForm::selectedPhase() const { return ComboPhases_->currentIndex() + 1; }

// Fills the editor from the stored values of phase p, so unsaved entries are replaced. massFixed
// selects the number format of the mass; greyPureRow decides whether the single row of a pure
// phase is greyed or only read-only.
void AssimilantForm::showPhase(int p, bool massFixed, bool greyPureRow) {
    const double m = AssimPhaseMass(p);
    boxes_[PhaseMassBox]->setText(qs(massFixed ? fixed(m) : PlainNumber(m)));
    const int c = NComponents(p);
    QLineEdit* first = boxes_[FirstFractionBox];
    // A pure phase has one end-member whose fraction can only be 1, so it is shown under the
    // phase's own name, cannot be edited and needs no Normalize button.
    if (c < 2) {
        cmdNormComp_->setVisible(false);
        labelComponent_[0]->setText(qs(PhaseName(p).trimmed()));
        labelComponent_[0]->setVisible(true);
        first->setText(QStringLiteral("1.00"));
        first->setReadOnly(true);
        first->setEnabled(!greyPureRow);
        first->setVisible(true);
        for (int j = 1; j < MaxEditedComponents; ++j) {
            labelComponent_[j]->setVisible(false);
            boxes_[FirstFractionBox + j]->setVisible(false);
        }
        return;
    }
    cmdNormComp_->setVisible(true);
    // Undoes the read-only and disabled state that a pure phase shown earlier may have left on the
    // first row.
    first->setEnabled(true);
    first->setReadOnly(false);
    for (int j = 0; j < MaxEditedComponents; ++j) {
        // The number of visible rows is the smaller of the phase's component count and
        // MaxEditedComponents. Hidden rows keep their old text.
        const bool shown = j < c;
        labelComponent_[j]->setVisible(shown);
        boxes_[FirstFractionBox + j]->setVisible(shown);
        if (!shown) continue;
        labelComponent_[j]->setText(qs(PhaseCompName(p, j + 1).trimmed()));
        boxes_[FirstFractionBox + j]->setText(qs(fixed(AssimPhaseX(p, j + 1))));
    }
}

void AssimilantForm::ComboPhases_Click() {
    if (loading_) return;
    // The counts are set again as in RefreshData because showPhase reads them next and the
    // pyroxene's count depends on the current model option. A run in progress keeps its own.
    if (!RunActive) {
        NComponents(HiCaPyroxenePhase) = IdealModel(HiCaPyroxenePhase) ? 2 : 4;
        NComponents(SpinelPhase) = 8;
    }
    const int p = selectedPhase();
    showPhase(p, true, true);
    // Replaces the fixed-format mass that showPhase has just written by the same mass as a plain
    // number.
    boxes_[PhaseMassBox]->setText(qs(PlainNumber(AssimPhaseMass(p))));
}

void AssimilantForm::listboxAssimPhases_Click() {
    QListWidgetItem* item = listboxAssimPhases_->currentItem();
    if (!item) return;
    const std::string name = item->text().toStdString();
    // The list holds only names, so the phase number is found by comparing trimmed names, the same
    // form in which the items were added.
    for (int p = 1; p <= NAssimilantPhases; ++p) {
        if (PhaseName(p).trimmed() != name) continue;
        // This runs ComboPhases_Click only if the selection changes. The direct showPhase call
        // covers a click on the phase already selected, where stored values must replace unsaved
        // entries.
        ComboPhases_->setCurrentIndex(p - 1);
        showPhase(p, true, true);
        return;
    }
}

void AssimilantForm::cmdAddPhase_Click() {
    const int p = selectedPhase();
    // Mass and fractions are read from the boxes at this point; text that is not a number counts
    // as 0.
    const double m = boxNumber(boxes_[PhaseMassBox]);
    const int c = NComponents(p);
    PhaseFractions X;
    X.fill(0.0);
    for (int j = 1; j <= std::min(c, MaxEditedComponents); ++j) X(j) = boxNumber(boxes_[9 + j]);
    // If the phase is not accepted, the method stops here and leaves the boxes, the list and the
    // totals as they are, so the user can correct the entry.
    if (!AddAssimilantPhase(p, m, X)) return;
    // The boxes are rewritten from the stored fractions, so they show what was really kept. A pure
    // phase is passed over, as its row stays at 1.00.
    if (c > 1)
        for (int j = 1; j <= c; ++j) boxes_[9 + j]->setText(qs(fixed(AssimPhaseX(p, j))));
    boxes_[PhaseMassBox]->setText(qs(fixed(AssimPhaseMass(p))));
    RefreshData();
    const QString name = ComboPhases_->currentText();
    // An exact name match means the phase is already listed and was only updated; adding it again
    // would give two entries for one phase.
    if (listboxAssimPhases_->findItems(name, Qt::MatchExactly).isEmpty()) listboxAssimPhases_->addItem(name);
}

void AssimilantForm::cmdRemovePhase_Click() {
    if (listboxAssimPhases_->count() == 0) {
        MsgBox("There are no phases to delete!", MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    QListWidgetItem* item = listboxAssimPhases_->currentItem();
    // A list can have a current item that is not selected, so both are tested before anything is
    // removed.
    if (!item || !item->isSelected()) {
        MsgBox("You need to select a phase from the \"Asimilant phases\" list!", MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    // The name is copied first, because the item it comes from is deleted below.
    const std::string name = item->text().toStdString();
    for (int p = 1; p <= NAssimilantPhases; ++p)
        if (PhaseName(p).trimmed() == name) RemoveAssimilantPhase(p);
    // takeItem removes the entry from the list and passes its ownership to the caller, so it has
    // to be deleted here.
    delete listboxAssimPhases_->takeItem(listboxAssimPhases_->row(item));
    for (int b = FirstFractionBox; b <= PhaseMassBox; ++b) boxes_[b]->setText(QStringLiteral("0.00"));
    if (listboxAssimPhases_->count() == 0) return;

    // The last remaining phase becomes the selected one. setCurrentRow does not emit itemClicked,
    // so the handler is called directly to bring the editor along.
    listboxAssimPhases_->setCurrentRow(listboxAssimPhases_->count() - 1);
    listboxAssimPhases_Click();
    // Shown once more with the row of a pure phase left enabled; it is still read-only, so the
    // fraction of 1 cannot be changed.
    showPhase(selectedPhase(), true, false);
    RefreshData();
}

void AssimilantForm::cmdNormComp_Click() {
    const int p = selectedPhase();
    const int c = std::min(NComponents(p), MaxEditedComponents);
    // All fractions start at 0, so entries beyond the phase's own components are defined when the
    // array is passed on.
    PhaseFractions X;
    X.fill(0.0);
    for (int j = 1; j <= c; ++j) X(j) = boxNumber(boxes_[9 + j]);
    // When the fractions cannot be normalized the boxes keep their text. On success only the boxes
    // change; the stored phase is updated by Add/Update.
    if (!NormalizePhaseFractions(c, X)) return;
    for (int j = 1; j <= c; ++j) boxes_[9 + j]->setText(qs(fixed(X(j))));
}

void AssimilantForm::cmdNormalizeSolid_Click() {
    // The check of the phases computes standard states, which a running
    // computation relies on.
    if (RefuseWhileComputing()) return;
    double shown = 0.0;
    // Takes the total as the label shows it, rounded to the display format. Text that cannot be
    // read as a number is treated as 0, and the reset also discards anything a failed parse may
    // have left.
    if (!IsNumericEntry(lblSolidMassTotal_->text().toStdString(), shown)) shown = 0.0;
    TrappedReport("NormalizeSolid", [shown] { NormalizeSolid(PStart, shown); });
    const int p = selectedPhase();
    // With nothing selected in the phase list selectedPhase gives 0, which is no valid phase,
    // hence the range test. The box is written here because RefreshData does not update it.
    if (p >= 1 && p <= NAssimilantPhases) boxes_[PhaseMassBox]->setText(qs(fixed(AssimPhaseMass(p))));
    RefreshData();
}

// ---- the main window

void AssimilantForm::setMainWindowEnabled(bool enabled) {
    // Enables just the parts this window disabled earlier. Clearing the list matters as well:
    // ShowAssimilantForm takes an empty list to mean that the main window is not disabled.
    if (enabled) {
        for (QWidget* w : disabledParts_)
            if (w) w->setEnabled(true);
        disabledParts_.clear();
        return;
    }
    if (!mainWindow_) return;
    // The window's own parts (menu bar, client area, status line), not the
    // windows it owns: this one and the trace and isotope dialogs stay live.
    for (QWidget* w : mainWindow_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Parts that are already disabled are not recorded, so enabling later does not switch on
        // something that was off for another reason.
        if (w->isWindow() || !w->isEnabled()) continue;
        w->setEnabled(false);
        disabledParts_.push_back(w);
    }
}

void ShowAssimilantForm(QWidget* mainWindow) {
    AssimilantForm& f = AssimilantForm::Instance(mainWindow);
    // The tick is set from the flag before anything else is refreshed, so it shows the current
    // setting even if RefreshData stops early.
    f.SetIncludeBox(AssimilateFlag);
    // The model options are saved on opening, before the user can change anything here, and
    // cmdOK_Click writes them back. Without this step OK would restore outdated options.
    for (int i = 1; i <= NPhaseTypes; ++i) f.SavedIdealModel(i) = IdealModel(i);
    f.SavedPyxModel = PyxModel;
    f.RefreshData();
    // If the form is opened for a different main window, the parts of the previous one are enabled
    // first; otherwise they would stay disabled after the pointer has moved on.
    if (f.mainWindow_ != mainWindow) {
        f.setMainWindowEnabled(true);
        f.mainWindow_ = mainWindow;
    }
    // The list is already filled when the form is open, and the main window's parts are then left
    // as they are.
    if (f.disabledParts_.empty()) f.setMainWindowEnabled(false);
    f.show();
    f.raise();
    f.activateWindow();
}

void SyncAssimilantIncludeBox() {
    // Uses Existing and not Instance, so that syncing the tick does not create the window. A
    // window built later takes the flag over when it loads.
    if (AssimilantForm* f = AssimilantForm::Existing()) f->SetIncludeBox(AssimilateFlag);
}

void UnloadAssimilantForm() {
    // Deleting the window also clears theWindow, so a second call does nothing and the next
    // ShowAssimilantForm builds a new one.
    if (AssimilantForm* f = AssimilantForm::Existing()) delete f;
}

}  // namespace orva
