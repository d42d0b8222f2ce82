// Standard states of the fluid species H2O, CO2, H2S, SO2, CO and CH4, and of
// CO2 dissolved in the silicate liquid.
#pragma once

#include <string_view>

#include "common/Arrays.h"
#include "common/StandardStates.h"

namespace orva {

// GasData and FluidGasData, the ideal-gas data of the species last named to
// GibbsFluidSpecies, are in common/StandardStates.h.

// Tk (K), Pb (bar), Name ("H2O", "CO2", "H2S", "SO2", "CO" or "CH4") and Flag
// (false: ideal gas corrected by the equation of state; true: CO2 dissolved
// in the liquid, by finite differences) are read; V (J/bar), H (J/mol), S and
// Cp (J/(mol K)) and G (J/mol) are written. Any other name, or the numeric
// route for a species other than CO2, is an invalid argument. No error trap.
void GibbsFluidSpecies(double Tk, double Pb, std::string_view Name, Real& V, Real& H, Real& S,
                       Real& Cp, Real& G, bool Flag);

// Ideal gas of FluidGasData at Tk and 1 bar.
void GasStandardState(double Tk, double& H, double& S, double& Cp, double& G);

// Gibbs energy (J/mol) and volume (J/bar) of dissolved CO2 (K = 2) at Tk and
// Pb: the 1-bar fluid plus a pressure-temperature volume polynomial. X is the
// composition handed to the equation of state; LnPhi and HRes receive its
// work results.
void GibbsVolatileNumeric(double Tk, double Pb, int K, Vec<Real> X, Vec<Real> LnPhi, double& HRes,
                          Real& V, double& G);

}  // namespace orva
