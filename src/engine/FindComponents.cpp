#include "engine/FindComponents.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "models/ActivityDispatcher.h"
#include "engine/SearchVariables.h"
#include "numerics/BrentMinimization.h"
#include "numerics/GaussianElimination.h"
#include "numerics/Marquardt.h"
#include "numerics/RayleighQuotient.h"

namespace orva {

namespace {

constexpr double kAcceptedSumOfSquares = 10.0;  // (J/mol)^2
constexpr double kNoActivity = 1e-16;            // end-member absent below this
constexpr double kCurvatureStep = 1e-6;
constexpr double kLineSumUpper = 0.9999;         // sum of the variables along the line
constexpr double kLineSumLower = 1e-7;
constexpr double kBrentTolerance = 1e-4;
constexpr double kBelowLowerBound = 0.0001;      // kept inside the bound while searching
constexpr double kFinalMargin = 0.01;            // of t inside the interval
constexpr double kMaximisingStart = 0.01;        // the maximising pass starts at 1.01 t
constexpr double kOthersAtUpperBound = 1e-6;
constexpr double kStartAffinity = 1e6;           // J/mol
// Search range and steps for the fraction of a held scarce end-member.
constexpr double kLeastHeldFraction = 1e-14;
constexpr double kMostHeldFraction = 0.5;
constexpr int kBisections = 60;
constexpr int kHeldRounds = 8;
constexpr double kScarceFraction = 1e-3;         // held when a fit stalls
constexpr double kNoRoot = 1e300;                // residual of a cut activity
// J/mol: an end-member left out of the residuals whose affinity lies this
// far below the phase's was dropped by the fit, not reached.
constexpr double kDroppedEndmember = 100.0;
// Mg per formula unit a spinel start cut back into the model's range keeps
// from its limit.
constexpr double kSpinelMgMargin = 0.05;

using Vector = Array1<Real, 1, MaxPhaseComponents>;
using Square = Array2<Real, 1, MaxPhaseComponents, 1, MaxPhaseComponents>;

using BoundTable = Array2<Real, 1, MaxPhaseComponents, 1, 3>;

// The equal-affinity fit can stall when an end-member is scarce. Its
// residual, RT ln a of a fraction near zero, dominates the normal equations
// along the sum of the other variables, and the damping that this stiff
// direction needs leaves no step along the soft directions that the other
// residuals want; and the fit's own end test, a step shorter than about
// 1e-4, takes a move of 1e-5 in a fraction of 1e-5 for convergence. (An
// orthopyroxene whose Cr-Tschermak fraction sits near the model's 1e-5
// activity cut-off is the common case.) The fit is then split: first the
// scarce end-members are held at their starting fractions and left out of
// the residuals while the others and the affinity are fitted; then each held
// end-member's own condition RT ln a + A_k = A is solved for its fraction at
// that affinity, the others keeping their ratios.
struct HeldFit {
    int Phase;
    double Tk, Pb;
    int NVar;
    Vec<Real> EndAffinity;
    ActivityModel activity;
    int n = 0;                                  // end-members, the last implied
    double RT = 0.0;
    Vector x{};                                 // the current fractions of all n
    bool isHeld[MaxPhaseComponents + 1] = {};
    int free[MaxPhaseComponents + 1] = {};      // the other end-members present
    int nFree = 0;
    int nr = 0;                                 // reduced variables of the held fit

    // Held: the end-members present below kScarceFraction, or else the
    // scarcest one present; free: the other end-members present. False when
    // the start is no composition or leaves nothing to hold or to fit.
    bool choose(const Vector& s) {
        n = NVar + 1;
        RT = mul(R, Tk);
        double sum = 0.0;
        for (int k = 1; k <= NVar; ++k) {
            x(k) = s(k);
            sum = checked(sum + s(k));
        }
        x(n) = 1.0 - sum;
        for (int k = 1; k <= n; ++k)
            if (!(x(k) >= 0.0 && x(k) <= 1.0)) return false;
        int scarcest = 0;
        for (int k = 1; k <= n; ++k) {
            if (!(x(k) > 0.0)) continue;
            if (x(k) < kScarceFraction) isHeld[k] = true;
            if (scarcest == 0 || x(k) < x(scarcest)) scarcest = k;
        }
        if (scarcest == 0) return false;
        isHeld[scarcest] = true;
        for (int k = 1; k <= n; ++k)
            if (!isHeld[k] && x(k) > 0.0) free[++nFree] = k;
        if (nFree < 1) return false;
        // The free end-members but the last, which takes the remainder
        // beside the held fractions.
        nr = nFree - 1;
        return true;
    }

    double heldSum() const {
        double h = 0.0;
        for (int k = 1; k <= n; ++k)
            if (isHeld[k]) h += x(k);
        return h;
    }
    void expand(Vec<Real> y, Vector& out) const {
        double used = heldSum();
        for (int k = 1; k <= n; ++k) out(k) = isHeld[k] ? static_cast<double>(x(k)) : 0.0;
        for (int j = 1; j <= nr; ++j) {
            out(free[j]) = y(j);
            used += y(j);
        }
        out(free[nFree]) = 1.0 - used;
    }
    // The activity model of the held fit: the held end-members contribute
    // no residual.
    void reduced(int phase, double tk, double pb, Vec<Real> y, Vec<Real> act, int& flag) const {
        Vector xt, a;
        expand(y, xt);
        if (xt(free[nFree]) < 0.0) {
            flag = -1;
            return;
        }
        activity(phase, tk, pb, xt, n, a, flag);
        for (int k = 1; k <= n; ++k) act(k) = isHeld[k] ? 0.0 : static_cast<double>(a(k));
    }
    // Held end-member h at fraction xh, the free ones scaled to keep their
    // ratios and the sum.
    void place(Vector& xt, int h, double xh) const {
        double held = 0.0;
        for (int k = 1; k <= n; ++k)
            if (isHeld[k]) held += xt(k);
        const double scale = div(1.0 - held + xt(h) - xh, 1.0 - held);
        for (int k = 1; k <= n; ++k)
            if (!isHeld[k]) xt(k) = xt(k) * scale;
        xt(h) = xh;
    }

