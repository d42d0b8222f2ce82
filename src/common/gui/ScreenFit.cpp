/*
 * Gives a window the size of its content, or at most the screen's free area with scroll bars where
 * the content is larger. ScrollingContent builds the scroll area and attaches a FitOnShow filter.
 * At each show event the filter measures the content, gets the room from RoomOnScreen and the size
 * from FitWindowSize, and ends with KeepOnScreen.
 */
#include "common/gui/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace orva {

namespace {

// Sizes its window for its content whenever the window is shown.
class FitOnShow : public QObject {
public:
    // The window is the QObject parent, so the filter is deleted with it and needs no other owner.
    FitOnShow(QWidget* window, QWidget* content) : QObject(window), window_(window), content_(content) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            QScreen* screen = window_->screen();
            if (!screen) return false;
            const QSize natural = content_->sizeHint().expandedTo(content_->minimumSizeHint());
            window_->resize(FitWindowSize(natural, RoomOnScreen(window_, screen),
                                          window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
            KeepOnScreen(window_);
        }
        return false;
    }

private:
    QWidget* window_;
    QWidget* content_;
};

}  // namespace

QSize FitWindowSize(QSize natural, QSize room, int scrollBar) {
    if (natural.width() <= room.width() && natural.height() <= room.height()) return natural;
    // A scroll bar in one direction takes room from the other.
    QSize fit = natural;
    // Content of 800 x 600 in a room of 1000 x 500 with a 15-pixel bar becomes 815 x 500.
    if (fit.height() > room.height()) {
        fit.setHeight(room.height());
        fit.rwidth() += scrollBar;
    }
    if (fit.width() > room.width()) {
        fit.setWidth(room.width());
        // The horizontal bar needs height too: 1200 x 490 in that same room becomes 1000 wide and
        // min(505, 500) = 500 high.
        if (natural.height() + scrollBar > fit.height())
            fit.setHeight(std::min(natural.height() + scrollBar, room.height()));
    }
    return fit.boundedTo(room);
}

QSize RoomOnScreen(const QWidget* window, const QScreen* screen) {
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.isEmpty()) frame = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return screen->availableGeometry().size() - frame;
}

void KeepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect outer = window->frameGeometry();
    if (room.contains(outer)) return;
    QPoint to = outer.topLeft();
    // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires; a window wider than the room goes to
    // its left edge.
    to.setX(std::clamp(to.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    to.setY(std::clamp(to.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    window->move(to);
}

QWidget* ScrollingContent(QWidget* window) {
    // The window must not have a layout yet, because this one installs itself on it.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName("contentScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName("content");
    scroll->setWidget(content);
    layout->addWidget(scroll);
    new FitOnShow(window, content);
    return content;
}

}  // namespace orva
