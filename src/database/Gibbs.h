// Standard-state properties of every species at one temperature and pressure.
#pragma once

namespace orva {

// Fills EndmemberG0/H0/S0/V0/Cp0 (species 1..91), LiquidG0/H0/S0/V/Cp0
// (liquid components 1..15) and GO2 at Tk (K). Pb: pressure of the liquid
// components (and so of species 77..91, 67, 68); Pb2: pressure of species
// 1..76 (bar). Every caller passes the same value for both.
void Gibbs(double Tk, double Pb, double Pb2);

}  // namespace orva
