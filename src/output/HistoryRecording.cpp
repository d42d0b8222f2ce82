#include "output/HistoryRecording.h"

#include <cfloat>
#include <cmath>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"

namespace orva {

namespace {

// OxideIndex of the oxides that place a point on the AFM triangle.
constexpr int MassSlots = 12;

// Total iron as FeO: Fe2O3 counts with 0.9 (2 FeO / Fe2O3 by mass).
double ironAmount(Vec<Real> ox) { return 0.9 * ox(Fe2O3Oxide) + ox(FeOOxide); }
double alkaliAmount(Vec<Real> ox) { return ox(Na2OOxide) + ox(K2OOxide); }

// Writes the AFM point of the amounts into columns (col, col + 1) of the
// row; nothing when there is no point. Solids made only of alkali phases
// sit on the A corner, where an erased pair would mean "no point": they are
// kept visible as (1, 1).
void storeAFM(int row, int col, double f, double m, double alkali, bool alkaliSolidRule) {
    int x = 0, y = 0;
    if (!AFMPoint(f, m, alkali, x, y)) return;
    if (alkaliSolidRule && x == 0 && y == 0 && alkali > 0.0) x = y = 1;
    AFMHistory(row, col) = static_cast<std::int16_t>(x);
    AFMHistory(row, col + 1) = static_cast<std::int16_t>(y);
}

float single(double x) {
    checked(x);
    if (std::fabs(x) > FLT_MAX) RaiseFault(FaultKind::Overflow);
    return static_cast<float>(x);
}

// Mass of a phase in the plot's units: 400 for the full scale.
std::int16_t massUnits(double mass, double fullScale) {
    return static_cast<std::int16_t>(CInt16(div(400.0 * mass, fullScale)));
}

}  // namespace

bool AFMPoint(double fAmount, double mAmount, double alkaliAmount, int& x, int& y) {
    const double S = fAmount + mAmount + alkaliAmount;
    if (!(S > 0.0)) return false;
    const double F = div(fAmount, S);
    const double M = div(mAmount, S);
    x = CInt16(200.0 * F + 400.0 * M);
    y = CInt16(360.0 * F);
    return true;
}

void RecordStartHistories(Vec<Real> LiquidOxideGrams, Vec<Real> IsotopeRatios) {
    storeAFM(0, 1, ironAmount(LiquidOxideGrams), LiquidOxideGrams(MgOOxide), alkaliAmount(LiquidOxideGrams), false);
    for (int i = 0; i <= 4; ++i) IsotopeHistory(1, i) = CInt32(mul(1000000.0, IsotopeRatios(i)));
    if (AssimilateFlag) {
        storeAFM(-1, 1, ironAmount(SolAssimOxides), SolAssimOxides(MgOOxide), alkaliAmount(SolAssimOxides), false);
        storeAFM(-1, 3, ironAmount(LiqAssimOxides), LiqAssimOxides(MgOOxide), alkaliAmount(LiqAssimOxides), false);
    }
}

void RecordStepHistories(double Tk, Vec<Real> LiquidOxideGrams, Vec<Real> SolidOxideGrams,
                         Vec<Real> TotalMasses, SolidAFMSums& CumulativeSolidAFM) {
    // The first call's rows are the starting state's.
    if (StepNumber < 2) return;
    const int row = StepNumber - 1;

    storeAFM(row, 1, ironAmount(LiquidOxideGrams), LiquidOxideGrams(MgOOxide), alkaliAmount(LiquidOxideGrams), false);
    storeAFM(row, 3, ironAmount(SolidOxideGrams), SolidOxideGrams(MgOOxide), alkaliAmount(SolidOxideGrams), true);

    // Equilibrium: the solids present are all the solids of the run.
    // Fractionation: each step's solids are new and add to the earlier ones.
    SolidAFMSums& sums = CumulativeSolidAFM;
    if (!FractionateFlag) sums = SolidAFMSums{};
    sums.FSum += ironAmount(SolidOxideGrams);
    sums.MSum += SolidOxideGrams(MgOOxide);
    sums.AlkaliSum += alkaliAmount(SolidOxideGrams);
    storeAFM(row, 5, sums.FSum, sums.MSum, sums.AlkaliSum, true);

    // Grams of the full scale: the initial 100 g plus all that assimilation
    // will add.
    double fullScale = 100.0;
    if (AssimilateFlag) fullScale = add(100.0, mul(AssimSteps, add(LiqAssimMass, SolAssimMass)));
    MassHistory(row, 0) = static_cast<std::int16_t>(CInt16(Tk));
    MassHistory(0, 0) = static_cast<std::int16_t>(CInt16(fullScale));

    // At the 400-step cap the same row is written again: start it afresh so
    // that no slot keeps the earlier step's stacked value.
    for (int k = 1; k <= MassSlots; ++k) MassHistory(row, k) = 0;

    // Slots go to the phases in the order they first appear and keep their
    // owner for the whole run; a phase that finds all twelve taken has none.
    for (int i = 1; i <= NPhases; ++i) {
        const int phase = PhaseList(i);
        for (int k = 1; k <= MassSlots; ++k) {
            if (MassHistory(0, k) == 0) MassHistory(0, k) = static_cast<std::int16_t>(phase);
            if (MassHistory(0, k) == phase) {
                MassHistory(row, k) = massUnits(TotalMasses(phase), fullScale);
                break;
            }
        }
    }
    // A phase that has left the assemblage keeps its band at its total mass
    // (0 in an equilibrium run, its accumulated mass when fractionating).
    if (row >= 2) {
        for (int k = 1; k <= MassSlots; ++k)
            if (MassHistory(row, k) == 0 && MassHistory(0, k) >= 1)
                MassHistory(row, k) = massUnits(TotalMasses(MassHistory(0, k)), fullScale);
    }
    // Stacked: slot k holds the mass of slots 1..k.
    for (int k = 2; k <= MassSlots; ++k)
        MassHistory(row, k) = static_cast<std::int16_t>(AddInt16(MassHistory(row, k - 1), MassHistory(row, k)));
}

void RecordSpiderValues(Vec<Real> Trace, double LiquidGrams, double StartSystemMass) {
    for (int e = 1; e <= NTraceElements; ++e) {
        double r = div(Trace(e), BulkTrace(e));
        // Three decades either side of C/C0 = 1 fill the plot's 0..400; the
        // decimal logarithm is taken as ln / Ln10Rounded.
        if (!(r >= 0.001)) r = 0.001;
        if (r > 1000.0) r = 1000.0;
        SpiderY(e) = single(200.0 + 66.666 * ln(r) / Ln10Rounded);
    }
    SpiderY(0) = 0.0f;
    if (!AssimilateFlag) {
        if (StartSystemMass > 0.0) SpiderY(0) = single(div(100.0 * LiquidGrams, StartSystemMass));
    } else {
        const double SolidMass = SystemMass - LiquidGrams;
        if (SolidMass > 0.0) SpiderY(0) = single(div(100.0 * SolidAddedTotal, SolidMass));
    }
}

void RecordIsotopeHistory(Vec<Real> IsotopeRatios) {
    for (int i = 0; i <= 4; ++i) IsotopeHistory(StepNumber, i) = CInt32(mul(1000000.0, IsotopeRatios(i)));
}

}  // namespace orva
