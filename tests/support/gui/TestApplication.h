// The one QApplication of a window-test binary, made on first use.
#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace orva::test {

// The tests run modal loops of their own and never the application's loop,
// so closing the last window must not end the program.
inline QApplication& application() {
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static int argc = 1;
    static char name[] = "orva_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives as long as the binary
    app->setQuitOnLastWindowClosed(false);
    return *app;
}

}  // namespace orva::test
