#include "numerics/VarMet.h"

#include <algorithm>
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

namespace {

// The arithmetic of a block of the minimiser: checked, or plain where the
// magnitudes of the block's inputs prove that none of its operations can
// overflow or divide by zero. There every checked operation returns what the
// plain one returns, so the results are the same bits either way; the plain
// one saves the tests, which dominate a pass over three unknowns.
struct CheckedArithmetic {
    static double mul(double a, double b) { return orva::mul(a, b); }
    static double div(double a, double b) { return orva::div(a, b); }
    // What a table of Reals does when v is stored in it.
    static double stored(double v) { return checked(v); }
};
struct PlainArithmetic {
    static double mul(double a, double b) { return a * b; }
    static double div(double a, double b) { return a / b; }
    static double stored(double v) { return v; }
};

// Largest magnitude among v[0..n-1] (all finite).
double largest(const double* v, int n) {
    double m = 0.0;
    for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

// The work vectors and matrix of a minimisation as plain arrays of the
// problem's size: Fixed unknowns known when compiling (three), or 0 for any
// N up to VarMetMaxUnknowns. Element i - 1 holds unknown i. BINV the
// inverse-Hessian estimate, XOLD the last accepted point (and a work vector
// of the update), C the previous gradient and then its change, T the
// direction and then the step taken, g the gradient a block works on. Every
// value the tables would have checked on storing is checked here as it is
// formed, in the same order, so the results and the faults are the same.
template <int Fixed>
struct VarMetWork {
    static constexpr int kMax = Fixed > 0 ? Fixed : VarMetMaxUnknowns;
    int n = 0;
    double BINV[kMax][kMax];
    double XOLD[kMax], C[kMax], T[kMax], g[kMax];
    double GRADPROJ = 0.0, STEP = 0.0, D1 = 0.0, D2 = 0.0;

    double largestOfBINV() const {
        double m = 0.0;
        for (int i = 0; i < n; ++i) m = std::max(m, largest(BINV[i], n));
        return m;
    }

    // BINV at a restart: the caller's estimate, symmetric to the last bit as
    // the plain update needs it, or the identity.
    void resetMetric(bool callers, const VarMetSteps& Steps, int N, Vec<Real> X) {
        if (callers) {
            Array2<Real, 1, VarMetMaxUnknowns, 1, VarMetMaxUnknowns> B;
            Steps.Metric(N, X, B);
            for (int i = 0; i < n; ++i)
                for (int j = i; j < n; ++j) BINV[i][j] = BINV[j][i] = B(i + 1, j + 1);
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) BINV[i][j] = i == j ? 1.0 : 0.0;
        }
    }

    // The direction T = -BINV g and its slope GRADPROJ = T.g. With every
    // input at most 1e100 the products stay below 1e200, T below 3e200 and
    // the slope below 1e301.
    template <class A>
    void direction(A) {
        for (int i = 0; i < n; ++i) {
            double t = 0.0;
            for (int j = 0; j < n; ++j) t -= A::mul(BINV[i][j], g[j]);
            T[i] = A::stored(t);
            GRADPROJ += A::mul(T[i], g[i]);
        }
    }
    // The step taken and the change of the gradient, and their product D1.
    // T at most 1e100 and g and C at most 1e100 keep D1 below 1e201.
    template <class A>
    void stepTaken(A) {
        for (int i = 0; i < n; ++i) {
            // STEP is at most 1: the product needs no test.
            T[i] = STEP * T[i];
            C[i] = A::stored(g[i] - C[i]);
            D1 += A::mul(T[i], C[i]);
        }
    }
    // BINV C (into XOLD) and D2 = 1 + C.BINV C / D1. BINV and C at most
    // 1e50 and D1 at least 1e-50: XOLD below 1e101, D2 below 1e202.
    template <class A>
    void curvature(A) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            for (int j = 0; j < n; ++j) s += A::mul(BINV[i][j], C[j]);
            XOLD[i] = A::stored(s);
        }
        for (int i = 0; i < n; ++i) sum += A::mul(XOLD[i], C[i]);
        D2 = 1.0 + A::div(sum, D1);
    }
    // The BFGS update of the inverse Hessian. Checked, element by element
    // in the order of the rows.
    void updateChecked() {
        using A = CheckedArithmetic;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                BINV[i][j] = A::stored(BINV[i][j] - A::div(A::mul(T[i], XOLD[j]) + A::mul(XOLD[i], T[j]) -
                                                               A::mul(D2, A::mul(T[i], T[j])),
                                                           D1));
    }
    // Plain, with BINV, C and T at most 1e50, D1 at least 1e-50 and D2 at
    // most 1e100: numerators below 1e201, quotients below 1e251. The update
    // of element (j, i) is that of (i, j) with the factors of each product
    // and the terms of the sum swapped, the same bits, and BINV starts
    // symmetric (the identity or the caller's estimate): it stays symmetric,
    // and each pair is formed once.
    void updatePlain() {
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) {
                BINV[i][j] = BINV[i][j] - (T[i] * XOLD[j] + XOLD[i] * T[j] - D2 * (T[i] * T[j])) / D1;
                BINV[j][i] = BINV[i][j];
            }
    }
    // The update after a step, its arithmetic plain where the magnitudes
    // allow. False when the step gives no positive curvature (D1 <= 0): the
    // metric then restarts.
    bool update() {
        D1 = 0.0;
        if (largest(T, n) <= 1e100 && largest(g, n) <= 1e100 && largest(C, n) <= 1e100)
            stepTaken(PlainArithmetic{});
        else
            stepTaken(CheckedArithmetic{});
        checked(D1);
        if (!(D1 > 0.0)) return false;
        const bool small = largestOfBINV() <= 1e50 && largest(C, n) <= 1e50 && D1 >= 1e-50;
        if (small)
            curvature(PlainArithmetic{});
        else
            curvature(CheckedArithmetic{});
        if (small && largest(T, n) <= 1e50 && std::fabs(D2) <= 1e100)
            updatePlain();
        else
            updateChecked();
        return true;
    }
};

