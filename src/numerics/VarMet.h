// Variable-metric (quasi-Newton) minimiser: an inverse-Hessian estimate
// (the identity at the start, unless the caller gives another) updated by
// the BFGS formula turns the gradient into a search direction; a
// backtracking line search (first step 0.01 of the quasi-Newton step unless
// the caller chooses another, shortened by 0.3) with an Armijo-type test
// chooses the step.
//
// The objective comes as a callback: the unmixing test's objective of the
// phase whose number it passes as Index, or, when no objective is given,
// the built-in test objective (Index 0).
#pragma once

#include "common/Arrays.h"
#include "common/FunctionRef.h"

namespace orva {

// Largest number of unknowns (the fractions of one phase).
inline constexpr int VarMetMaxUnknowns = 15;

// Objective: value into F; Mode -1 asks for the value alone, Mode 0 for value
// and gradient (an objective may write the gradient on every call). It sets
// Flag to -1 when it cannot evaluate the point (Flag is 0 on entry).
using VarMetObjective = FunctionRef<void(int Index, double Tk, double Pb, int N, Vec<Real> X,
                                         double& F, Vec<Real> Grad, Vec<Real> Params, int Mode,
                                         int& Flag)>;

// An inverse-Hessian estimate for the point X: BINV(i, j), i, j = 1..N,
// symmetric (the elements with i <= j are read).
using VarMetMetric = FunctionRef<void(int N, Vec<Real> X, Mat<Real> BINV)>;

// How the searches step, where a caller knows its objective better than the
// general rule does.
struct VarMetSteps {
    // The first trial step of each line search, as a share of the
    // quasi-Newton step, in (0, 1].
    double FirstStep = 0.01;
    // The estimate the search starts from, and starts again from wherever
    // the updated one fails (a direction that does not descend, a step that
    // gives no positive curvature); the identity when none is given.
    VarMetMetric Metric{};
};

// Index, Tk, Pb, N read; X(1..N) start point in, last accepted point out
// (elements below 1e-7 in magnitude returned as 0); FMin the value there;
// Params handed to the objective unchanged; Tol 0 means 1e-6 and is written
// back; Flag 0 success, -1 the objective failed at the start point or a
// fault was trapped (reported as "... error in subroutine VarMet."), a
// FirstStep outside (0, 1] among them.
void VarMet(int Index, double Tk, double Pb, int N, Vec<Real> X, double& FMin, Vec<Real> Params,
            double& Tol, int& Flag, VarMetObjective objective = {}, const VarMetSteps& Steps = {});

// Rosenbrock's function (1 - x1)^2 + 100 (x2 - x1^2)^2 with its gradient by
// central differences of 1e-6: the test objective of Index 0.
void RosenbrockTest(Vec<Real> X, double& F, Vec<Real> Grad, int& Flag);

}  // namespace orva
