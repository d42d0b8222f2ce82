#include "output/ResultTables.h"

#include <iterator>
#include <string>
#include <string_view>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "output/TextReport.h"

namespace orva {

namespace {

std::string fixed(double v) { return Format(v, "fixed"); }

// One field of a row: a value of the step's record, or one the engine's
// tables hold for the step as it is printed, in the column's display
// pattern. Anything derived from the engine's tables is the record's
// (DeriveStepQuantities); a field only converts units.
using Field = std::string (*)(const StepRecord&);

// A scalar column of "Liquid.csv" or "Bulk.csv": its title, its field in
// the initial row and its field in a step's row.
struct Column {
    const char* title;
    Field initial;
    Field step;
};

// A scalar column of "Solids.csv", which has no initial row: the line "0"
// stands in its place.
struct SolidsColumn {
    const char* title;
    Field step;
};

// The initial rows' field of a value that only an equilibrium gives.
std::string unknown(const StepRecord&) { return " -----"; }

std::string stepLabel(const StepRecord& s) { return std::to_string(s.StepLabel); }
std::string celsius(const StepRecord& s) { return fixed(s.CurrentT - ZeroCelsius); }
std::string bars(const StepRecord& s) { return fixed(s.CurrentP); }
// The initial rows' mass: the starting liquid, which is all the system.
std::string startingMass(const StepRecord& s) { return fixed(s.LiquidMass); }
std::string oxygenBuffer(const StepRecord&) { return OxygenBuffer; }

// Volumes are held in J/bar: 1 J/bar = 10 cm3.
constexpr Column LiquidColumns[] = {
    {"Step", stepLabel, stepLabel},
    {"T (°C)", celsius, celsius},
    {"P (bars)", bars, bars},
    {"Mass (g)", startingMass, [](const StepRecord& s) { return Format(s.LiquidMass, "###.0000"); }},
    {"Volume (cm3)", unknown, [](const StepRecord&) { return Format(mul(LiquidVolume, 10.0), "###.0000"); }},
    {"Density (g/cm3)", unknown, [](const StepRecord& s) { return Format(s.LiquidDensity, "###.0000"); }},
    {"Log Viscosity (poise)", unknown, [](const StepRecord& s) { return fixed(s.LiquidLnViscosity / Ln10Rounded); }},
    {"Free Energy (J)", unknown, [](const StepRecord&) { return Format(LiquidGibbs, "Fixed"); }},
    {"Enthalpy (J)", unknown, [](const StepRecord&) { return fixed(LiquidEnthalpy); }},
    {"Entropy (J/K)", unknown, [](const StepRecord&) { return Format(LiquidEntropy, "###.0000"); }},
    {"Heat Capacity (J/K)", unknown, [](const StepRecord&) { return fixed(LiquidHeatCapacity); }},
    {"log f(O2)", unknown, [](const StepRecord& s) { return fixed(s.ReportLogfO2); }},
    {"log f(S2)", unknown, [](const StepRecord& s) { return fixed(s.ReportLogfS2); }},
};

constexpr SolidsColumn SolidsColumns[] = {
    {"Step", stepLabel},
    {"Temp (°C)", celsius},
    {"P (bars)", bars},
    {"Mass (g)", [](const StepRecord& s) { return Format(s.SolidMass, "###.0000"); }},
    {"Volume (cm3)", [](const StepRecord& s) { return Format(mul(s.SolidVolume, 10.0), "###.0000"); }},
    {"Density (g/cm3)", [](const StepRecord& s) { return fixed(s.SolidDensity); }},
    {"Free Energy (J)", [](const StepRecord& s) { return fixed(s.SolidG); }},
    {"Enthalpy (J)", [](const StepRecord& s) { return fixed(s.SolidEnthalpy); }},
    {"Entropy (J/K)", [](const StepRecord& s) { return Format(s.SolidEntropy, "###.0000"); }},
    {"Cp (J/K)", [](const StepRecord& s) { return fixed(s.SolidCp); }},
};

constexpr Column BulkColumns[] = {
    {"Step", stepLabel, stepLabel},
    {"T (°C)", celsius, celsius},
    {"P (bars)", bars, bars},
    {"Mass (g)", startingMass, [](const StepRecord&) { return fixed(SystemMass); }},
    {"Volume (cm3)", unknown, [](const StepRecord&) { return fixed(mul(SystemVolume, 10.0)); }},
    {"Density (g/cm3)", unknown, [](const StepRecord& s) { return fixed(s.SystemDensity); }},
    {"Free energy (J)", unknown, [](const StepRecord&) { return fixed(SystemG); }},
    {"Enthalpy(J)", unknown, [](const StepRecord&) { return fixed(SystemEnthalpy); }},
    {"Entropy(J/K)", unknown, [](const StepRecord&) { return fixed(SystemEntropy); }},
    {"Heat Capacity (J/K)", unknown, [](const StepRecord&) { return fixed(SystemCp); }},
    {"log f(O2)", unknown, [](const StepRecord& s) { return fixed(s.ReportLogfO2); }},
    {"log f(S2)", unknown, [](const StepRecord& s) { return fixed(s.ReportLogfS2); }},
    {"O2 Buffer", oxygenBuffer, oxygenBuffer},
    // O2Added is in moles of O2 (32 g/mol).
    {"O2 added (g)", unknown, [](const StepRecord& s) { return Format(mul(s.O2Added, 32.0), "0.00000"); }},
};

// One table line built from scalars, group members and lone separators.
class CsvLine {
public:
    CsvLine() : sep_(CsvSeparator) {}
    CsvLine& scalar(std::string_view text) {
        line_ += text;
        line_ += sep_;
        return *this;
    }
    CsvLine& member(std::string_view text) {
        line_ += sep_;
        line_ += text;
        return *this;
    }
    CsvLine& lone() {
        line_ += sep_;
        return *this;
    }
    const std::string& str() const { return line_; }

private:
    std::string sep_;
    std::string line_;
};

// The scalar columns' titles, their initial fields, their fields in a step's
// row.
template <class Columns>
void titles(CsvLine& l, const Columns& columns) {
    for (const auto& c : columns) l.scalar(c.title);
}
template <class Columns>
void initialFields(CsvLine& l, const Columns& columns, const StepRecord& s) {
    for (const auto& c : columns) l.scalar(c.initial(s));
}
template <class Columns>
void stepFields(CsvLine& l, const Columns& columns, const StepRecord& s) {
    for (const auto& c : columns) l.scalar(c.step(s));
}

// The groups that "Liquid.csv" and "Bulk.csv" share after their scalars:
// oxides, traces, isotopes (each closed by a lone separator) and, in an
// assimilation run, the three assimilation masses.
template <class Oxide, class Trace, class Isotope>
void commonGroups(CsvLine& l, Oxide oxide, const char* oxidePattern, Trace trace, Isotope isotope) {
    for (int i = 1; i <= NOxides; ++i) l.member(Format(oxide(i), oxidePattern));
    l.lone();
    for (int e = 1; e <= NTraceElements; ++e) l.member(Format(trace(e), "#####.00000"));
    l.lone();
    for (int k = 0; k <= 4; ++k) l.member(Format(isotope(k), "##.000000"));
    l.lone();
    if (AssimilateFlag) {
        l.member(Format(LiquidAddedTotal, "Fixed"));
        l.member(Format(SolidAddedTotal, "Fixed"));
        l.member(Format(MassEruptedTotal, "Fixed"));
    }
}

template <class IsotopeTitle>
void headerGroups(CsvLine& l, IsotopeTitle isotopeTitle) {
    for (int i = 1; i <= NOxides; ++i) l.member(OxideName(i).str() + "(wt %)");
    l.lone();
    for (int e = 1; e <= NTraceElements; ++e) l.member(TraceSymbol(e).str());
    l.lone();
    for (int k = 0; k <= 4; ++k) l.member(isotopeTitle(k));
    l.lone();
    if (AssimilateFlag) {
        l.member("Mass Liq Ass");
        l.member("Mass Sol Ass");
        l.member("Mass Erupted");
    }
}

// A header line of "Liquid.csv" or "Bulk.csv" and the empty lines after it.
void writeHeaderLine(ResultFile& f, const CsvLine& l) {
    f.WriteLine(l.str());
    f.WriteLine();
    if (AssimilateFlag) f.WriteLine();
}

// The phases with columns in "Solids.csv".
bool hasSolidsColumns(int p) { return p < Liquid2Phase && !PhaseExcluded(p); }

const char* const BulkIsotopeTitles[5] = {"87Sr/86Sr", "143Nd/144Nd", "206Pb/204Pb", "207Pb/204Pb", "208Pb/204Pb"};

}  // namespace

void WriteTableHeaders(ResultFiles& files, const StepRecord& s) {
    auto liquidOxide = [&](int i) { return double(s.LiquidOxideGrams(i)); };
    Vec<Real> trace = s.LiquidTrace;
    auto liquidTrace = [&](int e) { return double(trace(e)); };
    // The liquid's isotope ratios change by mixing with the assimilants; the
    // bulk columns keep the initial magma's.
    Vec<Real> isotope = s.LiquidIsotope;
    auto liquidIsotope = [&](int k) { return double(isotope(k)); };
    auto initialIsotope = [](int k) { return double(IsotopeRatio(0, k)); };

    CsvLine lh;
    titles(lh, LiquidColumns);
    headerGroups(lh, [](int k) { return IsotopeName(k); });
    writeHeaderLine(files.Liquid, lh);
    CsvLine lr;
    initialFields(lr, LiquidColumns, s);
    commonGroups(lr, liquidOxide, "fixed", liquidTrace, liquidIsotope);
    files.Liquid.WriteLine(lr.str());

    // Line 2 has an empty field under each scalar title.
    CsvLine sh1, sh2;
    titles(sh1, SolidsColumns);
    for (std::size_t k = 0; k < std::size(SolidsColumns); ++k) sh2.lone();
    for (int p = 1; p < Liquid2Phase; ++p) {
        if (!hasSolidsColumns(p)) continue;
        RunHistory.SolidsColumns(p) = NComponents(p);
        for (int j = 0; j <= NComponents(p); ++j) sh1.member(PhaseName(p).str());
        sh2.member("Mass (g)");
        for (int j = 1; j <= NComponents(p); ++j) sh2.member(MnrlFormula(PhaseCompIndex(p, j)));
    }
    files.Solids.WriteLine(sh1.str());
    files.Solids.WriteLine(sh2.str());
    files.Solids.WriteLine("0");

    CsvLine bh;
    titles(bh, BulkColumns);
    headerGroups(bh, [](int k) { return std::string(BulkIsotopeTitles[k]); });
    writeHeaderLine(files.Bulk, bh);
    CsvLine br;
    initialFields(br, BulkColumns, s);
    commonGroups(br, liquidOxide, "fixed", liquidTrace, initialIsotope);
    files.Bulk.WriteLine(br.str());
}

void WriteTableRows(ResultFiles& files, const StepRecord& s) {
    CsvLine l;
    stepFields(l, LiquidColumns, s);
    Vec<Real> trace = s.LiquidTrace;
    Vec<Real> isotope = s.LiquidIsotope;
    commonGroups(
        l, [&](int i) { return div(100.0 * s.LiquidOxideGrams(i), s.LiquidMass); }, "fixed", [&](int e) { return double(trace(e)); },
        [&](int k) { return double(isotope(k)); });
    files.Liquid.WriteLine(l.str());

    CsvLine sr;
    stepFields(sr, SolidsColumns, s);
    for (int p = 1; p < Liquid2Phase; ++p) {
        if (!hasSolidsColumns(p)) continue;
        // The header's component columns, whatever the phase's count now
        // (the search lowers the non-ideal spinel's from 8 to 5, and the
        // eight-component pyroxenes' to 7): the values stay under their
        // heads, and a column the phase does not use now reads " -----".
        const int columns = RunHistory.SolidsColumns(p);
        sr.member(fixed(PhaseTotalMass(p)));
        for (int j = 1; j <= columns; ++j)
            sr.member(j <= NComponents(p) ? Format(AssemblageFraction(p, j), "0.0000") : unknown(s));
    }
    files.Solids.WriteLine(sr.str());

    CsvLine b;
    stepFields(b, BulkColumns, s);
    commonGroups(
        b, [&](int i) { return div(100.0 * s.BulkOxideGrams(i), SystemMass); }, "fixed",
        [](int e) { return double(BulkTrace(e)); }, [](int k) { return double(IsotopeRatio(0, k)); });
    files.Bulk.WriteLine(b.str());
}

}  // namespace orva
