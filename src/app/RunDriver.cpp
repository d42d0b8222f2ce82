#include "app/RunDriver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/AssimilationStep.h"
#include "app/MeltingPrepass.h"
#include "app/PathStep.h"
#include "app/RedoxBuffering.h"
#include "app/RunPause.h"
#include "app/StepCheck.h"
#include "app/StepJudgement.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CallCounters.h"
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
#include "common/StandardStates.h"
#include "common/TraceTables.h"
#include "engine/AssemblageSnapshot.h"
#include "engine/EngineState.h"
#include "engine/GibbsMinimiser.h"
#include "engine/OxygenExchange.h"
#include "engine/PathConstraints.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"
#include "output/ResultFiles.h"
#include "output/ResultsWriter.h"

namespace orva {

namespace {

// Problem phases: an affinity below ProblemAffinity (StepJudgement.h) means
// the saturation search failed; a listed phase this far from zero (J) per
// end-member has drifted off equilibrium.
constexpr double ProblemAffinityPerComponent = 30.0;
// An affinity of exactly 10 J on a phase that may form also counts as a
// problem. Nothing in the engine stores that value at present, so the test
// does not fire; it is kept so that such a mark would be caught.
constexpr double UnsettledAffinity = 10.0;
// Oxides below this many grams in the liquid leave a fractionating system.
constexpr double FractionatedAway = 0.001;
// A liquid with less than 1 g of oxides is nearly gone.
constexpr double LowOxideTotal = 1.0;

void calcStablePhases(double& Tk, double& Pb) {
    if (RunEngine.CalcStablePhases)
        RunEngine.CalcStablePhases(Tk, Pb);
    else
        CalcStablePhases(Tk, Pb);
}

// The buffer holds the liquid that the step writes, not only the one it
// starts from: the buffering at the top of the step sets the last step's
// liquid to the buffer at this step's conditions, and the equilibrium then
// moves ferric and ferrous iron between the liquid and the solids (spinel,
// rhombohedral oxide, the pyroxenes). So a buffered step's equilibrium is
// that of a system open to oxygen (engine/OxygenExchange.h): the engine
// asks, for each liquid it iterates through, how much of its Fe2O3 the
// buffer would reduce, and holds the system at the oxygen potential that
// puts the liquid on the buffer.
//
// A liquid that holds too little iron or silica for a ratio has nothing the
// buffer can hold. One whose ferric (or ferrous) component the solids have
// drawn down to the minimiser's floor still has its iron, whose ratio the
// buffer sets: the oxygen it takes up brings the component back. The
// buffer's ln fO2 is worked out once for each T and P the engine asks at.
class BufferedFerricChange {
public:
    double operator()(Vec<Real> LiquidMoles) {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        // Below this (mol) the liquid's silica, or its iron, counts as
        // absent: the floor the minimiser holds an exhausted component at is
        // 1e-8.
        constexpr double LeastRedoxComponent = 1e-7;
        if (!(LiquidMoles(SiO2Liquid) > LeastRedoxComponent) ||
            !(LiquidMoles(Fe2O3Liquid) + LiquidMoles(Fe2SiO4Liquid) > LeastRedoxComponent))
            return none;
        if (!BufferConditionsValid(CurrentT, CurrentP)) return none;
        if (!(CurrentT == T_ && CurrentP == P_)) {
            T_ = CurrentT;
            P_ = CurrentP;
            L_ = BufferLnfO2(OxygenBuffer, T_, P_);
        }
        Array1<Real, 1, NOxides> grams;
        ComponentsToOxideWt(LiquidMoles, grams);
        return FerricChangeToBuffer(grams, L_);
    }

private:
    double T_ = 0.0, P_ = 0.0, L_ = 0.0;
};

// One equilibrium of the step at CurrentT, CurrentP: open to oxygen at the
// run's buffer, closed without one.
void stepEquilibrium() {
    if (RunEngine.CalcStablePhases) {
        RunEngine.CalcStablePhases(CurrentT, CurrentP);
    } else if (OxygenBuffer != "Absent") {
        BufferedFerricChange exchange;
        CalcStablePhases(CurrentT, CurrentP, exchange);
    } else {
        CalcStablePhases(CurrentT, CurrentP);
    }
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
    host().ShowCurrentState(" T: " + CelsiusText(CurrentT),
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
// The oxygen a buffered step's equilibrium has exchanged so far and the
// run has not yet booked (g): Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2 moves the
// bulk's Fe2O3 by a mole for each half mole of O2, and nothing else moves
// it during a step. Only that change is booked: any other change of the
// bulk is one the books do not hold.
double exchangeNotBooked(const RunState& run) {
    const double oxygen = MnrlMW(Fe2O3Liquid) + MnrlMW(SiO2Liquid) - MnrlMW(Fe2SiO4Liquid);  // g per mol
    return mul(sub(BulkComponents(Fe2O3Liquid), run.StepStartBulk(Fe2O3Liquid)), oxygen);
}

MassBooks massBooks(const RunState& run) {
    MassBooks books;
    books.TakenIn = add(run.MassEntered, exchangeNotBooked(run));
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

    // The engine's state was reset above; the run's own sums start here.
    PhaseMass.clear();
    PhaseTotalMass.clear();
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
    // Oxides the liquid's components cannot be made of (more S than its FeO
    // can bind, say) have been reported: the run goes no further.
    if (AbortFlag) return;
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
    run.StepStartBulk = BulkComponents;
    run.MassFractionated = 0.0;
}

std::string brokenStepFault(const RunState& run) {
    const MassBooks books = massBooks(run);
    return RunEngine.StepWholeness ? RunEngine.StepWholeness(CurrentT, books) : StepWholenessFault(CurrentT, books);
}

// The last step written, as the judgement of the next one reads it.
LastWritten lastWritten(const RunState& run) {
    LastWritten last;
    last.steps = run.WrittenSteps;
    last.T = run.WrittenT;
    last.P = run.WrittenP;
    last.liquidMass = run.WrittenLiquidMass;
    last.liquidSilica = run.WrittenLiquidSilica;
    last.systemMass = run.WrittenSystemMass;
    last.entropy = run.WrittenEntropy;
    last.volume = run.WrittenVolume;
    last.enthalpy = run.WrittenEnthalpy;
    last.converged = run.WrittenConverged;
    last.fluidWater = run.WrittenSteps > 0 ? run.WrittenFluidWater : 0.0;
    last.assimilatedMass = run.AssimilatedMass;
    last.assimilatedSilica = run.AssimilatedSilica;
    return last;
}

// The mass (g) and SiO2 (g) of the system's bulk composition.
struct BulkSilica {
    double mass = 0.0, silica = 0.0;
};

BulkSilica bulkSilica() {
    Array1<Real, 1, NOxides> oxides;
    ComponentsToOxideWt(BulkComponents, oxides);
    BulkSilica b;
    b.mass = bulkMass();
    b.silica = oxides(SiO2Oxide);
    return b;
}

// What the assimilation step mixed into the system, from the bulk before
// and after it: the eruption takes magma of the bulk's composition, so
// what it leaves of the bulk before is that bulk scaled down by its share.
void recordAssimilated(RunState& run, const BulkSilica& before) {
    const BulkSilica after = bulkSilica();
    const double kept =
        MassEruptedPerStep > 0.0 && before.mass > 0.0 ? 1.0 - div(MassEruptedPerStep, before.mass) : 1.0;
    const double added = sub(after.mass, mul(kept, before.mass));
    run.AssimilatedMass = added > 0.0 ? added : 0.0;
    run.AssimilatedSilica = added > 0.0 ? 100.0 * div(sub(after.silica, mul(kept, before.silica)), added) : 0.0;
}

// The step the engine's tables hold, judged once for each state it holds.
StepJudgement judgeStep(const RunState& run) { return JudgeStep(lastWritten(run), run.PathTarget, brokenStepFault(run)); }

// The step's state beside the engine's tables: the bulk that a buffered
// equilibrium changes, T and P that a constrained path moves, how the
// equilibrium that left it ended, and the share of a transition it may
// stand at (its standard states are the mix only at its own T and P).
struct StepState {
    AssemblageSnapshot state;
    MinimiserOutcome outcome;
    Array1<Real, 1, NLiquidComponents> bulk;
    double T = 0.0, P = 0.0;
    TransitionShare share;

    static StepState Take() {
        return StepState{AssemblageSnapshot::Take(), EquilibriumOutcome, BulkComponents, CurrentT, CurrentP,
                         StandardStateShare};
    }
    void Restore() const {
        state.Restore();
        EquilibriumOutcome = outcome;
        BulkComponents = bulk;
        CurrentT = T;
        CurrentP = P;
        StandardStateShare = share;
    }
};

// Iterating from the previous step's assemblage can run away: a phase that
// leaves the assemblage, or a composition search that fails on the way,
// sends the Newton iterations into negative amounts, most often close to
// the solidus where few grams of liquid carry many phases; or it lands on
// another branch of the liquid model's surface (above). Before such a step
// is refused or written it is tried again: a broken step from the previous
// step's assemblage (a fractional step from the liquid the last step left)
// in 2, 4 and then 8 shorter steps (the temperature, pressure and path
// target moved a part of the way at a time, each part resuming the last),
// then from the liquid alone at the step's conditions, as every step of a
// fractional run starts (where a second try would repeat the first); a
// leap, or an unbuffered step off its path, once more from where it ended,
// in two and four parts from the last step and from the liquid alone; a
// step that converged with a listed phase off saturation once more from
// where it ended. A buffered step that none of these makes whole is tried
// once more closed to oxygen, whole and from the liquid alone, as the
// buffering at its top left the system. A step that would still stop the
// run is tried last in finer parts from the last step (8 and 16), and,
// where the run does not fractionate, from the liquid in 2 and 4 parts, the
// first part starting from the liquid at its own conditions and the rest
// resuming it.
// Only the step's own conditions are written; a step that finds no sound
// state keeps the best it met, the first of its grade.
constexpr int AgainFromHere = -1;
constexpr int FromTheLiquid = 0;

// The last tries of a step that would stop the run are not made once its
// tries have cost this many evaluations of the solids' activity models
// (Calls.GetActivity): an alkali basalt isochore whose step at 900 C took
// 105 million of them in 112 s before it stopped ran past five minutes on
// them.
constexpr std::uint64_t LastTriesEvaluations = 60'000'000;

// The bulk as the step's top left it: the oxygen an earlier try exchanged
// moved it along Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2 alone, and the three are
// set back to their values there, nothing else touched. Not by taking the
// exchange back: each try's exchange and its undoing left SiO2 and Fe2SiO4
// a few units in the last place off, and a try from the liquid then came to
// another state than it does from the step's own bulk (a hawaiite on QFM-2
// whose last step's try from the liquid in 2 parts took 128,000 or 218,000
// activity evaluations as the tries before it had been made in 16 parts
// or not).
void undoExchange(const RunState& run) {
    for (const int i : {Fe2O3Liquid, Fe2SiO4Liquid, SiO2Liquid}) BulkComponents(i) = run.StepStartBulk(i);
}

// resumeEnded: a fractional step tried once more from where it ended
// resumes that state, where it would otherwise start afresh from the
// liquid as each of its equilibria does. liquidFirst: the first of the
// parts starts from the liquid alone. evaluationLimit (0: none): the try
// ends, not whole, at the end of a part once the count of the solids'
// activity evaluations (Calls.GetActivity) has passed it.
bool tryStep(RunState& run, const AssemblageSnapshot& before, int parts, bool open, bool resumeEnded = false,
             bool liquidFirst = false, std::uint64_t evaluationLimit = 0) {
    const double T = run.StepStartT, P = run.StepStartP;
    if (parts != AgainFromHere) {
        before.Restore();
        undoExchange(run);
    }
    if (parts == FromTheLiquid || liquidFirst) {
        NPhases = 0;
        for (int i = 1; i <= NLiquidComponents; ++i) ComponentMoles(i) = BulkComponents(i);
    }
    if (parts < 1) parts = 1;
    for (int k = 1; k <= parts; ++k) {
        const double f = static_cast<double>(k) / parts;
        CurrentT = run.WrittenT + f * (T - run.WrittenT);
        CurrentP = run.WrittenP + f * (P - run.WrittenP);
        SystemEnthalpy = run.WrittenEnthalpy + f * (before.systemEnthalpy - run.WrittenEnthalpy);
        SystemEntropy = run.WrittenEntropy + f * (before.systemEntropy - run.WrittenEntropy);
        SystemVolume = run.WrittenVolume + f * (before.systemVolume - run.WrittenVolume);
        if (k == parts) {
            CurrentT = T;
            CurrentP = P;
            SystemEnthalpy = before.systemEnthalpy;
            SystemEntropy = before.systemEntropy;
            SystemVolume = before.systemVolume;
        }
        struct Resume {
            explicit Resume(bool on) { ResumeFractionalStep = on; }
            ~Resume() { ResumeFractionalStep = false; }
        } resume(FractionateFlag && (k > 1 || resumeEnded));
        if (open)
            stepEquilibrium();
        else
            calcStablePhases(CurrentT, CurrentP);
        DoEvents();
        if (HaltFlag || AbortFlag || !brokenStepFault(run).empty()) return false;
        if (k < parts && evaluationLimit != 0 && Calls.GetActivity > evaluationLimit) return false;
    }
    return true;
}

// A phase the last step written held that the step's equilibrium left out
// far supersaturated, its liquid moved by more than DroppedPhaseLiquidShare
// of the system for it, or the phase itself that much of the system: the
// step's cycles ran out of iterations, and a cycle start took the phase out
// as one they could not settle though the liquid still asks for it. Only on
// an isobaric path: where the liquid hardly moves, or on a path whose
// search each try makes anew, the tries seldom brought the phase back, and
// an isentropic phonolite's tries took its run from 51,159 Newton
// iterations to 92,046 and changed none of its files. (A ferrobasalt at
// 11.7 kbar on QFM+3 lost its 20.8 g of spinel in a step, 17.5 kJ
// supersaturated, Mt-Usp and a rhombohedral oxide in its place, its liquid
// moved by 3.7 g; the next steps' equilibria took the spinel back with more
// liquid on cooling, and the run stopped on that.)
constexpr double DroppedPhaseLiquidShare = 0.05;

// The phases the last step written held that the step's state leaves out
// far supersaturated (none on the run's first step).
Array1<bool, 1, NPhaseTypes> writtenPhasesLeftOutFar(const RunState& run) {
    Array1<bool, 1, NPhaseTypes> lost;
    lost.clear();
    if (run.WrittenSteps == 0) return lost;
    for (int i = 1; i <= NPhaseTypes; ++i)
        lost(i) = run.WrittenPhases(i) && !PhaseExcluded(i) && i != Liquid2Phase && !PhaseListed(i) &&
                  PhaseAffinity(i) < FarLeftOutAffinity;
    return lost;
}

// Whether one of the phases lost (writtenPhasesLeftOutFar) asks for the
// step to be tried again.
bool writtenPhaseLeftOutFar(const RunState& run, const Array1<bool, 1, NPhaseTypes>& lost) {
    if (run.WrittenSteps == 0 || !IsobaricFlag) return false;
    const bool liquidMoved =
        std::fabs(EquilibriumLiquid().mass - run.WrittenLiquidMass) > DroppedPhaseLiquidShare * SystemMass;
    for (int i = 1; i <= NPhaseTypes; ++i)
        if (lost(i) && (liquidMoved || run.WrittenPhaseMass(i) > DroppedPhaseLiquidShare * SystemMass)) return true;
    return false;
}

// Whether the step's state lists again every phase in lost, and lost holds
// one.
bool takesBackEvery(const Array1<bool, 1, NPhaseTypes>& lost) {
    bool any = false;
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (!lost(i)) continue;
        if (!PhaseListed(i)) return false;
        any = true;
    }
    return any;
}

// Returns the grade of the state it leaves. A step whose first equilibrium
// a fault ended (faulted) holds an intermediate point, and is tried as a
// broken one.
StepGrade retryUnsoundStep(RunState& run, const AssemblageSnapshot& before, bool faulted) {
    const StepJudgement judged = faulted ? StepJudgement{} : judgeStep(run);
    StepGrade best = faulted ? StepGrade::Broken : judged.grade;
    // A step that did not converge, or left a phase out supersaturated, is
    // written as it is, said so in its block; one that converged with a
    // listed phase off saturation is tried again first, and so is the
    // run's first step where it left a phase out far supersaturated: every
    // later step resumes its assemblage, and a fluid missing there kept a
    // run on a metastable branch. Later steps are not tried for it: the
    // next step's first cycle takes such a phase in again, and where a try
    // could not (anhydrite beside an oxidised liquid, barred at every
    // step) it doubled the run's time and settled nothing. A later step is
    // tried where the phase left out is one the last step written held
    // (36 g of plagioclase gone from a latite heated by 3 degrees, 7 kJ
    // supersaturated and the liquid from 45 to 86 g; the next step took
    // the plagioclase back, its liquid fell to 47 g as it was heated, and
    // the run stopped on that).
    bool bestFar = !faulted && judged.phaseLeftOutFar;
    double bestFarthest = faulted ? 0.0 : judged.farthestLeftOut;
    // The phases written at the last step that the first state leaves out
    // far: a try that takes them all back may stand for it.
    const Array1<bool, 1, NPhaseTypes> lost = writtenPhasesLeftOutFar(run);
    bool bestOpen = !faulted && judged.continuesOpenToOxygen;
    const bool phaseLeftOutTried = bestFar && (run.WrittenSteps == 0 || writtenPhaseLeftOutFar(run, lost));
    if (best == StepGrade::Sound || (best == StepGrade::Unsettled && !judged.listedPhaseOff && !phaseLeftOutTried))
        return best;
    // No try brings a target beyond the search's range within it.
    if (judged.pastStop) return best;
    const bool buffered = OxygenBuffer != "Absent" && !RunEngine.CalcStablePhases;
    // A fractional step starts from the liquid alone; its parts resume
    // one another (ResumeFractionalStep).
    const bool resumes = (FractionateFlag || before.nPhases > 0) && run.WrittenSteps > 0;
    struct Try {
        int parts;
        bool open;
        bool resumeEnded = false;
        // Made only where every try before it would stop the run.
        bool last = false;
        bool liquidFirst = false;
    };
    std::vector<Try> tries;
    tries.reserve(8);
    if (best == StepGrade::Unsettled) {
        // Once more from where it ended: a start from the liquid alone
        // finds other assemblages as often as it settles the phase, and the
        // run would go on from another branch. A fractional step resumes
        // the state it ended in: started afresh from the liquid, as its
        // first equilibrium was, it came to the same state (a latite's
        // first step at 1 bar left its fluid out 109 kJ supersaturated
        // again).
        tries.push_back({.parts = AgainFromHere, .open = true, .resumeEnded = true});
    } else if (best == StepGrade::Leapt || best == StepGrade::OffPath) {
        // A leap, or a step off its path: once more from where it ended, in
        // two and four parts from the last step, and from the liquid alone.
        tries.push_back({AgainFromHere, true});
        if (resumes)
            for (const int parts : {2, 4}) tries.push_back({parts, true});
        if (!FractionateFlag) tries.push_back({FromTheLiquid, true});
    } else {
        if (resumes)
            for (const int parts : {2, 4, 8}) tries.push_back({parts, true});
        if (!FractionateFlag) tries.push_back({FromTheLiquid, true});
    }
    if (buffered) {
        if (resumes && !FractionateFlag) tries.push_back({1, false});
        tries.push_back({FromTheLiquid, false});
    }
    // A state that the path reaches in finer parts, or that a start from
    // the liquid a part of the way reaches and carries on, can continue
    // the last step where the whole step and the liquid alone at its end
    // did not: a tholeiite at 950 bar with the pyroxene model 2, cooled by
    // 1000 J a step, missed its enthalpy by 37 J at 1136.25 C on every
    // earlier try; from the liquid half way its step is written on the
    // path at 1137.69 C, and the run reaches its stop.
    if (resumes)
        for (const int parts : {8, 16})
            if (parts != 8 || best != StepGrade::Broken) tries.push_back({.parts = parts, .open = true, .last = true});
    if (!FractionateFlag && run.WrittenSteps > 0)
        for (const int parts : {2, 4})
            tries.push_back({.parts = parts, .open = true, .last = true, .liquidFirst = true});
    // The count of activity evaluations past which no last try is begun,
    // and a last try under way ends between its parts: one that began just
    // under it ran on (an isenthalpic hawaiite's try in 8 parts from 44 to
    // 95 million evaluations, 44 s, to a leap).
    const std::uint64_t lastTriesLimit = Calls.GetActivity + LastTriesEvaluations;
    StepState kept = StepState::Take();
    struct Quiet {
        Quiet() { RetryingStep = true; }
        ~Quiet() { RetryingStep = false; }
    } quiet;
    const StepGrade first = best;
    for (const Try& t : tries) {
        // Closed to oxygen only once nothing open was whole.
        if (!t.open && best != StepGrade::Broken) continue;
        if (t.last && (best < StepGrade::OffPath || Calls.GetActivity > lastTriesLimit)) break;
        // A try that left a leap, a step off its path or a broken one
        // unsettled has made it a step to write, said so in its block, and
        // the state kept is the first of that grade: the tries after it
        // only count if one is sound, and none of 42 was on a seed of the
        // campaign, where they took 74 s (17 s of one step of a mugearite
        // at 10 kbar).
        if (best == StepGrade::Unsettled && first != StepGrade::Unsettled) break;
        bool whole =
            tryStep(run, before, t.parts, t.open, t.resumeEnded, t.liquidFirst, t.last ? lastTriesLimit : 0);
        if (HaltFlag) return best;
        if (AbortFlag) {
            // A fault on the way ended this try alone.
            AbortFlag = false;
            whole = false;
        }
        const StepJudgement tried = whole ? judgeStep(run) : StepJudgement{};
        const StepGrade grade = whole ? tried.grade : StepGrade::Broken;
        if (grade == StepGrade::Sound) return grade;
        // Of two unsettled states, one that leaves no phase out far
        // supersaturated is the better, and of two that do, one that takes
        // back the phases of the last step written that the first left out
        // far, its own farthest nearer saturation by more than the far
        // bound: a ferrobasalt's step that left its 20.8 g of spinel out
        // 17.5 kJ supersaturated, tried again, kept the spinel with
        // anhydrite 2.9 kJ supersaturated, as the step before had it. Of
        // two leaps that would stop the run, so is one whose liquid has
        // left the liquid model: with every phase at saturation that is the
        // magma's own end, which the message then says. (A lunar basalt on
        // QFM-2 whose first try at 1065 C left out 36 g of augite 6.4 kJ
        // supersaturated, its liquid grown from 16 to 53 g, stopped on that
        // "leap"; every later try, every phase at saturation, found its 7 g
        // of liquid an iron-oxide melt.) Between other leaps the first stands: a latite's first
        // state beside its last gram of liquid, with a phase far off, said
        // the next equilibrium could not be found; a later try's, with
        // none, gave 17 g of liquid back on cooling, no truer an end.
        // (A liquid outside the model is never a leap written open to
        // oxygen: only the kept state can be one.)
        const bool far = whole && tried.phaseLeftOutFar;
        const bool nearer =
            !far || (takesBackEvery(lost) && tried.farthestLeftOut > bestFarthest - FarLeftOutAffinity);
        const bool magmasEnd = whole && tried.liquidOutsideModel && best == StepGrade::Leapt && !bestOpen;
        if (grade < best || (grade == StepGrade::Unsettled && best == StepGrade::Unsettled && bestFar && nearer) ||
            (magmasEnd && bestFar && !far)) {
            best = grade;
            bestFar = far;
            bestFarthest = whole ? tried.farthestLeftOut : 0.0;
            bestOpen = whole && tried.continuesOpenToOxygen;
            kept = StepState::Take();
        } else if (t.parts == AgainFromHere) {
            kept.Restore();
        }
    }
    kept.Restore();
    return best;
}

// The oxygen the step's equilibrium exchanged with the buffer, in the
// step's O2 and the run's books: Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2 moves half
// a mole of O2 per mole of the bulk's Fe2O3.
void bookOxygenExchange(RunState& run) {
    run.O2Added = add(run.O2Added, sub(BulkComponents(Fe2O3Liquid), run.StepStartBulk(Fe2O3Liquid)) / 2.0);
    run.MassEntered = add(run.MassEntered, exchangeNotBooked(run));
    run.StepStartBulk = BulkComponents;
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

        // The oxygen the buffer exchanges enters or leaves the system: at
        // the top of the step for the last step's liquid, then during the
        // equilibrium (stepEquilibrium), booked once the step's state is
        // final.
        const double beforeRedox = bulkMass();
        // An assimilation step buffers the mixed system, its solids' iron
        // with the liquid's, and can ask for more than the bulk's Fe2SiO4
        // or Fe2O3 holds; the step's equilibrium, open to oxygen at the
        // buffer, takes back what the mixture's solids need not give, and
        // keeps both sides of the exchange to move along. (A liquid's own
        // need exceeds what the bulk holds only beside sulfur, whose
        // sulfide takes more ferrous iron than the buffer's relation leaves
        // it on Hm-Mt; there the bulk gives all it holds, as before.)
        const bool mixtureBuffered = AssimilateFlag && OxygenBuffer != "Absent" && !RunEngine.CalcStablePhases;
        RedoxBuffering(run.O2Added, run.LogfO2, run.LogFS2, run.LiquidOxideX,
                       mixtureBuffered ? LeastBufferedIronShare : 0.0);
        // A buffering that failed (its message said why) leaves no step to
        // compute: the equilibrium would only fail on it again.
        if (HaltFlag || AbortFlag) break;
        run.MassEntered = add(run.MassEntered, sub(bulkMass(), beforeRedox));
        run.StepStartBulk = BulkComponents;
        UpdateDisplay();

        run.StepStartP = CurrentP;
        run.StepStartT = CurrentT;
        run.PathTarget = PathQuantity();
        const AssemblageSnapshot before = AssemblageSnapshot::Take();
        // A fault that ends the step's equilibrium ends the run only when no
        // try makes the step whole, as for a step that breaks without one:
        // its report waits for the tries.
        HeldFaultReport = nullptr;
        HoldFaultReports = true;
        // Beside the last grams of a liquid cooled at constant pressure the
        // step's equilibria keep their phases through cycles that run out of
        // iterations, its tries too. (A path's search meets its target at
        // equilibria, and takes no state of such a cycle for one.)
        struct Keep {
            explicit Keep(const LastWritten& last) {
                KeepPhasesAfterCappedCycle =
                    IsobaricFlag && last.steps > 0 && last.liquidMass < NearlyNoLiquid * last.systemMass;
            }
            ~Keep() { KeepPhasesAfterCappedCycle = false; }
        } keep(lastWritten(run));
        stepEquilibrium();
        HoldFaultReports = false;

        DoEvents();
        // An equilibrium ended by an error report did not finish: its tables
        // hold an intermediate point, which must not be written as a result.
        const bool faulted = AbortFlag && HeldFaultReport && !HaltFlag;
        if (faulted) AbortFlag = false;
        if (HaltFlag || AbortFlag) break;
        const StepGrade grade = retryUnsoundStep(run, before, faulted);
        if (faulted && grade == StepGrade::Broken && !HaltFlag) {
            HeldFaultReport();
            AbortFlag = true;
        }
        HeldFaultReport = nullptr;
        if (HaltFlag || AbortFlag) break;
        bookOxygenExchange(run);

        if (StopOnProblem) ProblemPhaseTest(run);

        // A step not to be written stops the run with a message that says
        // why and quotes the state it stops on; one written with a listed
        // phase off saturation says in its block that its equilibrium did
        // not converge.
        const StepJudgement judged = judgeStep(run);
        if (judged.pastStop) {
            // The path has come to its stop: the run ends there, its tables
            // holding the last step written.
            before.Restore();
            CurrentT = run.WrittenT;
            CurrentP = run.WrittenP;
            break;
        }
        // A buffered step that no try made sound, and that continues the
        // last as a system open to the buffer's oxygen, is written.
        const bool openToOxygen = judged.grade == StepGrade::Leapt && judged.continuesOpenToOxygen;
        if (judged.grade >= StepGrade::OffPath && !openToOxygen) {
            AbortFlag = true;
            MsgBox(judged.message, MsgButtons::OK, MsgIcon::Warning);
            break;
        }
        if (judged.listedPhaseOff) EquilibriumConverged = false;

        outputResults(run, run.ProblemFlag);
        ++run.WrittenSteps;
        run.WrittenT = CurrentT;
        run.WrittenP = CurrentP;
        run.WrittenEnthalpy = SystemEnthalpy;
        run.WrittenEntropy = SystemEntropy;
        run.WrittenVolume = SystemVolume;
        run.WrittenConverged = EquilibriumConverged;
        run.WrittenLiquidMass = LiquidMass;
        run.WrittenLiquidSilica = EquilibriumLiquid().silica;
        run.WrittenSystemMass = SystemMass;
        run.WrittenPhases.clear();
        run.WrittenPhaseMass.clear();
        for (int k = 1; k <= NPhases; ++k) run.WrittenPhases(PhaseList(k)) = true;
        for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases))
            run.WrittenPhaseMass(b.phase) = add(run.WrittenPhaseMass(b.phase), ListedPhaseMass(b));
        run.WrittenFluidWater = FluidWater();
        UpdateDisplay();
        if (!EquilibriumConverged) {
            // The report says so in the step's block; the status line tells
            // the user while the run goes on.
            ++UnconvergedSteps;
            SetStatus(" Equilibrium not converged at " + CelsiusText(CurrentT));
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
        } else {
            const BulkSilica unmixed = bulkSilica();
            if (AssimilationStep(run.AssimStepCount, run.SystemTrace, run.PreMixMass)) break;
            recordAssimilated(run, unmixed);
        }
        if (StopTests(run.StepStartT, run.StepStartP)) {
            const std::string note = StopNote(run.StepStartT, run.StepStartP);
            if (!note.empty()) MsgBox(note, MsgButtons::OK, MsgIcon::Information);
            break;
        }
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
    if (AbortFlag) return;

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
        // The user who chose to ignore them has answered for the whole run.
        if (run.ProblemPhasesIgnored) return;
        MsgResult answer = MsgBox(std::string("There are one or more problem phases") + CRLF +
                                      "Do you wish to ignore the problem phases and continue the calculation?",
                                  MsgButtons::YesNo, MsgIcon::Warning);
        if (answer == MsgResult::No)
            AbortFlag = true;
        else
            run.ProblemPhasesIgnored = true;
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

// Whether the liquid's oxide i has run out: under FractionatedAway grams as
// written. The oxides write a sulfide's iron as FeO with its S, taken from
// the ferric iron first, so Fe2O3 is written as nearly nothing while the
// liquid's ferric component still holds a tenth of a gram: the ferric iron
// runs out with its component (taken away with the oxide, 0.13 g of a
// sulfur-bearing shoshonite left the system unbooked).
bool oxideRunOut(const StepRecord& Step, int i) {
    if (!(Step.LiquidOxideGrams(i) < FractionatedAway)) return false;
    return i != Fe2O3Oxide || !(ComponentMoles(Fe2O3Liquid) * MnrlMW(Fe2O3Liquid) >= FractionatedAway);
}

void Fractionate(const StepRecord& Step) {
    for (int i = 1; i <= NOxides; ++i) {
        if (oxideRunOut(Step, i)) {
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
// file that could not be cut back ends. The writer's first call (label 0)
// writes the headers and the starting state; a disk that fills before that
// call is whole leaves the files empty.
std::string cutBackText(const std::vector<UncutFile>& uncut) {
    const int whole = RunFiles.WholeStep;
    auto step = [](int label) { return "step " + std::to_string(label); };
    if (uncut.empty()) {
        if (whole >= 1)
            return "The result files are cut back to " + step(whole) +
                   ", the last step all four hold whole; the calculation stops.";
        if (whole == 0)
            return "The result files are cut back to their headers and the starting state: the disk was full "
                   "before the first step was written whole; the calculation stops.";
        return "The result files are empty: the disk was full before their headers were written whole; the "
               "calculation stops.";
    }
    const int last = RunFiles.StepWritten;
    std::string text;
    for (const UncutFile& f : uncut) {
        text += std::string(f.name) + " could not be cut back (" + f.failure + "): it ends " +
                (f.endsWithWholeStep ? "with " : "inside ");
        text += last >= 1 ? step(last) : last == 0 ? "its headers and the starting state" : "its headers";
        text += "." + std::string(CRLF);
    }
    if (uncut.size() == 4) return text + "The calculation stops.";
    if (whole >= 1)
        return text + "The other result files are cut back to " + step(whole) +
               ", the last step all four held whole; the calculation stops.";
    if (whole == 0)
        return text + "The other result files are cut back to their headers and the starting state, before the "
                      "first step; the calculation stops.";
    return text + "The other result files are emptied, as the four never held their headers whole; the "
                  "calculation stops.";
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
