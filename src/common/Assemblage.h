// The system's composition and the assemblage that the equilibrium engine
// keeps between calls, with the liquid's state and the system sums.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Moles of the 15 liquid components in the whole system.
inline Array1<Real, 1, NLiquidComponents> BulkComponents;

// The standard liquid chain: oxide wt (or grams) -> oxide moles -> liquid
// component moles -> mole fractions -> chemical potentials.
inline Array1<Real, 1, NOxides> LiquidWt;    // oxide wt% as entered, grams during a run
// Oxide total (wt%) of the composition last normalised or entered.
inline Real OxideTotalWt;
inline Array1<Real, 1, NOxides> OxideMoles;  // mol
inline Array1<Real, 1, NLiquidComponents> LiquidMoles; // mol of liquid components
inline Array1<Real, 1, NLiquidComponents> LiquidX;     // mole fractions
inline Array1<Real, 1, NLiquidComponents> LiquidMu;        // J/mol
inline Array1<Real, 1, NLiquidComponents> LiquidPartialH;  // J/mol
inline Array1<Real, 1, NLiquidComponents> LiquidPartialS;  // J/(mol K)
inline Real LiquidMass;                     // g

// Phases whose failed composition search the user chose to go on past
// (Yes to "Unable to find equilibrium components ...") in the current run or
// command: the question is not asked again for them, the search failing
// quietly as it does after that answer. Set by FindComponents; cleared when
// a run or a finder begins (the outermost ComputationHold).
inline Array1<bool, 1, NPhaseTypes> ContinuedPastFailedSearch;

// Set by the minimiser while it iterates (not for its exit computations):
// with the non-ideal spinel, an end-member whose activity the model cuts to
// nothing is written absent (PhaseCompositions), and the minimiser returns
// what such an end-member held to the liquid.
inline bool IteratingEquilibrium = false;

// The assemblage: phases besides the liquid, in the order they were added.
inline int NPhases = 0;
inline Array1<int, 0, MaxSolidPhases> PhaseList;
// The minimiser's unknowns: 1..15 liquid components, then the end-members of
// each listed phase in PhaseList order.
inline Array1<Real, 1, MaxUnknowns> ComponentMoles;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompMoles;
inline Array1<Real, 1, NLiquidComponents> SolidComponents;

// Per-phase rows (phase, component) and affinities, filled by the saturation
// search.
inline Array1<Real, 1, NPhaseTypes> PhaseAffinity;  // J; 1e6 not evaluated, 100 barred
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompX;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompMu;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompH;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompS;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompV;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompCp;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompG0;

// System sums (J, g, J/bar, J, J/K, J/K). On a path that fixes H, S or V the
// fixed one holds the target.
inline Real SystemG, SystemMass, SystemVolume, SystemEnthalpy, SystemEntropy, SystemCp;
// The liquid's share of the sums.
inline Real LiquidGibbs, LiquidVolume, LiquidEnthalpy, LiquidEntropy, LiquidHeatCapacity;

}  // namespace orva
