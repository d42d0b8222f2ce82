// Standard-state properties at the T and P of the last Gibbs call.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Species 1..91: 1..76 the end-member rows, 77..91 the liquid components.
inline Array1<Real, 1, NSpecies> EndmemberG0;   // J/mol
inline Array1<Real, 1, NSpecies> EndmemberH0;   // J/mol
inline Array1<Real, 1, NSpecies> EndmemberS0;   // J/(mol K)
inline Array1<Real, 1, NSpecies> EndmemberV0;   // J/bar
inline Array1<Real, 1, NSpecies> EndmemberCp0;  // J/(mol K)

// Liquid components 1..15. LiquidH0 and LiquidS0 are 1-bar values; the
// pressure term enters LiquidG0 and LiquidV only.
inline Array1<Real, 1, NLiquidComponents> LiquidG0;
inline Array1<Real, 1, NLiquidComponents> LiquidH0;
inline Array1<Real, 1, NLiquidComponents> LiquidS0;
inline Array1<Real, 1, NLiquidComponents> LiquidV;
inline Array1<Real, 1, NLiquidComponents> LiquidCp0;

// Gibbs energy of O2 gas at the last Gibbs temperature and 1 bar (enthalpy 0
// and entropy 205.15 J/(mol K) at 298.15 K), read by the oxygen buffers.
inline Real GO2;

// Working values of two routes of Gibbs, kept here with the standard states
// so that a reset of the shared state reaches them.
//
// The albite order-disorder correction (database/AlbiteOrder): AlbQ, the
// order parameters at which every expansion and derivative routine is
// evaluated (1 full order, 0 full disorder), written only by
// AlbiteOrderState; AlbT, the temperature (K) of the coefficients of
// AlbiteOrderEnthalpy and AlbiteOrderEntropy.
using AlbPair = Array1<double, 1, 2>;
inline AlbPair AlbQ;
inline double AlbT = 0.0;

// The fluid species' ideal-gas data (database/FluidSpecies): enthalpy of
// formation Hf (J/mol) and entropy S0 (J/(mol K)) at 298.15 K and 1 bar, and
// the heat capacity Cp = a + b T + c/T^2 + d T^2 + e/T^3 + f/T^1/2 + g/T
// (J/(mol K)). FluidGasData holds those of the species last named to
// GibbsFluidSpecies, read by GasStandardState.
struct GasData {
    double Hf = 0, S0 = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
};
inline GasData FluidGasData;

}  // namespace orva
