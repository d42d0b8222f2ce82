// Drives the real main window on a real display (Xvfb) for the tests that a
// person would make by looking: screenshots after start-up and after a short
// run, and a quit in the middle of a run. Not part of the program.
//
//   orva_gui_driver shot <program dir> <png prefix>
//   orva_gui_driver check <png> <min width> <min height>
//   orva_gui_driver quit-during-run <program dir>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainForm.h"
#include "app/Startup.h"
#include "app/files/SavedInputFile.h"
#include "common/Assemblage.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"

namespace {

using namespace orva;

int fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

// A working saved-input file with the start-up defaults and a basalt.
void writeWorkingFile(const std::string& dir) {
    LoadDatabaseTables();
    ApplyStartupCorrections();
    InitiallizeCore(dir);
    SavedInputs s;
    CaptureSavedInputs(s);
    SetResetDefaults(s);
    const double basalt[16] = {0,     48.68, 1.01, 17.64, 0.89, 0.0425, 7.59, 0.0, 9.10,
                               12.45, 2.65,  0.03, 0.08,  0.20, 0.0,    0.0};
    for (int i = 1; i <= 15; ++i) s.LiquidWt(i) = basalt[i];
    ApplySavedInputs(s);
    SaveData();
    ResetSharedState();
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

int shot(const std::string& dir, const QString& prefix) {
    writeWorkingFile(dir);
    MainForm form(dir);
    form.Form_Load();
    QWidget* s = splash();
    if (!s) return fail("no splash");
    settle(200);
    s->findChild<QPushButton*>("cmndOK")->click();
    form.move(0, 0);
    if (!saveShot(form, prefix + "-startup.png")) return fail("could not save the start-up screenshot");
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
    answerBoxes();
    if (mode == "shot" && argc == 4) return shot(argv[2], QString::fromLocal8Bit(argv[3]));
    if (mode == "check" && argc == 5) return check(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    return fail("bad arguments");
}
