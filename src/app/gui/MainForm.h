// The main window: the program's start window and the Qt host of the core.
//
// Every message box, beep, status text, progress report, yield, file and
// printer dialog of the computation arrives here through the Host interface.
// The window shows the run inputs and options, validates what the user types
// into its boxes, owns the menus, the three feedback surfaces (the status
// line, the current-state boxes and the progress panel) and the run lock,
// runs the start-up sequence with the splash and opens the other windows.
#pragma once

#include <QCursor>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <deque>
#include <memory>
#include <string>

#include "app/inputs/RunInputs.h"
#include "common/Constants.h"
#include "common/Host.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTextEdit;

namespace orva {

class AboutOrvaform;
class ExcludeForm;
class InputBox;
class LoadDatabase;
class OptionsForm;
class PlotPicture;
class PlotThermo;
class ProgressPanel;

// Thrown out of a yield after the quit question was answered OK while a
// computation was yielding: the computation unwinds to the command that
// started it, which then ends the program.
struct ProgramEnding {};

class MainForm : public QMainWindow, public Host {
    Q_OBJECT
public:
    // programDir: the directory of the working and result files. Installs the
    // window as the host and its share of UpdateDisplay.
    explicit MainForm(std::string programDir, QWidget* parent = nullptr);
    ~MainForm() override;

    // Host.
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void Beep() override;
    void SetStatus(const std::string& text) override;
    void DoEvents() override;
    void ShowProgress(const ProgressView& view) override;
    void DrawGauge(const GaugeView& view) override;
    void EnableHalt(bool enabled) override;
    std::string ChooseFile(const FileDialogRequest& request) override;
    bool ChoosePrinter() override;
    bool PrintText(const std::string& text, const std::string& fontName, double pointSize,
                   std::string& failure) override;

    // The run's hold on the window. LockForRun: busy pointer, menus, command
    // buttons and input boxes disabled, the controls under the progress panel
    // hidden, the panel shown, Halt enabled, Continue enabled when the pause
    // box is ticked. UnlockAfterRun undoes it and restores the pointer.
    void LockForRun() override;
    void UnlockAfterRun() override;
    // Busy arrow while a locked run computes, plain arrow while it pauses.
    void SetBusyPointer(bool busy) override;
    // "Pause after each step".
    bool PauseAfterEachStep() override;
    void EnableContinue(bool enabled) override;
    void ShowCurrentState(const std::string& tText, const std::string& pText) override;

    // The load handler: keeps the window hidden, sets up the program and
    // reads the working saved-input file; the splash's OK shows the window.
    void Form_Load();
    // The start-up steps: core set-up, database (through the splash),
    // corrections, banner, controls, status.
    void InitiallizeForm();
    // The quit question; a non-zero I on return keeps the window.
    void Form_Unload(int& I);
    // Closes the files the program holds and unloads the other windows.
    void CloseThemAll();

    // The window's share of UpdateDisplay: every input box, the total, the
    // current-state boxes, the option buttons, the menu checks and the
    // exclusion dialog's boxes from the stored values.
    void RefreshControls();

