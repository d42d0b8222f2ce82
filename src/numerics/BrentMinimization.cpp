#include "numerics/BrentMinimization.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"

namespace orva {

namespace {

// One step of the iteration: the convergence test, then the parabolic or
// golden-section step to the next abscissa.
void iterate(BrentState& s, double Tol, double& XOut, double& FOut, int& Flag) {
    s.xm = (s.a + s.b) * 0.5;
    s.tol1 = std::fabs(s.x) * Tol + MachEps;
    s.tol2 = 2.0 * s.tol1;
    if (std::fabs(s.x - s.xm) <= s.tol2 - (s.b - s.a) * 0.5) {
        Flag = -1;
        XOut = s.x;
        FOut = s.fx;
        return;
    }
    bool golden = true;
    if (std::fabs(s.e) > s.tol1) {
        s.r = mul(s.x - s.w, s.fx - s.fv);
        s.q = mul(s.x - s.v, s.fx - s.fw);
        s.p = checked(mul(s.x - s.v, s.q) - mul(s.x - s.w, s.r));
        s.q = checked(2.0 * (s.q - s.r));
        if (s.q > 0.0) s.p = -s.p;
        s.q = std::fabs(s.q);
        s.etemp = s.e;
        s.e = s.d;
        if (std::fabs(s.p) < std::fabs(0.5 * s.q * s.etemp) && s.p > mul(s.q, s.a - s.x) &&
            s.p < mul(s.q, s.b - s.x)) {
            golden = false;
            s.d = div(s.p, s.q);
            s.u = s.x + s.d;
            if (s.u - s.a < s.tol2 || s.b - s.u < s.tol2)
                s.d = s.xm - s.x >= 0.0 ? std::fabs(s.tol1) : -std::fabs(s.tol1);
        }
    }
    if (golden) {
        s.e = s.x >= s.xm ? s.a - s.x : s.b - s.x;
        s.d = GoldenSectionFactor * s.e;
    }
    if (std::fabs(s.d) >= s.tol1)
        s.u = s.x + s.d;
    else
        s.u = s.d > 0.0 ? s.x + std::fabs(s.tol1) : s.x - std::fabs(s.tol1);
    XOut = s.u;
    Flag = 1;
}

}  // namespace

void BrentMinimization(BrentState& s, double A, double X, double B, double FX, double Tol,
                       double& XOut, double& FOut, int& Flag) {
    Trapped(
        [&] {
            if (Flag != 1) {
                checked(A);
                checked(B);
                checked(X);
                checked(FX);  // a value that is not a number cannot be compared
                if (A < B) {
                    s.a = A;
                    s.b = B;
                } else {
                    s.a = B;
                    s.b = A;
                }
                s.x = s.w = s.v = X;
                s.fx = s.fw = s.fv = FX;
                s.e = 0.0;
                s.d = 0.0;
                s.count = 0;
            } else {
                // Count first: whatever follows, a caller that keeps calling
                // reaches the evaluation limit.
                ++s.count;
                s.fu = checked(FX);
                if (s.fu <= s.fx) {
                    if (s.u >= s.x)
                        s.a = s.x;
                    else
                        s.b = s.x;
                    s.v = s.w;
                    s.fv = s.fw;
                    s.w = s.x;
                    s.fw = s.fx;
                    s.x = s.u;
                    s.fx = s.fu;
                } else {
                    if (s.u < s.x)
                        s.a = s.u;
                    else
                        s.b = s.u;
                    if (s.fu <= s.fw || s.w == s.x) {
                        s.v = s.w;
                        s.fv = s.fw;
                        s.w = s.u;
                        s.fw = s.fu;
                    } else if (s.fu <= s.fv || s.v == s.x || s.v == s.w) {
                        s.v = s.u;
                        s.fv = s.fu;
                    }
                }
                if (s.count >= BrentEvaluationLimit) {
                    XOut = s.x;
                    FOut = s.fx;
                    Flag = -2;
                    return;
                }
            }
            iterate(s, Tol, XOut, FOut, Flag);
        },
        [&](const Fault& f) {
            ReportFault(f, "BrentMinimization.");
            // A fault ends the search: the caller gets the best point so far
            // and the terminal code of an exhausted search, so that no loop
            // can go on asking for evaluations.
            XOut = s.x;
            FOut = s.fx;
            Flag = -2;
        });
}

}  // namespace orva
