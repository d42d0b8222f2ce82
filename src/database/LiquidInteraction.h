// The silicate-liquid model's interaction parameters, loaded once at start-up.
#pragma once

namespace orva {

// Fills LiqW (symmetric, J/mol), LiqCO2Terms and LiqFeSTerms. Runs after
// LoadThermoConstants and before LoadPhaseConstants.
void ThermodynamicData();

// Compares LiqW(j, k) with LiqW(k, j) for every ordered pair and, for each
// difference, beeps and shows a warning; the table is left as it is.
// ThermodynamicData runs it once the matrix has been mirrored.
void CheckLiqWSymmetry();

}  // namespace orva
