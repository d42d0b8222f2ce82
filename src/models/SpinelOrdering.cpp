#include "models/SpinelOrdering.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "models/SpinelCoefficients.h"
#include "numerics/GaussianElimination.h"
#include "numerics/StorageAccess.h"

namespace orva {

namespace {

// Gas constant of the ordering equilibria, kcal/(mol K). The activity model
// uses 0.00198726; the two stay as they were fitted.
constexpr double kGasConstant = 0.001987;

// A variable has settled when its change over a sweep is within 1e-6 of its
// value, or below 1e-12 in absolute terms (for variables near zero).
constexpr double kRelativeTolerance = 1e-6;
constexpr double kAbsoluteTolerance = 1e-12;

// The shares of a step the damped sweeps take, in turn, after the plain
// sweeps have not settled, and the sweeps allowed to each.
constexpr double kDampedShares[] = {0.5, 0.2, 0.05};
constexpr int kDampedSweeps = 100;
// Newton steps on the sweep's fixed point, the relative difference step of
// its Jacobian, and the halvings allowed to a step.
constexpr int kNewtonSteps = 30;
constexpr double kNewtonStep = 1e-7;
constexpr int kNewtonHalvings = 30;

// The Newton steps' systems, one row per exchange (Mg-Fe2+, Fe2+-Al,
// Fe2+-Fe3+); a pivot of magnitude 1e-300 or less makes one singular.
using ExchangeMatrix = Array2<Real, 1, 3, 1, 3>;
using ExchangeVector = Array1<Real, 1, 3>;
constexpr double kSingularPivot = 1e-300;

// Below this the quadratic's leading coefficient is treated as zero.
constexpr double kSmallLeading = 1e-16;

bool settled(double now, double before) {
    double change = std::fabs(now - before);
    return change <= kRelativeTolerance * std::fabs(now) || change <= kAbsoluteTolerance;
}

// Equilibrium constant of an exchange whose energy is G kcal/mol.
double exchangeConstant(double G, double Tk) { return exp(div(G, kGasConstant * Tk)); }

// Root of a s^2 + b s + c = 0: the smaller-magnitude branch, which is the
// physical one for these exchanges; the linear root when the quadratic
// degenerates or has no real root.
double exchangeRoot(double a, double b, double c) {
    double d = mul(b, b) - mul(mul(4.0, a), c);
    if (d < 0.0 || std::fabs(a) <= kSmallLeading) return div(-c, b);
    return div(-b - sqrt(std::fabs(d)), mul(2.0, a));
}

// The site fractions of composition x at the ordering variables given.
SpinelSiteFractions siteFractions(const SpinelComposition& x, double sMg, double sAl, double sCr, double sFe3) {
    const double Xmg = x.Xmg, Xcr = x.Xcr, Xti = x.Xti, Xfe3 = x.Xfe3;
    const double XAl = 1.0 - Xcr - Xti - Xfe3;
    SpinelSiteFractions f;
    f.TetMg = (Xmg + sMg) / 2.0;
    f.TetFe2 = Xti - Xmg / 2.0 - sMg / 2.0 + sAl + sCr + sFe3;
    f.TetAl = XAl - sAl;
    f.TetFe3 = Xfe3 - sFe3;
    f.TetCr = Xcr - sCr;
    f.OctMg = (Xmg - sMg) / 4.0;
    f.OctFe2 = (2.0 - Xmg + sMg - 2.0 * sAl - 2.0 * sCr - 2.0 * sFe3) / 4.0;
    f.OctAl = (XAl + sAl) / 2.0;
    f.OctFe3 = (Xfe3 + sFe3) / 2.0;
    f.OctTi = Xti / 2.0;
    f.OctCr = (Xcr + sCr) / 2.0;
    return f;
}

// The three exchange equilibria of the sweeps (Mg-Fe2+, Fe2+-Al, Fe2+-Fe3+)
// in logarithmic form at the ordering state v = (sMg, sAl, sFe3), sCr held:
// F = ln(TetA OctB / (TetB OctA)) - G / RT, zero at equilibrium, and their
// exact derivatives (every site fraction and every exchange energy is linear
// in v). Only the active exchanges are formed; an exchange whose cations are
// absent (a zero site fraction) has no logarithmic form and keeps its
// variable. False when a site fraction of an active exchange is not
// positive.
struct ExchangeSystem {
    bool active[3] = {false, false, false};
    double F[3] = {0.0, 0.0, 0.0};
    double J[3][3] = {};
};

// The site fractions of the exchanges, in the order TetMg, TetFe2, TetAl,
// TetFe3, OctMg, OctFe2, OctAl, OctFe3, and their derivatives by (sMg, sAl,
// sFe3); exchange k is ln(a b / (c d)) with the fractions kExchange[k].
constexpr double kSiteSlope[8][3] = {{0.5, 0.0, 0.0},  {-0.5, 1.0, 1.0},  {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0},
                                     {-0.25, 0.0, 0.0}, {0.25, -0.5, -0.5}, {0.0, 0.5, 0.0}, {0.0, 0.0, 0.5}};
constexpr int kExchange[3][4] = {
    {1, 4, 0, 5},  // Mg-Fe2+: TetFe2 OctMg / (TetMg OctFe2)
    {2, 5, 1, 6},  // Fe2+-Al: TetAl OctFe2 / (TetFe2 OctAl)
    {3, 5, 1, 7},  // Fe2+-Fe3+: TetFe3 OctFe2 / (TetFe2 OctFe3)
};
// Derivatives of the exchange energies G1, G2, G4 by (sMg, sAl, sFe3).
constexpr double kEnergySlope[3][3] = {{-1.6, 2.5, -2.9}, {1.25, -9.0, -9.1}, {-1.45, -9.1, 0.0}};

void exchangeFractions(const SpinelComposition& x, const double* v, double sCr, double* y) {
    const SpinelSiteFractions f = siteFractions(x, v[0], v[1], sCr, v[2]);
    const double all[8] = {f.TetMg, f.TetFe2, f.TetAl, f.TetFe3, f.OctMg, f.OctFe2, f.OctAl, f.OctFe3};
    for (int i = 0; i < 8; ++i) y[i] = all[i];
}

// The exchanges whose site fractions are all positive at v.
void activeExchanges(const SpinelComposition& x, const double* v, double sCr, bool* active) {
    double y[8];
    exchangeFractions(x, v, sCr, y);
    for (int k = 0; k < 3; ++k) {
        active[k] = true;
        for (int i : kExchange[k]) active[k] = active[k] && y[i] > 0.0;
    }
}

bool exchangeSystem(double Tk, const SpinelComposition& x, const double* v, double sCr, ExchangeSystem& e) {
    const double Xmg = x.Xmg, Xcr = x.Xcr, Xti = x.Xti, Xfe3 = x.Xfe3;
    const double sMg = v[0], sAl = v[1], sFe3 = v[2];
    double y[8], lnY[8] = {};
    exchangeFractions(x, v, sCr, y);
    bool need[8] = {};
    for (int k = 0; k < 3; ++k)
        if (e.active[k])
            for (int i : kExchange[k]) need[i] = true;
    for (int i = 0; i < 8; ++i) {
        if (!need[i]) continue;
        if (!(y[i] > 0.0)) return false;
        lnY[i] = ln(y[i]);
    }
    const double RT = kGasConstant * Tk;
    const double G[3] = {
        -4.25 - 4.3 * Xcr + 0.9 * Xfe3 + 0.65 * Xti - 1.6 * sMg + 2.5 * sAl + 7.5 * sCr - 2.9 * sFe3,
        -4.2 + 7.3 * Xmg + 0.7 * Xcr - 12.9 * Xti - 0.1 * Xfe3 + 1.25 * sMg - 9.0 * sAl - 10.6 * sCr - 9.1 * sFe3,
        7.95 - 2.15 * Xmg + 6.3 * Xcr - 5.7 * Xti - 1.7 * Xfe3 - 1.45 * sMg - 9.1 * sAl - 18.0 * sCr};
    for (int k = 0; k < 3; ++k) {
        if (!e.active[k]) continue;
        const int a = kExchange[k][0], b = kExchange[k][1], c = kExchange[k][2], d = kExchange[k][3];
        e.F[k] = lnY[a] + lnY[b] - lnY[c] - lnY[d] - G[k] / RT;
        for (int j = 0; j < 3; ++j)
            e.J[k][j] = kSiteSlope[a][j] / y[a] + kSiteSlope[b][j] / y[b] - kSiteSlope[c][j] / y[c] -
                        kSiteSlope[d][j] / y[d] - kEnergySlope[k][j] / RT;
    }
    return true;
}

// Newton's method on the active exchange equilibria: at most kPolishSteps
// steps, each halved (kPolishHalvings times at most) until it keeps the
// active site fractions positive and lowers the largest residual (of ln K).
// A state is settled when that residual is within kPolished; the steps go
// on to kExact, and stop where the arithmetic lets no step lower it.
constexpr int kPolishSteps = 40;
constexpr int kPolishHalvings = 30;
constexpr double kPolished = 1e-11;
constexpr double kExact = 1e-13;
// A sweep that moves no variable by more than this share of its value (or of
// kRoughFloor, for a variable near 0) hands the state to Newton's method.
constexpr double kRoughly = 1e-2;
constexpr double kRoughFloor = 1e-3;

double largestResidual(const ExchangeSystem& e) {
    double m = 0.0;
    for (int k = 0; k < 3; ++k)
        if (e.active[k]) m = std::max(m, std::fabs(e.F[k]));
    return m;
}

// The step d of Newton's method, J d = -F over the active exchanges (the
// others' entries 0), by elimination with partial pivoting. False when J is
// singular.
bool solveExchangeStep(const ExchangeSystem& e, double* d) {
    int idx[3], n = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = 0.0;
        if (e.active[k]) idx[n++] = k;
    }
    // Stored as they come: a value that is not finite fails the step.
    ExchangeMatrix M;
    ExchangeVector rhs, sol;
    const MatStorage m(M);
    const VecStorage b(rhs);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m(r + 1, c + 1) = e.J[idx[r]][idx[c]];
        b(r + 1) = -e.F[idx[r]];
    }
    if (!SolveByElimination(M, rhs, sol, n, kSingularPivot, NonFiniteStore::Fail)) return false;
    for (int r = 0; r < n; ++r) d[idx[r]] = sol(r + 1);
    return true;
}

