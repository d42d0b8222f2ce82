// What the engine and the models under it keep from one call to the next,
// and the way back to what a fresh start holds.
//
// An equilibrium resumes the assemblage of the previous call, and a phase
// evaluation leaves its rows, affinities, component counts and polymorph
// choices in the shared tables; within a run that is how one step follows
// from the last. Across runs it is not: a run, or a command that evaluates
// phases, must give the same answer whatever ran before it in the session.
// Left behind, the unknowns of the last run's phases (ComponentMoles past the
// 15 liquid components) were taken as the starting point of the next run's
// first Newton step after its first phase joined, and the spinel's lowered
// component count shaped the next run's Solids.csv head.
#pragma once

namespace orva {

// Everything the engine, the phase evaluations and the models' caches keep
// between calls, as a fresh start of the program holds it: the engine's
// shared tables (ClearEngineTables), the spinel model's reference
// potentials, and the phase-table entries that the saturation search
// rewrites (SetSearchedPhaseDefaults, then the component tables of the
// activity-model options, UpdatePhaseConstants). The inputs are not
// touched. The database must be loaded.
void ResetEngineState();

}  // namespace orva
