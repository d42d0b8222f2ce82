// The results writer: the one routine through which a run reports.
//
// The run driver calls OutputResults once before its step loop (it writes
// the heads of the text report and of the three tables and returns) and once
// after the equilibrium and problem-phase test of every step. Each call
// appends its block to "Output.txt" and rebuilds the report text for the
// output pane; a step without unresolved problem phases also brings the
// liquid's trace elements and the plot histories up to date, writes one row
// into each table and redraws the plots.
//
// The writer installs no fault handler: a run-time fault (a division by a
// zero mass or volume, a write refused) ends the call and reaches the run
// driver's handler, after the call's block in "Output.txt" has been closed
// by one line saying that the step failed. It neither opens nor closes the
// files (RunFiles).
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/ResultRecords.h"
#include "output/StepRecord.h"

namespace orva {

// Capacity of the plot histories: StepNumber stays at this once reached.
inline constexpr int MaxRecordedSteps = 400;

// Text: the report text of the call (empty at the run's first call; the
// caller shows it after every call). Step: the step's values and its
// derived quantities (DeriveStepQuantities), which the writer formats; it
// updates Step.LiquidTrace by the trace-element balance and forms
// Step.StepLabel and the step's assimilation amounts. The writer reads the
// liquid's mass and oxides from Step, never from LiquidMass and LiquidWt,
// and writes neither.
//
// Before the first call the run driver has opened RunFiles, set StepNumber
// to 0, cleared the plot histories, set NPhases to 0, put the starting
// liquid's component amounts into ComponentMoles(1..15) and its mass into
// SystemMass.
//
// The run's first call is the one that finds StepNumber at 0; it resets the
// run record and always counts as recorded step 1, whatever its ProblemFlag,
// so that the heads are written once only.
void OutputResults(std::string& Text, StepRecord& Step);

}  // namespace orva
