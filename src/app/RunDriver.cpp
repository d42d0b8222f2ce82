#include "app/RunDriver.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/AssimilationStep.h"
#include "app/MeltingPrepass.h"
#include "app/PathStep.h"
#include "app/RedoxBuffering.h"
#include "app/RunPause.h"
#include "app/StepCheck.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/PlotHistories.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "engine/AssemblageSnapshot.h"
#include "engine/EngineState.h"
#include "engine/GibbsMinimiser.h"
#include "engine/PathConstraints.h"
#include "models/CompositionConversions.h"
#include "output/ResultFiles.h"
#include "output/ResultsWriter.h"

namespace orva {

namespace {

// Problem phases: an affinity this far below zero (J) means the saturation
// search failed; a listed phase this far from zero per end-member has
// drifted off equilibrium.
constexpr double ProblemAffinity = -30.0;
constexpr double ProblemAffinityPerComponent = 30.0;
// An affinity of exactly 10 J on a phase that may form also counts as a
// problem. Nothing in the engine stores that value at present, so the test
// does not fire; it is kept so that such a mark would be caught.
constexpr double UnsettledAffinity = 10.0;
// Oxides below this many grams in the liquid leave a fractionating system.
constexpr double FractionatedAway = 0.001;
// A liquid with less than 1 g of oxides is nearly gone.
constexpr double LowOxideTotal = 1.0;
// A liquid of less than this share of the system's mass is nearly used up.
constexpr double NearlyNoLiquid = 0.05;

void calcStablePhases(double& Tk, double& Pb) {
    if (RunEngine.CalcStablePhases)
        RunEngine.CalcStablePhases(Tk, Pb);
    else
        CalcStablePhases(Tk, Pb);
}

// The step's record, its quantities derived once from the engine's tables,
// then the output. The liquid of the record is the run's liquid from here
// on: LiquidWt holds its oxide grams (the next step's redox buffering, the
// oxide boxes and the next run start from them) and LiquidMass its mass.
void outputResults(RunState& run, bool problem) {
    StepRecord& step = run.Step;
    step = StepRecord(LiquidTrace, LiquidIsotope);
    step.CurrentT = CurrentT;
    step.CurrentP = CurrentP;
    step.PlotTStart = PlotTStart;
    step.PlotTEnd = PlotTEnd;
    step.TInc = TInc;
    step.O2Added = run.O2Added;
    step.ProblemFlag = problem ? -1 : 0;
    DeriveStepQuantities(step);
    LiquidWt = step.LiquidOxideGrams;
    LiquidMass = step.LiquidMass;
    if (RunEngine.OutputResults)
        RunEngine.OutputResults(run.ReportText, step);
    else
        OutputResults(run.ReportText, step);
    CallHook(WindowHooks.ShowOutputText, run.ReportText);
}

void showStepState() {
    host().ShowCurrentState(" T: " + Format(CurrentT - ZeroCelsius, "fixed") + " \xC2\xB0" "C",
                            " P: " + Format(CurrentP, "fixed") + "  bar");
}

// The mass of the system's bulk composition (g).
double bulkMass() {
    double mass = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) mass = add(mass, mul(BulkComponents(i), MnrlMW(i)));
    return mass;
}

// The run's books: what it has booked into the system less what it booked
// out, and what it took in (g).
MassBooks massBooks(const RunState& run) {
    MassBooks books;
    books.TakenIn = run.MassEntered;
    if (AssimilateFlag) books.TakenIn = add(add(books.TakenIn, LiquidAddedTotal), SolidAddedTotal);
    books.Held = sub(books.TakenIn, run.MassFractionated);
    if (AssimilateFlag) books.Held = sub(books.Held, MassEruptedTotal);
    return books;
}

// The system and the run's records as a run starts: the entered liquid alone.
// Nothing an earlier run or command left in the engine's tables reaches
// this one: they start as a fresh start of the program has them.
void setUpRun(RunState& run) {
    ResetEngineState();
    RunFiles.Close();
    run.OxideTotalAsked = false;

    PhaseMass.clear();
    PhaseTotalMass.clear();
    PhaseCompMoles.clear();
    SolidComponents.clear();
    SystemEnthalpy = 0.0;
    SystemEntropy = 0.0;
    SystemVolume = 0.0;
    run.O2Added = 0.0;

    CurrentT = TStart;
    CurrentP = PStart;
    AbortFlag = false;
    HaltFlag = false;
    PlotTStart = TStart;
    PlotTEnd = TStop;

    ErasePlotHistories();
    LiquidIsotope.clear();
    StepNumber = 0;
    run.ProblemFlag = false;

    if (AssimilateFlag) {
        // Assimilants are given per 100 g of initial magma.
        NormalizeOxides(LiquidWt);
        run.AssimStepCount = 0;
        LiquidAddedTotal = 0.0;
        SolidAddedTotal = 0.0;
        MassEruptedTotal = 0.0;
        // Taken before zero concentrations become 1 below: an element entered
        // as 0 stays 0 in the system's own record.
        for (int i = 1; i <= NTraceElements; ++i) run.SystemTrace(i) = BulkTrace(i);
    }

    int saveFlag = 0;
    SaveData(saveFlag);
    WorkingCopySaved = saveFlag == 0;
    UpdateDisplay();

    OxideWtToMoles(LiquidWt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
    for (int i = 1; i <= NLiquidComponents; ++i) BulkComponents(i) = LiquidMoles(i);

    // An element entered as 0 is followed at concentration 1.
    for (int i = 1; i <= NTraceElements; ++i) {
        if (BulkTrace(i) == 0.0) BulkTrace(i) = 1.0;
        LiquidTrace(i) = BulkTrace(i);
    }
    for (int r = 0; r <= 4; ++r) LiquidIsotope(r) = IsotopeRatio(0, r);

    double mass = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) mass = add(mass, mul(LiquidMoles(i), MnrlMW(i)));
    LiquidMass = mass;
    SystemMass = LiquidMass;

    NPhases = 0;
    for (int i = 1; i <= NLiquidComponents; ++i) ComponentMoles(i) = LiquidMoles(i);
    UnconvergedSteps = 0;
    run.MassEntered = bulkMass();
    run.MassFractionated = 0.0;
}

// The check before a step is written; a broken step stops the run with a
// message that says what failed. An iterate that ran away is most often the
// second liquid's doing, which the engine does not follow in ordinary
// magmas.
bool StepIsWhole(const RunState& run, double Tk) {
    const MassBooks books = massBooks(run);
    const std::string fault =
        RunEngine.StepWholeness ? RunEngine.StepWholeness(Tk, books) : StepWholenessFault(Tk, books);
    if (fault.empty()) return true;
    AbortFlag = true;
    std::string text;
    if (run.WrittenSystemMass > 0.0 && run.WrittenLiquidMass < NearlyNoLiquid * run.WrittenSystemMass) {
        // Close to the solidus the equilibria are those of a few grams of
        // liquid, whose potentials carry every phase: that, not the
        // inputs, is what ended the run.
        text = "The liquid is nearly used up: at " + Format(run.WrittenT - ZeroCelsius, "fixed") + " \xC2\xB0" "C only " +
               Format(run.WrittenLiquidMass, "fixed") + " g of the system's " +
               Format(run.WrittenSystemMass, "fixed") + " g was liquid, and with so little liquid left the next equilibrium could not be found (" +
               fault + ")" + CRLF + "The step is not written and the calculation stops.";
    } else {
        text = fault + CRLF + "The step is not written and the calculation stops.";
    }
    bool liquid2 = false;
    for (int i = 1; i <= NPhases; ++i) liquid2 = liquid2 || PhaseList(i) == Liquid2Phase;
    if (liquid2)
        text += std::string(CRLF) + "The second liquid (Liquid2) is in the assemblage: try excluding it " +
                "(menu Excluded Phases).";
    else
        text += std::string(CRLF) + "Try modifying input parameters.";
    MsgBox(text, MsgButtons::OK, MsgIcon::Warning);
    return false;
}

std::string brokenStepFault(const RunState& run) {
    const MassBooks books = massBooks(run);
    return RunEngine.StepWholeness ? RunEngine.StepWholeness(CurrentT, books) : StepWholenessFault(CurrentT, books);
}

// Iterating from the previous step's assemblage can run away: a phase that
// leaves the assemblage, or a composition search that fails on the way,
// sends the Newton iterations into negative amounts, most often close to
// the solidus where few grams of liquid carry many phases. Before such a
// step is refused it is tried again, first from the previous step's
// assemblage in 2, 4 and then 8 shorter steps (the temperature, pressure
// and path target moved a part of the way at a time, each part resuming the
// last), then from the liquid alone at the step's conditions, as every step
// of a fractional run starts (where a second try would repeat the first).
// Only the step's own conditions are written.
void recoverBrokenEquilibrium(RunState& run, const AssemblageSnapshot& before) {
    if (FractionateFlag || brokenStepFault(run).empty()) return;
    const double T = run.StepStartT, P = run.StepStartP;
    const AssemblageSnapshot target = before;  // the step's conditions and path targets
    if (before.nPhases > 0 && run.WrittenSteps > 0) {
        for (const int parts : {2, 4, 8}) {
            before.Restore();
            for (int k = 1; k <= parts; ++k) {
                const double f = static_cast<double>(k) / parts;
                CurrentT = run.WrittenT + f * (T - run.WrittenT);
                CurrentP = run.WrittenP + f * (P - run.WrittenP);
                SystemEnthalpy = run.WrittenEnthalpy + f * (target.systemEnthalpy - run.WrittenEnthalpy);
                SystemEntropy = run.WrittenEntropy + f * (target.systemEntropy - run.WrittenEntropy);
                SystemVolume = run.WrittenVolume + f * (target.systemVolume - run.WrittenVolume);
                if (k == parts) {
                    CurrentT = T;
                    CurrentP = P;
                    SystemEnthalpy = target.systemEnthalpy;
                    SystemEntropy = target.systemEntropy;
                    SystemVolume = target.systemVolume;
                }
                calcStablePhases(CurrentT, CurrentP);
                DoEvents();
                if (HaltFlag || AbortFlag) return;
                if (!brokenStepFault(run).empty()) break;
                if (k == parts) return;
            }
        }
    }
    target.Restore();
    CurrentT = T;
    CurrentP = P;
    NPhases = 0;
    for (int i = 1; i <= NLiquidComponents; ++i) ComponentMoles(i) = BulkComponents(i);
    calcStablePhases(CurrentT, CurrentP);
    DoEvents();
}

// The end of a run that reached its loop: files closed, the user's
// directory current again, the status line and the completion message.
// A last write the system refuses goes to the run's handler.
void endRun() {
    RunFiles.Flush();
    if (!RunFiles.Close()) throw Fault(FaultKind::Other, "Device I/O error");
    std::string ignored;
    MakeCurrent(UserDir, ignored);
    SetStatus(" Calculation finished");
    if (!AbortFlag && !HaltFlag) MsgBox("Execution completed!", MsgButtons::OK, MsgIcon::None);
}

void runSteps(RunState& run) {
    for (;;) {
        DoEvents();
        if (HaltFlag) break;
        showStepState();

        // The oxygen the buffer exchanges enters or leaves the system.
        const double beforeRedox = bulkMass();
        RedoxBuffering(run.O2Added, run.LogfO2, run.LogFS2, run.LiquidOxideX);
        run.MassEntered = add(run.MassEntered, sub(bulkMass(), beforeRedox));
        UpdateDisplay();

        run.StepStartP = CurrentP;
        run.StepStartT = CurrentT;
        run.PathTarget = PathQuantity();
        const AssemblageSnapshot before = AssemblageSnapshot::Take();
        calcStablePhases(CurrentT, CurrentP);

        DoEvents();
        // An equilibrium ended by an error report did not finish: its tables
        // hold an intermediate point, which must not be written as a result.
        if (HaltFlag || AbortFlag) break;
        recoverBrokenEquilibrium(run, before);
        if (HaltFlag || AbortFlag) break;

        if (StopOnProblem) ProblemPhaseTest(run);

        if (!StepIsWhole(run, CurrentT)) break;

        outputResults(run, run.ProblemFlag);
        ++run.WrittenSteps;
        run.WrittenT = CurrentT;
        run.WrittenP = CurrentP;
        run.WrittenEnthalpy = SystemEnthalpy;
        run.WrittenEntropy = SystemEntropy;
        run.WrittenVolume = SystemVolume;
        run.WrittenLiquidMass = LiquidMass;
        run.WrittenSystemMass = SystemMass;
        UpdateDisplay();
        if (!EquilibriumConverged) {
            // The report says so in the step's block; the status line tells
            // the user while the run goes on.
            ++UnconvergedSteps;
            SetStatus(" Equilibrium not converged at " + Format(CurrentT - ZeroCelsius, "fixed") + " \xC2\xB0" "C");
        }
        if (AbortFlag || HaltFlag) break;
        if (PathStalled(run)) break;

        if (OxideTotalQuestion(run)) break;

        HaltFlag = false;
        ContinueFlag = false;
        if (StepPause()) break;

        if (FractionateFlag && !run.ProblemFlag) {
            const double beforeFractionation = bulkMass();
            Fractionate(run.Step);
            run.MassFractionated = add(run.MassFractionated, sub(beforeFractionation, bulkMass()));
        }
        run.ProblemFlag = false;

        if (!AssimilateFlag) {
            PathStep();
        } else if (AssimilationStep(run.AssimStepCount, run.SystemTrace, run.PreMixMass)) {
            break;
        }
        if (StopTests(run.StepStartT, run.StepStartP)) break;
    }
}

void crystallizeBody(RunState& run) {
    // The previous run's result files go before anything of this run is
    // written, so that the folder never holds the files of two runs.
    std::string failedName, failure;
    if (!RunFiles.RemovePrevious(WorkDir, failedName, failure)) {
        MsgBox("I/O error: " + failedName + " " + failure, MsgButtons::OK, MsgIcon::None);
        AbortFlag = true;
        return;
    }

    setUpRun(run);

    UserDrive = DriveOf(CurrentDirectory());
    UserDir = CurrentDirectory();
    MakeCurrent(WorkDir, failure);

    if (!RunFiles.Open(WorkDir, failedName, failure)) {
        // The files opened before the failing one are closed again, so that
        // nothing holds them until the next run.
        RunFiles.Close();
        MsgBox("I/O error: " + failedName + " " + failure, MsgButtons::OK, MsgIcon::None);
        AbortFlag = true;
        return;
    }

    outputResults(run, run.ProblemFlag);

    if (MeltFlag && MeltingPrePass(run)) {
        RunFiles.Close();
        std::string ignored;
        MakeCurrent(UserDir, ignored);
        return;
    }

    runSteps(run);
    endRun();
}

}  // namespace

