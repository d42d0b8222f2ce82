#include "app/AssimilationStep.h"

#include <string>

#include "app/PathStep.h"
#include "app/inputs/RunInputs.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "models/CompositionConversions.h"
#include "tools/AssimilantProperties.h"

namespace orva {

namespace {

// A temperature limit in °C as a plain number ("300", "1726.85").
std::string celsiusText(double Tk) {
    std::string s = NumberText(Tk - ZeroCelsius);
    return s[0] == ' ' ? s.substr(1) : s;
}

// The mass of the system's bulk composition (g).
double bulkMass() {
    double mass = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) mass = add(mass, mul(BulkComponents(i), MnrlMW(i)));
    return mass;
}

// The grams that massAdded grams of an assimilant bring per unit of its
// entered oxides: massAdded over their sum. Zero when none is added (its
// composition may then be empty).
double gramsPerEnteredUnit(double massAdded, const Array1<Real, 1, NOxides>& oxides) {
    if (!(massAdded > 0.0)) return 0.0;
    double total = 0.0;
    for (int i = 1; i <= NOxides; ++i) total = add(total, oxides(i));
    return div(massAdded, total);
}

void erupt(double r) {
    for (int i = 1; i <= NLiquidComponents; ++i) BulkComponents(i) = sub(BulkComponents(i), mul(r, BulkComponents(i)));
    for (int i = 1; i <= MaxUnknowns; ++i) ComponentMoles(i) = sub(ComponentMoles(i), mul(r, ComponentMoles(i)));
    SystemMass = sub(SystemMass, mul(r, SystemMass));
    SystemEnthalpy = sub(SystemEnthalpy, mul(r, SystemEnthalpy));
    SystemEntropy = sub(SystemEntropy, mul(r, SystemEntropy));
    SystemVolume = sub(SystemVolume, mul(r, SystemVolume));
}

}  // namespace

