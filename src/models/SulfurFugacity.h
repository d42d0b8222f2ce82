// The liquid's sulfur fugacity from its sulfide capacity (Wallace and
// Carmichael), and when the liquid's oxides allow it and its oxygen
// fugacity: one relation, used by the run's redox buffering before each
// equilibrium and by the results of each step.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Least Fe2O3 and FeO for a log f(O2) from their ratio (wt% of the
// liquid): where the run buffers its liquid, and where a step's results
// report it. The report reads the ratio down to a tenth of the buffering's
// cut-off: near the solidus, and beside a spinel that holds the ferric iron,
// a liquid of several wt% FeO keeps only thousandths of a wt% of Fe2O3, and
// its log f(O2) is still the relation's. Least S for a log f(S2) (in the
// unit of the oxides given, grams during a run).
inline constexpr double MinIronOxideForRatio = 0.01;
inline constexpr double MinIronOxideForReport = 0.001;
inline constexpr double MinSulfurForFugacity = 0.001;

// Oxides(1..15), in any unit of mass, hold more than Least wt% of Fe2O3 and
// of FeO: the liquid's Fe2O3/FeO gives its log f(O2).
bool IronRatioKnown(Vec<Real> Oxides, double Least = MinIronOxideForRatio);
// The ratio is known and S is above MinSulfurForFugacity: a log f(S2) can be
// estimated.
bool SulfurFugacityKnown(Vec<Real> Oxides, double Least = MinIronOxideForRatio);

// log10 fS2 of a liquid with oxide mole fractions X(1..15) at Tk (K) and the
// given log10 fO2.
double SulfurFugacityEstimate(Vec<Real> X, double Tk, double LogfO2);

}  // namespace orva
