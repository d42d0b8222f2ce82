// Albite Al-Si ordering as a Landau expansion in two order parameters Q1, Q2
// (after Salje et al., 1985):
//
//   H(T, Q) = 1713.5 Q1^4 - 3427.1145 Q1^2 - 17149.521 Q2^2 - 2325.25 Q2^4
//             + (43600/6) Q2^6 + cH(T) Q1 Q2                          J/mol
//   S(T, Q) = -[cS(T) Q1 Q2 + 2.7395 Q1^2 + 20.81 Q2^2]               J/(mol K)
//   V = H / W, W = 335282.925 bar;  G = H - T S + (P - 1) V = f H - T S,
//   f = 1 + (P - 1)/W.
//
// The equilibrium order solves dG/dQ = 0 (Newton steps); the temperature and
// pressure derivatives of the order follow from differentiating that
// condition, and the properties are the derivatives of G along it. Because
// cH' = -T cS', the temperature derivatives of the coefficients cancel
// between f H and T S but for a factor (P - 1)/W. Above 1290 K albite is
// disordered and the correction is zero.
#include "database/AlbiteOrder.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Fault.h"

namespace orva {

namespace {

// Pressure enters the whole expansion through this one constant. Since V = H / W, the P dependence
// of G is linear, so a first pressure derivative brings a factor 1/W and a second one is zero.
constexpr double W = 335282.925;         // bar
constexpr double kDisorderT = 1290.0;    // K: no correction above
// An absolute tolerance, compared with the change of Q1 and of Q2 over one step.
constexpr double kSettle = 1e-7;         // Newton step that counts as settled

// Coefficients of the coupling term Q1 Q2 in H and S, and their temperature derivatives. They are
// tied by cH1 = -T cS1, so a change to one polynomial needs the matching change to the other. At T
// = 1000, cH1 = 3.138 - 12.654 = -9.516 and cS1 = 0.012654 - 0.003138 = 0.009516. The formulas for
// AlbDGDT and the mixed T derivatives drop terms that cancel only under this identity.
double cH(double T) { return -2.171 + 0.001569 * T * T - 4.218e-6 * T * T * T; }
double cS(double T) { return 6.327e-6 * T * T - 0.003138 * T - 3.043; }
double cH1(double T) { return 0.003138 * T - 1.2654e-5 * T * T; }  // dcH/dT = -T dcS/dT
double cH2(double T) { return 0.003138 - 2.5308e-5 * T; }
double cS1(double T) { return 1.2654e-5 * T - 0.003138; }
// Equals 1 at P = 1 bar, where the volume term adds nothing to G.
double f(double P) { return 1.0 + (P - 1.0) / W; }

// dH/dQ1 and dH/dQ2 at fixed T.
double hQ1(double T, const AlbPair& Q) {
    return 6854.0 * Q(1) * Q(1) * Q(1) - 6854.229 * Q(1) + cH(T) * Q(2);
}
double hQ2(double T, const AlbPair& Q) {
    const double q = Q(2);
    return 43600.0 * q * q * q * q * q - 9301.0 * q * q * q - 34299.042 * q + cH(T) * Q(1);
}
double hQ1Q1(const AlbPair& Q) { return 20562.0 * Q(1) * Q(1) - 6854.229; }
double hQ2Q2(const AlbPair& Q) {
    const double q = Q(2);
    return 218000.0 * q * q * q * q - 27903.0 * q * q - 34299.042;
}

[[noreturn]] void raiseAlbiteFault(const char* text) { throw Fault(FaultKind::Other, text); }

}  // namespace

void SwapDoubles(double& A, double& B) {
    const double t = A;
    A = B;
    B = t;
}

// Each pass takes the largest remaining entry as pivot, swaps its row onto the diagonal and
// reduces all other rows, while the inverse builds up in the columns being cleared. For rows (1,
// 2) and (4, 3) the first pivot is the 4, so the rows swap; the reduction ends at (0.4, -0.6) and
// (-0.2, 0.8), and undoing the swap on the columns gives the inverse (-0.6, 0.4) and (0.8, -0.2).
int GaussJordanInvert(Mat<double> A, int N) {
    constexpr int kMaxOrder = 8;
    if (N < 1 || N > kMaxOrder) RaiseSubscriptFault();
    // Sized one larger than the highest order so that the subscripts 1..N can be used directly;
    // element 0 stays unused.
    std::array<int, kMaxOrder + 1> pivotCount{}, pivotRow{}, pivotCol{};
    int irow = 1, icol = 1;
    for (int j = 1; j <= N; ++j) {
        double big = 0.0;
        for (int r = 1; r <= N; ++r) {
            if (pivotCount[r] == 1) continue;
            for (int c = 1; c <= N; ++c) {
                if (pivotCount[c] == 0) {
                    // With >= and a start of 0, a remainder made up of zeros still yields a pivot
                    // position, and the zero test below then reports the matrix as singular. With
                    // > the old irow and icol would be used again.
                    if (std::fabs(A(r, c)) >= big) {
                        big = std::fabs(A(r, c));
                        irow = r;
                        icol = c;
                    }
                } else if (pivotCount[c] > 1) {
                    return -1;
                }
            }
        }
        ++pivotCount[icol];
        // After this swap the pivot stands at (icol, icol), whatever row it came from; pivotRow
        // and pivotCol remember the move for the final unscrambling.
        if (irow != icol)
            for (int l = 1; l <= N; ++l) SwapDoubles(A(irow, l), A(icol, l));
        pivotRow[j] = irow;
        pivotCol[j] = icol;
        if (A(icol, icol) == 0.0) return -1;
        const double pivInv = div(1.0, A(icol, icol));
        // The pivot's place is set to 1 before scaling so that it ends up holding 1/pivot, the
        // entry of the inverse. The 0 stored in the pivot column of the other rows below serves
        // the same purpose, which is why d is saved first.
        A(icol, icol) = 1.0;
        for (int l = 1; l <= N; ++l) A(icol, l) = checked(A(icol, l) * pivInv);
        for (int l = 1; l <= N; ++l) {
            if (l == icol) continue;
            const double d = A(l, icol);
            A(l, icol) = 0.0;
            for (int m = 1; m <= N; ++m) A(l, m) = checked(A(l, m) - A(icol, m) * d);
        }
    }
    // Row swaps of the matrix become column swaps of its inverse, and they have to be undone in
    // the reverse order of the passes.
    for (int j = N; j >= 1; --j) {
        if (pivotRow[j] != pivotCol[j])
            for (int k = 1; k <= N; ++k) SwapDoubles(A(k, pivotRow[j]), A(k, pivotCol[j]));
    }
    return 0;
}

// Reads the coefficients at AlbT and the order from AlbQ, not from arguments, so both must be set
// before this or the entropy, volume and Gibbs functions are called.
double AlbiteOrderEnthalpy() {
    const double q1 = AlbQ(1), q2 = AlbQ(2);
    const double q1s = q1 * q1, q2s = q2 * q2;
    return checked(1713.5 * q1s * q1s - 3427.1145 * q1s - 17149.521 * q2s - 2325.25 * q2s * q2s +
                   (43600.0 / 6.0) * q2s * q2s * q2s + cH(AlbT) * q1 * q2);
}

double AlbiteOrderEntropy() {
    const double q1 = AlbQ(1), q2 = AlbQ(2);
    return -(cS(AlbT) * q1 * q2 + 2.7395 * q1 * q1 + 20.81 * q2 * q2);
}

double AlbiteOrderVolume() { return AlbiteOrderEnthalpy() / W; }

double AlbiteOrderGibbs(double Tk, double Pb) {
    return AlbiteOrderEnthalpy() - Tk * AlbiteOrderEntropy() + (Pb - 1.0) * AlbiteOrderVolume();
}

// This is f H_Q1 - T S_Q1; the minus sign of S turns the entropy part positive, and 5.479 is 2 x
// 2.7395. Unlike the enthalpy function it takes its coefficients at the Tk passed in, so the
// Newton iteration does not depend on AlbT.
double AlbDGDQ1(double Tk, double Pb, const AlbPair& Q) {
    return f(Pb) * hQ1(Tk, Q) + Tk * (cS(Tk) * Q(2) + 5.479 * Q(1));
}
double AlbDGDQ2(double Tk, double Pb, const AlbPair& Q) {
    return f(Pb) * hQ2(Tk, Q) + Tk * (cS(Tk) * Q(1) + 41.62 * Q(2));
}
// The entropy comes from the module state while the second term uses the arguments, so Tk must
// equal AlbT and Q must hold the same values as AlbQ. The second term is what is left of f H_T - T
// S_T after cancellation, and it is zero at P = 1.
double AlbDGDT(double Tk, double Pb, const AlbPair& Q) {
    return -AlbiteOrderEntropy() + cH1(Tk) * Q(1) * Q(2) * (Pb - 1.0) / W;
}
double AlbD2GDQ1Q1(double Tk, double Pb, const AlbPair& Q) { return f(Pb) * hQ1Q1(Q) + 5.479 * Tk; }
double AlbD2GDQ1Q2(double Tk, double Pb, const AlbPair&) { return f(Pb) * cH(Tk) + Tk * cS(Tk); }
// Differentiating T (cS Q2 + 5.479 Q1) by T gives the last two terms; the T cS1 Q2 part has merged
// with f cH1 Q2 to leave only the factor (P - 1)/W.
double AlbD2GDQ1T(double Tk, double Pb, const AlbPair& Q) {
    return cH1(Tk) * Q(2) * (Pb - 1.0) / W + 5.479 * Q(1) + cS(Tk) * Q(2);
}
// Only f depends on P, with slope 1/W, so the pressure argument is not needed.
double AlbD2GDQ1P(double Tk, double, const AlbPair& Q) { return hQ1(Tk, Q) / W; }
double AlbD2GDQ2Q2(double Tk, double Pb, const AlbPair& Q) { return f(Pb) * hQ2Q2(Q) + 41.62 * Tk; }
double AlbD2GDQ2T(double Tk, double Pb, const AlbPair& Q) {
    return cH1(Tk) * Q(1) * (Pb - 1.0) / W + 41.62 * Q(2) + cS(Tk) * Q(1);
}
double AlbD2GDQ2P(double Tk, double, const AlbPair& Q) { return hQ2(Tk, Q) / W; }
double AlbD2GDT2(double Tk, double Pb, const AlbPair& Q) {
    return cH2(Tk) * Q(1) * Q(2) * (Pb - 1.0) / W + cS1(Tk) * Q(1) * Q(2);
}
double AlbD2GDTP(double Tk, double, const AlbPair& Q) { return cH1(Tk) * Q(1) * Q(2) / W; }
double AlbD3GDQ1Q1Q1(double, double Pb, const AlbPair& Q) { return 41124.0 * Q(1) * f(Pb); }
double AlbD3GDQ1Q1T(double, double, const AlbPair&) { return 5.479; }
double AlbD3GDQ1Q1P(double, double, const AlbPair& Q) { return hQ1Q1(Q) / W; }
// Written without the cancellation: cH1 f + T cS1 equals cH1 (P - 1)/W. At T = 1000 and P = 1 this
// is -9.516 + 0.146 + 9.516 = 0.146, just cS.
double AlbD3GDQ1Q2T(double Tk, double Pb, const AlbPair&) {
    return cH1(Tk) * f(Pb) + cS(Tk) + Tk * cS1(Tk);
}
double AlbD3GDQ1Q2P(double Tk, double, const AlbPair&) { return cH(Tk) / W; }
double AlbD3GDQ1T2(double Tk, double Pb, const AlbPair& Q) {
    return cH2(Tk) * Q(2) * (Pb - 1.0) / W + cS1(Tk) * Q(2);
}
double AlbD3GDQ1TP(double Tk, double, const AlbPair& Q) { return cH1(Tk) * Q(2) / W; }
double AlbD3GDQ2Q2Q2(double, double Pb, const AlbPair& Q) {
    const double q = Q(2);
    return (872000.0 * q * q * q - 55806.0 * q) * f(Pb);
}
double AlbD3GDQ2Q2T(double, double, const AlbPair&) { return 41.62; }
double AlbD3GDQ2Q2P(double, double, const AlbPair& Q) { return hQ2Q2(Q) / W; }
double AlbD3GDQ2T2(double Tk, double Pb, const AlbPair& Q) {
    return cH2(Tk) * Q(1) * (Pb - 1.0) / W + cS1(Tk) * Q(1);
}
double AlbD3GDQ2TP(double Tk, double, const AlbPair& Q) { return cH1(Tk) * Q(1) / W; }
// The two constants are the slopes of cH2 and cS1, which are linear in T, so the temperature
// itself drops out.
double AlbD3GDT3(double, double Pb, const AlbPair& Q) {
    return -2.5308e-5 * Q(1) * Q(2) * (Pb - 1.0) / W + 1.2654e-5 * Q(1) * Q(2);
}
double AlbD3GDT2P(double Tk, double, const AlbPair& Q) { return cH2(Tk) * Q(1) * Q(2) / W; }
double AlbZeroDeriv(double, double, const AlbPair&) { return 0.0; }

void AlbFillD2GDQ2(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1, 1) = AlbD2GDQ1Q1(Tk, Pb, Q);
    Out(1, 2) = AlbD2GDQ1Q2(Tk, Pb, Q);
    Out(2, 1) = Out(1, 2);
    Out(2, 2) = AlbD2GDQ2Q2(Tk, Pb, Q);
}
void AlbFillD2GDQDT(AlbPair& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1) = AlbD2GDQ1T(Tk, Pb, Q);
    Out(2) = AlbD2GDQ2T(Tk, Pb, Q);
}
void AlbFillD2GDQDP(AlbPair& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1) = AlbD2GDQ1P(Tk, Pb, Q);
    Out(2) = AlbD2GDQ2P(Tk, Pb, Q);
}
// Q1 and Q2 are coupled only by the product Q1 Q2, whose third derivatives by the order vanish.
// The mixed entries are therefore zero and only the two pure ones are filled.
void AlbFillD3GDQ3(AlbCube& Out, double Tk, double Pb, const AlbPair& Q) {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int k = 1; k <= 2; ++k) Out(i, j, k) = AlbZeroDeriv(Tk, Pb, Q);
    Out(1, 1, 1) = AlbD3GDQ1Q1Q1(Tk, Pb, Q);
    Out(2, 2, 2) = AlbD3GDQ2Q2Q2(Tk, Pb, Q);
}
void AlbFillD3GDQ2DT(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1, 1) = AlbD3GDQ1Q1T(Tk, Pb, Q);
    Out(1, 2) = AlbD3GDQ1Q2T(Tk, Pb, Q);
    Out(2, 1) = Out(1, 2);
    Out(2, 2) = AlbD3GDQ2Q2T(Tk, Pb, Q);
}
void AlbFillD3GDQ2DP(AlbMatrix& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1, 1) = AlbD3GDQ1Q1P(Tk, Pb, Q);
    Out(1, 2) = AlbD3GDQ1Q2P(Tk, Pb, Q);
    Out(2, 1) = Out(1, 2);
    Out(2, 2) = AlbD3GDQ2Q2P(Tk, Pb, Q);
}
void AlbFillD3GDQDT2(AlbPair& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1) = AlbD3GDQ1T2(Tk, Pb, Q);
    Out(2) = AlbD3GDQ2T2(Tk, Pb, Q);
}
void AlbFillD3GDQDTDP(AlbPair& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1) = AlbD3GDQ1TP(Tk, Pb, Q);
    Out(2) = AlbD3GDQ2TP(Tk, Pb, Q);
}
void AlbFillD3GDQDP2(AlbPair& Out, double Tk, double Pb, const AlbPair& Q) {
    Out(1) = AlbZeroDeriv(Tk, Pb, Q);
    Out(2) = AlbZeroDeriv(Tk, Pb, Q);
}

