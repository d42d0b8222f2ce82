// Windows that show all of themselves on a small screen (a laptop at a
// display scale of 2): where the screen's free area holds a window it has
// its full size; where it does not, the window is as large as that area and
// its content scrolls inside it.
#pragma once

#include <QSize>

class QScreen;
class QWidget;

namespace orva {

// The size of a window whose content is `natural` on a screen area of
// `room`: the natural size where it fits, otherwise no larger than the room,
// with space for the scroll bars the content then needs.
QSize FitWindowSize(QSize natural, QSize room, int scrollBar);

// The room a window has on a screen: the screen's free area less the window
// manager's frame around the window, or less a title bar's height while the
// window has no frame yet.
QSize RoomOnScreen(const QWidget* window, const QScreen* screen);

// Moves a visible window whose frame reaches past its screen's free area
// back onto it, as far as the area holds it.
void KeepOnScreen(QWidget* window);

// Puts a scroll area into `window` and returns the widget inside it, which
// takes the window's layout and content. Each time the window is shown it
// is given the size FitWindowSize chooses for that content, and kept on its
// screen.
QWidget* ScrollingContent(QWidget* window);

}  // namespace orva
