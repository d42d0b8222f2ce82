// Second derivatives of the system's Gibbs energy with respect to the
// minimiser's unknowns, by finite differences of chemical potentials (step
// h = 1e-7): the liquid block from the liquid model, one block per listed
// phase from its activity model. Blocks of different phases do not couple,
// so the matrix is block-diagonal. Entries in J/mol^2.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Re-dimensions HMatrix to (0..n, 0..n), zero-filled, and fills it at the
// point X (the minimiser's Nhat; entries 1..15 are perturbed and restored).
// Leaves LiquidX, and LiquidMu, LiquidPartialS and LiquidPartialH of every
// liquid component present, as the liquid model gives them at X. A count of
// unknowns that disagrees with n, or a trapped fault, is reported as
// "<fault> error in subroutine Hessian.".
void Hessian(DynArray2<Real>& HMatrix, Vec<Real> X, int n, double Tk, double Pb);

namespace HessianModule {

// The block of one phase at its composition X (fractions 1..NComponents,
// perturbed and restored): Hp(a, i) is the change of R Tk ln a_a per mole of
// end-member i added to one mole of the phase. Faults are reported as
// "<fault> error in subroutine Hessian.".
void Hessian(int Phase, double Tk, double Pb, Vec<Real> X, Mat<Real> Hp);

}  // namespace HessianModule

}  // namespace orva
