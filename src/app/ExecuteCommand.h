// The Execute command and the user's ways into a running run: the checks
// before a run, the lock of the window, the Halt and Continue buttons and the
// optional pause after each step.
//
// The window passes the texts of its start-temperature and start-pressure
// boxes and forwards its button clicks here; everything it must show or
// change goes through the host (messages, questions, status line, pointer,
// run lock, the Continue button).
#pragma once

#include <string>

namespace orva {

// The numeric value of a box: its leading number (blanks skipped, an
// optional sign, digits with one decimal point, an optional exponent), 0
// when there is none.
double BoxValue(const std::string& text);

// The oxide-host check: for each oxide present in LiquidWt, in order, adds
// it to Total and looks for a phase 1..37 not excluded with an end-member
// that holds it. An oxide without one asks whether to go on: No returns
// false; Yes ends the check there (the later oxides are neither searched nor
// added to Total) and returns true.
bool HostPhaseCheck(double& Total);

// The checks of the Execute button, in order: the start point (CurrentT and
// CurrentP are set from the two boxes' texts, the temperature box in °C),
// the direction of the T and P increments, a path that the run can count
// to its end, the oxide hosts, a non-empty composition and SiO2, and with
// assimilation the assimilants' compositions (no negative oxide, something
// entered in one that a mass per step adds). Each failure shows its warning
// and returns false.
bool ExecuteChecks(const std::string& TStartBoxText, const std::string& PStartBoxText);

// The Execute button: the checks, the run lock, the cancel flags cleared,
// the run, the status line telling how it ended, the flags cleared again and
// the window unlocked.
void StartStopClick(const std::string& TStartBoxText, const std::string& PStartBoxText);

// The Halt button: HaltFlag, nothing else.
void HaltClick();
// The Continue button: ContinueFlag, and the button disabled.
void ContinueClick();

// The run's wait after a step's output, when the pause box is ticked: yields
// until Continue or Halt. True when Halt ended the wait.
bool StepPause();

}  // namespace orva
