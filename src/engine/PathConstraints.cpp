#include "engine/PathConstraints.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/Unknowns.h"

namespace orva {

namespace {

// Tolerances on the residual (J, J/K, J/bar).
constexpr double kEnthalpyTol = 1.0;
constexpr double kEntropyTol = 1e-4;
constexpr double kVolumeTol = 1e-5;
// Largest move of the abscissa per path step while the root is not yet
// bracketed (K, bar).
constexpr double kTemperatureStepLimit = 10.0;
constexpr double kPressureStepLimit = 100.0;
// First move on the isochoric path, toward the target (bar).
constexpr double kFirstVolumeStep = 10.0;
// A bracket narrower than this (K, bar) whose ends still miss the target
// holds no root of a continuous H, S or V: the equilibria on its two sides
// differ by more than the tolerance. Nor does one across which H or S
// changes as if the heat capacity were a thousand times the system's (a
// jump between two assemblages, not a slope).
constexpr double kNarrowestTemperatureBracket = 1e-4;
constexpr double kNarrowestPressureBracket = 1e-3;
constexpr double kJumpSlopeFactor = 1000.0;
// A search that runs out of path steps inside a bracket this narrow (K,
// bar) whose ends still miss the target has found a jump too.
constexpr double kJumpTemperatureBracket = 0.01;
constexpr double kJumpPressureBracket = 0.1;
// The slope of H in T guessed from the system's heat capacity: the heat of
// crystallisation adds to it below the liquidus, and a guess on the steep
// side keeps the first move short of the root more often than past it.
constexpr double kLatentHeatFactor = 2.0;
// The heat capacity guessed for a system whose own is not known yet
// (J/(g K)), about that of a silicate melt.
constexpr double kHeatCapacityPerGram = 1.5;

enum class Path { None, Enthalpy, Entropy, Volume };

// The path in force: the first true flag in the order H, S, V.
Path pathInForce() {
    if (IsenthalpicFlag) return Path::Enthalpy;
    if (IsentropicFlag) return Path::Entropy;
    if (IsochoricFlag) return Path::Volume;
    return Path::None;
}

double pathTarget(Path path) {
    switch (path) {
        case Path::Enthalpy: return SystemEnthalpy;
        case Path::Entropy: return SystemEntropy;
        case Path::Volume: return SystemVolume;
        case Path::None: break;
    }
    return 0.0;
}

double sign(double d) { return d > 0.0 ? 1.0 : d < 0.0 ? -1.0 : 0.0; }

// The slope of the residual in the abscissa that the first move of a call
// takes: from the heat capacity of the last equilibrium for H (J/K) and S
// (J/K^2); on the isochoric path none, the first move being a fixed one.
double guessedSlope(Path path, double Tk) {
    double Cp = SystemCp;
    if (!(Cp > 0.0)) Cp = mul(kHeatCapacityPerGram, SystemMass);
    if (!(Cp > 0.0)) Cp = 100.0 * kHeatCapacityPerGram;
    if (path == Path::Enthalpy) return kLatentHeatFactor * Cp;
    return div(kLatentHeatFactor * Cp, Tk);
}

// Takes the residual R at abscissa x into the bracket: the latest abscissa
// of each sign.
void bracket(MinimiserWork& w, double x, double R) {
    if (R < 0.0) {
        w.Below = true;
        w.xBelow = x;
        w.RBelow = R;
    } else {
        w.Above = true;
        w.xAbove = x;
        w.RAbove = R;
    }
}

// The standard states, the liquid and the listed phases at the search's new
// T or P, and the sums the residual is taken from.
void evaluateAt(MinimiserWork& w, double Tk, double Pb) {
    Gibbs(Tk, Pb);
    Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum, w.CpSum, true,
            w.HeldChromite, w.HeldFluidSpecies);
}

// The shares of a transition the search tries before it gives it up.
constexpr int kShareSteps = 6;

// The species of the liquid and of the listed phases.
std::vector<int> listedSpecies() {
    std::vector<int> species;
    for (int k = 1; k <= NLiquidComponents; ++k) species.push_back(LiquidSpecies(k));
    for (int i = 1; i <= NPhases; ++i) {
        const int phase = PhaseList(i);
        for (int j = 1; j <= NComponents(phase); ++j)
            if (PhaseCompIndex(phase, j) != 0) species.push_back(PhaseCompIndex(phase, j));
    }
    return species;
}

// Whether a listed phase's standard state steps between the bracket's
// ends: a first-order transition lies in it.
bool transitionInBracket(const MinimiserWork& w, double Tk, double Pb) {
    if (pathInForce() == Path::Volume) return StandardStatesStepBetween(Tk, w.xBelow, Tk, w.xAbove, listedSpecies());
    return StandardStatesStepBetween(w.xBelow, Pb, w.xAbove, Pb, listedSpecies());
}

// Puts the system at the transition, share f of the way from the
// bracket's end below the target to the one above: at the point that
// divides the bracket so, its standard states the mix.
void shareAt(const MinimiserWork& w, double f, double& Tk, double& Pb) {
    TransitionShare t;
    t.active = true;
    t.share = f;
    if (pathInForce() == Path::Volume) {
        t.TkFrom = t.TkTo = Tk;
        t.PbFrom = w.xBelow;
        t.PbTo = w.xAbove;
        Pb = w.xBelow + f * (w.xAbove - w.xBelow);
    } else {
        t.PbFrom = t.PbTo = Pb;
        t.TkFrom = w.xBelow;
        t.TkTo = w.xAbove;
        Tk = w.xBelow + f * (w.xAbove - w.xBelow);
    }
    t.Tk = Tk;
    t.Pb = Pb;
    StandardStateShare = t;
}

// The share whose residual the linear interpolation between the shares'
// bracket puts on the target.
double interpolatedShare(const MinimiserWork& w) {
    return w.ShareBelow + (w.ShareAbove - w.ShareBelow) * div(w.ShareRBelow, w.ShareRBelow - w.ShareRAbove);
}

void startSharing(MinimiserWork& w, double& Tk, double& Pb) {
    w.ShareDue = false;
    w.Sharing = w.ShareTried = true;
    w.ShareSteps = 0;
    w.ShareBelow = 0.0;
    w.ShareRBelow = w.RBelow;
    w.ShareAbove = 1.0;
    w.ShareRAbove = w.RAbove;
    shareAt(w, interpolatedShare(w), Tk, Pb);
    w.PathStepLimit = std::max(w.PathStepLimit, w.ConstraintCount + kShareSteps + 1);
}

// Whether a jump in the bracket is tried again with every supersaturated
// phase: once a call, in a closed system. Open to a buffer's oxygen, the
// exchange moves the bulk between the path steps and the bracket with it,
// and the tries there left liquids off their buffer.
bool triesEverySupersaturatedPhase(const MinimiserWork& w) { return !w.EveryPhaseSupersaturated && !w.Exchange; }

}  // namespace

