// Ordering energy of the rhombohedral oxide solution ilmenite (FeTiO3) -
// geikielite (MgTiO3) - pyrophanite (MnTiO3) - hematite (Fe2O3), after
// Sack & Ghiorso: the Gibbs energy of one formula unit (two cations) at a
// given composition and a given order of Fe2+, Mg and Mn against Ti over the
// two sublattices A and B, with its gradient in the three order parameters.
// Its minimum over the order at a given composition is the equilibrium
// order, which RhombEquilibriumOrder below finds.
//
// Order parameter s_i = (fraction of cation i on A) - (fraction on B):
// 0 is full disorder, s_i = X_i full order (cation i all on A, its Ti on B).
// Site fractions: cation i (X_i + s_i)/2 on A and (X_i - s_i)/2 on B; Ti
// sum(X_i - s_i)/2 on A and sum(X_i + s_i)/2 on B; Fe3+ X_h on both.
//
// Units: energies in J per formula unit inside, returned in kJ; T in K;
// R = 8.3143 J/(mol K).
// Status: Flag 0 on success, -1 for a point outside the model's domain, the
// open set where every site fraction is positive (then G and Grad are not
// written); a trapped fault leaves Flag as it was.
#pragma once

#include <bit>
#include <cstdint>

#include "common/Arrays.h"
#include "common/CheckedMath.h"

namespace orva {

// The parameter vector of the ordering energy (RhombOrder, RhombOrderEnergy).
// Positions:
//    1      T, K
//    2      not read (1.0)
//    3..5   X1, X2, X3: fractions of ilmenite, geikielite, pyrophanite
//    6, 7   W1 = P(6) - T*P(7): ordering energy of ilmenite (J, J/K)
//    8, 9   W2, geikielite          10, 11  W3, pyrophanite
//   12..14  K1, K2, K3: order-hematite terms of Fe2+, Mg, Mn
//   15..17  V1, V2, V3: ilmenite-, geikielite-, pyrophanite-hematite
//   18..23  Q12, Q21, Q13, Q31, Q23, Q32: order of cation i against
//           end-member j (Fe2+ vs gkl, Mg vs ilm, Fe2+ vs pph, Mn vs ilm,
//           Mg vs pph, Mn vs gkl)
//   24, 25  U12, L12: ilmenite-geikielite interaction, order cross term
//   26, 27  U13, L13: ilmenite-pyrophanite
//   28, 29  U23, L23: geikielite-pyrophanite
inline constexpr int RhombParamsSize = 29;
using RhombParams = Array1<Real, 1, RhombParamsSize>;

// Fills the whole vector as the activity model builds it: T, 1.0, the three
// titanate fractions and the model's fixed energies at positions 6..29.
void FillRhombParams(Vec<Real> P, double Tk, double X1, double X2, double X3);

// A species counts as present when its fraction exceeds this, absent
// otherwise: a cation that scarce has no order of its own.
inline constexpr double RhombPresentFraction = 1e-7;

// S(1..3) = s1..s3 read; G (kJ) and Grad(1..3) = dG/ds_i (kJ) written;
// Params read at positions 1 and 3..29; Flag written 0, or -1 outside the
// domain: X1 + X2 + X3 outside 0..1, some s_i outside 0..X_i, or a present
// titanate fully ordered (s_i = X_i, which empties its site on sublattice B:
// the domain is where every site fraction in the energy is positive). An
// absent titanate gets a zero gradient element; hematite alone gives G = 0.
// Carries its own error trap: a fault (an overflow at an absurd T, for
// instance) is reported as "<fault> error in subroutine RhombOrder."; Flag
// stays as it was.
void RhombOrder(Vec<Real> S, double& G, Vec<Real> Grad, Vec<Real> Params, int& Flag);

// The same bits, not merely equal values (-0 and +0 kept apart): the test
// by which a kept result is known to be the one a new computation gives.
inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The ordering energy at one composition, for the many orders a
// minimisation tries: evaluate(S, G, Grad, Flag) gives what RhombOrder gives
// with these Params, bit for bit, fault for fault, but without the trap
// (faults go to the caller). The terms that depend on the composition alone
// are formed at the first evaluation inside the domain and kept, and an
// evaluation at the order evaluated last gives that evaluation's results
// again without computing them (a search that asks again for the point it
// has just evaluated gets it at no cost).
// Params is read once, at construction.
class RhombOrderEnergy {
public:
    explicit RhombOrderEnergy(Vec<Real> Params);
    void evaluate(Vec<Real> S, double& G, Vec<Real> Grad, int& Flag);

    // The second derivatives d2G/ds_i ds_j (kJ) at an order s (s[1..3])
    // that evaluate has found inside the domain; rows and columns of absent
    // titanates are 0. No trap: faults go to the caller.
    void curvature(const double s[4], double H[4][4]);

    // Whether titanate i (1..3) is present, with an order of its own.
    bool present(int i) const { return present_[i]; }
    // The largest order of titanate i the domain admits: its fraction as
    // given (full order itself lies outside for a present titanate).
    double fullOrder(int i) const { return Xgiven_[i]; }
    // The fraction the energy uses for titanate i: as given, or 1 for a
    // titanate taken as pure.
    double fraction(int i) const { return X_[i]; }

private:
    void prepare();
    void compute(const double s[4], double& G, Vec<Real> Grad, int& Flag);

    double P_[RhombParamsSize + 1];
    double T_;
    double Xgiven_[4];  // the fractions as given, for the bounds of the order
    double X_[4];       // as used: 1 for a titanate taken as pure
    double Xh_;         // hematite, 1 - X1 - X2 - X3 as given
    bool present_[4];
    bool hemPresent_;
    int nPresent_;
    bool sumInside_;  // 0 <= X1 + X2 + X3 <= 1

    // Formed by prepare().
    bool prepared_ = false;
    double c_[4], M_[4][4];  // coefficients of the order's terms, J
    double E0_;              // the energy's terms without order, J
    double C0_;              // hematite's configurational term

    // The last completed evaluation.
    bool haveLast_ = false;
    double lastS_[4], lastG_, lastGrad_[4];
    int lastFlag_;
};

// RhombOrder on a prepared energy, with the same trap.
void RhombOrder(RhombOrderEnergy& energy, Vec<Real> S, double& G, Vec<Real> Grad, int& Flag);

// The equilibrium order of the composition `energy` holds: the minimum of its
// ordering energy over the order parameters, to the precision of the
// arithmetic. Newton steps on the present titanates' order parameters, with
// the exact gradient and second derivatives, a Cholesky factorisation (its
// diagonal raised while the matrix is not positive definite), steps kept
// inside the domain (each present titanate keeps a share of its cation on
// sublattice B; an order that would fall below disorder stops at 0) and a
// backtracking line search on the energy; done when a step moves no order
// parameter by more than 1e-10 of its titanate's B-site fraction.
//
// S(1..3): the start in, the order found out; absent titanates get 0.
// Flag: 0 with an order; -1 when the start lies outside the domain (S
// unchanged, nothing reported) or a fault was trapped (reported as
// "<fault> error in subroutine RhombEquilibriumOrder."; S holds the last
// accepted order).
void RhombEquilibriumOrder(RhombOrderEnergy& energy, Vec<Real> S, int& Flag);

}  // namespace orva
