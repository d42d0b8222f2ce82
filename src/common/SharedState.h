// One switch back to the state before start-up, for tests: every shared table
// empty, every flag at its start-up value.
#pragma once

namespace orva {

void ResetSharedState();

// The part of it that the equilibrium engine and the phase evaluations
// write, back to what a fresh start holds: the assemblage (AssemblageState:
// the listed phases, all 90 unknowns, the per-phase amounts, rows and
// affinities, the system and liquid sums, the liquid's state), the standard
// states with the working values of their routes (StandardStateTables) and
// the outcome of the last equilibrium (MinimiserOutcome), each its struct's
// default value; the system's composition and the liquid chain up to the
// liquid's component moles (the entered oxides, LiquidWt, stay); and the
// "asked once" record of failed composition searches. A run and every
// command that evaluates phases start from it (engine/EngineState.h), so
// that nothing an earlier run or command left behind reaches their results.
// The search-mode flags of Assemblage.h are not touched: their setters hold
// them for the length of one call.
void ClearEngineTables();

}  // namespace orva
