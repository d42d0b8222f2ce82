// The working state of one equilibrium call: the current point and the
// previous target, the gradient, the constraint and Hessian matrices, the
// counters of the cycle and the state of the path secant. CalcStablePhases
// owns one for the length of a call; the Newton step and the path step work
// on it. Nothing of it survives the call.
//
// Capacities follow the shared tables: at most 15 phases besides the liquid,
// MaxUnknowns unknowns (the point, gradient and work vectors as
// ComponentMoles) and 15 liquid components held at their bound. Going beyond them is a subscript fault
// that the routine in which it happens reports; nothing is written outside
// the arrays.
#pragma once

#include <limits>

#include "common/Arrays.h"
#include "common/Constants.h"
#include "engine/OxygenExchange.h"
#include "engine/PhaseCompositions.h"

namespace orva {

inline constexpr int MaxBoundRows = NLiquidComponents;  // one per liquid component

// The floor (mol) the minimiser holds every liquid component present in the
// bulk at: the liquid's model needs every such component present, and a
// component at its floor counts as used up.
inline constexpr double LiquidComponentFloor = 1e-8;

struct MinimiserWork {
    // Number of unknowns (the liquid components, then the end-members of the
    // listed phases) and of constraint rows (NLiquidComponents + Nconstraints
    // and, in a Newton step, the rows that hold pyroxenes in their
    // composition and end-members at nothing).
    int n = NLiquidComponents;
    int m = NLiquidComponents;

    Array1<Real, 0, MaxUnknowns> Nhat;     // current point
    Array1<Real, 0, MaxUnknowns> NhatOld;  // start of the step segment (previous target)
    Array1<bool, 0, MaxUnknowns> NegativeAllowed;
    // End-members of each listed phase in the layout of the point vectors:
    // NComponents of the phase when the layout was made. The search lowers
    // the spinel's and the eight-component pyroxenes' counts after a
    // successful composition search and restores them when it fails or finds
    // the phase pure, so a count can change between two evaluations.
    Array1<int, 0, MaxSolidPhases> LayoutCount;
    Array1<Real, 0, MaxUnknowns> Gv;         // chemical potential of every unknown

    // Count: iteration of the current cycle, 1 = the iteration that starts a
    // cycle; 2 at entry marks a resumed assemblage.
    int Count = 0;
    int CycleCount = 0;
    int ConstraintCount = 0;
    int LastRemovedPhase = 0;
    // The last removed phase held less than a listed phase must (the
    // iterations drove its amount to nothing or below), rather than being
    // taken out for an affinity far from zero.
    bool LastRemovedHeldNothing = false;
    Array1<int, 0, NPhaseTypes> AffinityOrder;
    // A listed phase that the iterations cannot settle (0: none): one that
    // an iteration's evaluation left with no composition while it held
    // nothing, or the second liquid once the damped iterations have driven
    // it to a negative amount. The next cycle start removes it, and it is
    // not added again during the call.
    int PhaseToDrop = 0;
    Array1<bool, 0, NPhaseTypes> BarredForCall;

    // Liquid components held at 1e-8 mol by the next quadratic step.
    Array1<int, 0, MaxBoundRows> LiqConstraint;
    int Nconstraints = 0;

    double Alpha = 0.0;       // step length of the last Newton step
    double NormNmN = 0.0;     // length of the last quadratic step, mol
    double TargetNorm = 0.0;  // Euclidean norm of the last target, mol
    Array1<Real, 0, 1> DJ;    // status pair of the last quadratic step

    // Volume, entropy, enthalpy and heat-capacity sums of the last Make_Gv
    // (J/bar, J/K, J, J/K).
    double VolumeSum = 0.0, EntropySum = 0.0, EnthalpySum = 0.0, CpSum = 0.0;

    // Matrices, re-dimensioned (zero-filled) to n and m at every Newton
    // iteration; their storage is kept, so only a growth allocates.
    DynArray2<Real> HMatrix;   // (0..n, 0..n)
    DynArray2<Real> MatrixC;   // (0..m, 0..n)
    DynArray2<Real> MatrixCT;  // (0..n, 0..m)
    DynArray1<Real> RHS;       // (0..m)
    DynArray1<Real> Lambda;    // (0..n)
    // Work vectors of the quadratic step.
    Array1<Real, 0, MaxUnknowns> W1, W2, W3;
    Array1<int, 0, MaxUnknowns> IW;

    double MachEps = 0.0;  // the call's copy

