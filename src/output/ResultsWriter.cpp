#include "output/ResultsWriter.h"

#include <cmath>
#include <vector>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/LiquidViscosity.h"
#include "models/PyroxeneModel.h"
#include "models/SpinelModel.h"
#include "output/CIPWNorm.h"
#include "output/HistoryRecording.h"
#include "output/ResultFiles.h"
#include "output/ResultPlots.h"
#include "output/ResultTables.h"
#include "output/TextReport.h"
#include "output/TraceMassBalance.h"

namespace orva {

namespace {

// An affinity of exactly 10 is the engine's own mark; such a phase is not
// reported as undersaturated.
constexpr double AffinityEngineMark = 10.0;

// The second liquid's amounts as its block reads them: a component the
// iterations left below nothing by no more than rounding holds nothing. (A
// tholeiite heated at 1 bar listed 18 micrograms of a second liquid with
// -2.8e-17 mol of CaSiO3; its viscosity's mole fractions refused the
// negative CaO, and the run stopped on "Negative moles in Subroutine
// MoleFractions" as it wrote the step.) A real negative amount is left for
// the viscosity to refuse.
void dropRoundingBelowNothing(Array1<Real, 1, NLiquidComponents>& n) {
    double system = 0.0;
    for (int j = 1; j <= NLiquidComponents; ++j) system += std::fabs(static_cast<double>(BulkComponents(j)));
    for (int j = 1; j <= NLiquidComponents; ++j)
        if (n(j) < 0.0 && n(j) >= -BulkRoundingShare * system) n(j) = 0.0;
}

// The second liquid of the assemblage from its 15 component amounts n: its
// sums, its composition (RunHistory.Liquid2Composition, wt%) and its own
// viscosity, computed from that composition.
Liquid2Properties liquid2(const StepRecord& s, Vec<Real> n) {
    Liquid2Properties l2;
    double mass = 0.0;
    for (int j = 1; j <= NLiquidComponents; ++j) {
        mass += mul(MnrlMW(j), n(j));
        l2.G += mul(PhaseCompMu(Liquid2Phase, j), n(j));
        l2.H += mul(PhaseCompH(Liquid2Phase, j), n(j));
        l2.S += mul(PhaseCompS(Liquid2Phase, j), n(j));
        l2.V += mul(PhaseCompV(Liquid2Phase, j), n(j));
        l2.Cp += mul(PhaseCompCp(Liquid2Phase, j), n(j));
    }
    PhaseMass(Liquid2Phase) = mass;
    l2.Mass = mass;
    Array1<Real, 1, NOxides> grams;
    ComponentsToOxideWt(n, grams);
    for (int i = 1; i <= NOxides; ++i) RunHistory.Liquid2Composition(i) = div(100.0 * grams(i), PhaseMass(Liquid2Phase));
    LiquidViscosity(RunHistory.Liquid2Composition, s.CurrentT, l2.LnViscosity, l2.Method);
    return l2;
}

// The site formula shown under a clinopyroxene or spinel line, or "" when
// the phase's model gives none.
bool siteFormula(const StepRecord& s, int p, std::string& formula) {
    if (p == HiCaPyroxenePhase && !IdealModel(p) && NComponents(p) <= 4) {
        // The quadrilateral model's variables, as the activity dispatcher forms
        // them: Fe2+ atoms and (Mg,Fe)2Si2O6 from di, hd, cen, fs.
        // The phase as the assemblage holds it, as its report line shows it.
        double x2 = AssemblageFraction(p, 2), x3 = AssemblageFraction(p, 3), x4 = AssemblageFraction(p, 4);
        PyroxeneComposition X;
        X.X2 = x2 + 2.0 * x4;
        X.X7 = x3 + x4;
        X.X1 = 1.0 - (x2 + 2.0 * x4) - (x3 + x4);
        PyroxeneOrder S;
        PyroxeneActivities a;
        int Flag = 0;
        ActPyx(s.CurrentT, s.CurrentP, X, S, a, Flag, formula);
        if (Flag == -1) formula = "Error finding pyroxene site formula!";
        return true;
    }
    if (p == SpinelPhase && !IdealModel(p)) {
        double x[9] = {};
        for (int j = 1; j <= 8; ++j) x[j] = AssemblageFraction(p, j);
        double Xmg = x[1], Xcr = x[2], Xti = x[3], Xfe3 = x[4];
        if (NComponents(p) >= 6) {
            x[8] = 1.0 - (x[1] + x[2] + x[3] + x[4] + x[5] + x[6] + x[7]);
            Xmg = x[1] + 2.0 * x[6] + x[7] + x[8];
            Xcr = x[2] + x[8];
            Xti = x[3] + x[6];
            Xfe3 = x[4] + x[7];
        }
        SpinelActivities a;
        int Flag = 0;
        ActSpinel(s.CurrentT, {Xmg, Xcr, Xti, Xfe3}, a, Flag, formula);
        if (Flag == -1) formula = "Error finding spinel site formula!";
        return true;
    }
    return false;
}

// Phases outside the assemblage whose affinity says the engine could not
// settle them: below 1, or barred (removed last) without being excluded.
std::vector<int> problemPhases() {
    std::vector<int> phases;
    for (int p = 1; p < Liquid2Phase; ++p)
        if (PhaseAffinity(p) < 1.0 || (PhaseAffinity(p) == AffinityBarred && !PhaseExcluded(p))) phases.push_back(p);
    return phases;
}

// Phases that take part and are undersaturated by a known affinity.
std::vector<int> undersaturatedPhases() {
    std::vector<int> phases;
    for (int p = 1; p <= NPhaseTypes; ++p)
        if (!PhaseExcluded(p) && PhaseAffinity(p) > 1.0 && PhaseAffinity(p) != AffinityNotEvaluated &&
            PhaseAffinity(p) != AffinityEngineMark)
            phases.push_back(p);
    return phases;
}

// Masses of the step, the second liquid's block, the saturated phases with
// their site formulae; each listed phase's affinity is set to "not
// evaluated" once its line is made.
void phaseBlocks(const StepRecord& s, std::string& Text) {
    PhaseMass.clear();
    if (!FractionateFlag) PhaseTotalMass.clear();

    // The listed phases' amounts follow the liquid components in
    // ComponentMoles, in list order (Liquid2's NComponents is
    // NLiquidComponents).
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases)) {
        const int p = b.phase;
        if (p == Liquid2Phase) {
            Array1<Real, 1, NLiquidComponents> n;
            for (int j = 1; j <= NLiquidComponents; ++j) n(j) = ComponentMoles(b.Unknown(j));
            dropRoundingBelowNothing(n);
            Text += Liquid2Block(liquid2(s, n), RunHistory.Liquid2Composition);
        } else {
            PhaseMass(p) = ListedPhaseMass(b);
            PhaseTotalMass(p) = PhaseTotalMass(p) + PhaseMass(p);
        }
    }

