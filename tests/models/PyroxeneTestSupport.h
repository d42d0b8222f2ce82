// Shared set-up of the pyroxene tests: plausible standard states and
// one-line wrappers around the many-argument procedures.
#pragma once

#include <algorithm>
#include <iterator>

#include "common/Constants.h"
#include "common/StandardStates.h"
#include "models/PyroxeneEnergy.h"

namespace orva::test {

// Approximate standard-state Gibbs energies (J/mol) at 1400 K and 1 bar,
// integrated from the database's H0, S0 and heat capacities: diopside,
// hedenbergite, Al-buffonite, buffonite, essenite, jadeite, clinoenstatite,
// the pigeonite references and ferrosilite. Each value is distinct, so a
// coefficient that reads the wrong species shows.
inline void FillPyroxeneStandardStates() {
    EndmemberG0(DiopsideSpecies) = -3625564;  // Diopside
    EndmemberG0(HedenbergiteSpecies) = -3315585;  // Hedenbergite
    EndmemberG0(AlBuffoniteSpecies) = -3714147;  // Al-Buffonite
    EndmemberG0(BuffoniteSpecies) = -3321339;  // Buffonite
    EndmemberG0(EsseniteSpecies) = -3353658;  // Essenite
    EndmemberG0(JadeiteSpecies) = -3430763;  // Jadeite
    EndmemberG0(ClinoenstatiteSpecies) = -3501273;  // Clinoenstatite
    EndmemberG0(DiopsidePigeoniteSpecies) = -3625277;  // c-Diopside-Pig
    EndmemberG0(HedenbergitePigeoniteSpecies) = -3314289;  // c-Heden'ite-Pig
    EndmemberG0(EnstatitePigeoniteSpecies) = -3501263;  // c-Enstatite-Pig (10 J above clinoenstatite here)
    EndmemberG0(FerrosiliteSpecies) = -2891185;  // Ferrosilite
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
    PyroxeneComposition X;
    X.X1 = 1 - (v[0] + v[1] + v[2] + v[3] + v[4] + v[5]);
    X.X2 = v[0];
    X.X3 = v[1];
    X.X4 = v[2];
    X.X5 = v[3];
    X.X6 = v[4];
    X.X7 = v[5];
    PyroxeneEnergyTerms E;
    GibbsCpxEx(T, P, X, PyroxeneOrder{v[6], v[7]}, E, e.flag);
    const double grad[8] = {E.dGdX2, E.dGdX3, E.dGdX4, E.dGdX5, E.dGdX6, E.dGdX7, E.dGdS1, E.dGdS2};
    const double mu[7] = {E.muDi, E.muHd, E.muAlBuf, E.muBuf, E.muEss, E.muJd, E.muCen};
    std::copy(std::begin(grad), std::end(grad), e.grad);
    std::copy(std::begin(mu), std::end(mu), e.mu);
    e.G = E.G;
    return e;
}

struct CpxOrder {
    double S1, S2;
    // Al, Fe3+, Si on T; Al, Fe3+, Ti, Fe2+, Mg on M1; Na, Fe2+, Mg, Ca on M2.
    double site[12];
    int flag;
};

// X2..X7 as in CpxPoint (order parameters ignored). What the solve leaves
// unwritten keeps the preset value.
inline CpxOrder SolveCpxOrder(double T, double P, double X2, double X3, double X4, double X5,
                              double X6, double X7, double preset = -99) {
    CpxOrder o;
    o.flag = 0;
    const PyroxeneComposition X{1 - (X2 + X3 + X4 + X5 + X6 + X7), X2, X3, X4, X5, X6, X7};
    PyroxeneOrder S{preset, preset};
    PyroxeneSites s{preset, preset, preset, preset, preset, preset, preset, preset, preset, preset, preset, preset};
    CpxOrderSolve(T, P, X, S, s, o.flag);
    o.S1 = S.S1;
    o.S2 = S.S2;
    const double site[12] = {s.AlT,   s.Fe3T, s.SiT,  s.AlM1,  s.Fe3M1, s.TiM1,
                             s.Fe2M1, s.MgM1, s.NaM2, s.Fe2M2, s.MgM2,  s.CaM2};
    std::copy(std::begin(site), std::end(site), o.site);
    return o;
}

}  // namespace orva::test