// From v, left at the best state found; true when it is settled.
bool newtonOnExchanges(double Tk, const SpinelComposition& x, double* v, double sCr, const bool* active) {
    ExchangeSystem e;
    for (int k = 0; k < 3; ++k) e.active[k] = active[k];
    if (!exchangeSystem(Tk, x, v, sCr, e)) return false;
    double best = largestResidual(e);
    for (int it = 0; it < kPolishSteps && best > kExact; ++it) {
        double d[3];
        if (!solveExchangeStep(e, d)) break;
        bool stepped = false;
        double share = 1.0;
        // A settled state that the full step cannot improve is at the
        // arithmetic's floor.
        const int halvings = best <= kPolished ? 1 : kPolishHalvings;
        for (int h = 0; h < halvings && !stepped; ++h, share *= 0.5) {
            const double w[3] = {v[0] + share * d[0], v[1] + share * d[1], v[2] + share * d[2]};
            ExchangeSystem t;
            for (int k = 0; k < 3; ++k) t.active[k] = active[k];
            if (!exchangeSystem(Tk, x, w, sCr, t)) continue;
            const double r = largestResidual(t);
            if (!(r < best)) continue;
            for (int k = 0; k < 3; ++k) v[k] = w[k];
            e = t;
            best = r;
            stepped = true;
        }
        if (!stepped) break;
    }
    return best <= kPolished;
}

