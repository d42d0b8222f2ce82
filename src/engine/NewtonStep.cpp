#include "engine/NewtonStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/MinimiserOutcome.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Progress.h"
#include "common/RunOptions.h"
#include "engine/SolutionHessian.h"
#include "engine/Unknowns.h"
#include "numerics/BrentMinimization.h"
#include "numerics/ConstrainedQuadraticStep.h"
#include "numerics/HouseholderLeastSquares.h"

namespace orva {

namespace {

constexpr double kEndmemberRescue = 1e-9;    // mol, for an end-member the step drives below 0
constexpr double kLeastLiquidChange = 1e-6;  // mol, for the ratio test
constexpr double kBadRatio = 0.01;
constexpr double kLeastStepFloor = 1e-7;
constexpr double kFirstTrial = 0.3;          // first line-search abscissa, fraction of the cap
constexpr double kPredictedChange = 1e-5;    // J
constexpr int kAlwaysSearch = 36;            // iterations of a cycle that always search
// A cycle counted past this many iterations without converging has stalled
// (heldAtNothing).
constexpr int kStalledCycle = 36;
constexpr double kLeastCapForSearch = 0.001;
constexpr double kSearchTolerance = 1e-6;
constexpr double kDampingDivisor = 61.0;
constexpr double kConvergenceFactor = 1e-5;
// A cycle whose step length has not fallen to kStallShare of the length at
// its last such fall for kStalledIterations whole iterations is caught in a
// limit cycle: its steps keep one length, the line search alternating
// between nothing and the whole step, and it would run on to its iteration
// limit (5 n, 100 to 200 iterations) where it stands. Once a call's cycles have
// run to that limit kCappedBeforeStallEnds times, a stalled cycle ends
// there as a capped one. Of the cycles that converge, fewer than one in
// a hundred goes so long without halving its step (59 of 8,947 in sixty
// runs of the campaign).
constexpr double kStallShare = 0.5;
constexpr int kStalledIterations = 30;
constexpr int kCappedBeforeStallEnds = 8;
// Trust region of the liquid: one quadratic step may take a liquid component
// down to no less than a tenth of its amount at the start of the segment.
// The quadratic model linearises RT ln n; across a factor of ten (2.3 RT in
// the potential) it is no longer a guide, and a longer step overshoots into
// negative amounts.
constexpr double kLeastLiquidShare = 0.1;
// Beyond a target norm of 1/(1 + kRelativeShare) mol the convergence test
// scales with the size of the system (see ConvergenceTolerance).
constexpr double kRelativeShare = 0.1;

// A pyroxene under the quadrilateral or eight-component model keeps its
// amounts in the proportions of its composition within a step: one
// constraint row per end-member present but one, X_r n_j - X_j n_r = 0 with r
// the most abundant. Its composition is the equal-affinity composition
// against the current liquid, and the step changes only its amount; the
// next evaluation gives it the composition of the new liquid.
//
// Left free, the end-members' amounts come to stand in other proportions:
// the step's model extrapolates the potentials of the composition linearly
// to those proportions, and where they lie across the miscibility gap (a
// low-Ca pyroxene holding its amounts in the proportions of the augite
// beside it) the iteration settles on a point that is no equilibrium,
// converged with the phase hundreds of joules from saturation. The
// quadrilateral model's four end-members are moreover dependent (2 di + fs
// holds the matter of 2 hd + cen, and its model gives the same pyroxene
// whichever way the amounts are split between them): along that direction
// the step's model is flat, or, with the low-Ca pyroxene's enstatite taken
// from another polymorph than the model's, unbounded, and the step runs off
// along it by millions of moles.
bool heldInComposition(int p) {
    return PyxModel > 1 && (p == LowCaPyroxenePhase || p == HiCaPyroxenePhase);
}

// The most abundant end-member of listed phase p, and how many rows hold it.
int compositionRows(int p, int nc, int& r) {
    r = 0;
    int present = 0;
    for (int j = 1; j <= nc; ++j) {
        if (PhaseCompX(p, j) == 0.0) continue;
        ++present;
        if (r == 0 || std::fabs(static_cast<double>(PhaseCompX(p, j))) > std::fabs(static_cast<double>(PhaseCompX(p, r))))
            r = j;
    }
    return present > 1 ? present - 1 : 0;
}

// An end-member of a listed phase with nothing of it, whose last target lay
// below nothing, is held at nothing in the next step: one row n = 0. Its
// amount has no curvature in the step's model (the phase's second
// derivatives leave out an end-member it does not hold) and its potential
// is the phase's, so the step runs off along it, by moles or by a hundred
// thousand, wherever that potential lies below what the bulk's multipliers
// give it (a hematite the phase does not hold on Fe-FeO). The move clips it
// back to nothing, but the step's norm, which the convergence test reads,
// keeps the run-off: the cycle ran to its iteration limit with every other
// unknown still, and the line search along the run-off moved the rest by a
// billionth (a dacite with the non-ideal rhombohedral oxide, isentropic at
// 11.5 kbar on Fe-FeO: up to three seconds a step, where its default-model
// twin takes 3 ms). Held, the step is that of the phase without it; the
// row goes with the first target at or above nothing.
//
// Only in a cycle counted past kStalledCycle iterations, which a run-off
// keeps from converging: a cycle on its way meets such end-members too,
// and held there they took its iterations elsewhere (a latite melting at
// 1 bar beside two feldspars converged a step another way and lost its
// alkali feldspar, 79 J supersaturated, the step after). Only beside an
// end-member the phase holds: a phase with nothing of any (a pure phase
// run out) is the cycle start's to take out, and held it stayed listed
// with nothing (a whitlockite in a komatiite at 20 kbar, then left out
// 1.4 kJ supersaturated). Not for an end-member that may count negative,
// nor for the pyroxenes held in their composition, whose rows tie their
// amounts together.
bool heldAtNothing(const MinimiserWork& w, const ListedBlock& b, int j) {
    const int unknown = b.Unknown(j);
    if (w.Count <= kStalledCycle || heldInComposition(b.phase) || w.NegativeAllowed(unknown)) return false;
    if (!(w.Nhat(unknown) == 0.0 && w.NhatOld(unknown) < 0.0)) return false;
    for (int k = 1; k <= b.count; ++k)
        if (w.Nhat(b.Unknown(k)) > 0.0) return true;
    return false;
}

int pyroxeneRowCount(MinimiserWork& w) {
    int rows = 0, r = 0;
    for (int ip = 1; ip <= NPhases; ++ip)
        if (heldInComposition(PhaseList(ip))) rows += compositionRows(PhaseList(ip), w.LayoutCount(ip), r);
    return rows;
}

// The end-members held at nothing in this step: as many as heldAtNothing
// names, but no more than leave the step as many rows as unknowns beside
// the pyroxenes' rows (rows beyond them are dependent, and the work space
// of the step is sized by the unknowns).
int heldRowCount(MinimiserWork& w, int pyroxeneRows) {
    if (w.Count <= kStalledCycle) return 0;
    int held = 0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount))
        for (int j = 1; j <= b.count; ++j)
            if (heldAtNothing(w, b, j)) ++held;
    const int room = w.n - NLiquidComponents - w.Nconstraints - pyroxeneRows;
    return std::max(0, std::min(held, room));
}

