// Corresponding-states equation of state for fluids of H2O, CO2, H2S, SO2, CO
// and CH4 (the form of Duan, Moller and Weare, 1996, with CH4 as reference
// fluid). A mixture is mapped on the reference fluid by its mixed potential
// depth eps_m (K) and diameter sigma_m (angstrom); the reduced volume comes
// from a one-dimensional minimisation of the residual of the reference
// equation, checked against the equation's largest root (the one of least
// ln(phi) stands), and the fugacity coefficients from its integral.
//
// The equation works in litre bar with its own gas constant 0.08314467;
// volumes leave it in J/bar (100 J/bar per litre). The residual enthalpy is
// in J/mol with the program's R = 8.3143 J/(mol K), the constant with which
// the callers turn ln(phi) into a Gibbs energy, so that
// HRes = -R T^2 d(ln phi)/dT at constant P and composition holds for the
// same equation.
#include "database/FluidEquationOfState.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "numerics/BrentMinimization.h"

namespace orva {

namespace {

// Reference fluid (CH4): potential depth (K), diameter (angstrom), the
// pressure scale that turns sigma^3 P / eps into its reduced pressure, and the
// gas constant of the equation (litre bar / (mol K)).
constexpr double kEpsRef = 154.0;
constexpr double kSigmaRef = 3.691;
constexpr double kPressureScale = 3.0626;
constexpr double kRL = 0.08314467;

// The parameters of the reference equation; the fourteenth is 1 and appears
// as the literal in the formulas below.
constexpr double a1 = 0.0375504388, a2 = -10873.0273, a3 = 1109648.61, a4 = 0.000541589372,
                 a5 = 112.094559, a6 = -5921.91393, a7 = 4.37200027e-06, a8 = 0.495790731,
                 a9 = -164.902948, a10 = -7.07442825e-08, a11 = 0.00965727297,
                 a12 = 0.487945175, a13 = 16225.7402, a15 = 0.00899;

constexpr int kFluidSpecies = 6;

// Bracket, start and tolerance of the volume search.
constexpr double kVrLow = 0.0, kVrHigh = 1000.0, kVrStart = 2.0, kVrTol = 1e-7;

// A volume whose residual is within this share of itself (of 1 below 1) is
// a root. The walk down to the largest root steps from kVrHigh toward
// kScanLow in the ratio that puts kScanPoints points between them, evenly
// in log Vr.
constexpr double kRootTol = 1e-5;
constexpr double kScanLow = 1e-3;
constexpr int kScanPoints = 30;
// The reference fluid's (CH4's) critical temperature, in its reduced units
// (K).
constexpr double kReferenceCriticalT = 190.56;

// ln(phi) of the reference fluid at reduced volume vr: its Z from the
// volume, Phi = integral of (Z - 1)/V from vr to infinity, and Z - 1 - ln Z.
double referenceLnPhi(double vr, double Tr, double Pr, double B, double C, double D, double E) {
    const double invTr3 = 1.0 / (Tr * Tr * Tr);
    const double Z = div(Pr * vr, kRL * Tr);
    const double iv = div(1.0, vr);
    const double iv2 = iv * iv;
    const double iv4 = iv2 * iv2;
    const double iv5 = iv4 * iv;
    const double bracket = 2.0 - (2.0 + a15 * iv2) * exp(-a15 * iv2);
    return B * iv + C * iv2 / 2.0 + D * iv4 / 4.0 + E * iv5 / 5.0 + (Z - 1.0 - ln(Z)) +
           a13 / (2.0 * a15) * invTr3 * bracket;
}

// The root of the fluid: the found volume, or the largest root where that
// lies lower in ln(phi). Above the critical point the equation's other
// roots are denser states of higher G (H2O at 752 K and 13.8 bar 3.8 J/bar
// for 449, CO2 at 1148 K and 19.4 kbar 1.06 J/bar for 3.04), where the
// local search can stop as at a false minimum of the residual. The largest
// root is bracketed by walking down in the scan's ratio to the first change
// of the residual's sign, and closed in on by halving; the found volume
// stays where it is that root, or where the residual gives no sign above
// it.
template <class Residual, class LnPhi>
double stableRoot(double found, double idealVr, Residual g, LnPhi lnPhi) {
    const bool foundIsRoot = std::fabs(g(found)) <= kRootTol * std::max(1.0, found);
    const double ratio = std::pow(kVrHigh / kScanLow, 1.0 / (kScanPoints - 1));
    // The walk starts at twice the larger of the found and the ideal gas's
    // volume where the residual is positive there, else at kVrHigh.
    double hi = std::min(kVrHigh, 2.0 * std::max(found, idealVr)), lo = hi;
    if (!(g(hi) > 0.0)) {
        hi = kVrHigh;
        if (!(g(hi) > 0.0)) return found;
    }
    for (;;) {
        lo = hi / ratio;
        if (lo < kScanLow) return found;
        if (g(lo) < 0.0) break;
        hi = lo;
    }
    if (foundIsRoot && found >= lo && found <= hi) return found;
    double a = lo, b = hi;
    for (int i = 0; i < 100 && b - a > kVrTol * a; ++i) {
        const double m = 0.5 * (a + b);
        (g(m) < 0.0 ? a : b) = m;
    }
    const double root = 0.5 * (a + b);
    if (!foundIsRoot || lnPhi(root) < lnPhi(found) - 1e-9) return root;
    return found;
}

}  // namespace

void DuanFugacity(double Tk, double Pb, Vec<Real> X, double& V, Vec<Real> LnPhi, double& HRes) {
    // Mixing rules. A species with zero mole fraction adds exactly nothing to
    // the sums, so it is skipped (the callers pass pure species).
    double x[kFluidSpecies + 1];
    for (int i = 1; i <= kFluidSpecies; ++i) x[i] = X(i);
    double epsM = 0.0, sigmaM = 0.0;
    for (int i = 1; i <= kFluidSpecies; ++i) {
        if (x[i] == 0.0) continue;
        for (int j = 1; j <= kFluidSpecies; ++j) {
            if (x[j] == 0.0) continue;
            const double xx = x[i] * x[j];
            epsM += xx * DuanK1(i, j) * orva::sqrt(DuanEps(i) * DuanEps(j));
            sigmaM += xx * DuanK2(i, j) * (DuanSigma(i) + DuanSigma(j)) / 2.0;
        }
    }

    // Reduced temperature and pressure.
    const double Tr = div(kEpsRef * Tk, epsM);
    const double Pr = div(kPressureScale * sigmaM * sigmaM * sigmaM * Pb, epsM);

    const double invTr = div(1.0, Tr);
    const double invTr2 = invTr * invTr;
    const double invTr3 = invTr2 * invTr;
    const double invTr4 = invTr3 * invTr;
    const double B = a1 + a2 * invTr2 + a3 * invTr3;
    const double C = a4 + a5 * invTr2 + a6 * invTr3;
    const double D = a7 + a8 * invTr2 + a9 * invTr3;
    const double E = a10 + a11 * invTr2 + a12 * invTr3;
    const double F = a13 * invTr3;
    const double idealVr = div(kRL * Tr, Pr);

    // Vr - (R Tr / Pr) Z(Vr): zero at the reduced volume of the fluid.
    auto signedResidual = [&](double vr) {
        const double iv = div(1.0, vr);
        const double iv2 = iv * iv;
        const double iv4 = iv2 * iv2;
        const double iv5 = iv4 * iv;
        const double z = 1.0 + B * iv + C * iv2 + D * iv4 + E * iv5 +
                         F * iv2 * (1.0 + a15 * iv2) * exp(-a15 * iv2);
        return vr - checked(idealVr * z);
    };
    auto residual = [&](double vr) { return std::fabs(signedResidual(vr)); };

    // Reverse-communication search with its own state; an exhausted search
    // (flag -2) goes on with the best volume found.
    BrentState search;
    int flag = 0;
    double vr = kVrStart;
    double fOut = 0.0;
    do {
        const double fx = residual(vr);
        BrentMinimization(search, kVrLow, vr, kVrHigh, fx, kVrTol, vr, fOut, flag);
    } while (flag >= 0);

    // The search is local. It can stop at a false minimum of the residual,
    // or at the root of a far denser fluid than the one the equation gives
    // the least G: H2O at 752 K and 13.8 bar came to 3.8 J/bar where its
    // neighbours have 449, its G 19 kJ/mol above theirs, and one point in
    // two thousand of the magmas' range of T and P did so (CO2 at 1148 K
    // and 19.4 kbar 1.06 J/bar for 3.04, 171 kJ/mol above). The volume is
    // checked against the equation's largest root, and of the two the one
    // of least ln(phi) stands. A fluid whose search found that root keeps it
    // to the last bit. Only above the reference fluid's critical point,
    // where the equation describes one fluid (for H2O above 631 K): below
    // it a liquid and a vapour can both stand, and the search's choice
    // between them is kept.
    if (Tr > kReferenceCriticalT)
        vr = stableRoot(vr, idealVr, signedResidual,
                        [&](double v) { return referenceLnPhi(v, Tr, Pr, B, C, D, E); });

    // Compressibility from the solved volume.
    const double Z = div(Pr * vr, kRL * Tr);
    const double sigmaRatio = sigmaM / kSigmaRef;
    V = sigmaRatio * sigmaRatio * sigmaRatio * vr * 100.0;

    const double iv = div(1.0, vr);
    const double iv2 = iv * iv;
    const double iv4 = iv2 * iv2;
    const double iv5 = iv4 * iv;
    const double expTerm = exp(-a15 * iv2);
    const double bracket = 2.0 - (2.0 + a15 * iv2) * expTerm;

    const double lnPhiRef = B * iv + C * iv2 / 2.0 + D * iv4 / 4.0 + E * iv5 / 5.0 + (Z - 1.0 - ln(Z)) +
                            a13 / (2.0 * a15) * invTr3 * bracket;

    // Minus the temperature derivative, at constant reduced volume, of the
    // part of ln(phi_ref) that does not go through Z.
    const double Dt = (2.0 * a2 * invTr3 + 3.0 * a3 * invTr4) * iv +
                      (2.0 * a5 * invTr3 + 3.0 * a6 * invTr4) * iv2 / 2.0 +
                      (2.0 * a8 * invTr3 + 3.0 * a9 * invTr4) * iv4 / 4.0 +
                      (2.0 * a11 * invTr3 + 3.0 * a12 * invTr4) * iv5 / 5.0 +
                      3.0 * a13 / (2.0 * a15) * invTr4 * bracket;

    // Each species in the mixture: the reference value plus the corrections
    // for its potential depth and diameter differing from the mixture's.
    for (int j = 1; j <= kFluidSpecies; ++j) {
        const double epsJ = DuanEps(j);
        const double sigmaJ = DuanSigma(j);
        double epsBar = 0.0, sigmaBar = 0.0;
        for (int k = 1; k <= kFluidSpecies; ++k) {
            if (x[k] == 0.0) continue;
            epsBar += x[k] * DuanK1(j, k) * orva::sqrt(DuanEps(k) * epsJ);
            sigmaBar += x[k] * DuanK2(j, k) * (DuanSigma(k) + sigmaJ) / 2.0;
        }
        LnPhi(j) = lnPhiRef - div(2.0 * Tr, epsM) * (epsM - epsBar) * Dt +
                   (1.0 - Z) * div(6.0, sigmaM) * (sigmaM - sigmaBar);
    }

    // Residual enthalpy of the mixture at T and P: with ln(phi) =
    // Phi(Tr, Vr) + Z - 1 - ln Z, where Phi = integral of (Z - 1)/V from Vr to
    // infinity, and Vr a root of the equation, -R T^2 d(ln phi)/dT at
    // constant P is R T (Tr Dt + Z - 1).
    HRes = checked(R * Tk * (Tr * Dt + Z - 1.0));
}

}  // namespace orva
