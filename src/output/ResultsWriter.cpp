#include "output/ResultsWriter.h"

#include <vector>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidViscosity.h"
#include "models/PyroxeneModel.h"
#include "models/Redox.h"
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

// Least liquid Fe2O3 and FeO (g) for a log f(O2) from their ratio, and least
// S (g) for a log f(S2).
constexpr double MinIronOxideGrams = 0.01;
constexpr double MinSulfurGrams = 0.001;
// Least system volume (J/bar) for an effective viscosity, and the floor of
// the liquid's share in the Einstein-Roscoe factor.
constexpr double MinSystemVolume = 1e-7;
constexpr double MinLiquidShare = 1e-7;
// An affinity of exactly 10 is the engine's own mark; such a phase is not
// reported as undersaturated.
constexpr double AffinityEngineMark = 10.0;


// log10 f(O2) of the liquid from its Fe2O3/FeO, when both are there.
void reportLogfO2(StepRecord& s, bool laterCall) {
    s.LogfO2Determined =
        laterCall && LiquidWt(Fe2O3Oxide) > MinIronOxideGrams && LiquidWt(FeOOxide) > MinIronOxideGrams;
    s.ReportLogfO2 = 0.0;
    if (s.LogfO2Determined) FeRedox(s.CurrentT, s.CurrentP, "Get LogfO2", LiquidWt, s.ReportLogfO2);
}

// log10 f(S2) of the liquid from its sulfur content, its log f(O2) and its
// oxide mole fractions (Wallace and Carmichael). The log10 terms are written
// in natural-log form: 0.412237 = 0.179 x 2.303 and 0.6909 = 0.3 x 2.303.
void reportLogfS2(StepRecord& s, bool laterCall) {
    s.LogfS2Determined = LiquidWt(SOxide) > MinSulfurGrams && laterCall &&
                         LiquidWt(Fe2O3Oxide) > MinIronOxideGrams && LiquidWt(FeOOxide) > MinIronOxideGrams;
    s.ReportLogfS2 = 0.0;
    if (!s.LogfS2Determined) return;
    Array1<Real, 1, NOxides> X;
    OxideWtToMoles(LiquidWt, OxideMoles);
    MoleFractions(OxideMoles, X, NOxides);
    s.ReportLogfS2 = (ln(X(SOxide)) + 0.412237 * s.ReportLogfO2 - 0.388 * ln(X(FeOOxide)) +
                      div(17500.0, s.CurrentT) - 0.744 - 1.56 * X(SiO2Oxide) - 8.69 * (X(FeOOxide) + X(Fe2O3Oxide)) -
                      8.07 * X(CaOOxide) - 6.37 * (X(K2OOxide) + X(Na2OOxide))) /
                     0.6909;
}