    // Stage 1: the free end-members and the affinity A fitted, the held
    // ones at their fractions. The residuals stay those of the n
    // end-members, the held ones contributing nothing. False when the fit
    // fails or the free end-members do not fit on their own: then holding
    // the scarce ones is not what stalled the fit.
    bool fitFree(double& A) {
        Vector y;
        BoundTable bounds;
        for (int j = 1; j <= nr; ++j) {
            y(j) = x(free[j]);
            bounds(j, 1) = 1e-16;
            bounds(j, 2) = 1.0;
            bounds(j, 3) = 1.0;
        }
        y(nr + 1) = A;
        bounds(nr + 1, 1) = -1e125;
        bounds(nr + 1, 2) = 1e125;
        bounds(nr + 1, 3) = 1.0;
        auto model = [&](int phase, double tk, double pb, Vec<Real> yy, int, Vec<Real> act, int& flag) {
            reduced(phase, tk, pb, yy, act, flag);
        };
        Vector endAffinity;
        for (int k = 1; k <= n; ++k) endAffinity(k) = EndAffinity(k);
        int NFixed = 0;
        double SumSq = 0.0;
        if (!MarquardtFit(y, bounds, nr + 1, n, NFixed, SumSq, Phase, endAffinity, Tk, Pb, model)) return false;
        A = y(nr + 1);
        {
            Vector xt;
            expand(y, xt);
            x = xt;
        }
        int flag = 0;
        Vector a;
        reduced(Phase, Tk, Pb, y, a, flag);
        double S = 0.0;
        for (int k = 1; k <= n; ++k)
            if (!isHeld[k] && a(k) > kNoActivity) {
                const double r = mul(RT, ln(a(k))) - A + EndAffinity(k);
                S = checked(S + mul(r, r));
            }
        return flag == 0 && S < kAcceptedSumOfSquares;
    }

    // Stage 2: each held end-member's condition at the affinity A, by
    // bisection on the logarithm of its fraction. Being scarce, a held
    // end-member moves the others' activities little. An activity that the
    // model cuts to zero counts as below the target, so a crossing at the
    // cut-off ends on its lower side, where the end-member is absent from
    // the residuals. False when a condition has no root in the range.
    bool solveHeld(double A) {
        auto heldResidual = [&](int h, double xh, double& r) {
            Vector xt = x, a;
            place(xt, h, xh);
            int flag = 0;
            activity(Phase, Tk, Pb, xt, n, a, flag);
            if (flag != 0) return false;
            r = a(h) > kNoActivity ? mul(RT, ln(a(h))) + EndAffinity(h) - A : -kNoRoot;
            return true;
        };
        for (int h = 1; h <= n; ++h) {
            if (!isHeld[h]) continue;
            double lo = ln(kLeastHeldFraction);
            double hi = ln(kMostHeldFraction);
            double rLo = 0.0, rHi = 0.0;
            if (!heldResidual(h, exp(lo), rLo) || !heldResidual(h, exp(hi), rHi)) return false;
            double xh;
            if (rLo >= 0.0) {
                xh = exp(lo);
            } else if (rHi < 0.0) {
                return false;
            } else {
                for (int it = 0; it < kBisections; ++it) {
                    const double mid = 0.5 * (lo + hi);
                    double r = 0.0;
                    if (!heldResidual(h, exp(mid), r)) return false;
                    (r < 0.0 ? lo : hi) = mid;
                }
                double r = 0.0;
                heldResidual(h, exp(hi), r);
                xh = std::fabs(r) < 1.0 ? exp(hi) : exp(lo);
            }
            place(x, h, xh);
        }
        return true;
    }

    // Accepted as any fit is: the residuals of the end-members present.
    // 1 when accepted, with P holding the variables and the affinity; 0 when
    // the residuals are too large (another round); -1 when the model cannot
    // evaluate the point (the end of the held fit).
    int accepted(double A, Vector& P) {
        Vector a, xq;
        int flag = 0;
        for (int k = 1; k <= NVar; ++k) xq(k) = x(k);
        activity(Phase, Tk, Pb, xq, NVar, a, flag);
        if (flag != 0) return -1;
        double S = 0.0;
        for (int k = 1; k <= n; ++k) {
            if (a(k) > kNoActivity) {
                const double r = mul(RT, ln(a(k))) - A + EndAffinity(k);
                S = checked(S + mul(r, r));
            }
        }
        if (!(S < kAcceptedSumOfSquares)) return 0;
        for (int k = 1; k <= NVar; ++k) P(k) = x(k);
        P(n) = A;
        return 1;
    }
};

// The held fit, in rounds of the two stages. Returns true with P holding the
// variables and the affinity when the result passes the acceptance test of
// any fit; P(NVar + 1) gives the affinity the first round starts from.
bool fitWithScarceEndmembersHeld(int Phase, double Tk, double Pb, int NVar, Vec<Real> EndAffinity,
                                 const Vector& s, Vector& P, ActivityModel activity) {
    HeldFit held{Phase, Tk, Pb, NVar, EndAffinity, activity};
    if (!held.choose(s)) return false;
    double A = P(held.n);
    for (int round = 0; round < kHeldRounds; ++round) {
        if (!held.fitFree(A) || !held.solveHeld(A)) return false;
        const int outcome = held.accepted(A, P);
        if (outcome < 0) return false;
        if (outcome > 0) return true;
    }
    return false;
}

// Newton's method on the equal-affinity conditions, for where the fits
// stall or the line search of the mixing energy has nothing to offer (a
// start outside the model's range, such as a spinel whose ideal estimate,
// rich in Mg-titanate, has more than two Mg per formula unit; a fit that
// drives an end-member onto its bound). The unknowns are the variables of
// the end-members present at the start but one, the dependent end-member
// (the last, or when the last is absent the most abundant), which takes up
// what the others gain or lose; the equations are the differences of the
// others' affinities from the dependent one's. The Jacobian is formed by
// forward differences; where it is singular the damped least-squares
// direction is taken. Every trial point must lie inside the model's range
// with every end-member present at the start still present, within the
// bounds of the variables and, for mole fractions, with a positive
// remainder (a step goes at most nine tenths of the way to a bound), and
// it is taken only when it lowers the sum of squared differences; the step
// is halved until it does.
struct AffinityNewton {
    static constexpr int kMaxIterations = 100;
    static constexpr int kMaxHalvings = 40;
    static constexpr double kTolerance = 1e-4;  // J/mol, on every affinity difference
    static constexpr double kToBound = 0.9;     // share of the way to a bound one step may go

