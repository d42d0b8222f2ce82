// Al-Si order-disorder correction of albite (species 21, "Albite(mon)", whose
// database row is the disordered form): a Landau expansion in two order
// parameters Q1, Q2, taken at the equilibrium order for T and P, with its
// derivatives along that equilibrium.
#pragma once

#include <array>
#include <cstddef>

#include "common/Arrays.h"
#include "common/Fault.h"
#include "common/StandardStates.h"

namespace orva {

using AlbMatrix = Array2<double, 1, 2, 1, 2>;

// A 2 x 2 x 2 array with checked 1-based indices, held in place (no heap).
class AlbCube {
public:
    double& operator()(int i, int j, int k) { return d_[offset(i, j, k)]; }
    double operator()(int i, int j, int k) const { return d_[offset(i, j, k)]; }

private:
    static std::size_t offset(int i, int j, int k) {
        if (i < 1 || i > 2 || j < 1 || j > 2 || k < 1 || k > 2) RaiseSubscriptFault();
        return static_cast<std::size_t>((i - 1) + 2 * ((j - 1) + 2 * (k - 1)));
    }
    std::array<double, 8> d_{};
};

// Module state: AlbQ (the order parameters) and AlbT (the temperature of the
// expansion's coefficients), with the type AlbPair, are in
// common/StandardStates.h.

// The Newton iteration gives up after this many steps when Q1 has not
// settled (Q2 alone may stay unsettled at the limit).
inline constexpr int AlbiteNewtonStepLimit = 200;

// Pb (bar) and Tk (K) are read. Writes G, H (J/mol), S, Cp (J/(mol K)),
// dCpdT (J/(mol K^2)), V (J/bar), dVdT, dVdP, d2VdT2, d2VdTdP, d2VdP2: the
// ordering contribution at the equilibrium order, all 0 above 1290 K (where
// the module state is left alone). No error trap: arithmetic faults, a
// singular second-derivative matrix and an order that does not settle are
// faults for the caller's trap.
void AlbiteOrderCorrection(double Pb, double Tk, double& G, double& H, double& S, double& Cp,
                           double& dCpdT, double& V, double& dVdT, double& dVdP, double& d2VdT2,
                           double& d2VdTdP, double& d2VdP2);

// Solves dG/dQ = 0 by Newton steps from (0.6, 0.9) into AlbQ and writes the
// derivatives of the equilibrium order by implicit differentiation.
void AlbiteOrderState(double Pb, double Tk, AlbPair& dQdT, AlbPair& dQdP, AlbPair& d2QdT2,
                      AlbPair& d2QdTdP, AlbPair& d2QdP2);

// Gauss-Jordan inversion with full pivoting, in place, of A(1..N, 1..N).
// Returns 0, or -1 when A is singular (A is then left part-way reduced).
int GaussJordanInvert(Mat<double> A, int N);

void SwapDoubles(double& A, double& B);

// The expansion at AlbT and AlbQ: enthalpy (J/mol), entropy (J/(mol K)),
// volume (J/bar).
double AlbiteOrderEntropy();
double AlbiteOrderEnthalpy();
double AlbiteOrderVolume();
// H - T S + (P - 1) V at (Tk, Pb) with AlbT's coefficients and AlbQ.
double AlbiteOrderGibbs(double Tk, double Pb);

// Partial derivatives of G at fixed order.
double AlbDGDQ1(double Tk, double Pb, const AlbPair& Q);
double AlbDGDQ2(double Tk, double Pb, const AlbPair& Q);
double AlbDGDT(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ1Q1(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ1Q2(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ1T(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ1P(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ2Q2(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ2T(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDQ2P(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDT2(double Tk, double Pb, const AlbPair& Q);
double AlbD2GDTP(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1Q1Q1(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1Q1T(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1Q1P(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1Q2T(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1Q2P(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1T2(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ1TP(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ2Q2Q2(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ2Q2T(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ2Q2P(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ2T2(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDQ2TP(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDT3(double Tk, double Pb, const AlbPair& Q);
double AlbD3GDT2P(double Tk, double Pb, const AlbPair& Q);
// G_PP, G_TPP, G_PPP, G_QiPP, G_Q1Q1Q2 and G_Q1Q2Q2, which vanish.
double AlbZeroDeriv(double Tk, double Pb, const AlbPair& Q);

// Fillers of the derivative arrays at (Tk, Pb, Q).
void AlbFillD2GDQ2(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD2GDQDT(AlbPair& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD2GDQDP(AlbPair& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQ3(AlbCube& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQ2DT(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQ2DP(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQDT2(AlbPair& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQDTDP(AlbPair& Out, double Tk, double Pb, const AlbPair& Q);
void AlbFillD3GDQDP2(AlbPair& Out, double Tk, double Pb, const AlbPair& Q);

}  // namespace orva
