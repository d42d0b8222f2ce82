// Bounded nonlinear least squares for the equal-affinity condition of a
// solution phase: Marquardt's damped Gauss-Newton method in the compact
// form of Nash (Compact Numerical Methods for Computers, algorithm 23), with
// lower and upper bounds and a mask of fixed parameters; and the Cholesky
// decomposition and substitution of a packed symmetric matrix (Nash's
// algorithms 7 and 8), made aware of the mask.
//
// Parameters 1..NP-1 are the composition variables of the phase, parameter
// NP its affinity A (J/mol); residual r is R Tk ln a_r - A + EndAffinity(r),
// with a_r the activity of end-member r (R = 8.3143 J/(mol K)).
//
// Bounds (1..NP, 1..3): column 1 lower bound, column 2 upper bound, column
// 3 the mask on entry (0 fixed at its value, anything else free) and the
// bound code during and after the fit: 1 free, 0 fixed, -2 held at the
// lower bound, -1 held at the upper bound.
//
// Packed symmetric matrix: the lower triangle row by row, element (i, j),
// j <= i, at i (i - 1) / 2 + j; the diagonal of row i at i (i + 1) / 2.
#pragma once

#include "common/Arrays.h"
#include "common/FunctionRef.h"

namespace orva {

// The activity model: activities of the end-members of Phase at the
// composition X into Act, by the model in force. With NComp the number of
// independent variables the fraction of the last end-member is 1 minus
// their sum; with one more, all fractions are given. Flag 0 on success, -1
// when the composition is outside the model's range or the model fails.
// The saturation search passes GetActivity.
using ActivityModel = FunctionRef<void(int Phase, double Tk, double Pb, Vec<Real> X, int NComp,
                                       Vec<Real> Act, int& Flag)>;

inline constexpr double MarquardtGasConstant = 8.3143;  // J/(mol K)

// Params (1..NP) in and out; NR residuals; NFixed: NP minus the parameters
// free on entry; SumSq: the sum of squared residuals at the start of the
// last iteration. Phase's NComponents sets the iteration limit. On failure
// (damping above 1e50, or a trapped fault) AbortFlag is set and, with
// ReportErrors, a warning box says "<fault> error in subroutine Marquardt"
// and "Try modifying input parameters"; Params keep the last trial values.
void Marquardt(Vec<Real> Params, Mat<Real> Bounds, int NP, int NR, int& NFixed, double& SumSq,
               int Phase, Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity);

// The same fit for a caller with other ways to go on: a damping that passes
// 1e50 without an accepted trial returns false, with no message and
// AbortFlag untouched (Params keep the last trial values); a trapped fault
// is reported as above and also returns false. The composition search uses it: a
// fit that will not converge there is one failed attempt, not a fault.
bool MarquardtFit(Vec<Real> Params, Mat<Real> Bounds, int NP, int NR, int& NFixed, double& SumSq,
                  int Phase, Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity);

// Fills Res(1..NR) at Params; Flag -1 when the composition is outside the
// phase's range, the model fails or a fault is trapped (no message).
void MarquardtResiduals(int NR, int NP, Vec<Real> Res, Vec<Real> Params, int& Flag, int Phase,
                        Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity);

// Fills Jac(1..NR, 1..NP) = dRes(r)/dParams(p) by central differences of
// 1e-6; EndAffinity is not read. Flag -1 after a trapped fault; a model
// failure returns early with the rows as they were.
void MarquardtJacobian(int Phase, double Tk, double Pb, Vec<Real> Params, Mat<Real> Jac,
                       Vec<Real> EndAffinity, int NR, int NP, int& Flag, ActivityModel activity);

// A (packed, order N) is replaced by its Cholesky factor; a parameter whose
// code Bounds(j, 3) is not positive gets a zero column. Flag -1 for a
// non-positive pivot of a free parameter, else 0.
void CholeskiDecomp(Vec<Real> A, Mat<Real> Bounds, int N, int& Flag);

// Forward and back substitution with the factor A: X(1..N) holds the right
// side on entry and the solution on return; components of parameters whose
// code is not positive come out 0.
void CholeskiSolve(Vec<Real> A, Vec<Real> X, Mat<Real> Bounds, int N);

}  // namespace orva
