// Shared set-up of the pyroxene tests: plausible standard states and
// one-line wrappers around the many-argument procedures.
#pragma once

#include "common/StandardStates.h"
#include "models/PyroxeneEnergy.h"

namespace orva::test {

// Approximate standard-state Gibbs energies (J/mol) at 1400 K and 1 bar,
// integrated from the database's H0, S0 and heat capacities: diopside,
// hedenbergite, Al-buffonite, buffonite, essenite, jadeite, clinoenstatite,
// the pigeonite references and ferrosilite. Each value is distinct, so a
// coefficient that reads the wrong species shows.
inline void FillPyroxeneStandardStates() {
    EndmemberG0(63) = -3625564;  // Diopside
    EndmemberG0(64) = -3315585;  // Hedenbergite
    EndmemberG0(18) = -3714147;  // Al-Buffonite
    EndmemberG0(19) = -3321339;  // Buffonite
    EndmemberG0(20) = -3353658;  // Essenite
    EndmemberG0(58) = -3430763;  // Jadeite
    EndmemberG0(37) = -3501273;  // Clinoenstatite
    EndmemberG0(60) = -3625277;  // c-Diopside-Pig
    EndmemberG0(61) = -3314289;  // c-Heden'ite-Pig
    EndmemberG0(62) = -3501263;  // c-Enstatite-Pig (10 J above clinoenstatite here)
    EndmemberG0(39) = -2891185;  // Ferrosilite
}

// X2..X7, S1, S2.
struct CpxPoint {
    double v[8];
};

struct CpxEnergy {
    double grad[8];
    double G;
    double mu[7];  // di, hd, Al-bf, bf, ess, jd, cen
    int flag;
};

inline CpxEnergy EvaluateCpx(double T, double P, const CpxPoint& p) {
    CpxEnergy e{};
    const double* v = p.v;
    const double X1 = 1 - (v[0] + v[1] + v[2] + v[3] + v[4] + v[5]);
    GibbsCpxEx(T, P, X1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], e.grad[0], e.grad[1],
               e.grad[2], e.grad[3], e.grad[4], e.grad[5], e.grad[6], e.grad[7], e.G, e.mu[0],
               e.mu[1], e.mu[2], e.mu[3], e.mu[4], e.mu[5], e.mu[6], e.flag);
    return e;
}

struct CpxOrder {
    double S1, S2;
    // Al, Fe3+, Si on T; Al, Fe3+, Ti, Fe2+, Mg on M1; Na, Fe2+, Mg, Ca on M2.
    double site[12];
    int flag;
};

// X2..X7 as in CpxPoint (order parameters ignored).
inline CpxOrder SolveCpxOrder(double T, double P, double X2, double X3, double X4, double X5,
                              double X6, double X7, double preset = -99) {
    CpxOrder o;
    o.S1 = o.S2 = preset;
    for (double& s : o.site) s = preset;
    o.flag = 0;
    const double X1 = 1 - (X2 + X3 + X4 + X5 + X6 + X7);
    CpxOrderSolve(T, P, X1, X2, X3, X4, X5, X6, X7, o.S1, o.S2, o.site[0], o.site[1], o.site[2],
                  o.site[3], o.site[4], o.site[5], o.site[6], o.site[7], o.site[8], o.site[9],
                  o.site[10], o.site[11], o.flag);
    return o;
}

}  // namespace orva::test
