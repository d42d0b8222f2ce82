/*
 * Button clicks and the paused run meet in two shared flags, which StepPause polls while DoEvents
 * lets the clicks arrive.
 */
#include "app/RunPause.h"

#include "common/Flags.h"
#include "common/Host.h"

namespace orva {

void HaltClick() { HaltFlag = true; }

void ContinueClick() {
    ContinueFlag = true;
    host().EnableContinue(false);
}

bool StepPause() {
    if (!host().PauseAfterEachStep()) {
        host().EnableContinue(false);
        return false;
    }
    host().EnableContinue(true);
    host().SetBusyPointer(false);
    SetStatus(" Calculation paused... Press 'Continue' to resume, 'Halt' to end");
    while (!HaltFlag && !ContinueFlag) DoEvents();
    // Halt wins if both flags are set, and returns with the pause's pointer and status text still
    // in place.
    if (HaltFlag) return true;
    host().SetBusyPointer(true);
    SetStatus(" Finding stable assemblage....");
    return false;
}

}  // namespace orva