// One solve of the cation order at composition x: the four ordering
// variables (written through to the caller's) and the three exchanges that
// settle three of them, sCr staying at its start.
struct OrderSolve {
    double Tk;
    const SpinelComposition& x;
    double &sMg, &sAl, &sCr, &sFe3;
    double Xmg = x.Xmg, Xcr = x.Xcr, Xti = x.Xti, Xfe3 = x.Xfe3;
    double XAl = 1.0 - Xcr - Xti - Xfe3;

    // The three Mg end-members without Fe2+ have no Fe2+ to exchange with:
    // there Mg trades places directly with Al, Cr or Fe3+, and sMg is tied
    // to that cation's variable. Only exact compositions take these
    // branches.
    bool pureSpinel = Xmg == 1.0 && Xcr == 0.0 && Xti == 0.0 && Xfe3 == 0.0;
    bool pureMgChromite = Xmg == 1.0 && Xcr == 1.0 && Xti == 0.0 && Xfe3 == 0.0;
    bool pureMgFerrite = Xmg == 1.0 && Xcr == 0.0 && Xti == 0.0 && Xfe3 == 1.0;
    bool general = !pureSpinel && !pureMgChromite && !pureMgFerrite;

    void start();
    bool sweep(double omega);
    bool polish(bool& polished);
    bool inside(const double* v) const;
    void sweepFrom(const double* v, double* g);
    void closePureRelation();
};

