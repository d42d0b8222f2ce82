// The main window's inputs, menus and dialogs offscreen, driven through its
// real widgets: one message per invalid entry, the Enter order, the option
// menus and buttons with their notices, the file dialogs, printing to a PDF
// file through the printer's code path, and the About window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/DeferredChanges.h"
#include "app/gui/AboutOrvaForm.h"
#include "app/gui/ExcludeForm.h"
#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "app/gui/OptionsForm.h"
#include "common/Assemblage.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "common/gui/ScreenFit.h"
#include "output/ResultFiles.h"
#include "tools/gui/AssimilantForm.h"

namespace orva {
namespace {

using test::ModalAnswers;
using test::TestMainForm;

class MainWindowTest : public test::StartedMainFormTest {
protected:
    void SetUp() override {
        StartedMainFormTest::SetUp();
        if (HasFatalFailure()) return;
        form->activateWindow();
        ASSERT_TRUE(test::waitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
    void TearDown() override {
        closeForm();
        answers.ExpectAllAnsweredAsExpected();
        EXPECT_EQ(answers.unexpectedOther, 0);
        StartedMainFormTest::TearDown();
    }

    template <class T>
    T* child(const QString& name) {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* intensive(int k) { return child<QLineEdit>(QStringLiteral("txtbxInput%1").arg(k)); }
    QLineEdit* oxide(int i) { return child<QLineEdit>(QStringLiteral("TextboxOxLiq%1").arg(i)); }
    QAction* action(const char* name) { return child<QAction>(QString::fromLatin1(name)); }

    // The user's entry: focus into the box, whole text replaced by typing.
    void enter(QLineEdit* box, const QString& text) {
        activate();
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        box->selectAll();
        if (text.isEmpty())
            test::pressKey(box, Qt::Key_Delete);
        else
            test::typeInto(box, text);
    }
    // The window active again after a message box (a window manager's job).
    void activate() {
        if (QApplication::activeWindow() == form.get()) return;
        form->activateWindow();
        test::waitFor([this] { return QApplication::activeWindow() == form.get(); });
    }
    // Lets queued validations and their message boxes run.
    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QColor base(QLineEdit* box) { return box->palette().color(QPalette::Base); }

    ModalAnswers answers;
};

const QColor kWhite(255, 255, 255), kGrey(192, 192, 192);

TEST(MainWindowSize, FullSizeWhereTheScreenHoldsItScrollingWhereNot) {
    struct Case {
        const char* what;
        QSize room, expected;
    };
    // Content 747 x 580, scroll bars 16 wide.
    const Case cases[] = {
        {"a large screen", QSize(1280, 1000), QSize(747, 580)},
        {"exactly the room", QSize(747, 580), QSize(747, 580)},
        {"too low: a vertical bar, wider by it", QSize(1000, 500), QSize(763, 500)},
        {"too low and too narrow for the bar", QSize(750, 500), QSize(750, 500)},
        {"too narrow: a horizontal bar, taller by it", QSize(700, 1000), QSize(700, 596)},
        {"too small both ways", QSize(600, 400), QSize(600, 400)},
    };
    for (const Case& c : cases) EXPECT_EQ(FitWindowSize(QSize(747, 580), c.room, 16), c.expected) << c.what;
}

TEST_F(MainWindowTest, StartUpShowsStoredInputsAndIdleControls) {
    EXPECT_EQ(form->windowTitle(), "Orva - Reset.orv");
    EXPECT_EQ(intensive(0)->text(), "1000.00");
    EXPECT_EQ(intensive(1)->text(), "800.00");
    EXPECT_EQ(intensive(2)->text(), "-20.00");
    EXPECT_EQ(intensive(3)->text(), "500.00");
    EXPECT_EQ(intensive(8)->text(), "0.0000");
    EXPECT_EQ(intensive(11)->text(), "-1.00");
    EXPECT_EQ(oxide(1)->text(), "48.680");
    EXPECT_EQ(child<QLineEdit>("TextboxOxTotal")->text(), "100.36");
    EXPECT_TRUE(child<QLineEdit>("TextboxOxTotal")->isReadOnly());
    // Isobaric path: T and P increments and dP/dT in use, the rest grey.
    for (int k : {2, 5, 6}) EXPECT_EQ(base(intensive(k)), kWhite) << k;
    for (int k : {7, 8, 9, 10, 11, 12}) EXPECT_EQ(base(intensive(k)), kGrey) << k;
    EXPECT_TRUE(child<QRadioButton>("optionIsobaric")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("OptionEquilibrium")->isChecked());
    EXPECT_EQ(child<QComboBox>("fO2")->currentText(), "Absent");
    EXPECT_TRUE(action("mnuUseComma")->isChecked());
    EXPECT_FALSE(action("mnuUseSemicolon")->isChecked());
    for (const char* b : {"StartStop", "Liquidus", "Normalize", "ComputeRedox", "Reset"})
        EXPECT_TRUE(child<QPushButton>(b)->isEnabled()) << b;
    EXPECT_FALSE(child<QPushButton>("cmdHalt")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdContinue")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdPrint")->isHidden());
    // The progress panel and the path buttons share one place; one is shown.
    EXPECT_TRUE(child<QGroupBox>("pictProgress")->isHidden());
    EXPECT_FALSE(child<QRadioButton>("optionIsobaric")->isHidden());
    EXPECT_TRUE(child<QGroupBox>("pictProgress")->geometry().contains(
        child<QRadioButton>("optionIsobaric")->geometry()));
    // The client area is the window's twip size at 96 dpi.
    EXPECT_EQ(child<QWidget>("client")->size(), QSize(747, 557));
    // The exclusion dialog already shows the stored exclusions.
    EXPECT_EQ(form->excludeForm()->Check(8)->checkState(), Qt::PartiallyChecked);
}

TEST_F(MainWindowTest, MenuTreeHasItsCaptionsAndCheckItems) {
    QStringList top;
    for (QAction* a : form->menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, QStringList({"&File", "&Excluded Phases", "&Trace Elements && Isotopes",
                                "&Assimilation-Eruption-Recharge", "&Misc Tools", "&Options", "&Help"}));
    struct Item {
        const char* menu;
        std::vector<std::string> items;  // "-" a separator
    };
    const Item menus[] = {
        {"mnuFile",
         {"&Open Input File...", "&Save Input File", "Save Input File &As...", "-", "&View Last Execution",
          "Save &Last Execution As...", "&Print Last Execution...", "-", "&Quit"}},
        {"mnuTraceIsotopes", {"&Trace Elements...", "&Partiton Coefficients...", "&Isotopes..."}},
        {"mnuTools",
         {"Find &Liquidus T", "Find &Water Saturation", "-", "&CIPW Norm", "Li&quid Properties", "&Plot Database",
          "&Mineral Calculator", "Liqui&d Calculator"}},
        {"mnuOptions",
         {"&Assimilation", "&Melting", "&Solid Solution Models...", "Stop on &Problem Phases",
          "&CSV File Values Separator"}},
        {"mnuCSVSeparator", {"Use &Comma", "Use &Semicolon"}},
        {"mnuHelp", {"&Help", "&About Orva"}},
    };
    for (const Item& m : menus) {
        std::vector<std::string> items;
        for (QAction* a : child<QMenu>(QString::fromLatin1(m.menu))->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        EXPECT_EQ(items, m.items) << m.menu;
    }
    for (const char* check : {"mnuAssimilate", "mnuMelt", "mnuStopOnProblemPhase", "mnuUseComma", "mnuUseSemicolon"})
        EXPECT_TRUE(action(check)->isCheckable()) << check;
    for (QAction* a : form->findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
}

// One row per entry: the box, what is typed, how the box is left, and what
// follows. Every invalid entry shows exactly one message.
struct EntryCase {
    const char* what;
    bool oxideBox;
    int index;
    const char* typed;
    enum Leave { Enter, Tab, Click } leave;
    const char* message;  // "" for none
    bool beep;
    const char* boxText;  // afterwards
    const char* focus;    // the box with the focus afterwards
};

TEST_F(MainWindowTest, EveryEntryIsValidatedOnceWithAtMostOneMessage) {
    const EntryCase cases[] = {
        {"T start accepted, Enter moves on", false, 0, "1100", EntryCase::Enter, "", false, "1100.00", "txtbxInput1"},
        {"T start not numeric, Enter", false, 0, "abc", EntryCase::Enter, "illegal value entered!", true, "1000.00",
         "txtbxInput0"},
        {"T start not numeric, Tab", false, 0, "abc", EntryCase::Tab, "illegal value entered!", true, "1000.00",
         "txtbxInput0"},
        {"T start not numeric, click elsewhere", false, 0, "1o0", EntryCase::Click, "illegal value entered!", true,
         "1000.00", "txtbxInput0"},
        {"T start emptied: out of range, Enter moves on", false, 0, "", EntryCase::Enter,
         "T outside of permissible values 0f 400 to 2500 °C!", false, "1000.00", "txtbxInput1"},
        {"T stop 2600 out of range, click elsewhere", false, 1, "2600", EntryCase::Click,
         "T outside of permissible values 0f 400 to 2500 °C!", false, "1000.00", "txtbxInput5"},
        {"P start 0.5, Tab", false, 3, "0.5", EntryCase::Tab, "P outside of permissible values 0f 1 to 30,000 bars!",
         false, "1.00", "txtbxInput4"},
        {"dT/dV in the last intensive box, Enter to SiO2", false, 12, "5", EntryCase::Enter, "", false, "5.00",
         "TextboxOxLiq1"},
        {"volume step in cm3 shown in four decimals", false, 11, "-0.5", EntryCase::Enter, "", false, "-0.5000",
         "txtbxInput12"},
        {"S, last oxide box, Enter back to T start", true, 15, "1.5", EntryCase::Enter, "", false, "1.500",
         "txtbxInput0"},
        {"negative oxide", true, 1, "-3", EntryCase::Enter, "Illegal value entered!", true, "48.680", "TextboxOxLiq1"},
        {"oxide not numeric, click elsewhere", true, 2, "x", EntryCase::Click, "Illegal value entered!", true, "1.010",
         "TextboxOxLiq2"},
        {"oxide emptied is zero", true, 14, "", EntryCase::Tab, "", false, "0.000", "TextboxOxLiq15"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the stored inputs of the file.
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        settle();
        answers.seen.clear();
        form->beeps = 0;
        const bool invalid = *c.message != '\0';
        if (invalid) answers.Answer(QMessageBox::Ok);

        QLineEdit* box = c.oxideBox ? oxide(c.index) : intensive(c.index);
        // While the message is up the box loses the focus to it, as a window
        // system reports it, and the box's own validation is still going on.
        answers.onBox = [box](QMessageBox*) {
            for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
                QFocusEvent out(QEvent::FocusOut, reason);
                QCoreApplication::sendEvent(box, &out);
            }
            QCoreApplication::processEvents();
        };
        enter(box, QString::fromUtf8(c.typed));
        activate();
        switch (c.leave) {
            case EntryCase::Enter: test::pressKey(box, Qt::Key_Return); break;
            case EntryCase::Tab: test::pressKey(box, Qt::Key_Tab); break;
            case EntryCase::Click: intensive(5)->setFocus(Qt::MouseFocusReason); break;
        }
        settle();
        ASSERT_EQ(answers.seen.size(), invalid ? 1u : 0u);
        if (invalid) {
            EXPECT_EQ(answers.seen[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(answers.seen[0].icon, QMessageBox::Warning);
            EXPECT_EQ(answers.seen[0].title, "Orva");
        }
        EXPECT_EQ(form->beeps, c.beep ? 1 : 0);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.boxText));
        // The Total box shows the total of the stored values, after a
        // refused entry too.
        double total = 0.0;
        for (int i = 1; i <= NOxides; ++i) total += LiquidWt(i);
        EXPECT_EQ(child<QLineEdit>("TextboxOxTotal")->text().toStdString(), QString::number(total, 'f', 2).toStdString());
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName(), c.focus);
        // Leaving the box again without an edit does not validate it again.
        activate();
        intensive(9)->setFocus(Qt::MouseFocusReason);
        settle();
        EXPECT_EQ(answers.seen.size(), invalid ? 1u : 0u);
    }
}

TEST_F(MainWindowTest, EntriesStoreTheirValuesAndInterlocks) {
    enter(intensive(12), "5");
    test::pressKey(intensive(12), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dTdV, 50.0);
    EXPECT_EQ(TInc, 0.0);
    EXPECT_EQ(intensive(2)->text(), "0.00");

    enter(intensive(5), "25");
    test::pressKey(intensive(5), Qt::Key_Return);
    EXPECT_EQ(PInc, 25.0);
    for (int k : {6, 8, 10}) EXPECT_EQ(intensive(k)->text(), "0.00") << k;

    enter(intensive(3), "1500");
    test::pressKey(intensive(3), Qt::Key_Return);
    EXPECT_EQ(PStart, 1500.0);
    EXPECT_EQ(CurrentP, 1500.0);

    enter(oxide(8), "10");
    test::pressKey(oxide(8), Qt::Key_Return);
    EXPECT_EQ(LiquidWt(MgOOxide), 10.0);
    EXPECT_EQ(child<QLineEdit>("TextboxOxTotal")->text(), "101.26");

    // Normalize scales the oxides to 100 and rewrites every box.
    child<QPushButton>("Normalize")->click();
    EXPECT_EQ(child<QLineEdit>("TextboxOxTotal")->text(), "100.00");
    EXPECT_NEAR(OxideTotalWt, 100.0, 1e-9);

    // The boxes accept at most their length of typed characters: 8 for the
    // intensive boxes (T increment without limit), 6 for the oxides.
    enter(intensive(0), "123456789");
    EXPECT_EQ(intensive(0)->text(), "12345678");
    intensive(0)->selectAll();
    test::typeInto(intensive(0), "1100");
    test::pressKey(intensive(0), Qt::Key_Return);
    enter(intensive(2), "-1.234567890");
    EXPECT_EQ(intensive(2)->text(), "-1.234567890");
    test::pressKey(intensive(2), Qt::Key_Return);
    enter(oxide(3), "12.34567");
    EXPECT_EQ(oxide(3)->text(), "12.345");
    test::pressKey(oxide(3), Qt::Key_Return);
}

TEST_F(MainWindowTest, MeltingAndAssimilationExcludeEachOther) {
    answers.Answer(QMessageBox::Ok);  // melting on
    answers.Answer(QMessageBox::Ok);  // the conflict
    action("mnuMelt")->trigger();
    EXPECT_TRUE(MeltFlag);
    EXPECT_TRUE(action("mnuMelt")->isChecked());
    action("mnuAssimilate")->trigger();
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_FALSE(action("mnuAssimilate")->isChecked());
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0].text,
              "Execution will first start at T(liquidus) and take the liquid\r\n"
              "down in steps to T(start) before beginning normal execution");
    EXPECT_EQ(answers.seen[1].text, "Cannot have melting and assimilation options both active");
    EXPECT_EQ(answers.seen[1].icon, QMessageBox::Warning);

    answers.Answer(QMessageBox::Ok);  // melting off
    answers.Answer(QMessageBox::Ok);  // assimilation on
    answers.Answer(QMessageBox::Ok);  // the conflict, the other way round
    action("mnuMelt")->trigger();
    EXPECT_FALSE(MeltFlag);
    action("mnuAssimilate")->trigger();
    EXPECT_TRUE(AssimilateFlag);
    EXPECT_TRUE(action("mnuAssimilate")->isChecked());
    // Assimilation greys the isobaric path's own step box.
    EXPECT_EQ(base(intensive(2)), kGrey);
    action("mnuMelt")->trigger();
    EXPECT_FALSE(MeltFlag);
    EXPECT_FALSE(action("mnuMelt")->isChecked());
    ASSERT_EQ(answers.seen.size(), 5u);
    EXPECT_EQ(answers.seen[2].text, "Execution will start at T(start)!\r\nNormal execution mode");
    EXPECT_EQ(answers.seen[3].text,
              "Assimialtion is now active... ,\r\n"
              "T, H, S and/or V are now a function of crystaliization options selected.");
    EXPECT_EQ(answers.seen[4].text, "Cannot have melting and assimilation options both active");

    answers.Answer(QMessageBox::Ok);
    action("mnuAssimilate")->trigger();
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_EQ(answers.seen.back().text, "Assimilation is now NOT active");
    EXPECT_EQ(base(intensive(2)), kWhite);
}

TEST_F(MainWindowTest, AssimilationMenusKeepTheDialogInStep) {
    // The dialog: its box from the flag, the main window's content disabled
    // until its OK.
    action("MnuAssimilant")->trigger();
    AssimilantForm* dialog = AssimilantForm::Existing();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IncludeBoxTicked());
    EXPECT_FALSE(form->centralWidget()->isEnabled());
    // The dialog's own box refreshes the main window (the item's check).
    dialog->SetIncludeBox(true);
    EXPECT_TRUE(action("mnuAssimilate")->isChecked());
    dialog->SetIncludeBox(false);
    EXPECT_FALSE(action("mnuAssimilate")->isChecked());
    dialog->cmdOK_Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    // The Options item ticks and unticks the dialog's box with the flag.
    answers.Answer(QMessageBox::Ok);
    action("mnuAssimilate")->trigger();
    EXPECT_TRUE(AssimilateFlag);
    EXPECT_TRUE(dialog->IncludeBoxTicked());
    answers.Answer(QMessageBox::Ok);
    action("mnuAssimilate")->trigger();
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_FALSE(dialog->IncludeBoxTicked());
    EXPECT_FALSE(action("mnuAssimilate")->isChecked());
}

TEST_F(MainWindowTest, PathButtonsNoticeAssimilationAroundTheRecolouring) {
    AssimilateFlag = true;
    UpdateDisplay();
    // The colour of the entropy step box while each notice is up.
    std::vector<QColor> entropyBoxDuringNotice;
    answers.onBox = [&](QMessageBox*) { entropyBoxDuringNotice.push_back(base(intensive(9))); };

    answers.Answer(QMessageBox::Ok);
    child<QRadioButton>("optionIsentropic")->click();
    EXPECT_TRUE(IsentropicFlag);
    EXPECT_FALSE(IsobaricFlag);
    answers.Answer(QMessageBox::Ok);
    child<QRadioButton>("optionIsobaric")->click();
    EXPECT_TRUE(IsobaricFlag);
    EXPECT_FALSE(IsentropicFlag);

    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0].text,
              "Assimilation option is active...\r\nEntropy and Temperautre changes calculated from bulk assimilant added");
    EXPECT_EQ(answers.seen[1].text,
              "Assimilation option is active...\r\n   ISOBARICFLAG temperature change assumed to be a linear function "
              "of the bulk assimilant added");
    // Isentropic recolours first (its step box is greyed by assimilation, its
    // gradient white); isobaric shows the notice while the isentropic colours
    // still stand.
    ASSERT_EQ(entropyBoxDuringNotice.size(), 2u);
    EXPECT_EQ(entropyBoxDuringNotice[0], kGrey);
    EXPECT_EQ(base(intensive(10)), kGrey);
    EXPECT_EQ(entropyBoxDuringNotice[1], kGrey);

