// The orva executable: the Qt application around the main window.
#include <QApplication>
#include <QStandardPaths>

#include "app/MainForm.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orva"));

    // The working and result files live beside the executable, or in the
    // per-user data directory when that is not writable.
    const std::string programDir = orva::ChooseProgramDirectory(
        QCoreApplication::applicationDirPath().toStdString(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());

    orva::MainForm mainForm(programDir);
    mainForm.Form_Load();
    try {
        return app.exec();
    } catch (const orva::ProgramEnding&) {
        // The quit question was answered OK while a window other than the
        // main window was computing: its computation has unwound to here.
        return 0;
    }
}
