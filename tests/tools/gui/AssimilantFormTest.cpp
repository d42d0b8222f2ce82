// The assimilation set-up window offscreen: opening disables the main
// window's content but not the dialogs it owns, the entries are checked and
// stored, the solid assimilant's phases are edited, and OK restores the
// activity-model options. With ORVA_SHOT_DIR set, pictures of the three tabs
// are saved there.
#include "common/Constants.h"
#include "tools/gui/AssimilantForm.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/ComputationGuard.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "common/TraceTables.h"
#include "database/PhaseOptions.h"
#include "models/NaturalCompositions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/AssimilantPhases.h"
#include "tools/gui/CalcFormTestSupport.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {
namespace {

constexpr int Olivine = 1, Silica = 16;

// A picture of one tab of the window, for a person to look at.
void SaveShotOf(AssimilantForm& f, int tab, const char* fileName) {
    f.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(tab);
    f.adjustSize();
    test::SaveShot(&f, fileName);
}

class AssimilantFormTest : public test::CleanState {
protected:
    static void SetUpTestSuite() { test::application(); }

    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        InitiallizeCore(".");
        PStart = 1000.0;
        TStart = 1473.15;
        AssimSteps = 1;
        LiqAssimT = 1073.15;
        SolAssimT = 773.15;
        for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = test::kRhyolite.wt[std::size_t(i - 1)];
        // The options the main window holds: eight-component pyroxenes.
        PyxModel = 3;
        IdealModel(HiCaPyroxenePhase) = false;
        UpdatePhaseConstants();

        main = new QMainWindow;
        main->setMenuBar(new QMenuBar(main));
        main->menuBar()->addMenu(QStringLiteral("&File"));
        main->setCentralWidget(new QWidget(main));
        ownedDialog = new QDialog(main);  // a trace dialog the main window owns
        main->show();
        ownedDialog->show();
        // The main window's display refresh, as the main window installs it.
        AssimilantMainWindowRefresh = [this] { ++mainWindowRefreshes; };
    }
    void TearDown() override {
        AssimilantMainWindowRefresh = nullptr;
        UnloadAssimilantForm();
        UnloadTraceDialogs();
        delete main.data();
        CleanState::TearDown();
    }

    AssimilantForm& open() {
        ShowAssimilantForm(main);
        return *AssimilantForm::Existing();
    }
    template <class T>
    T* child(const char* name) {
        T* w = AssimilantForm::Existing()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* box(int b) { return AssimilantForm::Existing()->tbInput(b); }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    // Types text into box b and presses Enter.
    void enter(int b, const QString& text) {
        test::TypeInto(box(b), text);
        if (text.isEmpty()) box(b)->clear();
        test::PressEnter(box(b));
    }
    std::string lastMessage() const {
        return hostScript.messages.empty() ? std::string() : hostScript.messages.back().text;
    }

    QPointer<QMainWindow> main;
    QPointer<QDialog> ownedDialog;
    int mainWindowRefreshes = 0;
};

TEST_F(AssimilantFormTest, OpeningDisablesTheMainWindowAndShowsTheStoredValues) {
    AssimilateFlag = true;
    AssimilantForm& f = open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Setup Assimilation - Eruption - Recharge");
    EXPECT_FALSE(main->centralWidget()->isEnabled());
    EXPECT_FALSE(main->menuBar()->isEnabled());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(ownedDialog->isEnabled()) << "the dialogs the main window owns stay usable";
    EXPECT_TRUE(child<QCheckBox>("CheckAssim")->isChecked());
    EXPECT_EQ(f.SavedPyxModel, 3);

    EXPECT_EQ(box(1)->text(), "1");
    EXPECT_EQ(box(2)->text(), "800.00");
    EXPECT_EQ(box(20)->text(), "800.00");
    EXPECT_EQ(box(4)->text(), "500.00");
    // The refresh normalised the liquid's oxides and computed its properties
    // at the start pressure.
    EXPECT_EQ(label("lblAsLiqOxWtTotal"), "100.00");
    double total = 0.0;
    for (int i = 1; i <= 15; ++i) total += LiqAssimOxides(i);
    EXPECT_NEAR(total, 100.0, 1e-9);
    EXPECT_LT(LiqAssimH, 0.0);
    EXPECT_EQ(label("lblLiqVolume"), QString::fromStdString(Format(LiqAssimV * 10.0, "fixed")));
    EXPECT_EQ(label("lblEnthalpy"), label("lblLiqEnthalpy"));
    EXPECT_NE(label("lblLiqEnthalpy").indexOf(','), -1) << "grouped digits";
    EXPECT_TRUE(hostScript.messages.empty());
    // HiCaPyroxene as the phase editor shows it while the window is open.
    EXPECT_EQ(NComponents(HiCaPyroxenePhase), 4);
}

// OK puts back the options saved at the opening and rebuilds the component
// tables from them, hides the window and enables the main window again.
TEST_F(AssimilantFormTest, OkRestoresTheModelOptions) {
    AssimilantForm& f = open();
    IdealModel(HiCaPyroxenePhase) = true;  // changed while the window was open
    PyxModel = 1;
    child<QPushButton>("cmdOK")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(PyxModel, 3);
    EXPECT_FALSE(IdealModel(HiCaPyroxenePhase));
    EXPECT_EQ(NComponents(HiCaPyroxenePhase), 8);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 8);
    EXPECT_TRUE(main->centralWidget()->isEnabled());
    EXPECT_TRUE(main->menuBar()->isEnabled());
}

