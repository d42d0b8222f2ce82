#include "output/StepRecord.h"

#include <cmath>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "common/PlotHistories.h"
#include "models/CompositionConversions.h"
#include "models/LiquidViscosity.h"
#include "models/Redox.h"
#include "models/SulfurFugacity.h"

namespace orva {

namespace {

// Least system volume (J/bar) for an effective viscosity, and the floor of
// the liquid's share in the Einstein-Roscoe factor.
constexpr double MinSystemVolume = 1e-7;
constexpr double MinLiquidShare = 1e-7;

// log10 f(O2) of the liquid from its Fe2O3/FeO, when both are there.
void reportLogfO2(StepRecord& s, bool laterCall) {
    s.LogfO2Determined = laterCall && IronRatioKnown(s.LiquidOxideGrams, MinIronOxideForReport);
    s.ReportLogfO2 = 0.0;
    if (s.LogfO2Determined) FeRedox(s.CurrentT, s.CurrentP, "Get LogfO2", s.LiquidOxideGrams, s.ReportLogfO2);
}

// log10 f(S2) of the liquid from its sulfur content, its log f(O2) and its
// oxide mole fractions.
void reportLogfS2(StepRecord& s, bool laterCall) {
    s.LogfS2Determined = laterCall && SulfurFugacityKnown(s.LiquidOxideGrams, MinIronOxideForReport);
    s.ReportLogfS2 = 0.0;
    if (!s.LogfS2Determined) return;
    Array1<Real, 1, NOxides> moles, X;
    OxideWtToMoles(s.LiquidOxideGrams, moles);
    MoleFractions(moles, X, NOxides);
    s.ReportLogfS2 = SulfurFugacityEstimate(X, s.CurrentT, s.ReportLogfO2);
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

// The densities and the solids' sums, the solids being the system less the
// liquid. Volumes are held in J/bar: 1 J/bar = 10 cm3, so g per J/bar x 0.1
// is g/cm3. A liquid or a system of no volume keeps a density of 0: the text
// report divides by the same volume first, and its fault ends the step
// before any table row is written. Solids of (next to) no volume have no
// density to speak of: 0.
void densitiesAndSolids(StepRecord& s) {
    if (LiquidVolume != 0.0) s.LiquidDensity = div(s.LiquidMass, LiquidVolume) * 0.1;
    if (SystemVolume != 0.0) s.SystemDensity = div(SystemMass, SystemVolume) * 0.1;
    s.SolidMass = SystemMass - s.LiquidMass;
    s.SolidVolume = SystemVolume - LiquidVolume;
    s.SolidDensity = std::fabs(s.SolidVolume) >= 0.0001 ? div(s.SolidMass, s.SolidVolume) * 0.1 : 0.0;
    s.SolidG = SystemG - LiquidGibbs;
    s.SolidEnthalpy = SystemEnthalpy - LiquidEnthalpy;
    s.SolidEntropy = SystemEntropy - LiquidEntropy;
    s.SolidCp = SystemCp - LiquidHeatCapacity;
}

// The conversion to oxides writes a sulfide's iron as 3 FeO - Fe2O3 (with
// its S): where the sulfide holds more iron than the ferric iron there is,
// Fe2O3 comes out below nothing, an oxide no analysis gives; the liquid's
// would go on into the oxide boxes and the saved-input file, which refuses
// it. Such iron is written as FeO, each iron atom kept: the oxides then
// carry the sulfide's oxygen equivalent (16 g per mol of Fe2O3 below
// nothing), as an analysis of the oxides and S does.
void ferricIronNotBelowNothing(Vec<Real> grams) {
    if (!(grams(Fe2O3Oxide) < 0.0)) return;
    const double deficit = div(grams(Fe2O3Oxide), OxideMW(Fe2O3Oxide));  // mol, below 0
    grams(FeOOxide) = add(grams(FeOOxide), mul(2.0 * deficit, OxideMW(FeOOxide)));
    grams(Fe2O3Oxide) = 0.0;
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
    ferricIronNotBelowNothing(s.LiquidOxideGrams);
    ferricIronNotBelowNothing(s.SolidOxideGrams);
    ferricIronNotBelowNothing(s.BulkOxideGrams);
    reportLogfO2(s, laterCall);
    reportLogfS2(s, laterCall);
    if (laterCall) {
        viscosities(s);
        densitiesAndSolids(s);
    }
}

}  // namespace orva
