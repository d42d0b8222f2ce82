// Drives the real main window on a real display (Xvfb) for the tests that a
// person would make by looking: screenshots after start-up and after a short
// run, and a quit in the middle of a run. Not part of the program.
//
//   orva_gui_driver shot <program dir> <png prefix>
//       <prefix>-startup.png after the splash's OK, <prefix>-running.png
//       during a short run on the real engine, <prefix>-run.png and
//       <prefix>-run-mass.png after it
//   orva_gui_driver check <png> <min width> <min height>
//   orva_gui_driver splash-keyboard
//       the splash has the keyboard when it comes up, and Return confirms it
//   orva_gui_driver splash-first-start
//       the first start's message comes up over the splash with the
//       keyboard and Return closes it; the splash then has the keyboard
//       again, and Return confirms it
//   orva_gui_driver quit-during-run
//       a long run, the close box pressed in its middle and the quit
//       question answered OK: the program must end by itself, with no file
//       of its directory left open
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/files/SavedInputFile.h"
#include "app/gui/MainForm.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "output/ResultFiles.h"
#include "support/WorkingFile.h"

namespace {

using namespace orva;

int fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QWidget* splash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "LoadDatabase") return w;
    return nullptr;
}

// Answers every message box with its default button, after a moment in which
// it can be seen.
void answerBoxes() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "message: %s\n", box->text().toStdString().c_str());
            if (QAbstractButton* b = box->button(QMessageBox::Ok))
                b->click();
            else if (QAbstractButton* y = box->button(QMessageBox::Yes))
                y->click();
            else
                box->reject();
        }
    });
    timer->start();
}

bool saveShot(MainForm& form, const QString& path) {
    form.raise();
    settle(300);
    QPixmap shot = form.screen()->grabWindow(form.winId());
    return shot.save(path, "PNG");
}

// Typed into an intensive box and entered, as a user does.
void enterBox(MainForm& form, int k, const QString& text) {
    auto* box = form.findChild<QLineEdit*>(QStringLiteral("txtbxInput%1").arg(k));
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
}

bool startWindow(MainForm& form) {
    form.Form_Load();
    QWidget* s = splash();
    if (!s) return false;
    settle(200);
    s->findChild<QPushButton*>("cmndOK")->click();
    form.move(0, 0);
    form.activateWindow();
    settle(200);
    return true;
}

QWidget* visibleWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

bool grab(QWidget* w, const QString& path) {
    w->raise();
    settle(150);
    return w->screen()->grabWindow(w->winId()).save(path, "PNG");
}