    // Without assimilation the buttons say nothing.
    AssimilateFlag = false;
    child<QRadioButton>("OptionIsenthalphic")->click();
    EXPECT_TRUE(IsenthalpicFlag);
    EXPECT_EQ(base(intensive(7)), kWhite);
    EXPECT_EQ(base(intensive(2)), kGrey);
    EXPECT_EQ(answers.seen.size(), 2u);

    child<QRadioButton>("OptionFractionate")->click();
    EXPECT_TRUE(FractionateFlag);
    child<QRadioButton>("OptionEquilibrium")->click();
    EXPECT_FALSE(FractionateFlag);
}

TEST_F(MainWindowTest, StopOnProblemSeparatorAndHelp) {
    answers.Answer(QMessageBox::Ok);
    answers.Answer(QMessageBox::Ok);
    action("mnuStopOnProblemPhase")->trigger();
    EXPECT_TRUE(StopOnProblem);
    EXPECT_TRUE(action("mnuStopOnProblemPhase")->isChecked());
    action("mnuStopOnProblemPhase")->trigger();
    EXPECT_FALSE(StopOnProblem);
    EXPECT_FALSE(action("mnuStopOnProblemPhase")->isChecked());
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[0].text, "Execution will HALT if a phase causes the calculation to NOT converge!");
    EXPECT_EQ(answers.seen[1].text, "Execution will ignore any problem phases!");

    action("mnuUseSemicolon")->trigger();
    EXPECT_FALSE(CsvUseComma);
    EXPECT_TRUE(action("mnuUseSemicolon")->isChecked());
    EXPECT_FALSE(action("mnuUseComma")->isChecked());
    action("mnuUseComma")->trigger();
    EXPECT_TRUE(CsvUseComma);
    EXPECT_TRUE(action("mnuUseComma")->isChecked());
    EXPECT_FALSE(action("mnuUseSemicolon")->isChecked());
    // Choosing the checked item again keeps it checked.
    action("mnuUseComma")->trigger();
    EXPECT_TRUE(action("mnuUseComma")->isChecked());

    answers.Answer(QMessageBox::Ok);
    action("mnuHelpSub")->trigger();
    EXPECT_EQ(answers.seen.back().text, "Sorry, no online help available... See the file 'Orva_Instructions.pdf'");
    EXPECT_EQ(answers.seen.back().icon, QMessageBox::NoIcon);
}

