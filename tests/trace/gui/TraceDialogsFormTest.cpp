// The four trace-element dialogs offscreen: entries land in the table of the
// phase, set or system selected while they were typed; Enter moves on and
// never hides a dialog; Esc never hides one; the BigD set-up boxes switch
// each other, its OK checks, previews and refreshes; the constant set loads
// only on Yes. Questions are answered by the scripted host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Flags.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/IsotopeSetupForm.h"
#include "trace/gui/PartitionCoefsForm.h"
#include "trace/gui/TraceDialogs.h"
#include "trace/gui/TraceForm.h"
#include "support/gui/TestApplication.h"

namespace orva {
namespace {

const std::string Illegal = "Illegal value entered!";
const std::string IllegalRange = "Illegal value entered!\nMust be between 0.0 and 1E5";
const std::string TiWarning =
    "Ti content for pyroxene(s) must be specified\nif Sc, Y and REE = f(Ti) option is selected";

void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void pressEnter(QWidget* w) { pressKey(w, Qt::Key_Return); }

// Shows a dialog as the active window, so that focus moves as for a user.
void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
}

// Types `text` into a box that the user has entered.
void type(QLineEdit* box, const char* text) {
    box->setFocus(Qt::MouseFocusReason);
    box->setText(QString::fromUtf8(text));
    box->setModified(true);  // as typing does
}

// A click on another control first takes the focus there.
void clickFocus(QWidget* w) { w->setFocus(Qt::MouseFocusReason); }

std::string str(const QString& s) { return s.toStdString(); }

class TraceDialogsFormTest : public test::CleanState {
protected:
    static void SetUpTestSuite() { test::application(); }

    void SetUp() override {
        CleanState::SetUp();
        InitiallizeCore(QDir::tempPath().toStdString());
        LoadDatabaseTables();
        ApplyStartupCorrections();
        BulkTrace.fill(1.0);
        LiqAssimTrace.fill(1.0);
        PyxTiO2.fill(1.0);
        const double basalt[15] = {49.5, 1.8, 15.2, 1.5, 0.05, 8.7, 0.18, 8.1, 11.2, 2.5, 0.35, 0.2, 0.5, 0, 0};
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = basalt[i - 1];
    }
    void TearDown() override {
        UnloadTraceDialogs();
        CleanState::TearDown();
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> v;
        for (const auto& m : hostScript.messages) v.push_back(m.text);
        return v;
    }
};

// ---- Partition-coefficient dialog -------------------------------------------

TEST_F(TraceDialogsFormTest, CoefficientTypedThenAnotherPhaseChosenLandsUnderTheFirstPhase) {
    for (int p = 1; p <= 38; ++p) PartitionCoef(3, p) = 0.01 * p;
    ShowPartitionCoefs();
    PartitionCoefsForm& f = PartitionCoefsDialog();
    activate(f);
    ASSERT_EQ(f.SelectedPhase(), 1);
    EXPECT_EQ(str(f.ComboboxPhases()->currentText()), "Olivine");

    type(f.tbInput(3), "2.5");
    clickFocus(f.ComboboxPhases());
    f.ComboboxPhases()->setCurrentIndex(4);  // HiCaPyroxene

    EXPECT_EQ(PartitionCoef(3, 1), 2.5);
    EXPECT_EQ(PartitionCoef(3, 5), 0.05);
    EXPECT_EQ(str(f.tbInput(3)->text()), "0.0500");
    EXPECT_TRUE(hostScript.messages.empty());
}

// A box passed through without an edit keeps the stored value, although its
// display shows it rounded to four decimals.
TEST_F(TraceDialogsFormTest, UneditedBoxKeepsItsStoredValue) {
    PartitionCoef(3, 1) = 0.00004;
    ShowPartitionCoefs();
    PartitionCoefsForm& f = PartitionCoefsDialog();
    activate(f);
    EXPECT_EQ(str(f.tbInput(3)->text()), "0.0000");
    f.tbInput(3)->setFocus(Qt::TabFocusReason);
    pressEnter(f.tbInput(3));
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(4));
    clickFocus(f.tbInput(3));
    clickFocus(f.ComboboxPhases());
    EXPECT_EQ(PartitionCoef(3, 1), 0.00004);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(TraceDialogsFormTest, CoefficientBoxesOnEnterAndOnLeaving) {
    PartitionCoef(3, 1) = 0.25;
    ShowPartitionCoefs();
    PartitionCoefsForm& f = PartitionCoefsDialog();
    activate(f);

    // Enter: accepted, shown in four decimals, focus to the next box with
    // its text selected; the dialog (whose default button is OK) stays.
    type(f.tbInput(3), "1E5");
    pressEnter(f.tbInput(3));
    EXPECT_EQ(PartitionCoef(3, 1), 100000.0);
    EXPECT_EQ(str(f.tbInput(3)->text()), "100000.0000");
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(4));
    EXPECT_EQ(f.tbInput(4)->selectedText(), f.tbInput(4)->text());
    EXPECT_TRUE(f.isVisible());

