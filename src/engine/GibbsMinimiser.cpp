#include "engine/GibbsMinimiser.h"

#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/Progress.h"
#include "common/Random.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/MinimiserWork.h"
#include "engine/NewtonStep.h"
#include "engine/PathConstraints.h"
#include "engine/PhaseCompositions.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// A listed phase whose end-members sum to less than this (mol) is removed.
constexpr double kLeastPhaseAmount = 1e-7;
// Phases are removed only in the first 20 cycle starts after the start of
// the call or the last path step; from then on they are only added.
constexpr int kRemovalCycles = 20;
constexpr int kMaxPathSteps = 14;
// Temperature offset of the liquid's heat capacity, K.
constexpr double kCpOffset = 0.1;

// Silica, ilmenite and biotite exclude one another.
bool conflictsWithListed(int c) {
    if (c != SilicaPhase && c != IlmenitePhase && c != BiotitePhase) return false;
    for (int i = 1; i <= NPhases; ++i) {
        const int p = PhaseList(i);
        if (p != c && (p == SilicaPhase || p == IlmenitePhase || p == BiotitePhase)) return true;
    }
    return false;
}

bool isListed(int c) {
    for (int i = 1; i <= NPhases; ++i)
        if (PhaseList(i) == c) return true;
    return false;
}

void evaluateLiquid(Vec<Real> point, double Tk, double Pb) {
    MoleFractions(point, LiquidX, NLiquidComponents);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
}

void evaluateAllPhases(double Tk, double Pb) {
    const int all = 0;
    PhaseCompositions(all, Tk, Pb);
}

void evaluateListedPhases(double Tk, double Pb) {
    for (int i = 1; i <= NPhases; ++i) PhaseCompositions(PhaseList(i), Tk, Pb);
}

// Lays out the unknowns of the listed phases (SetNhat) and records the
// component counts of that layout.
void layOut(MinimiserWork& w) {
    SetNhat(w.n, w.Nhat, PhaseList, NPhases, w.NegativeAllowed);
    for (int i = 1; i <= NPhases; ++i) w.LayoutCount(i) = NComponents(PhaseList(i));
}

// What a cycle start decided.
enum class CycleOutcome { Changed, Unchanged };

// A cycle start: one removal or one addition at most.
CycleOutcome cycleStart(MinimiserWork& w, double Tk, double Pb) {
    ++w.CycleCount;

    if (NPhases > 0) {
        PhaseCompMoles.clear();
        int k = NLiquidComponents;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            for (int j = 1; j <= NComponents(p); ++j) PhaseCompMoles(p, j) = ComponentMoles(++k);
        }
    }

    // Removal test.
    if (NPhases > 0 && w.CycleCount <= kRemovalCycles) {
        if (w.LastRemovedPhase > 0) PhaseAffinity(w.LastRemovedPhase) = AffinityBarred;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            double S = 0.0;
            for (int j = 1; j <= NComponents(p); ++j) S = checked(S + PhaseCompMoles(p, j));
            if (!(std::fabs(PhaseAffinity(p)) >= AffinityBarred || !(S >= kLeastPhaseAmount))) continue;

            w.LastRemovedPhase = p;
            for (int j = 1; j <= MaxPhaseComponents; ++j) PhaseCompMoles(p, j) = 0.0;
            for (int l = i; l < NPhases; ++l) PhaseList(l) = PhaseList(l + 1);
            PhaseList(NPhases) = 0;
            --NPhases;

            // The working point is cleared; the mass-balance rows of the next
            // quadratic step give the removed phase's matter back to the
            // liquid. An all-zero point leaves LiquidX as it was.
            for (int l = 1; l <= w.n; ++l) w.Nhat(l) = 0.0;
            w.n = NLiquidComponents;
            evaluateLiquid(w.Nhat, Tk, Pb);
            if (NPhases > 0) {
                evaluateListedPhases(Tk, Pb);
                layOut(w);
                Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum,
                        w.CpSum, false);
                return CycleOutcome::Changed;
            }
            break;  // the assemblage is empty: go on to the addition test
        }
    }

    // Addition test: phases by ascending affinity, equal affinities in
    // phase-number order (a stable bubble sort).
    for (int k = 1; k <= NPhaseTypes; ++k) w.AffinityOrder(k) = k;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int k = 2; k <= NPhaseTypes; ++k) {
            if (PhaseAffinity(w.AffinityOrder(k - 1)) > PhaseAffinity(w.AffinityOrder(k))) {
                const int t = w.AffinityOrder(k - 1);
                w.AffinityOrder(k - 1) = w.AffinityOrder(k);
                w.AffinityOrder(k) = t;
                swapped = true;
            }
        }
    }
    for (int k = 1; k <= NPhaseTypes; ++k) {
        const int c = w.AffinityOrder(k);
        if (!(PhaseAffinity(c) < AffinityAddThreshold) || PhaseExcluded(c) || c == w.LastRemovedPhase ||
            isListed(c) || conflictsWithListed(c))
            continue;
        // The assemblage holds at most MaxSolidPhases besides the liquid: one more
        // is a subscript fault, reported, with NPhases left at the limit.
        if (NPhases >= MaxSolidPhases) RaiseSubscriptFault();
        ++NPhases;
        PhaseList(NPhases) = c;
        layOut(w);
        return CycleOutcome::Changed;
    }
    return CycleOutcome::Unchanged;
}

