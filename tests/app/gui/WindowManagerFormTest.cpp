// Leaving a window for another, on an X display with a window manager: the
// pointer and the keys come from the X server (xdotool's input goes through
// the server and the window manager as a user's does), so the window clicked
// is activated, and the keyboard given, by the window manager before the
// click arrives, as on a desktop. What the user typed in the window left is
// what the other window's command uses; a refused entry's message stands
// over the window whose box raised it, and once it is answered that window
// has the keyboard, in the box. The offscreen platform cannot show this: it
// has no window manager, and its windows are given the keyboard when asked.
// ctest runs these under tests/gui/own-display.sh --window-manager
// (gui.window_manager_*); elsewhere they are skipped.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/gui/FormTestSupport.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {
namespace {

// xdotool with its arguments; false when it failed.
bool xdo(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// Lets the X server, the window manager and the window catch up.
void settle(int ms = 150) { QTest::qWait(ms); }

// A message as it came up, and what the keyboard did with it.
struct SeenMessage {
    QString text;
    QString window;       // the object name of the window it stands over
    bool hadKeyboard;     // the message was the active window
};

// Answers each message box with Return from the X server once the window
// manager has given it the keyboard (as a user presses Return on it), and
// records it. A message that never gets the keyboard is recorded so and
// closed from here, so that a test cannot hang.
class ReturnOnMessages {
public:
    ReturnOnMessages() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    std::vector<SeenMessage> seen;

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == handled_) return;
        if (box != current_) {
            current_ = box;
            waited_.start();
        }
        const bool active = QApplication::activeWindow() == box;
        if (!active && waited_.elapsed() < 3000) return;
        QWidget* over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        seen.push_back({box->text(), over ? over->objectName() : QString(), active});
        if (active)
            xdo({"key", "Return"});
        else
            box->reject();
        current_ = nullptr;
        handled_ = box;
    }

    QTimer timer_;
    QPointer<QMessageBox> current_, handled_;
    QElapsedTimer waited_;
};

class WindowManagerTest : public test::StartedMainFormTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X with a window manager (ctest -R gui.window_manager)";
        StartedMainFormTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000)) << "the main window never got the keyboard";
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isVisible()) w->hide();
        StartedMainFormTest::TearDown();
    }

    // A left click at the middle of `w` (or at `at` in it), from the X server.
    void click(QWidget* w, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) at = w->rect().center();
        // The server counts device pixels: the window's units times its
        // scale factor.
        const QPointF global = QPointF(w->mapToGlobal(at)) * w->devicePixelRatioF();
        ASSERT_TRUE(xdo({"mousemove", QString::number(qRound(global.x())), QString::number(qRound(global.y())),
                         "click", "1"}));
        settle();
    }
    // The user moves `window` aside where it covers `target` (a dialog the
    // window manager put over the main window's buttons), so that a click
    // on `target` reaches it. False when no place on the screen leaves it
    // free.
    bool uncover(QWidget* target, QWidget* window, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) at = target->rect().center();
        // On a screen too small for the main window its client area
        // scrolls: the user scrolls to the target first.
        if (auto* scroll = form->findChild<QScrollArea*>("clientScroll"); scroll && scroll->isAncestorOf(target))
            scroll->ensureWidgetVisible(target);
        const QPoint point = target->mapToGlobal(at);
        const QRect aim = QRect(target->mapToGlobal(QPoint(0, 0)), target->size()) & QRect(point - QPoint(40, 15), QSize(80, 30));
        auto reaches = [&] { return QApplication::widgetAt(point) == target; };
        if (reaches()) return true;
        const QRect free = window->screen()->availableGeometry();
        const QSize frame = window->frameGeometry().size();
        const QPoint offset = window->pos() - window->frameGeometry().topLeft();
        const QPoint corners[] = {{aim.right() + 20, aim.top()},
                                  {aim.left() - 20 - frame.width(), aim.top()},
                                  {aim.left(), aim.bottom() + 20},
                                  {aim.left(), aim.top() - 20 - frame.height()},
                                  {free.right() - frame.width(), free.bottom() - frame.height()},
                                  {free.left(), free.bottom() - frame.height()},
                                  {free.right() - frame.width(), free.top()}};
        for (QPoint corner : corners) {
            const QRect place(corner, frame);
            if (!free.contains(place) || place.intersects(aim)) continue;
            window->move(corner + offset);
            if (test::waitFor(reaches, 2000)) return true;
        }
        return false;
    }
    // Keys typed where the X server's keyboard is.
    void type(const char* text) {
        ASSERT_TRUE(xdo({"type", "--delay", "20", QString::fromUtf8(text)}));
        settle();
    }
    void key(const char* keys) {
        ASSERT_TRUE(xdo({"key", QString::fromLatin1(keys)}));
        settle(300);
    }
    // The user clicks into `box` and replaces its text by typing (a box
    // that had the keyboard already takes the click as a place for the
    // cursor: Ctrl+A selects the text).
    void retype(QLineEdit* box, const char* text) {
        click(box);
        ASSERT_TRUE(test::waitFor([box] { return QApplication::focusWidget() == box; }, 3000))
            << "the click did not put the keyboard in " << box->objectName().toStdString() << "; active "
            << activeName() << "; the box at " << box->mapToGlobal(QPoint(0, 0)).x() << ","
            << box->mapToGlobal(QPoint(0, 0)).y() << ", its window at " << box->window()->geometry().x() << ","
            << box->window()->geometry().y();
        key("ctrl+a");
        type(text);
        ASSERT_EQ(box->text(), QString::fromUtf8(text));
    }
    static std::string activeName() {
        QWidget* a = QApplication::activeWindow();
        QWidget* f = QApplication::focusWidget();
        return (a ? a->objectName().toStdString() : "no window") + ", keyboard in " +
               (f ? f->objectName().toStdString() : "nothing");
    }
    // `window` active, with the keyboard in `box`.
    static bool hasKeyboard(QWidget* window, QLineEdit* box) {
        return test::waitFor(
            [=] { return QApplication::activeWindow() == window && QApplication::focusWidget() == box; }, 3000);
    }

    QWidget* open(const char* menuItem, const char* window) {
        QWidget* w = test::OpenFromMenu(*form, menuItem, window);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w, 5000)) << window << "; active " << activeName();
            // Where the window manager has put it.
            settle(300);
        }
        return w;
    }
    // The set-up of BigD, from the partition-coefficient dialog, with its
    // first TiO2 box open for entries.
    QWidget* openBigD() {
        BigDOption(10) = true;
        UpdateDisplay();
        QWidget* coefficients = open("mnuPartitionCoefs", "PartitionCoefsForm");
        if (!coefficients) return nullptr;
        click(coefficients->findChild<QPushButton*>("cmdSetupBigD"));
        QWidget* w = &BigDDialog();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 5000)) << "BigDform; active " << activeName();
        settle(300);
        return w;
    }
    QPushButton* execute() { return form->findChild<QPushButton*>("StartStop"); }
    QLineEdit* boxIn(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    ReturnOnMessages messages;
};