// Opens each window from its menu (the BigD set-up from the partition
// coefficients' button), shoots it (the assimilation window once per tab,
// the Mineral Calculator with a phase of eight end-members chosen) and
// closes it again.
int shootWindows(MainForm& form, const QString& dialogs) {
    struct Opened {
        const char* action;
        const char* window;
        const char* file;
        int wait;
    };
    const Opened all[] = {{"mnuExcludedPhases", "ExcludeForm", "exclude", 100},
                          {"mnuSolidSolutionModels", "OptionsForm", "options", 100},
                          {"mnuAboutOrva", "AboutOrvaform", "about", 4000},
                          {"mnuTraceElements", "TraceForm", "trace", 100},
                          {"mnuPartitionCoefs", "PartitionCoefsForm", "partition", 100},
                          {"mnuIsotopes", "IsotopeSetup", "isotopes", 100},
                          {"mnuDataBase", "PlotThermo", "plot-database", 300},
                          {"mnuSupCalc", "SupCalcForm", "mineral-calculator", 100},
                          {"mnuLiquidCalculator", "LiquidCalculatorForm", "liquid-calculator", 100},
                          {"MnuAssimilant", "AssimilantForm", "assimilation", 300}};
    for (const Opened& o : all) {
        form.findChild<QAction*>(o.action)->trigger();
        settle(o.wait);
        QWidget* w = visibleWindow(o.window);
        if (!w) return fail(std::string("no window ") + o.window);
        const QString base = dialogs + QString::fromLatin1(o.file);
        // The whole window on the screen's free area (its content scrolls
        // where the area is smaller than the window).
        const QRect free = w->screen()->availableGeometry();
        std::fprintf(stderr, "%s at %d,%d %dx%d on %dx%d\n", o.window, w->frameGeometry().x(), w->frameGeometry().y(),
                     w->frameGeometry().width(), w->frameGeometry().height(), free.width(), free.height());
        if (!free.contains(w->frameGeometry())) return fail(std::string(o.window) + " does not lie on the screen");
        if (auto* phases = w->findChild<QComboBox*>("ComboPhases")) {
            // Spinel: eight rows of end-members, X and R boxes.
            phases->setCurrentIndex(7);
            QMetaObject::invokeMethod(phases, "activated", Q_ARG(int, 7));
            settle(100);
        }
        if (auto* plot = w->findChild<QPushButton*>("cmdPlot")) {
            // The database plot with a curve and its values drawn.
            plot->click();
            settle(300);
        }
        if (auto* tabs = w->findChild<QTabWidget*>()) {
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                if (!grab(w, base + QStringLiteral("-%1.png").arg(t + 1)))
                    return fail(std::string("could not save ") + o.file);
            }
        } else if (!grab(w, base + QStringLiteral(".png"))) {
            return fail(std::string("could not save ") + o.file);
        }
        if (std::string(o.window) == "PartitionCoefsForm") {
            w->findChild<QPushButton*>("cmdSetupBigD")->click();
            settle(100);
            QWidget* bigd = visibleWindow("BigDform");
            if (!bigd) return fail("no window BigDform");
            if (!grab(bigd, dialogs + QStringLiteral("bigd.png"))) return fail("could not save bigd");
            bigd->hide();
        }
        if (auto* ok = w->findChild<QPushButton*>("cmdOK"); ok && std::string(o.window) == "AssimilantForm")
            ok->click();
        w->hide();
        settle(50);
    }
    form.setEnabled(true);
    return 0;
}

int shot(const std::string& dir, const QString& prefix) {
    test::WriteWorkingFile(dir);
    MainForm form(dir);
    if (!startWindow(form)) return fail("no splash");
    if (!saveShot(form, prefix + "-startup.png")) return fail("could not save the start-up screenshot");
    // The whole screen, to see whether the window fits on it.
    if (!form.screen()->grabWindow(0).save(prefix + "-screen.png", "PNG"))
        return fail("could not save the screen");
    // The window stays on the screen's free area; where the client area
    // does not fit, it scrolls, and the shot scrolled to its far corner
    // shows the rest.
    const QRect free = form.screen()->availableGeometry();
    auto* scroll = form.findChild<QScrollArea*>("clientScroll");
    if (!scroll) return fail("no scroll area");
    const bool scrolls = scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible();
    std::fprintf(stderr, "screen %dx%d, window %dx%d, scroll bars: %s\n", free.width(), free.height(),
                 form.frameGeometry().width(), form.frameGeometry().height(), scrolls ? "yes" : "no");
    if (!free.contains(form.frameGeometry())) return fail("the main window does not fit on its screen");
    const QSize natural = scroll->widget()->size() + QSize(0, form.menuBar()->height());
    if (natural.width() <= free.width() && natural.height() + 40 <= free.height() && scrolls)
        return fail("scroll bars on a screen that holds the whole window");
    if (scrolls) {
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        if (!saveShot(form, prefix + "-startup-scrolled.png")) return fail("could not save the scrolled shot");
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }

    // Every other window, each opened from its menu as a user opens it.
    if (int r = shootWindows(form, QFileInfo(prefix).path() + QStringLiteral("/dialog-"))) return r;

    // A short fractional run of the basalt from 1200 to 1150 °C at 1 kbar on
    // the real engine, with a look at the window while it runs. An optimised
    // build runs it in about 0.1 s, so the look is tried every 10 ms.
    enterBox(form, 0, QStringLiteral("1200"));
    enterBox(form, 1, QStringLiteral("1150"));
    enterBox(form, 2, QStringLiteral("-25"));
    enterBox(form, 3, QStringLiteral("1000"));
    enterBox(form, 4, QStringLiteral("1000"));
    QMetaObject::invokeMethod(form.findChild<QWidget*>("OptionFractionate"), "click");
    bool runningShot = false;
    auto* during = new QTimer(&form);
    during->setInterval(10);
    QObject::connect(during, &QTimer::timeout, [&] {
        if (runningShot || !RunActive) return;
        auto* panel = form.findChild<QWidget*>("pictProgress");
        if (!panel || panel->isHidden()) return;
        runningShot = saveShot(form, prefix + "-running.png");
    });
    during->start();
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>("StartStop")->click();
    during->stop();
    std::fprintf(stderr, "run took %.1f s\n", clock.elapsed() / 1000.0);
    if (!runningShot) return fail("no screenshot during the run");
    if (!saveShot(form, prefix + "-run.png")) return fail("could not save the screenshot after the run");
    auto* tabs = form.findChild<QTabWidget*>("SSTab1");
    // Each result tab after the run: Mass Solids, AFM Plot, Spider Plot,
    // Isotopes.
    const char* names[] = {"", "mass", "afm", "spider", "isotopes"};
    for (int t = 1; t <= 4; ++t) {
        tabs->setCurrentIndex(t);
        if (!saveShot(form, prefix + "-run-" + names[t] + ".png"))
            return fail("could not save the " + std::string(names[t]) + " plot");
    }
    return 0;
}

