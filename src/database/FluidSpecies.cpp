// Standard states of the six fluid species and of dissolved CO2.
//
// A fluid species is its ideal gas (heat-capacity polynomial integrated from
// 298.15 K) corrected by the fugacity coefficient of the pure species from
// the mixed-fluid equation of state: G = G_ig + R T (ln P + ln phi),
// H = H_ig + HRes. The heat capacity takes the residual term as
// Cp = Cp_ig - HRes / (T - 298.15), an approximation that is not the
// temperature derivative of H; the stored results depend on it.
//
// CO2 dissolved in the silicate liquid is the 1-bar fluid plus the integral of
// a volume polynomial in P and T (SI units inside: Pa, m3/mol); its entropy,
// enthalpy and heat capacity are central differences of G with a 0.1 K step.
//
// Units: T in K, P in bar, J/mol, J/(mol K), J/bar; R = 8.3143 J/(mol K).
#include "database/FluidSpecies.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "database/FluidEquationOfState.h"

namespace orva {

namespace {

constexpr int kNumericSpecies = 2;  // CO2, the only species of the numeric route
constexpr double kNumericStep = 0.1;  // K

// Ideal-gas data by FluidSpeciesIndex 1..6 (d and f are zero for all six; the
// H2S e coefficient is positive).
constexpr GasData kGasData[7] = {
    {},
    {-241818.46, 188.715, 46.461, 0.005966, 6.32e6, 0, -7.957e8, 0, -16630},     // H2O
    {-393509.38, 213.635, 70.728, -0.0008822, 3.464e6, 0, -2.492e8, 0, -18760},  // CO2
    {-20627.12, 205.685, 65.459, 0.0009168, 9.326e6, 0, 1.54e8, 0, -28840},      // H2S
    {-296829.7, 248.111, 71.828, -0.002672, 2.34e6, 0, -2.083e8, 0, -16420},     // SO2
    {-110524.54, 197.564, 38.578, 0.0006513, 1.781e6, 0, -9.971e7, 0, -7725},    // CO
    {-74809, 186.155, 129.01, -0.0004849, 2.221e7, 0, -2.291e9, 0, -76560},      // CH4
};

int fluidSpeciesIndex(std::string_view name) {
    if (name == "H2O") return 1;
    if (name == "CO2") return 2;
    if (name == "H2S") return 3;
    if (name == "SO2") return 4;
    if (name == "CO") return 5;
    if (name == "CH4") return 6;
    RaiseFault(FaultKind::InvalidCall);
}

// Residual enthalpy of the pure species composition X at (T, P).
double residualEnthalpy(double T, double P, Vec<Real> X) {
    double v = 0.0, hRes = 0.0;
    Array1<Real, 0, 6> lnPhi;
    DuanFugacity(T, P, X, v, lnPhi, hRes);
    return hRes;
}

}  // namespace

void GasStandardState(double Tk, double& H, double& S, double& Cp, double& G) {
    const GasData& d = FluidGasData;
    constexpr double T0 = TRef;
    const double T = Tk;
    const double invT = div(1.0, T);
    const double invT2 = invT * invT;
    const double invT3 = invT2 * invT;
    const double sqrtT = orva::sqrt(T);
    const double invSqrtT = div(1.0, sqrtT);
    const double lnRatio = ln(div(T, T0));
    const double sqrtT0 = std::sqrt(T0);
    const double invT0 = 1.0 / T0;

    // The cubic terms carry the factor 0.3333 (not 1/3), with which the
    // gas data were fitted.
    H = d.Hf + d.a * (T - T0) + (d.b / 2.0) * (T * T - T0 * T0) - d.c * (invT - invT0) +
        0.3333 * d.d * (T * T * T - T0 * T0 * T0) - (d.e / 2.0) * (invT2 - invT0 * invT0) +
        2.0 * d.f * (sqrtT - sqrtT0) + d.g * lnRatio;
    S = d.S0 + d.a * lnRatio + d.b * (T - T0) - (d.c / 2.0) * (invT2 - invT0 * invT0) +
        (d.d / 2.0) * (T * T - T0 * T0) - 0.3333 * d.e * (invT3 - invT0 * invT0 * invT0) -
        2.0 * d.f * (invSqrtT - 1.0 / sqrtT0) - d.g * (invT - invT0);
    Cp = d.a + d.b * T + d.c * invT2 + d.d * T * T + d.e * invT3 + d.f * invSqrtT + d.g * invT;
    G = checked(H - T * S);
}

void GibbsVolatileNumeric(double Tk, double Pb, int K, Vec<Real> X, Vec<Real> LnPhi, double& HRes,
                          Real& V, double& G) {
    if (K != kNumericSpecies) RaiseFault(FaultKind::InvalidCall);
    const double T = Tk;

    // The fluid at 1 bar.
    double hIg, sIg, cpIg, gIg;
    GasStandardState(T, hIg, sIg, cpIg, gIg);
    double vFluid = 0.0;
    DuanFugacity(T, 1.0, X, vFluid, LnPhi, HRes);
    const double g1 = gIg + R * T * LnPhi(K);

    // Volume of dissolved CO2, Vm = Q0 + Q1 p + Q2 p^2 + Q3 p^3 (m3/mol, p in Pa).
    const double p = 100000.0 * Pb;
    const double q0 = 1.3089e-04 - 3.1556e-07 * T + 2.4984e-10 * T * T - 5.9574e-14 * T * T * T;
    const double q1 = 2.5991e-13 - 2.8705e-16 * T + 8.2935e-20 * T * T;
    const double q2 = -4.4169e-24 + 9.8291e-28 * T;
    const double q3 = 1.1255e-33;
    const double p2 = p * p, p3 = p2 * p, p4 = p3 * p;

    // Its integral over p from 0, and the temperature-referred term that
    // carries the fit's temperature dependence from 1400 K.
    const double i1 = q0 * p + q1 * p2 / 2.0 + q2 * p3 / 3.0 + q3 * p4 / 4.0;
    const double a = 1.3089e-04 * p + 1.29955e-13 * p2 - (4.4169e-24 / 3.0) * p3 + 2.81375e-34 * p4;
    const double i2 = a * (1.0 / 1400.0 - div(1.0, T)) -
                      (2.4984e-10 * p + 4.14675e-20 * p2) * (T - 1400.0) +
                      5.9574e-14 * p * (T * T - 1400.0 * 1400.0);

    G = checked(g1 + i1 - T * i2 + 12.6489 * R * T);
    V = 100000.0 * (q0 + q1 * p + q2 * p2 + q3 * p3);
}

void GibbsFluidSpecies(double Tk, double Pb, std::string_view Name, Real& V, Real& H, Real& S,
                       Real& Cp, Real& G, bool Flag) {
    const int k = fluidSpeciesIndex(Name);
    FluidGasData = kGasData[k];
    Array1<Real, 0, 6> x;
    x(k) = 1.0;
    Array1<Real, 0, 6> lnPhi;
    double hRes = 0.0;
    const double T = Tk;

    if (!Flag) {
        double hIg, sIg, cpIg, gIg;
        GasStandardState(T, hIg, sIg, cpIg, gIg);
        double vFluid = 0.0;
        DuanFugacity(T, Pb, x, vFluid, lnPhi, hRes);
        const double g = gIg + R * T * (ln(Pb) + lnPhi(k));
        G = g;
        V = vFluid;
        const double h = hIg + hRes;
        H = h;
        S = div(h - g, T);
        if (T != TRef) {
            Cp = cpIg - div(hRes, T - TRef);
        } else {
            // The residual term HRes / (T - 298.15) has a pole here (HRes is
            // not zero at 298.15 K). Its two sides average, as they close in,
            // to -dHRes/dT: that limit stands in for the pole, so that a
            // call at 25 C completes. Every other temperature is untouched.
            const double slope = (residualEnthalpy(T + kNumericStep, Pb, x) -
                                  residualEnthalpy(T - kNumericStep, Pb, x)) /
                                 (2.0 * kNumericStep);
            Cp = cpIg - slope;
        }
        return;
    }

    if (k != kNumericSpecies) RaiseFault(FaultKind::InvalidCall);
    double gMinus, gPlus, g0;
    GibbsVolatileNumeric(T - kNumericStep, Pb, k, x, lnPhi, hRes, V, gMinus);
    GibbsVolatileNumeric(T + kNumericStep, Pb, k, x, lnPhi, hRes, V, gPlus);
    GibbsVolatileNumeric(T, Pb, k, x, lnPhi, hRes, V, g0);
    G = g0;
    const double s = -(gPlus - gMinus) / 0.2;
    S = s;
    Cp = -(gPlus + gMinus - 2.0 * g0) * T / 0.01;
    H = g0 + T * s;
}

}  // namespace orva
