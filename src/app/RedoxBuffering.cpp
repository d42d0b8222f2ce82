#include "app/RedoxBuffering.h"

#include <algorithm>
#include <limits>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"
#include "models/SulfurFugacity.h"

namespace orva {

namespace {

// Below this many moles a component counts as exhausted by the exchange.
constexpr double ExhaustedMoles = 1e-6;
constexpr double O2MolarMass = 32.0;  // g/mol

// The Fe2O3 the listed phases' reduced carbon holds, below nothing
// (ReducedCarbonFerricIron), or 0. The exchange takes the bulk's Fe2O3 as
// far down as that. (Taken to nothing, the bulk left the liquid no Fe2O3 to
// hold at the next step: a picrite on iron-wustite wrote every other step
// without its fluid's CO and its log f(O2) not determined.)
double reducedCarbonFerricIron() {
    return std::min(ReducedCarbonFerricIron(ListedBlocks(PhaseList, NPhases), ComponentMoles), 0.0);
}

}  // namespace

void CarryFerricChange(double dn, double& O2Added, double LeastShare) {
    Real& B1 = BulkComponents(SiO2Liquid);  // SiO2
    Real& B4 = BulkComponents(Fe2O3Liquid);  // Fe2O3
    Real& B6 = BulkComponents(Fe2SiO4Liquid);  // Fe2SiO4
    const double reduced = reducedCarbonFerricIron();
    if (LeastShare > 0.0) {
        // Each side keeps its share of the bulk's iron; a side already at
        // or below it gives nothing.
        const double least = mul(LeastShare, add(B4, B6));
        dn = std::clamp(dn, -std::max(sub(B6, least), 0.0), std::max(sub(B4, least), 0.0));
        if (dn == 0.0) {
            O2Added = 0.0;
            return;
        }
    }
    if (sub(B4, dn) > add(reduced, ExhaustedMoles) && add(B6, dn) > ExhaustedMoles && sub(B1, dn) > ExhaustedMoles) {
        B4 = sub(B4, dn);
        B6 = add(B6, dn);
        B1 = sub(B1, dn);
        O2Added = -dn / 2.0;
    } else if (add(B6, dn) < ExhaustedMoles) {
        // More oxidation than the Fe2SiO4 can give: all of it goes over.
        B1 = add(B1, B6);
        B4 = add(B4, B6);
        O2Added = B6 / 2.0;
        B6 = 0.0;
    } else if (sub(B4, dn) < add(reduced, ExhaustedMoles)) {
        // More reduction than the Fe2O3 can give: all of it goes over.
        const double all = sub(B4, reduced);
        B6 = add(B6, all);
        B1 = sub(B1, all);
        O2Added = -all / 2.0;
        B4 = reduced;
    } else {
        // The SiO2 component would run out: leave the system as it is.
        O2Added = 0.0;
    }
}

namespace {

// The liquid's oxides (grams in Grams) as wt% in Wt; returns their total (g).
double asWeightPercent(Vec<Real> Grams, Array1<Real, 1, NOxides>& Wt) {
    double total = 0.0;
    for (int i = 1; i <= NOxides; ++i) total = add(total, Grams(i));
    for (int i = 1; i <= NOxides; ++i) Wt(i) = total > 0.0 ? mul(div(Grams(i), total), 100.0) : 0.0;
    return total;
}

// A liquid whose iron (or silica) crystallisation has all but used up has no
// ferric-ferrous ratio left to hold. The cut-offs are stated for a
// composition in wt%: a few grams of liquid near the solidus hold less than
// 0.01 g of Fe2O3 while it is a few tenths of a percent of them.
bool nothingToBuffer(const Array1<Real, 1, NOxides>& Wt) {
    return Wt(SiO2Oxide) <= MinIronOxideForRatio ||
           (Wt(Fe2O3Oxide) <= MinIronOxideForRatio && Wt(FeOOxide) <= MinIronOxideForRatio);
}

}  // namespace

double BufferLiquid(Vec<Real> Grams, double& LogfO2) {
    Array1<Real, 1, NOxides> W;
    const double total = asWeightPercent(Grams, W);
    if (total <= 0.0 || nothingToBuffer(W)) return 0.0;
    const double F = W(Fe2O3Oxide);
    const bool defined = BufferConditionsValid(CurrentT, CurrentP);
    FeRedox(CurrentT, CurrentP, OxygenBuffer, W, LogfO2);
    // Where the buffer is not defined (its message said so) the run cannot
    // hold the liquid on it: it stops there rather than go on unbuffered and
    // say so at every step.
    if (!defined) {
        AbortFlag = true;
        return 0.0;
    }
    // FeRedox keeps the liquid's iron and sets its ratio; the change of
    // ferric iron, from wt% back to the liquid's grams.
    const double scale = total / 100.0;
    Grams(Fe2O3Oxide) = mul(W(Fe2O3Oxide), scale);
    Grams(FeOOxide) = mul(W(FeOOxide), scale);
    return mul(div(sub(F, W(Fe2O3Oxide)), MnrlMW(HematiteSpecies)), scale);
}

double FerricChangeToBuffer(Vec<Real> Grams, double L) {
    Array1<Real, 1, NOxides> W;
    const double total = asWeightPercent(Grams, W);
    if (total <= 0.0 || nothingToBuffer(W) || !BufferConditionsValid(CurrentT, CurrentP))
        return std::numeric_limits<double>::quiet_NaN();
    double feO = 0.0, fe2O3 = 0.0;
    SplitIronAtLnfO2(L, CurrentT, CurrentP, W, feO, fe2O3);
    return mul(div(sub(W(Fe2O3Oxide), fe2O3), MnrlMW(HematiteSpecies)), total / 100.0);
}

bool LiquidLogfO2(Vec<Real> Grams, double& LogfO2) {
    if (!IronRatioKnown(Grams)) return false;
    FeRedox(CurrentT, CurrentP, "Get LogfO2", Grams, LogfO2);
    return true;
}

void ExchangeOxygen(double dn, double& O2Added, double LeastShare) {
    CarryFerricChange(dn, O2Added, LeastShare);
    SystemMass = add(SystemMass, mul(O2MolarMass, O2Added));
}

void RedoxBuffering(double& O2Added, double& LogfO2, double& LogFS2, Vec<Real> LiquidOxideX, double LeastShare) {
    if (OxygenBuffer != "Absent") {
        ExchangeOxygen(BufferLiquid(LiquidWt, LogfO2), O2Added, LeastShare);
    } else {
        LiquidLogfO2(LiquidWt, LogfO2);
    }

    LogFS2 = 0.0;
    if (SulfurFugacityKnown(LiquidWt)) {
        OxideWtToMoles(LiquidWt, OxideMoles);
        MoleFractions(OxideMoles, LiquidOxideX, NOxides);
        LogFS2 = SulfurFugacityEstimate(LiquidOxideX, CurrentT, LogfO2);
    }
}

}  // namespace orva
