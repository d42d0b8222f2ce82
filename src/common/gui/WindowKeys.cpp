#include "common/gui/WindowKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QWidget>
#include <utility>

#include "common/Host.h"

namespace orva {

namespace {

// A box's leave check, kept as a child of the box so that it goes with it.
class LeaveCheck : public QObject {
public:
    LeaveCheck(QWidget* box, std::function<void()> check) : QObject(box), check_(std::move(check)) {}
    void run() const { check_(); }

private:
    std::function<void()> check_;
};

// Return in a dialog reaches it when the control with the focus does not
// use the key; the dialog then clicks its default button (when that is shown
// and enabled), as QDialog does.
bool pressesDefaultButton(QDialog* dialog, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods != Qt::NoModifier && !(mods == Qt::KeypadModifier && key->key() == Qt::Key_Enter)) return false;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible()) return b->isEnabled();
    return false;
}

// The keys that press a button without taking the focus out of the box
// being edited: a button's Alt key (which Qt delivers to the button as a
// shortcut) and Return on a dialog's default button. The check of the box
// runs first; when it speaks, the key does nothing more.
class CommandKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            // An Alt key that several controls share only moves the focus
            // (which leaves the box) and presses nothing.
            if (button && !static_cast<QShortcutEvent*>(event)->isAmbiguous() &&
                !CheckBoxBeingEdited(button->window()))
                return true;
        } else if (event->type() == QEvent::KeyPress) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && pressesDefaultButton(dialog, static_cast<QKeyEvent*>(event)) &&
                !CheckBoxBeingEdited(dialog))
                return true;
        }
        return false;
    }
};

class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            window_->close();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

void SetLeaveCheck(QWidget* box, std::function<void()> check) {
    new LeaveCheck(box, std::move(check));
    static QPointer<CommandKeys> keys;
    if (!keys && qApp) {
        keys = new CommandKeys(qApp);
        qApp->installEventFilter(keys);
    }
}

bool CheckBoxBeingEdited(QWidget* window) {
    if (!window) return true;
    QWidget* box = window->window()->focusWidget();
    if (!box) return true;
    for (QObject* child : box->children()) {
        if (const auto* check = dynamic_cast<const LeaveCheck*>(child)) {
            const long before = MessagesShown();
            check->run();
            return MessagesShown() == before;
        }
    }
    return true;
}

bool ActFromKeyboard(QWidget* window, const std::function<void()>& action) {
    if (!CheckBoxBeingEdited(window)) return false;
    action();
    return true;
}

bool PressFromKeyboard(QAbstractButton* ok) {
    return ActFromKeyboard(ok->window(), [ok] { ok->click(); });
}

void ConnectCommand(QAction* item, QWidget* window, std::function<void()> handler) {
    QObject::connect(item, &QAction::triggered, window, [window, handler = std::move(handler)] {
        if (CheckBoxBeingEdited(window)) handler();
    });
}

void CloseOnEscape(QWidget* window) { new EscapeCloses(window); }

}  // namespace orva
