// The main window around a run, offscreen, with the minimiser and the results
// writer replaced by stand-ins (the run driver, the window and the event loop
// are the real ones): the control states before, during and after a run,
// Halt, the pause with Continue, the quit question in the middle of a run, and
// option changes made during a run that wait for its end.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DeferredChanges.h"
#include "app/RunDriver.h"
#include "app/gui/ExcludeForm.h"
#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "app/gui/OptionsForm.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "output/ResultFiles.h"

namespace orva {
namespace {

using test::ModalAnswers;
using test::TestMainForm;

// What the window shows of one control: enabled, and not hidden (a control
// on a tab page that is not selected counts as shown).
struct ControlState {
    bool enabled, visible;
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

class RunLockTest : public test::StartedMainFormTest {
protected:
    void SetUp() override {
        StartedMainFormTest::SetUp();
        if (HasFatalFailure()) return;

        // The stand-in minimiser: the system stays one liquid; each call
        // yields once, as the minimiser's progress report does, and then runs
        // the test's script for that call.
        RunEngine.CalcStablePhases = [this](double&, double&) {
            ++engineCalls;
            for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i);
            DoEvents();
            if (script) script(engineCalls);
        };
        // No physical state to check.
        RunEngine.StepWholeness = [](double, const MassBooks&) { return std::string(); };
        // The stand-in writer counts the step (the run gives the liquid its
        // grams itself).
        RunEngine.OutputResults = [this](std::string& Text, StepRecord&) {
            ++outputs;
            ++StepNumber;
            RunFiles.Output.WriteLine("step " + std::to_string(outputs));
            Text = "report " + std::to_string(outputs);
        };
    }
    void TearDown() override {
        RunEngine = {};
        closeForm();
        answers.ExpectAllAnsweredAsExpected();
        StartedMainFormTest::TearDown();
    }

    template <class T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QString status() { return child<QLabel>("pboxStatus")->text(); }

    // Every control the run lock touches or leaves live, by name.
    std::map<std::string, ControlState> controlStates() {
        std::map<std::string, ControlState> s;
        auto put = [&s](const std::string& name, QWidget* w) {
            s[name] = {w->isEnabled(), !w->isHidden()};
        };
        for (const char* m : {"mnuFile", "mnuTraceIsotopes", "mnuTools", "mnuOptions", "mnuHelp"}) {
            QAction* a = child<QMenu>(m)->menuAction();
            s[m] = {a->isEnabled(), a->isVisible()};
        }
        for (const char* a : {"mnuExcludedPhases", "MnuAssimilant"}) {
            QAction* act = child<QAction>(a);
            s[a] = {act->isEnabled(), act->isVisible()};
        }
        for (const char* b : {"StartStop", "Liquidus", "Normalize", "ComputeRedox", "Reset", "cmdContinue",
                              "cmdHalt"})
            put(b, button(b));
        for (int i = 1; i <= 15; ++i)
            put("oxide" + std::to_string(i), child<QLineEdit>(qPrintable(QStringLiteral("TextboxOxLiq%1").arg(i))));
        for (int k = 0; k <= 12; ++k)
            put("box" + std::to_string(k), child<QLineEdit>(qPrintable(QStringLiteral("txtbxInput%1").arg(k))));
        for (const char* w : {"fO2", "labelO2Buffer", "Label6", "Label7", "Label8"}) put(w, child<QWidget>(w));
        for (const char* r : {"optionIsobaric", "OptionIsenthalphic", "optionIsentropic", "optionIsochoric",
                              "OptionEquilibrium", "OptionFractionate"})
            put(r, child<QWidget>(r));
        put("pictProgress", child<QWidget>("pictProgress"));
        put("chkStep", child<QWidget>("chkStep"));
        put("SSTab1", child<QWidget>("SSTab1"));
        put("cbIsotopeX", child<QWidget>("cbIsotopeX"));
        return s;
    }

    ModalAnswers answers;
    std::function<void(int call)> script;
    int engineCalls = 0, outputs = 0;
};

// Files of the program directory that this process holds open.
std::vector<std::string> openFilesIn(const QString& directory) {
    std::vector<std::string> open;
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(canonical + "/")) open.push_back(target.toStdString());
    }
    return open;
}

