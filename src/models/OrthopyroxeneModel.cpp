#include "models/OrthopyroxeneModel.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"

namespace orva {

namespace {

// Gas constant in calories, and half of it: the Newton derivative carries
// d ln(...)/dQ = -1/2 (sum of the reciprocal site fractions).
constexpr double RCal = 1.98726;     // cal/(mol K)
constexpr double HalfRCal = 0.99363;  // cal/(mol K)

constexpr double W = 2000;        // cal, regular-solution parameter of each site
constexpr double WP = 0.0135;     // cal/bar, on the bulk Mg-Fe interaction, times (P - 1)
constexpr double Gr = -450;       // cal, reciprocal (cross-site) energy
constexpr double GExchange = -1870;      // cal, Mg-Fe exchange between the sites at 1 bar
constexpr double GExchangeP = -0.029;    // cal/bar, its pressure term, times (P - 1)

constexpr double kTolerance = 1e-7;  // on the change of Q between Newton steps
constexpr int kMaxSteps = 250;
// |1 - 2X| at or beyond this is treated as ideal: X <= 0.00005 or X >= 0.99995.
constexpr double kIdealLimit = 0.9999;
// D = 1 - 2X is nudged off exactly 0, where the symmetric start Q = 0 is a
// stationary point of the iteration.
constexpr double kSymmetricNudge = 0.000001;

// Admissible range of each activity-coefficient exponent. The lower bound
// rejects a zero or negative exponent.
constexpr double kMinExponent = 1e-26 / 3;
constexpr double kMaxExponent = 1e29 / 3;

bool outsideBounds(double e) { return e < kMinExponent || e > kMaxExponent; }

}  // namespace

void ActOpx(double Tk, double Pb, double X, double& aEn, double& aFs, int& Flag) {
    Trapped(
        [&] {
            double D = 1 - 2 * X;
            if (D < -1 || D > 1) {
                Flag = -1;
                return;
            }
            if (D <= -kIdealLimit || D >= kIdealLimit) {
                aEn = X;
                aFs = 1 - X;
                return;
            }
            Flag = 0;
            if (D == 0) D = kSymmetricNudge;

            const double dP = Pb - 1;
            const double C = 2 * W - Gr + WP * dP;  // cal: d(energy)/dQ per unit Q
            const double eps = MachEps;
            const double lower = std::max(D - 1 + eps, -D - 1 + eps);
            const double upper = std::min(D + 1 - eps, 1 - D - eps);

            double Q = 0, prevQ = 2;
            int steps = 0;
            double mg1 = 0, mg2 = 0, fe1 = 0, fe2 = 0;
            while (std::fabs(Q - prevQ) > kTolerance) {
                if (++steps > kMaxSteps) {
                    Flag = -1;
                    return;
                }
                mg1 = (1 - D + Q) / 2;
                mg2 = (1 - D - Q) / 2;
                fe1 = (1 + D - Q) / 2;
                fe2 = (1 + D + Q) / 2;
                const double L = ln(div(mg2 * fe1, mg1 * fe2));
                const double u = GExchange + GExchangeP * dP - RCal * Tk * L;
                const double F = u - Q * C;
                const double dF =
                    HalfRCal * Tk * (div(1, mg1) + div(1, mg2) + div(1, fe1) + div(1, fe2)) - C;
                prevQ = Q;
                Q = Q - div(F, dF);
                if (Q < lower) Q = lower;
                if (Q > upper) Q = upper;
            }

            // Site fractions of the last pass, from the Q before the final
            // step (within the tolerance of the final Q).
            const double RT = RCal * Tk;
            const double eEn = div(W * (fe1 * fe1 + fe2 * fe2) + Gr * fe1 * fe2 + WP * dP * (1 - X) * (1 - X), RT);
            if (outsideBounds(eEn)) {
                Flag = -1;
                return;
            }
            const double en = mg1 * mg2 * exp(eEn);
            const double eFs = div(W * (mg1 * mg1 + mg2 * mg2) + Gr * mg1 * mg2 + WP * dP * X * X, RT);
            if (outsideBounds(eFs)) {
                Flag = -1;
                return;
            }
            const double fs = fe1 * fe2 * exp(eFs);
            if (en < 0 || fs < 0) {
                Flag = -1;
                return;
            }
            aEn = en;
            aFs = fs;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "ActOpx.");
        });
}

}  // namespace orva