// The path target is not met when the call ran out of path steps with the
// residual still above the tolerance (typically T or P held at a range
// limit). The achieved values replace the targets at the exit all the same;
// the miss is recorded with the target and the residual, shown in the status
// line and, through the count label, in the progress panel. The first
// judgement, from the sums the path step sees, colours the final progress
// report; the achieved values after the exit computations decide.
bool pathTargetRecorded(const MinimiserWork& w) {
    return !IsobaricFlag && w.Target != 0.0 && (w.ConstraintCount > 0 || w.PathSettled);
}

void judgePathBeforeExit(const MinimiserWork& w) {
    if (!pathTargetRecorded(w) || w.PathSettled) return;
    const double R = ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum);
    PathTargetMissed = std::fabs(R) > w.PathTol;
}

void judgePathAfterExit(const MinimiserWork& w) {
    if (!pathTargetRecorded(w)) return;
    double achieved = SystemVolume;
    const char* what = "volume";
    const char* unit = " J/bar";
    if (IsenthalpicFlag) {
        achieved = SystemEnthalpy;
        what = "enthalpy";
        unit = " J";
    } else if (IsentropicFlag) {
        achieved = SystemEntropy;
        what = "entropy";
        unit = " J/K";
    }
    PathTarget = w.Target;
    PathResidual = achieved - w.Target;
    PathTargetMissed = std::fabs(PathResidual) > w.PathTol;
    if (PathTargetMissed)
        SetStatus(std::string(" Path target not met: ") + what + " differs from its target by " +
                  NumberText(PathResidual) + unit);
}

