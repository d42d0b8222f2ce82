// The quadratic subproblem of a Newton iteration: the DX that minimises
// 1/2 DX' H DX + G' DX subject to C DX = R, by direct elimination (Lawson and
// Hanson). The constraint rows are triangularised by Householder
// transformations from the right, the components the constraints fix follow
// by forward substitution, the rest from the pseudorank-determining least
// squares of the reduced Hessian (HFTI), and the step is transformed back.
#pragma once

#include "common/Arrays.h"

namespace orva {

// H (1..N, 1..N), G (1..N): Hessian and gradient, destroyed unless the call
// ends before the reduced system is formed (Status -1, -2, or M = N).
// C (1..M, 1..N): the constraints, one per row; overwritten by the
// triangular factor and the transformation vectors. R (1..M): right side.
// Tol: relative tolerance of the rank and dependence tests (MachEps).
// UP (1..M), W1, W2 (N - M), IP (N - M): work. DX (1..N): the step.
// Status(1):  -1 sizes rejected (M < 0, N < M or N < 1), DX untouched
//             -2 dependent constraint rows; DX solved up to the failing row,
//                which holds its unscaled partial sum
//              0 M = N: the constraints alone fix the step
//             >= 0 otherwise: residual norm of the reduced least squares
//                (exactly 0 at full pseudorank)
// KRank: pseudorank of the reduced Hessian (0 unless HFTI ran).
// With TrapErrors a fault is reported as "<fault> error in subroutine HSQP."
// and Status(1) and DX keep what they held at the fault.
void HSQP(Mat<Real> H, Vec<Real> G, Mat<Real> C, Vec<Real> R, int M, int N, double Tol,
          Vec<Real> UP, Vec<Real> W1, Vec<Real> W2, Vec<int> IP, Vec<Real> Status, Vec<Real> DX,
          int& KRank);

}  // namespace orva