    if (NPhases >= 1) {
        Text += SaturatedPhasesHeader(s);
        for (int i = 1; i <= NPhases; ++i) {
            int p = PhaseList(i);
            if (p != Liquid2Phase) {
                Text += SaturatedPhaseLine(p);
                std::string formula;
                if (siteFormula(s, p, formula)) Text += SiteFormulaLine(formula);
            }
            PhaseAffinity(p) = AffinityNotEvaluated;
        }
    } else {
        Text += NoSaturatedPhasesLine();
    }
}

// The call's opening goes to "Output.txt" together with its text, once
// that is built, so that a fault while the text is made leaves no bare
// banner behind.
void writeBlockText(const std::string& Text, bool& opened) {
    WriteOpening(RunFiles.Output);
    opened = true;
    RunFiles.Output.WriteLine(Text);
}

// A call that a fault ended: its block (opened here if it was not yet) is
// closed by one line that says so.
void closeFailedBlock(bool opened, const Fault& fault) {
    try {
        if (!opened) WriteOpening(RunFiles.Output);
        if (RunFiles.Output.LineOpen()) RunFiles.Output.WriteLine();
        RunFiles.Output.WriteLine(StepFailedLine(fault.text()));
        RunFiles.Output.Flush();
    } catch (const Fault&) {
        // The file refuses writes: nothing more can be said in it, and the
        // run's handler reports the first fault.
    }
}

