#include "app/RedoxBuffering.h"

#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"
#include "models/SulfurFugacity.h"

namespace orva {

namespace {

// Below this many moles a component counts as exhausted by the exchange.
constexpr double ExhaustedMoles = 1e-6;
constexpr double O2MolarMass = 32.0;  // g/mol

}  // namespace

void CarryFerricChange(double dn, double& O2Added) {
    Real& B1 = BulkComponents(SiO2Liquid);  // SiO2
    Real& B4 = BulkComponents(Fe2O3Liquid);  // Fe2O3
    Real& B6 = BulkComponents(Fe2SiO4Liquid);  // Fe2SiO4
    if (sub(B4, dn) > ExhaustedMoles && add(B6, dn) > ExhaustedMoles && sub(B1, dn) > ExhaustedMoles) {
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
    } else if (sub(B4, dn) < ExhaustedMoles) {
        // More reduction than the Fe2O3 can give: all of it goes over.
        B6 = add(B6, B4);
        B1 = sub(B1, B4);
        O2Added = -B4 / 2.0;
        B4 = 0.0;
    } else {
        // The SiO2 component would run out: leave the system as it is.
        O2Added = 0.0;
    }
}

void RedoxBuffering(double& O2Added, double& LogfO2, double& LogFS2, Vec<Real> LiquidOxideX) {
    if (OxygenBuffer != "Absent") {
        double F = LiquidWt(Fe2O3Oxide);
        // A liquid whose iron (or silica) crystallisation has all but used up
        // has no ferric-ferrous ratio left to hold: nothing changes, as when
        // the buffering declines, but without telling the user to check
        // inputs that were fine.
        const bool nothingToBuffer = LiquidWt(SiO2Oxide) <= MinIronOxideForRatio ||
                                     (LiquidWt(Fe2O3Oxide) <= MinIronOxideForRatio && LiquidWt(FeOOxide) <= MinIronOxideForRatio);
        if (!nothingToBuffer) FeRedox(CurrentT, CurrentP, OxygenBuffer, LiquidWt, LogfO2);
        // The difference is taken as wt% of the liquid and scaled by the
        // liquid's mass. During a run LiquidWt holds grams, so this is the
        // change in the liquid exactly only for a liquid of 100 g.
        double dn = mul(div(sub(F, LiquidWt(Fe2O3Oxide)), MnrlMW(HematiteSpecies)), LiquidMass) / 100.0;
        CarryFerricChange(dn, O2Added);
        SystemMass = add(SystemMass, mul(O2MolarMass, O2Added));
    } else if (IronRatioKnown(LiquidWt)) {
        FeRedox(CurrentT, CurrentP, "Get LogfO2", LiquidWt, LogfO2);
    }

    LogFS2 = 0.0;
    if (SulfurFugacityKnown(LiquidWt)) {
        OxideWtToMoles(LiquidWt, OxideMoles);
        MoleFractions(OxideMoles, LiquidOxideX, NOxides);
        LogFS2 = SulfurFugacityEstimate(LiquidOxideX, CurrentT, LogfO2);
    }
}

}  // namespace orva
