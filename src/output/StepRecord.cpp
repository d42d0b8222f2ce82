#include "output/StepRecord.h"

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "common/PlotHistories.h"
#include "models/CompositionConversions.h"
#include "models/LiquidViscosity.h"
#include "models/Redox.h"

namespace orva {

namespace {

// Least liquid Fe2O3 and FeO (g) for a log f(O2) from their ratio, and least
// S (g) for a log f(S2).
constexpr double MinIronOxideGrams = 0.01;
constexpr double MinSulfurGrams = 0.001;
// Least system volume (J/bar) for an effective viscosity, and the floor of
// the liquid's share in the Einstein-Roscoe factor.
constexpr double MinSystemVolume = 1e-7;
constexpr double MinLiquidShare = 1e-7;

// log10 f(O2) of the liquid from its Fe2O3/FeO, when both are there.
void reportLogfO2(StepRecord& s, bool laterCall) {
    const Vec<Real> w = s.LiquidOxideGrams;
    s.LogfO2Determined = laterCall && w(Fe2O3Oxide) > MinIronOxideGrams && w(FeOOxide) > MinIronOxideGrams;
    s.ReportLogfO2 = 0.0;
    if (s.LogfO2Determined) FeRedox(s.CurrentT, s.CurrentP, "Get LogfO2", s.LiquidOxideGrams, s.ReportLogfO2);
}

// log10 f(S2) of the liquid from its sulfur content, its log f(O2) and its
// oxide mole fractions (Wallace and Carmichael). The log10 terms are written
// in natural-log form: 0.412237 = 0.179 x 2.303 and 0.6909 = 0.3 x 2.303.
void reportLogfS2(StepRecord& s, bool laterCall) {
    const Vec<Real> w = s.LiquidOxideGrams;
    s.LogfS2Determined = w(SOxide) > MinSulfurGrams && laterCall && w(Fe2O3Oxide) > MinIronOxideGrams &&
                         w(FeOOxide) > MinIronOxideGrams;
    s.ReportLogfS2 = 0.0;
    if (!s.LogfS2Determined) return;
    Array1<Real, 1, NOxides> moles, X;
    OxideWtToMoles(s.LiquidOxideGrams, moles);
    MoleFractions(moles, X, NOxides);
    s.ReportLogfS2 = (ln(X(SOxide)) + 0.412237 * s.ReportLogfO2 - 0.388 * ln(X(FeOOxide)) +
                      div(17500.0, s.CurrentT) - 0.744 - 1.56 * X(SiO2Oxide) - 8.69 * (X(FeOOxide) + X(Fe2O3Oxide)) -
                      8.07 * X(CaOOxide) - 6.37 * (X(K2OOxide) + X(Na2OOxide))) /
                     0.6909;
}

// The liquid's viscosity and the effective viscosity of the crystal-bearing
// magma by the Einstein-Roscoe relation with a maximum packing of 1/1.35.
void viscosities(StepRecord& s) {
    LiquidViscosity(s.LiquidOxideGrams, s.CurrentT, s.LiquidLnViscosity, s.ViscosityMethod);
    if (SystemVolume > MinSystemVolume) {
        double x = 1.0 - 1.35 * div(SystemVolume - LiquidVolume, SystemVolume);
        if (!(x >= MinLiquidShare)) x = MinLiquidShare;
        s.EffectiveLnViscosity = ln(mul(exp(s.LiquidLnViscosity), pow(x, -2.5)));
    } else {
        s.EffectiveLnViscosity = 0.0;
    }
}

}  // namespace

void DeriveStepQuantities(StepRecord& s) {
    const bool laterCall = StepNumber != 0;
    double liquidMass = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) liquidMass += mul(MnrlMW(k), ComponentMoles(k));
    s.LiquidMass = liquidMass;
    ComponentsToOxideWt(ComponentMoles, s.LiquidOxideGrams);
    ComponentsToOxideWt(SolidComponents, s.SolidOxideGrams);
    ComponentsToOxideWt(BulkComponents, s.BulkOxideGrams);
    reportLogfO2(s, laterCall);
    reportLogfS2(s, laterCall);
    if (laterCall) viscosities(s);
}

}  // namespace orva
