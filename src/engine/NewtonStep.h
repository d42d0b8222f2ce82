// One Newton iteration of the Gibbs-energy minimiser: a quadratic model of
// the system's Gibbs energy at the current point Nhat, minimised under the
// mass balance (HSQP); a step from the previous target toward the new one,
// capped so that no liquid component present in the bulk falls below 1e-8
// mol, refined by a line search (BrentMinimization) and damped in the first
// iterations of a cycle; the multipliers of the mass balance (Solve); the
// liquid components to hold at their bound next time; the progress report;
// and the convergence and iteration-limit test.
#pragma once

#include "engine/MinimiserWork.h"

namespace orva {

// The first iterations of a cycle take only a part of their step (Count/61
// of it); from this iteration on the step is whole.
inline constexpr int kDampedIterations = 15;

// Works on the call's state w and on ComponentMoles (the target). Entered
// with w.Count set (1 = the iteration that starts a cycle: no quadratic
// step); leaves w.Count advanced, or 1 when the cycle ends.
void NewtonIteration(MinimiserWork& w, double Tk, double Pb);

// The step length (mol) below which an iteration counts as converged, for a
// target vector of Euclidean norm TargetNorm (mol).
double ConvergenceTolerance(double TargetNorm);

}  // namespace orva
