// Orthopyroxene (Mg,Fe)2Si2O6: enstatite-ferrosilite with Mg and Fe ordered
// over the two octahedral sites M1 and M2, after Sack & Ghiorso (1989). One
// order parameter Q (Mg on M1 minus Mg on M2) is found at every call by a
// Newton iteration on the exchange equilibrium; the activities follow from
// the site fractions with a regular solution on each site and a reciprocal
// term.
//
// Units: T in K, P in bar. The model's energies are in calories with
// R = 1.98726 cal/(mol K); only the (dimensionless) activities leave it.
// Status: Flag is -1 on failure and 0 when the ordered model ran and
// succeeded; the ideal branch near a pure end-member leaves it as the caller
// set it. On failure aEn and aFs are left as they were.
#pragma once

namespace orva {

// Activities of enstatite and ferrosilite at enstatite fraction X
// (Mg/(Mg+Fe)). Reads MachEps. A trapped fault is reported as
// "<fault> error in subroutine ActOpx." and sets Flag to -1.
void ActOpx(double Tk, double Pb, double X, double& aEn, double& aFs, int& Flag);

}  // namespace orva
