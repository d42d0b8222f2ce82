// Trace-element mass balance. A trace element follows the major phases
// through its bulk partition coefficient D, the mass-weighted mean of its
// solid/liquid coefficients: in equilibrium (batch) crystallisation the liquid
// holds C0 / ((1 - F) D + F) of it at liquid fraction F; in fractional
// crystallisation each step removes its solids and the liquid is multiplied by
// F^(D - 1), whose product over the steps is the Rayleigh law.
#include "output/TraceMassBalance.h"

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "trace/BigDModel.h"

namespace orva {

void TraceMassBalance(double Tk, double Pb, const Array1<Real, 1, NOxides>& LiquidOxideGrams,
                      double LiquidGrams,
                      Vec<Real> PhaseMasses, Vec<Real> Trace) {
    if (!BigDOption(0)) {
        // BigD clamps its ratios in place: hand it copies.
        double X1 = PhaseCompX(LowCaPyroxenePhase, 1), X2 = PhaseCompX(LowCaPyroxenePhase, 1);
        double X3 = PhaseCompX(HiCaPyroxenePhase, 1), X4 = PhaseCompX(SpinelPhase, 1);
        BigD(Tk, Pb, LiquidOxideGrams, X1, X2, X3, X4);
    }

    // Everything but the main liquid, Liquid2 included.
    const double SolidMass = SystemMass - LiquidGrams;
    Array1<double, 1, NTraceElements> BulkPartitionCoef;
    if (SolidMass > 0.0) {
        for (int e = 1; e <= NTraceElements; ++e) {
            for (int p = 1; p <= NPhaseTypes; ++p) {
                Real& d = PartitionCoef(e, p);
                if (!(d >= 0.0)) d = 0.0;
                BulkPartitionCoef(e) = add(BulkPartitionCoef(e), div(mul(d, PhaseMasses(p)), SolidMass));
            }
        }
    }

    const double F = div(LiquidGrams, SystemMass);
    if (FractionateFlag && !MeltFlag) {
        if (F > 0.0) {
            for (int e = 1; e <= NTraceElements; ++e) Trace(e) = mul(Trace(e), pow(F, BulkPartitionCoef(e) - 1.0));
        }
    } else if (F != 0.0) {
        for (int e = 1; e <= NTraceElements; ++e) {
            const double C0 = AssimilateFlag ? Trace(e) : BulkTrace(e);
            Trace(e) = div(C0, (1.0 - F) * BulkPartitionCoef(e) + F);
        }
    }
}

}  // namespace orva
