// Standard-state G, H, S, V and Cp of every species of the database at one
// temperature and pressure.
//
// Most end-members follow the Berman form: the heat-capacity integrals from
// 298.15 K, an optional lambda transition (its heat capacity enters H and S
// but, as the database was fitted, not the reported Cp), and the integral of
// V0 [1 + V1 (P-1) + V2 (P-1)^2 + V3 (T-298.15) + V4 (T-298.15)^2] over P.
// The liquid components, the fluid species, the silica polymorphs and
// pyrrhotite have routes of their own; albite, nepheline, sanidine, gehlenite
// and dolomite receive order-disorder or transition terms; five species are
// built from others. The order of the steps is fixed: later steps overwrite
// or add to earlier ones, and on a fault the entries written so far stay.
//
// Units: K, bar, J/mol, J/(mol K), J/bar.
#include "database/Gibbs.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/StandardStates.h"
#include "database/AlbiteOrder.h"
#include "database/BermanIntegrals.h"
#include "database/FluidSpecies.h"
#include "database/LiquidStandardStates.h"
#include "database/Pyrrhotite.h"
#include "database/SilicaPolymorphs.h"

namespace orva {

namespace {

void endmember(int k, const TemperaturePowers& tp, double P) {
    const BermanRow r = LoadBermanRow(k);
    const double T = tp.t;
    const double dT = T - TRef;
    const double dP = P - 1.0;

    double h1 = r.H0 + BermanEnthalpyIntegral(r, tp);
    double s1 = r.S0 + BermanEntropyIntegral(r, tp);
    if (r.TL != 0.0) {
        if (T > r.TL) {
            h1 += LambdaEnthalpyIntegral(r, r.TL) + r.Ht;
            s1 += LambdaEntropyIntegral(r, r.TL) + div(r.Ht, r.TL);
        } else {
            h1 += LambdaEnthalpyIntegral(r, T);
            s1 += LambdaEntropyIntegral(r, T);
        }
    }

    const double gP = r.V0 * ((1.0 + r.V3 * dT + r.V4 * dT * dT - r.V1 + r.V2) * dP +
                              (r.V1 / 2.0 - r.V2) * (P * P - 1.0) + r.V2 * (P * P * P - 1.0) / 3.0);
    const double dVdT = r.V0 * (r.V3 + 2.0 * r.V4 * dT);
    EndmemberV0(k) = r.V0 * (1.0 + r.V1 * dP + r.V2 * dP * dP + r.V3 * dT + r.V4 * dT * dT);
    EndmemberG0(k) = h1 - T * s1 + gP;
    EndmemberCp0(k) = BermanCp(r, tp) - 2.0 * T * r.V0 * r.V4 * dP;
    EndmemberH0(k) = h1 + gP - T * dVdT * dP;
    EndmemberS0(k) = s1 - dVdT * dP;
}

// O2 gas at 1 bar on the scale H(298.15 K) = 0, S(298.15 K) = 205.15 J/(mol K),
// Cp = 23.10248 + 804.8876 T^-1/2 + 1762835 T^-2 - 18172.9196 T^-1 - 0.002676 T.
double oxygenGibbs(const TemperaturePowers& tp) {
    const double t = tp.t;
    const double h = 23.10248 * (t - TRef) + 1609.7752 * (tp.sqrtT - kSqrtTRef) -
                     1762835.0 * (tp.invT - kInvTRef) - 18172.9196 * tp.lnRatio - 0.001338 * (t * t - TRef * TRef);
    const double s = 205.15 + 23.10248 * tp.lnRatio - 1609.7752 * (tp.invSqrtT - kInvSqrtTRef) -
                     881417.5 * (tp.invT2 - kInvTRef2) + 18172.9196 * (tp.invT - kInvTRef) - 0.002676 * (t - TRef);
    return h - t * s;
}

// Excess heat capacity dCp = c0 + c1 T^-1/2 + c2 T^-2 + c3 T + c4 T^2 of an
// order-disorder change between T0 and Tc; above Tc the disordering is
// complete and its enthalpy and entropy stay at their Tc values.
struct DisorderTerms {
    double T0, Tc, c0, c1, c2, c3, c4;

