// The engine's state between two equilibria, kept so that an equilibrium
// can be tried again from where the last one left the assemblage: the
// listed phases and the unknowns, the phases' rows and affinities, the
// component counts the saturation search lowers, and the system and liquid
// sums (on a constrained path one of them is the target).
//
// Written and read by the run driver around a step's equilibrium; the
// engine knows nothing of it.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

struct AssemblageSnapshot {
    int nPhases = 0;
    Array1<int, 0, MaxSolidPhases> phaseList;
    Array1<Real, 1, MaxUnknowns> componentMoles;
    Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> compMoles, x, mu, h, s, v, cp, g0;
    Array1<Real, 1, NPhaseTypes> affinity;
    Array1<int, 1, NPhaseTypes> nComponents;
    Array1<Real, 1, NLiquidComponents> solidComponents;
    double systemG = 0.0, systemMass = 0.0, systemVolume = 0.0, systemEnthalpy = 0.0, systemEntropy = 0.0,
           systemCp = 0.0;
    double liquidGibbs = 0.0, liquidVolume = 0.0, liquidEnthalpy = 0.0, liquidEntropy = 0.0,
           liquidHeatCapacity = 0.0;

    static AssemblageSnapshot Take();
    void Restore() const;
};

}  // namespace orva
