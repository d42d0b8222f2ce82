// Brent's one-dimensional minimiser (golden-section steps combined with
// successive parabolic interpolation; R. P. Brent, 1973), by reverse
// communication: it never calls the function itself.
//
// Calling order: evaluate f(X); Flag := 0; call; while Flag = 1: FX :=
// f(XOut), call again. After the loop XOut holds the answer.
//   Flag on return:  1 evaluate at XOut and call again
//                   -1 converged (XOut, FOut the best point and its value)
//                   -2 200 evaluations used, or a fault ended the search
//                      (XOut, FOut the best point seen)
// Any incoming Flag other than 1 starts a new search. Each search keeps its
// own BrentState, so two searches can never disturb each other.
#pragma once

namespace orva {

struct BrentState {
    int count = 0;            // evaluations absorbed since the start
    double a = 0, b = 0;      // bracket, a < b
    double x = 0, fx = 0;     // best point
    double w = 0, fw = 0;     // second best
    double v = 0, fv = 0;     // previous w
    double u = 0, fu = 0;     // last requested abscissa and its value
    double d = 0, e = 0;      // last step and the step before it
    double xm = 0, tol1 = 0, tol2 = 0;
    double p = 0, q = 0, r = 0, etemp = 0;
};

inline constexpr int BrentEvaluationLimit = 200;
inline constexpr double GoldenSectionFactor = 0.381966;

void BrentMinimization(BrentState& state, double A, double X, double B, double FX, double Tol,
                       double& XOut, double& FOut, int& Flag);

}  // namespace orva