    // The windows opened from the menus (created at first use).
    ExcludeForm* excludeForm();
    OptionsForm* optionsForm();
    AboutOrvaform* aboutForm();
    PlotThermo* plotThermo();
    // The printer chosen in the printer dialog (kept between prints).
    QPrinter& printer() { return printer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Ends the program after the quit question's OK: leaves the event loop.
    // A computation that was yielding has unwound before this is called.
    virtual void EndProgram();

private:
    // The window at its full size where the screen's free area holds it,
    // otherwise as large as that area, the client area scrolling inside.
    void fitToScreen();
    void buildWindow();
    void buildOxideFrame(QWidget* client);
    void buildIntensiveFrame(QWidget* client);
    void buildResultTabs(QWidget* client);
    void buildButtons(QWidget* client);
    void buildMenus();
    QAction* addCommand(QMenu* menu, const char* caption, const char* name, void (MainForm::*handler)());
    void showCurrentState();

    // Entry validation: Enter or leaving a box. Leaving is handled once the
    // focus has settled; a command first settles what is waiting. True when
    // no message was shown.
    bool validateBox(const BoxRef& box, int keyCode);
    void boxLeft(const BoxRef& box);
    bool settleEntries();
    // A command that does not move the focus (an Alt key, a menu item)
    // leaves `box`: what waits is validated, then the box as leaving it is.
    void commandLeaves(InputBox* box);
    // Before a button's command: what waits is validated, then the boxes
    // left open in the other windows (common/gui/WindowKeys.h). True when
    // no message was shown.
    bool readyForCommand();
    InputBox* boxFor(const BoxRef& box) const;

    // Runs a command that may compute and yield; a quit during its yields
    // ends the program once it has unwound.
    template <class Body>
    void runCommand(Body&& body);

    // Handlers.
    void SSTab1Click(int index);
    void StartStop_Click();
    void cmdHalt_Click();
    void cmdContinue_Click();
    void Reset_Click();
    void Normalize_Click();
    void Liquidus_Click();
    void ComputeRedox_Click();
    void OptionEquilibrium_Click();
    void OptionFractionate_Click();
    void optionIsobaric_Click();
    void OptionIsenthalphic_Click();
    void optionIsentropic_Click();
    void optionIsochoric_Click();
    void fO2_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveInputAs_Click();
    void mnuViewOutput_Click();
    void mnuSaveLastRun_Click();
    void mnuPrint_Click();
    void mnuQuit_Click();
    void mnuExcludedPhases_Click();
    void mnuTraceElements_Click();
    void mnuPartitionCoefs_Click();
    void mnuIsotopes_Click();
    void MnuAssimilant_Click();
    void mnuFindLiqudus_Click();
    void mnuFindVapSat_Click();
    void mnuCIPW_Click();
    void LiquidProperties_Click();
    void mnuDataBase_Click();
    void mnuSupCalc_Click();
    void mnuLiquidCalculator_Click();
    void mnuAssimilate_Click();
    void mnuMelt_Click();
    void mnuSolidSolutionModels_Click();
    void mnuStopOnProblemPhase_Click();
    void mnuUseComma_Click();
    void mnuUseSemicolon_Click();
    void mnuHelpSub_Click();
    void mnuAboutOrva_Click();

    std::string programDir_;
    int yieldDepth_ = 0;        // > 0 while DoEvents runs the event loop
    bool ending_ = false;       // the quit question was answered OK
    bool quitPending_ = false;  // ... while a computation was yielding
    bool validating_ = false;   // an entry is being validated
    std::deque<BoxRef> leftBoxes_;  // boxes left, to validate
    QCursor savedCursor_;
    QPrinter printer_;

    QScrollArea* scroll_ = nullptr;
    QSize framedWith_;            // the frame's extra size at the last fit
    bool screenWatched_ = false;  // screen changes are followed

    QPointer<LoadDatabase> splash_;
    QPointer<ExcludeForm> excludeForm_;
    QPointer<OptionsForm> optionsForm_;
    QPointer<AboutOrvaform> aboutForm_;
    QPointer<PlotThermo> plotThermo_;
    QPointer<QWidget> supCalc_;
    QPointer<QWidget> liquidCalculator_;

    // Menus.
    QMenu* mnuFile_ = nullptr;
    QAction* mnuExcludedPhases_ = nullptr;
    QMenu* mnuTraceIsotopes_ = nullptr;
    QAction* MnuAssimilant_ = nullptr;
    QMenu* mnuTools_ = nullptr;
    QMenu* mnuOptions_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QAction* mnuAssimilate_ = nullptr;
    QAction* mnuMelt_ = nullptr;
    QAction* mnuStopOnProblemPhase_ = nullptr;
    QAction* mnuUseComma_ = nullptr;
    QAction* mnuUseSemicolon_ = nullptr;

    // Inputs.
    InputBox* txtbxInput_[NIntensiveBoxes] = {};
    InputBox* TextboxOxLiq_[NOxides + 1] = {};
    QLineEdit* TextboxOxTotal_ = nullptr;
    QPushButton* Normalize_ = nullptr;
    QPushButton* Liquidus_ = nullptr;
    QPushButton* ComputeRedox_ = nullptr;
    QLabel* labelO2Buffer_ = nullptr;
    QComboBox* fO2_ = nullptr;
    QRadioButton* optionIsobaric_ = nullptr;
    QRadioButton* OptionIsenthalphic_ = nullptr;
    QRadioButton* optionIsentropic_ = nullptr;
    QRadioButton* optionIsochoric_ = nullptr;
    QLabel* Label6_ = nullptr;
    QLabel* Label7_ = nullptr;
    QLabel* Label8_ = nullptr;
    QRadioButton* OptionEquilibrium_ = nullptr;
    QRadioButton* OptionFractionate_ = nullptr;

    ProgressPanel* pictProgress_ = nullptr;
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
    QPushButton* cmdPrint_ = nullptr;

    QPushButton* StartStop_ = nullptr;
    QPushButton* cmdContinue_ = nullptr;
    QCheckBox* chkStep_ = nullptr;
    QPushButton* cmdHalt_ = nullptr;
    QPushButton* Reset_ = nullptr;
    QLabel* pboxStatus_ = nullptr;
    QLineEdit* textboxTstatus_ = nullptr;
    QLineEdit* textboxPstatus_ = nullptr;
};

}  // namespace orva
