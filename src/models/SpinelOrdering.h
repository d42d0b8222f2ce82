// Cation ordering in spinel: the distribution of Mg, Fe2+, Al and Fe3+ over
// the tetrahedral site and the two octahedral sites of a formula unit of three
// cations and four oxygens, after Sack & Ghiorso.
//
// Four ordering variables describe the distribution; sCr keeps its start
// value (all Cr octahedral), the other three are solved from the Mg-Fe2+,
// Fe2+-Al and Fe2+-Fe3+ exchange equilibria between the sites by
// Gauss-Seidel sweeps, each exchange a quadratic in one variable with the
// others held. Energies in kcal/mol, with R = 0.001987 kcal/(mol K) (the
// spinel activity model keeps its own, slightly different, value).
#pragma once

namespace orva {

// At most this many sweeps; reaching the limit is not a failure.
inline constexpr int OrderSpinelSweepLimit = 101;

// The eleven site fractions, tetrahedral per the one site, octahedral per
// site of the two, in the order OrderSpinel writes them.
struct SpinelSiteFractions {
    double TetMg = 0.0, TetFe2 = 0.0, TetAl = 0.0, TetFe3 = 0.0, TetCr = 0.0;
    double OctMg = 0.0, OctFe2 = 0.0, OctAl = 0.0, OctFe3 = 0.0, OctTi = 0.0, OctCr = 0.0;
};

// The four ordering variables, in the order OrderSpinel writes them.
struct SpinelOrderVariables {
    double sMg = 0.0, sAl = 0.0, sCr = 0.0, sFe3 = 0.0;
};

// Tk (K) and the composition read: Xmg = Mg per formula unit, Xcr = Cr / 2,
// Xti = Ti, Xfe3 = Fe3+ / 2 (Al / 2 = 1 - Xcr - Xti - Xfe3 and
// Fe2+ = 1 + Xti - Xmg follow). sMg..sFe3 written (values on entry are
// ignored); the site fractions are written once, after the iteration.
// Flag is 0 on entry; -1 when a run-time fault was trapped, and then the
// ordering variables hold the values they had at the fault and the site
// fractions are not written. Nothing is reported.
void OrderSpinel(double Tk, double Xmg, double Xcr, double Xti, double Xfe3, double& sMg,
                 double& sAl, double& sCr, double& sFe3, double& TetMg, double& TetFe2,
                 double& TetAl, double& TetFe3, double& TetCr, double& OctMg, double& OctFe2,
                 double& OctAl, double& OctFe3, double& OctTi, double& OctCr, int& Flag);

}  // namespace orva