TEST_F(RunLockTest, ControlStatesBeforeDuringAndAfterARun) {
    const std::map<std::string, ControlState> idle = controlStates();
    std::map<std::string, ControlState> running;
    Qt::CursorShape runningCursor = Qt::ArrowCursor;
    bool activeDuringRun = false;
    QString statusDuringRun;
    script = [&](int call) {
        if (call != 1) return;
        running = controlStates();
        runningCursor = form->cursor().shape();
        activeDuringRun = RunActive;
        statusDuringRun = status();
    };
    answers.Answer(QMessageBox::Ok);  // "Execution completed!"
    button("StartStop")->click();

    // Before: everything usable, the progress panel hidden, Halt and
    // Continue off.
    for (const auto& [name, st] : idle) {
        SCOPED_TRACE(name);
        const bool progressPanel = name == "pictProgress";
        const bool runOnly = name == "cmdHalt" || name == "cmdContinue";
        EXPECT_EQ(st.visible, !progressPanel);
        EXPECT_EQ(st.enabled, !progressPanel && !runOnly);
    }

    // During: menus, command buttons and boxes 0-6 and the oxides disabled;
    // the controls under the progress panel hidden; Halt, the pause box, the
    // mode buttons, the tabs and the isotope lists live.
    std::vector<std::string> disabled = {"mnuFile",   "mnuTraceIsotopes", "mnuTools",    "mnuOptions",
                                         "mnuHelp",   "mnuExcludedPhases", "MnuAssimilant", "StartStop",
                                         "Normalize", "Reset",            "cmdContinue", "box0",
                                         "box1",      "box2",             "box3",        "box4",
                                         "box5",      "box6"};
    for (int i = 1; i <= 15; ++i) disabled.push_back("oxide" + std::to_string(i));
    const std::vector<std::string> hidden = {"Liquidus", "ComputeRedox", "fO2", "labelO2Buffer", "Label6", "Label7",
                                             "Label8", "optionIsobaric", "OptionIsenthalphic", "optionIsentropic",
                                             "optionIsochoric", "box7", "box8", "box9", "box10", "box11", "box12"};
    const std::vector<std::string> live = {"cmdHalt", "chkStep", "OptionEquilibrium", "OptionFractionate",
                                           "SSTab1", "cbIsotopeX", "pictProgress"};
    ASSERT_FALSE(running.empty());
    for (const std::string& n : disabled) EXPECT_FALSE(running[n].enabled) << n;
    for (const std::string& n : hidden) EXPECT_FALSE(running[n].visible) << n;
    for (const std::string& n : live) EXPECT_TRUE(running[n].enabled && running[n].visible) << n;
    EXPECT_EQ(runningCursor, Qt::BusyCursor);
    EXPECT_TRUE(activeDuringRun);
    EXPECT_EQ(statusDuringRun, " Finding stable assemblage...");

    // After: as before, with the run's ending in the status line.
    EXPECT_EQ(controlStates(), idle);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(RunActive);
    EXPECT_FALSE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(status(), " Finding stable assemblage... Done.");
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "Execution completed!");
    // 1000 to 800 °C in steps of -20 °C.
    EXPECT_EQ(engineCalls, 11);
    // The boxes show what the run left: the current state and the liquid.
    EXPECT_EQ(child<QLineEdit>("textboxTstatus")->text(), " T: 800.00 °C");
    EXPECT_TRUE(openFilesIn(dir.path()).empty());
}

TEST_F(RunLockTest, CrystallisationModeCanChangeBetweenSteps) {
    std::vector<bool> fractionateSeen;
    script = [&](int call) {
        fractionateSeen.push_back(FractionateFlag);
        if (call == 2) child<QRadioButton>("OptionFractionate")->click();
        if (call == 3) HaltFlag = true;
    };
    button("StartStop")->click();
    ASSERT_EQ(fractionateSeen.size(), 3u);
    EXPECT_FALSE(fractionateSeen[1]);
    EXPECT_TRUE(fractionateSeen[2]);
}

TEST_F(RunLockTest, HaltEndsTheRunAtItsNextCheck) {
    // Halt pressed while the minimiser yields in the second equilibrium.
    script = [&](int call) {
        if (call != 2) return;
        QTimer::singleShot(0, button("cmdHalt"), [this] { button("cmdHalt")->click(); });
        DoEvents();
    };
    button("StartStop")->click();
    EXPECT_EQ(engineCalls, 2);
    EXPECT_EQ(outputs, 2);  // the initial record and the first step
    EXPECT_EQ(status(), " Calculation aborted.");
    EXPECT_FALSE(HaltFlag);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(button("StartStop")->isEnabled());
    EXPECT_FALSE(button("cmdHalt")->isEnabled());
    EXPECT_TRUE(answers.seen.empty());  // no "Execution completed!"
    EXPECT_TRUE(openFilesIn(dir.path()).empty());
}

