#include "output/TextReport.h"

#include <string>
#include <string_view>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/MinimiserOutcome.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"

namespace orva {

namespace {

constexpr const char* TAB = "\t";

std::string fixed(double v) { return Format(v, "fixed"); }

// TAB, then each oxide's name and a TAB.
std::string oxideHeader() {
    std::string s = TAB;
    for (int i = 1; i <= NOxides; ++i) s += OxideName(i).str() + TAB;
    return s;
}

// TAB, then each value and a TAB.
template <class Value>
std::string oxideRow(Value value, const char* pattern) {
    std::string s = TAB;
    for (int i = 1; i <= NOxides; ++i) s += Format(value(i), pattern) + TAB;
    return s;
}

// The tab-first rows of the run header and the tab-after rows of the step
// report, for the trace elements first..last.
void writeSymbolRow(ResultFile& f, int first, int last, bool tabFirst) {
    for (int e = first; e <= last; ++e) {
        if (tabFirst)
            f.Write(std::string(TAB) + TraceSymbol(e).str());
        else
            f.Write(TraceSymbol(e).str() + TAB);
    }
}

void writeValueRow(ResultFile& f, Vec<Real> values, int first, int last, bool tabFirst) {
    for (int e = first; e <= last; ++e) {
        if (tabFirst)
            f.Write(TAB + fixed(values(e)));
        else
            f.Write(fixed(values(e)) + TAB);
    }
}

// The isotope list: each system's name, ": ", the ratio and two blanks, as
// item writes (the line stays open).
template <class Ratio>
void writeIsotopeList(ResultFile& f, Ratio ratio, const char* pattern) {
    for (int s = 0; s <= 4; ++s) f.Write(IsotopeName(s) + ": " + Format(ratio(s), pattern) + "  ");
}

// The composition entries of a phase's report line, from the fraction of
// each end-member.
template <class Fraction>
std::string compositionEntries(int p, const char* before, const char* after, Fraction fraction) {
    std::string s;
    for (int j = 1; j <= NComponents(p); ++j)
        s += before + PhaseCompName(p, j).str() + ":" + Format(fraction(j), "0.0000") + after;
    return s;
}

// The composition search's estimate, for phases outside the assemblage.
std::string searchedEntries(int p, const char* before, const char* after) {
    return compositionEntries(p, before, after, [p](int j) { return double(PhaseCompX(p, j)); });
}

// The run header's trace rows of one source: symbols and values of 1..15,
// an empty line, symbols and values of 16..40, the last row closed by
// closing16to40.
void writeTraceRows(ResultFile& f, Vec<Real> values, const char* closing16to40) {
    writeSymbolRow(f, 1, 15, true);
    f.WriteLine();
    writeValueRow(f, values, 1, 15, true);
    f.WriteLine(CRLF);
    writeSymbolRow(f, 16, NTraceElements, true);
    f.WriteLine();
    writeValueRow(f, values, 16, NTraceElements, true);
    f.WriteLine(closing16to40);
}

}  // namespace

void WriteOpening(ResultFile& f) {
    f.WriteLine(CRLF);
    f.WriteLine(ReportBanner);
}

std::string StepFailedLine(const std::string& faultText) {
    // A fault's text names the fault ("Overflow") or is a description that
    // says error already ("Device I/O error").
    const std::string_view tail = "error";
    const bool saysError = faultText.size() >= tail.size() &&
                           faultText.compare(faultText.size() - tail.size(), tail.size(), tail) == 0;
    return "STEP FAILED: " + faultText + (saysError ? "" : " error") + "; the run stops here.";
}

std::string ConstraintsLines(const StepRecord& s) {
    std::string t = "CONSTRAINTS: ";
    t += FractionateFlag ? " Fractionation " : "Equilibrium ";
    if (AssimilateFlag) t += "  Assimilation ";
    if (IsobaricFlag) t += " ISOBARIC ";
    if (IsenthalpicFlag) t += "  ISENTHALPIC ";
    if (IsentropicFlag) t += "  ISENTROPIC ";
    if (IsochoricFlag) t += "  ISOCHORIC";
    t += "  O2 buffer: " + OxygenBuffer;
    // O2Added is in moles of O2 (32 g/mol).
    if (s.O2Added != 0.0) t += "  MASS O2 ADDED: " + Format(mul(s.O2Added, 32.0), "0.00000") + " g ";
    t += CRLF;

    if (s.LogfO2Determined)
        t += "Log f(O2): " + fixed(s.ReportLogfO2) + " (Kress and Carmichael model)";
    else
        t += "Log f(O2): Not determined";
    if (s.LogfS2Determined)
        t += "   Log f(S2): " + fixed(s.ReportLogfS2) + " (Wallace and Charmichael model)";
    else
        t += "   Log f(S2): Not determined";
    t += CRLF;
    return t;
}

std::string RunHeaderText(const StepRecord& s, const std::string& cipwBlock) {
    std::string t = "INITIAL TEMPERATURE : " + fixed(s.CurrentT - ZeroCelsius) + " °C" +
                    "   INITIAL PRESSURE : " + fixed(s.CurrentP) + " bars" + CRLF;
    t += std::string("BULK COMPOSITION:") + CRLF;
    t += oxideHeader() + CRLF;
    t += oxideRow([&](int i) { return double(s.LiquidOxideGrams(i)); }, "fixed") + CRLF + CRLF;
    t += cipwBlock;
    if (AssimilateFlag) {
        t += std::string(CRLF) + CRLF + "ASSIMILANT    TEMPERATURE: " + fixed(LiqAssimT - ZeroCelsius) + "°C  " + CRLF;
        t += std::string(TAB) + "ASSIMILANT COMPOSITION:" + CRLF;
        t += oxideHeader() + CRLF;
        t += oxideRow([](int i) { return LiqAssimOxides(i); }, "fixed");
    }
    return t;
}

void WriteRunHeaderTraceLists(ResultFile& f, const StepRecord& s) {
    f.WriteLine(std::string(CRLF) + "BULK TRACE ELEMENT CONCENTRATIONS:");
    // At the first call the liquid's concentrations are the starting ones.
    writeTraceRows(f, s.LiquidTrace, "\r\n\t");
    writeIsotopeList(f, [](int k) { return IsotopeRatio(0, k); }, "0.000000");
    if (!AssimilateFlag) return;

    f.WriteLine(std::string(CRLF) + "LIQUID ASSIMILANT TRACE ELEMENT CONCENTRATIONS:");
    writeTraceRows(f, LiqAssimTrace, CRLF);
    writeIsotopeList(f, [](int k) { return IsotopeRatio(1, k); }, "##.000000");
    f.WriteLine(std::string(CRLF) + "SOLID ASSIMILANT TRACE ELEMENT CONCENTRATIONS:");
    writeTraceRows(f, SolAssimTrace, CRLF);
    writeIsotopeList(f, [](int k) { return IsotopeRatio(2, k); }, "##.000000");
}

std::string AssimilationMassLines(const StepRecord& s) {
    std::string t;
    t += "MASS ERUPTED THIS STEP: " + fixed(s.MassEruptedThisStep) + "  " + "TOTAL MASS ERUPTED: " +
         fixed(MassEruptedTotal) + "  " + CRLF;
    t += "MASS LIQUID ADDED THIS STEP: " + fixed(s.LiquidAddedThisStep) + "  " + "TOTAL LIQUID ADDED: " +
         fixed(LiquidAddedTotal) + "  " + CRLF;
    t += "MASS SOLID ADDED THIS STEP: " + fixed(s.SolidAddedThisStep) + "  " + "TOTAL SOLID ADDED: " +
         fixed(SolidAddedTotal) + "  " + CRLF;
    return t;
}

std::string StepConditionsText(const StepRecord& s) {
    // An equilibrium whose last Newton cycle ran out of iterations: its
    // amounts are where the iteration stopped, not a minimum.
    std::string t = EquilibriumConverged ? std::string() : std::string("Equilibrium not converged") + CRLF;
    t += "TEMPERATURE: " + fixed(s.CurrentT - ZeroCelsius) + "°C" + "   PRESSURE: " + fixed(s.CurrentP) +
                    " bars" + CRLF;
    // Volumes are held in J/bar: 1 J/bar = 10 cm3.
    t += std::string("BULK:   ") + "  MASS: " + fixed(SystemMass) + " g   V: " + fixed(mul(SystemVolume, 10.0)) +
         " cm3   DENSITY: " + Format(div(SystemMass / 10.0, SystemVolume), "Fixed") +
         " g/cm3   EFF. VISCOSITY: " + fixed(s.EffectiveLnViscosity / Ln10Rounded) + " log(poise)" + CRLF;
    t += "             G: " + Format(div(SystemG, SystemMass), "Fixed") + " J/g   H: " +
         fixed(div(SystemEnthalpy, SystemMass)) + " J/g   S: " + Format(div(SystemEntropy, SystemMass), "###.000") +
         " J/K-g    Cp: " + fixed(div(SystemCp, SystemMass)) + " J/K-g" + CRLF + CRLF;
    t += "LIQUID:   MASS: " + fixed(s.LiquidMass) + " g" + "   V: " + fixed(mul(LiquidVolume, 10.0)) +
         " cm3   DENSITY: " + fixed(div(s.LiquidMass, mul(LiquidVolume, 10.0))) + " g/cm3   VISCOSITY: " +
         fixed(s.LiquidLnViscosity / Ln10Rounded) + " log(poise) " + s.ViscosityMethod + CRLF;
    t += "             G: " + fixed(div(LiquidGibbs, s.LiquidMass)) + " J/g   H: " +
         fixed(div(LiquidEnthalpy, s.LiquidMass)) + " J/g   S: " + fixed(div(LiquidEntropy, s.LiquidMass)) +
         " J/K-g    Cp: " + fixed(div(LiquidHeatCapacity, s.LiquidMass)) + " J/K-g" + CRLF;
    t += std::string(TAB) + "LIQUID COMPOSITION (wt%):" + CRLF + oxideHeader() + CRLF;
    t += oxideRow([&](int i) { return div(100.0 * s.LiquidOxideGrams(i), s.LiquidMass); }, "0.000");
    return t;
}

std::string Liquid2Block(const Liquid2Properties& l2, Vec<Real> Composition) {
    std::string t = std::string(CRLF) + CRLF + "LIQUID2 :  MASS: " + Format(l2.Mass, "0.000") + " g" + "   V: " +
                    fixed(mul(l2.V, 10.0)) + " cm3   DENSITY: " + fixed(div(l2.Mass, mul(l2.V, 10.0))) +
                    " g/cm3   VISCOSITY: " + fixed(l2.LnViscosity) + " ln(poise) " + l2.Method + CRLF;
    t += "             G: " + fixed(l2.G) + " J   H: " + fixed(div(l2.H, l2.Mass)) + " J/g   S: " +
         fixed(div(l2.S, l2.Mass)) + " J/K-g    Cp: " + fixed(div(l2.Cp, l2.Mass)) + " J/K-g" + CRLF;
    t += std::string(TAB) + "LIQUID COMPOSITION (wt%):" + CRLF + oxideHeader() + CRLF;
    t += oxideRow([&](int i) { return double(Composition(i)); }, "0.000");
    return t;
}

std::string SaturatedPhasesHeader(const StepRecord& s) {
    // The density is the solids' mass over their volume as it stands (the
    // record's SolidDensity, which "Solids.csv" writes, is 0 for solids of
    // next to no volume). A step whose only listed phase holds nothing (a
    // fluid at its first iteration's nothing, the system all liquid) has no
    // solid at all, and no density: 0, as the table writes it (0 / 0
    // stopped the run on an overflow in the middle of writing the step).
    std::string t = std::string(CRLF) + CRLF + "SATURATED PHASES:" + CRLF;
    const double density = s.SolidVolume != 0.0 ? div(s.SolidMass, s.SolidVolume) * 0.1 : 0.0;
    t += std::string(TAB) + "   BULK MASS: " + fixed(s.SolidMass) + " g" + "   BULK VOLUME: " +
         fixed(mul(s.SolidVolume, 10.0)) + " cm3" + "   BULK DENSITY: " + fixed(density) + " g/cm3" + CRLF;
    t += std::string(TAB) + "PHASE            AFFINITY    MASS  TOTAL MASS  COMPOSITION";
    return t;
}

double AssemblageFraction(int p, int j) {
    double sum = 0.0;
    for (int k = 1; k <= NComponents(p); ++k) sum += PhaseCompMoles(p, k);
    return sum > 0.0 ? div(PhaseCompMoles(p, j), sum) : 0.0;
}

std::string SaturatedPhaseLine(int p) {
    return std::string(CRLF) + TAB + PhaseName(p).str() + R8(fixed(PhaseAffinity(p))) + "  " +
           R8(Format(PhaseMass(p), "0.000")) + "  " + R8(fixed(PhaseTotalMass(p))) + "    " +
           compositionEntries(p, "", "  ", [p](int j) { return AssemblageFraction(p, j); });
}

std::string SiteFormulaLine(const std::string& formula) {
    return std::string(CRLF) + std::string(54, ' ') + formula;
}

std::string NoSaturatedPhasesLine() { return std::string(CRLF) + CRLF + TAB + "   No Saturated Phases Found..."; }

std::string ProblemPhasesBlock(const std::vector<int>& phases) {
    if (phases.empty()) return {};
    std::string t = std::string(CRLF) + CRLF + "PROBLEM PHASES:" + CRLF + TAB + "PHASE            AFFINITY   COMPOSITION";
    for (int p : phases)
        t += std::string(CRLF) + TAB + PhaseName(p).str() + "  " + R8(fixed(PhaseAffinity(p))) + "   " +
             searchedEntries(p, "", "  ") + "(Possible trace phase)";
    return t;
}

std::string UndersaturatedBlock(const std::vector<int>& phases) {
    std::string t = std::string(CRLF) + CRLF + "UNDERSATURATED PARTICIPATING MINERALS:" + CRLF + TAB +
                    "PHASE            AFFINITY        COMPOSITION";
    for (int p : phases) {
        t += std::string(CRLF) + TAB + PhaseName(p).str() + "  " + R8(fixed(PhaseAffinity(p)));
        t += NComponents(p) < 2 ? std::string("  Pure phase") : searchedEntries(p, "  ", "");
    }
    return t;
}

void WriteTraceElementReport(ResultFile& f, const StepRecord& s) {
    f.WriteLine(std::string(CRLF) + "TRACE ELEMENT CONCENTRATIONS IN LIQUID:");
    writeSymbolRow(f, 1, 15, false);
    f.WriteLine();
    writeValueRow(f, s.LiquidTrace, 1, 15, false);
    f.WriteLine(CRLF);
    writeSymbolRow(f, 16, NTraceElements, false);
    f.WriteLine();
    writeValueRow(f, s.LiquidTrace, 16, NTraceElements, false);
    if (AssimilateFlag) {
        f.WriteLine(CRLF);
        Vec<Real> isotope = s.LiquidIsotope;
        writeIsotopeList(f, [&](int k) { return double(isotope(k)); }, "0.000000");
    }
}

}  // namespace orva