double ConstraintResidual(double H, double S, double V) {
    double r = 0.0;
    if (IsenthalpicFlag) r = H - SystemEnthalpy;
    if (IsentropicFlag) r = S - SystemEntropy;
    if (IsochoricFlag) r = V - SystemVolume;
    return checked(r);
}

double PathTolerance() {
    switch (pathInForce()) {
        case Path::Enthalpy: return kEnthalpyTol;
        case Path::Entropy: return kEntropyTol;
        case Path::Volume: return kVolumeTol;
        case Path::None: break;
    }
    return 0.0;
}

bool PathJumpSuspected(const MinimiserWork& w) {
    if (!triesEverySupersaturatedPhase(w) || !w.Below || !w.Above || w.ShareDue || w.Sharing) return false;
    const bool volume = pathInForce() == Path::Volume;
    return std::fabs(w.xAbove - w.xBelow) <= (volume ? kJumpPressureBracket : kJumpTemperatureBracket) &&
           std::fabs(ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum)) > w.PathTol;
}

bool PathTransitionSuspected(const MinimiserWork& w, double Tk, double Pb) {
    if (w.ShareTried || w.ShareDue || !w.Below || !w.Above) return false;
    const bool volume = pathInForce() == Path::Volume;
    return std::fabs(w.xAbove - w.xBelow) <= (volume ? kJumpPressureBracket : kJumpTemperatureBracket) &&
           std::fabs(ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum)) > w.PathTol &&
           transitionInBracket(w, Tk, Pb);
}

