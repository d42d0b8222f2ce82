#include "common/gui/WindowKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "common/Host.h"

namespace orva {

namespace {

// The box whose check is running: a message it shows belongs to its window.
QPointer<QWidget> checkedBox;

// A box's leave check, kept as a child of the box so that it goes with it.
class LeaveCheck : public QObject {
public:
    LeaveCheck(QWidget* box, std::function<void()> check)
        : QObject(box), box_(box), check_(std::move(check)) {}
    // True when the check showed no message.
    bool run() const {
        const QPointer<QWidget> outer = checkedBox;
        checkedBox = box_;
        const long before = MessagesShown();
        check_();
        checkedBox = outer;
        return MessagesShown() == before;
    }

private:
    QWidget* box_;
    std::function<void()> check_;
};

// Every box given a leave check, in the order they were given one.
std::vector<QPointer<QWidget>>& checkedBoxes() {
    static std::vector<QPointer<QWidget>> boxes;
    return boxes;
}

const LeaveCheck* leaveCheckOf(const QWidget* box) {
    for (QObject* child : box->children())
        if (const auto* check = dynamic_cast<const LeaveCheck*>(child)) return check;
    return nullptr;
}

// Text the user typed into the box that no check has taken: the checks
// rewrite the box (or clear its modified flag) when they take it.
bool holdsUncheckedText(const QWidget* box) {
    const auto* edit = qobject_cast<const QLineEdit*>(box);
    return edit && edit->isModified() && edit->isEnabled();
}

// A window the user can work in: not a menu, a tool tip or a splash.
bool isWorkWindow(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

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
//
// Leaving a window for another: a mouse press in another window checks the
// boxes left open first, and when a check speaks the press does nothing. A
// window that becomes active has the boxes left open checked once the
// change has settled, which covers the keyboard's ways between windows;
// a window manager activates the window clicked before the press arrives,
// but the press may be handled before that check runs, hence the check on
// the press itself.
class CommandKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isEnabled() && !CheckBoxesLeftOpen(widget->window())) return true;
        } else if (event->type() == QEvent::WindowActivate) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                const QPointer<QWidget> window(widget);
                QTimer::singleShot(0, widget, [window] {
                    if (window && window->isActiveWindow()) CheckBoxesLeftOpen(window);
                });
            }
        } else if (event->type() == QEvent::Shortcut) {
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
    auto& boxes = checkedBoxes();
    std::erase_if(boxes, [](const QPointer<QWidget>& b) { return b.isNull(); });
    boxes.emplace_back(box);
    static QPointer<CommandKeys> keys;
    if (!keys && qApp) {
        keys = new CommandKeys(qApp);
        qApp->installEventFilter(keys);
    }
}

bool CheckBoxBeingEdited(QWidget* window) {
    if (!window) return true;
    if (QWidget* box = window->window()->focusWidget())
        if (const LeaveCheck* check = leaveCheckOf(box); check && !check->run()) return false;
    return CheckBoxesLeftOpen(window);
}

bool CheckBoxesLeftOpen(QWidget* window) {
    if (!window) return true;
    window = window->window();
    // A modal window takes every press and key; what is typed elsewhere
    // waits until it is gone.
    if (QApplication::activeModalWidget() || !isWorkWindow(window)) return true;
    // One pass at a time: a check's message runs the event loop.
    static bool checking = false;
    if (checking) return true;
    const QScopedValueRollback<bool> guard(checking, true);
    // A copy: a check may give other boxes their checks.
    const std::vector<QPointer<QWidget>> boxes = checkedBoxes();
    for (const QPointer<QWidget>& box : boxes) {
        if (!box || box->window() == window || !box->window()->isVisible() || !holdsUncheckedText(box)) continue;
        if (const LeaveCheck* check = leaveCheckOf(box); check && !check->run()) return false;
    }
    return true;
}

QWidget* MessageWindow() {
    if (checkedBox && checkedBox->window()->isVisible()) return checkedBox->window();
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

void ReturnKeyboardTo(QWidget* window) {
    if (!window || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
    // The window manager gives the keyboard of a message that has gone to
    // a window of its own choice, the window that owns this one (the main
    // window) as a rule, and now and then does so after it has handled the
    // request above, which is then lost: asked again once that has settled,
    // while the keyboard is still nowhere or with that owner (not in a
    // window that a command opened meanwhile) and no message is up.
    const QPointer<QWidget> target(window);
    const QPointer<QWidget> owner(window->parentWidget() ? window->parentWidget()->window() : nullptr);
    QTimer::singleShot(250, window, [target, owner] {
        if (!target || !target->isVisible() || target->isActiveWindow() || QApplication::activeModalWidget()) return;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == owner) target->activateWindow();
    });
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
