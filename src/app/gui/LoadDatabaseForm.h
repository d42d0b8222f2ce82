// The start-up splash `LoadDatabase`: shows the version while the built-in
// database loads, then waits for its OK, which brings up the main window.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace orva {

class LoadDatabase : public QFrame {
    Q_OBJECT
public:
    // mainWindow: the window that OK shows (not owned).
    explicit LoadDatabase(QWidget* mainWindow);

    // The load handler: shows the splash with the version, runs the table
    // loaders with OK disabled and enables OK when they are done.
    void Form_Load();
    // The splash takes the keyboard, with the focus on OK, so that Return
    // confirms it: when it comes up, and again after a message of the
    // start-up has closed over it.
    void TakeKeyboard();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // OK: show the main window, hide the splash and unload it.
    void cmndOK_Click();

    QWidget* mainWindow_;
    QLabel* label1_ = nullptr;
    QPushButton* cmndOK_ = nullptr;
};

}  // namespace orva
