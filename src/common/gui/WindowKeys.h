// Esc in the windows that have no Cancel button: it does what their close
// box, or where they have none their OK, does, so that every window can be
// left from the keyboard.
#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace orva {

// Runs `action` as a key that leaves the box being edited would: the focus
// goes to `via` (the window's OK) first, so that the box is checked as on
// leaving it; a rejected entry takes the focus back, and then the action
// does not run. Afterwards the focus is where it was (also for the window's
// next showing), so that `via` does not stay a dialog's default button.
// True when the action ran.
bool ActFromKeyboard(QWidget* via, const std::function<void()>& action);

// Presses `ok` from the keyboard, as above.
bool PressFromKeyboard(QAbstractButton* ok);

// Esc closes `window` (a tool window with a close box) as its close box
// does. Key presses that a control of the window does not use reach it.
void CloseOnEscape(QWidget* window);

}  // namespace orva