    double cp(double T) const {
        return c0 + c1 * div(1.0, orva::sqrt(T)) + c2 * div(1.0, T * T) + c3 * T + c4 * T * T;
    }
    // Enthalpy and entropy gained from T0 to min(T, Tc).
    void integrals(double T, double& dH, double& dS) const {
        const double Tm = T > Tc ? Tc : T;
        const double sqrtTm = orva::sqrt(Tm), sqrtT0 = orva::sqrt(T0);
        const double invTm = div(1.0, Tm), invT0 = div(1.0, T0);
        dH = c0 * (Tm - T0) + 2.0 * c1 * (sqrtTm - sqrtT0) - c2 * (invTm - invT0) +
             (c3 / 2.0) * (Tm * Tm - T0 * T0) + (c4 / 3.0) * (Tm * Tm * Tm - T0 * T0 * T0);
        dS = c0 * ln(div(Tm, T0)) - 2.0 * c1 * (div(1.0, sqrtTm) - div(1.0, sqrtT0)) -
             (c2 / 2.0) * (invTm * invTm - invT0 * invT0) + c3 * (Tm - T0) + (c4 / 2.0) * (Tm * Tm - T0 * T0);
    }
};

constexpr DisorderTerms kSanidine{298.15, 1436.0, 282.98, -4830.0, 3621000.0, -0.15733, 3.477e-5};
constexpr DisorderTerms kGehlenite{698.0, 1600.0, -221.74, 0.0, 17291000.0, 0.3695, -0.0001469};
constexpr DisorderTerms kDolomite{298.0, 1423.0, -9.42, 0.0, 385000.0, 0.01732, 5.02e-6};

// Sanidine's disordering also has a volume, dV = dH / W.
constexpr double kSanidineW = 410630.0;  // bar

constexpr double kNephelineT = 1180.15;    // K
constexpr double kNephelineH = 2393.0;     // J/mol

void sanidine(double T, double P) {
    constexpr int k = SanidineSpecies;
    const DisorderTerms& d = kSanidine;
    if (!(T > d.T0)) return;
    double dH, dS;
    d.integrals(T, dH, dS);
    const double dV = dH / kSanidineW;
    EndmemberG0(k) += dH - T * dS + (P - 1.0) * dV;
    EndmemberH0(k) += dH + (P - 1.0) * dV;
    EndmemberS0(k) += dS;
    EndmemberV0(k) += dV;
    if (T < d.Tc) {
        // The temperature derivatives of the volume term (P - 1) dH / W.
        const double dCp = d.cp(T);
        const double dCpdT = 2415.0 * orva::pow(T, -1.5) - 7242000.0 * div(1.0, T * T * T) - 0.15733 + 6.954e-5 * T;
        EndmemberCp0(k) += dCp;
        EndmemberH0(k) -= dCp * (P - 1.0) * T / kSanidineW;
        EndmemberS0(k) -= dCp * (P - 1.0) / kSanidineW;
        EndmemberCp0(k) -= dCpdT * (P - 1.0) * T / kSanidineW;
    }
}

void disorder(int k, const DisorderTerms& d, double T) {
    if (T > d.T0) {
        double dH, dS;
        d.integrals(T, dH, dS);
        EndmemberG0(k) += dH - T * dS;
        EndmemberH0(k) += dH;
        EndmemberS0(k) += dS;
    }
    if (T > d.T0 && T < d.Tc) EndmemberCp0(k) += d.cp(T);
}

void combine(Array1<Real, 1, NSpecies>& X) {
    X(MgTitanateSpecies) = 2.0 * X(SpinelSpecies) + X(UlvospinelSpecies) - 2.0 * X(HercyniteSpecies);
    X(MgFerriteSpecies) = X(SpinelSpecies) + X(MagnetiteSpecies) - X(HercyniteSpecies);
    X(PicrochromiteSpecies) = X(SpinelSpecies) + X(ChromiteSpecies) - X(HercyniteSpecies);
}

void standardStates(double Tk, double Pb) {
    // Liquid components at (Tk, Pb), then their copies as species 77..91.
    LiquidStandardStates(Tk, Pb);
    for (int k = 1; k <= NLiquidComponents; ++k) {
        EndmemberG0(LiquidSpecies(k)) = LiquidG0(k);
        EndmemberH0(LiquidSpecies(k)) = LiquidH0(k);
        EndmemberS0(LiquidSpecies(k)) = LiquidS0(k);
        EndmemberV0(LiquidSpecies(k)) = LiquidV(k);
        EndmemberCp0(LiquidSpecies(k)) = LiquidCp0(k);
    }

    // Every end-member row but the two fluids.
    const TemperaturePowers tp(Tk);
    for (int k = 1; k <= NEndmembers; ++k) {
        if (k == H2OSpecies || k == CO2Species) continue;
        endmember(k, tp, Pb);
    }

    // The fluid species.
    struct Fluid {
        const char* name;
        int species;
    };
    static constexpr Fluid kFluids[6] = {{"H2O", H2OSpecies}, {"CO2", CO2Species}, {"H2S", H2SSpecies},
                                         {"SO2", SO2Species}, {"CO", COSpecies},   {"CH4", CH4Species}};
    for (const Fluid& f : kFluids) {
        const int k = f.species;
        GibbsFluidSpecies(Tk, Pb, f.name, EndmemberV0(k), EndmemberH0(k), EndmemberS0(k),
                          EndmemberCp0(k), EndmemberG0(k), false);
    }

    GO2 = oxygenGibbs(tp);

    GibbsSilica(Tk, Pb);

    // Nepheline: a first-order transition at 1180.15 K.
    if (Tk > kNephelineT) {
        EndmemberG0(NephelineSpecies) += kNephelineH - Tk * kNephelineH / kNephelineT;
        EndmemberS0(NephelineSpecies) += kNephelineH / kNephelineT;
        EndmemberH0(NephelineSpecies) += kNephelineH;
    }

    // Albite: ordering below 1290 K.
    double dG = 0, dH = 0, dS = 0, dCp = 0, dCpdT = 0, dV = 0, dVdT = 0, dVdP = 0, d2VdT2 = 0,
           d2VdTdP = 0, d2VdP2 = 0;
    AlbiteOrderCorrection(Pb, Tk, dG, dH, dS, dCp, dCpdT, dV, dVdT, dVdP, d2VdT2, d2VdTdP, d2VdP2);
    EndmemberG0(AlbiteSpecies) += dG;
    EndmemberH0(AlbiteSpecies) += dH;
    EndmemberS0(AlbiteSpecies) += dS;
    EndmemberV0(AlbiteSpecies) += dV;
    EndmemberCp0(AlbiteSpecies) += dCp;

    sanidine(Tk, Pb);
    disorder(GehleniteSpecies, kGehlenite, Tk);
    disorder(DolomiteSpecies, kDolomite, Tk);

    GibbsPyrrhotite(Tk, Pb, EndmemberV0(PyrrhotiteSpecies), EndmemberCp0(PyrrhotiteSpecies),
                    EndmemberH0(PyrrhotiteSpecies), EndmemberS0(PyrrhotiteSpecies), EndmemberG0(PyrrhotiteSpecies));

    // FeS-Liq: the FeS liquid component, 35 kJ lower in enthalpy.
    {
        const double h = LiquidH0(FeSLiquid) - 35000.0;
        const double s = LiquidS0(FeSLiquid);
        EndmemberH0(FeSLiquidSpecies) = h;
        EndmemberV0(FeSLiquidSpecies) = LiquidV(FeSLiquid);
        EndmemberS0(FeSLiquidSpecies) = s;
        EndmemberCp0(FeSLiquidSpecies) = LiquidCp0(FeSLiquid);
        EndmemberG0(FeSLiquidSpecies) = h - Tk * s;
    }
    // FeO: half of Fe2SiO4 - SiO2, 20 kJ higher in enthalpy. G is formed from
    // the 1-bar H and S.
    {
        const double h = (LiquidH0(Fe2SiO4Liquid) - LiquidH0(SiO2Liquid)) / 2.0 + 20000.0;
        const double s = (LiquidS0(Fe2SiO4Liquid) - LiquidS0(SiO2Liquid)) / 2.0;
        EndmemberH0(FeOSpecies) = h;
        EndmemberV0(FeOSpecies) = (LiquidV(Fe2SiO4Liquid) - LiquidV(SiO2Liquid)) / 2.0;
        EndmemberS0(FeOSpecies) = s;
        EndmemberCp0(FeOSpecies) = (LiquidCp0(Fe2SiO4Liquid) - LiquidCp0(SiO2Liquid)) / 2.0;
        EndmemberG0(FeOSpecies) = h - Tk * s;
    }

    // MgTitanate, MgFerrite and Picrochromite from the spinel-group species.
    combine(EndmemberH0);
    combine(EndmemberV0);
    combine(EndmemberS0);
    combine(EndmemberCp0);
    combine(EndmemberG0);
}

// The phases that take the polymorph of lowest G among three species.
struct PolymorphGroup {
    int a, b, c;
};
constexpr PolymorphGroup kPolymorphGroups[2] = {
    {QuartzSpecies, TridymiteSpecies, CristobaliteSpecies},
    {OrthoenstatiteSpecies, ClinoenstatiteSpecies, ProtoenstatiteSpecies}};

// The lowest of a group in the tables, ties to the first (as the phases
// choose it).
int lowestOf(const StandardStateTables& t, const PolymorphGroup& g) {
    const double ga = t.endmemberG0(g.a), gb = t.endmemberG0(g.b), gc = t.endmemberG0(g.c);
    if (ga <= gb && ga <= gc) return g.a;
    if (gb <= gc) return g.b;
    return g.c;
}

template <class A>
void mixInto(A& into, const A& from, const A& to, double f) {
    for (int k = A::lbound(); k <= A::ubound(); ++k) into(k) = (1.0 - f) * double(from(k)) + f * double(to(k));
}

// The tables at the transition, share f of the way from the one end to
// the other.
void sharedStandardStates(const TransitionShare& t) {
    standardStates(t.TkTo, t.PbTo);
    const StandardStateTables to = StandardStateValues;
    standardStates(t.TkFrom, t.PbFrom);
    const StandardStateTables from = StandardStateValues;
    StandardStateTables& x = StandardStateValues;
    const double f = t.share;
    mixInto(x.endmemberG0, from.endmemberG0, to.endmemberG0, f);
    mixInto(x.endmemberH0, from.endmemberH0, to.endmemberH0, f);
    mixInto(x.endmemberS0, from.endmemberS0, to.endmemberS0, f);
    mixInto(x.endmemberV0, from.endmemberV0, to.endmemberV0, f);
    mixInto(x.endmemberCp0, from.endmemberCp0, to.endmemberCp0, f);
    mixInto(x.liquidG0, from.liquidG0, to.liquidG0, f);
    mixInto(x.liquidH0, from.liquidH0, to.liquidH0, f);
    mixInto(x.liquidS0, from.liquidS0, to.liquidS0, f);
    mixInto(x.liquidV, from.liquidV, to.liquidV, f);
    mixInto(x.liquidCp0, from.liquidCp0, to.liquidCp0, f);
    x.gO2 = (1.0 - f) * double(from.gO2) + f * double(to.gO2);
    // A phase that goes over from one polymorph to another holds the two
    // side by side: both species carry the mix, so that it takes the mix
    // whichever of the two it chooses.
    for (const PolymorphGroup& g : kPolymorphGroups) {
        const int a = lowestOf(from, g), b = lowestOf(to, g);
        if (a == b) continue;
        auto both = [&](Array1<Real, 1, NSpecies>& X, const Array1<Real, 1, NSpecies>& xFrom,
                        const Array1<Real, 1, NSpecies>& xTo) {
            const double v = (1.0 - f) * double(xFrom(a)) + f * double(xTo(b));
            X(a) = v;
            X(b) = v;
        };
        both(x.endmemberG0, from.endmemberG0, to.endmemberG0);
        both(x.endmemberH0, from.endmemberH0, to.endmemberH0);
        both(x.endmemberS0, from.endmemberS0, to.endmemberS0);
        both(x.endmemberV0, from.endmemberV0, to.endmemberV0);
        both(x.endmemberCp0, from.endmemberCp0, to.endmemberCp0);
    }
}

// A step in H larger than the heat capacity and volume give over the
// interval, by this factor and margin (J/mol): a transition's step is
// 130 J/mol and more, the smooth change across a bracket of a hundredth of
// a degree a few J/mol.
constexpr double kStepFactor = 10.0;
constexpr double kStepMargin = 50.0;
// G is continuous at a transition (its two forms stand side by side there
// at one G): a standard state whose G steps too (albite's ordering, dropped
// above 1290 K with 362 J/mol at 100 kbar) is no transition to stand part
// of the way through. Margin in J/mol beyond what S and V give.
constexpr double kGMargin = 5.0;

}  // namespace

void Gibbs(double Tk, double Pb) {
    TrappedReport("Gibbs.", [&] {
        const TransitionShare& t = StandardStateShare;
        if (t.active && Tk == t.Tk && Pb == t.Pb)
            sharedStandardStates(t);
        else
            standardStates(Tk, Pb);
    });
}

bool StandardStatesStepBetween(double Tk1, double Pb1, double Tk2, double Pb2, const std::vector<int>& species) {
    const StandardStateTables kept = StandardStateValues;
    bool step = false;
    TrappedReport("Gibbs.", [&] {
        standardStates(Tk1, Pb1);
        const StandardStateTables one = StandardStateValues;
        standardStates(Tk2, Pb2);
        const StandardStateTables& two = StandardStateValues;
        const double dT = std::fabs(Tk2 - Tk1), dP = std::fabs(Pb2 - Pb1);
        for (const int k : species) {
            const double smooth = 0.5 * std::fabs(double(one.endmemberCp0(k)) + double(two.endmemberCp0(k))) * dT +
                                  std::fabs(double(one.endmemberV0(k)) + double(two.endmemberV0(k))) * dP;
            const double smoothG = 0.5 * std::fabs(double(one.endmemberS0(k)) + double(two.endmemberS0(k))) * dT +
                                   0.5 * std::fabs(double(one.endmemberV0(k)) + double(two.endmemberV0(k))) * dP;
            const bool hSteps = std::fabs(double(two.endmemberH0(k)) - double(one.endmemberH0(k))) >
                                kStepFactor * smooth + kStepMargin;
            const bool gSteps = std::fabs(double(two.endmemberG0(k)) - double(one.endmemberG0(k))) >
                                kStepFactor * smoothG + kGMargin;
            if (hSteps && !gSteps) step = true;
            // A polymorph the phase holds at one end and not at the other (a
            // phase that keeps one polymorph whatever the others do, the
            // low-Ca pyroxene's clinoenstatite under the pyroxene models 2
            // and 3, does not go over).
            for (const PolymorphGroup& g : kPolymorphGroups) {
                const int a = lowestOf(one, g), b = lowestOf(two, g);
                if (a != b && (k == a || k == b)) step = true;
            }
        }
    });
    StandardStateValues = kept;
    return step;
}

}  // namespace orva
