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

}  // namespace orva