// The windows with input boxes, each with a box and the key of a command
// that checks it.
struct BoxWindow {
    const char* window;
    const char* menuItem;  // null: the BigD set-up
    const char* box;
    const char* commandKey;
    bool leftForMain;      // the main window can be clicked while it is open
};
const BoxWindow BoxWindows[] = {
    {"MainForm", nullptr, "TextboxOxLiq1", "alt+x", false},
    {"TraceForm", "mnuTraceElements", "tbInput1", "alt+o", true},
    {"PartitionCoefsForm", "mnuPartitionCoefs", "tbInput3", "alt+o", true},
    {"IsotopeSetup", "mnuIsotopes", "tbInput1", "Escape", true},
    {"BigDform", nullptr, "txtbxTi1", "alt+o", true},
    // The assimilation set-up disables the main window while it is open.
    {"AssimilantForm", "MnuAssimilant", "tbInput5", "alt+o", false},
    {"SupCalcForm", "mnuSupCalc", "TextboxOxLiq1", "alt+n", true},
    {"LiquidCalculatorForm", "mnuLiquidCalculator", "TextboxOxLiq1", "alt+n", true},
};

// A refused entry, checked by a command of the box's own window (its key)
// and, where the main window can be reached, by a click on the main
// window's Execute: the message stands over the box's window and has the
// keyboard; once Return has answered it, the box's window is active with
// the keyboard in the box (typing replaces the restored value), Execute has
// not run, and Esc still leaves the window.
TEST_F(WindowManagerTest, RefusedEntryMessageBelongsToTheBoxsWindow) {
    for (const BoxWindow& b : BoxWindows) {
        for (bool byMain : {false, true}) {
            if (byMain && !b.leftForMain) continue;
            SCOPED_TRACE(std::string(b.window) + (byMain ? ", left for Execute" : ", its own command"));
            messages.seen.clear();
            QWidget* w = form.get();
            if (b.menuItem)
                w = open(b.menuItem, b.window);
            else if (std::string(b.window) == "BigDform")
                w = openBigD();
            ASSERT_NE(w, nullptr);
            QLineEdit* box = boxIn(w, b.box);
            ASSERT_NE(box, nullptr);
            const QString stored = box->text();

            retype(box, "abc");
            if (byMain) {
                ASSERT_TRUE(uncover(execute(), w)) << "the window covers Execute wherever it stands";
                click(execute());
            } else
                key(b.commandKey);
            ASSERT_TRUE(test::waitFor([this] { return !messages.seen.empty(); }, 5000)) << "no message";
            settle(300);
            ASSERT_EQ(messages.seen.size(), 1u);
            EXPECT_EQ(messages.seen[0].text.toStdString(), "Illegal value entered!");
            EXPECT_EQ(messages.seen[0].window.toStdString(), b.window) << "the message stands over its box's window";
            EXPECT_TRUE(messages.seen[0].hadKeyboard);
            EXPECT_TRUE(hasKeyboard(w, box)) << "active: " << activeName();
            EXPECT_EQ(box->text(), stored);
            EXPECT_FALSE(RunActive);
            // The keys go to the box, its text selected.
            type("5");
            EXPECT_EQ(box->text(), "5");
            if (w != form.get()) {
                // (The calculators go when closed.)
                const QPointer<QWidget> left(w);
                key("Escape");
                EXPECT_TRUE(test::waitFor([left] { return !left || !left->isVisible(); }, 3000))
                    << "Esc did not leave the window";
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top != form.get() && top->isVisible()) top->hide();
            } else {
                key("Return");
            }
            EXPECT_EQ(messages.seen.size(), 1u);
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000));
        }
    }
}

