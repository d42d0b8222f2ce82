// Unmixing of a solution phase by the tangent-plane criterion: the
// feldspars under the ternary feldspar model, the pyroxenes under the
// quadrilateral and eight-component models, and the immiscible second liquid.
//
// From a reference composition Xr of the phase, a second composition X is
// sought where the molar Gibbs energy of mixing lies furthest below the
// tangent plane drawn at Xr:
//   D(X) = Gmix(X) - Gmix(Xr) - sum_k (X_k - Xr_k) dGmix/dX_k(Xr)   (J/mol),
// Gmix(X) = sum_i R Tk X_i ln a_i. A negative D means the phase lowers its
// energy by splitting off X. One variable-metric search starts near each
// end-member present. The reference and the second composition then become
// the two partner phases (plagioclase and alkali feldspar; low-Ca and high-Ca
// pyroxene), or the second composition becomes Liquid2.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Phase: 2, 3, 4, 5 or 38. X1: the reference composition, fractions 1..N
// read. X2 (at least NComponents(Phase) slots, 15 for Liquid2): out, the
// second composition. G: out, the best accepted tangent-plane distance, 1e12
// when none was accepted. N: the count of independent fractions of X1. Dist:
// out, the squared distance of the last trial from the reference. G0, A (by
// slot): the standard-state energies and end-member affinities of the phase
// being tested. Flag: VarMet's status; -1 ends the test with a report and no
// rows written.
// Writes the rows and PhaseAffinity of both partner phases, or of Liquid2.
// A partner whose affinity end-member (an, or, di, cen; SiO2 for Liquid2) is
// absent from its composition (fraction 0) is not formed: it gets
// AffinityNotEvaluated and cleared rows, and the reference composition, when
// it was meant for that partner, goes to the other one.
void PhaseUnmixing(int Phase, double Tk, double Pb, Vec<Real> X1, Vec<Real> X2, double& G, int N,
                   double& Dist, Vec<Real> G0, Vec<Real> A, int& Flag);

// Molar Gibbs energy of mixing at X, summed over end-members 1..N with
// positive activity (J/mol).
void Gmixing(int Phase, double Tk, double Pb, Vec<Real> X, double& G, int N);

// The objective of the unmixing search: F = D at the first N fractions X
// (the last fraction is 1 minus their sum), and, unless Mode is -1, its
// gradient by central differences of 1e-6. Params: Xr(1..N), the gradient
// of Gmix at Xr (N values), Gmix(Xr). Flag -1 when X is not a composition
// (F and Grad untouched).
void MinGrad(int Phase, double Tk, double Pb, int N, Vec<Real> X, double& F, Vec<Real> Grad,
             Vec<Real> Params, int Mode, int& Flag);

}  // namespace orva
