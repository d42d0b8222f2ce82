// The phase and component tables, the default component counts and
// activity-model switches, and the trace-element symbols, loaded once at
// start-up.
#pragma once

namespace orva {

// Fills IdealModel, EndmemberStoich, PhaseName, PhaseAbbrev, NComponents,
// PhaseCompMW, PhaseCompIndex, PhaseCompName and TraceSymbol. Reads MnrlMW,
// so LoadThermoConstants must have run.
void LoadPhaseConstants();

}  // namespace orva