void writeCall(std::string& Text, StepRecord& s, bool& opened) {
    CsvSeparator = CsvUseComma ? ", " : "; ";
    bool newRun = StepNumber == 0;
    if (newRun) {
        RunHistory.clear();
        RunHistory.StartSystemMass = SystemMass;
    }
    // The run's first call records the starting state as step 1 even when
    // flagged; a flagged later step records nothing.
    if (s.ProblemFlag == 0 || newRun) StepNumber = AddInt16(StepNumber, 1);
    RunHistory.CallCount = AddInt16(RunHistory.CallCount, 1);
    if (StepNumber > MaxRecordedSteps) StepNumber = MaxRecordedSteps;
    const bool firstCall = RunHistory.CallCount == 1;
    s.StepLabel = RunHistory.CallCount - 1;

    // The starting state's plot-history entries.
    if (firstCall) RecordStartHistories(s.LiquidOxideGrams, s.LiquidIsotope);

    if (!firstCall) Text = "Step: " + std::to_string(s.StepLabel) + "  ";
    Text += ConstraintsLines(s);

    if (firstCall) {
        std::string cipw;
        CIPW(s.LiquidOxideGrams, cipw);
        Text += RunHeaderText(s, cipw);
        writeBlockText(Text, opened);
        WriteRunHeaderTraceLists(RunFiles.Output, s);
        WriteTableHeaders(RunFiles, s);
        RunFiles.Flush(s.StepLabel);
        return;
    }

    // The assimilant added and the magma erupted before this step; the run's
    // first step (the call after the heads) comes before any of it.
    if (RunHistory.CallCount >= 3) {
        s.MassEruptedThisStep = MassEruptedPerStep;
        s.LiquidAddedThisStep = LiqAssimMass;
        s.SolidAddedThisStep = SolAssimMass;
    }
    if (AssimilateFlag) Text += AssimilationMassLines(s);
    Text += StepConditionsText(s);
    phaseBlocks(s, Text);
    Text += ProblemPhasesBlock(problemPhases());
    writeBlockText(Text, opened);
    // The pane also lists the undersaturated minerals; the file does not.
    Text += UndersaturatedBlock(undersaturatedPhases());
    if (s.ProblemFlag != 0) {
        RunFiles.Flush(s.StepLabel);
        return;
    }

    RecordStepHistories(s.CurrentT, s.LiquidOxideGrams, s.SolidOxideGrams, PhaseTotalMass, RunHistory.CumulativeSolidAFM);
    // BigD when enabled, then the liquid's trace elements from the phase masses.
    TraceMassBalance(s.CurrentT, s.CurrentP, s.LiquidOxideGrams, s.LiquidMass, PhaseMass, s.LiquidTrace);
    RecordSpiderValues(s.LiquidTrace, s.LiquidMass, RunHistory.StartSystemMass);
    WriteTraceElementReport(RunFiles.Output, s);
    RecordIsotopeHistory(s.LiquidIsotope);
    WriteTableRows(RunFiles, s);
    RunFiles.Flush(s.StepLabel);
    // The plots in the order AFM, mass of solids, spider, isotopes.
    DrawAFMPlot();
    DrawMassSolidsPlot(s.PlotTStart, s.PlotTEnd, s.TInc);
    DrawSpiderPlot();
    DrawIsotopePlot();
}

}  // namespace

void OutputResults(std::string& Text, StepRecord& Step) {
    // A call's block in "Output.txt" is whole, or closed by a line saying
    // that the step failed; the fault itself goes on to the run's handler.
    bool opened = false;
    try {
        writeCall(Text, Step, opened);
    } catch (const Fault& fault) {
        closeFailedBlock(opened, fault);
        throw;
    }
}

}  // namespace orva
