// Mixed-fluid equation of state of H2O, CO2, H2S, SO2, CO and CH4.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Tk (K), Pb (bar) and the mole fractions X(1..6) by FluidSpeciesIndex are
// read. Writes V, the molar volume (J/bar), LnPhi(1..6), the natural
// logarithm of each species' fugacity coefficient in the mixture X, and HRes,
// the residual enthalpy of the mixture (J/mol) that is added to the ideal-gas
// enthalpy. No error trap: faults pass to the caller.
void DuanFugacity(double Tk, double Pb, Vec<Real> X, double& V, Vec<Real> LnPhi, double& HRes);

}  // namespace orva