// Files below dir that this process holds open.
int openFilesIn(const QString& dir) {
    int n = 0;
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (fds.hasNext()) {
        const QFileInfo fd(fds.next());
        if (fd.symLinkTarget().startsWith(canonical + "/")) {
            std::fprintf(stderr, "open: %s\n", fd.symLinkTarget().toStdString().c_str());
            ++n;
        }
    }
    return n;
}

int quitDuringRun() {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return fail("no scratch directory");
    const std::string dir = scratch.path().toStdString();
    test::WriteWorkingFile(dir);
    int result = 0;
    {
        MainForm form(dir);
        if (!startWindow(form)) return fail("no splash");
        // A long run: 1200 to 800 °C in steps of 2 °C.
        enterBox(form, 0, QStringLiteral("1200"));
        enterBox(form, 1, QStringLiteral("800"));
        enterBox(form, 2, QStringLiteral("-2"));
        int filesDuringRun = -1;
        // Half a second into the run: note the open files and press the close
        // box; the quit question is answered OK by answerBoxes.
        QTimer::singleShot(0, &form, [&] {
            QTimer::singleShot(500, &form, [&] {
                filesDuringRun = openFilesIn(QString::fromStdString(dir));
                std::fprintf(stderr, "quit with the run active: %d\n", int(RunActive));
                form.close();
            });
            form.findChild<QPushButton*>("StartStop")->click();
        });
        QElapsedTimer clock;
        clock.start();
        const int code = QApplication::exec();
        std::fprintf(stderr, "event loop left after %.1f s with %d\n", clock.elapsed() / 1000.0, code);
        if (filesDuringRun != 4) result = fail("the run did not hold its four result files open when quit");
        if (RunFiles.Output.IsOpen()) result = fail("the report is still open");
        if (openFilesIn(QString::fromStdString(dir)) != 0) result = fail("files left open");
        if (code != 0) result = fail("exit code");
    }
    return result;
}

