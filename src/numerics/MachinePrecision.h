#pragma once

namespace orva {

// Measures the relative precision of the double arithmetic (2^-52 on IEEE
// doubles) into MachEps. Run once at start-up, before any reader of MachEps.
void MachinePrecision();

}  // namespace orva
