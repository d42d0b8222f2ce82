// The run: a crystallisation path followed step by step from the entered
// liquid.
//
// Crystallize removes the previous run's result files, starts the engine's
// tables afresh, saves the inputs, turns the entered liquid into the
// system's bulk composition, opens the four result files and has the results
// writer record the initial state; then it repeats one step until a stop
// test, the Halt button, an abort, a declined question or a path that cannot
// move ends it:
//   yield and Halt test; redox buffering and log fS2; one equilibrium; the
//   problem-phase test; the whole-step check (with the run's books); the
//   step's record and output; the stalled-path test; the oxide-total
//   question (once per run); the optional pause; fractionation; the path
//   step (or the assimilation step) and the stop tests.
// Every message, question, yield and status text goes through the host, so
// the same run goes on in the window and headless (bench/orva-batch).
#pragma once

#include <cfloat>
#include <functional>
#include <string>

#include "app/StepCheck.h"
#include "app/StepJudgement.h"
#include "common/Arrays.h"
#include "common/Constants.h"
#include "common/RunOptions.h"
#include "output/StepRecord.h"

namespace orva {

// The state of one run, created at its start and dropped at its end.
struct RunState {
    std::string ReportText;  // the output pane's text, rebuilt by every output
    double O2Added = 0.0;    // mol of O2 this step's buffering added (negative: removed)
    double LogfO2 = 0.0;
    double LogFS2 = 0.0;
    bool ProblemFlag = false;      // this step met the problem-phase test
    bool OxideTotalAsked = false;  // the oxide-total question was answered Yes
    bool ProblemPhasesIgnored = false;  // the problem-phase question was answered Yes
    double StepStartT = 0.0;       // K, CurrentT just before the step's equilibrium
    double StepStartP = 0.0;       // bar
    // The system's bulk composition once the step's buffering at its top is
    // done: every try of the step's equilibrium starts from it.
    Array1<Real, 1, NLiquidComponents> StepStartBulk;
    // The last step written: its T (K) and P (bar), the system's H, S and V
    // it achieved and whether its equilibrium converged, its liquid's and
    // its system's mass (g); WrittenSteps counts the steps written in the
    // run's loop.
    int WrittenSteps = 0;
    double WrittenT = 0.0, WrittenP = 0.0;
    double WrittenEnthalpy = 0.0, WrittenEntropy = 0.0, WrittenVolume = 0.0;
    bool WrittenConverged = true;
    double WrittenLiquidMass = 0.0, WrittenSystemMass = 0.0;
    double WrittenLiquidSilica = 0.0;  // wt% SiO2 of the liquid written
    // The phases the last step written held besides the liquid, and how
    // much of each (g).
    Array1<bool, 1, NPhaseTypes> WrittenPhases;
    Array1<double, 1, NPhaseTypes> WrittenPhaseMass;
    double WrittenFluidWater = 0.0;  // g, as the liquid's H2O
    // Assimilation: steps made, the system's trace elements (equilibrium
    // mode) and the system's mass after the eruption (g); what the last
    // assimilation step mixed in (g, and its wt% SiO2).
    int AssimStepCount = 0;
    Array1<Real, 1, NTraceElements> SystemTrace;
    double PreMixMass = 0.0;
    double AssimilatedMass = 0.0, AssimilatedSilica = 0.0;
    // Oxide mole fractions of the log fS2 estimate.
    Array1<Real, 1, NOxides> LiquidOxideX;
    // The record of the last output: the step's values and the quantities
    // derived from them, the liquid's oxide grams and mass among them, which
    // fractionation takes as the new system.
    StepRecord Step = StepRecord(LiquidTrace, LiquidIsotope);
    // The run's books (g): the entered liquid and the oxygen the redox
    // buffer exchanged, and the solids fractionation removed. The
    // assimilants added and the magma erupted are booked in the shared
    // totals the tables print.
    double MassEntered = 0.0;
    double MassFractionated = 0.0;
    // The path's progress toward its stop: the furthest T and P have come
    // from their start toward their stop (K, bar) and the steps since either
    // last went further; the target of H, S or V the engine was handed for
    // this step (0: none), and the steps in a row whose equilibrium missed
    // it; whether the variable the engine solves for (T, or P at fixed V)
    // has been held at the limit of the engine's range (Limit, K or bar)
    // since it last went further.
    double TReached = -DBL_MAX;
    double PReached = -DBL_MAX;
    int StepsWithoutProgress = 0;
    double PathTarget = 0.0;
    int StepsMissingTarget = 0;
    bool HeldAtLimit = false;
    double Limit = 0.0;
};

// A path on which neither T nor P has gone further toward its stop for this
// many steps in a row cannot reach its stop: the run stops. A variable that
// has come to its own stop goes no further without ending the run, so only
// the other one can keep the path going.
inline constexpr int StalledPathSteps = 20;

// The two heavy calls of a step. The run calls the minimiser and the results
// writer through these; tests install stand-ins (a scripted engine, a
// recording writer) and the benchmark wraps the real ones to time each step.
// An empty member means the real routine.
struct RunServices {
    // CalcStablePhases(Tk, Pb): one equilibrium; moves Tk or Pb on the
    // isenthalpic, isentropic and isochoric paths.
    std::function<void(double& Tk, double& Pb)> CalcStablePhases;
    // OutputResults with the run's report text and the step's record, its
    // quantities derived.
    std::function<void(std::string& Text, StepRecord& Step)> OutputResults;
    // The check a step passes before it is written (StepWholenessFault,
    // with the run's books): empty when the step is whole, else what
    // failed. Stand-in engines, whose states are not physical, install a
    // check of their own.
    std::function<std::string(double Tk, const MassBooks& books)> StepWholeness;
};
inline RunServices RunEngine;

// The run. The cancel flags tell the caller how it ended: both False,
// finished; HaltFlag, halted or a question declined; AbortFlag, an error or
// the problem-phase question declined.
void Crystallize();

// False after a run that could not save its inputs to the working copy
// "Reset.orv" at its start: the message said so and the run went on, so
// the working copy does not hold the inputs of the results.
inline bool WorkingCopySaved = true;

// The problem-phase test after an equilibrium (with StopOnProblem): a phase
// whose affinity is far below zero, or marked 10 and not excluded, or a
// listed phase whose affinity is far from zero, sets ProblemFlag and asks
// whether to go on; No sets AbortFlag. Yes holds for the rest of the run:
// later steps with problem phases are flagged without asking again.
void ProblemPhaseTest(RunState& run);

// The oxide-total question, once per run, when the liquid holds less than
// 1 g of oxides. True when the answer was No (HaltFlag is then set).
bool OxideTotalQuestion(RunState& run);


// After a step's output: true, with a message and AbortFlag, when the path
// has stalled (StalledPathSteps). The message names what holds it: the
// variable the engine solves for held at the limit of its range short of
// its stop, a target of H, S or V that the equilibria miss, or the
// variables short of their stops that do not move. An assimilation run ends
// by its own count of steps and is not judged.
bool PathStalled(RunState& run);

// Fractionation: the liquid of the step's record becomes the new system; an
// oxide below 0.001 g in that liquid leaves the system for good.
void Fractionate(const StepRecord& Step);

// The melting pre-pass of the run (with MeltFlag): finds the liquidus of
// the entered liquid, appending the finder's closing line to the run's
// report text, and walks the system down to TStart in six equilibria
// through the run's engine service, without output (app/MeltingPrepass.h).
// True when the run must stop.
bool MeltingPrePass(RunState& run);

}  // namespace orva
