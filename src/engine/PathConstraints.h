// Path constraints: on an isenthalpic, isentropic or isochoric path the
// minimiser moves T (enthalpy, entropy) or P (volume) by a root search,
// interleaved with the minimisation, until the system's H, S or V equals the
// target that the run driver put into SystemEnthalpy, SystemEntropy or
// SystemVolume. At equilibrium H and S rise with T and V falls with P, so
// the target has one root; the search brackets it and closes in on it by
// secants safeguarded by halving.
#pragma once

#include "engine/MinimiserWork.h"

namespace orva {

// The range the path step holds T (K) and P (bar) in. A target beyond it is
// not met: the system stays at the limit.
inline constexpr double PathLowestT = 773.15, PathHighestT = 2000.0;
inline constexpr double PathLowestP = 1.0, PathHighestP = 100000.0;

// The fixed quantity minus its target: H - SystemEnthalpy when
// IsenthalpicFlag is True, S - SystemEntropy when IsentropicFlag is True,
// V - SystemVolume when IsochoricFlag is True (a later true flag overriding
// an earlier one); 0 on an isobaric path. H, S, V: the sums of the last
// Make_Gv evaluation (J, J/K, J/bar).
double ConstraintResidual(double H, double S, double V);

// The tolerance on the residual of the path in force (1 J, 1e-4 J/K or 1e-5
// J/bar), 0 on an isobaric path.
double PathTolerance();

// The path steps a call's search makes before it ends where it stands, and
// as many again once the addition test takes every supersaturated phase.
inline constexpr int PathStepsPerSearch = 14;

// Whether the search that ran out of path steps did so inside a bracket
// narrower than a hundredth of a degree (a tenth of a bar) whose ends still
// miss the target: a jump between two assemblages that the addition
// threshold keeps apart, until the test takes every supersaturated phase.
bool PathJumpSuspected(const MinimiserWork& w);

// Whether the search that ran out of path steps did so inside such a
// bracket across a first-order transition of a listed phase's standard
// state (the quartz of a rhyolite at 1 bar going over to tridymite at
// 866.93 C, nepheline at 1180.15 K): the system's H, S and V step there,
// and a target inside the step is met at the transition, part of the way
// through it (StandardStateShare). Not once the call has tried that.
bool PathTransitionSuspected(const MinimiserWork& w, double Tk, double Pb);

// Gives the search the path steps to find the share of the transition that
// meets the target; its next path step starts there.
void GiveShareSteps(MinimiserWork& w);

// Makes the addition test take every supersaturated phase for the rest of
// the call, and gives the search its path steps again.
void TakeEveryPhaseSupersaturated(MinimiserWork& w);

// Whether the search that has made its path steps is still on its way to a
// root beyond them: no residual of the other sign yet, and its last path
// step moved by the whole step limit (10 K, 100 bar), away from the ends of
// the range, to a residual nearer the target. A small system far off its
// target (a fractionated liquid of 20 g cooled by 4 kJ, which takes some
// 200 K) lies further than 14 path steps reach. Such a search is given
// PathStepsPerSearch more, up to MostPathSteps in all.
bool PathSearchStillClosingIn(const MinimiserWork& w, double Tk, double Pb);
inline constexpr int MostPathSteps = 10 * PathStepsPerSearch;
void GiveMorePathSteps(MinimiserWork& w);

// One path step, made when a cycle start changed nothing. Returns true when
// the call is to finish: the target is 0 (no constraint) or met within the
// tolerance (w.PathSettled is then set), or it cannot be met (the root lies
// beyond the range of T or P, or the equilibria on the two sides of a
// bracket too narrow to split both miss it: the call then ends on the side
// nearer the target). A bracket across a first-order transition of a
// listed phase's standard state is first met at the transition: the search
// moves the share of it (StandardStateShare) and the point that divides the
// bracket in that proportion, for up to six path steps. In a closed system
// a bracket that still misses is tried again with every supersaturated
// phase: the step returns false where it stands, the bracket dropped. Otherwise moves Tk or Pb toward
// the root (before it is bracketed by at most 10 K or 100 bar; within
// 773.15..2000 K or 1..100000 bar), calls Gibbs and Make_Gv at w.Nhat with
// re-evaluation of the liquid and the listed phases, and returns false.
bool PathStep(MinimiserWork& w, double& Tk, double& Pb);

}  // namespace orva