int compositionRowCount(MinimiserWork& w) {
    const int pyroxeneRows = pyroxeneRowCount(w);
    return pyroxeneRows + heldRowCount(w, pyroxeneRows);
}

// Fills the rows after the mass balance and the bound rows (w.m rows in
// all, as compositionRowCount counts them), and their columns of the
// transpose: the pyroxenes held in their composition, and the end-members
// held at nothing.
void addCompositionRows(MinimiserWork& w, int firstRow) {
    int row = firstRow;
    int heldLeft = w.m - firstRow - pyroxeneRowCount(w);
    auto entry = [&](int unknown, double value) {
        w.MatrixC(row, unknown) = value;
        w.MatrixCT(unknown, row) = value;
    };
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        const int p = b.phase;
        int r = 0;
        if (heldInComposition(p) && compositionRows(p, b.count, r) > 0) {
            for (int j = 1; j <= b.count; ++j) {
                if (j == r || PhaseCompX(p, j) == 0.0) continue;
                ++row;
                entry(b.Unknown(j), PhaseCompX(p, r));
                entry(b.Unknown(r), -PhaseCompX(p, j));
                w.RHS(row) = 0.0;
            }
        }
        for (int j = 1; j <= b.count; ++j) {
            if (heldLeft == 0 || !heldAtNothing(w, b, j)) continue;
            --heldLeft;
            ++row;
            entry(b.Unknown(j), 1.0);
            w.RHS(row) = 0.0;
        }
    }
}

enum class Clip { A, B };

// Nhat := NhatOld + alpha (ComponentMoles - NhatOld), then the clipping rule.
// Rule A (every move but the line-search trials) rescues an end-member that
// went below 0, rule B (the trials) one that went to 1e-9 mol or below.
void move(MinimiserWork& w, double alpha, Clip rule) {
    for (int i = 1; i <= w.n; ++i) {
        w.Nhat(i) = w.NhatOld(i) + mul(alpha, ComponentMoles(i) - w.NhatOld(i));
        if (i <= NLiquidComponents) {
            if (BulkHolds(i) && w.Nhat(i) < LiquidComponentFloor)
                w.Nhat(i) = LiquidComponentFloor;
            else if (BulkComponents(i) == 0.0)
                w.Nhat(i) = 0.0;
        } else {
            const bool below = rule == Clip::A ? w.Nhat(i) < 0.0 : w.Nhat(i) <= kEndmemberRescue;
            if (below && !w.NegativeAllowed(i)) w.Nhat(i) = w.NhatOld(i) > 0.0 ? kEndmemberRescue : 0.0;
        }
    }
    // A phase with an end-member that may count negative is clipped as a
    // whole: rescuing its other end-members alone would leave it made of
    // the negative one, a phase of negative amount whose composition is
    // none the model knows. When its amount is gone it keeps only a trace
    // of its own composition.
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        bool mayGoNegative = false;
        double total = 0.0;
        for (int j = 1; j <= b.count; ++j) {
            mayGoNegative = mayGoNegative || w.NegativeAllowed(b.Unknown(j));
            total += w.Nhat(b.Unknown(j));
        }
        if (mayGoNegative && !(total > 0.0))
            for (int j = 1; j <= b.count; ++j) w.Nhat(b.Unknown(j)) = mul(kEndmemberRescue, PhaseCompX(b.phase, j));
    }
}