    // Enter on a rejected entry: the two-line message, the box keeps the
    // focus and shows the stored value; the dialog stays.
    type(f.tbInput(4), "100000.01");
    pressEnter(f.tbInput(4));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{IllegalRange});
    EXPECT_EQ(hostScript.beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(4));
    EXPECT_EQ(str(f.tbInput(4)->text()), "0.0000");
    EXPECT_TRUE(f.isVisible());

    // Leaving a rejected entry: the one-line message, the focus comes back.
    type(f.tbInput(4), "-0.0001");
    clickFocus(f.tbInput(10));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{IllegalRange, Illegal}));
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(4));
    EXPECT_EQ(PartitionCoef(4, 1), 0.0);

    // Clearing a box and pressing Enter keeps the stored value and moves on.
    type(f.tbInput(3), "");
    pressEnter(f.tbInput(3));
    EXPECT_EQ(str(f.tbInput(3)->text()), "100000.0000");
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(4));

    // Box 40 keeps the focus; Esc presses OK, which hides the dialog.
    type(f.tbInput(40), "3");
    pressEnter(f.tbInput(40));
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(40));
    pressKey(f.tbInput(40), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(PartitionCoef(40, 1), 3.0);
}

TEST_F(TraceDialogsFormTest, LoadOfTheConstantSetOnYesOnly) {
    PartitionCoef.fill(0.5);
    ShowPartitionCoefs();
    PartitionCoefsForm& f = PartitionCoefsDialog();

    hostScript.Answer(MsgResult::No);
    f.cmdDefault()->click();
    EXPECT_EQ(str(f.tbInput(3)->text()), "0.5000");
    EXPECT_FALSE(f.chkDisableBigD()->isChecked());
    EXPECT_FALSE(BigDOption(0));
    EXPECT_EQ(PartitionCoef(3, 1), 0.5);
    EXPECT_EQ(hostScript.messages.size(), 1u);

    hostScript.Answer(MsgResult::Yes);
    f.cmdDefault()->click();
    EXPECT_EQ(str(f.tbInput(3)->text()), "0.1600");  // Sc in olivine
    EXPECT_EQ(str(f.tbInput(1)->text()), "0.5000");  // Cl is not in the set
    EXPECT_TRUE(f.chkDisableBigD()->isChecked());
    EXPECT_TRUE(BigDOption(0));
    EXPECT_EQ(hostScript.messages.size(), 3u);

    // Unticking switches the model on at once and changes no coefficient.
    f.chkDisableBigD()->click();
    EXPECT_FALSE(BigDOption(0));
    EXPECT_EQ(PartitionCoef(3, 1), 0.16);
}

TEST_F(TraceDialogsFormTest, MenuRefreshesTheCoefficientsAndTheMainRefreshTheSwitch) {
    PartitionCoef(12, 1) = 0.1;
    ShowPartitionCoefs();
    PartitionCoefsForm& f = PartitionCoefsDialog();
    EXPECT_EQ(str(f.tbInput(12)->text()), "0.1000");
    EXPECT_EQ(str(f.findChild<QLabel*>("lblTrace12")->text()), "Y");
    f.CmdOK()->click();

    PartitionCoef(12, 1) = 0.2;
    BigDOption(0) = true;
    RefreshTraceDialogControls();
    EXPECT_TRUE(f.chkDisableBigD()->isChecked());
    EXPECT_EQ(str(f.tbInput(12)->text()), "0.1000");  // the menu refreshes, not the main refresh
    ShowPartitionCoefs();
    EXPECT_EQ(str(f.tbInput(12)->text()), "0.2000");
    EXPECT_EQ(f.SelectedPhase(), 1);  // the selection survives a hide
}

// ---- Trace-element dialog ---------------------------------------------------