TEST_F(MainWindowTest, OptionDialogsReachTheTablesThroughTheMenus) {
    action("mnuSolidSolutionModels")->trigger();
    OptionsForm* options = form->optionsForm();
    EXPECT_TRUE(options->isVisible());
    options->optPyx(2)->click();
    options->cmdOK()->click();
    EXPECT_EQ(PyxModel, 2);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 4);

    // Excluding spinel while the option dialog is open turns its caption red.
    action("mnuSolidSolutionModels")->trigger();
    action("mnuExcludedPhases")->trigger();
    ExcludeForm* exclude = form->excludeForm();
    EXPECT_TRUE(exclude->isVisible());
    exclude->Check(7)->click();
    EXPECT_TRUE(PhaseExcluded(SpinelPhase));
    EXPECT_EQ(options->chkPhase(7)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(MainWindowTest, FindLiquidusButtonSearchesWithHaltEnabledAndSetsTheStart) {
    bool haltDuringSearch = false, activeDuringSearch = false;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (RunActive) activeDuringSearch = true;
        if (child<QPushButton>("cmdHalt")->isEnabled()) haltDuringSearch = true;
    });
    watcher.start();
    const double before = TStart;
    child<QPushButton>("Liquidus")->click();
    watcher.stop();
    EXPECT_TRUE(activeDuringSearch);
    EXPECT_TRUE(haltDuringSearch);
    EXPECT_FALSE(child<QPushButton>("cmdHalt")->isEnabled());
    EXPECT_FALSE(RunActive);
    // The basalt's liquidus at 500 bar (between 1000 and 1500 °C) becomes the
    // start temperature.
    EXPECT_NE(TStart, before);
    EXPECT_GT(TStart, 1273.15);
    EXPECT_LT(TStart, 1773.15);
    EXPECT_EQ(intensive(0)->text().toStdString(), Format(TStart - 273.15, "fixed"));
}

