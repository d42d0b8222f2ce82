#include "common/gui/WindowKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace orva {

namespace {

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

bool ActFromKeyboard(QWidget* via, const std::function<void()>& action) {
    QWidget* window = via->window();
    const QPointer<QWidget> before = window->focusWidget();
    via->setFocus(Qt::OtherFocusReason);
    if (window->focusWidget() != via) return false;
    action();
    if (before && before != via) before->setFocus(Qt::OtherFocusReason);
    return true;
}

bool PressFromKeyboard(QAbstractButton* ok) {
    return ActFromKeyboard(ok, [ok] { ok->click(); });
}

void CloseOnEscape(QWidget* window) { new EscapeCloses(window); }

}  // namespace orva
