// One step of a run as the results writer reports it: the run's values of
// the step and the quantities derived from them and from the engine's
// tables. The run derives them once, before anything is written
// (DeriveStepQuantities), keeps the liquid's for its own next moves
// (fractionation, the next step's redox buffering) and hands the record to
// the writer, which only formats it, beside the values the engine's tables
// hold as they are printed (a column's field may convert units, nothing
// more).
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

struct StepRecord {
    // The run's values of the step.
    double CurrentT = 0.0;    // K
    double CurrentP = 0.0;    // bar
    double PlotTStart = 0.0;  // K, for the mass-of-solids plot only
    double PlotTEnd = 0.0;
    double TInc = 0.0;
    Vec<Real> LiquidTrace;    // 1..40, updated by the trace-element balance
    Vec<Real> LiquidIsotope;  // 0..4
    double O2Added = 0.0;     // mol of O2 added by the redox buffering this step
    int ProblemFlag = 0;      // 0, or -1 when the run's problem-phase test flagged the step

    // Derived from the engine's tables (DeriveStepQuantities).
    double LiquidMass = 0.0;                    // g, from the liquid's component moles
    Array1<Real, 1, NOxides> LiquidOxideGrams;  // g per oxide in the liquid
    Array1<Real, 1, NOxides> SolidOxideGrams;   // g per oxide in all solids
    Array1<Real, 1, NOxides> BulkOxideGrams;    // g per oxide in the system
    bool LogfO2Determined = false;
    double ReportLogfO2 = 0.0;        // log10 bar; 0 when not determined
    bool LogfS2Determined = false;
    double ReportLogfS2 = 0.0;
    double LiquidLnViscosity = 0.0;   // ln(poise)
    std::string ViscosityMethod;
    double EffectiveLnViscosity = 0.0;
    // The step's densities (g/cm3) and the solids' sums: the system less the
    // liquid (mass g, volume J/bar, G J, H J, S J/K, Cp J/K).
    double LiquidDensity = 0.0;
    double SystemDensity = 0.0;
    double SolidMass = 0.0, SolidVolume = 0.0, SolidDensity = 0.0;
    double SolidG = 0.0, SolidEnthalpy = 0.0, SolidEntropy = 0.0, SolidCp = 0.0;

    // Formed by the writer as it goes.
    int StepLabel = 0;  // CallCount - 1
    // Assimilation amounts of this step (g); 0 at the run's first step.
    double MassEruptedThisStep = 0.0, LiquidAddedThisStep = 0.0, SolidAddedThisStep = 0.0;

    StepRecord(Vec<Real> trace, Vec<Real> isotope) : LiquidTrace(trace), LiquidIsotope(isotope) {}
};

// The derived quantities of the step at s.CurrentT, s.CurrentP from the
// engine's tables: the liquid's mass and oxide grams (ComponentMoles 1..15),
// the solids' (SolidComponents) and the system's (BulkComponents) oxide
// grams and, except for the run's initial state (StepNumber still 0), the
// liquid's log f(O2) and log f(S2) when its iron and sulfur allow them, its
// viscosity and the effective viscosity of the crystal-bearing magma, the
// densities and the solids' sums.
// Changes no shared table but the standard states, which the log f(O2)
// evaluates at the step's T and P. Faults pass to the caller.
void DeriveStepQuantities(StepRecord& s);

}  // namespace orva
