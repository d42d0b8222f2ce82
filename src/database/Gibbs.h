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
// not step, or a polymorph group that holds one of them goes over to
// another polymorph: a first-order transition lies between them. The
// tables are left as they were.
bool StandardStatesStepBetween(double Tk1, double Pb1, double Tk2, double Pb2, const std::vector<int>& species);

}  // namespace orva
