// The main window: the program's start window and the Qt host of the core.
//
// Every message box, beep, status text, progress report and yield of the
// computation arrives here through the Host interface. The window owns the
// three feedback surfaces (the status line, the current-state boxes and the
// progress panel) and runs the start-up sequence with the splash.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

#include "common/Host.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace orva {

class LoadDatabase;
class PlotPicture;
class ProgressPanel;

class MainForm : public QMainWindow, public Host {
    Q_OBJECT
public:
    // programDir: the directory of the working and result files. Installs the
    // window as the host.
    explicit MainForm(std::string programDir, QWidget* parent = nullptr);
    ~MainForm() override;

    // Host.
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void Beep() override;
    void SetStatus(const std::string& text) override;
    void DoEvents() override;
    void ShowProgress(const ProgressView& view) override;

    // The load handler: keeps the window hidden and sets up the program; the
    // splash's OK shows the window.
    void Form_Load();
    // The start-up steps: core set-up, database (through the splash),
    // corrections, banner, controls, status.
    void InitiallizeForm();
    // The quit question; a non-zero I on return keeps the window.
    void Form_Unload(int& I);
    // Closes the files the program holds and unloads the other windows.
    void CloseThemAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Ends the program after the quit question's OK: leaves the event loop,
    // or, when a computation is yielding inside it, ends the process there and
    // then so that the computation does not go on.
    virtual void EndProgram();

private:
    void buildWindow();
    void buildResultTabs(QWidget* client);
    void showCurrentState();
    // The result tabs' click: redraws the plot of the tab now selected.
    void SSTab1Click(int index);

    std::string programDir_;
    int yieldDepth_ = 0;   // > 0 while DoEvents runs the event loop
    bool ending_ = false;  // the quit question was answered OK

    QPointer<LoadDatabase> splash_;
    ProgressPanel* pictProgress_ = nullptr;
    QComboBox* fO2_ = nullptr;
    QTextEdit* rtOutput_ = nullptr;
    QTabWidget* sstab1_ = nullptr;
    PlotPicture* pOutputMassSolids_ = nullptr;
    PlotPicture* pOutputAFM_ = nullptr;
    PlotPicture* pOutputSpider_ = nullptr;
    PlotPicture* pOutputIsotopes_ = nullptr;
    // The isotope-axis lists on the isotope picture: their positions are the
    // isotope systems of the plot's axes.
    QComboBox* cbIsotopeX_ = nullptr;
    QComboBox* cbIsotopeY_ = nullptr;
    QPushButton* cmdContinue_ = nullptr;
    QPushButton* cmdHalt_ = nullptr;
    QLabel* pboxStatus_ = nullptr;
    QLineEdit* textboxTstatus_ = nullptr;
    QLineEdit* textboxPstatus_ = nullptr;
};

}  // namespace orva
