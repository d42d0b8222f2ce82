// The silicate-liquid model.
//
// A regular solution of the components SiO2 .. Ca3(PO4)2 and H2O (1..13)
// with interaction energies W(i, j) (J/mol) that carry no temperature
// dependence:
//   Gex = sum over pairs i < j <= 13 of X_i X_j W(i, j),
//   mu_j = G0_j + RT ln X_j + sum_k W(k, j) X_k - Gex + RT ln(1 - X_H2O).
// Water mixes with a doubled ideal term (2RT ln X_H2O), and the anhydrous
// components and FeS carry RT ln(1 - X_H2O) besides their own ideal term. CO2 has
// its own mixing expression: interactions with water and with the CO2-free
// anhydrous melt, whose solubility terms a_k + b_k ln P (P in bar) are linear
// in the CO2-free fractions. FeS interacts with every component through one
// row of terms f_k.
//
// Since no excess term depends on T, each partial entropy is the standard
// entropy minus the ideal-mixing part, and each partial enthalpy is
// mu + T S. Units: J/mol, J/(mol K); R = 8.3143 J/(mol K).
#include "models/LiquidModel.h"

#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/StandardStates.h"

namespace orva {

namespace {

// The anhydrous components, SiO2 .. Ca3(PO4)2, come before water.
constexpr int kAnhydrous = H2OLiquid - 1;

// 2R for the doubled ideal-mixing term of water, J/(mol K).
constexpr double kTwoR = 16.6286;

}  // namespace

void u_Liquid(int Which, Vec<Real> X, Vec<Real> Mu, Vec<Real> S, Vec<Real> H, double Tk, double Pb) {
    ++Calls.u_Liquid;
    TrappedReport("u_Liquid.", [&] {
        const double RT = R * Tk;

        // The fractions are read once: the sums below visit them many times.
        double x[NLiquidComponents + 1];
        for (int k = 1; k <= NLiquidComponents; ++k) x[k] = X(k);

        // Excess energy of the regular solution among 1..13, whatever Which.
        double Gex = 0.0;
        for (int i = 1; i < H2OLiquid; ++i) {
            const double xi = x[i];
            for (int j = i + 1; j <= H2OLiquid; ++j) Gex += xi * x[j] * LiqW(i, j);
        }
        checked(Gex);

        // ln(1 - X_H2O) is formed only for a component that needs it, so that
        // pure water (X_H2O = 1) takes no logarithm of zero.
        double L = 0.0;
        bool haveL = false;
        auto lnWaterFree = [&] {
            if (!haveL) {
                L = ln(1.0 - x[H2OLiquid]);
                haveL = true;
            }
            return L;
        };

        auto anhydrous = [&](int j) {
            const double xj = x[j];
            if (xj > 0.0) {
                const double lx = ln(xj);
                const double l = lnWaterFree();
                double w = 0.0;
                for (int k = 1; k <= H2OLiquid; ++k) w += LiqW(k, j) * x[k];
                Mu(j) = LiquidG0(j) + RT * lx + w - Gex + RT * l;
                S(j) = LiquidS0(j) - R * lx - R * l;
                H(j) = Mu(j) + Tk * S(j);
            } else {
                Mu(j) = 0.0;
                S(j) = 0.0;
                H(j) = 0.0;
            }
        };

        auto water = [&] {
            const double xw = x[H2OLiquid];
            if (xw > 0.0) {
                const double lx = ln(xw);
                double w = 0.0;
                for (int k = 1; k <= NLiquidComponents; ++k) w += LiqW(k, H2OLiquid) * x[k];
                Mu(H2OLiquid) = LiquidG0(H2OLiquid) + kTwoR * Tk * lx + w - Gex;
                S(H2OLiquid) = LiquidS0(H2OLiquid) - kTwoR * lx;
                H(H2OLiquid) = Mu(H2OLiquid) + Tk * S(H2OLiquid);
            } else {
                Mu(H2OLiquid) = 0.0;
                S(H2OLiquid) = 0.0;
                H(H2OLiquid) = 0.0;
            }
        };

        // CO2: no -Gex and no ln(1 - X_H2O) term; the melt it dissolves in is
        // described by the CO2-free fractions x'_k = X_k / Y of 1..12.
        auto carbonDioxide = [&] {
            const double xc = x[CO2Liquid];
            if (xc > 0.0) {
                const double xw = x[H2OLiquid];
                const double Y = 1.0 - xw - xc;
                // A liquid of H2O and CO2 alone (a second liquid that the
                // iterations took to pure CO2) has no CO2-free melt: each
                // x'_k is 0 / 0, and every term it enters carries Y as often
                // as it divides by it, so its limit is 0. An anhydrous
                // component beside Y = 0 is no liquid at all, and divides
                // by zero.
                bool volatilesAlone = !(Y > 0.0);
                for (int k = 1; volatilesAlone && k <= kAnhydrous; ++k) volatilesAlone = x[k] == 0.0;
                double xp[kAnhydrous + 1];
                for (int k = 1; k <= kAnhydrous; ++k) xp[k] = volatilesAlone ? 0.0 : div(x[k], Y);
                double withWater = 0.0, a = 0.0, b = 0.0;
                for (int k = 1; k <= kAnhydrous; ++k) {
                    withWater += xp[k] * LiqW(H2OLiquid, k);
                    a += LiqCO2Terms(0, k) * xp[k];
                    b += LiqCO2Terms(1, k) * xp[k];
                }
                double melt = 0.0;
                for (int m = 1; m < kAnhydrous; ++m)
                    for (int n = m + 1; n <= kAnhydrous; ++n) melt += xp[m] * xp[n] * LiqW(m, n);
                const double E = LiqW(H2OLiquid, CO2Liquid) * xw * (1.0 - xc) - Y * xw * withWater +
                                 Y * (1.0 - xw) * (a + ln(Pb) * b) - Y * Y * melt;
                const double lx = ln(xc);
                Mu(CO2Liquid) = LiquidG0(CO2Liquid) + RT * lx + E;
                S(CO2Liquid) = LiquidS0(CO2Liquid) - R * lx;
                H(CO2Liquid) = Mu(CO2Liquid) + Tk * S(CO2Liquid);
            } else {
                Mu(CO2Liquid) = 0.0;
                S(CO2Liquid) = 0.0;
                H(CO2Liquid) = 0.0;
            }
        };

        auto ironSulfide = [&] {
            const double xs = x[FeSLiquid];
            if (xs > 0.0) {
                const double lx = ln(xs);
                const double l = lnWaterFree();
                double f = 0.0;
                for (int k = 1; k <= NLiquidComponents; ++k) f += LiqFeSTerms(0, k) * x[k];
                Mu(FeSLiquid) = LiquidG0(FeSLiquid) + RT * lx + f - Gex + RT * l;
                S(FeSLiquid) = LiquidS0(FeSLiquid) - R * lx - R * l;
                H(FeSLiquid) = Mu(FeSLiquid) + Tk * S(FeSLiquid);
            } else {
                Mu(FeSLiquid) = 0.0;
                S(FeSLiquid) = 0.0;
                H(FeSLiquid) = 0.0;
            }
        };

        if (Which == 0) {
            for (int j = 1; j <= kAnhydrous; ++j) anhydrous(j);
            water();
            carbonDioxide();
            ironSulfide();
        } else if (Which >= 1 && Which <= kAnhydrous) {
            anhydrous(Which);
        } else if (Which == H2OLiquid) {
            water();
        } else if (Which == CO2Liquid) {
            carbonDioxide();
        } else if (Which == FeSLiquid) {
            ironSulfide();
        } else {
            // There is no such component to write.
            RaiseSubscriptFault();
        }
    });
}

void G_liquid(Vec<Real> X, double& G) {
    Trapped(
        [&] {
            G = 0.0;
            for (int i = 1; i <= NLiquidComponents; ++i) G = checked(G + mul(X(i), LiquidMu(i)));
        },
        [](const Fault& f) {
            AbortFlag = true;
            if (ReportErrors) ReportFault(f, "G_liquid.");
        });
}

}  // namespace orva
