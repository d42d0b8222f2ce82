// Ferric-ferrous ratio of the silicate liquid and the oxygen buffers.
//
// The liquid's Fe2O3/FeO ratio follows the oxygen fugacity by the Kress and
// Carmichael (1991) relation
//   ln(X_Fe2O3 / X_FeO) = 0.196 ln fO2 + K(X, T, P),
// with oxide mole fractions X, T in K, P in bar and reference temperature
// 1673 K. The buffers' ln fO2 come from the standard states of their phases
// (quartz-fayalite-magnetite, hematite-magnetite) or from fixed log10 fO2 fits
// (Ni-NiO, Fe-FeO). ln 10 is taken as 2.303 throughout (Ln10Rounded), so the
// QFM offsets are whole log units to three decimals.
#include "models/Redox.h"

#include <algorithm>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Host.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "models/CompositionConversions.h"

namespace orva {

namespace {

// Mass of FeO that holds the iron of one unit mass of Fe2O3 (2 FeO / Fe2O3).
constexpr double kFe2O3AsFeO = 0.8998121;
// 0.196 x 2.303: ln fO2 coefficient of the relation, per log10 unit.
constexpr double kLogfO2Coefficient = 0.451388;
constexpr double kT0 = 1673.0;

using OxideFractions = Array1<Real, 0, NOxides>;

// The Kress-Carmichael sum K(X, F): everything of ln(X_Fe2O3 / X_FeO) but the
// 0.196 ln fO2 term. F is the total-iron term.
double kressCarmichael(const OxideFractions& X, double F, double T, double P) {
    return div(11492.0, T) - 6.675 - 2.243 * X(Al2O3Oxide) - 1.828 * F + 3.201 * X(CaOOxide) + 5.854 * X(Na2OOxide) +
           6.215 * X(K2OOxide) - 3.36 * (1.0 - div(kT0, T) - ln(T / kT0)) - div(0.0701 * P, T) -
           div(1.54e-05 * (T - kT0) * P, T) + div(3.85e-07 * P * P, T);
}

// ln fO2 of quartz-fayalite-magnetite, 3 Fa + O2 = 2 Mt + 3 SiO2, with the
// silica polymorph that is stable at this T and P (the lowest G).
double lnfO2QFM(double T) {
    const double gSiO2 =
        std::min({double(EndmemberG0(QuartzSpecies)), double(EndmemberG0(TridymiteSpecies)),
                  double(EndmemberG0(CristobaliteSpecies))});
    return div(3.0 * gSiO2 + 2.0 * EndmemberG0(MagnetiteSpecies) - 3.0 * EndmemberG0(FayaliteSpecies) - GO2, R * T);
}

// ln fO2 of the named buffer at T (K), from the standard states of the last
// Gibbs call. Names outside the list act as quartz-fayalite-magnetite.
double bufferLnfO2(const std::string& buffer, double T) {
    if (buffer == "QFM+1") return lnfO2QFM(T) + Ln10Rounded;
    if (buffer == "QFM+2") return lnfO2QFM(T) + 4.606;
    if (buffer == "QFM+3") return lnfO2QFM(T) + 6.909;
    if (buffer == "QFM-1") return lnfO2QFM(T) - Ln10Rounded;
    if (buffer == "QFM-2") return lnfO2QFM(T) - 4.606;
    if (buffer == "QFM-3") return lnfO2QFM(T) - 6.909;
    // 6 Hm = 4 Mt + O2
    if (buffer == "Hm-Mt")
        return div(6.0 * EndmemberG0(HematiteSpecies) - 4.0 * EndmemberG0(MagnetiteSpecies) - GO2, R * T);
    if (buffer == "Ni-NiO") return Ln10Rounded * (div(-24930.0, T) + 9.36);
    if (buffer == "Fe-FeO") return Ln10Rounded * (div(-26834.7, T) + 6.471);
    return lnfO2QFM(T);
}

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

}  // namespace

double BufferLnfO2(const std::string& Buffer, double Tk, double Pb) {
    Gibbs(Tk, Pb);
    return bufferLnfO2(Buffer, Tk);
}

double BufferOxygenPotential(const std::string& Buffer, double Tk, double Pb) {
    const StandardStateTables kept = StandardStateValues;
    const double mu = R * Tk * BufferLnfO2(Buffer, Tk, Pb) + GO2;
    StandardStateValues = kept;
    return mu;
}

void SplitIronAtLnfO2(double L, double Tk, double Pb, Vec<Real> Wt, double& FeO, double& Fe2O3) {
    Array1<Real, 1, NOxides> W;
    for (int i = 1; i <= NOxides; ++i) W(i) = Wt(i);
    // All iron as FeO.
    W(FeOOxide) = W(FeOOxide) + kFe2O3AsFeO * W(Fe2O3Oxide);
    W(Fe2O3Oxide) = 0.0;
    OxideWtToMoles(W, OxideMoles);
    const double n = OxideMoles(FeOOxide) - OxideMoles(SOxide);  // FeO not bound to sulfur
    OxideFractions X;
    MoleFractions(OxideMoles, X, NOxides);
    const double r = exp(0.196 * L + kressCarmichael(X, X(FeOOxide) - X(SOxide), Tk, Pb));
    // n = nFeO + 2 nFe2O3 with nFe2O3 / nFeO = r.
    FeO = mul(div(n, 2.0 * r + 1.0), OxideMW(FeOOxide));
    Fe2O3 = (n - div(FeO, OxideMW(FeOOxide))) * 0.5 * OxideMW(Fe2O3Oxide);
    FeO = FeO + OxideMoles(SOxide) * OxideMW(FeOOxide);
}

bool BufferConditionsValid(double Tk, double Pb) {
    return !(Pb < 1.0 || Pb > 100000.0 || Tk < 573.15 || Tk > 3273.15);
}

void FeRedox(double Tk, double Pb, const std::string& Buffer, Vec<Real> Wt, double& LogfO2) {
    Trapped(
        [&] {
            if (Buffer == "Absent") {
                warn(std::string("No oxygen buffer specified....") + "\r\n" +
                     "     Select a buffer from the drop-down list");
                return;
            }

            OxideFractions X;

            if (Buffer == "Get LogfO2") {
                OxideWtToMoles(Wt, OxideMoles);
                MoleFractions(OxideMoles, X, NOxides);
                // Only the FeO not bound to sulfur (one FeO per S) is ferrous
                // iron of the silicate melt.
                if (X(Fe2O3Oxide) > 0.0 && X(FeOOxide) > 0.0 && X(FeOOxide) - X(SOxide) > 0.0) {
                    const double d = ln(div(X(Fe2O3Oxide), X(FeOOxide) - X(SOxide)));
                    const double F = 2.0 * X(Fe2O3Oxide) + X(FeOOxide) - X(SOxide);
                    LogfO2 = (d - kressCarmichael(X, F, Tk, Pb)) / kLogfO2Coefficient;
                } else {
                    warn("Unable to calculate log f(O2) from components");
                    LogfO2 = 0.0;
                }
                return;
            }

            if (!BufferConditionsValid(Tk, Pb)) {
                warn("No valid T and/or P specified!");
                return;
            }
            if (Wt(SiO2Oxide) <= 0.01 || (Wt(Fe2O3Oxide) <= 0.01 && Wt(FeOOxide) <= 0.01)) {
                warn(std::string("Redox module: apparent error in oxide amounts...") + "\r\n" +
                     "            Check all oxide input values!");
                return;
            }

            const double L = BufferLnfO2(Buffer, Tk, Pb);

            // The split is worked out on a copy: the caller's composition
            // changes only once it is complete, never half-way through.
            Array1<Real, 1, NOxides> W;
            for (int i = 1; i <= NOxides; ++i) W(i) = Wt(i);
            double feO = 0.0, fe2O3 = 0.0;
            SplitIronAtLnfO2(L, Tk, Pb, W, feO, fe2O3);
            W(FeOOxide) = feO;
            W(Fe2O3Oxide) = fe2O3;
            if (W(Fe2O3Oxide) < 0.01) W(Fe2O3Oxide) = 0.0;
            if (W(FeOOxide) < 0.01) W(FeOOxide) = 0.0;

            Wt(Fe2O3Oxide) = W(Fe2O3Oxide);
            Wt(FeOOxide) = W(FeOOxide);
            LogfO2 = L / Ln10Rounded;
        },
        [](const Fault& f) { ErrorReport(f.text() + "Error in subroutine FeRedox."); });
}

}  // namespace orva