    // Path search: the abscissa (T in K, or P in bar) of the last point
    // whose residual the search took, and that residual; the recorded
    // target and its tolerance. The bracket: the latest abscissae whose
    // residuals fell below and above the target (Below and Above say
    // whether there is one).
    double x = 0.0, R = 0.0;
    double Target = 0.0, PathTol = 0.0;
    bool Below = false, Above = false;
    double xBelow = 0.0, RBelow = 0.0, xAbove = 0.0, RAbove = 0.0;
    int BracketExchanges = 0;  // Exchanges when the bracket's ends were taken
    // Set when the path step finished the call because the target was met
    // (or was 0: no constraint); SearchEnded once the search has found no
    // root and moved to where the call ends.
    bool PathSettled = false;
    bool SearchEnded = false;
    // Set once the search's bracket holds a jump between two assemblages:
    // the addition test then takes any supersaturated phase, not only one
    // past AffinityAddThreshold. A phase that appears across a reaction
    // (cummingtonite for orthopyroxene) comes in at equilibrium with an
    // amount, and the threshold left a gap of a tenth of a degree on each
    // side in which neither assemblage holds both phases; the path's H or S
    // leapt across it. PathStepLimit: the path steps the call may make.
    bool EveryPhaseSupersaturated = false;
    int PathStepLimit = 0;
    // A jump that a first-order transition of a listed phase makes in its
    // standard state (StandardStateShare): ShareDue once the search has run
    // out of path steps in a bracket across one; Sharing while the search
    // moves the share of the transition, not T or P, between the shares
    // whose residuals fell below and above the target; ShareTried once the
    // call has tried it.
    bool ShareDue = false, Sharing = false, ShareTried = false;
    int ShareSteps = 0;
    double ShareBelow = 0.0, ShareRBelow = 0.0, ShareAbove = 1.0, ShareRAbove = 0.0;
    // The affinity the last removed phase had at the latest cycle start,
    // before the removal test barred it (J).
    double BarredAffinity = 0.0;

    // The call's exchange of oxygen with a buffer (empty: a closed system),
    // the times it has moved the bulk of a liquid alone or sent a converged
    // assemblage back to the iterations, and the oxygen potential (J per mol
    // of O) the current Newton iteration holds the system at: NaN while the
    // system is closed.
    OxygenExchange Exchange;
    int Exchanges = 0;
    // The moves of a liquid alone since its last path step (on a path of H,
    // S or V; the call's on the isobaric path).
    int LiquidAloneExchanges = 0;
    double OxygenPotential = std::numeric_limits<double>::quiet_NaN();
    // The Fe2O3 row of the mass balance of the iteration's layout, while open.
    Array1<Real, 0, MaxUnknowns> FerricRow;

    // The fraction of chromite the listed non-ideal spinel's evaluations
    // hold it at while the liquid's chromium is at its floor or a trace
    // beside the spinel's (set before each evaluation from the point being
    // evaluated); 0 for the equal-affinity composition.
    double HeldChromite = 0.0;
    // The listed fluid's species held at the fractions its amounts give them
    // while the liquid components they draw on sit at their floor (set with
    // HeldChromite).
    HeldFluid HeldFluidSpecies;

    // The composition searches that failed during the call, each with its
    // start and the liquid it failed against: not made again from there at
    // that liquid (FailedSearchMemory).
    FailedSearchMemory FailedSearches;

    // The last Newton cycle stopped at its iteration limit.
    bool LastCycleCapped = false;
    // The cycles of the call that stopped so; the step length (mol) at
    // which the cycle's whole iterations last halved their step, and the
    // iteration that took it.
    int CappedCycles = 0;
    double CycleLeastNorm = 0.0;
    int CycleLeastAt = 0;
    // The call resumed an assemblage beside the last grams of a liquid
    // (the run driver's KeepPhasesAfterCappedCycle): a cycle that ran out of
    // iterations leaves its listed phases wherever the iterations left
    // them, and the cycle start after it judges none of them unstable or
    // supersaturated by its affinity there; a phase the iterations emptied
    // still goes. Such a liquid moves the potentials of every phase, no
    // cycle settled, and a phase taken out at each cycle start on such
    // affinities stripped the assemblage to one or two phases, the next
    // cycles finding the liquid back.
    bool KeepPhasesAfterCappedCycle = false;

    // Set when a quadratic step in the damped iterations of the current
    // cycle had to be cut to keep the liquid present (the ratio test or the
    // liquid's trust region acted): the cycle started far from equilibrium,
    // and until its damping ends the damping applies to the iterate itself.
    bool FarFromEquilibrium = false;
};

}  // namespace orva
