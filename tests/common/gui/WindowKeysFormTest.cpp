// The keyboard's commands on a small dialog of the windows' kind: one box
// whose entry is checked and stored when it is left, and a command that
// reads the stored value. Each way of reaching the command without leaving
// the box (a button's Alt key, Return on the default button, Esc, an item
// connected as a menu item is) must check the box first: a good entry is
// stored and used, a bad one gives its message and the command does not
// run. Return reaches the default button only from a box that does not use
// it itself, as this plain box does (the program's own boxes all take it).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <optional>

#include "common/Host.h"
#include "common/gui/WindowKeys.h"
#include "support/Fixtures.h"
#include "support/gui/TestApplication.h"

namespace orva {
namespace {

// A dialog with one box for a number and a command "&Use" that records the
// stored number; the command is the default button, a menu-like item and
// the dialog's Esc.
class NumberDialog : public QDialog {
public:
    NumberDialog() {
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setText(QStringLiteral("1"));
        layout->addWidget(box);
        use = new QPushButton(QStringLiteral("&Use"), this);
        use->setDefault(true);
        layout->addWidget(use);
        connect(use, &QPushButton::clicked, this, [this] { used = stored; });
        item = new QAction(QStringLiteral("Use"), this);
        ConnectCommand(item, this, [this] { used = stored; });
        // Leaving the box stores a number and refuses anything else, as the
        // windows' boxes do.
        SetLeaveCheck(box, [this] {
            if (!box->isModified()) return;
            ++checks;
            bool ok = false;
            const double v = box->text().toDouble(&ok);
            if (ok) {
                stored = v;
            } else {
                messageWindow = MessageWindow();
                MsgBox("Illegal value entered!", MsgButtons::OK, MsgIcon::Warning);
            }
            box->setText(QString::number(stored));
        });
    }
    void reject() override { PressFromKeyboard(use); }

    QLineEdit* box;
    QPushButton* use;
    QAction* item;
    double stored = 1.0;
    std::optional<double> used;
    int checks = 0;
    QWidget* messageWindow = nullptr;  // where the check's message belonged
};

// Makes `w` the active window, as a window manager does.
void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

class WindowKeysTest : public test::CleanState {
protected:
    static void SetUpTestSuite() { test::application(); }
};

// Waits out the press that an Alt key shows before the button acts.
void settle() { QTest::qWait(250); }

TEST_F(WindowKeysTest, EveryKeyboardRouteChecksTheBoxBeingEditedFirst) {
    struct Route {
        const char* what;
        std::function<void(NumberDialog&)> press;
    };
    const Route routes[] = {
        {"the button's Alt key", [](NumberDialog& d) { QTest::keyClick(d.box, Qt::Key_U, Qt::AltModifier); }},
        {"Return on the default button", [](NumberDialog& d) { QTest::keyClick(d.box, Qt::Key_Return); }},
        {"Esc", [](NumberDialog& d) { QTest::keyClick(d.box, Qt::Key_Escape); }},
        {"the menu item", [](NumberDialog& d) { d.item->trigger(); }},
    };
    struct Entry {
        const char* typed;
        std::optional<double> used;  // none: the command did not run
        const char* message;         // "" for none
    };
    const Entry entries[] = {{"7.5", 7.5, ""}, {"x", std::nullopt, "Illegal value entered!"}};
    for (const Route& r : routes) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(r.what) + ", typed " + e.typed);
            hostScript.messages.clear();
            NumberDialog d;
            d.show();
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            d.box->setFocus(Qt::MouseFocusReason);
            d.box->selectAll();
            QTest::keyClicks(d.box, QString::fromLatin1(e.typed));
            r.press(d);
            settle();
            EXPECT_EQ(d.used, e.used);
            ASSERT_EQ(hostScript.messages.size(), *e.message ? 1u : 0u);
            if (*e.message) {
                EXPECT_EQ(hostScript.messages[0].text, e.message);
            }
            // The box keeps the focus either way, with the stored value.
            EXPECT_EQ(QApplication::focusWidget(), d.box);
            EXPECT_EQ(d.box->text(), QString::number(d.stored));
        }
    }
}

