// The silicate-liquid model: chemical potentials, partial molar entropies and
// enthalpies of the 15 liquid components, and the liquid's molar Gibbs energy.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Chemical potentials Mu (J/mol), partial molar entropies S (J/(mol K)) and
// enthalpies H (J/mol) of the liquid of mole fractions X(1..15) at Tk (K) and
// Pb (bar). Which = 0 computes all 15 components, Which = 1..15 that one only;
// only the entries computed are written. The standard states are taken from
// LiquidG0 and LiquidS0 as the last Gibbs call left them. A component with
// X <= 0 gets zeros. Faults are reported under "u_Liquid." (which sets
// AbortFlag); the entries written before the fault stay.
void u_Liquid(int Which, Vec<Real> X, Vec<Real> Mu, Vec<Real> S, Vec<Real> H, double Tk, double Pb);

// Molar Gibbs energy of the liquid, G = sum of X(i) LiquidMu(i), J/mol.
// LiquidMu must come from u_Liquid (Which = 0) on the same X, at the T and P
// wanted. On a fault G keeps the partial sum reached.
void G_liquid(Vec<Real> X, double& G);

}  // namespace orva
