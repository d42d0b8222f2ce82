#include "models/OlivineModel.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"

namespace orva {

namespace {

// Interaction energy at 1 bar (J) and its rise per bar above 1 bar (J/bar).
constexpr double W0 = 20333.268;
constexpr double WP = 0.03012336;

// Accepted range of the exponent W*(1-X)^2/RT. The lower bound rejects an
// exponent of exactly 0, so each pure end-member (and anything within about
// 5e-14 of it) fails; both bounds are inclusive.
constexpr double kMinExponent = 1e-26 / 3;
constexpr double kMaxExponent = 1e29 / 3;

bool outsideBounds(double e) { return e < kMinExponent || e > kMaxExponent; }

}  // namespace

void ActOlivine(double Tk, double Pb, double X, double& aFo, double& aFa, int& Flag) {
    Trapped(
        [&] {
            if (1.0 - X < 0.0 || X < 0.0) {
                Flag = -1;
                return;
            }
            Flag = 0;
            const double W = W0 + WP * (Pb - 1.0);
            const double RT = mul(R, Tk);
            const double xFa = 1.0 - X;

            const double e1 = div(W * (xFa * xFa), RT);
            if (outsideBounds(e1)) {
                Flag = -1;
                return;
            }
            const double fo = X * X * exp(e1);

            const double e2 = div(W * (X * X), RT);
            if (outsideBounds(e2)) {
                Flag = -1;
                return;
            }
            const double fa = xFa * xFa * exp(e2);

            aFo = fo;
            aFa = fa;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "ActOlivine.");
        });
}

}  // namespace orva