    int Phase;
    double Tk, Pb;
    int NVar;
    Vec<Real> EndAffinity;
    const Vector& lowerBound;
    const Vector& upperBound;
    const Vector& startMask;
    bool transformed;
    ActivityModel activity;
    int n = 0;
    double RT = 0.0;
    bool present[MaxPhaseComponents + 1] = {};
    int dep = 0;  // the dependent end-member
    int freeVar[MaxPhaseComponents + 1] = {};
    int nFree = 0;

    // The end-members present at the start, the dependent one and the free
    // variables. False outside the model's range or with nothing to solve.
    bool chooseUnknowns(const Vector& start) {
        n = NVar + 1;
        RT = mul(R, Tk);
        {
            Vector a, y = start;
            int flag = 0;
            activity(Phase, Tk, Pb, y, NVar, a, flag);
            if (flag != 0) return false;
            for (int k = 1; k <= n; ++k) present[k] = a(k) > kNoActivity;
        }
        dep = present[n] ? n : 0;
        for (int k = 1; k <= NVar && dep != n; ++k)
            if (present[k] && startMask(k) != 0.0 && (dep == 0 || start(k) > start(dep))) dep = k;
        if (dep == 0) return false;
        for (int k = 1; k <= NVar; ++k)
            if (k != dep && present[k] && startMask(k) != 0.0) freeVar[++nFree] = k;
        return nFree >= 1;
    }

    double remainder(const Vector& y) const {
        double sum = 0.0;
        for (int k = 1; k <= NVar; ++k) sum += y(k);
        return 1.0 - sum;
    }
    // The affinities of the end-members present at y; false outside the
    // model's range or when one of them has gone.
    bool affinities(const Vector& yIn, Vector& aff) const {
        Vector a, y = yIn;
        int flag = 0;
        activity(Phase, Tk, Pb, y, NVar, a, flag);
        if (flag != 0) return false;
        for (int k = 1; k <= n; ++k) {
            if (!present[k]) continue;
            if (!(a(k) > kNoActivity)) return false;
            aff(k) = mul(RT, ln(a(k))) + EndAffinity(k);
        }
        return true;
    }
    void differences(const Vector& aff, Vector& g) const {
        for (int i = 1; i <= nFree; ++i) g(i) = aff(freeVar[i]) - aff(dep);
    }
    double halfSquare(const Vector& g) const {
        double m = 0.0;
        for (int i = 1; i <= nFree; ++i) m += 0.5 * g(i) * g(i);
        return m;
    }
    bool converged(const Vector& g) const {
        double gMax = 0.0;
        for (int i = 1; i <= nFree; ++i) gMax = std::max(gMax, std::fabs(static_cast<double>(g(i))));
        return gMax < kTolerance;
    }
    // y moved by t along d over the free variables.
    void moved(const Vector& y, const Vector& d, double t, Vector& yt) const {
        yt = y;
        double total = 0.0;
        for (int i = 1; i <= nFree; ++i) {
            yt(freeVar[i]) = y(freeVar[i]) + t * d(i);
            total += t * d(i);
        }
        if (dep <= NVar) yt(dep) = y(dep) - total;
    }
    // The largest t up to tMax that keeps a value v, moving at rate r,
    // within [lo, hi], going kToBound of the way.
    static double limit(double v, double r, double lo, double hi, double tMax) {
        if (r < 0.0 && v > lo) return std::min(tMax, kToBound * (lo - v) / r);
        if (r > 0.0 && v < hi) return std::min(tMax, kToBound * (hi - v) / r);
        return tMax;
    }

    // Jacobian of the differences g at y by forward differences, backward
    // where the forward point leaves the domain. False when neither can be
    // evaluated.
    bool jacobian(const Vector& y, const Vector& g, Square& J) const {
        Vector e, yt, afft, gt;
        for (int i = 1; i <= nFree; ++i) {
            const double h = std::max(1e-7 * std::fabs(static_cast<double>(y(freeVar[i]))), 1e-12);
            for (int j = 1; j <= nFree; ++j) e(j) = j == i ? 1.0 : 0.0;
            double step = h;
            moved(y, e, h, yt);
            if (!affinities(yt, afft)) {
                step = -h;
                moved(y, e, -h, yt);
                if (!affinities(yt, afft)) return false;
            }
            differences(afft, gt);
            for (int j = 1; j <= nFree; ++j) J(j, i) = (gt(j) - g(j)) / step;
        }
        return true;
    }

