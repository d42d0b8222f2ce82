// Bounded one-dimensional minimisation by a step-expanding bracket search
// with parabolic interpolation, by reverse communication: it never calls the
// function itself.
//
// Calling order: evaluate f(X); Mode := 0; call; while Mode is 1 or 2:
// FX := f(X), call again with the mode as returned.
//   Mode on return:  1 evaluate at X and call again
//                    2 the same, X being a parabola's vertex (not the end)
//                   -1 converged: X is the best point, FX left as it was
//                   -2 100 evaluations used: X the best point, FX its value
// Any incoming Mode other than 1 and 2 starts a new search at X, whose value
// is FX. Each search keeps its own FindMinimumState, so two searches (the
// liquidus and the water-saturation finders, which both yield between
// calls) can never disturb each other.
//
// The function is expected to be finite; a fault of the arithmetic passes to
// the caller (the finders have their own handlers).
#pragma once

namespace orva {

struct FindMinimumState {
    double x0 = 0;                  // origin: the point of the last (re)start
    double TBest = 0, FBest = 0;    // best point, as an offset from x0
    double TOther = 0, FOther = 0;  // second point of a bracket
    double TTrial = 0;              // offset of the point whose value is awaited
    int Count = 0;                  // evaluations requested, the start included
    double Lower = 0, Upper = 0;    // the bounds of the last call
    // A start point outside the bounds is moved onto the nearer bound and
    // evaluated there before the search proper begins.
    bool startPending = false;
    double startX = 0;
};

inline constexpr int FindMinimumEvaluationLimit = 100;

// X, FX, Mode as above. Lower, Upper: the bounds, read on every call.
// Step: on a start call the first trial step (its sign the first direction);
// rescaled on every call, handed back unchanged by the caller. FStart: read
// at every (re)start; -FStart must lie below every value the function takes.
void FindMinimum(FindMinimumState& state, double& X, double& FX, int& Mode, double Lower,
                 double Upper, double& Step, double FStart);

}  // namespace orva