// The splash as it comes up: it must have the keyboard, so that Return
// (delivered where the keyboard is) confirms it and brings up the window.
int splashKeyboard() {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return fail("no scratch directory");
    const std::string dir = scratch.path().toStdString();
    test::WriteWorkingFile(dir);
    MainForm form(dir);
    form.Form_Load();
    QWidget* s = splash();
    if (!s) return fail("no splash");
    settle(300);
    auto* ok = s->findChild<QPushButton*>("cmndOK");
    std::fprintf(stderr, "active window: %s, focus: %s\n",
                 QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none",
                 QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    if (QApplication::activeWindow() != s || QApplication::focusWidget() != ok)
        return fail("the splash does not have the keyboard");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
    settle(200);
    if (!form.isVisible() || splash()) return fail("Return did not confirm the splash");
    return 0;
}

// The first start, without a working copy: the message that says so comes
// up over the splash. Each Return is delivered where the keyboard is: the
// first must close the message, the second confirm the splash.
int splashFirstStart() {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return fail("no scratch directory");
    const std::string dir = scratch.path().toStdString();
    MainForm form(dir);
    QString message;
    bool messageHadKeyboard = false;
    QElapsedTimer clock;
    clock.start();
    auto* answer = new QTimer(&form);
    answer->setInterval(50);
    QObject::connect(answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !message.isEmpty()) return;
        QWidget* focus = QApplication::focusWidget();
        const bool hasKeyboard = QApplication::activeWindow() == box && focus && box->isAncestorOf(focus);
        // The window system may take a moment to hand it the keyboard.
        if (!hasKeyboard && clock.elapsed() < 5000) return;
        message = box->text();
        messageHadKeyboard = hasKeyboard;
        std::fprintf(stderr, "message: %s; keyboard: %s\n", qPrintable(message), hasKeyboard ? "yes" : "no");
        if (!hasKeyboard) {
            box->reject();
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
    });
    answer->start();
    form.Form_Load();
    answer->stop();
    if (!message.startsWith(QStringLiteral("RESET.ORV file not found"))) return fail("no first-start message");
    if (!messageHadKeyboard) return fail("the message did not have the keyboard");
    if (QApplication::activeModalWidget()) return fail("Return did not close the message");
    QWidget* s = splash();
    if (!s) return fail("no splash");
    auto* ok = s->findChild<QPushButton*>("cmndOK");
    // The keyboard comes back as the window system reports it.
    QElapsedTimer wait;
    wait.start();
    while ((QApplication::activeWindow() != s || QApplication::focusWidget() != ok) && wait.elapsed() < 2000) settle(50);
    std::fprintf(stderr, "active window: %s, focus: %s\n",
                 QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none",
                 QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    if (QApplication::activeWindow() != s || QApplication::focusWidget() != ok)
        return fail("the splash does not have the keyboard after the message");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
    settle(200);
    if (!form.isVisible() || splash()) return fail("Return did not confirm the splash");
    return 0;
}

int check(const QString& path, int minWidth, int minHeight) {
    QImage img(path);
    if (img.isNull()) return fail("cannot read " + path.toStdString());
    if (img.width() < minWidth || img.height() < minHeight)
        return fail("image " + std::to_string(img.width()) + "x" + std::to_string(img.height()) + " too small");
    // Drawn, not blank: many colours, and no single colour covering nearly
    // everything.
    QSet<QRgb> colours;
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            colours.insert(p);
            ++counts[p];
        }
    int most = 0;
    for (int c : counts) most = std::max(most, c);
    const double share = double(most) / (double(img.width()) * img.height());
    std::printf("%s: %dx%d, %d colours, largest colour share %.2f\n", path.toStdString().c_str(), img.width(),
                img.height(), int(colours.size()), share);
    if (colours.size() < 16) return fail("too few colours: blank window");
    if (share > 0.9) return fail("one colour covers the window: blank");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orva"));
    if (argc < 2) return fail("no mode");
    const std::string mode = argv[1];
    // The first start's message is answered from the keyboard by its test.
    if (mode != "splash-first-start") answerBoxes();
    if (mode == "shot" && argc == 4) return shot(argv[2], QString::fromLocal8Bit(argv[3]));
    if (mode == "quit-during-run" && argc == 2) return quitDuringRun();
    if (mode == "splash-keyboard" && argc == 2) return splashKeyboard();
    if (mode == "splash-first-start" && argc == 2) return splashFirstStart();
    if (mode == "check" && argc == 5) return check(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    return fail("bad arguments");
}
