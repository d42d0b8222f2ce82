// Olivine (phase 1, components "fo" and "fa") as a symmetric two-component
// regular solution with one pressure-dependent interaction energy, after
// Sack & Ghiorso (1989). Activities are a = X^2 * gamma (two octahedral sites
// per formula unit) and need no standard-state data.
//
// Units: T in K, P in bar, energies in J, R = 8.3143 J/(mol K).
// Status: Flag is -1 on any failure (composition outside 0..1, an exponent
// outside the accepted bounds, a trapped arithmetic fault) and 0 on success;
// the activities are written only on success.
#pragma once

namespace orva {

// Activities of forsterite and fayalite at forsterite fraction X.
// Carries its own error trap: a fault is reported as
// "<fault> error in subroutine ActOlivine." and sets Flag to -1.
void ActOlivine(double Tk, double Pb, double X, double& aFo, double& aFa, int& Flag);

}  // namespace orva
