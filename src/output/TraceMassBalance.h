// The trace-element mass balance of one output step: the liquid's
// concentrations from the step's phase masses and the partition coefficients.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Runs at every recorded step of the results writer (not at the run's first
// call nor at a problem step). When BigDOption(0) is False it first lets BigD
// recompute PartitionCoef at Tk (K) and Pb (bar) from the liquid's
// oxides (LiquidOxideGrams, g), with the first end-member fractions of
// LowCaPyroxene (X1 = X2), HiCaPyroxene (X3) and Spinel (X4) from PhaseCompX,
// passed as copies.
//
// PhaseMasses (1..38, g) is the step's mass of each phase, Liquid2 (38)
// included. The bulk coefficient of each element is the mass-weighted mean of
// PartitionCoef over everything but the main liquid (SystemMass -
// LiquidGrams, the liquid's mass); a negative coefficient counts as 0 and is
// stored back as 0. With F = LiquidGrams / SystemMass, the liquid's
// concentrations Trace (1..40) become
//   fractional (FractionateFlag and not MeltFlag), F > 0: C F^(D - 1);
//   otherwise (batch), F <> 0: C0 / ((1 - F) D + F), C0 = BulkTrace, or the
//   current Trace in an assimilation run;
// and are left as they were when F fails its test. Faults pass to the caller.
void TraceMassBalance(double Tk, double Pb, const Array1<Real, 1, NOxides>& LiquidOxideGrams, double LiquidGrams,
                      Vec<Real> PhaseMasses, Vec<Real> Trace);

}  // namespace orva