TEST_F(TraceDialogsFormTest, ConcentrationTypedThenAnotherSetChosenLandsInTheFirstSet) {
    SolAssimTrace.fill(7.0);
    ShowTraceElements();
    TraceForm& f = TraceDialog();
    activate(f);
    ASSERT_TRUE(f.optLiquid()->isChecked());
    EXPECT_FALSE(f.cmdUseInitial()->isVisible());

    type(f.tbInput(11), "350");
    clickFocus(f.optAsSol());
    f.optAsSol()->click();

    EXPECT_EQ(BulkTrace(11), 350.0);
    EXPECT_EQ(SolAssimTrace(11), 7.0);
    EXPECT_EQ(str(f.tbInput(11)->text()), "7.00");
    EXPECT_FALSE(f.cmdUseInitial()->isVisible());

    // With the solid assimilant selected an entry writes that set only.
    type(f.tbInput(11), "");
    pressEnter(f.tbInput(11));
    EXPECT_EQ(SolAssimTrace(11), 1.0);
    EXPECT_EQ(str(f.tbInput(11)->text()), "1.00");
    EXPECT_EQ(BulkTrace(11), 350.0);
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(12));

    f.optLiquid()->click();
    EXPECT_EQ(str(f.tbInput(11)->text()), "350.00");
    EXPECT_TRUE(hostScript.messages.empty());
}

// Esc presses OK as the keyboard would: a box being edited is checked
// first, and a rejected entry keeps the dialog open with the focus in it.
TEST_F(TraceDialogsFormTest, TraceBoxesRejectAndEnterHidesNothingAndEscPressesOK) {
    ShowTraceElements();
    TraceForm& f = TraceDialog();
    activate(f);
    type(f.tbInput(5), "-1");
    pressEnter(f.tbInput(5));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{IllegalRange});
    EXPECT_EQ(str(f.tbInput(5)->text()), "1.00");
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(5));
    EXPECT_TRUE(f.isVisible());

    type(f.tbInput(5), "-2");
    pressKey(f.tbInput(5), Qt::Key_Escape);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{IllegalRange, Illegal}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(5));
    type(f.tbInput(5), "7");
    pressKey(f.tbInput(5), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(BulkTrace(5), 7.0);

    // Enter on an option button reaches no default button: neither OK nor
    // the copy button.
    f.optAsLiq()->click();
    f.hide();
    LiqAssimTrace(5) = 9.0;
    ShowTraceElements();
    activate(f);
    clickFocus(f.optAsLiq());
    pressEnter(f.optAsLiq());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(LiqAssimTrace(5), 9.0);
    f.cmdOK()->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TraceDialogsFormTest, CopyButtonOnlyForTheLiquidAssimilant) {
    for (int i = 1; i <= 40; ++i) BulkTrace(i) = 2.0 * i;
    for (int r = 0; r <= 4; ++r) IsotopeRatio(0, r) = 0.5 + r;
    ShowTraceElements();
    TraceForm& f = TraceDialog();
    f.optAsLiq()->click();
    EXPECT_TRUE(f.cmdUseInitial()->isVisible());
    EXPECT_EQ(str(f.tbInput(40)->text()), "1.00");
    ShowIsotopes();  // shown before the copy: not refreshed by it
    IsotopeDialog().cbIsotope()->setCurrentIndex(0);

    f.cmdUseInitial()->click();
    EXPECT_EQ(str(f.tbInput(40)->text()), "80.00");
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(LiqAssimTrace(i), 2.0 * i);
    for (int r = 0; r <= 4; ++r) EXPECT_EQ(IsotopeRatio(1, r), 0.5 + r);
    EXPECT_EQ(str(IsotopeDialog().tbInput(2)->text()), "0.000000");
    IsotopeUpdateDisplay();
    EXPECT_EQ(str(IsotopeDialog().tbInput(2)->text()), "0.500000");

    f.optAsSol()->click();
    EXPECT_FALSE(f.cmdUseInitial()->isVisible());
}

// ---- Isotope dialog ---------------------------------------------------------