// The liquid's viscosity and the effective viscosity of the crystal-bearing
// magma by the Einstein-Roscoe relation with a maximum packing of 1/1.35.
void viscosities(StepRecord& s) {
    LiquidViscosity(LiquidWt, s.CurrentT, s.LiquidLnViscosity, s.ViscosityMethod);
    if (SystemVolume > MinSystemVolume) {
        double x = 1.0 - 1.35 * div(SystemVolume - LiquidVolume, SystemVolume);
        if (!(x >= MinLiquidShare)) x = MinLiquidShare;
        s.EffectiveLnViscosity = ln(mul(exp(s.LiquidLnViscosity), pow(x, -2.5)));
    } else {
        s.EffectiveLnViscosity = 0.0;
    }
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
    // ComponentMoles, in list order: NComponents(p) each, NLiquidComponents
    // for Liquid2.
    int k = NLiquidComponents;
    for (int i = 1; i <= NPhases; ++i) {
        int p = PhaseList(i);
        if (p == Liquid2Phase) {
            Array1<Real, 1, NLiquidComponents> n;
            for (int j = 1; j <= NLiquidComponents; ++j) n(j) = ComponentMoles(k + j);
            Text += Liquid2Block(liquid2(s, n), RunHistory.Liquid2Composition);
            k += NLiquidComponents;
        } else {
            double mass = 0.0;
            for (int j = 1; j <= NComponents(p); ++j) mass += mul(PhaseCompMW(p, j), ComponentMoles(k + j));
            PhaseMass(p) = mass;
            PhaseTotalMass(p) = PhaseTotalMass(p) + PhaseMass(p);
            k += NComponents(p);
        }
    }

    if (NPhases >= 1) {
        Text += SaturatedPhasesHeader();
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

void writeCall(std::string& Text, double CurrentT, double CurrentP, double PlotTStart, double PlotTEnd,
               double TInc, Vec<Real> LiquidTrace, Vec<Real> LiquidIsotope, double O2Added, int ProblemFlag,
               bool& opened) {
    StepRecord s(LiquidTrace, LiquidIsotope);
    s.CurrentT = CurrentT;
    s.CurrentP = CurrentP;
    s.PlotTStart = PlotTStart;
    s.PlotTEnd = PlotTEnd;
    s.TInc = TInc;
    s.O2Added = O2Added;
    s.ProblemFlag = ProblemFlag;

    CsvSeparator = CsvUseComma ? ", " : "; ";
    bool newRun = StepNumber == 0;
    if (newRun) {
        RunHistory.clear();
        RunHistory.StartSystemMass = SystemMass;
    }
    // The run's first call records the starting state as step 1 even when
    // flagged; a flagged later step records nothing.
    if (ProblemFlag == 0 || newRun) StepNumber = AddInt16(StepNumber, 1);
    RunHistory.CallCount = AddInt16(RunHistory.CallCount, 1);
    if (StepNumber > MaxRecordedSteps) StepNumber = MaxRecordedSteps;
    const bool firstCall = RunHistory.CallCount == 1;
    s.StepLabel = RunHistory.CallCount - 1;

    double liquidMass = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) liquidMass += mul(MnrlMW(k), ComponentMoles(k));
    LiquidMass = liquidMass;
    ComponentsToOxideWt(ComponentMoles, LiquidWt);
    ComponentsToOxideWt(SolidComponents, s.SolidOxideGrams);
    ComponentsToOxideWt(BulkComponents, s.BulkOxideGrams);

    // The starting state's plot-history entries.
    if (firstCall) RecordStartHistories(s.LiquidIsotope);

    if (!firstCall) Text = "Step: " + std::to_string(s.StepLabel) + "  ";
    reportLogfO2(s, !firstCall);
    reportLogfS2(s, !firstCall);
    Text += ConstraintsLines(s);

    if (firstCall) {
        std::string cipw;
        CIPW(LiquidWt, cipw);
        Text += RunHeaderText(s, cipw);
        writeBlockText(Text, opened);
        WriteRunHeaderTraceLists(RunFiles.Output, s);
        WriteTableHeaders(RunFiles, s);
        RunFiles.Flush();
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
    viscosities(s);
    Text += StepConditionsText(s);
    phaseBlocks(s, Text);
    Text += ProblemPhasesBlock(problemPhases());
    writeBlockText(Text, opened);
    // The pane also lists the undersaturated minerals; the file does not.
    Text += UndersaturatedBlock(undersaturatedPhases());
    if (ProblemFlag != 0) {
        RunFiles.Flush();
        return;
    }

    RecordStepHistories(s.CurrentT, s.SolidOxideGrams, PhaseTotalMass, RunHistory.CumulativeSolidAFM);
    // BigD when enabled, then the liquid's trace elements from the phase masses.
    TraceMassBalance(s.CurrentT, s.CurrentP, PhaseMass, s.LiquidTrace);
    RecordSpiderValues(s.LiquidTrace, RunHistory.StartSystemMass);
    WriteTraceElementReport(RunFiles.Output, s);
    RecordIsotopeHistory(s.LiquidIsotope);
    WriteTableRows(RunFiles, s);
    RunFiles.Flush();
    // The plots in the order AFM, mass of solids, spider, isotopes.
    DrawAFMPlot();
    DrawMassSolidsPlot(PlotTStart, PlotTEnd, TInc);
    DrawSpiderPlot();
    DrawIsotopePlot();
}

}  // namespace

void OutputResults(std::string& Text, double CurrentT, double CurrentP, double PlotTStart, double PlotTEnd,
                   double TInc, Vec<Real> LiquidTrace, Vec<Real> LiquidIsotope, double O2Added, int ProblemFlag) {
    // A call's block in "Output.txt" is whole, or closed by a line saying
    // that the step failed; the fault itself goes on to the run's handler.
    bool opened = false;
    try {
        writeCall(Text, CurrentT, CurrentP, PlotTStart, PlotTEnd, TInc, LiquidTrace, LiquidIsotope, O2Added,
                  ProblemFlag, opened);
    } catch (const Fault& fault) {
        closeFailedBlock(opened, fault);
        throw;
    }
}

}  // namespace orva
