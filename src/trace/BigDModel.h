// The BigD model: solid/liquid partition coefficients of the trace elements
// for olivine, orthopyroxene, augite, plagioclase, magnetite, ilmenite and
// apatite from the liquid's major elements and temperature.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Computes the coefficients of all seven minerals and writes those of the
// minerals selected in BigDOption(1..8) into PartitionCoef; then copies
// Spinel's column to Mt-Usp and Rhomb Oxide's to Hem-Ilm and Ilmenite, and
// bounds the whole table to 0 (below 1e-6) .. 10000.
//
// Tk: K. Pb: bar, not read (the model has no pressure term). LiqOxides: the
// liquid's oxides by OxideIndex, wt% or grams (only ratios matter; an oxide of
// exactly 0 counts as 0.1). X1, X2, X3, X4: the Mg ratio of orthopyroxene,
// pigeonite and augite and the FeO share of magnetite, clamped in place.
// Reads BigDOption(1..14), PyxTiO2(1) and (3), BigDCoefA and BigDCoefB.
//
// Any fault ends the call with the report "Unexpected error in subroutine
// BigD." / "Try disabling BigD through the Trace Element Menu." (AbortFlag
// set); what the copy-out wrote before the fault stays.
void BigD(double Tk, double Pb, const Array1<Real, 1, NOxides>& LiqOxides, double& X1, double& X2, double& X3,
          double& X4);

}  // namespace orva