// With assimilation included, OK needs temperatures the property routines
// can compute; otherwise the window stays open and the main window locked.
TEST_F(AssimilantFormTest, OkRefusesTemperaturesOutOfRange) {
    SolAssimT = 0.0;  // never entered
    SolAssimMass = 2.0;
    AssimilantForm& f = open();
    child<QCheckBox>("CheckAssim")->setChecked(true);
    EXPECT_TRUE(AssimilateFlag);
    EXPECT_EQ(mainWindowRefreshes, 1) << "the include box refreshes the main window";
    child<QPushButton>("cmdOK")->click();
    EXPECT_EQ(lastMessage(), " T not in range for solid/liquid assimilant!");
    EXPECT_EQ(hostScript.messages.back().icon, MsgIcon::None);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(main->centralWidget()->isEnabled());

    child<QCheckBox>("CheckAssim")->setChecked(false);
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_EQ(mainWindowRefreshes, 2);
    child<QPushButton>("cmdOK")->click();
    EXPECT_FALSE(f.isVisible());
}

// A liquid-only assimilation is accepted although the solid's temperature
// was never entered.
TEST_F(AssimilantFormTest, OkAcceptsALiquidOnlyAssimilationWithoutASolidTemperature) {
    SolAssimT = 0.0;
    SolAssimMass = 0.0;
    LiqAssimMass = 5.0;
    AssimilantForm& f = open();
    child<QCheckBox>("CheckAssim")->setChecked(true);
    child<QPushButton>("cmdOK")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(AssimilateFlag);
    for (const auto& m : hostScript.messages) EXPECT_NE(m.text, " T not in range for solid/liquid assimilant!");
}

struct EntryCase {
    int box;
    const char* text;
    const char* message;  // "" when accepted
    const char* shown;    // the box afterwards
    const char* what;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }


