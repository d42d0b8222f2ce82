// The oxide, end-member and liquid-component tables and the fluid
// equation-of-state parameters, loaded once at start-up.
#pragma once

namespace orva {

// Fills OxideName/OxideMW, the 76 end-member rows, the 15 liquid components
// and DuanEps, DuanSigma, DuanK1, DuanK2. Runs first of the database loaders:
// LoadPhaseConstants copies molar masses from these tables.
void LoadThermoConstants();

}  // namespace orva