TEST_F(MainWindowTest, CompositionCommandsRefuseWhileAFinderComputes) {
    // A finder locks nothing; these commands would rewrite the composition
    // and the component tables under its search.
    LiquidWt(MgOOxide) = 20.0;
    TStart = 1500.0;
    {
        ComputationHold searching;
        for (int i = 0; i < 3; ++i) answers.Answer(QMessageBox::Ok);
        child<QPushButton>("Normalize")->click();
        child<QPushButton>("Reset")->click();
        action("mnuOpen")->trigger();
    }
    ASSERT_EQ(answers.seen.size(), 3u);
    for (const test::SeenBox& b : answers.seen) EXPECT_EQ(b.text.toStdString(), BusyRefusalText);
    EXPECT_TRUE(answers.fileDialogs.empty());
    EXPECT_EQ(LiquidWt(MgOOxide), 20.0);
    EXPECT_EQ(TStart, 1500.0);
}

TEST_F(MainWindowTest, FileDialogsCarryFilterExtensionAndOverwritePrompt) {
    namespace fs = std::filesystem;
    const QString user = dir.path() + "/user";
    fs::create_directories(user.toStdString());
    UserDir = user.toStdString();

    // Save As to a name without extension: the default extension is added.
    answers.AnswerFile(user + "/granite");
    action("mnuSaveInputAs")->trigger();
    ASSERT_EQ(answers.fileDialogs.size(), 1u);
    const test::SeenFileDialog& save = answers.fileDialogs[0];
    EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(save.nameFilters, QStringList({"Reset files (*.orv)", "All Files (*)"}));
    EXPECT_EQ(save.defaultSuffix, "orv");
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_EQ(save.directory, user);
    EXPECT_TRUE(fs::exists((user + "/granite.orv").toStdString()));
    EXPECT_EQ(form->windowTitle(), "Orva - granite.orv");

    // Saving over it asks first; No returns to the dialog, which is then
    // cancelled: nothing is said and nothing changes.
    const auto before = fs::last_write_time((user + "/granite.orv").toStdString());
    answers.AnswerFile(user + "/granite.orv");
    answers.Answer(QMessageBox::No);
    answers.AnswerFile(QString());
    action("mnuSaveInputAs")->trigger();
    EXPECT_EQ(answers.seen.size(), 1u);  // the overwrite question only
    EXPECT_EQ(fs::last_write_time((user + "/granite.orv").toStdString()), before);
    EXPECT_EQ(form->windowTitle(), "Orva - granite.orv");

    // Open: the same filters; a cancelled dialog is silent.
    answers.AnswerFile(QString());
    action("mnuOpen")->trigger();
    ASSERT_EQ(answers.fileDialogs.size(), 4u);
    EXPECT_EQ(answers.fileDialogs[3].mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(answers.fileDialogs[3].nameFilters, QStringList({"Reset files (*.orv)", "All Files (*)"}));
    EXPECT_EQ(answers.seen.size(), 1u);

    // Open of the saved file after the boxes changed brings its values back.
    enter(intensive(0), "1200");
    test::pressKey(intensive(0), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(TStart, 1473.15);
    answers.AnswerFile(user + "/granite.orv");
    action("mnuOpen")->trigger();
    EXPECT_DOUBLE_EQ(TStart, 1273.15);
    EXPECT_EQ(intensive(0)->text(), "1000.00");
    EXPECT_EQ(form->windowTitle(), "Orva - granite.orv");

    // Save Last Execution offers the report's filter.
    answers.AnswerFile(QString());
    action("mnuSaveLastRun")->trigger();
    EXPECT_EQ(answers.fileDialogs.back().nameFilters, QStringList({"Output files (*.txt)", "All Files (*)"}));
    EXPECT_TRUE(answers.fileDialogs.back().confirmOverwrite);
}

// The PDF's pages and whether its font is a fixed-pitch one.
struct PdfFacts {
    int pages = 0;
    bool monospaced = false;
};
PdfFacts readPdf(const QString& path) {
    QFile f(path);
    PdfFacts facts;
    if (!f.open(QIODevice::ReadOnly)) return facts;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF")) return facts;
    for (qsizetype p = pdf.indexOf("/Type /Page"); p >= 0; p = pdf.indexOf("/Type /Page", p + 1))
        if (pdf.mid(p + 11, 1) != "s") ++facts.pages;
    facts.monospaced = pdf.contains("Mono") || pdf.contains("Courier");
    return facts;
}

TEST_F(MainWindowTest, PrintWritesTheReportInAFixedPitchFontThroughThePrinter) {
    // A report of 300 numbered lines, the last without a line end.
    {
        std::ofstream report(prog() + "/Output.txt", std::ios::binary);
        for (int i = 1; i <= 300; ++i) report << "Step " << i << "   T = 1200.00 C   P = 500.00 bar" << (i < 300 ? "\r\n" : "");
    }
    const QString pdf = dir.path() + "/report.pdf";
    form->printer().setOutputFormat(QPrinter::PdfFormat);
    form->printer().setOutputFileName(pdf);

    answers.Answer(QMessageBox::Ok);  // the one-time printing warning
    answers.AnswerPrinter(true);
    action("mnuPrint")->trigger();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text,
              "Printer services are limited...\r\nYou can get better output by importing\r\n"
              "the 'Output.txt' file into any common text editor.");
    EXPECT_EQ(answers.printerDialogs, 1);
    PdfFacts facts = readPdf(pdf);
    // 300 lines of 6 pt do not fit on one page.
    EXPECT_GE(facts.pages, 2);
    EXPECT_LE(facts.pages, 5);
    EXPECT_TRUE(facts.monospaced);

    // The warning comes once; a cancelled printer dialog prints nothing.
    QFile::remove(pdf);
    answers.AnswerPrinter(false);
    action("mnuPrint")->trigger();
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf));

    // No report: the I/O error, and no printer dialog.
    QFile::remove(dir.path() + "/Output.txt");
    answers.Answer(QMessageBox::Ok);
    action("mnuPrint")->trigger();
    EXPECT_TRUE(answers.seen.back().text.startsWith("I/O error: Output.txt "));
    EXPECT_EQ(answers.seen.back().icon, QMessageBox::NoIcon);
    EXPECT_EQ(answers.printerDialogs, 2);
    AbortFlag = false;
}

