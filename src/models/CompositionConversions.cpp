// Oxide amounts, oxide moles and liquid components.
//
// The liquid components are SiO2, TiO2, Al2O3, Fe2O3, MgCr2O4, Fe2SiO4,
// MnSi.5O2, Mg2SiO4, CaSiO3, Na2SiO3, KAlSiO4, Ca3(PO4)2, H2O, CO2 and FeS.
// Going from oxides to components, the silica that MgO, FeO, MnO, CaO, Na2O
// and K2O need for their orthosilicate, metasilicate or KAlSiO4 components is
// taken from SiO2; Cr2O3 takes MgO for the spinel component, P2O5 takes CaO
// for apatite-like Ca3(PO4)2, K2O takes Al2O3, and each mole of sulfur makes
// one FeS and one Fe2O3 out of three FeO (3 FeO + S = FeS + Fe2O3).
#include "models/CompositionConversions.h"

#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"

namespace orva {

namespace {


}  // namespace

void NormalizeOxides(Vec<Real> Wt) {
    OxideTotalWt = 0.0;
    for (int i = 1; i <= NOxides; ++i) OxideTotalWt = add(OxideTotalWt, Wt(i));
    if (OxideTotalWt > 0.0) {
        double f = div(100.0, OxideTotalWt);
        for (int i = 1; i <= NOxides; ++i) Wt(i) = mul(f, Wt(i));
        // Exactly 100, not the rescaled sum, which may differ in the last bit.
        OxideTotalWt = 100.0;
    }
}

void OxideWtToMoles(Vec<Real> Wt, Vec<Real> Moles) {
    for (int i = 1; i <= NOxides; ++i) Moles(i) = div(Wt(i), OxideMW(i));
}

// Share of the silica moles below which a negative free-silica remainder is
// taken as rounding.
constexpr double kRoundingShare = 1e-12;

void MolesComponents(Vec<Real> OxMoles, Vec<Real> CompMoles) {
    Vec<Real>& n = OxMoles;
    Vec<Real>& c = CompMoles;

    // A component that the oxides cannot make: name its end-member row (row k
    // is the counterpart of liquid component k).
    auto tooLow = [](int k) {
        AbortFlag = true;
        if (ReportErrors)
            ErrorReport(std::string(" error in subroutine MolesComponents.") + "\r\n" +
                        "Oxide concentration too low to make system components: " + MnrlName(k) + ", (" +
                        MnrlFormula(k) + ").");
    };

    Trapped(
        [&] {
            c(SiO2Liquid) = n(SiO2Oxide) - (n(FeOOxide) - 3.0 * n(SOxide)) / 2.0 - n(MnOOxide) / 2.0 -
                            (n(MgOOxide) - n(Cr2O3Oxide)) / 2.0 - (n(CaOOxide) - 3.0 * n(P2O5Oxide)) -
                            n(Na2OOxide) - 2.0 * n(K2OOxide);
            // An orthosilicate composition (olivine, sphene) lies exactly on
            // zero free silica; the rounding of the wt% -> moles conversion
            // leaves a remainder of the order of 1e-17 either side of it,
            // which is zero, not a deficit.
            if (c(SiO2Liquid) < 0.0 && c(SiO2Liquid) >= -kRoundingShare * n(SiO2Oxide)) c(SiO2Liquid) = 0.0;
            if (c(SiO2Liquid) < 0.0) return tooLow(SiO2Liquid);
            c(TiO2Liquid) = n(TiO2Oxide);
            // K2O takes its Al2O3 for KAlSiO4; an excess of K2O leaves this
            // negative, which is not tested here.
            c(Al2O3Liquid) = n(Al2O3Oxide) - n(K2OOxide);
            c(Fe2O3Liquid) = n(Fe2O3Oxide) + n(SOxide);
            c(MgCr2O4Liquid) = n(Cr2O3Oxide);
            c(Fe2SiO4Liquid) = (n(FeOOxide) - 3.0 * n(SOxide)) / 2.0;
            if (c(Fe2SiO4Liquid) < 0.0) return tooLow(Fe2SiO4Liquid);
            c(MnSi05O2Liquid) = n(MnOOxide);
            // Untested as well: Cr2O3 in excess of MgO.
            c(Mg2SiO4Liquid) = (n(MgOOxide) - n(Cr2O3Oxide)) / 2.0;
            c(CaSiO3Liquid) = n(CaOOxide) - 3.0 * n(P2O5Oxide);
            if (c(CaSiO3Liquid) < 0.0) return tooLow(CaSiO3Liquid);
            c(Na2SiO3Liquid) = n(Na2OOxide);
            c(KAlSiO4Liquid) = 2.0 * n(K2OOxide);
            c(Ca3P2O8Liquid) = n(P2O5Oxide);
            c(H2OLiquid) = n(H2OOxide);
            c(CO2Liquid) = n(CO2Oxide);
            c(FeSLiquid) = n(SOxide);
        },
        [](const Fault& f) {
            AbortFlag = true;
            if (ReportErrors) ReportFault(f, "MolesComponents.");
        });
}

void ComponentsToOxideWt(Vec<Real> CompMoles, Vec<Real> OxideGrams) {
    const Vec<Real>& c = CompMoles;
    const Array1<Real, 1, NOxides>& M = OxideMW;
    // Formed in full before any store, so that the same array may be given
    // for both arguments.
    double g[NOxides + 1];
    g[SiO2Oxide] = (c(SiO2Liquid) + c(Fe2SiO4Liquid) + c(MnSi05O2Liquid) / 2.0 + c(Mg2SiO4Liquid) + c(CaSiO3Liquid) +
                    c(Na2SiO3Liquid) + c(KAlSiO4Liquid)) *
                   M(SiO2Oxide);
    g[TiO2Oxide] = c(TiO2Liquid) * M(TiO2Oxide);
    g[Al2O3Oxide] = (c(Al2O3Liquid) + c(KAlSiO4Liquid) / 2.0) * M(Al2O3Oxide);
    g[Fe2O3Oxide] = (c(Fe2O3Liquid) - c(FeSLiquid)) * M(Fe2O3Oxide);
    g[Cr2O3Oxide] = c(MgCr2O4Liquid) * M(Cr2O3Oxide);
    g[FeOOxide] = (2.0 * c(Fe2SiO4Liquid) + 3.0 * c(FeSLiquid)) * M(FeOOxide);
    g[MnOOxide] = c(MnSi05O2Liquid) * M(MnOOxide);
    g[MgOOxide] = (2.0 * c(Mg2SiO4Liquid) + c(MgCr2O4Liquid)) * M(MgOOxide);
    g[CaOOxide] = (c(CaSiO3Liquid) + 3.0 * c(Ca3P2O8Liquid)) * M(CaOOxide);
    g[Na2OOxide] = c(Na2SiO3Liquid) * M(Na2OOxide);
    g[K2OOxide] = c(KAlSiO4Liquid) / 2.0 * M(K2OOxide);
    g[P2O5Oxide] = c(Ca3P2O8Liquid) * M(P2O5Oxide);
    g[H2OOxide] = c(H2OLiquid) * M(H2OOxide);
    g[CO2Oxide] = c(CO2Liquid) * M(CO2Oxide);
    g[SOxide] = c(FeSLiquid) * M(SOxide);
    for (int i = 1; i <= NOxides; ++i) OxideGrams(i) = g[i];
}

bool MoleFractions(Vec<Real> N, Vec<Real> X, int Count) {
    bool written = false;
    Trapped(
        [&] {
            double sum = 0.0;
            for (int i = 1; i <= Count; ++i) {
                if (N(i) < 0.0) {
                    if (ReportProblemPhases && !RetryingStep) {
                        ShowOrHoldFaultReport([] {
                            Beep();
                            MsgBox(std::string("Problem in computation!") + "\r\n" +
                                       "Negative moles in Subroutine MoleFractions",
                                   MsgButtons::OK, MsgIcon::Warning);
                        });
                    }
                    AbortFlag = true;
                    N(i) = 0.0;
                    return;
                }
                sum = checked(sum + N(i));
            }
            if (sum == 0.0) return;
            for (int i = 1; i <= Count; ++i) X(i) = div(N(i), sum);
            written = true;
        },
        [](const Fault& f) {
            AbortFlag = true;
            if (ReportErrors) ReportFault(f, "MoleFractions.");
        });
    return written;
}

}  // namespace orva
