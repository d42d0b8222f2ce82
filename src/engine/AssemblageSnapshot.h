// The engine's state between two equilibria, kept so that an equilibrium
// can be tried again from where the last one left the assemblage: the
// assemblage as the engine keeps it (AssemblageState: the listed phases and
// the unknowns, the phases' amounts, rows and affinities, the system and
// liquid sums, on a constrained path one of them the target, and the
// liquid's state) and the component counts the saturation search lowers.
// A restored assemblage is whole: its liquid's potentials are those of its
// own unknowns, not of the attempt it replaces.
//
// Left out, on purpose:
// - the system's composition (BulkComponents and the liquid chain before the
//   liquid's state): it is the input of the step being tried again, not a
//   result of the last equilibrium.
// - the outcome of the last call (MinimiserOutcome.h), which every call
//   starts afresh.
// - the polymorph choices the saturation search writes into the phase
//   tables (PhaseAbbrev, PhaseCompIndex): each evaluation of the phase makes
//   them again from the standard states at its temperature and pressure.
// - the "asked once" record of failed composition searches
//   (ContinuedPastFailedSearch): the user's answer holds for the whole run,
//   a step tried again included.
// - the search-mode flags of Assemblage.h, which their setters hold for the
//   length of one call.
//
// Written and read by the run driver around a step's equilibrium, and by
// the minimiser around the second liquid's trial (the state it restores
// when the cycle after the second liquid's addition does not converge).
#pragma once

#include "common/Arrays.h"
#include "common/Assemblage.h"
#include "common/Constants.h"

namespace orva {

struct AssemblageSnapshot : AssemblageState {
    Array1<int, 1, NPhaseTypes> nComponents;

    static AssemblageSnapshot Take();
    void Restore() const;
};

}  // namespace orva
