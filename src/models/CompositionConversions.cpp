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
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"

namespace orva {

namespace {

// Oxide positions (OxideIndex).
enum Oxide {
    SiO2 = 1, TiO2, Al2O3, Fe2O3, Cr2O3, FeO, MnO, MgO, CaO, Na2O, K2O, P2O5, H2O, CO2, S
};

}  // namespace

void NormalizeOxides(Vec<Real> Wt) {
    OxideTotalWt = 0.0;
    for (int i = 1; i <= 15; ++i) OxideTotalWt += Wt(i);
    if (OxideTotalWt > 0.0) {
        double f = div(100.0, OxideTotalWt);
        for (int i = 1; i <= 15; ++i) Wt(i) = mul(f, Wt(i));
        // Exactly 100, not the rescaled sum, which may differ in the last bit.
        OxideTotalWt = 100.0;
    }
}

void OxideWtToMoles(Vec<Real> Wt, Vec<Real> Moles) {
    for (int i = 1; i <= 15; ++i) Moles(i) = div(Wt(i), OxideMW(i));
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
            c(1) = n(SiO2) - (n(FeO) - 3.0 * n(S)) / 2.0 - n(MnO) / 2.0 - (n(MgO) - n(Cr2O3)) / 2.0 -
                   (n(CaO) - 3.0 * n(P2O5)) - n(Na2O) - 2.0 * n(K2O);
            // An orthosilicate composition (olivine, sphene) lies exactly on
            // zero free silica; the rounding of the wt% -> moles conversion
            // leaves a remainder of the order of 1e-17 either side of it,
            // which is zero, not a deficit.
            if (c(1) < 0.0 && c(1) >= -kRoundingShare * n(SiO2)) c(1) = 0.0;
            if (c(1) < 0.0) return tooLow(1);
            c(2) = n(TiO2);
            // K2O takes its Al2O3 for KAlSiO4; an excess of K2O leaves this
            // negative, which is not tested here.
            c(3) = n(Al2O3) - n(K2O);
            c(4) = n(Fe2O3) + n(S);
            c(5) = n(Cr2O3);
            c(6) = (n(FeO) - 3.0 * n(S)) / 2.0;
            if (c(6) < 0.0) return tooLow(6);
            c(7) = n(MnO);
            // Untested as well: Cr2O3 in excess of MgO.
            c(8) = (n(MgO) - n(Cr2O3)) / 2.0;
            c(9) = n(CaO) - 3.0 * n(P2O5);
            if (c(9) < 0.0) return tooLow(9);
            c(10) = n(Na2O);
            c(11) = 2.0 * n(K2O);
            c(12) = n(P2O5);
            c(13) = n(H2O);
            c(14) = n(CO2);
            c(15) = n(S);
        },
        [](const Fault& f) {
            AbortFlag = true;
            if (ReportErrors) ReportFault(f, "MolesComponents.");
        });
}

void ComponentsToOxideWt(Vec<Real> CompMoles, Vec<Real> OxideGrams) {
    const Vec<Real>& c = CompMoles;
    const Array1<Real, 1, 15>& M = OxideMW;
    // Formed in full before any store, so that the same array may be given
    // for both arguments.
    double g[16];
    g[SiO2] = (c(1) + c(6) + c(7) / 2.0 + c(8) + c(9) + c(10) + c(11)) * M(SiO2);
    g[TiO2] = c(2) * M(TiO2);
    g[Al2O3] = (c(3) + c(11) / 2.0) * M(Al2O3);
    g[Fe2O3] = (c(4) - c(15)) * M(Fe2O3);
    g[Cr2O3] = c(5) * M(Cr2O3);
    g[FeO] = (2.0 * c(6) + 3.0 * c(15)) * M(FeO);
    g[MnO] = c(7) * M(MnO);
    g[MgO] = (2.0 * c(8) + c(5)) * M(MgO);
    g[CaO] = (c(9) + 3.0 * c(12)) * M(CaO);
    g[Na2O] = c(10) * M(Na2O);
    g[K2O] = c(11) / 2.0 * M(K2O);
    g[P2O5] = c(12) * M(P2O5);
    g[H2O] = c(13) * M(H2O);
    g[CO2] = c(14) * M(CO2);
    g[S] = c(15) * M(S);
    for (int i = 1; i <= 15; ++i) OxideGrams(i) = g[i];
}

bool MoleFractions(Vec<Real> N, Vec<Real> X, int Count) {
    bool written = false;
    Trapped(
        [&] {
            double sum = 0.0;
            for (int i = 1; i <= Count; ++i) {
                if (N(i) < 0.0) {
                    if (ReportProblemPhases) {
                        Beep();
                        MsgBox(std::string("Problem in computation!") + "\r\n" +
                                   "Negative moles in Subroutine MoleFractions",
                               MsgButtons::OK, MsgIcon::Warning);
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
