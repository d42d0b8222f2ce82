// Support for the offscreen window tests: the application object, answers to
// the modal dialogs (message boxes, file and printer dialogs) given while
// they are up, a main window whose end of program is only recorded, and a
// working saved-input file for start-up.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/DeferredChanges.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/gui/MainForm.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "support/WorkingFile.h"
#include "support/gui/TestApplication.h"

namespace orva::test {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool expected = true;
};

struct SeenFileDialog {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList nameFilters;
    QString defaultSuffix, directory;
    bool confirmOverwrite = false;
    bool expected = true;
};

// Answers modal dialogs from a queue while they are up, in the order they
// come; a dialog that nobody expected is recorded and dismissed so that a
// test cannot hang.
class ModalAnswers {
public:
    ModalAnswers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    // The next message box: press b.
    void Answer(QMessageBox::StandardButton b) { queue_.push_back(b); }
    // The next file dialog: choose path ("" cancels).
    void AnswerFile(const QString& path) { queue_.push_back(FileAnswer{path}); }
    // The next printer dialog: accept or cancel.
    void AnswerPrinter(bool accept) { queue_.push_back(PrinterAnswer{accept}); }
    bool AllUsed() const { return queue_.empty(); }
    // A test's end: every queued answer was used and every message box that
    // came up was one the test expected.
    void ExpectAllAnsweredAsExpected() const {
        EXPECT_TRUE(AllUsed()) << "a dialog that the test expected never came";
        for (const SeenBox& b : seen) EXPECT_TRUE(b.expected) << "unexpected message box: " << b.text.toStdString();
    }
    // Called with each message box while it is up, before it is answered.
    std::function<void(QMessageBox*)> onBox;
    std::vector<SeenBox> seen;
    std::vector<SeenFileDialog> fileDialogs;
    int printerDialogs = 0, unexpectedOther = 0;

private:
    struct FileAnswer {
        QString path;
    };
    struct PrinterAnswer {
        bool accept;
    };
    using Item = std::variant<QMessageBox::StandardButton, FileAnswer, PrinterAnswer>;

    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == handled_) return;
        handled_ = w;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const bool ok = !queue_.empty() && std::holds_alternative<QMessageBox::StandardButton>(queue_.front());
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), ok});
            if (onBox) onBox(box);
            if (!ok) {
                box->reject();
                return;
            }
            QAbstractButton* b = box->button(std::get<QMessageBox::StandardButton>(queue_.front()));
            queue_.pop_front();
            if (b)
                b->click();
            else
                box->reject();
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            const bool ok = !queue_.empty() && std::holds_alternative<FileAnswer>(queue_.front());
            fileDialogs.push_back({dialog->acceptMode(), dialog->nameFilters(), dialog->defaultSuffix(),
                                   dialog->directory().absolutePath(),
                                   !dialog->testOption(QFileDialog::DontConfirmOverwrite), ok});
            if (!ok) {
                dialog->reject();
                return;
            }
            const QString path = std::get<FileAnswer>(queue_.front()).path;
            queue_.pop_front();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // Accepting may raise the overwrite question; it is answered by
            // the next poll.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return;
        }
        if (auto* dialog = qobject_cast<QPrintDialog*>(w)) {
            ++printerDialogs;
            const bool ok = !queue_.empty() && std::holds_alternative<PrinterAnswer>(queue_.front());
            if (!ok) {
                ++unexpectedOther;
                dialog->reject();
                return;
            }
            const bool accept = std::get<PrinterAnswer>(queue_.front()).accept;
            queue_.pop_front();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
            return;
        }
        ++unexpectedOther;
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    }

    QTimer timer_;
    std::deque<Item> queue_;
    QPointer<QWidget> handled_;
};

// The main window with the program's end replaced by a record of it: the
// test has no event loop to leave.
class TestMainForm : public MainForm {
public:
    using MainForm::MainForm;
    int ended = 0;
    int beeps = 0;
    void Beep() override { ++beeps; }

protected:
    void EndProgram() override { ++ended; }
};

inline QWidget* findSplash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "LoadDatabase") return w;
    return nullptr;
}

// Start-up as the user sees it: the window's load, then OK on the splash.
// False when no splash came up.
inline bool StartAndConfirm(MainForm& form) {
    form.Form_Load();
    QWidget* splash = findSplash();
    if (!splash) return false;
    splash->findChild<QPushButton*>("cmndOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// A main window on a new working file in the program directory dir, started
// and confirmed as above; null when no splash came up.
inline std::unique_ptr<TestMainForm> StartedMainForm(const std::string& dir) {
    WriteWorkingFile(dir);
    auto form = std::make_unique<TestMainForm>(dir);
    if (!StartAndConfirm(*form)) return nullptr;
    return form;
}

// The fixture of the tests on a started main window: a fresh shared state, a
// program directory of the test's own, the window started and its splash
// confirmed. TearDown closes the window and leaves the shared state fresh.
class StartedMainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { application(); }

    void SetUp() override {
        ResetSharedState();
        DropDeferredChanges();
        ASSERT_TRUE(dir.isValid());
        form = StartedMainForm(prog());
        ASSERT_TRUE(form);
    }
    void TearDown() override {
        closeForm();
        DropDeferredChanges();
        ResetSharedState();
    }

    // Destroys the window and whatever it left for deferred deletion.
    void closeForm() {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string prog() const { return dir.path().toStdString(); }

    // The working copy of the inputs the window saves (Reset.orv), read
    // back; a failure to read or parse it fails the test.
    SavedInputs savedWorkingCopy() const {
        std::string text, failure;
        SavedInputs s;
        EXPECT_TRUE(ReadWholeFile(PathIn(prog(), "Reset.orv"), text, failure) && ParseSavedInputFile(text, s, failure))
            << failure;
        return s;
    }

    QTemporaryDir dir;
    std::unique_ptr<TestMainForm> form;
};

// The windows the main window's menus open: the menu item and the window's
// object name.
struct MenuWindow {
    const char* action;
    const char* window;
};
inline constexpr MenuWindow MenuWindows[] = {
    {"mnuExcludedPhases", "ExcludeForm"},    {"mnuSolidSolutionModels", "OptionsForm"},
    {"mnuAboutOrva", "AboutOrvaform"},       {"mnuTraceElements", "TraceForm"},
    {"mnuPartitionCoefs", "PartitionCoefsForm"}, {"mnuIsotopes", "IsotopeSetup"},
    {"mnuDataBase", "PlotThermo"},           {"mnuSupCalc", "SupCalcForm"},
    {"mnuLiquidCalculator", "LiquidCalculatorForm"}, {"MnuAssimilant", "AssimilantForm"},
};

// The window `window` (its object name) as the menu item `action` opens it;
// null, with a test failure, when it does not come up.
inline QWidget* OpenFromMenu(MainForm& form, const char* action, const char* window) {
    QAction* a = form.findChild<QAction*>(QString::fromLatin1(action));
    EXPECT_NE(a, nullptr) << action;
    if (!a) return nullptr;
    a->trigger();
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(window) && w->isVisible()) return w;
    ADD_FAILURE() << "no window " << window;
    return nullptr;
}

// Key presses delivered to the widget with the focus.
inline void typeInto(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

inline void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Runs the event loop until cond holds or the time is up.
template <class Cond>
bool waitFor(Cond cond, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace orva::test
