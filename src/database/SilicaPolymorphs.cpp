// The three SiO2 polymorphs, each in two forms separated by its lambda
// transition Tl(P) = Tl(1 bar) + k (P - 1):
//  - at or below Tl(P) the low (alpha) form: the end-member row's H0, S0 and
//    volume coefficients plus a lambda heat capacity (T + dT)(L1 + L2 (T + dT))^2
//    whose window moves with the transition (dT = Tl(1 bar) - Tl(P)), so that
//    the lambda Gibbs energy also has a volume; the whole form then moved in
//    G and H by its gap to the high form at Tl(P), which meets the two forms
//    there at every pressure (polymorph() says why and how);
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

// G, H, S, Cp and V of one form of a polymorph at (T, P), as its constants
// give them, before the low form is brought to meet the high one.
struct FormValues {
    double G, H, S, Cp, V;
};

FormValues form(const PolymorphConstants& c, const BermanRow& r, const TemperaturePowers& tp, double P,
                bool high) {
    const double T = tp.t;
    const double tLambda = r.TL + c.dTdP * (P - 1.0);

    const double cpB = BermanCp(r, tp);
    double h1, s1, cp1, v1;
    double vLambda = 0.0;
    if (high) {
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
    FormValues f;
    f.G = h1 - T * s1 + W;
    f.H = h1 + W - T * dVdT * dP;
    f.S = s1 - dVdT * dP;
    f.Cp = cp1 - 2.0 * T * r.V0 * r.V4 * dP;
    f.V = vLambda + r.V0 * (1.0 + v1 * dP + r.V2 * dP * dP + r.V3 * theta + r.V4 * theta * theta);
    return f;
}

void polymorph(const PolymorphConstants& c, const TemperaturePowers& tp, double P) {
    const BermanRow r = LoadBermanRow(c.species);
    const double tLambda = r.TL + c.dTdP * (P - 1.0);

    FormValues f;
    if (tp.t > tLambda) {
        f = form(c, r, tp, P, true);
    } else {
        f = form(c, r, tp, P, false);

        // As the constants stand, the high form lies below the low one at
        // Tl(P) (by 1.0 kJ/mol for quartz at 1 bar, 1.6 at 10 kbar), so G
        // would jump there and the polymorph's stability with it: quartz
        // would vanish below its transition. The high forms are what every
        // run above the transitions uses and stay as they are; the low form
        // is moved by the gap, taken at Tl(P). A function of P alone, the
        // gap leaves S and Cp as they are, adds to G and H alike, and its
        // pressure derivative along the moving transition is the extra
        // volume: d(gap)/dP = dV - (dTl/dP) dS at Tl(P). G is then
        // continuous at the transition at every pressure, H steps by Tl dS
        // and V by (dTl/dP) dS, the Clapeyron slope. The price is in the
        // low forms' volumes, which the high forms' fix at the transition:
        // low quartz at 1 bar is 0.75 cm3/mol below its row's volume,
        // low cristobalite 1.3.
        const TemperaturePowers atTl(tLambda);
        const FormValues high = form(c, r, atTl, P, true);
        const FormValues low = form(c, r, atTl, P, false);
        const double gap = high.G - low.G;
        const double gapVolume = (high.V - low.V) - c.dTdP * (high.S - low.S);
        f.G += gap;
        f.H += gap;
        f.V += gapVolume;
    }

    const int k = c.species;
    EndmemberG0(k) = f.G;
    EndmemberH0(k) = f.H;
    EndmemberS0(k) = f.S;
    EndmemberCp0(k) = f.Cp;
    EndmemberV0(k) = f.V;
}

}  // namespace

void GibbsSilica(double Tk, double Pb) {
    const TemperaturePowers tp(Tk);
    for (const auto& c : kPolymorphs) polymorph(c, tp, Pb);
}

}  // namespace orva