namespace {

// Out := -Minv v.
void solveNegated(const AlbMatrix& Minv, const AlbPair& v, AlbPair& Out) {
    for (int i = 1; i <= 2; ++i) Out(i) = -checked(Minv(i, 1) * v(1) + Minv(i, 2) * v(2));
}

}  // namespace

void AlbiteOrderState(double Pb, double Tk, AlbPair& dQdT, AlbPair& dQdP, AlbPair& d2QdT2,
                      AlbPair& d2QdTdP, AlbPair& d2QdP2) {
    const double T = Tk, P = Pb;

    // Newton iteration on (G_Q1, G_Q2) = 0. The start (2, 2) of the previous
    // iterate makes the first test fail.
    double prev1 = 2.0, prev2 = 2.0;
    // The iteration starts from a fixed point at each call, so the result does not depend on the
    // AlbQ left by an earlier call.
    double cur1 = 0.6, cur2 = 0.9;
    int steps = 0;
    AlbMatrix M;
    // The test is written as the negation of "settled", so that a NaN difference counts as not
    // settled. The step count excuses Q2 only: after 200 steps the loop ends if Q1 has settled,
    // even when Q2 still moves.
    while (!(std::fabs(cur1 - prev1) <= kSettle &&
             (std::fabs(cur2 - prev2) <= kSettle || steps > AlbiteNewtonStepLimit - 1))) {
        if (steps >= AlbiteNewtonStepLimit) raiseAlbiteFault("Albite order not settled");
        AlbQ(1) = cur1;
        AlbQ(2) = cur2;
        // Gradient and second derivatives are both taken at the current AlbQ, before the inversion
        // replaces M by its inverse and before AlbQ is moved.
        const double g1 = AlbDGDQ1(T, P, AlbQ);
        const double g2 = AlbDGDQ2(T, P, AlbQ);
        AlbFillD2GDQ2(M, T, P, AlbQ);
        prev1 = AlbQ(1);
        prev2 = AlbQ(2);
        if (GaussJordanInvert(M, 2) != 0) raiseAlbiteFault("Singular albite order matrix");
        // The Newton step Q - M g, with M now the inverse. Both lines work from prev1 and prev2,
        // so the new Q1 does not leak into the step of Q2.
        AlbQ(1) = checked(prev1 - (M(1, 1) * g1 + M(1, 2) * g2));
        AlbQ(2) = checked(prev2 - (M(2, 1) * g1 + M(2, 2) * g2));
        cur1 = AlbQ(1);
        cur2 = AlbQ(2);
        ++steps;
    }
    // The inverse in M belongs to the point where the last gradient was taken.
    AlbQ(1) = prev1;
    AlbQ(2) = prev2;

    // Taken at the order just restored, so these derivatives and the inverse in M refer to the
    // same point.
    AlbPair gQT, gQP, gQTT, gQTP, gQPP;
    AlbMatrix gQQT, gQQP;
    AlbCube gQQQ;
    AlbFillD2GDQDT(gQT, T, P, AlbQ);
    AlbFillD2GDQDP(gQP, T, P, AlbQ);
    AlbFillD3GDQDT2(gQTT, T, P, AlbQ);
    AlbFillD3GDQDTDP(gQTP, T, P, AlbQ);
    AlbFillD3GDQDP2(gQPP, T, P, AlbQ);
    AlbFillD3GDQ2DT(gQQT, T, P, AlbQ);
    AlbFillD3GDQ2DP(gQQP, T, P, AlbQ);
    AlbFillD3GDQ3(gQQQ, T, P, AlbQ);

    // Differentiating G_Q(Q(T, P), T, P) = 0 by T gives G_QQ dQ/dT + G_QT = 0, hence the negated
    // product with the inverse; the same holds for P.
    solveNegated(M, gQT, dQdT);
    solveNegated(M, gQP, dQdP);

    // A second differentiation by T gives G_QQ d2Q/dT2 + v = 0, where v = G_QTT + 2 G_QQT dQ/dT +
    // G_QQQ dQ/dT dQ/dT. It needs the finished dQdT, so the first derivatives must be solved
    // before this.
    AlbPair v;
    for (int i = 1; i <= 2; ++i) {
        double s = gQTT(i);
        for (int j = 1; j <= 2; ++j) {
            s += 2.0 * gQQT(i, j) * dQdT(j);
            for (int k = 1; k <= 2; ++k) s += gQQQ(i, j, k) * dQdT(j) * dQdT(k);
        }
        v(i) = s;
    }
    solveNegated(M, v, d2QdT2);

    // The mixed case: the doubled term splits into one with dQ/dP and one with dQ/dT.
    for (int i = 1; i <= 2; ++i) {
        double s = gQTP(i);
        for (int j = 1; j <= 2; ++j) {
            s += gQQT(i, j) * dQdP(j) + gQQP(i, j) * dQdT(j);
            for (int k = 1; k <= 2; ++k) s += gQQQ(i, j, k) * dQdT(j) * dQdP(k);
        }
        v(i) = s;
    }
    solveNegated(M, v, d2QdTdP);

    for (int i = 1; i <= 2; ++i) {
        double s = gQPP(i);
        for (int j = 1; j <= 2; ++j) {
            s += 2.0 * gQQP(i, j) * dQdP(j);
            for (int k = 1; k <= 2; ++k) s += gQQQ(i, j, k) * dQdP(j) * dQdP(k);
        }
        v(i) = s;
    }
    solveNegated(M, v, d2QdP2);
}