TEST_F(TraceDialogsFormTest, RatioTypedThenAnotherSystemChosenLandsUnderTheFirstSystem) {
    IsotopeRatio(1, 0) = 0.7041;
    IsotopeRatio(1, 2) = 18.9;
    ShowIsotopes();
    IsotopeSetup& f = IsotopeDialog();
    activate(f);
    ASSERT_EQ(str(f.cbIsotope()->currentText()), "87/86Sr");
    EXPECT_EQ(str(f.tbInput(2)->text()), "0.704100");

    type(f.tbInput(2), "0.7035");
    clickFocus(f.cbIsotope());
    f.cbIsotope()->setCurrentIndex(2);

    EXPECT_EQ(IsotopeRatio(1, 0), 0.7035);
    EXPECT_EQ(IsotopeRatio(1, 2), 18.9);
    EXPECT_EQ(str(f.tbInput(2)->text()), "18.900000");

    // Empty means 0 and Enter moves on; box 3 keeps the focus.
    type(f.tbInput(2), "");
    pressEnter(f.tbInput(2));
    EXPECT_EQ(IsotopeRatio(1, 2), 0.0);
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(3));
    type(f.tbInput(3), "15.6");
    pressEnter(f.tbInput(3));
    EXPECT_EQ(IsotopeRatio(2, 2), 15.6);
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(3));

    // Rejected on leaving: one message, the ratio unchanged, focus back.
    type(f.tbInput(1), "-0.1");
    clickFocus(f.tbInput(3));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{Illegal});
    EXPECT_EQ(QApplication::focusWidget(), f.tbInput(1));
    EXPECT_EQ(str(f.tbInput(1)->text()), "0.000000");
    // Enter on the list reaches no default button either; Esc presses OK.
    clickFocus(f.cbIsotope());
    pressEnter(f.cbIsotope());
    EXPECT_TRUE(f.isVisible());
    pressKey(f.cbIsotope(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// ---- BigD set-up dialog -----------------------------------------------------

TEST_F(TraceDialogsFormTest, BigDPigeoniteBoxesGreyUntilTheFirstRefresh) {
    BigDform& f = BigDDialog();
    for (int i : {4, 11, 12}) {
        EXPECT_FALSE(f.chkOption(i)->isEnabled()) << i;
        EXPECT_EQ(f.chkOption(i)->checkState(), Qt::PartiallyChecked) << i;
    }
    EXPECT_FALSE(f.txtbxTi(2)->isEnabled());
    EXPECT_EQ(str(f.txtbxTi(1)->toolTip()), "Enter typical opx TiO2 content");
    BigDOption(12) = true;
    RefreshTraceDialogControls();
    EXPECT_EQ(f.chkOption(4)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.chkOption(12)->checkState(), Qt::Checked);
}

TEST_F(TraceDialogsFormTest, BigDPairsSwitchEachOtherAndColourTheTiO2Boxes) {
    for (int i : {3, 10}) BigDOption(i) = true;
    RefreshTraceDialogControls();
    BigDform& f = BigDDialog();
    auto base = [](QLineEdit* b) { return b->palette().color(QPalette::Active, QPalette::Base); };
    EXPECT_EQ(base(f.txtbxTi(1)), QColor(255, 255, 255));
    EXPECT_EQ(base(f.txtbxTi(3)), QColor(192, 192, 192));

    f.chkOption(10)->click();  // clearing 10 ticks 9
    EXPECT_TRUE(f.chkOption(9)->isChecked());
    EXPECT_FALSE(f.chkOption(10)->isChecked());
    EXPECT_TRUE(BigDOption(9));
    EXPECT_FALSE(BigDOption(10));
    EXPECT_EQ(base(f.txtbxTi(1)), QColor(192, 192, 192));
    EXPECT_TRUE(f.txtbxTi(1)->isEnabled());  // grey boxes stay enabled

    f.chkOption(14)->click();  // ticking 14 with neither set
    EXPECT_TRUE(BigDOption(14));
    EXPECT_FALSE(BigDOption(13));
    EXPECT_EQ(base(f.txtbxTi(3)), QColor(255, 255, 255));
    f.chkOption(13)->click();  // ticking 13 clears 14
    EXPECT_FALSE(f.chkOption(14)->isChecked());
    EXPECT_FALSE(BigDOption(14));
}

TEST_F(TraceDialogsFormTest, BigDOkWithAMissingTiO2WarnsStaysOpenAndHasPreviewed) {
    PartitionCoef.fill(0.5);
    PyxTiO2(1) = 0.0;
    for (int i : {3, 10}) BigDOption(i) = true;
    RefreshTraceDialogControls();
    ShowPartitionCoefs();
    PartitionCoefsDialog().ComboboxPhases()->setCurrentIndex(3);  // LowCaPyroxene
    EXPECT_EQ(str(PartitionCoefsDialog().tbInput(4)->text()), "0.5000");
    ShowBigDSetup();
    BigDform& f = BigDDialog();
    activate(f);

    f.cmdOK()->click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{TiWarning});
    EXPECT_TRUE(f.isVisible());
    // The preview wrote orthopyroxene's Ti coefficient from the zero TiO2,
    // and the partition-coefficient dialog shows it.
    EXPECT_EQ(PartitionCoef(4, 4), 0.0);
    EXPECT_EQ(str(PartitionCoefsDialog().tbInput(4)->text()), "0.0000");

    // Entering the TiO2 content lets OK hide the window.
    type(f.txtbxTi(1), "0.3");
    f.cmdOK()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(PyxTiO2(1), 0.3);
    f.cmdOK()->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(hostScript.messages.size(), 1u);
}

TEST_F(TraceDialogsFormTest, BigDOkLeavesALoadedConstantSetAloneWhileDisabled) {
    ShowPartitionCoefs();
    hostScript.Answer(MsgResult::Yes);
    PartitionCoefsDialog().cmdDefault()->click();
    ASSERT_TRUE(BigDOption(0));
    Array2<Real, 1, 40, 1, 38> loaded = PartitionCoef;

    for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 13}) BigDOption(i) = true;
    RefreshTraceDialogControls();
    PartitionCoefsDialog().cmdSetupBigD()->click();
    BigDform& f = BigDDialog();
    EXPECT_TRUE(f.isVisible());
    f.cmdOK()->click();
    EXPECT_FALSE(f.isVisible());
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) ASSERT_EQ(PartitionCoef(e, p), loaded(e, p)) << e << "," << p;

    // Switched on again, the same OK previews and overwrites olivine's Sc.
    PartitionCoefsDialog().chkDisableBigD()->click();
    ASSERT_FALSE(BigDOption(0));
    ShowBigDSetup();
    f.cmdOK()->click();
    EXPECT_NE(PartitionCoef(3, 1), loaded(3, 1));
}