class AssimilantEntry : public AssimilantFormTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(AssimilantEntry, IsCheckedAndStored) {
    const EntryCase c = GetParam();
    open();
    SolAssimMass = 4.0;
    enter(c.box, QString::fromLatin1(c.text));
    EXPECT_EQ(lastMessage(), c.message) << c.what;
    EXPECT_EQ(box(c.box)->text().toStdString(), c.shown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AssimilantEntry,
    ::testing::Values(EntryCase{1, "2.5", "", "2", "steps round half to even"},
                      EntryCase{1, "100.4", "Number of steps out of range!", "1", "more than 100 steps"},
                      EntryCase{1, "", "Number of steps out of range!", "1", "empty counts as 0"},
                      EntryCase{3, "-1", "Mass must be equal or greater than zero!", "4.00", "negative solid mass"},
                      EntryCase{0, "12.5", "", "12.50", "liquid mass"},
                      EntryCase{2, "2500", "", "2500.00", "hottest liquid"},
                      EntryCase{2, "450", "T out of range!", "800.00", "liquid below 500 C"},
                      EntryCase{4, "1800", "T out of range!", "500.00", "solid above 2000 K"},
                      EntryCase{4, "abc", "Illegal value entered!", "500.00", "not a number"},
                      EntryCase{19, "10", "Solid assimilant temperature must be between 25 and 1726.85 C!", "500.00",
                                "solid below 25 C"},
                      EntryCase{20, "3000", "Liquid assimilant temperature must be equal or less than 2500 C!",
                                "800.00", "liquid above 2500 C"},
                      EntryCase{18, "-5", "Phase mass cannot be negative!", "0.00", "negative phase mass"},
                      EntryCase{10, "1.2", "Endmember mole fraction must be between 0.0 and 1.0!", "0.00",
                                "fraction above 1"},
                      EntryCase{10, "0.333", "", "0.33", "fractions keep two decimals"},
                      EntryCase{5, "-3", "Total mass must be equal or greater than zero!", "0.00", "negative eruption"}));

TEST_F(AssimilantFormTest, LowLiquidTemperatureIsRaisedToTheFloor) {
    LiqAssimT = 473.15;  // 200 C, from an old file
    open();
    enter(20, QStringLiteral("450"));
    EXPECT_EQ(lastMessage(), "Liquid assimilant temperature must be equal or greater than 500 C!");
    EXPECT_EQ(LiqAssimT, 773.15);
    EXPECT_EQ(box(20)->text(), "500.00");
}

TEST_F(AssimilantFormTest, OxideEntryUpdatesTheTotalsAtOnce) {
    open();
    for (int b = 21; b <= 35; ++b) enter(b, QStringLiteral("0"));
    enter(21, QStringLiteral("50"));
    enter(22, QStringLiteral("1"));
    EXPECT_EQ(label("lblLiquidTotal"), "51.00");
    EXPECT_EQ(label("lblAsLiqOxWtTotal"), "51.00");
    EXPECT_EQ(LiqAssimOxides(SiO2Oxide), 50.0);
}

// The phase editor: a solution with its fractions, the sum check and
// Normalize, a pure phase, the total and Remove.
TEST_F(AssimilantFormTest, EditsTheSolidAssimilantsPhases) {
    AssimilantForm& f = open();
    f.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
    auto* combo = child<QComboBox>("ComboPhases");
    auto* list = child<QListWidget>("listboxAssimPhases");
    EXPECT_EQ(combo->count(), 37);

    test::Pick(combo, Olivine - 1);
    EXPECT_EQ(child<QLabel>("labelComponent0")->text(), QString::fromStdString(PhaseCompName(OlivinePhase, 1).trimmed()));
    EXPECT_FALSE(child<QLabel>("labelComponent2")->isVisible());
    enter(18, QStringLiteral("50"));
    enter(10, QStringLiteral("0.6"));
    enter(11, QStringLiteral("0.3"));
    child<QPushButton>("cmdAddPhase")->click();
    EXPECT_EQ(lastMessage(), "Phase components do not sum to 1.0\r\nPress \"Normalize to 1.0\" to correct");
    EXPECT_FALSE(AssimPhase(Olivine));
    child<QPushButton>("cmdNormComp")->click();
    EXPECT_EQ(box(10)->text(), "0.67");
    EXPECT_EQ(box(11)->text(), "0.33");
    child<QPushButton>("cmdAddPhase")->click();
    EXPECT_TRUE(AssimPhase(Olivine));
    EXPECT_EQ(AssimPhaseX(Olivine, 1), 0.67);
    EXPECT_EQ(AssimPhaseMass(Olivine), 50.0);
    EXPECT_EQ(label("lblSolidMassTotal"), "50.00");
    EXPECT_GT(SolAssimOxides(MgOOxide), 0.0) << "the solid's MgO";
    EXPECT_NE(SolAssimH, 0.0);
    // The labels show the solid's oxides as they stood when the refresh
    // began: the new ones at the next refresh.
    EXPECT_EQ(label("lblAssimOxWt23"), "0.00");
    f.RefreshData();
    EXPECT_EQ(label("lblAssimOxWt23").toStdString(), Format(SolAssimOxides(MgOOxide), "fixed"));

    test::Pick(combo, Silica - 1);
    EXPECT_FALSE(child<QPushButton>("cmdNormComp")->isVisible());
    EXPECT_EQ(box(10)->text(), "1.00");
    EXPECT_TRUE(box(10)->isReadOnly());
    enter(18, QStringLiteral("-5"));
    EXPECT_EQ(lastMessage(), "Phase mass cannot be negative!");
    enter(18, QStringLiteral("10"));
    child<QPushButton>("cmdAddPhase")->click();
    child<QPushButton>("cmdAddPhase")->click();  // an update: listed once
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Silica");
    EXPECT_EQ(label("lblSolidMassTotal"), "60.00");
    SaveShotOf(f, 1, "assim-solid-edited.png");

    child<QPushButton>("cmdNormalizeSolid")->click();
    EXPECT_NEAR(AssimPhaseMass(Olivine) + AssimPhaseMass(Silica), 100.0, 1e-9);
    EXPECT_EQ(label("lblSolidMassTotal"), "100.00");

    list->setCurrentRow(0);
    child<QPushButton>("cmdRemovePhase")->click();
    EXPECT_FALSE(AssimPhase(Olivine));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(combo->currentText(), "Silica");
    EXPECT_NEAR(SolidMassSum(), AssimPhaseMass(Silica), 1e-12);
}

// Clear All: the dialog's own defaults, the include box clear.
TEST_F(AssimilantFormTest, ClearAllSetsTheDefaults) {
    AssimilateFlag = true;
    open();
    child<QPushButton>("ClearAll")->click();
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_FALSE(child<QCheckBox>("CheckAssim")->isChecked());
    EXPECT_EQ(box(1)->text(), "20");
    EXPECT_EQ(box(19)->text(), "500.00");
    EXPECT_EQ(box(20)->text(), "1200.00");
    EXPECT_EQ(box(0)->text(), "0.00");
    EXPECT_EQ(label("lblAsLiqOxWtTotal"), "0.00");
    EXPECT_EQ(label("lblASSolOxWtTotal"), "0.00");
    EXPECT_EQ(child<QListWidget>("listboxAssimPhases")->count(), 0);
}

TEST_F(AssimilantFormTest, InitialLiquidCopiesTheMainWindowsLiquid) {
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = test::kMorb.wt[std::size_t(i - 1)];
    for (int r = 0; r <= 4; ++r) IsotopeRatio(0, r) = 0.5 + r;
    BulkTrace(11) = 350.0;
    open();
    child<QPushButton>("cmdMainFormLiq")->click();
    EXPECT_EQ(LiqAssimT, TStart);
    EXPECT_EQ(box(20)->text(), "1200.00");
    EXPECT_EQ(LiqAssimTrace(11), 350.0);
    for (int r = 0; r <= 4; ++r) EXPECT_EQ(IsotopeRatio(1, r), 0.5 + r);
    EXPECT_LT(LiqAssimH, 0.0);
}

// While a run or a finder computes, a refresh computes no properties and
// leaves the component counts as the computation set them.
TEST_F(AssimilantFormTest, RefreshDuringARunLeavesTheEngineAlone) {
    AssimilantForm& f = open();
    LiqAssimMass = 5.0;
    LiqAssimH = 12.0;
    NComponents(HiCaPyroxenePhase) = 8;
    EndmemberH0(AmorphousSilicaSpecies) = 42.0;  // the run's standard states
    RunActive = true;
    f.RefreshData();
    enter(2, QStringLiteral("1000"));
    EXPECT_EQ(NComponents(HiCaPyroxenePhase), 8);
    EXPECT_EQ(LiqAssimH, 12.0);
    EXPECT_EQ(EndmemberH0(AmorphousSilicaSpecies), 42.0);
    EXPECT_EQ(LiqAssimT, 1273.15);
    // The buttons that only compute say why they do nothing.
    AssimPhaseMass(Silica) = 30.0;
    child<QPushButton>("cmdNormalizeSolid")->click();
    EXPECT_EQ(lastMessage(), BusyRefusalText);
    EXPECT_EQ(AssimPhaseMass(Silica), 30.0);
    child<QPushButton>("cmdFindLiqProperties")->click();
    EXPECT_EQ(LiqAssimH, 12.0);
    RunActive = false;
}

// Leaving a box for a button is part of that button's mouse press: the check
// stores the entry but must not run the event loop there, or the click's
// release (already queued) reaches the button before its press and the click
// is lost; the first click on OK after typing a mass did nothing. Enter,
// outside any click, still yields after its refresh.
TEST_F(AssimilantFormTest, LeavingABoxDoesNotYieldInsideTheClick) {
    AssimilantForm& f = open();
    ASSERT_TRUE(test::Activate(&f));
    hostScript.onDoEvents = [] { QCoreApplication::processEvents(); };  // as the main window yields
    bool delivered = false;
    auto postMarker = [&] {
        delivered = false;
        QMetaObject::invokeMethod(&f, [&] { delivered = true; }, Qt::QueuedConnection);
    };

    test::TypeInto(box(0), QStringLiteral("5"));
    postMarker();
    const int yieldsBefore = hostScript.yields;
    child<QPushButton>("cmdOK")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(LiqAssimMass, 5.0) << "the entry is checked and stored on leaving";
    EXPECT_EQ(box(0)->text(), "5.00");
    EXPECT_FALSE(delivered) << "no event was handled while the focus moved";
    EXPECT_EQ(hostScript.yields, yieldsBefore);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);

