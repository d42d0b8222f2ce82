/*
 * Searches for the smallest generalised eigenvalue by repeated passes of conjugate-gradient
 * descent on the quotient. Each outer pass recomputes both matrix products from X, restarts along
 * steepest descent and follows up to N directions before rescaling X. Within a pass the products
 * are carried along with X, so each direction costs one product step. A pass that does not lower
 * the starting quotient of the one before, a negligible gradient or a first direction without
 * progress ends the search.
 */
#include "numerics/RayleighQuotient.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"

namespace orva {

namespace {

// Whatever limit the caller passes, an outer pass never starts beyond this
// many product steps.
constexpr int kProductStepBound = 250;

double dot(const DynArray1<Real>& a, const DynArray1<Real>& b, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) s = checked(s + mul(a(i), b(i)));
    return s;
}

}  // namespace

void RQMinimization(Vec<Real> X, Mat<Real> A, Mat<Real> B, double& RQ, int N, int& IPR, bool* faulted) {
    if (faulted) *faulted = false;
    Trapped([&] {
        // IPR becomes the running counter, so the limit must be saved first. A limit of zero or
        // less returns 0 with X and RQ untouched.
        const int L = IPR;
        IPR = 0;
        if (L <= 0) return;

        DynArray1<Real> AX(1, N), BX(1, N), Y(1, N), Z(1, N), g(1, N), t(1, N);
        // A vector whose squared B-norm falls below this has vanished.
        const double TOL = mul(static_cast<double>(N * N), mul(MachEps, MachEps));
        // Quotient at the start of the previous outer pass; the huge initial value lets the first
        // pass go on to the gradient.
        double PA = 1e34;
        bool CONV = false;

        // Y := A v and Z := B' v.
        auto products = [&](auto&& v, DynArray1<Real>& Av, DynArray1<Real>& Bv) {
            for (int i = 1; i <= N; ++i) {
                double sa = 0.0, sb = 0.0;
                for (int j = 1; j <= N; ++j) {
                    sa = checked(sa + mul(A(i, j), v(j)));
                    sb = checked(sb + mul(B(j, i), v(j)));
                }
                Av(i) = sa;
                Bv(i) = sb;
            }
        };

        while (IPR < L && !CONV) {
            products(X, AX, BX);
            ++IPR;
            if (IPR > kProductStepBound) {
                IPR = -1;
                return;
            }
            double XAX = 0.0, XBX = 0.0;
            for (int i = 1; i <= N; ++i) {
                XAX = checked(XAX + mul(X(i), AX(i)));
                XBX = checked(XBX + mul(X(i), BX(i)));
            }
            if (XBX < TOL) {
                IPR = -1;
                return;
            }
            RQ = div(XAX, XBX);
            if (RQ >= PA) {
                CONV = true;
            } else {
                PA = RQ;
                // Gradient of the quotient at X; it vanishes exactly where A x = RQ B x.
                for (int i = 1; i <= N; ++i) g(i) = div(2.0 * (AX(i) - mul(RQ, BX(i))), XBX);
                double GG = dot(g, g, N);
                if (GG <= TOL) {
                    CONV = true;
                } else {
                    for (int i = 1; i <= N; ++i) t(i) = -g(i);
                    int ITN = 0;
                    int COUNT = 0;
                    do {
                        ++ITN;
                        products(t, Y, Z);
                        ++IPR;
                        double TAT = dot(t, Y, N);
                        double XAT = 0.0, XBT = 0.0;
                        for (int i = 1; i <= N; ++i) {
                            XAT = checked(XAT + mul(X(i), Y(i)));
                            XBT = checked(XBT + mul(X(i), Z(i)));
                        }
                        double TBT = dot(t, Z, N);
                        // The quotient along X + S t is stationary where
                        // U S^2 + V S + W = 0.
                        double U = checked(mul(TAT, XBT) - mul(XAT, TBT));
                        double V = checked(mul(TAT, XBX) - mul(XAX, TBT));
                        double W = checked(mul(XAT, XBX) - mul(XAX, XBT));
                        double D = checked(mul(V, V) - 4.0 * mul(U, W));
                        if (std::fabs(D) < MachEps) {
                            IPR = -1;
                            return;
                        }
                        D = sqrt(D);
                        double S;
                        if (V > MachEps)
                            S = div(-2.0 * W, V + D);
                        else
                            S = div(0.5 * (D - V), U);

                        COUNT = 0;
                        XAX = 0.0;
                        XBX = 0.0;
                        for (int i = 1; i <= N; ++i) {
                            // AX and BX follow X by linearity, which saves a product; the rounding
                            // this gathers is cleared when the next outer pass recomputes them.
                            AX(i) = AX(i) + mul(S, Y(i));
                            BX(i) = BX(i) + mul(S, Z(i));
                            double w = X(i);
                            X(i) = w + mul(S, t(i));
                            // Unchanged relative to a magnitude of 10.
                            if (std::fabs((w + 10.0) - (X(i) + 10.0)) <= MachEps) ++COUNT;
                            XAX = checked(XAX + mul(X(i), AX(i)));
                            XBX = checked(XBX + mul(X(i), BX(i)));
                        }
                        if (XBX <= TOL) {
                            IPR = -1;
                            return;
                        }
                        double PN = div(XAX, XBX);
                        if (COUNT >= N || PN >= RQ) {
                            // No progress along this direction.
                            if (ITN == 1) CONV = true;
                            ITN = N + 1;
                        } else {
                            RQ = PN;
                            for (int i = 1; i <= N; ++i) g(i) = div(2.0 * (AX(i) - mul(PN, BX(i))), XBX);
                            GG = dot(g, g, N);
                            if (GG > TOL) {
                                // beta makes the next direction conjugate to t under the
                                // quotient's Hessian at the new X, so XBT must be formed again.
                                // Terms in g.t are left out because an exact line search makes
                                // them zero.
                                XBT = 0.0;
                                double TABT = 0.0, beta = 0.0;
                                for (int i = 1; i <= N; ++i) {
                                    XBT = checked(XBT + mul(Z(i), X(i)));
                                    TABT = checked(TABT + mul(Y(i) - mul(PN, Z(i)), t(i)));
                                }
                                for (int i = 1; i <= N; ++i)
                                    beta = checked(beta + mul(g(i), (Y(i) - mul(PN, Z(i))) - mul(XBT, g(i))));
                                beta = div(beta, TABT);
                                for (int i = 1; i <= N; ++i) t(i) = mul(beta, t(i)) - g(i);
                            }
                        }
                    } while (ITN < N && COUNT != N && GG > TOL && !CONV);
                }
            }
            // Scaling leaves the quotient unchanged but keeps X at a size that suits the absolute
            // tests on XBX and on unchanged components.
            double XX = 0.0;
            for (int i = 1; i <= N; ++i) XX = checked(XX + mul(X(i), X(i)));
            const double norm = sqrt(XX);
            for (int i = 1; i <= N; ++i) X(i) = div(X(i), norm);
        }
        // The limit is tested only between passes, so a pass can overrun it: with L = 5 and N = 3,
        // two full passes of 4 steps give -8. The sign changes even if the last pass converged.
        if (IPR > L) IPR = -IPR;
    },
    [&](const Fault& f) {
        // X is updated in place, so after a fault it may hold a partly taken step.
        if (faulted)
            *faulted = true;
        else
            ReportFault(f, "RQMinimization.");
    });
}

}  // namespace orva