void OrderSolve::start() {
    if (pureSpinel) {
        sMg = 1.0;  // normal spinel: Mg tetrahedral, Al octahedral
        sAl = 1.0;
        sCr = 0.0;
        sFe3 = 0.0;
    } else if (pureMgChromite) {
        sMg = 1.0;
        sAl = 0.0;
        sCr = 1.0;
        sFe3 = 0.0;
    } else if (pureMgFerrite) {
        sMg = -1.0;  // inverse: Mg octahedral
        sAl = 0.0;
        sCr = 0.0;
        sFe3 = 0.0;
    } else {
        sMg = Xmg / 2.0;
        sAl = Xmg;
        sCr = Xcr;  // all Cr octahedral, for good
        sFe3 = 0.0;
    }
}

// One Gauss-Seidel sweep of the three exchanges; each variable moves the
// share omega of the way to its new value. True when no variable moved by
// more than the tolerance.
bool OrderSolve::sweep(double omega) {
    const double oldMg = sMg, oldAl = sAl, oldFe3 = sFe3;

    // Mg-Fe2+ exchange: TetFe2 OctMg = K1 TetMg OctFe2, times 8.
    if (pureSpinel) {
        sMg = 2.0 * sAl - 1.0;
    } else if (pureMgChromite) {
        sMg = 2.0 * sCr - 1.0;
    } else if (pureMgFerrite) {
        sMg = 2.0 * sFe3 - 1.0;
    } else {
        double S = sAl + sCr + sFe3;
        double G1 = -4.25 - 4.3 * Xcr + 0.9 * Xfe3 + 0.65 * Xti - 1.6 * sMg + 2.5 * sAl + 7.5 * sCr - 2.9 * sFe3;
        double K1 = exchangeConstant(G1, Tk);
        double a = 1.0 - K1;
        double b = -(2.0 * Xti + 2.0 * S) - mul(K1, 2.0 - 2.0 * S);
        double c = Xmg * (2.0 * Xti - Xmg + 2.0 * S) - mul(mul(K1, Xmg), 2.0 - Xmg - 2.0 * S);
        sMg = exchangeRoot(a, b, c);
    }
    sMg = oldMg + omega * (sMg - oldMg);

    if (pureSpinel) {
        // Mg-Al exchange: TetAl OctMg = K TetMg OctAl with sMg = 2 sAl - 1.
        double G = 3.6 * (1.0 - 2.0 * sAl) - 4.4;
        double K = exchangeConstant(G, Tk);
        sAl = exchangeRoot(1.0 - K, -2.0 - K, 1.0);
    } else {
        // Fe2+-Al exchange: TetAl OctFe2 = K2 TetFe2 OctAl, times 2.
        // G2 is hercynite's potential in the activity model.
        double G2 = -4.2 + 7.3 * Xmg + 0.7 * Xcr - 12.9 * Xti - 0.1 * Xfe3 + 1.25 * sMg - 9.0 * sAl - 10.6 * sCr -
                    9.1 * sFe3;
        double K2 = exchangeConstant(G2, Tk);
        double F = 1.0 - Xmg / 2.0 + sMg / 2.0 - sCr - sFe3;  // 2 OctFe2 at sAl = 0
        double E = Xti - Xmg / 2.0 - sMg / 2.0 + sCr + sFe3;  // TetFe2 at sAl = 0
        double a = 1.0 - K2;
        double b = -(XAl + F) - mul(K2, XAl + E);
        double c = XAl * (F - mul(K2, E));
        sAl = exchangeRoot(a, b, c);
    }
    sAl = oldAl + omega * (sAl - oldAl);

    if (pureMgFerrite) {
        // Mg-Fe3+ exchange: TetFe3 OctMg = K TetMg OctFe3 with sMg = 2 sFe3 - 1.
        double G = 4.5 * (1.0 - 2.0 * sFe3) - 0.7;
        double K = exchangeConstant(G, Tk);
        sFe3 = exchangeRoot(1.0 - K, -2.0 - K, 1.0);
    } else {
        // Fe2+-Fe3+ exchange: TetFe3 OctFe2 = K4 TetFe2 OctFe3, times 2.
        double G4 =
            7.95 - 2.15 * Xmg + 6.3 * Xcr - 5.7 * Xti - 1.7 * Xfe3 - 1.45 * sMg - 9.1 * sAl - 18.0 * sCr;
        double K4 = exchangeConstant(G4, Tk);
        double E = Xti - Xmg / 2.0 - sMg / 2.0 + sAl + sCr;  // TetFe2 at sFe3 = 0
        double F = 1.0 - Xmg / 2.0 + sMg / 2.0 - sAl - sCr;  // 2 OctFe2 at sFe3 = 0
        double a = 1.0 - K4;
        double b = -(Xfe3 + F) - mul(K4, Xfe3 + E);
        double c = Xfe3 * (F - mul(K4, E));
        sFe3 = exchangeRoot(a, b, c);
    }
    sFe3 = oldFe3 + omega * (sFe3 - oldFe3);
    return settled(sMg, oldMg) && settled(sAl, oldAl) && settled(sFe3, oldFe3);
}