// G of the current point with the potentials of this iteration held fixed.
double linearG(MinimiserWork& w) {
    double g = 0.0;
    for (int i = 1; i <= w.n; ++i) g = checked(g + mul(w.Gv(i), w.Nhat(i)));
    return g;
}

void makeGv(MinimiserWork& w, double Tk, double Pb, Vec<Real> point) {
    Make_Gv(Tk, Pb, w.Gv, point, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum, w.CpSum, false);
}

void report(MinimiserWork& w) {
    ShowProgress("", w.Count, w.DJ(1), w.NormNmN, NPhases, w.n, PhaseList, w.Alpha, w.Nconstraints,
                 w.LiqConstraint, w.ConstraintCount);
}

// The step length at which the cycle's whole iterations last halved their
// step, and where: the damped stretch starts the count afresh.
void trackProgress(MinimiserWork& w, bool mayConverge) {
    if (w.Count <= kDampedIterations + 1) {
        w.CycleLeastNorm = std::numeric_limits<double>::infinity();
        w.CycleLeastAt = w.Count;
    }
    if (mayConverge && w.Count > kDampedIterations && w.NormNmN <= kStallShare * w.CycleLeastNorm) {
        w.CycleLeastNorm = w.NormNmN;
        w.CycleLeastAt = w.Count;
    }
}

bool stalled(const MinimiserWork& w) {
    return w.CappedCycles >= kCappedBeforeStallEnds && w.Count > kDampedIterations + 1 &&
           w.Count - w.CycleLeastAt > kStalledIterations;
}

// End of an iteration: converged (the next iteration starts a cycle), or the
// counter advanced; a cycle that reaches 5n iterations, or stalls in a call
// whose cycles keep doing so, ends unconverged.
void advanceCounter(MinimiserWork& w, bool mayConverge) {
    if (mayConverge && ConvergenceTolerance(w.TargetNorm) >= w.NormNmN && w.Count > kDampedIterations) {
        w.Count = 1;
        w.LastCycleCapped = false;
        return;
    }
    trackProgress(w, mayConverge);
    w.Count = AddInt16(w.Count, 1);
    if (w.Count > 5 * w.n || stalled(w)) {
        ++w.CappedCycles;
        w.Count = 1;
        w.LastCycleCapped = true;
        ++UnconvergedCycles;
        ++Calls.CappedCycles;
    }
}

}  // namespace

double ConvergenceTolerance(double TargetNorm) {
    // 1e-5 (1 - |n|) for a small system, as the iteration was tuned; that
    // alone falls to 0 at a norm of 1 mol and below it for larger systems,
    // which then could never converge. From the crossing at 1/(1 + 0.1) mol on
    // the tolerance is 1e-6 of the norm: continuous, unchanged for smaller
    // systems, and scaling with the amounts of a larger one.
    return kConvergenceFactor * std::max(1.0 - TargetNorm, kRelativeShare * TargetNorm);
}

namespace {

// The target moved back to the point tau of the way along its segment from
// NhatOld.
void cutTargetBack(MinimiserWork& w, double tau) {
    for (int i = 1; i <= w.n; ++i) ComponentMoles(i) = w.NhatOld(i) + mul(tau, ComponentMoles(i) - w.NhatOld(i));
}

}  // namespace

// Cuts the target back along the segment from NhatOld so that no liquid
// component present in the bulk falls below kLeastLiquidShare of its amount
// at NhatOld. The cut target is a point of the segment, so it satisfies the
// mass balance whenever both ends do. Returns whether it cut.
bool keepLiquidInTrustRegion(MinimiserWork& w) {
    double tau = 1.0;
    for (int i = 1; i <= NLiquidComponents; ++i) {
        const double start = w.NhatOld(i), target = ComponentMoles(i);
        if (BulkHolds(i) && start > 0.0 && target < kLeastLiquidShare * start)
            tau = std::min(tau, div((1.0 - kLeastLiquidShare) * start, start - target));
    }
    if (tau >= 1.0) return false;
    cutTargetBack(w, tau);
    return true;
}

// The same for the listed phases that held picks: a step that takes a
// phase's amount below kLeastLiquidShare of what it holds is cut back
// likewise.
bool keepListedInTrustRegion(MinimiserWork& w, bool (*held)(int)) {
    double tau = 1.0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (held(b.phase)) {
            double start = 0.0, target = 0.0;
            for (int j = 1; j <= b.count; ++j) {
                start += w.NhatOld(b.Unknown(j));
                target += ComponentMoles(b.Unknown(j));
            }
            if (start > 0.0 && target < kLeastLiquidShare * start)
                tau = std::min(tau, div((1.0 - kLeastLiquidShare) * start, start - target));
        }
    }
    if (tau >= 1.0) return false;
    cutTargetBack(w, tau);
    return true;
}

