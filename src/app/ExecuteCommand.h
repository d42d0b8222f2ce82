// The Execute command: the checks before a run, the lock of the window, the
// run and how it ended. The user's ways into a running run, the Halt and
// Continue buttons and the optional pause after each step, are in
// app/RunPause.h.
//
// The window passes the texts of its start-temperature and start-pressure
// boxes and forwards its button clicks here; everything it must show or
// change goes through the host (messages, questions, status line, pointer,
// run lock, the Continue button).
#pragma once

#include <string>

#include "app/RunPause.h"

namespace orva {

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

}  // namespace orva
