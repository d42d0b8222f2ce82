// Component tables that follow the activity-model options: the feldspars'
// end-members, both pyroxenes' end-members and the fluid's species count.
#pragma once

namespace orva {

// Rewrites NComponents, PhaseCompName, PhaseCompIndex, PhaseCompMW and
// EndmemberStoich (liquid components up to H2O) of the feldspars, the
// pyroxenes and the gas from IdealModel(PlagioclasePhase), IdealModel(GasPhase)
// and PyxModel. Slots beyond the new count keep what they held. Must follow every change of IdealModel or PyxModel.
void UpdatePhaseConstants();

}  // namespace orva
