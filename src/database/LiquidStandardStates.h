// Standard states of the 15 liquid components: the opening step of Gibbs.
#pragma once

namespace orva {

// Writes LiquidG0, LiquidH0, LiquidS0, LiquidV and LiquidCp0 (1..15) at Tk (K)
// and Pb (bar), in the order component 1, 2..12, 15, 13, 14. LiquidH0 and
// LiquidS0 are 1-bar values except for water and CO2. No error trap.
void LiquidStandardStates(double Tk, double Pb);

}  // namespace orva