// Newton's method on the exchanges, from the sweeps' state; the sweep's
// fixed point is the same state. It settles sweeps that would creep, or
// swing between two states, where it can take them from there. polished:
// whether it settled the state.
bool OrderSolve::polish(bool& polished) {
    double v[3] = {sMg, sAl, sFe3};
    bool active[3];
    activeExchanges(x, v, sCr, active);
    if (!(active[0] || active[1] || active[2])) return false;
    polished = newtonOnExchanges(Tk, x, v, sCr, active);
    sMg = v[0];
    sAl = v[1];
    sFe3 = v[2];
    return polished;
}

// Whether every site fraction at the variables v (sMg, sAl, sFe3) is
// non-negative.
bool OrderSolve::inside(const double* v) const {
    const SpinelSiteFractions t = siteFractions(x, v[0], v[1], sCr, v[2]);
    for (double fraction :
         {t.TetMg, t.TetFe2, t.TetAl, t.TetFe3, t.TetCr, t.OctMg, t.OctFe2, t.OctAl, t.OctFe3, t.OctTi, t.OctCr})
        if (!(fraction >= 0.0)) return false;
    return true;
}

// The sweep from v; its result in g.
void OrderSolve::sweepFrom(const double* v, double* g) {
    sMg = v[0];
    sAl = v[1];
    sFe3 = v[2];
    sweep(1.0);
    g[0] = sMg;
    g[1] = sAl;
    g[2] = sFe3;
}

// The pure Mg end-members hold no Fe2+: their sweeps set sMg from the
// exchange variable of the sweep before, so the settled state would leave a
// spurious Fe2+ fraction of the size of the last change (about -1e-8) and
// the end-member's own composition would fail as a negative site fraction.
// Close the relation on the settled variable.
void OrderSolve::closePureRelation() {
    if (pureSpinel)
        sMg = 2.0 * sAl - 1.0;
    else if (pureMgChromite)
        sMg = 2.0 * sCr - 1.0;
    else if (pureMgFerrite)
        sMg = 2.0 * sFe3 - 1.0;
}