// The exit computations.
void finish(MinimiserWork& w, double Tk, double Pb) {
    judgePathBeforeExit(w);
    // A liquid alone needs no iteration, whatever a cycle of an assemblage
    // that was later removed came to.
    EquilibriumConverged = NPhases == 0 || !w.LastCycleCapped;
    ShowProgress("", w.Count, w.DJ(1), w.NormNmN, NPhases, w.n, PhaseList, w.Alpha, w.Nconstraints,
                 w.LiqConstraint, w.ConstraintCount);

    SolidComponents.clear();
    MoleFractions(ComponentMoles, LiquidX, NLiquidComponents);
    Gibbs(Tk, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);

    if (NPhases > 0) {
        evaluateAllPhases(Tk, Pb);
        if (KeepLayout(w)) {
            // The amounts the results read per phase follow the new layout.
            PhaseCompMoles.clear();
            int k = NLiquidComponents;
            for (int i = 1; i <= NPhases; ++i) {
                const int p = PhaseList(i);
                for (int j = 1; j <= NComponents(p); ++j) PhaseCompMoles(p, j) = ComponentMoles(++k);
            }
        }
        const int m = NLiquidComponents;
        w.MatrixC.redim(0, m, 0, w.n);
        w.MatrixCT.redim(0, w.n, 0, m);
        MakeMatrixC(m, w.n, w.MatrixC, w.MatrixCT, PhaseList, NPhases, 0, w.LiqConstraint);
        for (int i = 1; i <= NLiquidComponents; ++i) {
            double s = 0.0;
            for (int k = NLiquidComponents + 1; k <= w.n; ++k) s = checked(s + mul(w.MatrixC(i, k), ComponentMoles(k)));
            SolidComponents(i) = s;
        }
        SystemVolume = w.VolumeSum;
        SystemEnthalpy = w.EnthalpySum;
        SystemEntropy = w.EntropySum;
        SystemCp = w.CpSum;
    } else {
        ComponentMoles.clear();
        for (int i = 1; i <= NLiquidComponents; ++i) ComponentMoles(i) = BulkComponents(i);
        Make_Gv(Tk, Pb, w.Gv, ComponentMoles, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum,
                w.CpSum, true);
        SystemVolume = w.VolumeSum;
        SystemEnthalpy = w.EnthalpySum;
        SystemEntropy = w.EntropySum;
        SystemCp = 0.0;
    }

    // The liquid's heat capacity: a centred difference of its enthalpy at
    // fixed composition over T +- 0.1 K.
    auto liquidEnthalpy = [&](double T) {
        Gibbs(T, Pb);
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
        double h = 0.0;
        for (int i = 1; i <= NLiquidComponents; ++i) h = checked(h + mul(LiquidPartialH(i), ComponentMoles(i)));
        return h;
    };
    const double hMinus = liquidEnthalpy(Tk - kCpOffset);
    const double hPlus = liquidEnthalpy(Tk + kCpOffset);
    LiquidHeatCapacity = (hPlus - hMinus) / (2.0 * kCpOffset);
    SystemCp += LiquidHeatCapacity;
    Gibbs(Tk, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
    judgePathAfterExit(w);

    for (int i = 1; i <= NLiquidComponents; ++i) {
        if (ComponentMoles(i) < 0.0) {
            AbortFlag = true;
            ErrorReport(std::string("Negative liquid component found in computation!") + "\r\n" +
                        "At exit of subroutine MimimizeG.");
            return;
        }
    }
}

void minimise(MinimiserWork& w, double& Tk, double& Pb) {
    // Standard states at the start conditions, then the unknowns: the bulk
    // for a fresh start, the previous call's amounts otherwise.
    Randomize();
    w.MachEps = MachEps;
    w.n = NLiquidComponents;
    w.m = NLiquidComponents;
    w.ConstraintCount = 0;
    w.CycleCount = 0;
    w.LastRemovedPhase = 0;
    Gibbs(Tk, Pb);
    if (NPhases < 1 || FractionateFlag) {
        // Fractional crystallisation always starts afresh from the liquid.
        NPhases = 0;
        for (int i = 1; i <= NLiquidComponents; ++i) {
            w.Nhat(i) = BulkComponents(i);
            w.NhatOld(i) = BulkComponents(i);
            ComponentMoles(i) = BulkComponents(i);
        }
        w.n = NLiquidComponents;
    } else {
        // The previous assemblage is resumed: the first iteration is a Newton
        // iteration of it, not a cycle start.
        for (int i = 1; i <= NLiquidComponents; ++i) {
            w.Nhat(i) = ComponentMoles(i);
            w.NhatOld(i) = ComponentMoles(i);
        }
        layOut(w);
        if (w.n > NLiquidComponents) w.Count = 2;
    }

    // A resumed assemblage goes straight to a Newton iteration; anything
    // else begins with a cycle start.
    if (w.Count != 2) w.Count = 1;
    for (;;) {
        // Every iteration: yield, test the flags, evaluate the liquid and the
        // phases (all of them at a cycle start or with none listed).
        DoEvents();
        if (HaltFlag || AbortFlag) return;
        evaluateLiquid(w.Nhat, Tk, Pb);
        if (w.Count != 1 && NPhases != 0)
            evaluateListedPhases(Tk, Pb);
        else
            evaluateAllPhases(Tk, Pb);
        KeepLayout(w);

        if (w.Count == 1) {
            // Cycle start: remove or add one phase. A cycle that changes
            // nothing ends the call on an isobaric path, or makes a path step.
            const CycleOutcome outcome = cycleStart(w, Tk, Pb);
            // A new assemblage starts a new cycle: whether an earlier one ran
            // out of iterations says nothing about it.
            if (outcome == CycleOutcome::Changed) w.LastCycleCapped = false;
            if (outcome == CycleOutcome::Unchanged) {
                if (IsobaricFlag || w.ConstraintCount >= kMaxPathSteps) {
                    finish(w, Tk, Pb);
                    return;
                }
                w.LastRemovedPhase = 0;
                w.CycleCount = 0;
                for (int i = 1; i <= w.n; ++i) w.Nhat(i) = ComponentMoles(i);
                if (PathStep(w, Tk, Pb)) {
                    finish(w, Tk, Pb);
                    return;
                }
                // The path step evaluated the listed phases at the new T or
                // P; its gradient and sums need the layout they found.
                if (KeepLayout(w))
                    Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum,
                            w.EnthalpySum, w.CpSum, false);
                if (NPhases == 0) {
                    // A liquid alone after the path step: the next iteration
                    // starts a cycle from the bulk at the new conditions.
                    w.AffinityOrder.clear();
                    PhaseList.clear();
                    w.Nhat.clear();
                    w.NhatOld.clear();
                    NPhases = 0;
                    for (int i = 1; i <= NLiquidComponents; ++i) {
                        w.Nhat(i) = BulkComponents(i);
                        w.NhatOld(i) = BulkComponents(i);
                    }
                    w.Count = 1;
                    continue;
                }
            }
            w.Count = 1;
        }

        // One Newton iteration of the assemblage.
        NewtonIteration(w, Tk, Pb);
    }
}

}  // namespace

void CalcStablePhases(double& Tk, double& Pb) {
    UnconvergedCycles = 0;
    EquilibriumConverged = true;
    PathTargetMissed = false;
    PathTarget = 0.0;
    PathResidual = 0.0;
    MinimiserWork w;
    TrappedReport("CalcStablePhases.", [&] { minimise(w, Tk, Pb); });
}

}  // namespace orva