void GiveShareSteps(MinimiserWork& w) {
    w.ShareDue = true;
    w.PathStepLimit = w.ConstraintCount + kShareSteps + 2;
}

void TakeEveryPhaseSupersaturated(MinimiserWork& w) {
    w.EveryPhaseSupersaturated = true;
    w.PathStepLimit = w.ConstraintCount + PathStepsPerSearch;
    // The bracket's ends held the assemblages that the threshold kept
    // apart: the search brackets the root again from where it stands.
    w.Below = w.Above = false;
}

bool PathSearchStillClosingIn(const MinimiserWork& w, double Tk, double Pb) {
    if (w.ConstraintCount == 0 || w.ConstraintCount >= MostPathSteps || w.SearchEnded || (w.Below && w.Above))
        return false;
    const bool volume = pathInForce() == Path::Volume;
    const double x = volume ? Pb : Tk;
    const double residual = ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum);
    if (!(std::fabs(residual) > w.PathTol) || sign(residual) != sign(w.R) || !(std::fabs(residual) < std::fabs(w.R)))
        return false;
    const double limit = volume ? kPressureStepLimit : kTemperatureStepLimit;
    const double lowest = volume ? PathLowestP : PathLowestT;
    const double highest = volume ? PathHighestP : PathHighestT;
    return std::fabs(x - w.x) >= limit * (1.0 - 1e-9) && x > lowest && x < highest;
}

void GiveMorePathSteps(MinimiserWork& w) {
    w.PathStepLimit = std::min(w.ConstraintCount + PathStepsPerSearch, MostPathSteps);
}