// A pyroxene under the quadrilateral or eight-component model, whose first
// end-member may count negative, is held in that trust region always. The
// quadratic model of a phase just added is that of one mole of it (its
// amount is no guide to its curvature yet), so a phase added far from
// saturation draws matter from its neighbours by whole moles, and a
// pyroxene beside it is driven far below nothing; clipped as a whole to a
// trace, it would take its matter out of the system, and the liquid it
// leaves is no longer in any balance.
bool keepPyroxenesInTrustRegion(MinimiserWork& w) { return keepListedInTrustRegion(w, heldInComposition); }

// While the run driver tries a step again (RetryingStep), every listed
// phase is held in it too. Near the solidus, a few grams of liquid beside
// ten phases and a fluid, the quadratic steps drive the phases' amounts to
// millions of moles either way; the cycle starts then strip the assemblage,
// and the liquid they leave comes back by grams on cooling (a ferrobasalt
// at 1 bar with 0.4 g of liquid at 815 °C, every try). Held, the tries of
// such steps follow the assemblage down: on four seeds of the campaign
// (800 runs) the runs ended on the engine went from 19 to 16. A first try
// is not held: the steps that need no second one are as they were.
void keepEveryPhaseInTrustRegion(MinimiserWork& w) {
    if (RetryingStep) keepListedInTrustRegion(w, [](int) { return true; });
}

// The amounts of a pyroxene held in its composition are spread by its
// composition, which the evaluation at the top of the iteration may have
// changed, before the step, as a change of layout does; the mass-balance
// rows of the step restore the balance.
void keepPyroxeneAmountsInComposition(MinimiserWork& w) {
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        const int p = b.phase;
        if (heldInComposition(p) && b.count == NComponents(p)) {
            double sNhat = 0.0, sTarget = 0.0;
            for (int j = 1; j <= b.count; ++j) {
                sNhat += w.Nhat(b.Unknown(j));
                sTarget += ComponentMoles(b.Unknown(j));
            }
            if (sNhat > 0.0 && sTarget > 0.0)
                for (int j = 1; j <= b.count; ++j) {
                    w.Nhat(b.Unknown(j)) = mul(sNhat, PhaseCompX(p, j));
                    ComponentMoles(b.Unknown(j)) = mul(sTarget, PhaseCompX(p, j));
                }
        }
    }
}

namespace {

// Shares of what a liquid component or a listed phase holds that a step may
// move it by and still count as close to its equilibrium; below the floor
// share of a mole a liquid component's own amount is no scale.
constexpr double kCloseLiquidShare = 0.1;
constexpr double kClosePhaseShare = 0.25;
constexpr double kCloseLiquidFloor = 1e-6;

// Whether the target lies close to the current point: no liquid component
// and no listed phase (its amount, and each end-member's share of it) moves
// by more than its close share.
bool closeToTarget(MinimiserWork& w) {
    for (int i = 1; i <= NLiquidComponents; ++i) {
        const double now = w.Nhat(i);
        if (std::fabs(ComponentMoles(i) - now) > kCloseLiquidShare * std::max(now, kCloseLiquidFloor)) return false;
    }
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        double now = 0.0, target = 0.0;
        for (int j = 1; j <= b.count; ++j) {
            now += w.Nhat(b.Unknown(j));
            target += ComponentMoles(b.Unknown(j));
        }
        if (!(now > 0.0)) return false;
        if (std::fabs(target - now) > kClosePhaseShare * now) return false;
        for (int j = 1; j <= b.count; ++j)
            if (std::fabs(ComponentMoles(b.Unknown(j)) - w.Nhat(b.Unknown(j))) > kClosePhaseShare * now) return false;
    }
    return true;
}

// Ratio test: the largest step (returned) that keeps every liquid component
// present in the bulk at or above its floor along the segment from w.NhatOld
// to ComponentMoles; stepFloor: the share of the segment a component already
// at or below its floor allows.
double ratioTest(const MinimiserWork& w, double& stepFloor) {
    double stepCap = 1.0;
    for (int i = 1; i <= NLiquidComponents; ++i) {
        const double target = ComponentMoles(i), start = w.NhatOld(i);
        if (target < LiquidComponentFloor && BulkHolds(i) && std::fabs(target - start) > kLeastLiquidChange) {
            const double r = div(LiquidComponentFloor - start, target - start);
            const double rUsed = r > 0.0 ? r : kBadRatio;
            if (rUsed < stepCap) {
                stepCap = rUsed;
                stepFloor = r >= kLeastStepFloor ? r : kLeastStepFloor;
            }
        }
    }
    return stepCap;
}

}  // namespace

