// Driving the calculator windows offscreen: the application, a fixture that
// opens a window on a clean start-up state, typing, Enter, and an optional
// picture of a window for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdlib>

#include "app/inputs/Startup.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "support/gui/TestApplication.h"

namespace orva::test {

// The tables loaded as at start-up; the test opens its window into `form`,
// which the fixture deletes at the end.
template <class Form>
class CalcFormFixture : public CleanState {
protected:
    static void SetUpTestSuite() { application(); }

    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
    void TearDown() override {
        delete form.data();
        CleanState::TearDown();
    }

    template <class T>
    T* child(const QString& name) {
        T* w = form->template findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* input(int b) { return child<QLineEdit>(QStringLiteral("tbInput%1").arg(b)); }
    QLineEdit* oxide(int i) { return child<QLineEdit>(QStringLiteral("TextboxOxLiq%1").arg(i)); }

    QPointer<Form> form;
};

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
