// One switch back to the state before start-up, for tests: every shared table
// empty, every flag at its start-up value.
#pragma once

namespace orva {

void ResetSharedState();

// The part of it that the equilibrium engine and the phase evaluations
// write, back to what a fresh start holds: the assemblage and its unknowns
// (all 90 entries), the per-phase rows and affinities, the liquid chain from
// oxide moles to chemical potentials (the entered oxides, LiquidWt, stay),
// the system and liquid sums, the standard states with the working values of
// their routes, the outcome of the last equilibrium and the "asked once"
// record of failed composition searches. A run and every command that
// evaluates phases start from it (engine/EngineState.h), so that nothing an
// earlier run or command left behind reaches their results.
void ClearEngineTables();

}  // namespace orva
