// What the windows' keys do beyond typing.
//
// What a user types into an input box is checked and stored when the user
// leaves the box (or presses Enter in it): clicking a button leaves the box
// first. A command reached without leaving the box (a button's Alt key,
// Return on a dialog's default button, Esc, a menu item) runs the same check
// of the box being edited first, so that what the user typed is what the
// command uses; when the check speaks (a refused entry, a value replaced
// after a range message) the command does not run and the box keeps the
// focus, as after the click that left it.
//
// Esc, in the windows that have no Cancel button, does what their close box,
// or where they have none their OK, does, so that every window can be left
// from the keyboard.
#pragma once

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace orva {

// `check` is what leaving `box` runs (the box's own validation, with the
// same conditions, such as "only when edited"). The first box given one
// puts the keyboard routes of every window (a button's Alt key, Return on
// a dialog's default button) behind the check of the box being edited.
void SetLeaveCheck(QWidget* box, std::function<void()> check);

// Runs the leave check of the box being edited in `window` (the window's
// focus widget), if that is a box with one. True when the check showed no
// message: the command may go on.
bool CheckBoxBeingEdited(QWidget* window);

// Runs `action` when CheckBoxBeingEdited(window) lets it; true when it ran.
bool ActFromKeyboard(QWidget* window, const std::function<void()>& action);

// Presses `ok` from the keyboard, as above.
bool PressFromKeyboard(QAbstractButton* ok);

// A menu item of `window`: its handler runs after the check of the box
// being edited in the window, however the item is chosen.
void ConnectCommand(QAction* item, QWidget* window, std::function<void()> handler);

// Esc closes `window` (a tool window with a close box) as its close box
// does. Key presses that a control of the window does not use reach it.
void CloseOnEscape(QWidget* window);

}  // namespace orva
