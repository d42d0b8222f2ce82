// The Gibbs-energy minimiser: one equilibrium of the system BulkComponents
// (moles of the 15 liquid components) at T and P, or, on an isenthalpic,
// isentropic or isochoric path, at the enthalpy, entropy or volume that the
// run driver put into SystemEnthalpy, SystemEntropy or SystemVolume, with T
// (or P) found on the way.
//
// The work is an outer loop of cycles and an inner loop of Newton
// iterations. A cycle starts by evaluating all 38 phases against the liquid
// (PhaseCompositions) and then removes one listed phase that has become
// unstable or vanishingly small (|affinity| >= 100 J, or less than 1e-7 mol),
// or else adds the most supersaturated phase (affinity below -10 J); after a
// change the unknowns are re-seeded and Newton iterations minimise G under
// the mass balance until they converge or reach 5n iterations. A cycle that
// changes nothing finishes the call on an isobaric path, or makes one path
// step on the others.
//
// The assemblage (NPhases, PhaseList, ComponentMoles, PhaseCompMoles) is
// kept between calls and resumed, unless FractionateFlag is set or no phase
// besides the liquid is listed. Results stay in the shared tables; how the
// call ended (unconverged cycles, a path target not met) is in
// MinimiserOutcome.h.
#pragma once

#include "engine/OxygenExchange.h"

namespace orva {


// Tk (K) and Pb (bar): the conditions, moved on the non-isobaric paths. A call that finds HaltFlag or AbortFlag set
// at the top of an iteration returns at once, without its exit computations.
// A trapped fault is reported as "<fault> error in subroutine
// CalcStablePhases.". A sixteenth phase qualifying for the assemblage ends
// the call with AssemblageOverflow set and no exit computations.
// Exchange, when given, opens the system to oxygen (above).
void CalcStablePhases(double& Tk, double& Pb, OxygenExchange Exchange = {});

}  // namespace orva
