#include "tools/AssimilantProperties.h"

#include <cmath>
#include <string>

#include "common/Arrays.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// A phase's end-member fractions must sum to 1 within this.
constexpr double FractionSumTolerance = 0.00001;

}  // namespace

bool LiquidProperties(double Pb) {
    // The assimilant gets its own working vectors, so that a call between two
    // equilibria of a run leaves the run's liquid as the last output left it.
    Array1<Real, 1, NOxides> oxideMoles;
    Array1<Real, 1, NLiquidComponents> componentMoles, X, mu, partialS, partialH;
    AbortFlag = false;

    if (Pb > LiquidAssimilantPMax || Pb < LiquidAssimilantPMin || LiqAssimT < LiquidAssimilantTMin ||
        LiqAssimT > LiquidAssimilantTMax) {
        MsgBox("No valid T and/or P specified!", MsgButtons::OK, MsgIcon::Warning);
        AbortFlag = true;
        return false;
    }
    if (LiqAssimOxides(SiO2Oxide) <= 0.0) {
        MsgBox(std::string("No silica entered...  A liquid assimilant must look like a reasonable liquid!") + CRLF +
                   "            Check all oxide input values or use a solid assimilant!",
               MsgButtons::OK, MsgIcon::Warning);
        AbortFlag = true;
        return false;
    }

    // A composition that the conversions cannot make into liquid components
    // (they report it and set AbortFlag) leaves only part of the components
    // written: there is no liquid to compute, and the properties stay.
    OxideWtToMoles(LiqAssimOxides, oxideMoles);
    MolesComponents(oxideMoles, componentMoles);
    if (AbortFlag) return false;
    MoleFractions(componentMoles, X, NLiquidComponents);
    if (AbortFlag) return false;
    Gibbs(LiqAssimT, Pb);
    u_Liquid(0, X, mu, partialS, partialH, LiqAssimT, Pb);

    // Grams of the composition as entered: the oxide total when the
    // conversion is exact.
    double mass = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) mass += mul(MnrlMW(k), componentMoles(k));

    double f = div(100.0, mass);
    LiqAssimV = 0.0;
    LiqAssimS = 0.0;
    LiqAssimH = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) {
        LiqAssimV += mul(mul(LiquidV(k), componentMoles(k)), f);
        LiqAssimS += mul(f, mul(partialS(k), componentMoles(k)));
        LiqAssimH += mul(f, mul(partialH(k), componentMoles(k)));
    }
    return !AbortFlag;
}

bool SolidProperties(double Pb) {
    if (SolAssimT > SolidAssimilantTMax || SolAssimT < SolidAssimilantTMin || Pb < SolidAssimilantPMin ||
        Pb > SolidAssimilantPMax) {
        MsgBox("Assimilant T or P not specified or out of range!", MsgButtons::OK, MsgIcon::Warning);
        return false;
    }
    Gibbs(SolAssimT, Pb);
    if (AbortFlag) return false;

    SolAssimH = 0.0;
    SolAssimS = 0.0;
    SolAssimV = 0.0;
    Array1<Real, 1, NLiquidComponents> n;  // mol of liquid components in the assimilant

    // The second liquid (38) is never part of the solid assimilant.
    for (int p = 1; p < Liquid2Phase; ++p) {
        if (!AssimPhase(p)) continue;
        const int c = NComponents(p);
        double M = 0.0;  // g per mole of formula units
        double s = 0.0;
        for (int j = 1; j <= c; ++j) {
            M = add(M, mul(AssimPhaseX(p, j), PhaseCompMW(p, j)));
            s = add(s, AssimPhaseX(p, j));
        }
        if (std::fabs(s - 1.0) > FractionSumTolerance) {
            MsgBox(std::string("Component mole fraction do not sum ") + CRLF + "to 1.0 for phase : " + PhaseName(p).str(),
                   MsgButtons::OK, MsgIcon::None);
            AbortFlag = true;
            return false;
        }
        const double formulaUnits = div(AssimPhaseMass(p), M);  // mol
        for (int j = 1; j <= c; ++j) {
            const double x = AssimPhaseX(p, j);
            // An absent end-member adds nothing (and has no ln X).
            if (!(x > 0.0)) continue;
            const int k = PhaseCompIndex(p, j);
            for (int l = 1; l <= NLiquidComponents; ++l) n(l) += mul(x, mul(formulaUnits, EndmemberStoich(p, j, l)));
            SolAssimH += mul(x, mul(EndmemberH0(k), formulaUnits));
            SolAssimS += mul(x, mul(EndmemberS0(k) - R * ln(x), formulaUnits));
            SolAssimV += mul(x, mul(EndmemberV0(k), formulaUnits));
        }
    }

    ComponentsToOxideWt(n, SolAssimOxides);
    double W = 0.0;  // g of oxides
    for (int i = 1; i <= NOxides; ++i) W = add(W, SolAssimOxides(i));
    if (W != 0.0 && W != 100.0) {
        const double f = div(100.0, W);
        SolAssimH = mul(SolAssimH, f);
        SolAssimS = mul(SolAssimS, f);
        SolAssimV = mul(SolAssimV, f);
        for (int i = 1; i <= NOxides; ++i) SolAssimOxides(i) = mul(SolAssimOxides(i), f);
    }
    return true;
}

void NormalizeSolid(double Pb, double SolidMassTotal) {
    if (!(SolidMassTotal > 0.0)) {
        MsgBox(std::string("Either no mineral phases have been entered or total mass <= 0!") + CRLF +
                   "Enter phases or, if phases present, enter a normalization number between 1 - 100",
               MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    AbortFlag = false;
    SolidProperties(Pb);
    if (AbortFlag) return;

    double S = 0.0;
    for (int p = 1; p < Liquid2Phase; ++p) S = add(S, AssimPhaseMass(p));
    if (S == 0.0) return;
    const double f = div(100.0, S);
    for (int p = 1; p < Liquid2Phase; ++p) AssimPhaseMass(p) = mul(f, AssimPhaseMass(p));
}

}  // namespace orva
