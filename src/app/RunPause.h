// The user's ways into a running run: the Halt and Continue buttons and the
// optional pause after each step. The window forwards its button clicks
// here; the run driver waits in StepPause. Halt and Continue only set flags,
// which the run reads at its next check.
#pragma once

namespace orva {

// The Halt button: HaltFlag, nothing else.
void HaltClick();
// The Continue button: ContinueFlag, and the button disabled.
void ContinueClick();

// The run's wait after a step's output, when the pause box is ticked: yields
// until Continue or Halt. True when Halt ended the wait.
bool StepPause();

}  // namespace orva