void ProblemPhaseTest(RunState& run) {
    auto ask = [&run] {
        run.ProblemFlag = true;
        MsgResult answer = MsgBox(std::string("There are one or more problem phases") + CRLF +
                                      "Do you wish to ignore the problem phases and continue the calculation?",
                                  MsgButtons::YesNo, MsgIcon::Warning);
        if (answer == MsgResult::No) AbortFlag = true;
    };
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (PhaseAffinity(i) < ProblemAffinity || (PhaseAffinity(i) == UnsettledAffinity && !PhaseExcluded(i))) {
            ask();
            return;
        }
    }
    if (AbortFlag) return;
    for (int j = 1; j <= NPhases; ++j) {
        int p = PhaseList(j);
        if (std::fabs(PhaseAffinity(p)) > ProblemAffinityPerComponent * NComponents(p) && !PhaseExcluded(p)) {
            ask();
            return;
        }
    }
}

namespace {

// How far value has come from start toward stop; 0 when the two are equal.
double towardStop(double value, double start, double stop) {
    if (stop > start) return value - start;
    if (stop < start) return start - value;
    return 0.0;
}

}  // namespace

double PathQuantity() {
    if (IsenthalpicFlag) return SystemEnthalpy;
    if (IsentropicFlag) return SystemEntropy;
    if (IsochoricFlag) return SystemVolume;
    return 0.0;
}