// The Gibbs energy of ordering at composition x (kcal/mol, with the
// ordering's gas constant): the linear terms of the ordering variables, less
// the quadratic part of the activity model's energy, and ideal mixing on the
// tetrahedral site and the two octahedral sites. The exchange equilibria are
// its stationary points; terms of the composition alone are left in, as
// they cancel between two states of one composition.
double orderingEnergy(double Tk, const SpinelComposition& x, const double* v, double sCr) {
    // The Mg variable's coefficient follows from the Mg end-members'
    // constants; the Fe2+-Fe3+ exchange's 7.95 has no end-member of its own.
    const double gMg = (SpinelConstantCoef(6) - SpinelConstantCoef(3)) / 2.0 + SpinelConstantCoef(4) -
                       SpinelConstantCoef(7);
    const double gAl = SpinelConstantCoef(5);
    const double gFe3 = 7.95;
    const double w[NSpinelVariables] = {x.Xmg, x.Xcr, x.Xti, x.Xfe3, v[0], v[1], sCr, v[2]};
    const double q = SpinelQuadraticPart(w);
    const SpinelSiteFractions f = siteFractions(x, v[0], v[1], sCr, v[2]);
    auto xlnx = [](double y) { return y > 0.0 ? y * std::log(y) : 0.0; };
    const double mixing = xlnx(f.TetMg) + xlnx(f.TetFe2) + xlnx(f.TetAl) + xlnx(f.TetFe3) + xlnx(f.TetCr) +
                          2.0 * (xlnx(f.OctMg) + xlnx(f.OctFe2) + xlnx(f.OctAl) + xlnx(f.OctFe3) + xlnx(f.OctTi) +
                                 xlnx(f.OctCr));
    return gMg * v[0] + gAl * v[1] + gFe3 * v[2] - q + kGasConstant * Tk * mixing;
}

// Starts of Newton's method along the sweeps' slowest direction, sMg with
// sAl moving by half of it (the Fe2+ of the sites and sFe3 held): this many,
// spread over sMg's range.
constexpr int kCreepStarts = 9;

// Where the sweeps creep without settling, the exchanges can have more than
// one settled state: a Mg-Ti spinel with almost no Fe2+ has two, 0.4
// kcal/mol apart, and Newton's method from where the sweeps stopped lands on
// either across compositions a millionth apart, so that the activities jump
// inside a difference quotient. The equilibrium is the settled state of
// least energy: Newton's method is started from states along the slow
// direction too, and the lowest state it settles replaces v (settled or
// not) where it lies lower.
void lowestSettledState(OrderSolve& o, double* v, bool& settled) {
    const SpinelComposition& x = o.x;
    const double sCr = o.sCr;
    const double tetFe2 = siteFractions(x, v[0], v[1], sCr, v[2]).TetFe2;
    double best[3] = {v[0], v[1], v[2]};
    double bestEnergy = settled ? orderingEnergy(o.Tk, x, v, sCr) : 0.0;
    bool found = settled;
    for (int k = 0; k < kCreepStarts; ++k) {
        double w[3];
        w[0] = -x.Xmg + 2.0 * x.Xmg * (k + 0.5) / kCreepStarts;
        w[2] = v[2];
        w[1] = tetFe2 - x.Xti + x.Xmg / 2.0 + w[0] / 2.0 - sCr - w[2];
        if (!o.inside(w)) continue;
        bool active[3];
        activeExchanges(x, w, sCr, active);
        if (!(active[0] || active[1] || active[2])) continue;
        if (!newtonOnExchanges(o.Tk, x, w, sCr, active) || !o.inside(w)) continue;
        const double e = orderingEnergy(o.Tk, x, w, sCr);
        if (!found || e < bestEnergy) {
            for (int i = 0; i < 3; ++i) best[i] = w[i];
            bestEnergy = e;
            found = true;
        }
    }
    if (!found) return;
    for (int i = 0; i < 3; ++i) v[i] = best[i];
    settled = true;
}