// Every character of a report reaches the paper: the report printed to a
// PDF file and read back with pdftotext (poppler-utils; the test is skipped
// without it) holds the same characters, blanks aside, in the same order.
// ORVA_PRINT_REPORT names a real run's Output.txt to print instead of the
// made-up one.
TEST_F(MainWindowTest, PrintedReportHoldsEveryCharacter) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not found";
    std::string report;
    if (const char* real = std::getenv("ORVA_PRINT_REPORT")) {
        std::ifstream in(real, std::ios::binary);
        report.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(report.empty()) << real;
    } else {
        // Lines as wide as the report's widest: the fifteen oxides, 25 trace
        // elements, a spinel with eight components, in 60 steps.
        for (int step = 1; step <= 60; ++step) {
            report += "\tSiO2  \tTiO2  \tAl2O3 \tFe2O3 \tCr2O3 \tFeO   \tMnO   \tMgO   \tCaO   \tNa2O  \tK2O   "
                      "\tP2O5  \tH2O   \tCO2   \tS     \t\r\n";
            for (int i = 1; i <= 15; ++i) report += "\t" + std::to_string(step) + "." + std::to_string(i);
            report += "\r\n";
            for (int e = 16; e <= 40; ++e) report += std::to_string(e * step) + ".25\t";
            report += "\r\n\tSpinel             0.00     0.851      0.85    spn  :0.2746  cmt  :0.0327  usp  :0.0316  "
                      "mt   :0.0441  hrcn :0.0901  mgtnt:0.2931  mgfer:0.1344  mgcmt:0.0995  \r\n";
            report += "T: 1200.00 \xB0" "C step " + std::to_string(step) + "\r\n";
        }
    }
    {
        std::ofstream out(prog() + "/Output.txt", std::ios::binary);
        out << report;
    }
    const QString pdf = dir.path() + "/report.pdf";
    form->printer().setOutputFormat(QPrinter::PdfFormat);
    form->printer().setOutputFileName(pdf);
    answers.Answer(QMessageBox::Ok);  // the one-time printing warning
    answers.AnswerPrinter(true);
    action("mnuPrint")->trigger();

    QProcess extract;
    // In drawing order, not re-flowed into columns.
    extract.start(pdftotext, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(60000));
    const QString printed = QString::fromUtf8(extract.readAllStandardOutput());
    // The report's own characters (code page 1252) against the printed ones.
    auto inked = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (!c.isSpace()) out += c;
        return out;
    };
    const QString expected = inked(QString::fromStdString(FromSystemCodePage(report)));
    const QString got = inked(printed);
    EXPECT_EQ(got.size(), expected.size());
    const qsizetype differ = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end()).first - expected.begin();
    EXPECT_EQ(differ, expected.size()) << "first difference at " << differ << ": \""
                                       << expected.mid(differ, 40).toStdString() << "\" printed as \""
                                       << got.mid(differ, 40).toStdString() << "\"";
}