namespace {

// The share of the liquid's iron (mol of Fe2O3 and Fe2SiO4) beyond which
// the ferric iron that a target's negative fluid species hold keeps the
// bulk from following it (bulkFollowsTarget).
constexpr double kNegativeFerricShare = 1e-3;

// The open system's oxygen potential for this iteration, J per mol of O
// (the exchange Fe2O3 + SiO2 - Fe2SiO4 holds one O), or NaN while the
// system is closed: mu(SiO2) + mu(Fe2O3) - mu(Fe2SiO4) of the liquid the
// buffer would leave, that is, of the current liquid with its ideal-mixing
// terms moved to the buffered amounts. The excess terms are the current
// liquid's: at the converged point the two liquids are one, so the liquid
// the iterations converge to lies on the buffer. Reads the liquid's
// potentials from w.Gv (makeGv at Nhat).
double oxygenPotential(MinimiserWork& w, double Tk) {
    constexpr double closed = std::numeric_limits<double>::quiet_NaN();
    if (!w.Exchange) return closed;
    const double need = w.Exchange(w.Nhat);
    if (!std::isfinite(need)) return closed;
    double N = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) N += w.Nhat(i);
    const double n1 = w.Nhat(SiO2Liquid), n4 = w.Nhat(Fe2O3Liquid), n6 = w.Nhat(Fe2SiO4Liquid);
    const double nw = w.Nhat(H2OLiquid);
    // The buffered liquid may be beyond what the liquid's components hold:
    // on a buffer as oxidising as Hm-Mt, beside sulfur, the buffer's
    // relation (one FeO bound per S) asks for less ferrous iron than the
    // liquid's FeS component takes. The liquid is then held at nearly all
    // its silicate iron ferric (or, the other way, ferrous), as near the
    // buffer as its components go.
    const double least = LeastBufferedIronShare * (n4 + n6);
    const double m1 = n1 - need, m4 = std::max(n4 - need, least), m6 = std::max(n6 + need, least);
    const double M = N - need;
    if (!(n1 > 0.0 && n4 > 0.0 && n6 > 0.0 && m1 > 0.0 && least > 0.0 && M > nw && N > nw)) return closed;
    const double ideal = ln(m1) + ln(m4) - ln(m6) - ln(M) + ln(1.0 - nw / M) -
                         (ln(n1) + ln(n4) - ln(n6) - ln(N) + ln(1.0 - nw / N));
    return checked(w.Gv(SiO2Liquid) + w.Gv(Fe2O3Liquid) - w.Gv(Fe2SiO4Liquid) + R * Tk * ideal);
}

bool openToOxygen(const MinimiserWork& w) { return std::isfinite(w.OxygenPotential); }

// Below this share of the target's norm, the last Newton step was one of a
// cycle closing in on its equilibrium.
constexpr double kOpeningStepShare = 1e-3;

// The system opens to oxygen once its cycle closes in on an equilibrium:
// past the damped stretch, the last step short. A cycle whose iterations
// swing between states (a pyroxene pair, anhydrite and a sulfide liquid
// taking turns) would move the bulk's ferric iron toward the buffer as
// each state's liquid sees it, and from one such cycle to the next the
// moves add up (a MORB at 20 kbar took its bulk Fe2O3 from 0.011 to 0.056
// mol, a ferrobasalt lost all of it); closed until then, the bulk moves
// only toward the buffer of an equilibrium's liquid.
bool openThisIteration(const MinimiserWork& w) {
    return w.Exchange && w.Count > kDampedIterations && w.NormNmN <= kOpeningStepShare * std::max(w.TargetNorm, 1.0);
}

// The mol of Fe2O3 the point holds: the Fe2O3 row of the mass balance
// (kept by openMassBalance; the transpose is the multipliers' work space).
double ferricIronHeld(MinimiserWork& w, Vec<Real> point) {
    double held = 0.0;
    for (int k = 1; k <= w.n; ++k) held = checked(held + mul(w.FerricRow(k), point(k)));
    return held;
}

// The part of it the point's reduced carbon holds (ReducedCarbonFerricIron).
double reducedCarbonFerricIron(MinimiserWork& w, Vec<Real> point) {
    return ReducedCarbonFerricIron(ListedBlocks(PhaseList, NPhases, w.LayoutCount), point);
}

// The oxygen the point has given the buffer, as G: the buffer holds r mol
// of O, r = b(Fe2O3) - Fe2O3 held, at the potential mu, so the open system
// minimises G + mu r. Up to a constant: -mu times the Fe2O3 held.
double oxygenTerm(MinimiserWork& w, Vec<Real> point) {
    if (!openToOxygen(w)) return 0.0;
    return -w.OxygenPotential * ferricIronHeld(w, point);
}

// The quadratic step of the open system: the bulk may move by any multiple
// of Fe2O3 + SiO2 - Fe2SiO4, so of the mass balance's rows only the
// combinations that the move leaves alone hold: SiO2 - Fe2O3 and
// Fe2SiO4 + Fe2O3 take the places of the SiO2 and Fe2SiO4 rows, and the
// Fe2O3 row goes. The oxygen's potential enters the gradient through the
// Fe2O3 each unknown holds. Returns the count of rows left.
int openMassBalance(MinimiserWork& w, int m) {
    const int n = w.n;
    for (int k = 1; k <= n; ++k) {
        const double c4 = w.MatrixC(Fe2O3Liquid, k);
        w.FerricRow(k) = c4;
        w.MatrixC(SiO2Liquid, k) = w.MatrixC(SiO2Liquid, k) - c4;
        w.MatrixC(Fe2SiO4Liquid, k) = w.MatrixC(Fe2SiO4Liquid, k) + c4;
        w.Gv(k) = checked(w.Gv(k) - mul(w.OxygenPotential, c4));
    }
    w.RHS(SiO2Liquid) = w.RHS(SiO2Liquid) - w.RHS(Fe2O3Liquid);
    w.RHS(Fe2SiO4Liquid) = w.RHS(Fe2SiO4Liquid) + w.RHS(Fe2O3Liquid);
    for (int i = Fe2O3Liquid; i < m; ++i) {
        for (int k = 1; k <= n; ++k) w.MatrixC(i, k) = w.MatrixC(i + 1, k);
        w.RHS(i) = w.RHS(i + 1);
    }
    for (int k = 1; k <= n; ++k) w.MatrixC(m, k) = 0.0;
    w.RHS(m) = 0.0;
    return m - 1;
}

