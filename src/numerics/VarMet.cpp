#include "numerics/VarMet.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"

namespace orva {

namespace {

double rosenbrock(double x1, double x2) {
    double a = 1.0 - x1;
    double b = x2 - mul(x1, x1);
    return checked(a * a + 100.0 * mul(b, b));
}

}  // namespace

void RosenbrockTest(Vec<Real> X, double& F, Vec<Real> Grad, int& /*Flag*/) {
    F = rosenbrock(X(1), X(2));
    for (int i = 1; i <= 2; ++i) {
        X(i) -= 1e-6;
        double fminus = rosenbrock(X(1), X(2));
        X(i) += 2e-6;
        double fplus = rosenbrock(X(1), X(2));
        X(i) -= 1e-6;
        Grad(i) = (fplus - fminus) / 2e-6;
    }
}

void VarMet(int Index, double Tk, double Pb, int N, Vec<Real> X, double& FMin, Vec<Real> Params,
            double& Tol, int& Flag, VarMetObjective objective) {
    // Fixed work storage: the problems are small (order parameters or the
    // fractions of one phase), and the rhombohedral oxide calls this four
    // times per activity evaluation, so nothing is allocated.
    Array2<Real, 1, VarMetMaxUnknowns, 1, VarMetMaxUnknowns> BINV;
    Array1<Real, 1, VarMetMaxUnknowns> GR, XOLD, C, T;
    if (Tol == 0.0) Tol = 1e-6;

    auto evaluate = [&](int mode) {
        Flag = 0;
        if (objective)
            objective(Index, Tk, Pb, N, X, FMin, GR, Params, mode, Flag);
        else
            RosenbrockTest(X, FMin, GR, Flag);
    };

    Trapped(
        [&] {
            if (N < 1 || N > VarMetMaxUnknowns) RaiseSubscriptFault();
            evaluate(-1);
            if (Flag == -1) return;
            double F = FMin;
            int GRADCOUNT = 1;
            evaluate(0);
            int ILAST = GRADCOUNT;
            int COUNT = 0;
            do {
                if (ILAST == GRADCOUNT) {
                    for (int i = 1; i <= N; ++i)
                        for (int j = 1; j <= N; ++j) BINV(i, j) = i == j ? 1.0 : 0.0;
                }
                for (int i = 1; i <= N; ++i) {
                    XOLD(i) = X(i);
                    C(i) = GR(i);
                }
                double GRADPROJ = 0.0;
                for (int i = 1; i <= N; ++i) {
                    double t = 0.0;
                    for (int j = 1; j <= N; ++j) t -= mul(BINV(i, j), GR(j));
                    T(i) = t;
                    GRADPROJ += mul(T(i), GR(i));
                }
                checked(GRADPROJ);
                if (GRADPROJ > 0.0) {
                    // Not a descent direction: start again from the identity.
                    ILAST = GRADCOUNT;
                    COUNT = 0;
                } else {
                    double STEP = 0.01;
                    bool ACCEPT = false;
                    do {
                        COUNT = 0;
                        for (int i = 1; i <= N; ++i) {
                            X(i) = XOLD(i) + mul(STEP, T(i));
                            if (std::fabs(XOLD(i) - X(i)) < Tol) ++COUNT;
                        }
                        if (COUNT < N) {
                            evaluate(-1);
                            ACCEPT = Flag == 0 && FMin <= F + GRADPROJ * STEP * Tol;
                            if (!ACCEPT) STEP = 0.3 * STEP;
                        }
                    } while (COUNT != N && !ACCEPT);
                    if (COUNT < N) {
                        F = FMin;
                        evaluate(0);
                        ++GRADCOUNT;
                        double D1 = 0.0;
                        for (int i = 1; i <= N; ++i) {
                            T(i) = STEP * T(i);
                            C(i) = GR(i) - C(i);
                            D1 += mul(T(i), C(i));
                        }
                        checked(D1);
                        if (D1 > 0.0) {
                            // BFGS update of the inverse Hessian.
                            double sum = 0.0;
                            for (int i = 1; i <= N; ++i) {
                                double s = 0.0;
                                for (int j = 1; j <= N; ++j) s += mul(BINV(i, j), C(j));
                                XOLD(i) = s;
                            }
                            for (int i = 1; i <= N; ++i) sum += mul(XOLD(i), C(i));
                            double D2 = 1.0 + div(sum, D1);
                            // The update is symmetric in i and j to the last
                            // bit (its products and sums commute), and the
                            // estimate starts as the identity: each pair is
                            // computed once.
                            for (int i = 1; i <= N; ++i)
                                for (int j = i; j <= N; ++j) {
                                    BINV(i, j) = BINV(i, j) - div(mul(T(i), XOLD(j)) + mul(XOLD(i), T(j)) -
                                                                      mul(D2, mul(T(i), T(j))),
                                                                  D1);
                                    BINV(j, i) = BINV(i, j);
                                }
                        } else {
                            ILAST = GRADCOUNT;
                        }
                    } else if (ILAST < GRADCOUNT) {
                        // No step moved a component by Tol: one more pass
                        // from the identity before giving up.
                        COUNT = 0;
                        ILAST = GRADCOUNT;
                    }
                }
            } while (!(COUNT == N && ILAST == GRADCOUNT));
            FMin = F;
            for (int i = 1; i <= N; ++i) {
                X(i) = XOLD(i);
                if (std::fabs(X(i)) < 1e-7) X(i) = 0.0;
            }
            Flag = 0;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "VarMet.");
        });
}

}  // namespace orva