// The state whose tetrahedral site holds Mg, Fe2+, Al and Fe3+ in the
// proportions Xmg : 1 + Xti - Xmg : XAl : Xfe3 (Cr and Ti octahedral): each
// cation present then has a positive fraction on both kinds of site, which
// leaves Newton's method on the exchanges, its steps kept inside, nothing to
// cross. False where the composition has no such state (no Fe2+, or less
// than none, less than no Al, or a spinel of Cr alone).
bool proportionalState(const OrderSolve& o, double* v) {
    const double Fe2 = 1.0 + o.Xti - o.Xmg;
    if (!(Fe2 > 0.0 && o.XAl >= 0.0 && o.Xcr < 1.0)) return false;
    const double share = 1.0 / (2.0 - o.Xcr);
    v[0] = (2.0 * share - 1.0) * o.Xmg;
    v[1] = (1.0 - share) * o.XAl;
    v[2] = (1.0 - share) * o.Xfe3;
    return true;
}

// Where the sweeps creep off the sites (a site fraction below 0: a spinel
// poor in Fe2+, where the Mg-Fe2+ and Fe2+-Fe3+ exchanges' roots send Mg to
// the tetrahedral site and past the Fe3+ there), the settled state lies
// inside them all the same, and the sweeps, their fixed point's Newton steps
// and the damped sweeps after them seldom come back to it: a
// magnesioferrite-rich spinel at 1305 C crept 400 sweeps to tetrahedral Fe3+
// of -0.08, and its activities failed, where from the proportional state
// Newton's method settles at tetrahedral Fe3+ 0.555 and Mg 0.413, the
// largely inverse ferrite. True when it settled the state there (v).
bool settledFromProportionalState(OrderSolve& o, double* v) {
    double w[3];
    if (!proportionalState(o, w) || !o.inside(w)) return false;
    bool active[3];
    activeExchanges(o.x, w, o.sCr, active);
    if (!(active[0] || active[1] || active[2])) return false;
    if (!newtonOnExchanges(o.Tk, o.x, w, o.sCr, active) || !o.inside(w)) return false;
    for (int i = 0; i < 3; ++i) v[i] = w[i];
    return true;
}

}  // namespace

