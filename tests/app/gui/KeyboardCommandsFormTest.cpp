// What a user types is what runs: a command reached without leaving the box
// being edited (a button's Alt key, Esc, a menu item) checks and stores the
// box first, in the main window and in every window with buttons of its own.
// A good entry is what the command uses; a bad one gives its message and the
// command does not run. Keys are pressed through the window system's key
// handling, as a user's are. (Return on a default button: the program's
// boxes take Return themselves; tests/common/gui/WindowKeysFormTest.cpp.)
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <functional>
#include <string>

#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/gui/ExcludeForm.h"
#include "app/gui/FormTestSupport.h"
#include "common/AssimilantTables.h"
#include "common/Assemblage.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {
namespace {

// The message boxes that came up, by their text.
std::vector<std::string> texts(const test::ModalAnswers& answers) {
    std::vector<std::string> v;
    for (const test::SeenBox& b : answers.seen) v.push_back(b.text.toStdString());
    return v;
}

class KeyboardCommandsTest : public test::StartedMainFormTest {
protected:
    void TearDown() override {
        closeForm();
        EXPECT_EQ(answers.unexpectedOther, 0);
        StartedMainFormTest::TearDown();
    }

    // The window with entry boxes that the menu item opens, or, without
    // one, the BigD dialog from the partition coefficients' window; null,
    // with a test failure, when it does not come up.
    QWidget* openEntryWindow(const char* menuItem, const char* window) {
        if (menuItem) return test::OpenFromMenu(*form, menuItem, window);
        QWidget* coefficients = test::OpenFromMenu(*form, "mnuPartitionCoefs", "PartitionCoefsForm");
        if (!coefficients) return nullptr;
        coefficients->findChild<QPushButton*>("cmdSetupBigD")->click();
        return &BigDDialog();
    }

    // `window` active with the focus in `box`, whose whole text the user
    // replaces by typing `text`.
    static void typeInto(QWidget* window, QLineEdit* box, const char* text) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(test::waitFor([window] { return QApplication::activeWindow() == window; }));
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
        ASSERT_TRUE(box->isModified());
    }
    // A key with its modifiers where the keyboard is (an open menu has it);
    // an Alt key's button shows itself pressed for a moment before it acts.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(250);
    }
    QLineEdit* mainBox(const char* name) { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    test::ModalAnswers answers;
};

