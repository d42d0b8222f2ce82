#include "output/ResultTables.h"

#include <cmath>
#include <initializer_list>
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

// A value that is not known yet (the initial rows).
constexpr const char* Unknown = " -----";

std::string fixed(double v) { return Format(v, "fixed"); }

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

void scalars(CsvLine& l, std::initializer_list<const char*> texts) {
    for (const char* t : texts) l.scalar(t);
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
    std::string step = std::to_string(s.StepLabel);
    auto liquidOxide = [&](int i) { return double(s.LiquidOxideGrams(i)); };
    Vec<Real> trace = s.LiquidTrace;
    auto liquidTrace = [&](int e) { return double(trace(e)); };
    // The liquid's isotope ratios change by mixing with the assimilants; the
    // bulk columns keep the initial magma's.
    Vec<Real> isotope = s.LiquidIsotope;
    auto liquidIsotope = [&](int k) { return double(isotope(k)); };
    auto initialIsotope = [](int k) { return double(IsotopeRatio(0, k)); };

    CsvLine lh;
    scalars(lh, {"Step", "T (°C)", "P (bars)", "Mass (g)", "Volume (cm3)", "Density (g/cm3)", "Log Viscosity (poise)",
                 "Free Energy (J)", "Enthalpy (J)", "Entropy (J/K)", "Heat Capacity (J/K)", "log f(O2)", "log f(S2)"});
    headerGroups(lh, [](int k) { return IsotopeName(k); });
    writeHeaderLine(files.Liquid, lh);
    CsvLine lr;
    lr.scalar(step).scalar(fixed(s.CurrentT - ZeroCelsius)).scalar(fixed(s.CurrentP)).scalar(fixed(s.LiquidMass));
    for (int k = 0; k < 9; ++k) lr.scalar(Unknown);
    commonGroups(lr, liquidOxide, "fixed", liquidTrace, liquidIsotope);
    files.Liquid.WriteLine(lr.str());

    CsvLine sh1, sh2;
    scalars(sh1, {"Step", "Temp (°C)", "P (bars)", "Mass (g)", "Volume (cm3)", "Density (g/cm3)", "Free Energy (J)",
                  "Enthalpy (J)", "Entropy (J/K)", "Cp (J/K)"});
    for (int k = 0; k < 10; ++k) sh2.lone();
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
    scalars(bh, {"Step", "T (°C)", "P (bars)", "Mass (g)", "Volume (cm3)", "Density (g/cm3)", "Free energy (J)",
                 "Enthalpy(J)", "Entropy(J/K)", "Heat Capacity (J/K)", "log f(O2)", "log f(S2)", "O2 Buffer",
                 "O2 added (g)"});
    headerGroups(bh, [](int k) { return std::string(BulkIsotopeTitles[k]); });
    writeHeaderLine(files.Bulk, bh);
    CsvLine br;
    br.scalar(step).scalar(fixed(s.CurrentT - ZeroCelsius)).scalar(fixed(s.CurrentP)).scalar(fixed(s.LiquidMass));
    for (int k = 0; k < 8; ++k) br.scalar(Unknown);
    br.scalar(OxygenBuffer).scalar(Unknown);
    commonGroups(br, liquidOxide, "fixed", liquidTrace, initialIsotope);
    files.Bulk.WriteLine(br.str());
}

void WriteTableRows(ResultFiles& files, const StepRecord& s) {
    std::string step = std::to_string(s.StepLabel);
    std::string T = fixed(s.CurrentT - ZeroCelsius);
    std::string P = fixed(s.CurrentP);

    // Volumes are held in J/bar: 1 J/bar = 10 cm3, so g per J/bar x 0.1 is
    // g/cm3.
    CsvLine l;
    l.scalar(step).scalar(T).scalar(P);
    l.scalar(Format(s.LiquidMass, "###.0000"));
    l.scalar(Format(mul(LiquidVolume, 10.0), "###.0000"));
    l.scalar(Format(div(s.LiquidMass, LiquidVolume) * 0.1, "###.0000"));
    l.scalar(fixed(s.LiquidLnViscosity / Ln10Rounded));
    l.scalar(Format(LiquidGibbs, "Fixed"));
    l.scalar(fixed(LiquidEnthalpy));
    l.scalar(Format(LiquidEntropy, "###.0000"));
    l.scalar(fixed(LiquidHeatCapacity));
    l.scalar(fixed(s.ReportLogfO2)).scalar(fixed(s.ReportLogfS2));
    Vec<Real> trace = s.LiquidTrace;
    Vec<Real> isotope = s.LiquidIsotope;
    commonGroups(
        l, [&](int i) { return div(100.0 * s.LiquidOxideGrams(i), s.LiquidMass); }, "fixed", [&](int e) { return double(trace(e)); },
        [&](int k) { return double(isotope(k)); });
    files.Liquid.WriteLine(l.str());

    double solidMass = SystemMass - s.LiquidMass;
    double solidVolume = SystemVolume - LiquidVolume;
    CsvLine sr;
    sr.scalar(step).scalar(T).scalar(P);
    sr.scalar(Format(solidMass, "###.0000"));
    sr.scalar(Format(mul(solidVolume, 10.0), "###.0000"));
    // Solids of (next to) no volume have no density to speak of.
    sr.scalar(fixed(std::fabs(solidVolume) >= 0.0001 ? div(solidMass, solidVolume) * 0.1 : 0.0));
    sr.scalar(fixed(SystemG - LiquidGibbs));
    sr.scalar(fixed(SystemEnthalpy - LiquidEnthalpy));
    sr.scalar(Format(SystemEntropy - LiquidEntropy, "###.0000"));
    sr.scalar(fixed(SystemCp - LiquidHeatCapacity));
    for (int p = 1; p < Liquid2Phase; ++p) {
        if (!hasSolidsColumns(p)) continue;
        // The header's component columns, whatever the phase's count now
        // (the search lowers the non-ideal spinel's from 8 to 5, and the
        // eight-component pyroxenes' to 7): the values stay under their
        // heads, and a column the phase does not use now reads " -----".
        const int columns = RunHistory.SolidsColumns(p);
        sr.member(fixed(PhaseTotalMass(p)));
        for (int j = 1; j <= columns; ++j)
            sr.member(j <= NComponents(p) ? Format(AssemblageFraction(p, j), "0.0000") : std::string(Unknown));
    }
    files.Solids.WriteLine(sr.str());

    CsvLine b;
    b.scalar(step).scalar(T).scalar(P);
    b.scalar(fixed(SystemMass));
    b.scalar(fixed(mul(SystemVolume, 10.0)));
    b.scalar(fixed(div(SystemMass, SystemVolume) * 0.1));
    b.scalar(fixed(SystemG)).scalar(fixed(SystemEnthalpy)).scalar(fixed(SystemEntropy)).scalar(fixed(SystemCp));
    b.scalar(fixed(s.ReportLogfO2)).scalar(fixed(s.ReportLogfS2));
    b.scalar(OxygenBuffer);
    // O2Added is in moles of O2 (32 g/mol).
    b.scalar(Format(mul(s.O2Added, 32.0), "0.00000"));
    commonGroups(
        b, [&](int i) { return div(100.0 * s.BulkOxideGrams(i), SystemMass); }, "fixed",
        [](int e) { return double(BulkTrace(e)); }, [](int k) { return double(IsotopeRatio(0, k)); });
    files.Bulk.WriteLine(b.str());
}

}  // namespace orva