bool AssimilationStep(int& AssimStepCount, Vec<Real> SystemTrace, double& PreMixMass) {
    AssimStepCount = AddInt16(AssimStepCount, 1);
    if (AssimStepCount > AssimSteps) return true;

    const double ML = LiqAssimMass;  // g of liquid assimilant this step
    const double MS = SolAssimMass;  // g of solid assimilant

    // An assimilant at a temperature where its properties cannot be computed
    // carries stale (or no) enthalpy, entropy, volume and oxides: the run
    // stops rather than mix it in.
    if (ML > 0.0 && (LiqAssimT < LiquidAssimilantTMin || LiqAssimT > LiquidAssimilantTMax)) {
        MsgBox("Liquid assimilant temperature must lie between " + celsiusText(LiquidAssimilantTMin) +
                   " and " + celsiusText(LiquidAssimilantTMax) + " C, calculation aborting...",
               MsgButtons::OK, MsgIcon::Warning);
        AbortFlag = true;
        return true;
    }
    if (MS > 0.0 && (SolAssimT < SolidAssimilantTMin || SolAssimT > SolidAssimilantTMax)) {
        MsgBox("Solid assimilant temperature must lie between " + celsiusText(SolidAssimilantTMin) +
                   " and " + celsiusText(SolidAssimilantTMax) + " C, calculation aborting...",
               MsgButtons::OK, MsgIcon::Warning);
        AbortFlag = true;
        return true;
    }

    // The eruption takes MassEruptedPerStep grams of magma of the bulk
    // composition, so it changes no concentration, only amounts. Its share
    // is taken of the mass the bulk composition holds, which the books
    // follow; the engine's SystemMass is that of its last iterate.
    if (MassEruptedPerStep > 0.0) {
        const double mass = bulkMass();
        if (SystemMass <= MassEruptedPerStep || mass <= MassEruptedPerStep) {
            MsgBox("Mass remaining is less than required eruption mass, calculation aborting...", MsgButtons::OK,
                   MsgIcon::Warning);
            HaltFlag = true;
            return true;
        }
        erupt(div(MassEruptedPerStep, mass));
    }

    // The new system's oxides (g): what is left plus ML grams of the liquid
    // and MS grams of the solid assimilant. Each assimilant's composition is
    // scaled to 100 wt% as it is mixed in, as the magma's is at run start:
    // an analysis sums to 98-101 %, and what is typed into the assimilant
    // boxes is kept as typed, while the user asked for ML and MS grams, the
    // totals book them and the assimilants' H, S and V are per 100 g.
    const double liquidScale = gramsPerEnteredUnit(ML, LiqAssimOxides);
    const double solidScale = gramsPerEnteredUnit(MS, SolAssimOxides);
    ComponentsToOxideWt(BulkComponents, LiquidWt);
    for (int i = 1; i <= NOxides; ++i)
        LiquidWt(i) = add(add(mul(liquidScale, LiqAssimOxides(i)), LiquidWt(i)), mul(solidScale, SolAssimOxides(i)));

    UpdateDisplay();
    OxideWtToMoles(LiquidWt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    // A mixture whose oxides the liquid's components cannot make (an
    // assimilant poorer in silica than its bases take up, in a mass that
    // leaves the system none to spare) has been reported: the run stops.
    if (AbortFlag) return true;
    // On a reducing buffer the bulk's Fe2O3 can lie below nothing, what its
    // fluid's CO and CH4 or its graphite hold beyond the rest of its ferric
    // iron, and so can the mixture's: no liquid's mole fractions. The next
    // step's buffering brings the mixture onto the buffer, and its
    // equilibrium gives the liquid its own.
    if (!(LiquidMoles(Fe2O3Liquid) < 0.0)) MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
    for (int i = 1; i <= NLiquidComponents; ++i) BulkComponents(i) = LiquidMoles(i);

    PreMixMass = SystemMass;
    SystemMass = add(add(SystemMass, ML), MS);
    LiquidAddedTotal = add(LiquidAddedTotal, ML);
    SolidAddedTotal = add(SolidAddedTotal, MS);
    MassEruptedTotal = add(MassEruptedTotal, MassEruptedPerStep);
    const double SM = SystemMass;

    // Mixing by mass. The old system is the fractionated liquid in a
    // fractionation run and the whole system otherwise. Each isotope ratio
    // mixes weighted by mass times its carrier element's concentration, with
    // the concentrations from before this step's mixing.
    auto C = [&](int e) -> double { return FractionateFlag ? LiquidTrace(e) : SystemTrace(e); };
    const double wOld = div(PreMixMass, SM), wLiq = div(ML, SM), wSol = div(MS, SM);
    for (int r = 0; r <= 4; ++r) {
        const int e = IsotopeElement(r);
        const double K = add(add(mul(wOld, C(e)), mul(wLiq, LiqAssimTrace(e))), mul(wSol, SolAssimTrace(e)));
        LiquidIsotope(r) = add(add(div(mul(mul(LiquidIsotope(r), C(e)), wOld), K),
                                   div(mul(mul(IsotopeRatio(1, r), LiqAssimTrace(e)), wLiq), K)),
                               div(mul(mul(IsotopeRatio(2, r), SolAssimTrace(e)), wSol), K));
    }
    for (int i = 1; i <= NTraceElements; ++i)
        LiquidTrace(i) = add(add(mul(wOld, C(i)), mul(wLiq, LiqAssimTrace(i))), mul(wSol, SolAssimTrace(i)));
    if (!FractionateFlag)
        for (int i = 1; i <= NTraceElements; ++i) SystemTrace(i) = LiquidTrace(i);

    // A polybaric path moves the pressure, and the assimilants' properties
    // follow it: they are computed at the pressure the next equilibrium will
    // be made at.
    if (PInc != 0.0 || dPdT != 0.0) {
        if (IsobaricFlag) {
            // The temperature change that the mixing below makes.
            const double D =
                sub(add(add(mul(wOld, CurrentT), mul(LiqAssimT, wLiq)), mul(wSol, SolAssimT)), CurrentT);
            if (PInc != 0.0)
                CurrentP = add(CurrentP, PInc);
            else
                CurrentP = add(CurrentP, mul(D, dPdT));
        } else if (IsenthalpicFlag || IsentropicFlag) {
            CurrentP = add(CurrentP, PInc);
        }
        // An assimilant that cannot be computed at the new pressure would be
        // mixed in with the properties of another: the run stops here, after
        // the property routine's own message. A pressure below the floor is
        // the path's end, which the stop tests find after this step: no
        // assimilant is mixed in there (a decompression to 1 bar ended on
        // the solid assimilant's range at -40 bar).
        const bool pastFloor = CurrentP < StopFloorP;
        if (!pastFloor && ML > 0.0 && !LiquidProperties(CurrentP)) {
            AbortFlag = true;
            return true;
        }
        if (!pastFloor && MS > 0.0 && !SolidProperties(CurrentP)) {
            AbortFlag = true;
            return true;
        }
    }

    if (IsobaricFlag) {
        CurrentT = add(add(mul(wOld, CurrentT), mul(LiqAssimT, wLiq)), mul(SolAssimT, wSol));
    } else if (IsenthalpicFlag) {
        SystemEnthalpy = add(add(mul(ML / 100.0, LiqAssimH), SystemEnthalpy), mul(MS / 100.0, SolAssimH));
        CurrentT = sub(CurrentT, div(sub(CurrentT, LiqAssimT), AssimSteps));
    } else if (IsentropicFlag) {
        SystemEntropy = add(add(mul(ML / 100.0, LiqAssimS), SystemEntropy), mul(MS / 100.0, SolAssimS));
        CurrentT = sub(CurrentT, div(sub(CurrentT, LiqAssimT), AssimSteps));
    } else if (IsochoricFlag) {
        SystemVolume = add(add(mul(ML / 100.0, LiqAssimV), SystemVolume), mul(MS / 100.0, SolAssimV));
        CurrentT = add(CurrentT, TInc);
        CurrentP = sub(CurrentP, mul(div(LiqAssimV, AssimSteps), BarPerVolumeGuess));
        if (CurrentP < StopFloorP) CurrentP = add(CurrentP, mul(BarPerVolumeFallback, VInc)) / 2.0;
    }
    return false;
}

}  // namespace orva
