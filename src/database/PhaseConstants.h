// The phase and component tables, the default component counts and
// activity-model switches, and the trace-element symbols, loaded once at
// start-up.
#pragma once

namespace orva {

// Fills IdealModel, EndmemberStoich, PhaseName, PhaseAbbrev, NComponents,
// PhaseCompMW, PhaseCompIndex, PhaseCompName and TraceSymbol. Reads MnrlMW,
// so LoadThermoConstants must have run.
void LoadPhaseConstants();

// The entries of these tables that the saturation search rewrites as it
// evaluates phases, as the loader sets them: the spinel's component count
// (lowered for its composition search under the non-ideal model) and the
// polymorphs of silica (PhaseCompIndex and PhaseAbbrev) and the low-Ca
// pyroxene's abbreviation. The pyroxenes' counts and enstatite slots follow
// the options (UpdatePhaseConstants).
void SetSearchedPhaseDefaults();

// The mass of a mole of component j of phase i made of the liquid
// components (g), which is what the mass balance conserves. Reads
// EndmemberStoich and MnrlMW.
double ComponentMakeUpMass(int i, int j);

}  // namespace orva