// A value typed in a dialog, the dialog left by a click on a command of the
// main window: the command uses it. File > Save, chosen with the mouse,
// writes it to the working copy; Execute's run reports it.
TEST_F(WindowManagerTest, ValueTypedInADialogIsWhatTheMainWindowsCommandsUse) {
    auto saved = [&] { return savedWorkingCopy(); };
    struct Case {
        const char* window;
        const char* menuItem;
        const char* box;
        const char* typed;
        std::function<double(const SavedInputs&)> savedValue;
        double expected;
    };
    const Case cases[] = {
        {"TraceForm", "mnuTraceElements", "tbInput1", "200", [](const SavedInputs& s) { return s.BulkTrace(1); },
         200.0},
        {"PartitionCoefsForm", "mnuPartitionCoefs", "tbInput3", "2.5",
         [](const SavedInputs& s) { return s.PartitionCoef(3, OlivinePhase); }, 2.5},
        {"IsotopeSetup", "mnuIsotopes", "tbInput1", "0.7035", [](const SavedInputs& s) { return s.IsotopeRatio(0, 0); },
         0.7035},
        {"BigDform", nullptr, "txtbxTi1", "0.5", [](const SavedInputs& s) { return s.PyxTiO2(1); }, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = c.menuItem ? open(c.menuItem, c.window) : openBigD();
        ASSERT_NE(w, nullptr);
        retype(boxIn(w, c.box), c.typed);
        QMenuBar* bar = form->menuBar();
        QAction* file = form->findChild<QAction*>("mnuFileItem");
        ASSERT_TRUE(uncover(bar, w, bar->actionGeometry(file).center()));
        click(bar, bar->actionGeometry(file).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the File menu did not open";
        click(menu, menu->actionGeometry(form->findChild<QAction*>("mnuSave")).center());
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(c.savedValue(saved()), c.expected);
        EXPECT_TRUE(QApplication::activeWindow() == form.get()) << "the click left the dialog for the main window";
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible()) top->hide();
    }

    // Cl typed in the Trace Elements dialog and Execute clicked: the run's
    // report gives the bulk Cl the user typed. A one-step run.
    TStop = TStart;
    UpdateDisplay();
    QWidget* trace = open("mnuTraceElements", "TraceForm");
    ASSERT_NE(trace, nullptr);
    retype(boxIn(trace, "tbInput1"), "300");
    ASSERT_TRUE(uncover(execute(), trace));
    click(execute());
    ASSERT_TRUE(test::waitFor([] { return !RunActive; }, 120000));
    ASSERT_TRUE(test::waitFor([this] { return !messages.seen.empty(); }, 120000));
    EXPECT_EQ(messages.seen.back().text.toStdString(), "Execution completed!");
    EXPECT_EQ(BulkTrace(1), 300.0);
    std::string report, failure;
    ASSERT_TRUE(ReadWholeFile(PathIn(prog(), "Output.txt"), report, failure)) << failure;
    const auto bulk = report.find("BULK TRACE ELEMENT CONCENTRATIONS:");
    ASSERT_NE(bulk, std::string::npos);
    // The symbols' row, Cl first, then the values' row.
    const auto symbols = report.find("\tCl\t", bulk);
    ASSERT_NE(symbols, std::string::npos);
    const auto values = report.find('\n', symbols) + 1;
    const auto end = report.find('\t', values + 1);
    EXPECT_EQ(report.substr(values + 1, end - values - 1), "300.00") << report.substr(bulk, 300);
}

}  // namespace
}  // namespace orva
