#include "common/ComputationGuard.h"

#include "common/Assemblage.h"
#include "common/Flags.h"
#include "common/Host.h"

namespace orva {

bool RefuseWhileComputing() {
    if (!RunActive) return false;
    MsgBox(BusyRefusalText, MsgButtons::OK, MsgIcon::Warning);
    return true;
}

ComputationHold::ComputationHold() : previous_(RunActive) {
    // A new run or command: its questions are asked afresh.
    if (!previous_) ContinuedPastFailedSearch.clear();
    RunActive = true;
}

ComputationHold::~ComputationHold() { RunActive = previous_; }

}  // namespace orva
