// The one QApplication of a window-test binary, made on first use, with the
// fonts pinned to one family whatever the machine has installed.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <cstdlib>

namespace orva::test {

// The family every window and plot font resolves to in this process:
// ORVA_PINNED_FONT, or DejaVu Sans (a bare machine's) when it is not set.
inline QString PinnedFontFamily() {
    const char* family = std::getenv("ORVA_PINNED_FONT");
    return family && *family ? QString::fromLocal8Bit(family) : QStringLiteral("DejaVu Sans");
}

// Points fontconfig at the build tree's file for the pinned family (see
// tests/CMakeLists.txt), before Qt first asks it for a font.
inline void PinFonts() {
#ifdef ORVA_TEST_FONTS_DIR
    QString file = PinnedFontFamily().toLower();
    file.remove(QLatin1Char(' '));
    const QByteArray path = QByteArrayLiteral(ORVA_TEST_FONTS_DIR "/") + file.toLocal8Bit() + ".conf";
    setenv("FONTCONFIG_FILE", path.constData(), 1);
#endif
}

// Until the first pointer event Qt holds the pointer's position as infinity;
// at a scale factor other than 1 the first modal window maps it to pixels,
// and with the tests' floating-point traps on that conversion stops the
// binary. A user's pointer is always somewhere: one move over a window of
// our own puts it on the screen.
inline void PlacePointer() {
    QWidget w;
    w.setGeometry(0, 0, 40, 40);
    w.show();
    if (w.windowHandle()) QTest::mouseMove(w.windowHandle(), QPoint(20, 20));
}

// The tests run modal loops of their own and never the application's loop,
// so closing the last window must not end the program.
inline QApplication& application() {
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    PinFonts();
    static int argc = 1;
    static char name[] = "orva_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives as long as the binary
    app->setQuitOnLastWindowClosed(false);
    PlacePointer();
    return *app;
}

}  // namespace orva::test
