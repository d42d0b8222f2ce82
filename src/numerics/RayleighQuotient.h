// Smallest eigenvalue and an eigenvector of the generalised symmetric
// eigenproblem A x = lambda B x (B positive definite), by minimising the
// Rayleigh quotient x'Ax / x'Bx with conjugate gradients and an exact line
// search along each direction.
#pragma once

#include "common/Arrays.h"

namespace orva {

// X (1..N): start vector (not zero) in; eigenvector estimate out, scaled to
// unit length after every outer pass. A (1..N, 1..N): multiplied as passed
// (need not be symmetric). B: symmetric positive definite, read as B'. RQ:
// the quotient of the last accepted point. IPR: in, the limit L on product
// steps (one product of a vector with both matrices); out:
//   0..L     converged; product steps used
//   -1       the B-norm of X vanished, the line-search quadratic was
//            degenerate, or more than 250 product steps at an outer pass
//   < -1     minus the product steps used, which exceeded L
// With TrapErrors a fault is reported as "<fault> error in subroutine
// RQMinimization." and IPR holds the product steps counted so far. A caller
// that passes faulted is told of a trapped fault there instead, and nothing
// is reported: the composition search, for which a degenerate curvature
// (the line-search quadratic's leading coefficient exactly 0) only means
// that its search line is lost, not that the calculation must end.
void RQMinimization(Vec<Real> X, Mat<Real> A, Mat<Real> B, double& RQ, int N, int& IPR,
                    bool* faulted = nullptr);

}  // namespace orva
