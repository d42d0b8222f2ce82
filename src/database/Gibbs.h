// Standard-state properties of every species at one temperature and pressure.
#pragma once

namespace orva {

// Fills EndmemberG0/H0/S0/V0/Cp0 (species 1..91), LiquidG0/H0/S0/V/Cp0
// (liquid components 1..15) and GO2 at Tk (K) and Pb (bar).
void Gibbs(double Tk, double Pb);

}  // namespace orva
