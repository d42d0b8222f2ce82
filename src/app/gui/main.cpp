// The orva executable: the Qt application around the main window.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/gui/MainForm.h"
#include "app/inputs/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orva"));

    // The working and result files live in the per-user data directory
    // (~/.local/share/Orva on Linux), created at the first start.
    const QString programDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(programDir);
    // The file dialogs start among the user's documents until a file has
    // been chosen.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
    orva::UserDocumentsDir = documents.toStdString();

    orva::MainForm mainForm(programDir.toStdString());
    mainForm.Form_Load();
    try {
        return app.exec();
    } catch (const orva::ProgramEnding&) {
        // The quit question was answered OK while a window other than the
        // main window was computing: its computation has unwound to here.
        return 0;
    }
}