bool PathStep(MinimiserWork& w, double& Tk, double& Pb) {
    const Path path = pathInForce();
    const bool volume = path == Path::Volume;
    if (w.ConstraintCount == 0) {
        const double target = pathTarget(path);
        // A target of exactly 0 means no constraint.
        if (target == 0.0) {
            w.PathSettled = true;
            return true;
        }
        w.Target = target;
        w.PathTol = PathTolerance();
        w.Below = w.Above = false;
    }

    // The residual belongs to the conditions of the last evaluation.
    const double x = volume ? Pb : Tk;
    const double Residual = ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum);
    if (std::fabs(Residual) <= w.PathTol || w.Target == 0.0) {
        w.PathSettled = true;
        return true;
    }
    if (w.SearchEnded) return true;

    if (w.Sharing) {
        // The share moves by the interpolation between the shares whose
        // residuals fell on each side of the target; it is given up after
        // kShareSteps, where the jump is more than the transition's (an
        // assemblage that changes with it), and the search goes on as
        // for any jump.
        const double f = StandardStateShare.share;
        if (Residual < 0.0) {
            w.ShareBelow = f;
            w.ShareRBelow = Residual;
        } else {
            w.ShareAbove = f;
            w.ShareRAbove = Residual;
        }
        ++w.ShareSteps;
        ++w.ConstraintCount;
        const double next = interpolatedShare(w);
        if (w.ShareSteps < kShareSteps && std::isfinite(next) && next > 0.0 && next < 1.0 && next != f) {
            shareAt(w, next, Tk, Pb);
            evaluateAt(w, Tk, Pb);
            return false;
        }
        w.Sharing = false;
        StandardStateShare.active = false;
        if (triesEverySupersaturatedPhase(w)) {
            TakeEveryPhaseSupersaturated(w);
            return false;
        }
        w.SearchEnded = true;
        const double nearer = std::fabs(w.RBelow) < std::fabs(w.RAbove) ? w.xBelow : w.xAbove;
        if (volume)
            Pb = nearer;
        else
            Tk = nearer;
        evaluateAt(w, Tk, Pb);
        return false;
    }

    // At equilibrium H and S rise with T (the heat capacity is positive) and
    // V falls with P (so is the compressibility): the residual has one root,
    // on the side of x that its sign gives. A residual of each sign brackets
    // it; within a bracket the search takes the secant through its last two
    // points where that stays inside the bracket and moves less than half as
    // far as the move before (so that it closes in on the root), and halves
    // the bracket otherwise; before one, it moves toward the root by the
    // secant when that slopes the right way, else by a slope guessed from
    // the heat capacity, at most 10 K (100 bar) at a time.
    const double rising = volume ? -1.0 : 1.0;
    const double xLast = w.x, RLast = w.R;
    const bool haveLast = w.ConstraintCount > 0;
    // Oxygen exchanged with a buffer since the bracket's ends were taken has
    // moved the bulk, and with it H, S and V: their residuals no longer
    // bracket the root for the system as it now is.
    if (w.Exchanges != w.BracketExchanges) {
        w.Below = w.Above = false;
        w.BracketExchanges = w.Exchanges;
    }
    bracket(w, x, Residual);
    w.x = x;
    w.R = Residual;

    double next;
    if (w.Below && w.Above) {
        const double lo = std::min(w.xBelow, w.xAbove), hi = std::max(w.xBelow, w.xAbove);
        const bool jump = hi - lo <= (volume ? kNarrowestPressureBracket : kNarrowestTemperatureBracket) ||
                          (!volume && div(w.RAbove - w.RBelow, hi - lo) > kJumpSlopeFactor * guessedSlope(path, Tk));
        if (w.ShareDue || (jump && !w.ShareTried && transitionInBracket(w, Tk, Pb))) {
            // A transition of a listed phase: the system is put part of
            // the way through it.
            startSharing(w, Tk, Pb);
            ++w.ConstraintCount;
            evaluateAt(w, Tk, Pb);
            return false;
        }
        if (jump) {
            if (triesEverySupersaturatedPhase(w)) {
                // A jump: the assemblage is tried again with every
                // supersaturated phase (see MinimiserWork).
                TakeEveryPhaseSupersaturated(w);
                return false;
            }
            // No root: the call ends on the side of the bracket nearer the
            // target, one more evaluation away when the last was the other.
            w.SearchEnded = true;
            const double nearer = std::fabs(w.RBelow) < std::fabs(w.RAbove) ? w.xBelow : w.xAbove;
            if (nearer == x) return true;
            next = nearer;
        } else {
            next = 0.5 * (lo + hi);
            if (haveLast && Residual != RLast) {
                const double secant = x - div(mul(x - xLast, Residual), Residual - RLast);
                if (secant > lo && secant < hi &&
                    std::fabs(secant - x) < 0.5 * std::fabs(x - xLast))
                    next = secant;
            }
        }
    } else {
        double slope = 0.0;
        if (haveLast && x != xLast) slope = div(Residual - RLast, x - xLast);
        double step;
        if (slope * rising > 0.0) {
            step = -div(Residual, slope);
        } else if (volume) {
            step = kFirstVolumeStep * sign(Residual);
        } else {
            step = -div(Residual, guessedSlope(path, Tk));
        }
        const double limit = volume ? kPressureStepLimit : kTemperatureStepLimit;
        if (std::fabs(step) > limit) step = limit * sign(step);
        next = x + step;
    }
    ++w.ConstraintCount;

    // The range the conditions are held in: at its limit, with the root
    // beyond it, the target cannot be met and the search ends there.
    const double lowest = volume ? PathLowestP : PathLowestT;
    const double highest = volume ? PathHighestP : PathHighestT;
    next = std::clamp(next, lowest, highest);
    if (next == x) return true;
    if (volume)
        Pb = next;
    else
        Tk = next;

    evaluateAt(w, Tk, Pb);
    return false;
}

}  // namespace orva