// Two windows: the user types into the first and, without leaving its box,
// reaches a command of the second: by a click (the press reaches the second
// window before any activation does), or by its Alt key or menu item once
// the second window has been made active (as a window manager does when
// the user changes windows from the keyboard), or only makes the second
// window active. The first window's box is checked before the command, or
// as the second window becomes active: a good entry is stored and the
// command uses it; a bad one gives its message, which belongs to the first
// window (not the active one), and the box keeps the focus of its window
// with the stored value; a command that the message came before does not
// run (one given after it uses the stored value). A box left without an
// edit is not checked again.
TEST_F(WindowKeysTest, LeavingAWindowChecksItsBoxBeforeAnotherWindowsCommand) {
    struct Route {
        const char* what;
        bool activates;  // the second window is made active first
        std::function<void(NumberDialog& other)> command;
    };
    const Route routes[] = {
        {"a click on the other window's button", false,
         [](NumberDialog& o) { QTest::mouseClick(o.use, Qt::LeftButton); }},
        {"its Alt key", true, [](NumberDialog& o) { QTest::keyClick(o.use, Qt::Key_U, Qt::AltModifier); }},
        {"its menu item", true, [](NumberDialog& o) { o.item->trigger(); }},
        {"no command", true, nullptr},
    };
    struct Entry {
        const char* typed;  // nullptr: the box left as it was
        double stored;
        bool message;
    };
    const Entry entries[] = {{"7.5", 7.5, false}, {"x", 1.0, true}, {nullptr, 1.0, false}};
    for (const Route& r : routes) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(r.what) + ", typed " + (e.typed ? e.typed : "nothing"));
            hostScript.messages.clear();
            NumberDialog typedIn, other;
            // The other window's command reports what the first one stores.
            QObject::disconnect(other.use, nullptr, &other, nullptr);
            QObject::connect(other.use, &QPushButton::clicked, &other, [&] { other.used = typedIn.stored; });
            other.item = new QAction(QStringLiteral("Use"), &other);
            ConnectCommand(other.item, &other, [&] { other.used = typedIn.stored; });
            other.show();
            typedIn.show();
            activate(&typedIn);
            typedIn.box->setFocus(Qt::MouseFocusReason);
            typedIn.box->selectAll();
            if (e.typed) QTest::keyClicks(typedIn.box, QString::fromLatin1(e.typed));
            if (r.activates) {
                activate(&other);
                QTest::qWait(30);
                EXPECT_EQ(typedIn.stored, e.stored) << "checked as the window was left";
                EXPECT_EQ(hostScript.messages.size(), e.message ? 1u : 0u);
            }
            if (r.command) {
                r.command(other);
                settle();
            }
            EXPECT_EQ(typedIn.stored, e.stored);
            EXPECT_EQ(typedIn.checks, e.typed ? 1 : 0);
            ASSERT_EQ(hostScript.messages.size(), e.message ? 1u : 0u);
            if (e.message) {
                EXPECT_EQ(typedIn.messageWindow, &typedIn) << "the message belongs to the box's window";
            }
            const bool commandRan = r.command && !(e.message && !r.activates);
            EXPECT_EQ(other.used.has_value(), commandRan);
            if (commandRan) {
                EXPECT_EQ(*other.used, e.stored);
            }
            EXPECT_EQ(typedIn.focusWidget(), typedIn.box);
            EXPECT_EQ(typedIn.box->text(), QString::number(typedIn.stored));
        }
    }
}

// The window a message belongs to when no box's check raised it: the
// active window; none when no window is shown.
TEST_F(WindowKeysTest, MessageWithoutABoxBelongsToTheActiveWindow) {
    NumberDialog d;
    EXPECT_EQ(MessageWindow(), nullptr);
    d.show();
    activate(&d);
    EXPECT_EQ(MessageWindow(), &d);
}

}  // namespace
}  // namespace orva