    test::TypeInto(box(3), QStringLiteral("2"));
    postMarker();
    test::PressEnter(box(3));
    EXPECT_EQ(SolAssimMass, 2.0);
    EXPECT_TRUE(delivered) << "Enter refreshes and yields";
}

TEST_F(AssimilantFormTest, Pictures) {
    AssimilateFlag = true;
    LiqAssimMass = 10.0;
    SolAssimMass = 5.0;
    MassEruptedPerStep = 8.0;
    AssimPhase(Olivine) = true;
    AssimPhaseX(Olivine, 1) = 0.9;
    AssimPhaseX(Olivine, 2) = 0.1;
    AssimPhaseMass(Olivine) = 60.0;
    AssimPhase(PlagioclasePhase) = true;
    AssimPhaseX(PlagioclasePhase, 1) = 0.6;
    AssimPhaseX(PlagioclasePhase, 2) = 0.4;
    AssimPhaseMass(PlagioclasePhase) = 40.0;
    AssimilantForm& f = open();
    EXPECT_EQ(child<QListWidget>("listboxAssimPhases")->count(), 2);
    SaveShotOf(f, 0, "assim-main.png");
    SaveShotOf(f, 1, "assim-solid.png");
    SaveShotOf(f, 2, "assim-liquid.png");
}

}  // namespace
}  // namespace orva