// The open system's bulk stays a bulk: the oxygen a target gives the buffer
// or takes from it may use up at most what the bulk holds of the reaction's
// reactants, SiO2 and Fe2O3 one way and Fe2SiO4 the other. On a buffer as
// oxidising as Hm-Mt, beside anhydrite, the step would take more ferrous
// iron than the system has, to a bulk with Fe2SiO4 below nothing, which the
// bulk cannot follow. The target is cut back along the segment so that
// neither SiO2 nor Fe2SiO4 falls below the liquid's floor (the start of the
// segment is in balance with the bulk), nor the Fe2O3 of the system but its
// reduced carbon. The bulk's Fe2O3 itself falls below nothing where the
// fluid's CO and CH4, or graphite, hold more than the rest of the system's
// ferric iron, as they do on reducing buffers: on iron-wustite a picrite's
// fluid held 0.0033 mol of CO beside 0.0024 mol of Fe2O3 in its liquid.
// Held at the floor, the bulk had the fluid's CO taken away as the bulk
// came to it, and the liquid's ferric iron with it. Returns whether it cut.
bool keepOpenBulkWhole(MinimiserWork& w) {
    if (!openToOxygen(w)) return false;
    const double r = sub(BulkComponents(Fe2O3Liquid), ferricIronHeld(w, ComponentMoles));
    const double rOld = sub(BulkComponents(Fe2O3Liquid), ferricIronHeld(w, w.NhatOld));
    double tau = 1.0;
    // Component l of the bulk moves by -sign r along the segment, less what
    // the reduced carbon holds of it at either end.
    auto bound = [&](int l, double sign, double heldAt = 0.0, double heldFrom = 0.0) {
        const double b = BulkComponents(l);
        const double at = b - sign * r - heldAt, from = b - sign * rOld - heldFrom;
        if (!(at < LiquidComponentFloor) || !(from > at)) return;
        tau = std::min(tau, std::max(0.0, div(from - LiquidComponentFloor, from - at)));
    };
    bound(SiO2Liquid, 1.0);
    bound(Fe2O3Liquid, 1.0, reducedCarbonFerricIron(w, ComponentMoles), reducedCarbonFerricIron(w, w.NhatOld));
    bound(Fe2SiO4Liquid, -1.0);
    if (tau >= 1.0) return false;
    cutTargetBack(w, tau);
    return true;
}

// The open system's fluid stays a fluid: its species that carry oxygen
// against the liquid's iron (CH4 and CO, which the exchange's oxidation
// turns into CO2 and H2O) may fall to nothing along the segment but not
// below, where the fluid held some of them at its start. A Newton step
// toward the buffer takes them below nothing as their amounts fall by
// orders of magnitude; such a target is no state of the system, and the
// bulk did not follow it (bulkFollowsTarget), so that the next iteration
// took the target back to the bulk and the open step after it went the
// same way again: a wet hawaiite with CO2 at 850 bar on
// quartz-fayalite-magnetite swung so to the end of its cycle, and its
// first step was written unconverged, its liquid 3 log units below the
// buffer. Cut back, the step moves the bulk as far as the fluid goes, and
// the iterations close in on the buffer. A species the start holds none of
// does not cut the step (cut to nothing, the open iterations would not
// move at all): the bulk follows such a target or not as bulkFollowsTarget
// judges it. Returns whether it cut.
bool keepOpenFluidWhole(MinimiserWork& w) {
    if (!openToOxygen(w)) return false;
    double tau = 1.0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != GasPhase) continue;
        for (int j = 1; j <= b.count; ++j) {
            const int u = b.Unknown(j);
            if (w.FerricRow(u) == 0.0) continue;
            const double from = w.NhatOld(u), at = ComponentMoles(u);
            if (!(at < 0.0) || !(from > 0.0)) continue;
            tau = std::min(tau, div(from, from - at));
        }
    }
    if (tau >= 1.0) return false;
    cutTargetBack(w, tau);
    return true;
}

