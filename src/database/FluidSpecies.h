// Standard states of the fluid species H2O, CO2, H2S, SO2, CO and CH4, and of
// CO2 dissolved in the silicate liquid.
#pragma once

#include <string_view>

#include "common/Arrays.h"

namespace orva {

// Ideal-gas data of one species: enthalpy of formation Hf (J/mol) and
// entropy S0 (J/(mol K)) at 298.15 K and 1 bar, and the heat capacity
// Cp = a + b T + c/T^2 + d T^2 + e/T^3 + f/T^1/2 + g/T (J/(mol K)).
struct GasData {
    double Hf = 0, S0 = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
};

// The data of the species last named to GibbsFluidSpecies, read by
// GasStandardState.
inline GasData FluidGasData;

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
