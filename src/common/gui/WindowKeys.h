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
// What is typed in one window is also what a command given from another one
// uses: leaving a window for another of the program's windows, by the mouse
// or the keyboard, checks the box being edited in the window left as
// leaving the box does, and every command first checks every box of the
// other open windows that holds text not yet checked. A check that speaks
// there stops the command; its message belongs to the box's window, which
// has the keyboard again, in the box, once the message is answered.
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
// focus widget), if that is a box with one, then CheckBoxesLeftOpen(window).
// True when no check showed a message: the command may go on.
bool CheckBoxBeingEdited(QWidget* window);

// Runs the leave check of every box of the other open windows that holds
// text the user typed and no check has taken yet (the box a window was left
// with, for one); stops at the first check that shows a message and returns
// false. Nothing while a modal window (a message, a file dialog) is up.
bool CheckBoxesLeftOpen(QWidget* window);

// The window a message shown now belongs to: while a box's check runs, the
// box's window (which need not be the active one: the user may have left it
// for the window whose command checks it); otherwise the active window.
// Null when neither is shown.
QWidget* MessageWindow();

// A message that belonged to `window` has been answered: the window comes
// to the front with the keyboard, which goes to its focus widget (the box
// whose check spoke).
void ReturnKeyboardTo(QWidget* window);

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
