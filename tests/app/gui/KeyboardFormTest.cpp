// Every window can be left from the keyboard: Esc does what the close box
// does, or, where a window has neither Cancel nor close box, its OK. (The
// splash's Return is tried on a real display, tests/gui/GuiDriver.cpp:
// offscreen windows always have the keyboard.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <string>

#include "app/gui/FormTestSupport.h"
#include "trace/gui/BigDForm.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {
namespace {

using test::pressKey;

// Where the user's keys go in a window: its first entry box, or its first
// list where it has none.
QWidget* keyTarget(QWidget* window) {
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisibleTo(window) && e->isEnabled() && !e->isReadOnly()) return e;
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (c->isVisibleTo(window)) return c;
    return window;
}

class LeavingByKeyboard : public test::StartedMainFormTest {
protected:
    // Esc in `window` as a user presses it: the window active, the focus in
    // it. True when the window is gone or hidden afterwards.
    static bool escapeLeaves(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QWidget* target = keyTarget(window);
        target->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        const QPointer<QWidget> w(window);
        pressKey(target, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !w || !w->isVisible();
    }
    test::ModalAnswers answers;
};

// Each window of the menus, those with a Cancel or an OK that is also the
// cancel button as well as those without.
TEST_F(LeavingByKeyboard, EscLeavesEveryWindow) {
    for (const test::MenuWindow& o : test::MenuWindows) {
        SCOPED_TRACE(o.window);
        QWidget* w = test::OpenFromMenu(*form, o.action, o.window);
        if (!w) continue;
        EXPECT_TRUE(escapeLeaves(w));
    }
    // The assimilation window gave the main window back.
    EXPECT_TRUE(form->isEnabled());

    // The BigD set-up, opened from the partition coefficients.
    QWidget* coefficients = test::OpenFromMenu(*form, "mnuPartitionCoefs", "PartitionCoefsForm");
    ASSERT_NE(coefficients, nullptr);
    coefficients->findChild<QPushButton*>("cmdSetupBigD")->click();
    QWidget* bigd = &BigDDialog();
    ASSERT_TRUE(bigd->isVisible());
    EXPECT_TRUE(escapeLeaves(bigd));
    EXPECT_TRUE(escapeLeaves(coefficients));
    answers.ExpectAllAnsweredAsExpected();
}

// Return where no control uses it presses a dialog's default button: from a
// check box, the windows whose OK is the default button are left.
TEST_F(LeavingByKeyboard, ReturnPressesTheDefaultButton) {
    struct Case {
        const char* window;
        const char* checkBox;
    };
    const Case cases[] = {{"ExcludeForm", "Check1"},
                          {"OptionsForm", "chkPhase2"},
                          {"PartitionCoefsForm", "chkDisableBigD"},
                          {"BigDform", "chkOption1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = nullptr;
        if (std::string(c.window) == "BigDform") {
            QWidget* coefficients = test::OpenFromMenu(*form, "mnuPartitionCoefs", "PartitionCoefsForm");
            ASSERT_NE(coefficients, nullptr);
            coefficients->findChild<QPushButton*>("cmdSetupBigD")->click();
            coefficients->hide();
            w = &BigDDialog();
        } else {
            for (const test::MenuWindow& o : test::MenuWindows)
                if (std::string(o.window) == c.window) w = test::OpenFromMenu(*form, o.action, o.window);
        }
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        auto* box = w->findChild<QWidget*>(QString::fromLatin1(c.checkBox));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        pressKey(box, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
    }
    answers.ExpectAllAnsweredAsExpected();
}

// The Liquid Calculator's OK takes Return when it has the focus, as a
// dialog's button does.
TEST_F(LeavingByKeyboard, ReturnOnTheLiquidCalculatorsOK) {
    QWidget* w = test::OpenFromMenu(*form, "mnuLiquidCalculator", "LiquidCalculatorForm");
    ASSERT_NE(w, nullptr);
    auto* ok = w->findChild<QPushButton*>("Command1");
    ok->setFocus(Qt::TabFocusReason);
    pressKey(ok, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace orva