// The minimisation (see VarMetWork for its work arrays).
template <int Fixed>
void minimise(int Index, double Tk, double Pb, int N, Vec<Real> X, double& FMin, Vec<Real> Params,
              double Tol, int& Flag, VarMetObjective objective, const VarMetSteps& Steps) {
    VarMetWork<Fixed> w;
    const int n = Fixed > 0 ? Fixed : N;
    w.n = n;
    auto& XOLD = w.XOLD;
    auto& C = w.C;
    auto& T = w.T;
    auto& g = w.g;
    double& GRADPROJ = w.GRADPROJ;
    double& STEP = w.STEP;
    // The objective writes the gradient into GR; g is the copy a block works
    // on.
    Array1<Real, 1, VarMetMaxUnknowns> GR;

    auto evaluate = [&](int mode) {
        Flag = 0;
        if (objective)
            objective(Index, Tk, Pb, N, X, FMin, GR, Params, mode, Flag);
        else
            RosenbrockTest(X, FMin, GR, Flag);
    };
    auto readGradient = [&] {
        for (int i = 0; i < n; ++i) g[i] = GR(i + 1);
    };

    evaluate(-1);
    if (Flag == -1) return;
    double F = FMin;
    int GRADCOUNT = 1;
    evaluate(0);
    int ILAST = GRADCOUNT;
    int COUNT = 0;
    bool metricFailed = false;
    do {
        const bool reset = ILAST == GRADCOUNT;
        if (reset) w.resetMetric(Steps.Metric && !metricFailed, Steps, N, X);
        // The gradient now in GR: that of the last accepted point, or of the
        // last trial of a line search that accepted none.
        readGradient();
        for (int i = 0; i < n; ++i) {
            XOLD[i] = X(i + 1);
            C[i] = g[i];
        }
        GRADPROJ = 0.0;
        if (w.largestOfBINV() <= 1e100 && largest(g, n) <= 1e100)
            w.direction(PlainArithmetic{});
        else
            w.direction(CheckedArithmetic{});
        checked(GRADPROJ);
        if (GRADPROJ > 0.0) {
            // Not a descent direction: start again from the first estimate.
            // The caller's estimate is of no use where it gives no descent
            // right where it was taken (it is not positive definite there,
            // and would give the same direction again): the identity then,
            // for the rest of the search.
            if (reset && Steps.Metric) metricFailed = true;
            ILAST = GRADCOUNT;
            COUNT = 0;
        } else {
            STEP = Steps.FirstStep;
            bool ACCEPT = false;
            do {
                COUNT = 0;
                for (int i = 0; i < n; ++i) {
                    // STEP is at most 1: the product needs no test.
                    X(i + 1) = XOLD[i] + STEP * T[i];
                    if (std::fabs(XOLD[i] - X(i + 1)) < Tol) ++COUNT;
                }
                if (COUNT < n) {
                    evaluate(-1);
                    ACCEPT = Flag == 0 && FMin <= F + GRADPROJ * STEP * Tol;
                    if (!ACCEPT) STEP = 0.3 * STEP;
                }
            } while (COUNT != n && !ACCEPT);
            if (COUNT < n) {
                F = FMin;
                evaluate(0);
                ++GRADCOUNT;
                readGradient();
                if (!w.update()) ILAST = GRADCOUNT;
            } else if (ILAST < GRADCOUNT) {
                // No step moved a component by Tol: one more pass from the
                // identity before giving up.
                COUNT = 0;
                ILAST = GRADCOUNT;
            }
        }
    } while (!(COUNT == n && ILAST == GRADCOUNT));
    FMin = F;
    for (int i = 0; i < n; ++i) {
        X(i + 1) = XOLD[i];
        if (std::fabs(X(i + 1)) < 1e-7) X(i + 1) = 0.0;
    }
    Flag = 0;
}

}  // namespace

void VarMet(int Index, double Tk, double Pb, int N, Vec<Real> X, double& FMin, Vec<Real> Params,
            double& Tol, int& Flag, VarMetObjective objective, const VarMetSteps& Steps) {
    if (Tol == 0.0) Tol = 1e-6;
    Trapped(
        [&] {
            if (N < 1 || N > VarMetMaxUnknowns) RaiseSubscriptFault();
            if (!(Steps.FirstStep > 0.0 && Steps.FirstStep <= 1.0)) RaiseFault(FaultKind::InvalidCall);
            if (N == 3)
                minimise<3>(Index, Tk, Pb, N, X, FMin, Params, Tol, Flag, objective, Steps);
            else
                minimise<0>(Index, Tk, Pb, N, X, FMin, Params, Tol, Flag, objective, Steps);
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "VarMet.");
        });
}

}  // namespace orva
