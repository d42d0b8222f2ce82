// Component tables that follow the activity-model options: the feldspars'
// end-members, both pyroxenes' end-members and the fluid's species count.
#pragma once

namespace orva {

// Rewrites NComponents, PhaseCompName, PhaseCompIndex, PhaseCompMW and
// EndmemberStoich (liquid components 1..13) of phases 2, 3, 4, 5 and 29 from
// IdealModel(2), IdealModel(29) and PyxModel. Slots beyond the new count keep
// what they held. Must follow every change of IdealModel or PyxModel.
void UpdatePhaseConstants();

}  // namespace orva