// The examples open with File > Open without a word and fill the window.
TEST_F(MainWindowTest, ExamplesOpenFromTheFileMenu) {
    const char* examples = ORVA_EXAMPLES_DIR;
    struct Example {
        const char* file;
        const char* tStart;
        const char* pStart;
        const char* sio2;
        const char* buffer;
        bool fractional;
        bool idealSpinel;  // the basalts show the non-ideal spinel
    };
    const Example all[] = {{"morb-1kbar.orv", "1300.00", "1000.00", "50.470", "Q-Fa-Mt", true, false},
                           {"basaltic-andesite-2kbar.orv", "1260.00", "2000.00", "54.500", "Ni-NiO", true, false},
                           {"rhyolite-2kbar.orv", "800.00", "2000.00", "74.800", "Q-Fa-Mt", false, true}};
    for (const Example& e : all) {
        SCOPED_TRACE(e.file);
        const std::size_t boxes = answers.seen.size();
        answers.AnswerFile(QDir(QString::fromLocal8Bit(examples)).filePath(QString::fromLatin1(e.file)));
        action("mnuOpen")->trigger();
        EXPECT_EQ(answers.seen.size(), boxes) << "a message on opening";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Orva - ") + QString::fromLatin1(e.file));
        EXPECT_EQ(intensive(0)->text(), e.tStart);
        EXPECT_EQ(intensive(3)->text(), e.pStart);
        EXPECT_EQ(oxide(1)->text(), e.sio2);
        EXPECT_EQ(child<QComboBox>("fO2")->currentText(), e.buffer);
        EXPECT_EQ(child<QRadioButton>("OptionFractionate")->isChecked(), e.fractional);
        EXPECT_GT(oxide(13)->text().toDouble(), 0.0) << "water";
        EXPECT_EQ(IdealModel(SpinelPhase), e.idealSpinel);
    }
}