void AlbiteOrderCorrection(double Pb, double Tk, double& G, double& H, double& S, double& Cp,
                           double& dCpdT, double& V, double& dVdT, double& dVdP, double& d2VdT2,
                           double& d2VdTdP, double& d2VdP2) {
    // Zeroed first, so the outputs are defined for the early return and also when a fault leaves
    // the function part-way.
    G = H = S = Cp = dCpdT = V = dVdT = dVdP = d2VdT2 = d2VdTdP = d2VdP2 = 0.0;
    if (Tk > kDisorderT) return;
    const double T = Tk, P = Pb;
    // Must come before AlbiteOrderGibbs, AlbDGDT and AlbiteOrderVolume, which read their
    // coefficients at AlbT.
    AlbT = T;

    AlbPair qT, qP, qTT, qTP, qPP;
    // Leaves the equilibrium order in AlbQ, which everything below is evaluated at.
    AlbiteOrderState(P, T, qT, qP, qTT, qTP, qPP);

    G = AlbiteOrderGibbs(T, P);
    // Because G_Q is zero at equilibrium, the partial derivative at fixed order is also the total
    // one. S = -gT therefore includes the (P - 1)/W term and differs from AlbiteOrderEntropy away
    // from 1 bar.
    const double gT = AlbDGDT(T, P, AlbQ);
    H = G - T * gT;
    S = -gT;

    AlbMatrix gQQ, gQQT, gQQP;
    AlbPair gQT, gQP, gQTT, gQTP, gQPP;
    AlbCube gQQQ;
    // Filled afresh because AlbiteOrderState keeps its matrix to itself and has overwritten it
    // with the inverse.
    AlbFillD2GDQ2(gQQ, T, P, AlbQ);
    AlbFillD2GDQDT(gQT, T, P, AlbQ);
    AlbFillD2GDQDP(gQP, T, P, AlbQ);
    AlbFillD3GDQ3(gQQQ, T, P, AlbQ);
    AlbFillD3GDQ2DT(gQQT, T, P, AlbQ);
    AlbFillD3GDQ2DP(gQQP, T, P, AlbQ);
    AlbFillD3GDQDT2(gQTT, T, P, AlbQ);
    AlbFillD3GDQDTDP(gQTP, T, P, AlbQ);
    AlbFillD3GDQDP2(gQPP, T, P, AlbQ);
    const double gTT = AlbD2GDT2(T, P, AlbQ);
    const double gTP = AlbD2GDTP(T, P, AlbQ);
    const double gTTT = AlbD3GDT3(T, P, AlbQ);
    const double gTTP = AlbD3GDT2P(T, P, AlbQ);
    const double gPP = AlbZeroDeriv(T, P, AlbQ);
    const double gTPP = AlbZeroDeriv(T, P, AlbQ);
    const double gPPP = AlbZeroDeriv(T, P, AlbQ);

    // Total derivatives of G along the equilibrium order (chain rule; G_Q
    // vanishes there, so no second derivative of Q multiplies it).
    double fTT = gTT, fTTT = gTTT;
    double vT = gTP, vP = gPP, vTT = gTTP, vTP = gTPP, vPP = gPPP;
    for (int i = 1; i <= 2; ++i) {
        fTT += 2.0 * gQT(i) * qT(i);
        fTTT += 3.0 * gQTT(i) * qT(i) + 3.0 * gQT(i) * qTT(i);
        vT += gQT(i) * qP(i) + gQP(i) * qT(i);
        vP += 2.0 * gQP(i) * qP(i);
        // The factor 2 counts the two T differentiations that can be paired with the single P; vTP
        // below is the mirror case with T and P exchanged.
        vTT += gQTT(i) * qP(i) + 2.0 * gQTP(i) * qT(i) + 2.0 * gQT(i) * qTP(i) + gQP(i) * qTT(i);
        vTP += gQPP(i) * qT(i) + 2.0 * gQTP(i) * qP(i) + gQT(i) * qPP(i) + 2.0 * gQP(i) * qTP(i);
        vPP += 3.0 * gQPP(i) * qP(i) + 3.0 * gQP(i) * qPP(i);
        for (int j = 1; j <= 2; ++j) {
            const double m = gQQ(i, j);
            fTT += m * qT(i) * qT(j);
            fTTT += 3.0 * m * qT(i) * qTT(j) + 3.0 * gQQT(i, j) * qT(i) * qT(j);
            vT += m * qT(i) * qP(j);
            vP += m * qP(i) * qP(j);
            vTT += 2.0 * gQQT(i, j) * qT(i) * qP(j) + gQQP(i, j) * qT(i) * qT(j) + m * qTT(i) * qP(j) +
                   2.0 * m * qT(i) * qTP(j);
            vTP += 2.0 * gQQP(i, j) * qT(i) * qP(j) + gQQT(i, j) * qP(i) * qP(j) + m * qT(i) * qPP(j) +
                   2.0 * m * qTP(i) * qP(j);
            vPP += 3.0 * m * qP(i) * qPP(j) + 3.0 * gQQP(i, j) * qP(i) * qP(j);
            for (int k = 1; k <= 2; ++k) {
                const double c = gQQQ(i, j, k);
                fTTT += c * qT(i) * qT(j) * qT(k);
                vTT += c * qT(i) * qT(j) * qP(k);
                vTP += c * qT(i) * qP(j) * qP(k);
                vPP += c * qP(i) * qP(j) * qP(k);
            }
        }
    }
    // Cp = T dS/dT with S = -G_T; the next line is its derivative by the product rule, which is
    // where the extra -fTT comes from.
    Cp = -T * fTT;
    dCpdT = -T * fTTT - fTT;
    // H / W is the partial P derivative of G, and at equilibrium it is the total one too, so no
    // term from the order's shift is needed.
    V = AlbiteOrderVolume();
    dVdT = vT;
    dVdP = vP;
    d2VdT2 = vTT;
    d2VdTdP = vTP;
    d2VdP2 = vPP;
}

}  // namespace orva