    // The step along d from y: as far as the bounds allow, halved until the
    // half square of the differences falls enough. False when no halving
    // does; otherwise y and aff move to the new point.
    bool lineStep(const Square& J, const Vector& g, const Vector& d, Vector& y, Vector& aff) const {
        double tMax = 1.0, dSum = 0.0;
        for (int i = 1; i <= nFree; ++i) {
            const int k = freeVar[i];
            dSum += d(i);
            tMax = limit(y(k), d(i), lowerBound(k), upperBound(k), tMax);
        }
        if (dep <= NVar) tMax = limit(y(dep), -dSum, lowerBound(dep), upperBound(dep), tMax);
        if (dep == n && !transformed) tMax = limit(remainder(y), -dSum, 0.0, 1.0, tMax);

        // The slope of the half square along d, (J'g).d.
        const double phi = halfSquare(g);
        double slope = 0.0;
        for (int i = 1; i <= nFree; ++i) {
            double jd = 0.0;
            for (int j = 1; j <= nFree; ++j) jd += J(i, j) * d(j);
            slope += g(i) * jd;
        }
        Vector yt, afft, gt;
        double t = tMax;
        for (int halving = 0; halving < kMaxHalvings; ++halving, t *= 0.5) {
            moved(y, d, t, yt);
            if (!affinities(yt, afft)) continue;
            differences(afft, gt);
            if (halfSquare(gt) <= phi + 1e-4 * t * std::min(slope, 0.0)) {
                y = yt;
                aff = afft;
                return true;
            }
        }
        return false;
    }

    // Accepted as any fit is: true with P holding the variables and the
    // affinity (the mean of the end-members') when the affinities agree.
    bool accepted(const Vector& aff, const Vector& y, Vector& P) const {
        double A = 0.0;
        int count = 0;
        for (int k = 1; k <= n; ++k)
            if (present[k]) {
                A += aff(k);
                ++count;
            }
        A /= count;
        double S = 0.0;
        for (int k = 1; k <= n; ++k)
            if (present[k]) S = checked(S + mul(aff(k) - A, aff(k) - A));
        if (!(S < kAcceptedSumOfSquares)) return false;
        for (int k = 1; k <= NVar; ++k) P(k) = y(k);
        P(n) = A;
        return true;
    }
};

// AffinityNewton from start. Returns true with P holding the variables and
// the affinity when the affinities agree as the acceptance test of any fit
// requires.
bool equalAffinityByNewton(int Phase, double Tk, double Pb, int NVar, Vec<Real> EndAffinity,
                           const Vector& start, const Vector& lowerBound, const Vector& upperBound,
                           const Vector& startMask, bool transformed, Vector& P, ActivityModel activity) {
    AffinityNewton newton{Phase, Tk, Pb, NVar, EndAffinity, lowerBound, upperBound, startMask, transformed, activity};
    if (!newton.chooseUnknowns(start)) return false;
    const int nFree = newton.nFree;

    Vector y = start, aff, g, d;
    Square J;
    if (!newton.affinities(y, aff)) return false;
    for (int it = 0; it < AffinityNewton::kMaxIterations; ++it) {
        newton.differences(aff, g);
        if (newton.converged(g)) break;
        if (!newton.jacobian(y, g, J)) return false;

        // J d = -g by elimination with partial pivoting; where J is singular,
        // (J'J + mu I) d = -J'g with mu raised until it solves. A pivot
        // below 1e-13 of J's largest entry counts as singular.
        auto solve = [&](Square M, Vector rhs, Vector& out) {
            double scale = 0.0;
            for (int i = 1; i <= nFree; ++i)
                for (int j = 1; j <= nFree; ++j) scale = std::max(scale, std::fabs(static_cast<double>(M(i, j))));
            if (!(scale > 0.0)) return false;
            return SolveByElimination(M, rhs, out, nFree, 1e-13 * scale, NonFiniteStore::Fault);
        };
        Vector minusG;
        for (int i = 1; i <= nFree; ++i) minusG(i) = -g(i);
        bool solved = solve(J, minusG, d);
        if (!solved) {
            Square N;
            Vector rhs;
            double trace = 0.0;
            for (int i = 1; i <= nFree; ++i) {
                double r = 0.0;
                for (int m = 1; m <= nFree; ++m) r -= J(m, i) * g(m);
                rhs(i) = r;
                for (int j = 1; j <= nFree; ++j) {
                    double sum = 0.0;
                    for (int m = 1; m <= nFree; ++m) sum += J(m, i) * J(m, j);
                    N(i, j) = sum;
                }
                trace += N(i, i);
            }
            for (double mu = 1e-10 * trace; !solved && mu > 0.0 && mu < 1e10 * trace; mu *= 100.0) {
                Square Nm = N;
                for (int i = 1; i <= nFree; ++i) Nm(i, i) = Nm(i, i) + mu;
                solved = solve(Nm, rhs, d);
            }
        }
        if (!solved) return false;

        if (!newton.lineStep(J, g, d, y, aff)) break;
    }
    return newton.accepted(aff, y, P);
}

// Whether the activity-model options offer the phase a simpler model than
// the one in use.
bool hasSimplerModel(int Phase) {
    if (Phase == OlivinePhase) return false;
    if (Phase == LowCaPyroxenePhase || Phase == HiCaPyroxenePhase) return PyxModel != 1;
    return !IdealModel(Phase);
}

// What a stage of the search comes to: a composition found (installed in
// XFree and PhaseAffinity), none (the next stage is tried), or the search
// stopped by Halt or a fault (FindComponents returns at once).
enum class Stage { Found, NotFound, Stopped };

// One composition search: its phase and start, the variables' bounds, and
// what its stages hand on to each other (the fit vector P and the bound
// codes the fits leave in Bounds).
struct ComponentSearch {
    int Phase;
    double Tk, Pb;
    int& NVar;
    Vec<Real> EndAffinity, XStart, XFree;
    ActivityModel activity;
    double RT = 0.0;
    int NP = 0;
    Vector s{};              // the start variables
    Vector P{};              // variables 1..NVar and the affinity (NP) of the last fit
    Vector a{};              // activities at the last point tested
    BoundTable Bounds{};     // lower, upper and mask of each variable
    Vector startMask{}, lowerBound{}, upperBound{};
    double startRemainder = 1.0;
    bool transformed = false;  // variables other than mole fractions
    int NFixed = 0;
    double SumSq = 0.0;