TEST_F(RunLockTest, PauseWaitsForContinueWithThePlainPointer) {
    child<QCheckBox>("chkStep")->setChecked(true);
    struct Paused {
        QString status;
        Qt::CursorShape cursor;
        bool continueEnabled;
        int calls;
    };
    std::vector<Paused> pauses;
    bool continueAtLock = false;
    script = [&](int call) {
        if (call == 1) continueAtLock = button("cmdContinue")->isEnabled();
        if (call == 3) child<QCheckBox>("chkStep")->setChecked(false);  // no pause after this step
    };
    // Whenever the run waits, note what the window shows and press Continue.
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!status().startsWith(" Calculation paused")) return;
        if (!pauses.empty() && pauses.back().calls == engineCalls) return;
        pauses.push_back({status(), form->cursor().shape(), button("cmdContinue")->isEnabled(), engineCalls});
        button("cmdContinue")->click();
    });
    watcher.start();
    answers.Answer(QMessageBox::Ok);  // "Execution completed!"
    button("StartStop")->click();
    watcher.stop();

    EXPECT_TRUE(continueAtLock);
    // Pauses after the outputs of steps 1 and 2; unticked during step 3.
    ASSERT_EQ(pauses.size(), 2u);
    for (const Paused& p : pauses) {
        EXPECT_EQ(p.status, " Calculation paused... Press 'Continue' to resume, 'Halt' to end");
        EXPECT_EQ(p.cursor, Qt::ArrowCursor);
        EXPECT_TRUE(p.continueEnabled);
    }
    EXPECT_EQ(engineCalls, 11);
    EXPECT_FALSE(button("cmdContinue")->isEnabled());
}

TEST_F(RunLockTest, QuitDuringARunClosesEverythingAndEndsOnceTheRunHasUnwound) {
    std::vector<std::string> filesOpenInRun;
    script = [&](int call) {
        if (call == 2) filesOpenInRun = openFilesIn(dir.path());
        if (call != 3) return;
        // The close box pressed while the minimiser yields.
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        DoEvents();
        ADD_FAILURE() << "the run went on after the quit";
    };
    answers.Answer(QMessageBox::Ok);  // "Do you really want to quit?"
    button("StartStop")->click();

    EXPECT_EQ(filesOpenInRun.size(), 4u);  // the report and the three tables
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "Do you really want to quit?");
    EXPECT_EQ(engineCalls, 3);
    EXPECT_EQ(form->ended, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(RunFiles.Output.IsOpen());
    EXPECT_TRUE(openFilesIn(dir.path()).empty());
    EXPECT_FALSE(RunActive);
}

TEST_F(RunLockTest, QuitAnsweredCancelDuringARunLetsItFinish) {
    script = [&](int call) {
        if (call != 2) return;
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        DoEvents();
    };
    answers.Answer(QMessageBox::Cancel);
    answers.Answer(QMessageBox::Ok);  // "Execution completed!"
    button("StartStop")->click();
    EXPECT_EQ(form->ended, 0);
    EXPECT_EQ(engineCalls, 11);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(RunLockTest, OptionAndExclusionChangesDuringARunWaitForItsEnd) {
    // Both dialogs are opened before the run and stay usable during it.
    child<QAction>("mnuSolidSolutionModels")->trigger();
    child<QAction>("mnuExcludedPhases")->trigger();
    OptionsForm* options = form->optionsForm();
    ExcludeForm* exclude = form->excludeForm();
    ASSERT_EQ(PyxModel, 1);
    ASSERT_FALSE(PhaseExcluded(SilicaPhase));
    std::vector<int> pyxSeen, componentsSeen;
    std::vector<bool> silicaExcludedSeen;
    script = [&](int call) {
        pyxSeen.push_back(PyxModel);
        componentsSeen.push_back(NComponents(LowCaPyroxenePhase));
        silicaExcludedSeen.push_back(PhaseExcluded(SilicaPhase));
        if (call == 2) {
            options->optPyx(3)->click();
            options->cmdOK()->click();
            exclude->Check(16)->click();
        }
    };
    answers.Answer(QMessageBox::Ok);  // "Execution completed!"
    button("StartStop")->click();

    ASSERT_EQ(pyxSeen.size(), 11u);
    for (std::size_t i = 0; i < pyxSeen.size(); ++i) {
        EXPECT_EQ(pyxSeen[i], 1) << i;
        EXPECT_EQ(componentsSeen[i], 3) << i;
        EXPECT_FALSE(silicaExcludedSeen[i]) << i;
    }
    // The box shows the waiting change throughout the run's refreshes.
    EXPECT_TRUE(exclude->Check(16)->isChecked());
    EXPECT_EQ(PyxModel, 3);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 8);
    EXPECT_FALSE(IdealModel(HiCaPyroxenePhase));
    EXPECT_TRUE(PhaseExcluded(SilicaPhase));
}

TEST_F(RunLockTest, FailedChecksLeaveTheWindowUnlocked) {
    auto* tBox = child<QLineEdit>("txtbxInput0");
    tBox->setText("200");
    answers.Answer(QMessageBox::Ok);
    button("StartStop")->click();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "No valid T and/or P specified!");
    EXPECT_EQ(answers.seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(engineCalls, 0);
    EXPECT_TRUE(button("StartStop")->isEnabled());
    EXPECT_FALSE(button("cmdHalt")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("pictProgress")->isHidden());
}

}  // namespace
}  // namespace orva
