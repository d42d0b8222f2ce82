// Recording of the plot histories (the tables in common/PlotHistories.h) by
// the results writer, step by step, already in the plots' coordinates.
//
// The writer calls, in its own order within a call:
//   RecordStartHistories   at the call at which StepNumber becomes 1
//   RecordStepHistories    at every later recorded call (StepNumber >= 2),
//                          after the text report's phase blocks
//   RecordSpiderValues     after the trace-element balance
//   RecordIsotopeHistory   with the trace-element report
// A problem step records nothing. StepNumber is the writer's, advanced and
// held at 400 before these are called; at 400 the last rows are rewritten.
#pragma once

#include "common/ResultRecords.h"

#include "common/Arrays.h"

namespace orva {

// The AFM point of F, M and alkali amounts, on the triangle A (0, 0),
// M (400, 0), F (200, 360), rounded to whole units. False (and x, y
// untouched) when the three sum to zero or less.
bool AFMPoint(double fAmount, double mAmount, double alkaliAmount, int& x, int& y);

// The starting state: AFMHistory row 0 from the liquid's oxides (g),
// IsotopeHistory row 1 from the liquid's IsotopeRatios and, while assimilating,
// AFMHistory row -1 from the solid and liquid assimilants.
void RecordStartHistories(Vec<Real> LiquidOxideGrams, Vec<Real> IsotopeRatios);

// AFMHistory row StepNumber - 1 (the liquid's oxides, the step's solids,
// all solids so far), the cumulative solid sums (set in an equilibrium run,
// added to in a fractionation run) and MassHistory's header and row
// StepNumber - 1, stacked over the twelve phase slots. SolidOxideGrams: the
// solids of the step by oxide (g); TotalMasses: each phase's mass (g),
// accumulated over the run in a fractionation run.
void RecordStepHistories(double Tk, Vec<Real> LiquidOxideGrams, Vec<Real> SolidOxideGrams,
                         Vec<Real> TotalMasses, SolidAFMSums& CumulativeSolidAFM);

// SpiderY 1..40 from the liquid's concentrations (Trace) over the initial
// magma's, and SpiderY 0: the liquid left (LiquidGrams) in percent of the starting
// mass, or, while assimilating, the solid assimilant added in percent of the
// solids.
void RecordSpiderValues(Vec<Real> Trace, double LiquidGrams, double StartSystemMass);

// IsotopeHistory row StepNumber: the liquid's ratios times 1e6.
void RecordIsotopeHistory(Vec<Real> IsotopeRatios);

}  // namespace orva