void OrderSpinel(double Tk, const SpinelComposition& x, SpinelOrderVariables& s, SpinelSiteFractions& f,
                 int& Flag) {
    double &sMg = s.sMg, &sAl = s.sAl, &sCr = s.sCr, &sFe3 = s.sFe3;
    Flag = 0;
    Trapped(
        [&] {
            OrderSolve o{Tk, x, sMg, sAl, sCr, sFe3};
            o.start();
            auto sweep = [&](double omega) { return o.sweep(omega); };
            const bool general = o.general;
            bool polished = false;
            auto polish = [&] { return o.polish(polished); };

            // The sweeps converge linearly, by about half an order of
            // magnitude each; Newton's method, quadratically once it is
            // close. Once a sweep moves no variable by more than kRoughly of
            // its value, Newton's method takes over; where it cannot settle
            // the state the sweeps go on from where it left them.
            int n = 0;
            bool converged = false, tried = false;
            while (!converged && n <= 100) {
                const double before[3] = {sMg, sAl, sFe3};
                converged = sweep(1.0);
                n = n + 1;
                if (!converged && general && !tried) {
                    const double now[3] = {sMg, sAl, sFe3};
                    bool rough = true;
                    for (int k = 0; k < 3; ++k)
                        rough = rough &&
                                std::fabs(now[k] - before[k]) <= kRoughly * std::max(std::fabs(now[k]), kRoughFloor);
                    if (rough) {
                        tried = true;
                        converged = polish();
                    }
                }
            }
            const bool crept = !converged;
            if (!converged && general) converged = polish();
            const double reached[3] = {sMg, sAl, sFe3};
            if (!converged && general && !o.inside(reached)) {
                double v[3];
                if (settledFromProportionalState(o, v)) {
                    sMg = v[0];
                    sAl = v[1];
                    sFe3 = v[2];
                    converged = polished = true;
                }
            }
            // In a nearly Fe2+-free spinel the plain sweeps can swing
            // between two states for good; the composition search then sees
            // an activity that jumps with the last sweep, and fails. The
            // settled state is the fixed point of a sweep: Newton steps on
            // sweep(s) - s find it, each step shortened until it keeps every
            // site fraction non-negative and brings the sweep's change down.
            auto inside = [&](const double* v) { return o.inside(v); };
            auto sweepFrom = [&](const double* v, double* g) { o.sweepFrom(v, g); };
            auto change = [](const double* v, const double* g) {
                double sum = 0.0;
                for (int i = 0; i < 3; ++i) sum += (g[i] - v[i]) * (g[i] - v[i]);
                return std::sqrt(sum);
            };
            if (!converged && general) {
                double v[3] = {sMg, sAl, sFe3}, g[3];
                for (int it = 0; it < kNewtonSteps && !converged && inside(v); ++it) {
                    sweepFrom(v, g);
                    if (settled(g[0], v[0]) && settled(g[1], v[1]) && settled(g[2], v[2])) {
                        converged = true;
                        break;
                    }
                    // J = d sweep / d v - I, by forward differences.
                    ExchangeMatrix J;
                    ExchangeVector rhs, step;
                    const MatStorage m(J);
                    const VecStorage b(rhs);
                    bool differenced = true;
                    for (int j = 0; j < 3 && differenced; ++j) {
                        double w[3] = {v[0], v[1], v[2]}, gw[3];
                        const double h = kNewtonStep * std::max(std::fabs(v[j]), 1e-3);
                        w[j] += h;
                        differenced = inside(w);
                        if (!differenced) break;
                        sweepFrom(w, gw);
                        for (int i = 0; i < 3; ++i) m(i + 1, j + 1) = (gw[i] - g[i]) / h - (i == j ? 1.0 : 0.0);
                    }
                    if (!differenced) break;
                    for (int i = 0; i < 3; ++i) b(i + 1) = v[i] - g[i];
                    // A step that is not finite leaves the box like any
                    // other step the halvings cannot bring inside.
                    if (!SolveByElimination(J, rhs, step, 3, kSingularPivot, NonFiniteStore::Fail)) break;
                    const double d[3] = {step(1), step(2), step(3)};
                    const double before = change(v, g);
                    bool stepped = false;
                    for (int halving = 0; halving < kNewtonHalvings && !stepped; ++halving) {
                        const double share = std::ldexp(1.0, -halving);
                        double w[3] = {v[0] + share * d[0], v[1] + share * d[1], v[2] + share * d[2]}, gw[3];
                        if (!inside(w)) continue;
                        sweepFrom(w, gw);
                        if (change(w, gw) < before) {
                            for (int i = 0; i < 3; ++i) v[i] = w[i];
                            stepped = true;
                        }
                    }
                    if (!stepped) break;
                }
                // The state is the last sweep's: from the fixed point when
                // one was found, else from where the steps ended.
                if (!converged) {
                    sMg = v[0];
                    sAl = v[1];
                    sFe3 = v[2];
                    converged = sweep(1.0);
                }
            }
            for (const double omega : kDampedShares)
                for (int damped = 0; !converged && damped < kDampedSweeps; ++damped) converged = sweep(omega);

            // A solve that has not settled even so is not a failure: the
            // last sweep's state stands, and nothing tells the caller.

            // The sweeps stop where a sweep moves no variable by more than
            // 1e-6 of its value, which leaves the state about as far from
            // the equilibrium, and by an amount that jumps with the number
            // of sweeps: two solves at compositions 1e-7 apart can differ by
            // that much, and the difference quotients of the activities that
            // the composition search and the minimiser's Hessian take would
            // be made of it. Newton's method on the exchanges whose cations
            // are present takes the state on to the arithmetic's precision.
            if (general && !polished) polish();
            if (general && crept) {
                double v[3] = {sMg, sAl, sFe3};
                lowestSettledState(o, v, polished);
                sMg = v[0];
                sAl = v[1];
                sFe3 = v[2];
            }

            o.closePureRelation();

            f = siteFractions(x, sMg, sAl, sCr, sFe3);
        },
        [&](const Fault&) { Flag = -1; });
}

}  // namespace orva
