// Cancel flags, error switches and the machine precision: shared by every
// subsystem.
#pragma once

namespace orva {

// Halt button (and the answers that halt a run); tested by long loops.
inline bool HaltFlag = false;
// Set by ErrorReport and by error handlers; tested like HaltFlag.
inline bool AbortFlag = false;
// Continue button while a run pauses after a step.
inline bool ContinueFlag = false;

// True while a run or a finder (liquidus, water saturation) is computing:
// the standard-state arrays and the liquid's working vectors are in use, so
// a tool window must not recompute them.
inline bool RunActive = false;

// Set by the run driver while it tries a step again (a step that broke or
// left its path): what goes wrong on the way is that try's failure, not the
// run's. A composition search that fails asks nothing, and a fault's report
// or a negative amount sets AbortFlag without a message; the run driver
// clears it and judges the try by the state it ends in. The minimiser's
// Newton steps hold every listed phase in their trust region meanwhile.
inline bool RetryingStep = false;

// Set by the run driver while it tries a fractional step again in shorter
// steps: each part after the first resumes the assemblage the part before
// it found, at the step's bulk (the liquid the last step left), as an
// equilibrium run's parts do, where a fractional step otherwise starts
// from the liquid alone.
inline bool ResumeFractionalStep = false;

// Set by the run driver for the equilibria of an isobaric step whose last
// written liquid was nearly used up (less than NearlyNoLiquid of the
// system): a call that resumes an assemblage keeps its phases through
// cycles that run out of iterations (MinimiserWork's
// KeepPhasesAfterCappedCycle).
inline bool KeepPhasesAfterCappedCycle = false;

// Start-up switches, True for the whole life of the program.
inline bool TrapErrors = true;
inline bool ReportErrors = true;
inline bool ReportProblemPhases = true;

// Relative precision of the double arithmetic, measured once at start-up by
// MachinePrecision.
inline double MachEps = 0.0;

}  // namespace orva
