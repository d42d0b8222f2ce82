// Equilibrium composition of a solution phase against the silicate liquid.
//
// At equilibrium every end-member k of the phase has the same affinity A
// against the liquid:  R Tk ln a_k(x) + A_k = A, with A_k the end-member's
// standard-state G minus the matching combination of liquid chemical
// potentials (J/mol, R = 8.3143 J/(mol K)). The search tries five stages in
// turn, each from what the ones before it left, until one finds x and A:
//   1. fit: x and A fitted by bounded Marquardt least squares from the start;
//   2. line search: along the eigenvector of the smallest eigenvalue of the
//      curvature of the mixing energy at the start, the mixing energy is
//      minimised and the fit repeated from there, and if that fit is poor,
//      maximised and fitted a third time;
//   3. held fit (phases whose variables are mole fractions): the scarce
//      end-members held while the others and A are fitted, then each held
//      one's own condition solved for its fraction;
//   4. Newton's method on the differences of the end-members' affinities,
//      from the start and then from the last fit (not for the pyroxenes
//      under the eight-component model, whose folded variables it does not
//      serve);
//   5. cut-back start (spinel): Newton's method again from the start with
//      its Mg cut back inside the model's range.
// A stage's result counts only when it passes the acceptance test of a fit:
// a sum of squared residuals below 10 (J/mol)^2 over the end-members
// present (and for the fits of stages 1 and 2, no end-member present at the
// start dropped onto its bound). When every
// stage fails the phase is marked not evaluated and, when the caller's
// SearchMode asks, the user is asked whether to go on.
#pragma once

#include "common/Arrays.h"

namespace orva {

// What a failed composition search does, passed down by its caller. A failed
// search always leaves the phase not evaluated (AffinityNotEvaluated).
enum class SearchMode {
    // The user is asked whether to go on (once per phase in a run or
    // command, ContinuedPastFailedSearch).
    Asking,
    // Nothing is asked: the caller has its own answer to the failure
    // (another start, or the phase's last evaluation).
    Quiet,
    // The minimiser's evaluations of the phases (PhaseCompositions): a listed
    // phase whose search fails keeps the composition, affinity and rows of
    // its last evaluation, and its search asks nothing; any other phase is
    // searched Asking. FindComponents takes it as Quiet.
    KeepListed,
    // As KeepListed, and a phase not listed whose search fails asks nothing
    // either: the minimiser's evaluations while it iterates, against a
    // liquid that is an iterate and not the state a step writes (a search
    // that fails on the way, against a liquid the iterations leave behind,
    // asked the user about a phase whose composition the equilibrium then
    // found). The evaluation at the call's exit asks (KeepListed).
    Iterating,
};

// Phase, Tk (K), Pb (bar): read; the standard states and LiquidMu must be
// current. NVar: out, the number of independent composition variables.
// EndAffinity (1..NComponents(Phase)): the end-member affinities, J/mol.
// XStart (1..NComponents(Phase)): the start fractions; the transformed cases
// (spinel, the pyroxenes under PyxModel 2 and 3) clear the fractions folded
// into their variables, and a rejected first fit rewrites 1..NVar + 1.
// XFree: out, the composition variables found, 1..NVar (at least 15 slots).
// Writes PhaseAffinity(Phase): the fitted affinity, or AffinityNotEvaluated
// after a failure (with the Yes/No question when mode is Asking; No sets
// HaltFlag).
void FindComponents(int Phase, double Tk, double Pb, int& NVar, Vec<Real> EndAffinity,
                    Vec<Real> XStart, Vec<Real> XFree, SearchMode mode = SearchMode::Asking);

// What a search that found no composition does: PhaseAffinity(Phase) becomes
// AffinityNotEvaluated and, when mode is Asking, the user is asked whether to
// go on (once per phase in a run or command; No sets HaltFlag).
void SearchFailed(int Phase, SearchMode mode);

// GetActivity as the saturation search calls it: the engine never reads the
// model name or the site formula, so neither is built (GetActivityValues).
void PhaseActivity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                   int& Flag);

}  // namespace orva