TEST_F(MainWindowTest, ViewShowsTheReportInTheOutputPane) {
    {
        std::ofstream report(prog() + "/Output.txt", std::ios::binary);
        report << "first line\r\nsecond line";
    }
    child<QTabWidget>("SSTab1")->setCurrentIndex(2);
    action("mnuViewOutput")->trigger();
    EXPECT_EQ(child<QTextEdit>("rtOutput")->toPlainText(), "first line\nsecond line\n");
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 2);
}

TEST_F(MainWindowTest, AboutScrollsOnceAndComesBackAsLeft) {
    action("mnuAboutOrva")->trigger();
    AboutOrvaform* about = form->aboutForm();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Orva");
    EXPECT_EQ(about->Picture1()->TextTop(), AboutOrvaform::kFirstTop);
    const QStringList lines = AboutOrvaform::CreditsText().split('\n');
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_TRUE(lines[1].trimmed() == "Orva version 7.07");
    EXPECT_TRUE(lines[1].startsWith("      "));  // centred with blanks

    // One unit every 0.05 s, and the window stays usable meanwhile.
    test::waitFor([&] { return about->Picture1()->TextTop() >= AboutOrvaform::kFirstTop + 4; }, 3000);
    EXPECT_GE(about->Picture1()->TextTop(), AboutOrvaform::kFirstTop + 4);
    EXPECT_TRUE(about->Scrolling());

    // OK hides it; the scroll runs on unseen.
    about->Command1()->click();
    EXPECT_FALSE(about->isVisible());
    const int hiddenAt = about->Picture1()->TextTop();
    test::waitFor([&] { return about->Picture1()->TextTop() > hiddenAt + 1; }, 3000);
    EXPECT_GT(about->Picture1()->TextTop(), hiddenAt);

    // A second About shows the window as it is, without starting again.
    action("mnuAboutOrva")->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_GT(about->Picture1()->TextTop(), AboutOrvaform::kFirstTop);
    // Esc hides it too.
    test::pressKey(about, Qt::Key_Escape);
    EXPECT_FALSE(about->isVisible());
}

}  // namespace
}  // namespace orva
