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

// At most this many plain sweeps. Newton's method on the exchange
// equilibria takes over from the sweeps once they move little, and takes a
// settled state on to the arithmetic's precision. A solve left unsettled
// off the sites (a site fraction below 0) is settled, where it can be, by
// Newton's method from the state that fills the tetrahedral site in the
// proportions of the composition; one left unsettled otherwise goes on with
// Newton steps on the sweep's fixed point and then with damped sweeps;
// reaching the end of those too is not a failure: the last sweep's state
// stands. Where the plain sweeps crept without settling, the state taken is
// the settled one of least ordering energy that Newton's method reaches
// from there or from starts along the sweeps' slow direction.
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

// A spinel composition: Xmg = Mg per formula unit (0..2), Xcr = Cr / 2,
// Xti = Ti, Xfe3 = Fe3+ / 2 (each 0..1); Al / 2 = 1 - Xcr - Xti - Xfe3 and
// Fe2+ = 1 + Xti - Xmg follow.
struct SpinelComposition {
    double Xmg = 0.0, Xcr = 0.0, Xti = 0.0, Xfe3 = 0.0;
};

// Tk (K) and the composition x read. The ordering variables s written
// (values on entry are ignored); the site fractions f are written once,
// after the iteration. Flag is 0 on entry; -1 when a run-time fault was
// trapped, and then s holds the values it had at the fault and f is not
// written. Nothing is reported.
void OrderSpinel(double Tk, const SpinelComposition& x, SpinelOrderVariables& s, SpinelSiteFractions& f,
                 int& Flag);

}  // namespace orva
