// The three SiO2 polymorphs, each in two forms separated by its lambda
// transition Tl(P) = Tl(1 bar) + k (P - 1):
//  - at or below Tl(P) the low (alpha) form: the end-member row's H0, S0 and
//    volume coefficients plus a lambda heat capacity (T + dT)(L1 + L2 (T + dT))^2
//    whose window moves with the transition (dT = Tl(1 bar) - Tl(P)), so that
//    the lambda Gibbs energy also has a volume;
//  - above it the high (beta) form: its own H and S at 298.15 K and first
//    volume coefficient, the row's heat capacity and other volume terms, and
//    no lambda term.
// Tridymite's transition does not move with pressure. Units: K, bar, J/mol,
// J/(mol K), J/bar.
#include "database/SilicaPolymorphs.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/StandardStates.h"
#include "database/BermanIntegrals.h"

namespace orva {

namespace {

struct PolymorphConstants {
    int species;
    double dTdP;     // K/bar: slope of the transition with pressure
    double tWindow;  // K: lower end of the lambda window at 1 bar
    double hHigh;    // J/mol: high form's H at 298.15 K
    double sHigh;    // J/(mol K): high form's S at 298.15 K
    double v1High;   // 1/bar: high form's first volume coefficient
};

constexpr PolymorphConstants kPolymorphs[3] = {
    {26, 0.0237, 373.0, -909627.0, 44.207, -1.238e-06},   // quartz
    {27, 0.0, 298.15, -908045.0, 45.524, -7.4e-07},       // tridymite
    {28, 0.048, 298.15, -907377.0, 46.029, -1.1e-06},     // cristobalite
};

void polymorph(const PolymorphConstants& c, const TemperaturePowers& tp, double P) {
    const BermanRow r = LoadBermanRow(c.species);
    const double T = tp.t;
    const double tLambda = r.TL + c.dTdP * (P - 1.0);

    const double cpB = BermanCp(r, tp);
    double h1, s1, cp1, v1;
    double vLambda = 0.0;
    if (T > tLambda) {
        h1 = c.hHigh + BermanEnthalpyIntegral(r, tp);
        s1 = c.sHigh + BermanEntropyIntegral(r, tp);
        cp1 = cpB;
        v1 = c.v1High;
    } else {
        h1 = r.H0 + BermanEnthalpyIntegral(r, tp);
        s1 = r.S0 + BermanEntropyIntegral(r, tp);
        v1 = r.V1;

        // Lambda heat capacity as a cubic in T, with the window shifted by dT.
        const double dT = r.TL - tLambda;
        const double d = -c.dTdP;  // d(dT)/dP
        const double t1 = c.tWindow - dT;
        const double L1 = r.L1, L2 = r.L2;
        const double c0 = dT * (L1 + L2 * dT) * (L1 + L2 * dT);
        const double c1 = L1 * L1 + 4.0 * L1 * L2 * dT + 3.0 * L2 * L2 * dT * dT;
        const double c2 = 2.0 * L1 * L2 + 3.0 * L2 * L2 * dT;
        const double c3 = L2 * L2;
        const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
        const double t12 = t1 * t1, t13 = t12 * t1, t14 = t13 * t1;
        const double lnT1 = ln(div(T, t1));

        const double hLambda = c0 * (T - t1) + (c1 / 2.0) * (T2 - t12) + (c2 / 3.0) * (T3 - t13) +
                               (c3 / 4.0) * (T4 - t14);
        const double sLambda = c0 * lnT1 + c1 * (T - t1) + (c2 / 2.0) * (T2 - t12) + (c3 / 3.0) * (T3 - t13);
        h1 += hLambda;
        s1 += sLambda;
        const double u = T + dT;
        cp1 = cpB + u * (L1 + L2 * u) * (L1 + L2 * u);

        // Pressure derivative of hLambda - T sLambda: the coefficients move
        // with dT, and so does the window's lower end t1.
        const double dc0 = c1 * d;
        const double dc1 = (4.0 * L1 * L2 + 6.0 * L2 * L2 * dT) * d;
        const double dc2 = 3.0 * L2 * L2 * d;
        const double u1 = t1 + dT;
        const double cpLambdaT1 = u1 * (L1 + L2 * u1) * (L1 + L2 * u1);
        vLambda = dc0 * (T - t1) + (dc1 / 2.0) * (T2 - t12) + (dc2 / 3.0) * (T3 - t13) -
                  T * (dc0 * lnT1 + dc1 * (T - t1) + (dc2 / 2.0) * (T2 - t12)) +
                  d * cpLambdaT1 * (1.0 - div(T, t1));
    }

    // Pressure terms, with the first volume coefficient of the form in use.
    const double theta = T - TRef;
    const double dP = P - 1.0;
    const double W = r.V0 * ((1.0 - v1 + r.V2 + r.V3 * theta + r.V4 * theta * theta) * dP +
                             (v1 / 2.0 - r.V2) * (P * P - 1.0) + (r.V2 / 3.0) * (P * P * P - 1.0));
    const double dVdT = r.V0 * (r.V3 + 2.0 * r.V4 * theta);
    const int k = c.species;
    EndmemberG0(k) = h1 - T * s1 + W;
    EndmemberH0(k) = h1 + W - T * dVdT * dP;
    EndmemberS0(k) = s1 - dVdT * dP;
    EndmemberCp0(k) = cp1 - 2.0 * T * r.V0 * r.V4 * dP;
    EndmemberV0(k) = vLambda + r.V0 * (1.0 + v1 * dP + r.V2 * dP * dP + r.V3 * theta + r.V4 * theta * theta);
}

}  // namespace

void GibbsSilica(double Tk, double Pb) {
    const TemperaturePowers tp(Tk);
    for (const auto& c : kPolymorphs) polymorph(c, tp, Pb);
}

}  // namespace orva