// The main window's buttons by their Alt keys. The Execute cases start from
// no oxides, so that Execute, whatever T it reads, stops at its checks (at
// the latest at "There are no elements entered!") and starts no run.
TEST_F(KeyboardCommandsTest, MainWindowButtonsUseTheTypedValue) {
    const double siO2 = LiquidWt(SiO2Oxide);
    double others = 0.0;
    for (int i = 2; i <= NOxides; ++i) others += LiquidWt(i);
    struct Case {
        const char* what;
        bool noOxides;
        const char* box;
        const char* typed;
        Qt::Key key;
        std::vector<std::string> messages;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"Normalize scales the typed SiO2", false, "TextboxOxLiq1", "50", Qt::Key_N, {},
         [&] {
             EXPECT_NEAR(LiquidWt(SiO2Oxide), 50.0 * 100.0 / (50.0 + others), 1e-9);
             EXPECT_NEAR(OxideTotalWt, 100.0, 1e-9);
         }},
        {"Execute checks the typed T start against the stop", true, "txtbxInput0", "700", Qt::Key_X,
         {"A negative T increment will cause temperature to decrease after each step...\r\n"
          "This is inconsistent with entered start and stop temperatures!"},
         [] { EXPECT_DOUBLE_EQ(TStart, 700.0 + 273.15); }},
        {"a T start that is no number stops Execute with its message", true, "txtbxInput0", "abc", Qt::Key_X,
         {"illegal value entered!"},
         [this] {
             EXPECT_DOUBLE_EQ(TStart, 1273.15);
             EXPECT_EQ(mainBox("txtbxInput0")->text(), "1000.00");
         }},
        {"a bad oxide stops Normalize with its message", false, "TextboxOxLiq1", "5x", Qt::Key_N,
         {"Illegal value entered!"},
         [&] {
             EXPECT_EQ(LiquidWt(SiO2Oxide), siO2);
             EXPECT_NEAR(OxideTotalWt, siO2 + others, 1e-9) << "not normalised";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        if (c.noOxides) {
            LiquidWt.fill(0.0);
            UpdateDisplay();
        }
        answers.seen.clear();
        for (size_t m = 0; m < c.messages.size(); ++m) answers.Answer(QMessageBox::Ok);
        QLineEdit* box = mainBox(c.box);
        typeInto(form.get(), box, c.typed);
        press(c.key, Qt::AltModifier);
        EXPECT_EQ(texts(answers), c.messages);
        c.expect();
        EXPECT_FALSE(RunActive);
        EXPECT_EQ(form->focusWidget(), box) << "the box keeps the focus";
    }
    answers.ExpectAllAnsweredAsExpected();
}

// File > Save Input File writes the working copy from the stored inputs.
// Chosen with the mouse, the menu takes the focus from the box without
// leaving it (as a box's own menu does); chosen by its keys, the menu bar
// takes it first. Either way the item checks the box before it acts.
TEST_F(KeyboardCommandsTest, MenuItemsUseTheTypedValue) {
    auto savedSiO2 = [&] { return savedWorkingCopy().LiquidWt(SiO2Oxide); };
    auto clickItem = [](QWidget* menuOrBar, const char* item) {
        QAction* a = nullptr;
        for (QAction* candidate : menuOrBar->actions())
            if (candidate->objectName() == QLatin1String(item)) a = candidate;
        ASSERT_NE(a, nullptr) << item;
        const QPoint at = qobject_cast<QMenuBar*>(menuOrBar)
                              ? qobject_cast<QMenuBar*>(menuOrBar)->actionGeometry(a).center()
                              : qobject_cast<QMenu*>(menuOrBar)->actionGeometry(a).center();
        QTest::mouseClick(menuOrBar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
    };
    struct Case {
        const char* what;
        const char* typed;
        bool byKeys;
        double saved;         // 0: as it was
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {"chosen with the mouse", "70", false, 70.0, ""},
        {"a bad entry, chosen with the mouse", "7o", false, 0.0, "Illegal value entered!"},
        {"chosen by its keys", "60", true, 60.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = savedSiO2();
        answers.seen.clear();
        if (*c.message) answers.Answer(QMessageBox::Ok);
        typeInto(form.get(), mainBox("TextboxOxLiq1"), c.typed);
        if (c.byKeys) {
            press(Qt::Key_F, Qt::AltModifier);
            press(Qt::Key_S);
        } else {
            clickItem(form->menuBar(), "mnuFileItem");
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            clickItem(menu, "mnuSave");
        }
        EXPECT_EQ(texts(answers), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(savedSiO2(), c.saved ? c.saved : before);
    }

    // "&Excluded Phases" has no menu: its Alt key chooses it. A bad entry
    // keeps the dialog from opening.
    answers.seen.clear();
    answers.Answer(QMessageBox::Ok);
    typeInto(form.get(), mainBox("txtbxInput3"), "x1");
    press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(texts(answers), std::vector<std::string>{"illegal value entered!"});
    EXPECT_FALSE(form->excludeForm()->isVisible());
    answers.ExpectAllAnsweredAsExpected();
}

// The other windows with buttons: each opened as the user opens it, a box
// typed into, then a button's Alt key (or Esc, which presses OK where a
// window has no Cancel).
TEST_F(KeyboardCommandsTest, EveryWindowsButtonsUseTheTypedValue) {
    struct Case {
        const char* what;
        const char* menuItem;  // opens the window
        const char* window;
        std::function<void()> before;  // stored values to start from
        const char* box;
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* message;  // "" for none
        bool staysOpen;
        std::function<void(QWidget*)> expect;
    };
    auto text = [](QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); };
    const Case cases[] = {
        {"Trace Elements: another set by its Alt key", "mnuTraceElements", "TraceForm", [] { BulkTrace(5) = 1.0; },
         "tbInput5", "42", Qt::Key_L, Qt::AltModifier, "", true,
         [&](QWidget* w) {
             EXPECT_EQ(BulkTrace(5), 42.0) << "stored in the set it was typed under";
             EXPECT_TRUE(w->findChild<QRadioButton*>("optAsLiq")->isChecked());
             EXPECT_EQ(text(w, "tbInput5"), "1.00");
         }},
        {"Trace Elements: a bad entry keeps OK from closing", "mnuTraceElements", "TraceForm", [] {}, "tbInput6",
         "abc", Qt::Key_O, Qt::AltModifier, "Illegal value entered!", true,
         [&](QWidget* w) { EXPECT_EQ(text(w, "tbInput6"), "1.00"); }},
        {"Partition Coefficients: OK by its Alt key", "mnuPartitionCoefs", "PartitionCoefsForm", [] {}, "tbInput3",
         "2.5", Qt::Key_O, Qt::AltModifier, "", false,
         [](QWidget*) { EXPECT_EQ(PartitionCoef(3, OlivinePhase), 2.5); }},
        {"Isotope setup: Esc", "mnuIsotopes", "IsotopeSetup", [] {}, "tbInput1", "0.7035", Qt::Key_Escape,
         Qt::NoModifier, "", false, [](QWidget*) { EXPECT_EQ(IsotopeRatio(0, 0), 0.7035); }},
        {"Setup BigD: OK checks the typed TiO2", nullptr, "BigDform",
         [] {
             BigDOption(10) = true;
             PyxTiO2.fill(1.0);
             PyxTiO2(1) = 0.0;
             UpdateDisplay();
         },
         "txtbxTi1", "0.5", Qt::Key_O, Qt::AltModifier, "", false,
         [](QWidget*) { EXPECT_EQ(PyxTiO2(1), 0.5); }},
        {"Setup Assimilation: OK by its Alt key", "MnuAssimilant", "AssimilantForm", [] {}, "tbInput5", "3",
         Qt::Key_O, Qt::AltModifier, "", false,
         [this](QWidget*) {
             EXPECT_EQ(MassEruptedPerStep, 3.0);
             EXPECT_TRUE(form->isEnabled());
         }},
        {"Mineral Calculator: Normalize scales the typed oxide", "mnuSupCalc", "SupCalcForm", [] {},
         "TextboxOxLiq1", "55", Qt::Key_N, Qt::AltModifier, "", true,
         [&](QWidget* w) {
             // 55 with the other defaults (55 wt%) is 110.
             EXPECT_EQ(text(w, "TextboxOxLiq1"), "50.00");
             EXPECT_EQ(w->findChild<QLabel*>("lblOxTotal")->text(), "100.00");
         }},
        {"Liquid Calculator: a bad oxide stops Normalize", "mnuLiquidCalculator", "LiquidCalculatorForm",
         [] { LiquidWt(SiO2Oxide) = 40.0; },
         "TextboxOxLiq1", "-4", Qt::Key_N, Qt::AltModifier, "Illegal value entered!", true,
         [&](QWidget* w) {
             EXPECT_EQ(text(w, "TextboxOxLiq1"), "40.00");
             EXPECT_NE(w->findChild<QLabel*>("lblOxTotal")->text(), "100.00") << "not normalised";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        answers.seen.clear();
        if (*c.message) answers.Answer(QMessageBox::Ok);
        // The Liquid Calculator takes the main window's oxides as shown.
        if (c.menuItem) UpdateDisplay();
        QWidget* w = openEntryWindow(c.menuItem, c.window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        typeInto(w, box, c.typed);
        press(c.key, c.modifiers);
        EXPECT_EQ(texts(answers), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(w->isVisible(), c.staysOpen);
        c.expect(w);
        // Out of the way for the next case.
        if (w->isVisible()) w->hide();
        for (const char* name : {"PartitionCoefsForm", "TraceForm"})
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(name)) top->hide();
    }
    answers.ExpectAllAnsweredAsExpected();
}

// A value typed in another window, the window left by a click on the main
// window (the press arrives there before any activation: no window manager
// here): the main window's command uses the value. A refused entry gives
// its message over its own window, which has the keyboard again, in the
// box, and the command does not run. (With a window manager:
// WindowManagerFormTest.cpp.)
TEST_F(KeyboardCommandsTest, ValueTypedInAnotherWindowIsWhatAClickOnTheMainWindowUses) {
    auto saved = [&] { return savedWorkingCopy(); };
    auto clickMenuItem = [this](const char* item) {
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(form->findChild<QAction*>("mnuFileItem")).center());
        QTest::qWait(50);
        // A refused entry takes the press: no menu.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(form->findChild<QAction*>(QString::fromLatin1(item))).center());
        QTest::qWait(50);
    };
    auto clickButton = [this](const char* name) {
        QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        QTest::qWait(50);
    };
    const double oxideTotal = OxideTotalWt;
    struct Case {
        const char* window;
        const char* menuItem;  // opens it; null: the BigD set-up
        const char* box;
        const char* typed;
        std::function<void()> command;
        const char* message;  // "" for none
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"TraceForm", "mnuTraceElements", "tbInput1", "200", [&] { clickMenuItem("mnuSave"); }, "",
         [&] { EXPECT_EQ(saved().BulkTrace(1), 200.0); }},
        {"PartitionCoefsForm", "mnuPartitionCoefs", "tbInput3", "2.5", [&] { clickMenuItem("mnuSave"); }, "",
         [&] { EXPECT_EQ(saved().PartitionCoef(3, OlivinePhase), 2.5); }},
        {"IsotopeSetup", "mnuIsotopes", "tbInput1", "0.7035", [&] { clickMenuItem("mnuSave"); }, "",
         [&] { EXPECT_EQ(saved().IsotopeRatio(0, 0), 0.7035); }},
        {"BigDform", nullptr, "txtbxTi1", "0.5", [&] { clickMenuItem("mnuSave"); }, "",
         [&] { EXPECT_EQ(saved().PyxTiO2(1), 0.5); }},
        {"TraceForm", "mnuTraceElements", "tbInput2", "abc", [&] { clickMenuItem("mnuSave"); },
         "Illegal value entered!", [&] { EXPECT_EQ(saved().BulkTrace(2), 1.0) << "not saved"; }},
        {"SupCalcForm", "mnuSupCalc", "TextboxOxLiq1", "abc", [&] { clickButton("Normalize"); },
         "Illegal value entered!", [&] { EXPECT_EQ(OxideTotalWt, oxideTotal) << "not normalised"; }},
        {"LiquidCalculatorForm", "mnuLiquidCalculator", "tbInput0", "x", [&] { clickButton("Normalize"); },
         "illegal value entered!", [&] { EXPECT_EQ(OxideTotalWt, oxideTotal) << "not normalised"; }},
    };
    std::vector<std::string> messageWindows;
    answers.onBox = [&](QMessageBox* box) {
        messageWindows.push_back(box->parentWidget() ? box->parentWidget()->window()->objectName().toStdString()
                                                     : "");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ", typed " + c.typed);
        answers.seen.clear();
        messageWindows.clear();
        if (*c.message) answers.Answer(QMessageBox::Ok);
        BigDOption(10) = true;
        UpdateDisplay();
        QWidget* w = openEntryWindow(c.menuItem, c.window);
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        typeInto(w, box, c.typed);
        c.command();
        EXPECT_EQ(texts(answers), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        c.expect();
        if (*c.message) {
            EXPECT_EQ(messageWindows, std::vector<std::string>{c.window});
            EXPECT_TRUE(test::waitFor([&] { return QApplication::activeWindow() == w; }))
                << "the box's window has the keyboard again";
            EXPECT_EQ(QApplication::focusWidget(), box);
        } else {
            EXPECT_FALSE(box->isModified()) << "stored";
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible()) top->hide();
    }
    answers.ExpectAllAnsweredAsExpected();
}

}  // namespace
}  // namespace orva
