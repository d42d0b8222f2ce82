// One call of the results writer: the arguments it was given and the
// quantities of the step it derives from them and from the engine's tables,
// which the text report and the result tables print.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

struct StepRecord {
    // The call's arguments (besides the report text).
    double CurrentT = 0.0;    // K
    double CurrentP = 0.0;    // bar
    double PlotTStart = 0.0;  // K, for the mass-of-solids plot only
    double PlotTEnd = 0.0;
    double TInc = 0.0;
    Vec<Real> LiquidTrace;    // 1..40, updated by the trace-element balance
    Vec<Real> LiquidIsotope;  // 0..4
    double O2Added = 0.0;     // mol of O2 added by the redox buffering this step
    int ProblemFlag = 0;

    // Derived at the call.
    int StepLabel = 0;                // CallCount - 1
    bool LogfO2Determined = false;
    double ReportLogfO2 = 0.0;        // log10 bar; 0 when not determined
    bool LogfS2Determined = false;
    double ReportLogfS2 = 0.0;
    double LiquidLnViscosity = 0.0;   // ln(poise)
    std::string ViscosityMethod;
    double EffectiveLnViscosity = 0.0;
    Array1<Real, 1, NOxides> SolidOxideGrams;  // g per oxide in all solids
    Array1<Real, 1, NOxides> BulkOxideGrams;   // g per oxide in the system
    // Assimilation amounts of this step (g); 0 at the run's first step.
    double MassEruptedThisStep = 0.0, LiquidAddedThisStep = 0.0, SolidAddedThisStep = 0.0;

    StepRecord(Vec<Real> trace, Vec<Real> isotope) : LiquidTrace(trace), LiquidIsotope(isotope) {}
};

}  // namespace orva
