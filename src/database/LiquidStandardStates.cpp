// Liquid components as pure liquids. A component is built on its solid
// counterpart (end-member row k for component k): the solid is carried from
// 298.15 K to its fusion temperature Tf by the Berman heat-capacity integrals
// (with the full lambda transition where the row has one), melted with the
// entropy of fusion, and the liquid carried on to T with a constant heat
// capacity. Below Tf the same liquid is extrapolated. The reported heat
// capacity is the solid row's Berman Cp at T, not the liquid's constant one.
//
// Volume: referred to 1673 K and 1 bar, with dV/dT, dV/dP and two second
// derivatives; the pressure integral enters G only, so H and S stay 1-bar
// values.
//
// SiO2 has a liquid heat capacity of its own below 1480 K (a glass-like
// Cp_g) and a small empirical Gibbs-energy correction; water is the 1-bar
// fluid plus a solution term with its own P-T polynomial; CO2 is the
// dissolved-CO2 route of the fluid module.
//
// Units: K, bar, J/mol, J/(mol K), J/bar; R = 8.3143 J/(mol K).
#include "database/LiquidStandardStates.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/StandardStates.h"
#include "database/BermanIntegrals.h"
#include "database/FluidSpecies.h"

namespace orva {

namespace {

// Silica liquid: fixed reference values (row 1's), the liquid's heat capacity
// above 1480 K and Cp_g(T) = 127.3 - 0.010777 T + 431270 T^-2 - 463.8 T^-1/2
// below it.
constexpr double kSilicaH0 = -901554.0, kSilicaS0 = 48.475;
constexpr double kSilicaLiquidCp = 81.373;
constexpr double kSilicaGlassT = 1480.0;

// The volume model's reference temperature (K).
constexpr double kVolumeRefT = 1673.0;

struct LiquidVolume {
    double gP;  // integral of V over P from 1 bar, J/mol
    double v;   // J/bar
};

LiquidVolume volumeModel(int k, double Tk, double P) {
    const double tau = Tk - kVolumeRefT;
    const double v0 = LiqCompV(k), dvdt = LiqCompDVDT(k), dvdp = LiqCompDVDP(k);
    const double d2vdtdp = LiqCompD2VDTDP(k), d2vdp2 = LiqCompD2VDP2(k);
    LiquidVolume r;
    r.gP = (v0 + dvdt * tau) * (P - 1.0) + (P * P / 2.0 - P + 0.5) * (dvdp + d2vdtdp * tau) +
           (P * P * P / 6.0 - P * P / 2.0 + P / 2.0 - 1.0 / 6.0) * d2vdp2;
    r.v = v0 + dvdt * tau + dvdp * (P - 1.0);
    return r;
}

void silicaLiquid(const TemperaturePowers& tp, double P) {
    const int k = SiO2Liquid;
    const double T = tp.t;
    const BermanRow row = LoadBermanRow(k);
    const double tf = LiqCompTfus(k);
    const double sfus = LiqCompSfus(k);
    const TemperaturePowers fp(tf);
    const double hFus = kSilicaH0 + BermanEnthalpyIntegral(row, fp) + tf * sfus;
    const double sFus = kSilicaS0 + BermanEntropyIntegral(row, fp) + sfus;

    double h, s, cp;
    if (T > kSilicaGlassT) {
        h = hFus + kSilicaLiquidCp * (T - tf);
        s = sFus + kSilicaLiquidCp * ln(div(T, tf));
        cp = kSilicaLiquidCp;
    } else {
        const double t0 = kSilicaGlassT;
        h = hFus + kSilicaLiquidCp * (t0 - tf) + 127.3 * (T - t0) - 0.0053885 * (T * T - 2190400.0) -
            431270.0 * (tp.invT - 1.0 / t0) - 927.6 * (tp.sqrtT - std::sqrt(t0));
        s = sFus + kSilicaLiquidCp * ln(div(t0, tf)) + 127.3 * ln(div(T, t0)) - 0.010777 * (T - t0) -
            215635.0 * (tp.invT2 - 1.0 / (t0 * t0)) + 927.6 * (tp.invSqrtT - 1.0 / std::sqrt(t0));
        cp = 127.3 - 0.010777 * T + 431270.0 * tp.invT2 - 463.8 * tp.invSqrtT;
    }
    const LiquidVolume vol = volumeModel(k, T, P);
    // Empirical correction of the liquid's Gibbs energy (J/mol), t in C.
    const double t = T - ZeroCelsius;
    const double gCorrection = 1000.0 * (0.75743 - 0.0044426 * t + 2.4167e-6 * t * t);
    LiquidCp0(k) = cp;
    LiquidG0(k) = h - T * s + vol.gP + gCorrection;
    LiquidV(k) = vol.v;
    LiquidH0(k) = h;
    LiquidS0(k) = s;
}

void genericLiquid(int k, const TemperaturePowers& tp, double P) {
    const double T = tp.t;
    const BermanRow row = LoadBermanRow(k);
    const double tf = LiqCompTfus(k);
    const double sfus = LiqCompSfus(k);
    const double cpLiquid = LiqCompCp(k);
    const TemperaturePowers fp(tf);
    double h = row.H0 + BermanEnthalpyIntegral(row, fp) + tf * sfus + cpLiquid * (T - tf);
    double s = row.S0 + BermanEntropyIntegral(row, fp) + sfus + cpLiquid * ln(div(T, tf));
    // The solid passed through its whole transition before it melted.
    if (row.TL != 0.0) {
        h += LambdaEnthalpyIntegral(row, row.TL) + row.Ht;
        s += LambdaEntropyIntegral(row, row.TL) + div(row.Ht, row.TL);
    }
    const LiquidVolume vol = volumeModel(k, T, P);
    LiquidG0(k) = h - T * s + vol.gP;
    LiquidCp0(k) = BermanCp(row, tp);
    LiquidV(k) = vol.v;
    LiquidH0(k) = h;
    LiquidS0(k) = s;
}

// Water dissolved in the liquid: the 1-bar fluid plus A - B, with
// A = R T (18.3527 - 33676/T + Q(T, P)) and B = R T f(T).
void waterLiquid(double T, double P) {
    Real vF, hF, sF, cpF, gF;
    GibbsFluidSpecies(T, 1.0, "H2O", vF, hF, sF, cpF, gF, false);

    const double invT = div(1.0, T);
    const double invT2 = invT * invT;
    const double invT3 = invT2 * invT;
    const double invT4 = invT3 * invT;
    const double P2 = P * P, P3 = P2 * P, P4 = P3 * P;

    // Q(T, P) (P itself, not P - 1) and its temperature derivatives.
    const double q1 = 0.11 * invT + 4.432e-5 + 1.405e-7 * T - 2.394e-11 * T * T;
    const double q2 = 7.337e-8 * invT - 1.17e-8 - 9.502e-13 * T;
    const double q3 = 1.876e-10 * invT + 4.586e-13;
    const double q4 = 1.191e-14 * invT;
    const double Q = P * q1 + P2 * q2 + P3 * q3 - P4 * q4;
    const double QT = P * (-0.11 * invT2 + 1.405e-7 - 4.788e-11 * T) + P2 * (-7.337e-8 * invT2 - 9.502e-13) -
                      P3 * 1.876e-10 * invT2 + P4 * 1.191e-14 * invT2;
    const double QTT = P * (0.22 * invT3 - 4.788e-11) + P2 * 1.4674e-7 * invT3 + P3 * 3.752e-10 * invT3 -
                       P4 * 2.382e-14 * invT3;

    const double lnT = ln(T);
    const double sqrtT = orva::sqrt(T);
    const double invSqrtT = div(1.0, sqrtT);
    const double f = -15.8997 + 2.9147 * lnT - 0.00096863 * T + 6.8593e-8 * T * T + 77.8899 * invSqrtT -
                     28954.8 * invT - 2263.27 * invT2;
    const double f1 = 2.9147 * invT - 0.00096863 + 1.37186e-7 * T - 38.94495 * invSqrtT * invT +
                      28954.8 * invT2 + 4526.54 * invT3;
    const double f2 = -2.9147 * invT2 + 1.37186e-7 + 58.417425 * invSqrtT * invT2 - 57909.6 * invT3 -
                      13579.62 * invT4;

    const double base = 18.3527 - 33676.0 * invT + Q;
    const double A = R * T * base;
    const double AT = R * base + R * T * (33676.0 * invT2 + QT);
    const double ATT = 2.0 * R * (33676.0 * invT2 + QT) + R * T * (-67352.0 * invT3 + QTT);
    const double B = R * T * f;
    const double BT = R * f + R * T * f1;
    const double BTT = 2.0 * R * f1 + R * T * f2;

    const int k = H2OLiquid;
    const double g = gF + A - B;
    const double s = sF - AT + BT;
    LiquidG0(k) = g;
    LiquidS0(k) = s;
    LiquidCp0(k) = cpF - T * ATT + T * BTT;
    LiquidV(k) = R * (0.11 + 4.432e-5 * T + 1.405e-7 * T * T - 2.394e-11 * T * T * T) +
                 2.0 * R * P * (7.337e-8 - 1.17e-8 * T - 9.502e-13 * T * T) +
                 3.0 * R * P2 * (1.876e-10 + 4.586e-13 * T) - 4.0 * R * P3 * 1.191e-14;
    LiquidH0(k) = g + T * s;
}

}  // namespace

void LiquidStandardStates(double Tk, double Pb) {
    const TemperaturePowers tp(Tk);
    silicaLiquid(tp, Pb);
    for (int k = TiO2Liquid; k <= NLiquidComponents; ++k) {
        if (k == H2OLiquid || k == CO2Liquid) continue;
        genericLiquid(k, tp, Pb);
    }
    waterLiquid(Tk, Pb);
    GibbsFluidSpecies(Tk, Pb, "CO2", LiquidV(CO2Liquid), LiquidH0(CO2Liquid),
                      LiquidS0(CO2Liquid), LiquidCp0(CO2Liquid), LiquidG0(CO2Liquid), true);
}

}  // namespace orva
