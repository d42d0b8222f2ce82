/*
 * Clears carried-over results first, then rewrites phase-table entries, defaults before the tables
 * that depend on the activity-model options.
 */
#include "engine/EngineState.h"

#include "common/SharedState.h"
#include "database/PhaseConstants.h"
#include "database/PhaseOptions.h"
#include "models/SpinelModel.h"

namespace orva {

void ResetEngineState() {
    ClearEngineTables();
    ForgetSpinelReferencePotentials();
    SetSearchedPhaseDefaults();
    UpdatePhaseConstants();
}

}  // namespace orva
