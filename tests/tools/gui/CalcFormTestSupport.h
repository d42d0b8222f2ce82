// Driving the calculator windows offscreen: the application, typing, Enter,
// and an optional picture of a window for a person to look at.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace orva::test {

inline QApplication& CalcApplication() {
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static int argc = 1;
    static char name[] = "orva_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives as long as the binary
    return *app;
}

// Makes a window the active one, so that focus changes deliver their events.
inline bool Activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    return w->isActiveWindow();
}

inline void SendKey(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Gives the box the focus, selects its text and types over it.
inline void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (QChar c : text) SendKey(box, 0, QString(c));
}

inline void PressEnter(QLineEdit* box) { SendKey(box, Qt::Key_Return); }

// A pick in a list, as the user makes it.
inline void Pick(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Saves a picture of the window when ORVA_SHOT_DIR names a directory.
inline void SaveShot(QWidget* w, const char* fileName) {
    const char* dir = std::getenv("ORVA_SHOT_DIR");
    if (!dir || !*dir) return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLatin1(fileName));
}

}  // namespace orva::test
