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
            bool ok = false;
            const double v = box->text().toDouble(&ok);
            if (ok) stored = v;
            else MsgBox("Illegal value entered!", MsgButtons::OK, MsgIcon::Warning);
            box->setText(QString::number(stored));
        });
    }
    void reject() override { PressFromKeyboard(use); }

    QLineEdit* box;
    QPushButton* use;
    QAction* item;
    double stored = 1.0;
    std::optional<double> used;
};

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

}  // namespace
}  // namespace orva