bool PathStalled(RunState& run) {
    if (AssimilateFlag) return false;
    const double t = towardStop(CurrentT, TStart, TStop);
    const double p = towardStop(CurrentP, PStart, PStop);
    const bool tMoved = t > run.TReached, pMoved = p > run.PReached;
    if (tMoved) run.TReached = t;
    if (pMoved) run.PReached = p;
    // A path goes on while any of T and P still goes further toward its
    // stop. One that has come to its stop (or starts there) moves no
    // further without ending the run, so it neither holds the run nor
    // counts against it: an isochoric cooling whose pressure has fallen to
    // its stop at 1 bar goes on to its stop temperature.
    run.StepsWithoutProgress = tMoved || pMoved ? 0 : run.StepsWithoutProgress + 1;

    // On the isenthalpic, isentropic and isochoric paths the engine moves T
    // (P on the isochoric path) until the system's H, S or V meets the target
    // it was handed. It holds that variable within its range, and at the
    // limit the target is not met. Both only tell the user why a path that
    // no longer moves stopped.
    const bool solvesT = IsenthalpicFlag || IsentropicFlag;
    const bool solvedMoved = solvesT ? tMoved : pMoved;
    const double target = run.PathTarget;
    const bool missed = target != 0.0 && !(std::fabs(PathQuantity() - target) <= PathTolerance());
    run.StepsMissingTarget = missed ? run.StepsMissingTarget + 1 : 0;
    // The limit the solved variable has been held at since it last moved on.
    if (solvedMoved) run.HeldAtLimit = false;
    if (solvesT ? CurrentT == PathLowestT || CurrentT == PathHighestT
                : IsochoricFlag && (CurrentP == PathLowestP || CurrentP == PathHighestP)) {
        run.HeldAtLimit = true;
        run.Limit = solvesT ? CurrentT : CurrentP;
    }
    if (run.StepsWithoutProgress < StalledPathSteps) return false;

    // The variables the message may name: those short of their stops.
    const bool tShort = run.TReached < std::fabs(TStop - TStart);
    const bool pShort = run.PReached < std::fabs(PStop - PStart);
    const std::string notMoved = " moved toward its stop in " + std::to_string(StalledPathSteps) + " steps...";
    const std::string neither = "neither the temperature nor the pressure has" + notMoved;
    const std::string which = tShort == pShort ? neither
                              : tShort         ? "the temperature has not" + notMoved
                                               : "the pressure has not" + notMoved;
    std::string text;
    if (run.HeldAtLimit && (solvesT ? tShort : pShort))
        text = (solvesT ? "The temperature is held at the limit of " + Format(run.Limit - ZeroCelsius, "fixed") +
                              " \xC2\xB0" "C and has not"
                        : "The pressure is held at the limit of " + Format(run.Limit, "fixed") + " bar and has not") +
               notMoved;
    else if (run.StepsMissingTarget >= StalledPathSteps)
        text = std::string("The equilibrium does not reach the path's ") +
               (IsenthalpicFlag ? "enthalpy" : IsentropicFlag ? "entropy" : "volume") + ", and " + which;
    else {
        text = which;
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    AbortFlag = true;
    MsgBox(text + CRLF + "The path cannot reach its stop; the calculation stops!", MsgButtons::OK,
           MsgIcon::Warning);
    return true;
}

bool OxideTotalQuestion(RunState& run) {
    if (!(OxideTotalWt < LowOxideTotal) || run.OxideTotalAsked) return false;
    Beep();
    MsgResult answer =
        MsgBox(std::string("    Oxide total is < 1.0 wt. %    ") + CRLF + "   Continue with calculation?",
               MsgButtons::YesNo, MsgIcon::Warning);
    if (answer == MsgResult::No) {
        HaltFlag = true;
        return true;
    }
    run.OxideTotalAsked = true;
    return false;
}

void Fractionate(const StepRecord& Step) {
    for (int i = 1; i <= NOxides; ++i) {
        if (Step.LiquidOxideGrams(i) < FractionatedAway) {
            LiquidWt(i) = 0.0;
            BulkComponents(i) = 0.0;
            ComponentMoles(i) = 0.0;
        }
    }
    for (int i = 1; i <= NLiquidComponents; ++i) BulkComponents(i) = ComponentMoles(i);
    SystemMass = Step.LiquidMass;
    SystemEnthalpy = LiquidEnthalpy;
    SystemEntropy = LiquidEntropy;
    SystemVolume = LiquidVolume;
}

bool MeltingPrePass(RunState& run) { return MeltingPrePass(run.ReportText, calcStablePhases); }

namespace {

// What a full disk left in the result files: all four cut back to the last
// step they hold whole, or, where the system refused that too, where each
// file that could not be cut back ends.
std::string cutBackText(const std::vector<UncutFile>& uncut) {
    if (uncut.empty()) return "The result files are cut back to the last step they all hold whole; the calculation stops.";
    auto step = [](int label) { return "step " + std::to_string(label); };
    const std::string whole = RunFiles.WholeStep >= 0 ? step(RunFiles.WholeStep) : "the start of the run";
    std::string text;
    for (const UncutFile& f : uncut)
        text += std::string(f.name) + " could not be cut back (" + f.failure + "): it ends " +
                (f.endsWithWholeStep ? "with " : "inside ") + step(RunFiles.StepWritten) + "." + CRLF;
    if (uncut.size() == 4) return text + "The calculation stops.";
    return text + "The other result files are cut back to " + whole +
           ", the last step all four held whole; the calculation stops.";
}

}  // namespace

void Crystallize() {
    RunState run;
    Trapped([&run] { crystallizeBody(run); },
            [](const Fault& fault) {
                Beep();
                AbortFlag = true;
                // A write the system refused (a full disk): the four files are
                // cut back to the last step they all hold whole, so that they
                // read cleanly and agree. Any other fault leaves the report's
                // block closed by its failure line, and a table row cut short
                // is dropped.
                std::string failedName, failure;
                const bool refused = RunFiles.WriteFailure(failedName, failure);
                const std::vector<UncutFile> uncut = RunFiles.CutBack(!refused);
                RunFiles.Close();
                if (refused)
                    MsgBox("I/O error: " + failedName + " " + failure + CRLF + cutBackText(uncut),
                           MsgButtons::OK, MsgIcon::None);
                else
                    MsgBox(fault.text() + " error in subroutine Crystallize" + CRLF + "Try modifying input parameters",
                           MsgButtons::OK, MsgIcon::Warning);
            });
}

}  // namespace orva