// The bulk follows the target, the amounts the iteration leaves for the
// results and for the start of the next segment: the system holds what the
// target holds, the rest of the oxygen moved went to the buffer (r mol of
// O, along Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2). The rows the open step keeps
// do not see such a move, so the current point still meets them. The
// bulk's Fe2O3 may so fall below nothing by what the reduced carbon holds
// (keepOpenBulkWhole), the rest of the system keeping some.
//
// A target whose fluid holds a negative amount of a species that carries
// oxygen against the liquid's iron (CH4 or CO) is no state of the
// system: the oxygen such an amount frees is not the buffer's. Where it is
// more than a thousandth of the liquid's iron, the bulk stays where it is,
// and the next iteration brings the target back to the bulk. (A komatiite
// at QFM-3 whose first open step took its fluid to -0.018 mol of CH4 had
// its bulk take up 1.07 g of O2, all its iron ferric.) The solids' targets
// are followed as they stand: a spinel's magnetite below nothing on the way
// is part of how the iterations reach the buffer, and holding the bulk
// there left liquids off it.
void bulkFollowsTarget(MinimiserWork& w) {
    if (!openToOxygen(w)) return;
    double negative = 0.0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != GasPhase) continue;
        for (int j = 1; j <= b.count; ++j) {
            const double x = ComponentMoles(b.Unknown(j));
            if (x < 0.0) negative = checked(negative + mul(w.FerricRow(b.Unknown(j)), x));
        }
    }
    const double iron = ComponentMoles(Fe2O3Liquid) + ComponentMoles(Fe2SiO4Liquid);
    if (std::fabs(negative) > kNegativeFerricShare * std::fabs(iron)) return;
    const double held = ferricIronHeld(w, ComponentMoles);
    const double r = sub(BulkComponents(Fe2O3Liquid), held);
    const double b1 = sub(BulkComponents(SiO2Liquid), r), b6 = add(BulkComponents(Fe2SiO4Liquid), r);
    if (!(held - reducedCarbonFerricIron(w, ComponentMoles) > 0.0 && b1 > 0.0 && b6 > 0.0)) return;
    BulkComponents(SiO2Liquid) = b1;
    BulkComponents(Fe2O3Liquid) = held;
    BulkComponents(Fe2SiO4Liquid) = b6;
}

}  // namespace

// Constraints: mass balance of the liquid components, one row per liquid
// component held at its bound, then the rows that hold pyroxenes in their
// composition.
void setUpConstraints(MinimiserWork& w) {
    const int n = w.n;
    w.m = NLiquidComponents + w.Nconstraints + compositionRowCount(w);
    const int m = w.m;
    w.Lambda.redim(0, n);
    w.MatrixC.redim(0, m, 0, n);
    w.MatrixCT.redim(0, n, 0, m);
    w.RHS.redim(0, m);
    for (int i = 1; i <= NLiquidComponents; ++i) w.RHS(i) = BulkComponents(i);
    for (int j = 1; j <= w.Nconstraints; ++j) w.RHS(NLiquidComponents + j) = LiquidComponentFloor;
    MakeMatrixC(m, n, w.MatrixC, w.MatrixCT, PhaseList, NPhases, w.Nconstraints, w.LiqConstraint);
    addCompositionRows(w, NLiquidComponents + w.Nconstraints);
}

// The quadratic step: its solution is the new target point (the right side
// holds absolute amounts), not an increment, cut back into the trust
// regions of the liquid, the pyroxenes and an open system's bulk. False
// when the step failed and left no target.
bool quadraticStep(MinimiserWork& w) {
    const int n = w.n;
    int rank = 0;
    const int rows = openToOxygen(w) ? openMassBalance(w, w.m) : w.m;
    HSQP(w.HMatrix, w.Gv, w.MatrixC, w.RHS, rows, n, w.MachEps, w.W1, w.W2, w.W3, w.IW, w.DJ, ComponentMoles, rank);
    if (w.DJ(1) < 0.0) return false;
    double d2 = 0.0, t2 = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = ComponentMoles(i) - w.Nhat(i);
        d2 = checked(d2 + mul(d, d));
        t2 = checked(t2 + mul(ComponentMoles(i), ComponentMoles(i)));
    }
    w.NormNmN = sqrt(d2);
    w.TargetNorm = sqrt(t2);
    const bool liquidCut = keepLiquidInTrustRegion(w);
    const bool pyroxeneCut = keepPyroxenesInTrustRegion(w);
    keepEveryPhaseInTrustRegion(w);
    const bool bulkCut = keepOpenBulkWhole(w);
    const bool fluidCut = keepOpenFluidWhole(w);
    if ((liquidCut || pyroxeneCut || bulkCut || fluidCut) && w.Count <= kDampedIterations)
        w.FarFromEquilibrium = true;
    return true;
}