    double lower(int k) const { return Bounds(k, 1); }
    double upper(int k) const { return Bounds(k, 2); }

    void setUp();
    double sumOfSquares() const;
    bool endmemberLost() const;
    void install();
    Stage fit();
    void curvature(double h, Square& M);
    bool lineThroughStart(Vector& d);
    void lineInterval(const Vector& d, double& tMin, double& tMax) const;
    bool mixingEnergy(const Vector& d, int sigma, double t, double& f);
    Stage lineSearch();
    Stage heldFit();
    bool newtonFrom(const Vector& from);
    Stage newtonOnDifferences();
    Stage cutBackStart();
};

// The number of variables, the start vector s and the bounds (lower, upper,
// mask), first from the untransformed fractions.
void ComponentSearch::setUp() {
    RT = mul(R, Tk);
    const bool pyroxene = Phase == LowCaPyroxenePhase || Phase == HiCaPyroxenePhase;

    // Number of variables: trailing end-members absent from the start drop
    // out, except where the variables are transformed.
    NVar = NComponents(Phase) - 1;
    if (!((pyroxene || Phase == SpinelPhase) && PyxModel != 1)) {
        while (NVar >= 1 && XStart(NVar + 1) == 0.0) --NVar;
    }
    if (Phase == SpinelPhase) {
        NVar = 4;
    } else if (pyroxene) {
        if (PyxModel == 2) NVar = 2;
        if (PyxModel == 3) NVar = 6;
    }
    NP = NVar + 1;

    for (int k = 1; k <= NVar; ++k) {
        s(k) = XStart(k);
        const bool present = s(k) > 0.0;
        Bounds(k, 1) = present ? 1e-16 : 0.0;
        Bounds(k, 2) = present ? 1.0 : 0.0;
        Bounds(k, 3) = present ? 1.0 : 0.0;
    }
    Bounds(NP, 1) = -1e125;
    Bounds(NP, 2) = 1e125;
    Bounds(NP, 3) = 1.0;

    if (pyroxene && (PyxModel == 2 || PyxModel == 3)) {
        // The last end-member (fs) is folded into the first two
        // variables (FoldPyroxene), which leave [0, 1].
        const int last = PyroxeneFsSlot();
        const double s1 = XStart(1), s2 = XStart(2), sl = XStart(last);
        const PyroxeneFold y = FoldPyroxene(s1, s2, sl);
        s(1) = y.y1;
        s(2) = y.y2;
        Bounds(1, 1) = -2.0;
        Bounds(2, 2) = 2.0;
        Bounds(1, 3) = (s1 == 0.0 && sl == 0.0) ? 0.0 : 1.0;
        Bounds(2, 3) = (s2 == 0.0 && sl == 0.0) ? 0.0 : 1.0;
        XStart(last) = 0.0;
    } else if (Phase == SpinelPhase) {
        // Site variables of the eight end-members (FoldSpinel).
        const double s1 = XStart(1), s2 = XStart(2), s3 = XStart(3), s4 = XStart(4);
        const double s6 = XStart(6), s7 = XStart(7), s8 = XStart(8);
        const SpinelFold y = FoldSpinel(s1, s2, s3, s4, s6, s7, s8);
        s(1) = y.mg;
        s(2) = y.cr;
        s(3) = y.ti;
        s(4) = y.fe3;
        Bounds(1, 2) = 2.0;
        Bounds(1, 3) = (s1 == 0.0 && s6 == 0.0 && s7 == 0.0 && s8 == 0.0) ? 0.0 : 1.0;
        Bounds(2, 3) = (s2 == 0.0 && s8 == 0.0) ? 0.0 : 1.0;
        Bounds(3, 3) = (s3 == 0.0 && s6 == 0.0) ? 0.0 : 1.0;
        XStart(6) = 0.0;
        XStart(7) = 0.0;
        XStart(8) = 0.0;
    }
    transformed = Phase == SpinelPhase || (pyroxene && (PyxModel == 2 || PyxModel == 3));
    for (int k = 1; k <= NVar; ++k) startRemainder -= s(k);
    for (int k = 1; k <= NVar; ++k) {
        startMask(k) = Bounds(k, 3);
        lowerBound(k) = Bounds(k, 1);
        upperBound(k) = Bounds(k, 2);
    }
}

// Sum of squared residuals at the activities in a, over the end-members
// present.
double ComponentSearch::sumOfSquares() const {
    double S = 0.0;
    for (int k = 1; k <= NP; ++k) {
        if (a(k) > kNoActivity) {
            const double r = mul(RT, ln(a(k))) - PhaseAffinity(Phase) + EndAffinity(k);
            S = checked(S + mul(r, r));
        }
    }
    return S;
}

// The sum of squares leaves out an end-member whose activity has fallen
// below 1e-16. Where the activity has gone because the end-member's
// equilibrium fraction is that small, its affinity at the point is at least
// the phase's; a fit that drove an end-member onto its bound (a spinel's Mg
// variable to 1e-16 where the solution holds it at 0.2) leaves that
// end-member's affinity far below the phase's: it has only dropped a
// condition, and the point is no equal-affinity composition however small
// the remaining residuals. (An activity the model itself sets to exactly 0,
// below its own cut-off, says nothing either way.)
bool ComponentSearch::endmemberLost() const {
    for (int k = 1; k <= NP; ++k) {
        const bool presentAtStart = k <= NVar ? startMask(k) != 0.0 : startRemainder > 0.0 || transformed;
        if (!presentAtStart || !(a(k) > 0.0) || a(k) > kNoActivity) continue;
        if (mul(RT, ln(a(k))) + EndAffinity(k) < PhaseAffinity(Phase) - kDroppedEndmember) return true;
    }
    return false;
}

// P as the search's result: the variables in XFree, the affinity in
// PhaseAffinity.
void ComponentSearch::install() {
    for (int k = 1; k <= NVar; ++k) XFree(k) = P(k);
    PhaseAffinity(Phase) = P(NP);
}

// The fit, tried first: bounded Marquardt least squares from the start.
// Found when the fit converges with a sum of squares below
// kAcceptedSumOfSquares, inside the model's range and with no end-member
// lost. XFree then holds the NVar variables and nothing else.
Stage ComponentSearch::fit() {
    for (int k = XFree.lbound(); k <= XFree.ubound(); ++k) XFree(k) = 0.0;
    for (int k = 1; k <= NVar; ++k) {
        XFree(k) = s(k);
        P(k) = s(k);
    }
    P(NP) = kStartAffinity;
    const bool fitted = MarquardtFit(P, Bounds, NP, NP, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity);
    if (AbortFlag) return Stage::Stopped;
    for (int k = 1; k <= NVar; ++k) XFree(k) = P(k);

    // Yield to the window; Halt ends the search here.
    DoEvents();
    if (HaltFlag) return Stage::Stopped;

    int flag = 0;
    PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
    PhaseAffinity(Phase) = P(NP);
    const double S = sumOfSquares();
    return fitted && S < kAcceptedSumOfSquares && flag == 0 && !endmemberLost() ? Stage::Found : Stage::NotFound;
}

// The curvature matrix of the search line (lineThroughStart): row j (a
// variable away from 0), column i, the central difference over +-h in
// variable i of s_j RT ln a_j, divided by h (the scale does not move the
// eigenvector); 0 in a column whose variable is at 0.
//
// Every row takes the activities at the same 2 NVar points, in the same
// order: the model is evaluated once per point into the search's vector a,
// as the row by row sweep did for its first row. An evaluation that leaves
// an entry of a unwritten (a failed one) leaves there what the last one
// wrote, so the rows after the first, which the sweep started from the
// state its previous row left, could read otherwise: where a value read
// equals the one a had before the first evaluation while that row's entry
// ended the pass with another, the rows are swept one by one from that
// state again, as before. Either way the matrix, and the vector a left
// behind, are those of the row by row sweep, to the last bit.
void ComponentSearch::curvature(double h, Square& M) {
    auto away = [&](int j) { return std::fabs(static_cast<double>(s(j))) > 2.0 * h; };
    auto weightedLn = [&](double act, int j) { return act > kNoActivity ? mul(mul(s(j), RT), ln(act)) : 0.0; };
    auto sameBits = [](double x, double y) {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    auto evaluateAt = [&](int i, double x) {
        int flag = 0;
        XStart(i) = x;
        PhaseActivity(Phase, Tk, Pb, XStart, NVar, a, flag);
        XStart(i) = s(i);
    };
    int first = 0;
    for (int j = 1; j <= NVar && first == 0; ++j)
        if (away(j)) first = j;
    if (first == 0) return;

    const Vector before = a;
    Vector minus[MaxPhaseComponents + 1], plus[MaxPhaseComponents + 1];
    for (int i = 1; i <= NVar; ++i) {
        if (!away(i)) continue;
        evaluateAt(i, s(i) - h);
        minus[i] = a;
        evaluateAt(i, s(i) + h);
        plus[i] = a;
    }
    bool exact = true;
    for (int j = first + 1; j <= NVar && exact; ++j) {
        if (!away(j) || sameBits(a(j), before(j))) continue;
        for (int i = 1; i <= NVar && exact; ++i)
            if (away(i) && (sameBits(minus[i](j), before(j)) || sameBits(plus[i](j), before(j)))) exact = false;
    }
    if (exact) {
        for (int j = 1; j <= NVar; ++j) {
            if (!away(j)) continue;
            for (int i = 1; i <= NVar; ++i)
                M(j, i) = away(i) ? div(weightedLn(plus[i](j), j) - weightedLn(minus[i](j), j), h) : 0.0;
        }
        return;
    }
    for (int j = 1; j <= NVar; ++j) {
        if (!away(j)) continue;
        for (int i = 1; i <= NVar; ++i) {
            if (!away(i)) {
                M(j, i) = 0.0;
                continue;
            }
            double gMinus = 0.0, gPlus = 0.0;
            if (j == first) {
                gMinus = weightedLn(minus[i](j), j);
                gPlus = weightedLn(plus[i](j), j);
            } else {
                evaluateAt(i, s(i) - h);
                gMinus = weightedLn(a(j), j);
                evaluateAt(i, s(i) + h);
                gPlus = weightedLn(a(j), j);
            }
            M(j, i) = div(gPlus - gMinus, h);
        }
    }
}

// The search line: the eigenvector d of the smallest eigenvalue of the
// curvature of the mixing energy at the start. Rewrites XStart(1..NP) with
// the start's fractions. False when there is no line: at a start outside
// the model's range the activities, and with them the curvature, cannot be
// formed.
bool ComponentSearch::lineThroughStart(Vector& d) {
    {
        double sum = 0.0;
        for (int k = 1; k <= NVar; ++k) {
            XStart(k) = s(k);
            sum = checked(sum + s(k));
        }
        XStart(NP) = 1.0 - sum;
    }
    Square M, B;
    for (int k = 1; k <= NVar; ++k) {
        XFree(k) = s(k);
        d(k) = s(k);
        B(k, k) = 1.0;
    }
    const double h = kCurvatureStep;
    curvature(h, M);
    bool noLine = true;
    for (int j = 1; j <= NVar && noLine; ++j)
        for (int i = 1; i <= NVar; ++i)
            if (M(j, i) != 0.0) noLine = false;
    {
        Vector aStart;
        int startFlag = 0;
        PhaseActivity(Phase, Tk, Pb, XStart, NVar, aStart, startFlag);
        if (startFlag != 0) noLine = true;
    }
    if (noLine) return false;
    double lambda = 0.0;
    int limit = 4 * NVar * NVar;
    bool faulted = false;
    RQMinimization(d, M, B, lambda, NVar, limit, &faulted);
    return !faulted;
}

// Interval of the line x(t) = s + t d: the sum of the variables between
// 1e-7 and 0.9999, each within its bounds.
void ComponentSearch::lineInterval(const Vector& d, double& tMin, double& tMax) const {
    double sigmaX = 0.0, sigmaD = 0.0;
    for (int k = 1; k <= NVar; ++k) {
        sigmaX = checked(sigmaX + s(k));
        sigmaD = checked(sigmaD + d(k));
    }
    tMin = 0.0;
    tMax = 0.0;
    if (sigmaD != 0.0) {
        tMax = div(kLineSumUpper - sigmaX, sigmaD);
        tMin = div(kLineSumLower - sigmaX, sigmaD);
        if (tMin > tMax) std::swap(tMin, tMax);
    }
    for (int k = 1; k <= NVar; ++k) {
        if (s(k) == 0.0 || d(k) == 0.0) continue;
        const double tu = div(upper(k) - s(k), d(k));
        const double tl = div(lower(k) - s(k), d(k));
        if (d(k) > 0.0) {
            tMax = std::min(tMax, tu);
            tMin = std::max(tMin, tl);
        } else {
            tMin = std::max(tMin, tu);
            tMax = std::min(tMax, tl);
        }
    }
}

// Mixing energy / RT, sum of x ln a, at x(t) (held in XFree), times sigma.
// False when the remainder leaves [0, 1].
bool ComponentSearch::mixingEnergy(const Vector& d, int sigma, double t, double& f) {
    for (int k = 1; k <= NVar; ++k) {
        double x = s(k) + mul(t, d(k));
        if (x < lower(k) && s(k) != 0.0) x = lower(k) + kBelowLowerBound;
        if (s(k) == 0.0) x = 0.0;
        XFree(k) = x;
    }
    int flag = 0;
    PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
    double rho = 1.0;
    f = 0.0;
    for (int k = 1; k <= NVar; ++k) {
        if (a(k) > kNoActivity) {
            rho -= XFree(k);
            f = checked(f + mul(XFree(k), ln(a(k))));
        }
    }
    if (rho > 1.0 || rho < 0.0) return false;
    if (a(NP) > kNoActivity) f = checked(f + mul(rho, ln(a(NP))));
    f = sigma * f;
    return true;
}

// The line search, tried when the fit fails: along the search line the
// mixing energy is minimised (sigma +1) and the fit repeated from the point
// found, and if that fit is poor, maximised (sigma -1) and fitted a third
// time. Found when one of these fits passes the fit's test (bar the range
// flag). NotFound when neither does or the line has nothing to offer.
//
// The remainder test of the mixing energy counts the variables as mole
// fractions. The spinel's site variables and the folded pyroxene variables
// are not (the spinel's Mg variable alone runs to 2), so for them a
// remainder outside [0, 1] says only that the line search has nothing to
// offer: the search has failed, it is no fault to end the whole calculation
// for. For the other phases the line search's dead ends (the remainder, the
// line minimiser's evaluation limit, a point below a bound) remain faults,
// reported once the later stages have been tried.
Stage ComponentSearch::lineSearch() {
    Vector d;
    const bool line = lineThroughStart(d);
    double tMin = 0.0, tMax = 0.0;
    lineInterval(d, tMin, tMax);
    if (!line) return Stage::NotFound;
    double t = (tMin + tMax) / 2.0;
    for (int sigma = 1;; sigma = -sigma) {
        int brentFlag = 0;
        if (sigma == -1) t = t + kMaximisingStart * t;
        double f = 0.0, fBest = 0.0;
        if (!mixingEnergy(d, sigma, t, f)) return Stage::NotFound;
        BrentState brent;
        BrentMinimization(brent, tMin, t, tMax, f, kBrentTolerance, t, fBest, brentFlag);
        while (brentFlag == 1) {
            if (!mixingEnergy(d, sigma, t, f)) return Stage::NotFound;
            BrentMinimization(brent, tMin, t, tMax, f, kBrentTolerance, t, fBest, brentFlag);
        }
        if (brentFlag == -2) return Stage::NotFound;

        if (t > tMax) t = tMax - kFinalMargin;
        if (t < tMin) t = tMin + kFinalMargin;
        for (int k = 1; k <= NVar; ++k) {
            double x = s(k) + mul(t, d(k));
            if (x < lower(k) && s(k) != 0.0) x = lower(k);
            if (s(k) == 0.0) x = 0.0;
            XFree(k) = x;
            if (x > upper(k)) {
                XFree(k) = upper(k);
                for (int m = 1; m <= NVar; ++m)
                    if (m != k) XFree(m) = kOthersAtUpperBound;
                break;
            }
        }
        int flag = 0;
        PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
        for (int k = 1; k <= NVar; ++k) P(k) = XFree(k);
        bool belowBound = false;
        for (int k = 1; k <= NVar; ++k) belowBound = belowBound || P(k) < lower(k);
        if (belowBound) return Stage::NotFound;

        // The bound codes the last fit left are this fit's mask.
        const bool fitted = MarquardtFit(P, Bounds, NP, NP, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity);
        if (AbortFlag) return Stage::Stopped;
        for (int k = 1; k <= NVar; ++k) XFree(k) = P(k);
        flag = 0;
        PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
        PhaseAffinity(Phase) = P(NP);
        const double S = sumOfSquares();
        if (fitted && S < kAcceptedSumOfSquares && !endmemberLost()) return Stage::Found;
        if (sigma == -1) return Stage::NotFound;
    }
}

// The held fit (fitWithScarceEndmembersHeld), tried after the line search
// for a phase whose variables are mole fractions. Found with its result
// installed; P is left as the last fit left it otherwise.
Stage ComponentSearch::heldFit() {
    if (transformed || !fitWithScarceEndmembersHeld(Phase, Tk, Pb, NVar, EndAffinity, s, P, activity))
        return Stage::NotFound;
    install();
    return Stage::Found;
}

bool ComponentSearch::newtonFrom(const Vector& from) {
    return equalAffinityByNewton(Phase, Tk, Pb, NVar, EndAffinity, from, lowerBound, upperBound, startMask,
                                 transformed, P, activity);
}

// Newton's method on the affinity differences (equalAffinityByNewton),
// tried after the held fit: from the start, then from the last fit. Found
// with its result installed.
//
// Not for the pyroxenes under the eight-component model. On their folded
// variables the iteration stalls where the fits failed: the largest
// difference stays where it started (15.6 kJ/mol for the low-Ca pyroxene
// of a trachydacite at 1 kbar) while the line steps shrink, for some 30
// iterations of a Jacobian each, until no halving lowers it. Over the 39
// runs with that model of two random campaigns (seeds 11 and 12) it found
// 3 compositions in 4,570 tries, all in runs whose iterations had run
// away, and took 45 % of the low-Ca pyroxene's searches' activity
// evaluations, most of every step of a run where that pyroxene is absent.
Stage ComponentSearch::newtonOnDifferences() {
    const bool pyroxene = Phase == LowCaPyroxenePhase || Phase == HiCaPyroxenePhase;
    if (pyroxene && PyxModel == 3) return Stage::NotFound;
    const Vector lastFit = P;
    if (!newtonFrom(s) && !newtonFrom(lastFit)) return Stage::NotFound;
    install();
    return Stage::Found;
}

// The cut-back start, tried last and for a spinel only: Newton's method from
// the start with its Mg cut back inside the model's range, where the start
// has more than two Mg per formula unit (or more Mg than the Ti leaves room
// for beside Fe2+). Found with its result installed.
Stage ComponentSearch::cutBackStart() {
    if (Phase != SpinelPhase) return Stage::NotFound;
    Vector cut = s;
    const double mgMost = std::min(2.0 - (cut(2) + cut(3) + cut(4)), 1.0 + cut(3)) - kSpinelMgMargin;
    if (!(cut(1) > mgMost && mgMost > 0.0)) return Stage::NotFound;
    cut(1) = mgMost;
    if (!newtonFrom(cut)) return Stage::NotFound;
    install();
    return Stage::Found;
}

}  // namespace

void PhaseActivity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                   int& Flag) {
    GetActivityValues(Phase, Tk, Pb, X, NComp, Act, Flag);
}

void FindComponents(int Phase, double Tk, double Pb, int& NVar, Vec<Real> EndAffinity,
                    Vec<Real> XStart, Vec<Real> XFree, SearchMode mode) {
    ++Calls.ComponentSearches;
    if (Phase >= 1 && Phase <= NPhaseTypes) ++Calls.ComponentSearchesOf[Phase];
    auto errorExit = [&](const std::string& faultText) {
        if (ReportErrors) ErrorReport(faultText + " error in subroutine FindComponents.");
    };

    auto activity = [](int phase, double tk, double pb, Vec<Real> x, int nComp, Vec<Real> act,
                       int& flag) { PhaseActivity(phase, tk, pb, x, nComp, act, flag); };

    Trapped(
        [&] {
            ComponentSearch search{Phase, Tk, Pb, NVar, EndAffinity, XStart, XFree, activity};
            search.setUp();

            // The stages in turn, until one finds the composition.
            for (auto stage : {&ComponentSearch::fit, &ComponentSearch::lineSearch, &ComponentSearch::heldFit,
                               &ComponentSearch::newtonOnDifferences, &ComponentSearch::cutBackStart}) {
                const Stage outcome = (search.*stage)();
                if (outcome != Stage::NotFound) return;
            }

            SearchFailed(Phase, mode);
        },
        [&](const Fault& fault) { errorExit(fault.text()); });
}

void SearchFailed(int Phase, SearchMode mode) {
    PhaseAffinity(Phase) = AffinityNotEvaluated;
    if (ReportErrors && mode == SearchMode::Asking && !RetryingStep && !ContinuedPastFailedSearch(Phase)) {
        // The advice to choose the simple model is for a phase that has one
        // and is not using it; olivine has no other model.
        const std::string advice = hasSimplerModel(Phase)
                                       ? "Try selecting a simple activity model from the menu item 'Options: "
                                         "Solid Solution Models' or excluding this phase."
                                       : "Try excluding this phase.";
        const std::string text = "Unable to find equilibrium components for the phase: " + PhaseName(Phase).str() +
                                 "\n" + advice + "\n   ... Continue?";
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Warning) == MsgResult::No)
            HaltFlag = true;
        else
            ContinuedPastFailedSearch(Phase) = true;
    }
}

}  // namespace orva
