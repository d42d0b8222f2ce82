// The assimilation-eruption-recharge set-up: what is added to and erupted
// from the magma at each assimilation step, and the assimilants' properties.
// Masses are per 100 g of initial magma.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

inline int AssimSteps = 0;           // number of assimilation steps, 1..100
inline Real MassEruptedPerStep;      // g per step
inline Real LiqAssimMass;            // g of liquid assimilant per step
inline Real SolAssimMass;            // g of solid assimilant per step
inline Array1<Real, 1, NOxides> LiqAssimOxides;  // wt%, OxideIndex
inline Array1<Real, 1, NOxides> SolAssimOxides;  // wt%, computed from the phases
inline Real LiqAssimT, SolAssimT;    // K
// Properties per 100 g of assimilant: J, J/K, J/bar.
inline Real LiqAssimH, LiqAssimS, LiqAssimV;
inline Real SolAssimH, SolAssimS, SolAssimV;

// The solid assimilant's phases (1..37 used): membership, mass (g) and
// end-member mole fractions (phase, component).
inline Array1<bool, 1, NPhaseTypes> AssimPhase;
inline Array1<Real, 1, NPhaseTypes> AssimPhaseMass;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> AssimPhaseX;

// Running totals of a run (g).
inline Real LiquidAddedTotal, SolidAddedTotal, MassEruptedTotal;

}  // namespace orva