void NewtonIteration(MinimiserWork& w, double Tk, double Pb) {
    const int n = w.n;
    keepPyroxeneAmountsInComposition(w);
    for (int i = 1; i <= n; ++i) w.NhatOld(i) = ComponentMoles(i);
    if (w.Count == 1) w.FarFromEquilibrium = false;
    if (n == NLiquidComponents) {
        // A liquid alone is not iterated: it is its own equilibrium.
        w.Count = 1;
        w.LastCycleCapped = false;
        return;
    }
    ++Calls.NewtonIterations;

    setUpConstraints(w);
    // Gradient and Hessian at the current point, with the potentials
    // evaluated at the top of the iteration.
    makeGv(w, Tk, Pb, w.Nhat);
    Hessian(w.HMatrix, w.Nhat, n, Tk, Pb);
    // A fault reported on the way ends the call (the minimiser returns at
    // the top of its next iteration): no step is taken on what it left.
    if (AbortFlag) return;
    // Open to a buffer, the system is held at the oxygen potential that
    // puts its liquid on it.
    w.OxygenPotential = openThisIteration(w) ? oxygenPotential(w, Tk) : std::numeric_limits<double>::quiet_NaN();

    if (w.Count == 1) {
        for (int i = 1; i <= n; ++i) ComponentMoles(i) = w.Nhat(i);
    } else if (!quadraticStep(w)) {
        // The quadratic step failed: its sizes were rejected (-1) or its
        // constraint rows are dependent (-2), and what it left in
        // ComponentMoles is no solution. No move: the current point
        // becomes the target, and the next iteration tries again without
        // bound rows (the mass-balance rows alone are independent).
        for (int i = 1; i <= n; ++i) ComponentMoles(i) = w.Nhat(i);
        bulkFollowsTarget(w);
        w.NormNmN = 0.0;
        w.Alpha = 0.0;
        makeGv(w, Tk, Pb, w.Nhat);
        w.LiqConstraint.clear();
        w.Nconstraints = 0;
        report(w);
        advanceCounter(w, false);
        return;
    }

    double stepFloor = 1.0;
    const double stepCap = ratioTest(w, stepFloor);
    if (stepCap < 1.0 && w.Count > 1 && w.Count <= kDampedIterations) w.FarFromEquilibrium = true;
    // A cycle that starts close to its equilibrium (the previous step's
    // assemblage resumed at this step's T and P, or kept across a path step)
    // needs no damping: its first Newton step is a guide, and whole steps
    // from it converge in a few iterations where the damped stretch took 16.
    // Damping stays for a cycle whose step is cut or would move a liquid
    // component or a phase by a large share of what it holds (a phase just
    // added from its seed).
    if (w.Count > 1 && w.Count <= kDampedIterations && !w.FarFromEquilibrium && stepCap >= 1.0 && closeToTarget(w))
        w.Count = kDampedIterations + 1;

    // Predicted change of G over the capped step, potentials held fixed.
    makeGv(w, Tk, Pb, w.NhatOld);
    const double g0 = SystemG + oxygenTerm(w, w.NhatOld);
    move(w, stepCap, Clip::A);
    SystemG = linearG(w);
    const double g1 = SystemG + oxygenTerm(w, w.Nhat);

    // Line search on the linear estimate of G along the segment; it bends
    // only where clipping acts.
    double alpha = stepCap;
    if ((std::fabs(g1 - g0) > kPredictedChange || w.Count <= kAlwaysSearch) && stepCap > kLeastCapForSearch) {
        BrentState brent;
        int flag = 0;
        double fOut = 0.0;
        alpha = kFirstTrial * stepCap;
        // The search reads G alone; the other sums of its trial points would
        // be overwritten by those of the point finally taken.
        do {
            move(w, alpha, Clip::B);
            SystemGAt(w.Nhat, PhaseList, NPhases);
            const double g = SystemG + oxygenTerm(w, w.Nhat);
            BrentMinimization(brent, 0.0, alpha, stepCap, g, kSearchTolerance, alpha, fOut, flag);
        } while (flag >= 0);
        if (flag == -2 || alpha > stepCap) alpha = stepCap;
    }

    // The first iterations of a cycle take only Count/61 of the step.
    if (w.Count <= kDampedIterations) alpha = w.Count * alpha / kDampingDivisor;

    move(w, alpha, Clip::A);
    makeGv(w, Tk, Pb, w.Nhat);

    // Multipliers of the mass balance: the potentials of the 15 liquid
    // components as components of the whole system.
    for (int i = 1; i <= n; ++i) w.Lambda(i) = w.Gv(i);
    Solve(n, NLiquidComponents, w.MatrixCT, w.Lambda);

    // Liquid components to hold at their floor in the next quadratic step.
    w.LiqConstraint.clear();
    w.Nconstraints = 0;
    if (w.Count > 1) {
        for (int i = 1; i <= NLiquidComponents; ++i) {
            if (BulkComponents(i) > LiquidComponentFloor && w.Nhat(i) <= LiquidComponentFloor && w.Lambda(i) < 0.0) {
                ++w.Nconstraints;
                w.LiqConstraint(w.Nconstraints) = i;
            }
        }
    }

    // A liquid component already at or below its floor at the start of the
    // segment and falling further cuts the step to 1e-7 of the segment.
    if (stepFloor < alpha) {
        alpha = stepFloor;
        move(w, alpha, Clip::A);
        SystemG = linearG(w);
    }

    // Each iteration moves along the segment from the previous target, so
    // damping the move alone leaves the targets undamped: from a start far
    // from equilibrium they are full Newton steps, which overshoot (liquid
    // components driven negative, phases into negative amounts) and the next
    // segment would begin there. In such a cycle the damped point itself
    // (before clipping) is the target that the next segment starts from.
    if (w.FarFromEquilibrium && w.Count > 1 && w.Count <= kDampedIterations)
        cutTargetBack(w, alpha);
    bulkFollowsTarget(w);

    w.Alpha = alpha;
    report(w);
    advanceCounter(w, true);
}

}  // namespace orva
