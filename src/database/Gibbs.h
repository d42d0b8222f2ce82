// Standard-state properties of every species at one temperature and pressure.
#pragma once

#include <vector>

namespace orva {

// Fills EndmemberG0/H0/S0/V0/Cp0 (species 1..91), LiquidG0/H0/S0/V/Cp0
// (liquid components 1..15) and GO2 at Tk (K) and Pb (bar).
// At the point a transition share names (StandardStateShare), the mix it
// gives.
void Gibbs(double Tk, double Pb);

// Whether one of the species steps in its standard-state H between the two
// points beyond what its heat capacity and volume give while its G does
// not step, or one of them is the polymorph of lowest G of its group at one
// point and not at the other: a first-order transition lies between them.
// The tables are left as they were.
bool StandardStatesStepBetween(double Tk1, double Pb1, double Tk2, double Pb2, const std::vector<int>& species);

}  // namespace orva
