// The host: everything the computation needs from the windows.
//
// The core never talks to a window directly. Message boxes and their answers,
// the beep, the status line, the engine's progress report and the yields to
// the event loop all go through the one Host installed with SetHost. The Qt
// main window implements it; the tests install a scripted host that records
// every message and answers questions from a list.
#pragma once

#include <array>
#include <string>

#include "common/Constants.h"

namespace orva {

enum class MsgButtons { OK, OKCancel, YesNo };
enum class MsgIcon { None, Warning, Information };
enum class MsgResult { OK, Cancel, Yes, No };

// What ShowProgress puts on the progress panel, already formatted. The panel's
// bar picture has x from 70 (left) to 300 (right) and y from 25 (bottom) to 70
// (top); the geometry below is in those units.
struct ProgressBar {
    int x = 0;            // left edge of the phase's column: 20 i + 60
    int level = 0;        // 0..23: ln |affinity| + 7, rounded, clamped
    std::string abbrev;   // the phase's abbreviation, blanks trimmed
};

struct ProgressView {
    bool labelsChanged = false;  // false when Count <= 0: only the bars are cleared
    std::string count, temperature, pressure, norm, djNorm, steplength, components, constraints;
    bool djNormRed = false;
    bool constraintsRed = false;
    // The count turns red when a Newton cycle of the current equilibrium
    // stopped at its iteration limit unconverged, or the path target was
    // not met.
    bool countRed = false;
    bool noSaturatedPhases = false;  // write "no saturated phases" instead of bars
    int phaseCount = 0;              // bars[0 .. phaseCount-1] are valid
    std::array<ProgressBar, MaxSolidPhases> bars{};
};

// What the status line shows while a finder searches: a bar filled in blue
// from the left edge to `value` on a scale of `range` units across the
// line's width, and the finder's text printed over it at the top left.
struct GaugeView {
    int range = 1;  // user units across the status line, at least 1
    int value = 0;  // the bar's right end, 0..range
    std::string text;
};

// What a file dialog is asked to show. Filter: "Description|pattern|..."
// pairs; DefaultExt is appended to a name typed without one.
struct FileDialogRequest {
    bool save = false;             // a save dialog (else an open dialog)
    bool overwritePrompt = false;  // save: ask before replacing a file
    std::string initialDir;
    std::string filter;
    std::string defaultExt;        // ".orv"; empty for none
    std::string fileName;          // initial name, e.g. "*.orv"
};

class Host {
public:
    virtual ~Host() = default;

    // A modal message box with the application title; returns the button.
    virtual MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
    virtual void Beep() = 0;
    // Clears the status line and writes text at its start.
    virtual void SetStatus(const std::string& text) = 0;
    // Yields once to the event loop: the point where Halt and other live
    // controls act during a computation.
    virtual void DoEvents() = 0;
    // Redraws the progress panel (the yield that follows is ShowProgress's).
    virtual void ShowProgress(const ProgressView& view) = 0;
    // False for a host with no progress panel: the engine's report is then
    // not formatted at all (the yield still happens).
    virtual bool ShowsProgress() const { return true; }

    // The run's hold on the window. LockForRun: the busy pointer (the
    // pointer before it kept for the unlock), menus, command buttons and
    // input boxes disabled, the progress panel shown, Halt enabled, Continue
    // enabled when the pause box is ticked. UnlockAfterRun undoes all of it
    // and restores the pointer. Without a window: nothing to do.
    virtual void LockForRun() {}
    virtual void UnlockAfterRun() {}
    // The pointer while a run is locked: the busy arrow, or the plain arrow
    // while the run waits in its pause.
    virtual void SetBusyPointer(bool busy) { (void)busy; }
    // The pause box "Pause after each step", read at every step. Without a
    // window nobody could press Continue, so a run never pauses.
    virtual bool PauseAfterEachStep() { return false; }
    virtual void EnableContinue(bool enabled) { (void)enabled; }
    // The current-state boxes of the status line (" T: ... °C", " P: ... bar").
    virtual void ShowCurrentState(const std::string& tText, const std::string& pText) {
        (void)tText;
        (void)pText;
    }

    // The file dialog: the chosen file's full path, or "" when cancelled.
    virtual std::string ChooseFile(const FileDialogRequest& request) {
        (void)request;
        return {};
    }
    // The printer dialog: false when cancelled.
    virtual bool ChoosePrinter() { return false; }
    // Prints text on the chosen printer in the given fixed-pitch font and
    // size, as one block, then ends the page and the document. False with
    // the system's description of the failure in `failure`.
    virtual bool PrintText(const std::string& text, const std::string& fontName, double pointSize,
                           std::string& failure) {
        (void)text;
        (void)fontName;
        (void)pointSize;
        failure = "No printer available";
        return false;
    }

    // The status line's progress bar with its text over it (the liquidus
    // and water-saturation searches). SetStatus clears it.
    virtual void DrawGauge(const GaugeView& view) { (void)view; }
    // The Halt button's enabled state outside a run (the two finders).
    virtual void EnableHalt(bool enabled) { (void)enabled; }
};

// The installed host. Without one, a silent host answers OK to everything.
Host& host();
// Installs h (not owned); nullptr restores the silent host.
void SetHost(Host* h);

// Shorthands that read like the message-box calls of the windows.
MsgResult MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None);
void Beep();
void SetStatus(const std::string& text);
void DoEvents();

// How many message boxes MsgBox has put up so far. A window that runs an
// input box's check for a command compares it before and after the check to
// learn whether the check spoke to the user.
long MessagesShown();

}  // namespace orva