TEST_F(TraceDialogsFormTest, BigDDisabledBoxTickedByAFileDoesNotTrapTheWindow) {
    BigDOption(12) = true;  // pigeonite Sc, Y, REE = f(Ti), from a saved file
    PyxTiO2(2) = 0.0;
    RefreshTraceDialogControls();
    ShowBigDSetup();
    BigDform& f = BigDDialog();
    f.cmdOK()->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_TRUE(BigDOption(12));  // the file's option is kept
}

TEST_F(TraceDialogsFormTest, BigDEnterInATiO2BoxMovesOnAndEnterAwayPressesOK) {
    RefreshTraceDialogControls();
    ShowBigDSetup();
    BigDform& f = BigDDialog();
    activate(f);
    type(f.txtbxTi(1), "");
    pressEnter(f.txtbxTi(1));
    EXPECT_EQ(PyxTiO2(1), 0.0);
    EXPECT_EQ(str(f.txtbxTi(1)->text()), "0.00");
    EXPECT_EQ(QApplication::focusWidget(), f.txtbxTi(3));
    EXPECT_TRUE(f.isVisible());

    type(f.txtbxTi(3), "abc");
    pressEnter(f.txtbxTi(3));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{Illegal});
    EXPECT_EQ(str(f.txtbxTi(3)->text()), "1.00");
    EXPECT_EQ(QApplication::focusWidget(), f.txtbxTi(3));
    EXPECT_TRUE(f.isVisible());

    // Enter away from the boxes reaches the default button, OK.
    clickFocus(f.chkOption(1));
    pressEnter(f.chkOption(1));
    EXPECT_FALSE(f.isVisible());
}

// The BigD dialog has neither Cancel nor close box: Esc closes it as its
// unloading does, after the check, which keeps it open while a TiO2 content
// is missing; no preview runs.
TEST_F(TraceDialogsFormTest, BigDEscClosesAfterTheCheckWithoutAPreview) {
    BigDOption(2) = true;
    RefreshTraceDialogControls();
    ShowBigDSetup();
    BigDform& f = BigDDialog();
    activate(f);
    PartitionCoef(17, 2) = 0.123;
    f.chkOption(10)->click();  // opx Sc, Y and REE = f(Ti)
    type(f.txtbxTi(1), "0");
    pressKey(f.txtbxTi(1), Qt::Key_Escape);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{TiWarning});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(PyxTiO2(1), 0.0);

    type(f.txtbxTi(1), "0.4");
    pressKey(f.txtbxTi(1), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(PyxTiO2(1), 0.4);
    EXPECT_TRUE(BigDOption(10));
    EXPECT_EQ(PartitionCoef(17, 2), 0.123) << "no preview";
}

TEST_F(TraceDialogsFormTest, BigDUnloadAtQuitRunsTheCheck) {
    PyxTiO2(3) = 0.0;
    BigDOption(14) = true;
    RefreshTraceDialogControls();
    int Cancel = 0;
    BigDDialog().Form_Unload(Cancel);
    EXPECT_EQ(Cancel, -1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{TiWarning});
}

}  // namespace
}  // namespace orva
