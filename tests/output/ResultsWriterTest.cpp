#include "output/ResultsWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidViscosity.h"
#include "models/PyroxeneModel.h"
#include "models/Redox.h"
#include "models/SpinelModel.h"
#include "output/CIPWNorm.h"
#include "output/ResultFiles.h"
#include "output/TextReport.h"
#include "support/Fixtures.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

const std::string CRLF = "\r\n";
const std::string Banner = "==============================  Output From Orva  ==============================";

// A basalt whose oxides sum to 100, so that its grams read as its wt%.
constexpr double Basalt[16] = {0,   50.45, 1.5,  15.0, 1.5, 0.05, 8.5, 0.2,
                               8.0, 11.0,  2.6,  0.5,  0.15, 0.5, 0.0, 0.05};

// One phase of a prepared assemblage: grams of each component (component
// amounts are made from them, so the phase's mass is their sum), the
// end-member fractions the engine reports, and its affinity.
struct PhaseFill {
    int p;
    std::vector<double> grams;
    std::vector<double> X;
    double affinity = 0.0;
};

class ResultsWriterTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("orva-results-") + info->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';
        dir_ = test::ScratchDir(name + "-");
        LoadDatabaseTables();
        ApplyStartupCorrections();
        InitiallizeCore(dir_.string());
        PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = true;
        PhaseExcluded(GarnetPhase) = true;  // an excluded phase: no columns, never undersaturated
        PyxModel = 2;              // quadrilateral clinopyroxene: di, hd, cen, fs
        IdealModel(HiCaPyroxenePhase) = false;
        IdealModel(SpinelPhase) = false;
        UpdatePhaseConstants();

        // BigD off and no partition coefficients: every element is
        // incompatible, so the balance makes the liquid's C0 / F.
        BigDOption(0) = true;
        for (int e = 1; e <= 40; ++e) {
            BulkTrace(e) = 1.5 * e;
            LiqAssimTrace(e) = 2.0 * e;
            SolAssimTrace(e) = 0.25 * e;
            LiquidTrace(e) = BulkTrace(e);
        }
        const double ratios[5] = {0.7035, 0.51285, 18.5, 15.6, 38.4};
        for (int k = 0; k <= 4; ++k) {
            IsotopeRatio(0, k) = ratios[k];
            IsotopeRatio(1, k) = ratios[k] * 1.01;
            IsotopeRatio(2, k) = ratios[k] * 1.02;
            LiquidIsotope(k) = ratios[k];
        }

        // The run driver's start: the starting liquid is the whole system.
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = Basalt[i];
        OxideWtToMoles(LiquidWt, OxideMoles);
        MolesComponents(OxideMoles, start_);
        ASSERT_FALSE(AbortFlag);
        for (int k = 1; k <= 15; ++k) ComponentMoles(k) = BulkComponents(k) = start_(k);
        SystemMass = 100.0;
        StepNumber = 0;
        NPhases = 0;
        CurrentT = 1473.15;
        CurrentP = 1000.0;
        std::string failedName, failure;
        ASSERT_TRUE(RunFiles.Open(dir_.string(), failedName, failure)) << failedName << ": " << failure;
    }
    void TearDown() override {
        RunFiles.Close();
        fs::remove_all(dir_);
        CleanState::TearDown();
    }

    // The step's record as the run driver makes it: the step's values and
    // its derived quantities; the run keeps the liquid's grams and mass in
    // LiquidWt and LiquidMass.
    StepRecord record(int problemFlag = 0, double o2Added = 0.0) {
        StepRecord step(LiquidTrace, LiquidIsotope);
        step.CurrentT = CurrentT;
        step.CurrentP = CurrentP;
        step.PlotTStart = 1473.15;
        step.PlotTEnd = 1273.15;
        step.TInc = -10.0;
        step.O2Added = o2Added;
        step.ProblemFlag = problemFlag;
        DeriveStepQuantities(step);
        LiquidWt = step.LiquidOxideGrams;
        LiquidMass = step.LiquidMass;
        return step;
    }
    // One call of the writer as the run driver makes it.
    void call(int problemFlag = 0, double o2Added = 0.0) {
        StepRecord step = record(problemFlag, o2Added);
        OutputResults(text, step);
    }

    // The engine's state after an equilibrium: the liquid holds liquidFraction
    // of the starting components, the phases are listed in order.
    void engineState(double liquidFraction, const std::vector<PhaseFill>& phases) {
        for (int k = 1; k <= 15; ++k) {
            ComponentMoles(k) = start_(k) * liquidFraction;
            SolidComponents(k) = start_(k) * (1.0 - liquidFraction);
        }
        PhaseCompMoles.clear();
        for (int p = 1; p <= 38; ++p) PhaseAffinity(p) = AffinityNotEvaluated;
        NPhases = 0;
        int k = 15;
        for (const auto& f : phases) {
            PhaseAffinity(f.p) = f.affinity;
            for (std::size_t j = 0; j < f.X.size(); ++j) PhaseCompX(f.p, int(j) + 1) = f.X[j];
            if (f.grams.empty()) continue;  // not listed: only its affinity and fractions
            PhaseList(++NPhases) = f.p;
            for (std::size_t j = 0; j < f.grams.size(); ++j) {
                int c = int(j) + 1;
                double mw = f.p == Liquid2Phase ? double(MnrlMW(c)) : double(PhaseCompMW(f.p, c));
                double n = f.grams[j] / mw;
                ComponentMoles(++k) = n;
                PhaseCompMoles(f.p, c) = n;
            }
        }
        SystemMass = 100.0;
        SystemVolume = 3.65;  // 36.5 cm3
        LiquidVolume = 2.9;
        SystemG = -1.5e6;
        SystemEnthalpy = -1.2e6;
        SystemEntropy = 83.0;  // 0.83 J/K-g
        SystemCp = 140.0;
        LiquidGibbs = -1.2e6;
        LiquidEnthalpy = -0.95e6;
        LiquidEntropy = 70.0;
        LiquidHeatCapacity = 115.0;
    }

    // Grams of each end-member of phase p holding `total` grams of the phase
    // at the mole fractions X: the amounts the report and Solids.csv give
    // the phase's composition from.
    static std::vector<double> gramsFor(int p, const std::vector<double>& X, double total) {
        double mw = 0.0;
        for (std::size_t j = 0; j < X.size(); ++j) mw += X[j] * PhaseCompMW(p, int(j) + 1);
        std::vector<double> g;
        for (std::size_t j = 0; j < X.size(); ++j) g.push_back(total / mw * X[j] * PhaseCompMW(p, int(j) + 1));
        return g;
    }

    // The usual step: olivine, clinopyroxene and spinel listed; plagioclase
    // undersaturated; alkali feldspar barred (a problem phase and
    // undersaturated); silica at the engine's mark 10; garnet excluded.
    void usualStep(double problemAffinity = AffinityNotEvaluated) {
        engineState(0.79, {
                              {1, gramsFor(1, {0.85, 0.15}, 12.0), {0.85, 0.15}, -0.003},
                              {5, gramsFor(5, {0.7, 0.2, 0.06, 0.04}, 8.0), {0.7, 0.2, 0.06, 0.04}, 0.0},
                              {7, gramsFor(7, {0.4, 0.1, 0.15, 0.3, 0.05, 0, 0, 0}, 1.0),
                               {0.4, 0.1, 0.15, 0.3, 0.05, 0, 0, 0}, 0.0},
                              {2, {}, {0.6, 0.4}, 1234.5},
                              {3, {}, {1.0}, AffinityBarred},
                              {16, {}, {1.0}, 10.0},
                              {11, {}, {0.2, 0.5, 0.3}, 500.0},
                          });
        PhaseAffinity(HemIlmPhase) = problemAffinity;
        PhaseCompX(HemIlmPhase, 1) = 0.9;
        PhaseCompX(HemIlmPhase, 2) = 0.1;
    }

    std::string read(const char* name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string flushed(const char* name) {
        RunFiles.Flush();
        return read(name);
    }

    static std::vector<std::string> lines(const std::string& content) {
        std::vector<std::string> v;
        std::size_t b = 0;
        for (;;) {
            std::size_t e = content.find(CRLF, b);
            if (e == std::string::npos) {
                v.push_back(content.substr(b));
                return v;
            }
            v.push_back(content.substr(b, e - b));
            b = e + 2;
        }
    }
    static int count(const std::string& s, const std::string& what) {
        int n = 0;
        for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + what.size())) ++n;
        return n;
    }
    // Every line end is CR LF: no LF without CR before it, no CR without LF.
    static void expectOnlyCrLf(const std::string& content, const char* name) {
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\n') {
                EXPECT_TRUE(i > 0 && content[i - 1] == '\r') << name << " lone LF at " << i;
            }
            if (content[i] == '\r') {
                EXPECT_TRUE(i + 1 < content.size() && content[i + 1] == '\n') << name << " lone CR at " << i;
            }
        }
    }

    fs::path dir_;
    Array1<Real, 1, 15> start_;
    std::string text;
};

std::string fixed(double v) { return Format(v, "fixed"); }

std::string oxideHeader() {
    return "\tSiO2  \tTiO2  \tAl2O3 \tFe2O3 \tCr2O3 \tFeO   \tMnO   \tMgO   \tCaO   \tNa2O  \tK2O   \tP2O5  \tH2O   "
           "\tCO2   \tS     \t";
}

// A table line's fields exactly as written, blanks kept (" -----" and the
// padded names), split at the separator.
std::vector<std::string> fieldsAsWritten(const std::string& line, const std::string& sep = ", ") {
    std::vector<std::string> out;
    std::size_t b = 0;
    for (std::size_t e = line.find(sep); e != std::string::npos; e = line.find(sep, b)) {
        out.push_back(line.substr(b, e - b));
        b = e + sep.size();
    }
    out.push_back(line.substr(b));
    return out;
}

// The number of scalar columns of a header line: the fields before the
// first group, which starts with an empty field.
std::size_t scalarCount(const std::string& header, const std::string& sep = ", ") {
    const std::vector<std::string> f = fieldsAsWritten(header, sep);
    std::size_t n = 0;
    while (n < f.size() && !f[n].empty()) ++n;
    return n;
}

// A line after its first n scalar fields: the groups, each starting with the
// separator.
std::string afterScalars(const std::string& line, std::size_t n, const std::string& sep = ", ") {
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) at = line.find(sep, at) + sep.size();
    return line.substr(at);
}

// The liquid's log f(S2) by the Wallace and Carmichael relation in natural
// logarithms, from LiquidWt at CurrentT and the liquid's log f(O2).
double expectedLogfS2(double logfO2) {
    Array1<Real, 1, 15> moles, X;
    for (int i = 1; i <= 15; ++i) moles(i) = LiquidWt(i) / OxideMW(i);
    double sum = 0;
    for (int i = 1; i <= 15; ++i) sum += moles(i);
    for (int i = 1; i <= 15; ++i) X(i) = moles(i) / sum;
    return (std::log(X(15)) + 0.179 * 2.303 * logfO2 - 0.388 * std::log(X(6)) + 17500.0 / CurrentT - 0.744 -
            1.56 * X(1) - 8.69 * (X(6) + X(4)) - 8.07 * X(9) - 6.37 * (X(11) + X(10))) /
           (0.3 * 2.303);
}

// The first call writes the banner, the run header with the starting
// liquid's grams and its CIPW norm, the trace elements and isotope ratios of
// the initial magma, and leaves the isotope line open.
TEST_F(ResultsWriterTest, FirstCallWritesTheRunHeader) {
    call();
    EXPECT_EQ(StepNumber, 1);
    EXPECT_EQ(RunHistory.CallCount, 1);
    EXPECT_EQ(RunHistory.StartSystemMass, 100.0);

    std::string cipw;
    Array1<Real, 1, 15> wt;
    for (int i = 1; i <= 15; ++i) wt(i) = Basalt[i];
    CIPW(wt, cipw);
    std::string expectedText =
        "CONSTRAINTS: Equilibrium  ISOBARIC   O2 buffer: Absent\r\n"
        "Log f(O2): Not determined   Log f(S2): Not determined\r\n"
        "INITIAL TEMPERATURE : 1200.00 °C   INITIAL PRESSURE : 1000.00 bars\r\n"
        "BULK COMPOSITION:\r\n" +
        oxideHeader() + CRLF + "\t50.45\t1.50\t15.00\t1.50\t0.05\t8.50\t0.20\t8.00\t11.00\t2.60\t0.50\t0.15\t0.50\t0.00\t0.05\t" +
        CRLF + CRLF + cipw;
    EXPECT_EQ(text, expectedText);

    std::string traceRows = "\r\nBULK TRACE ELEMENT CONCENTRATIONS:\r\n"
                            "\tCl\tF \tSc\tTi\tV \tCr\tCo\tNi\tZn\tRb\tSr\tY \tZr\tNb\tCs\r\n";
    for (int e = 1; e <= 15; ++e) traceRows += "\t" + fixed(1.5 * e);
    traceRows += "\r\n\r\n\tBa\tLa\tCe\tNd\tSm\tEu\tGd\tTb\tDy\tHo\tEr\tTm\tYb\tLu\tHf\tTa\tPb\tTh\tU \tRe\tOs\tIr\tPt\tAu\tCu\r\n";
    for (int e = 16; e <= 40; ++e) traceRows += "\t" + fixed(1.5 * e);
    traceRows += "\r\n\t\r\n87/86Sr: 0.703500  143/144Nd: 0.512850  206/204Pb: 18.500000  207/204Pb: 15.600000  "
                 "208/204Pb: 38.400000  ";
    std::string expectedFile = "\r\n\r\n" + Banner + CRLF + ToSystemCodePage(expectedText) + CRLF + traceRows;
    EXPECT_EQ(flushed("Output.txt"), expectedFile);
    // The degree sign is one byte of the system's code page.
    EXPECT_NE(expectedFile.find("1200.00 \xB0" "C"), std::string::npos);
}

// A scripted run: the heads, a step, a problem step and another step. Step
// labels count every call after the first; each call opens with CR LF CR LF
// and the banner, closing the line the previous call left open.
TEST_F(ResultsWriterTest, ScriptedRunWritesStepBlocksInOrder) {
    call();
    usualStep();
    call();
    EXPECT_EQ(text.substr(0, 22), "Step: 1  CONSTRAINTS: ");
    EXPECT_EQ(StepNumber, 2);

    usualStep(0.5);  // Hem-Ilm below 1: a problem phase
    call(-1);
    EXPECT_EQ(text.substr(0, 9), "Step: 2  ");
    EXPECT_EQ(StepNumber, 2);

    usualStep();
    call();
    EXPECT_EQ(text.substr(0, 9), "Step: 3  ");
    EXPECT_EQ(StepNumber, 3);
    EXPECT_EQ(RunHistory.CallCount, 4);

    std::string file = flushed("Output.txt");
    expectOnlyCrLf(file, "Output.txt");
    // Four openings; after the first, the previous call's last line is open
    // (isotope list, trace row) except after the problem step, whose block
    // ends with a line write.
    EXPECT_EQ(count(file, Banner), 4);
    EXPECT_EQ(file.substr(0, 4 + Banner.size()), "\r\n\r\n" + Banner);
    EXPECT_EQ(count(file, "208/204Pb: 38.400000  \r\n\r\n" + Banner), 1);
    EXPECT_EQ(count(file, "(Possible trace phase)\r\n\r\n\r\n" + Banner), 1);
    EXPECT_EQ(count(file, "Step: 1  CONSTRAINTS: Equilibrium  ISOBARIC   O2 buffer: Absent\r\n"), 1);
    EXPECT_EQ(count(file, "Step: 2  CONSTRAINTS:"), 1);
    EXPECT_EQ(count(file, "Step: 3  CONSTRAINTS:"), 1);
    // The problem step writes no trace elements; the two recorded steps do.
    EXPECT_EQ(count(file, "TRACE ELEMENT CONCENTRATIONS IN LIQUID:"), 2);
    EXPECT_EQ(count(file, "INITIAL TEMPERATURE"), 1);
    // The undersaturated list goes to the pane only.
    EXPECT_EQ(count(file, "UNDERSATURATED"), 0);
    EXPECT_NE(text.find("UNDERSATURATED PARTICIPATING MINERALS:"), std::string::npos);
    // The file ends with the last step's open trace row.
    std::string lastRow;
    for (int e = 16; e <= 40; ++e) lastRow += fixed(LiquidTrace(e)) + "\t";
    EXPECT_EQ(file.substr(file.size() - lastRow.size()), lastRow);

    // One table row per recorded step, numbered by its label.
    const std::string liquidText = flushed("Liquid.csv");
    ASSERT_EQ(lines(liquidText).size(), 6u);  // header, empty, 0, 1, 3, and "" after the last CR LF
    const test::ResultTable liquid = test::ReadResultTable(liquidText);
    ASSERT_EQ(liquid.rows.size(), 3u);
    EXPECT_EQ(liquid.at(0, "Step"), "0");
    EXPECT_EQ(liquid.at(1, "Step"), "1");
    EXPECT_EQ(liquid.at(2, "Step"), "3");

    // The plot histories follow the recorded steps: the starting isotope row
    // and one isotope row per recorded step (the problem step adds none),
    // the liquid's AFM point of the first and last steps.
    for (int row = 1; row <= 3; ++row) EXPECT_NE(IsotopeHistory(row, 0), 0) << row;
    EXPECT_EQ(IsotopeHistory(4, 0), 0);
    EXPECT_NE(AFMHistory(0, 0) + AFMHistory(0, 1), 0);
    EXPECT_NE(AFMHistory(2, 0) + AFMHistory(2, 1), 0);
}

// A fault in the middle of a call closes the step's block with one line
// saying that it failed, and still reaches the caller: whether it comes
// before the block's text is written or after, the file never ends in a bare
// banner or in a block cut short without a word.
TEST_F(ResultsWriterTest, AFaultClosesTheStepsBlockWithOneLine) {
    struct Case {
        const char* what;
        bool textWritten;
        const char* failedLine;
    } cases[] = {
        // A listed second liquid without any amount: its composition is 0/0.
        {"while the text is built", false, "STEP FAILED: Overflow error; the run stops here."},
        // A trace element entered as 0 in a fractionating run: the spider
        // plot divides the liquid's concentration by it.
        {"after the text is written", true, "STEP FAILED: Division by zero error; the run stops here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failedName, failure;
        ASSERT_TRUE(RunFiles.Open(dir_.string(), failedName, failure));
        StepNumber = 0;
        FractionateFlag = false;
        BulkTrace(1) = 1.5;
        NPhases = 0;
        call();
        if (c.textWritten) {
            usualStep();
            FractionateFlag = true;
            BulkTrace(1) = 0.0;
        } else {
            engineState(0.79, {{Liquid2Phase, std::vector<double>(15, 0.0), {}, 0.0}});
        }
        EXPECT_THROW(call(), Fault);

        std::string file = flushed("Output.txt");
        expectOnlyCrLf(file, "Output.txt");
        ASSERT_EQ(count(file, Banner), 2);
        std::string block = file.substr(file.rfind(Banner) + Banner.size());
        EXPECT_EQ(block.find("\r\nStep: 1  CONSTRAINTS:") == 0, c.textWritten) << block.substr(0, 40);
        std::string closing = std::string(c.failedLine) + "\r\n";
        ASSERT_GE(block.size(), closing.size());
        EXPECT_EQ(block.substr(block.size() - closing.size()), closing);
        if (!c.textWritten) {
            EXPECT_EQ(block, "\r\n" + closing);
        }
        EXPECT_EQ(count(file, "STEP FAILED"), 1);
    }
}

// The step block of a recorded step, line by line, with the masses, site
// formulae, problem and undersaturated phases of the prepared assemblage.
TEST_F(ResultsWriterTest, StepBlockReportsTheAssemblage) {
    call();
    usualStep();
    Gibbs(CurrentT, CurrentP);
    call(0, 0.001);

    std::vector<std::string> l = lines(text);
    ASSERT_GE(l.size(), 26u);
    EXPECT_EQ(l[0], "Step: 1  CONSTRAINTS: Equilibrium  ISOBARIC   O2 buffer: Absent  MASS O2 ADDED: 0.03200 g ");
    double logfO2 = 0.0;
    FeRedox(CurrentT, CurrentP, "Get LogfO2", LiquidWt, logfO2);
    EXPECT_EQ(l[1].substr(0, l[1].find("   Log f(S2)")), "Log f(O2): " + fixed(logfO2) + " (Kress and Carmichael model)");
    EXPECT_NE(l[1].find("   Log f(S2): "), std::string::npos);
    EXPECT_NE(l[1].find(" (Wallace and Charmichael model)"), std::string::npos);
    EXPECT_EQ(l[2], "TEMPERATURE: 1200.00°C   PRESSURE: 1000.00 bars");

    double lnEta = 0.0;
    std::string method;
    LiquidViscosity(LiquidWt, CurrentT, lnEta, method);
    // Solids take 0.75 of 3.65 J/bar: x = 1 - 1.35 x 0.75 / 3.65.
    double x = 1.0 - 1.35 * 0.75 / 3.65;
    double effective = std::log(std::exp(lnEta) * std::pow(x, -2.5));
    EXPECT_EQ(l[3], "BULK:     MASS: 100.00 g   V: 36.50 cm3   DENSITY: 2.74 g/cm3   EFF. VISCOSITY: " +
                        fixed(effective / 2.303) + " log(poise)");
    EXPECT_EQ(l[4], "             G: -15000.00 J/g   H: -12000.00 J/g   S: .830 J/K-g    Cp: 1.40 J/K-g");
    EXPECT_EQ(l[5], "");
    EXPECT_EQ(l[6], "LIQUID:   MASS: 79.00 g   V: 29.00 cm3   DENSITY: 2.72 g/cm3   VISCOSITY: " + fixed(lnEta / 2.303) +
                        " log(poise) Giordano et al. (2007) LPSI");
    EXPECT_EQ(l[7], "             G: -15189.87 J/g   H: -12025.32 J/g   S: 0.89 J/K-g    Cp: 1.46 J/K-g");
    EXPECT_EQ(l[8], "\tLIQUID COMPOSITION (wt%):");
    EXPECT_EQ(l[9], oxideHeader());
    EXPECT_EQ(l[10], "\t50.450\t1.500\t15.000\t1.500\t0.050\t8.500\t0.200\t8.000\t11.000\t2.600\t0.500\t0.150\t0.500\t0.000\t0.050\t");
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12], "SATURATED PHASES:");
    EXPECT_EQ(l[13], "\t   BULK MASS: 21.00 g   BULK VOLUME: 7.50 cm3   BULK DENSITY: 2.80 g/cm3");
    EXPECT_EQ(l[14], "\tPHASE            AFFINITY    MASS  TOTAL MASS  COMPOSITION");
    EXPECT_EQ(l[15], "\tOlivine            0.00    12.000     12.00    fo   :0.8500  fa   :0.1500  ");
    EXPECT_EQ(l[16], "\tHiCaPyroxene       0.00     8.000      8.00    di   :0.7000  hd   :0.2000  cen  :0.0600  fs   :0.0400  ");
    // The quadrilateral variables: X2 = hd + 2 fs, X7 = cen + fs.
    std::string cpx;
    PyroxeneOrder S;
    PyroxeneActivities a;
    int flag = 0;
    ActPyx(CurrentT, CurrentP, {0.62, 0.28, 0, 0, 0, 0, 0.1}, S, a, flag, cpx);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(l[17], std::string(54, ' ') + cpx);
    EXPECT_EQ(l[18], "\tSpinel             0.00     1.000      1.00    spn  :0.4000  cmt  :0.1000  usp  :0.1500  mt   :0.3000  "
                     "hrcn :0.0500  mgtnt:0.0000  mgfer:0.0000  mgcmt:0.0000  ");
    // Xmg = spn + 2 mgtnt + mgfer + mgcmt, Xcr = cmt + mgcmt, Xti = usp + mgtnt,
    // Xfe3 = mt + mgfer, with mgcmt = 1 - the others = 0.
    std::string sp;
    SpinelActivities spinel;
    ActSpinel(CurrentT, {0.4, 0.1, 0.15, 0.3}, spinel, flag, sp);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(l[19], std::string(54, ' ') + sp);
    EXPECT_EQ(l[20], "");
    EXPECT_EQ(l[21], "PROBLEM PHASES:");
    EXPECT_EQ(l[22], "\tPHASE            AFFINITY   COMPOSITION");
    EXPECT_EQ(l[23], "\tAlkaliFeldspar     100.00   or   :1.0000  (Possible trace phase)");
    EXPECT_EQ(l[24], "");
    EXPECT_EQ(l[25], "UNDERSATURATED PARTICIPATING MINERALS:");
    EXPECT_EQ(l[26], "\tPHASE            AFFINITY        COMPOSITION");
    ASSERT_EQ(l.size(), 29u);
    EXPECT_EQ(l[27], "\tPlagioclase       1234.50  an   :0.6000  ab   :0.4000");
    EXPECT_EQ(l[28], "\tAlkaliFeldspar     100.00  Pure phase");

    // The listed phases are marked "not evaluated" once reported.
    for (int p : {1, 5, 7}) EXPECT_EQ(PhaseAffinity(p), AffinityNotEvaluated) << p;
    EXPECT_EQ(PhaseAffinity(PlagioclasePhase), 1234.5);
    EXPECT_DOUBLE_EQ(PhaseMass(OlivinePhase), 12.0);
    EXPECT_DOUBLE_EQ(PhaseTotalMass(HiCaPyroxenePhase), 8.0);
}

// The writer formats the liquid of the step's record: whatever LiquidWt and
// LiquidMass hold when it is called (another liquid, after an assimilation
// step say) shows nowhere, and it writes neither.
TEST_F(ResultsWriterTest, TheLiquidIsTheRecordsNotLiquidWt) {
    call();
    usualStep();
    StepRecord step = record();
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = 2.0 * i;
    LiquidMass = 12.0;
    OutputResults(text, step);

    std::vector<std::string> l = lines(text);
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(l[6].substr(0, 60), "LIQUID:   MASS: 79.00 g   V: 29.00 cm3   DENSITY: 2.72 g/cm3");
    EXPECT_EQ(l[10], "\t50.450\t1.500\t15.000\t1.500\t0.050\t8.500\t0.200\t8.000\t11.000\t2.600\t0.500\t0.150\t0.500\t0.000\t0.050\t");
    const test::ResultTable liquid = test::ReadResultTable(flushed("Liquid.csv"));
    ASSERT_EQ(liquid.rows.size(), 2u);
    EXPECT_EQ(liquid.at(1, "Step"), "1");
    EXPECT_EQ(liquid.at(1, "Mass (g)"), "79.0000");
    EXPECT_EQ(liquid.at(1, "SiO2  (wt %)"), "50.45");
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(double(LiquidWt(i)), 2.0 * i) << i;
    EXPECT_EQ(double(LiquidMass), 12.0);
}

// The oxides write a sulfide's iron as 3 FeO less one Fe2O3 with its S, so a
// liquid (or a bulk) whose FeS component exceeds its Fe2O3 component came
// out with Fe2O3 below nothing (-0.21 wt% in buffered basalts with S), which
// the tables wrote and the oxide boxes and the saved-input file took over.
// Its iron is written as FeO, every iron atom kept.
TEST_F(ResultsWriterTest, ASulfideRichLiquidWritesNoFe2O3BelowNothing) {
    ComponentMoles(Fe2O3Liquid) = BulkComponents(Fe2O3Liquid) = 0.001;
    ComponentMoles(FeSLiquid) = BulkComponents(FeSLiquid) = 0.004;
    StepRecord step = record();
    for (Vec<Real> grams : {Vec<Real>(step.LiquidOxideGrams), Vec<Real>(step.BulkOxideGrams)}) {
        EXPECT_EQ(double(grams(Fe2O3Oxide)), 0.0);
        const double iron = 2.0 * ComponentMoles(Fe2O3Liquid) + 2.0 * ComponentMoles(Fe2SiO4Liquid) +
                            ComponentMoles(FeSLiquid);
        EXPECT_NEAR(grams(FeOOxide) / OxideMW(FeOOxide), iron, 1e-12);
        EXPECT_NEAR(grams(SOxide) / OxideMW(SOxide), 0.004, 1e-15);
        for (int i = 1; i <= 15; ++i) EXPECT_GE(double(grams(i)), 0.0) << i;
    }
    // Where the ferric iron exceeds the sulfide's share, the conversion stands.
    ComponentMoles(Fe2O3Liquid) = BulkComponents(Fe2O3Liquid) = 0.01;
    Array1<Real, 1, 15> exact;
    ComponentsToOxideWt(ComponentMoles, exact);
    step = record();
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(double(step.LiquidOxideGrams(i)), double(exact(i))) << i;
}

TEST_F(ResultsWriterTest, SiteFormulaFailuresAndAbsentModelsAndNoPhases) {
    call();
    // A spinel whose chromite fraction is beyond a formula unit fails: its
    // message takes the formula's place.
    engineState(0.99, {{7, gramsFor(7, {-0.3, 1.3, 0, 0, 0, 0, 0, 0}, 1.0), {-0.3, 1.3, 0, 0, 0, 0, 0, 0}, 0.0}});
    call();
    EXPECT_NE(text.find("  \r\n" + std::string(54, ' ') + "Error finding spinel site formula!\r\n"), std::string::npos);

    // The ideal clinopyroxene has no site formula line.
    IdealModel(HiCaPyroxenePhase) = true;
    engineState(0.99, {{5, {0.5, 0.5, 0, 0}, {0.5, 0.5, 0, 0}, 0.0}});
    call();
    EXPECT_NE(text.find("fs   :0.0000  \r\n\r\nUNDERSATURATED"), std::string::npos);

    // A system volume of 1e-7 J/bar or less has no effective viscosity.
    engineState(1.0, {});
    SystemVolume = 5e-8;
    LiquidVolume = 4e-8;
    call();
    EXPECT_NE(text.find("EFF. VISCOSITY: 0.00 log(poise)"), std::string::npos);
    EXPECT_NE(text.find("\t0.000\t0.050\t\r\n\r\n\t   No Saturated Phases Found...\r\n\r\nUNDERSATURATED"), std::string::npos);
    EXPECT_EQ(text.find("SATURATED PHASES:"), std::string::npos);
    for (int p = 1; p <= 38; ++p) EXPECT_EQ(PhaseTotalMass(p), 0.0) << p;
}

TEST_F(ResultsWriterTest, RedoxIsNotDeterminedWithoutIronOrSulfur) {
    call();
    EXPECT_NE(text.find("Log f(O2): Not determined   Log f(S2): Not determined"), std::string::npos);

    // No sulfur: log f(S2) alone is not determined.
    usualStep();
    ComponentMoles(15) = 0.0;
    call();
    EXPECT_NE(text.find(" (Kress and Carmichael model)   Log f(S2): Not determined\r\n"), std::string::npos);

    // With sulfur the Wallace and Carmichael relation in natural logarithms.
    usualStep();
    call();
    double logfO2 = 0.0;
    FeRedox(CurrentT, CurrentP, "Get LogfO2", LiquidWt, logfO2);
    EXPECT_NE(text.find("   Log f(S2): " + fixed(expectedLogfS2(logfO2)) + " (Wallace and Charmichael model)\r\n"),
              std::string::npos);

    // Too little ferric iron: neither is determined, the tables get 0.00.
    usualStep();
    for (int k = 1; k <= 15; ++k) ComponentMoles(k) = 0.0;
    ComponentMoles(1) = 0.8;   // SiO2
    ComponentMoles(6) = 0.1;   // Fe2SiO4
    ComponentMoles(15) = 0.01; // FeS
    call();
    EXPECT_NE(text.find("Log f(O2): Not determined   Log f(S2): Not determined"), std::string::npos);
    for (const char* table : {"Liquid.csv", "Bulk.csv"}) {
        const test::ResultTable t = test::ReadResultTable(flushed(table));
        ASSERT_EQ(t.rows.size(), 4u) << table;
        EXPECT_EQ(t.at(3, "log f(O2)"), "0.00") << table;
        EXPECT_EQ(t.at(3, "log f(S2)"), "0.00") << table;
    }
}

// A liquid of several wt% FeO beside a spinel that holds the ferric iron
// keeps thousandths of a wt% of Fe2O3: its log f(O2) is the relation's, far
// below the buffers but reported, down to a thousandth of a wt%.
TEST_F(ResultsWriterTest, ThousandthsOfAPercentOfFe2O3GiveALogfO2) {
    call();
    struct Case {
        double fe2o3WtPercent;
        bool determined;
    };
    for (const Case c : {Case{0.004, true}, Case{0.0015, true}, Case{0.0005, false}}) {
        usualStep();
        for (int k = 1; k <= 15; ++k) ComponentMoles(k) = 0.0;
        ComponentMoles(1) = 0.8;  // SiO2
        ComponentMoles(6) = 0.1;  // Fe2SiO4: 20.4 g, 30 wt% FeO
        const double liquidGrams = 0.8 * MnrlMW(1) + 0.1 * MnrlMW(6);
        ComponentMoles(4) = c.fe2o3WtPercent / 100.0 * liquidGrams / MnrlMW(4);
        call();
        std::string line;
        for (const std::string& l : test::Lines(text))
            if (l.rfind("Log f(O2): ", 0) == 0) line = l;
        if (!c.determined) {
            EXPECT_EQ(line, "Log f(O2): Not determined   Log f(S2): Not determined") << c.fe2o3WtPercent;
            continue;
        }
        double logfO2 = 0.0;
        FeRedox(CurrentT, CurrentP, "Get LogfO2", LiquidWt, logfO2);
        EXPECT_LT(logfO2, -12.0) << c.fe2o3WtPercent;  // well below QFM at 1200 C (about -8)
        EXPECT_EQ(line, "Log f(O2): " + fixed(logfO2) + " (Kress and Carmichael model)   Log f(S2): Not determined")
            << c.fe2o3WtPercent;
        const test::ResultTable t = test::ReadResultTable(flushed("Liquid.csv"));
        EXPECT_EQ(t.at(t.rows.size() - 1, "log f(O2)"), fixed(logfO2)) << c.fe2o3WtPercent;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The effective viscosity of a magma whose solids fill 1/1.35 of its volume
// or more: the liquid's share is held at 1e-7.
TEST_F(ResultsWriterTest, CrowdedMagmaHoldsTheLiquidShare) {
    call();
    usualStep();
    LiquidVolume = 0.5;  // solids 3.15 of 3.65 J/bar
    call();
    double lnEta = 0.0;
    std::string method;
    LiquidViscosity(LiquidWt, CurrentT, lnEta, method);
    EXPECT_NE(text.find("EFF. VISCOSITY: " + fixed((lnEta - 2.5 * std::log(1e-7)) / 2.303) + " log(poise)"),
              std::string::npos);
}

// A second liquid gets its own block with its own composition and a
// viscosity computed from that composition, not from the main liquid's.
TEST_F(ResultsWriterTest, SecondLiquidViscosityComesFromItsOwnComposition) {
    call();
    // A silica- and potash-rich second liquid of 5 g (grams per component).
    std::vector<double> l2 = {3.8, 0, 0.4, 0, 0, 0.1, 0, 0, 0, 0.2, 0.5, 0, 0, 0, 0};
    engineState(0.79, {{38, l2, {}, 0.0}, {1, {9.0, 3.0}, {0.85, 0.15}, 0.0}});
    for (int j = 1; j <= 15; ++j) {
        PhaseCompV(Liquid2Phase, j) = 0.05;
        PhaseCompMu(Liquid2Phase, j) = -1000.0 * j;
        PhaseCompH(Liquid2Phase, j) = -800.0;
        PhaseCompS(Liquid2Phase, j) = 10.0;
        PhaseCompCp(Liquid2Phase, j) = 8.0;
    }
    call();

    Array1<Real, 1, 15> n, grams, wt;
    double mass = 0;
    for (int j = 1; j <= 15; ++j) {
        n(j) = l2[std::size_t(j - 1)] / MnrlMW(j);
        mass += l2[std::size_t(j - 1)];
    }
    ComponentsToOxideWt(n, grams);
    for (int i = 1; i <= 15; ++i) wt(i) = 100.0 * grams(i) / mass;
    double ln2 = 0, lnMain = 0;
    std::string method;
    LiquidViscosity(wt, CurrentT, ln2, method);
    LiquidViscosity(LiquidWt, CurrentT, lnMain, method);
    ASSERT_NE(fixed(ln2), fixed(lnMain));
    for (int i = 1; i <= 15; ++i) EXPECT_NEAR(RunHistory.Liquid2Composition(i), wt(i), 1e-9) << i;

    std::string block = "\r\n\r\nLIQUID2 :  MASS: 5.000 g   V: " + fixed(10.0 * 0.05 * [&] {
        double s = 0;
        for (int j = 1; j <= 15; ++j) s += n(j);
        return s;
    }()) + " cm3   DENSITY: ";
    std::size_t at = text.find(block);
    ASSERT_NE(at, std::string::npos) << text;
    std::size_t v = text.find("VISCOSITY: ", at);
    EXPECT_EQ(text.substr(v, text.find(CRLF, v) - v),
              "VISCOSITY: " + fixed(ln2) + " ln(poise) Giordano et al. (2007) LPSI");
    // Its block comes before the saturated phases, where it has no line.
    EXPECT_LT(at, text.find("SATURATED PHASES:"));
    EXPECT_EQ(count(text, "\tLiquid2"), 0);
    EXPECT_EQ(PhaseAffinity(Liquid2Phase), AffinityNotEvaluated);
    EXPECT_DOUBLE_EQ(PhaseMass(Liquid2Phase), 5.0);
    EXPECT_EQ(PhaseTotalMass(Liquid2Phase), 0.0);
    EXPECT_DOUBLE_EQ(PhaseMass(OlivinePhase), 12.0);
}

// The saturated phases' header weighs the solids, the system less the
// liquid. A step whose only listed phase holds nothing (the fluid, the
// system all liquid) has no solid: its density is 0, as the solids' table
// writes it, where 0 / 0 once stopped the run on an overflow halfway
// through writing the step.
TEST(SaturatedPhasesHeaderTest, SolidsOfNoVolumeHaveNoDensity) {
    Array1<Real, 1, 40> trace;
    Array1<Real, 0, 4> isotope;
    StepRecord s(trace, isotope);
    s.SolidMass = 21.0;
    s.SolidVolume = 0.75;
    EXPECT_EQ(test::Lines(SaturatedPhasesHeader(s))[3],
              "\t   BULK MASS: 21.00 g   BULK VOLUME: 7.50 cm3   BULK DENSITY: 2.80 g/cm3");
    s.SolidMass = 0.0;
    s.SolidVolume = 0.0;
    std::string header;
    EXPECT_NO_THROW(header = SaturatedPhasesHeader(s));
    EXPECT_EQ(header, "\r\n\r\nSATURATED PHASES:\r\n\t   BULK MASS: 0.00 g   BULK VOLUME: 0.00 cm3   BULK DENSITY: 0.00 g/cm3\r\n"
                      "\tPHASE            AFFINITY    MASS  TOTAL MASS  COMPOSITION");
}

// A problem flag on the run's first step must not write the heads again.
TEST_F(ResultsWriterTest, FlaggedFirstStepDoesNotRepeatTheHeads) {
    call();
    usualStep(0.5);
    call(-1);
    EXPECT_EQ(StepNumber, 1);
    EXPECT_EQ(text.substr(0, 9), "Step: 1  ");
    EXPECT_EQ(text.find("Log f(O2): Not determined"), std::string::npos);
    usualStep();
    call();
    EXPECT_EQ(text.substr(0, 9), "Step: 2  ");
    EXPECT_EQ(StepNumber, 2);

    std::string file = flushed("Output.txt");
    EXPECT_EQ(count(file, "INITIAL TEMPERATURE"), 1);
    EXPECT_EQ(count(file, "BULK TRACE ELEMENT CONCENTRATIONS"), 1);
    for (const char* table : {"Liquid.csv", "Solids.csv", "Bulk.csv"}) {
        std::string content = flushed(table);
        EXPECT_EQ(count(content, "P (bars)"), 1) << table;
        EXPECT_EQ(count(content, "\r\n2, "), 1) << table;
    }
}

// Even a flagged call that opens the run records the starting state once.
TEST_F(ResultsWriterTest, FlaggedOpeningCallStillOpensTheRun) {
    call(-1);
    EXPECT_EQ(StepNumber, 1);
    usualStep();
    call();
    EXPECT_EQ(text.substr(0, 9), "Step: 1  ");
    EXPECT_EQ(count(flushed("Output.txt"), "INITIAL TEMPERATURE"), 1);
}

TEST_F(ResultsWriterTest, FractionationAccumulatesPhaseTotals) {
    FractionateFlag = true;
    call();
    usualStep();
    call();
    usualStep();
    call();
    EXPECT_DOUBLE_EQ(PhaseMass(OlivinePhase), 12.0);
    EXPECT_DOUBLE_EQ(PhaseTotalMass(OlivinePhase), 24.0);
    EXPECT_NE(text.find("CONSTRAINTS:  Fractionation  ISOBARIC "), std::string::npos);
    EXPECT_NE(text.find("\tOlivine            0.00    12.000     24.00    "), std::string::npos);

    FractionateFlag = false;
    usualStep();
    call();
    EXPECT_DOUBLE_EQ(PhaseTotalMass(OlivinePhase), 12.0);
}

TEST_F(ResultsWriterTest, StepNumberStaysAtTheHistoryCapacity) {
    call();
    StepNumber = MaxRecordedSteps;
    usualStep();
    call();
    EXPECT_EQ(StepNumber, MaxRecordedSteps);
    EXPECT_EQ(text.substr(0, 9), "Step: 1  ");
}

// The initial rows of the first call and the rows of a recorded step, field
// by field: each table's scalar columns in order, found by title, with the
// initial row's field and the step's exactly as written; then the groups.
TEST_F(ResultsWriterTest, TableRowsCarryTheStepsQuantities) {
    call();
    usualStep();
    call();
    std::string traces;
    const char* basalt = ", 50.45, 1.50, 15.00, 1.50, 0.05, 8.50, 0.20, 8.00, 11.00, 2.60, 0.50, 0.15, 0.50, 0.00, 0.05, ";
    for (int e = 1; e <= 40; ++e) traces += ", " + Format(1.5 * e, "#####.00000");
    const std::string isotopes = ", , .703500, .512850, 18.500000, 15.600000, 38.400000, ";
    double lnEta = 0.0, logfO2 = 0.0;
    std::string method;
    LiquidViscosity(LiquidWt, CurrentT, lnEta, method);
    FeRedox(CurrentT, CurrentP, "Get LogfO2", LiquidWt, logfO2);
    const std::string logfS2 = fixed(expectedLogfS2(logfO2));

    // A scalar column: its title and its fields in the initial row and in
    // the step's row.
    struct Column {
        std::string title, initial, step;
    };
    const std::string unknown = " -----";
    // Every scalar column in order, by title; then each of the two rows
    // holds the expected fields under the titles and the expected groups
    // after them.
    auto expectColumns = [&](const std::string& table, const std::vector<std::string>& rows,
                             std::size_t initialRow, std::size_t stepRow, const std::vector<Column>& columns) {
        SCOPED_TRACE(table);
        const std::vector<std::string> header = fieldsAsWritten(rows[0]);
        const std::size_t n = scalarCount(rows[0]);
        std::vector<std::string> titles(header.begin(), header.begin() + std::ptrdiff_t(n)), expected;
        for (const Column& c : columns) expected.push_back(c.title);
        ASSERT_EQ(titles, expected);
        const std::vector<std::string> step = fieldsAsWritten(rows[stepRow]);
        const std::vector<std::string> initial =
            initialRow < rows.size() ? fieldsAsWritten(rows[initialRow]) : std::vector<std::string>();
        for (std::size_t k = 0; k < n; ++k) {
            if (!initial.empty()) {
                EXPECT_EQ(initial.at(k), columns[k].initial) << columns[k].title;
            }
            EXPECT_EQ(step.at(k), columns[k].step) << columns[k].title;
        }
    };

    std::vector<std::string> liquid = lines(flushed("Liquid.csv"));
    ASSERT_EQ(liquid.size(), 5u);
    expectColumns("Liquid.csv", liquid, 2, 3,
                  {{"Step", "0", "1"},
                   {"T (\xB0" "C)", "1200.00", "1200.00"},
                   {"P (bars)", "1000.00", "1000.00"},
                   {"Mass (g)", "100.00", "79.0000"},
                   {"Volume (cm3)", unknown, "29.0000"},
                   {"Density (g/cm3)", unknown, "2.7241"},
                   {"Log Viscosity (poise)", unknown, fixed(lnEta / 2.303)},
                   {"Free Energy (J)", unknown, "-1200000.00"},
                   {"Enthalpy (J)", unknown, "-950000.00"},
                   {"Entropy (J/K)", unknown, "70.0000"},
                   {"Heat Capacity (J/K)", unknown, "115.00"},
                   {"log f(O2)", unknown, fixed(logfO2)},
                   {"log f(S2)", unknown, logfS2}});
    std::size_t n = scalarCount(liquid[0]);
    const std::string liquidGroups = afterScalars(liquid[0], n);
    EXPECT_EQ(liquidGroups.substr(0, 30), ", SiO2  (wt %), TiO2  (wt %), ");
    EXPECT_NE(liquidGroups.find("S     (wt %), , Cl, F , Sc, "), std::string::npos);
    EXPECT_NE(liquidGroups.find("Cu, , 87/86Sr, 143/144Nd, 206/204Pb, 207/204Pb, 208/204Pb, "), std::string::npos);
    EXPECT_EQ(afterScalars(liquid[2], n), basalt + traces + isotopes);
    // The step's traces after the balance: C0 / F with F = 79 / 100.
    std::string stepTraces;
    for (int e = 1; e <= 40; ++e) stepTraces += ", " + Format(1.5 * e / 0.79, "#####.00000");
    EXPECT_EQ(afterScalars(liquid[3], n), basalt + stepTraces + isotopes);

    std::vector<std::string> bulk = lines(flushed("Bulk.csv"));
    ASSERT_EQ(bulk.size(), 5u);
    expectColumns("Bulk.csv", bulk, 2, 3,
                  {{"Step", "0", "1"},
                   {"T (\xB0" "C)", "1200.00", "1200.00"},
                   {"P (bars)", "1000.00", "1000.00"},
                   {"Mass (g)", "100.00", "100.00"},
                   {"Volume (cm3)", unknown, "36.50"},
                   {"Density (g/cm3)", unknown, "2.74"},
                   {"Free energy (J)", unknown, "-1500000.00"},
                   {"Enthalpy(J)", unknown, "-1200000.00"},
                   {"Entropy(J/K)", unknown, "83.00"},
                   {"Heat Capacity (J/K)", unknown, "140.00"},
                   {"log f(O2)", unknown, fixed(logfO2)},
                   {"log f(S2)", unknown, logfS2},
                   {"O2 Buffer", "Absent", "Absent"},
                   {"O2 added (g)", unknown, "0.00000"}});
    n = scalarCount(bulk[0]);
    const std::string bulkGroups = afterScalars(bulk[0], n);
    EXPECT_EQ(bulkGroups.substr(0, 16), ", SiO2  (wt %), ");
    EXPECT_NE(bulkGroups.find("Cu, , 87Sr/86Sr, 143Nd/144Nd, 206Pb/204Pb, 207Pb/204Pb, 208Pb/204Pb, "), std::string::npos);
    EXPECT_EQ(afterScalars(bulk[2], n), basalt + traces + isotopes);
    EXPECT_EQ(afterScalars(bulk[3], n), basalt + traces + isotopes);

    // Solids.csv has no initial row: the line "0" stands in its place.
    std::vector<std::string> solids = lines(flushed("Solids.csv"));
    ASSERT_EQ(solids.size(), 5u);
    EXPECT_EQ(solids[2], "0");
    expectColumns("Solids.csv", solids, solids.size(), 3,
                  {{"Step", "", "1"},
                   {"Temp (\xB0" "C)", "", "1200.00"},
                   {"P (bars)", "", "1000.00"},
                   {"Mass (g)", "", "21.0000"},
                   {"Volume (cm3)", "", "7.5000"},
                   {"Density (g/cm3)", "", "2.80"},
                   {"Free Energy (J)", "", "-300000.00"},
                   {"Enthalpy (J)", "", "-250000.00"},
                   {"Entropy (J/K)", "", "13.0000"},
                   {"Cp (J/K)", "", "25.00"}});
    n = scalarCount(solids[0]);
    EXPECT_EQ(afterScalars(solids[0], n).substr(0, 70),
              ", Olivine        , Olivine        , Olivine        , Plagioclase    , ");
    std::string heads = ", Mass (g), " + MnrlFormula(ForsteriteSpecies) + ", " + MnrlFormula(FayaliteSpecies) + ", Mass (g), ";
    std::string empty;  // one empty field under each scalar title
    for (std::size_t k = 0; k < n; ++k) empty += ", ";
    EXPECT_EQ(solids[1].substr(0, empty.size()), empty);
    EXPECT_EQ(afterScalars(solids[1], n).substr(0, heads.size()), heads);
    EXPECT_EQ(count(solids[0], "Garnet"), 0);  // excluded
    const double fo = 0.85, fa = 0.15;  // the olivine of the usual step
    // Plagioclase, not present: its total and fractions of nothing.
    const std::string phases = ", 12.00, " + Format(fo / (fo + fa), "0.0000") + ", " +
                               Format(fa / (fo + fa), "0.0000") + ", 0.00, 0.0000, 0.0000, ";
    EXPECT_EQ(afterScalars(solids[3], n).substr(0, phases.size()), phases) << solids[3];
}

// The liquid's isotope ratios change as the assimilants mix in: "Liquid.csv"
// writes the ratios the run hands the writer, at the first call and at every
// step, while "Bulk.csv" keeps the initial magma's.
TEST_F(ResultsWriterTest, LiquidTableWritesTheLiquidsIsotopeRatios) {
    const std::string initial = ", , .703500, .512850, 18.500000, 15.600000, 38.400000, ";
    LiquidIsotope(0) = 0.7041;
    call();
    const double mixed[5] = {0.70525, 0.5127, 18.75, 15.625, 38.55};
    for (int k = 0; k <= 4; ++k) LiquidIsotope(k) = mixed[k];
    usualStep();
    call();
    std::vector<std::string> liquid = lines(flushed("Liquid.csv"));
    ASSERT_EQ(liquid.size(), 5u);
    auto isotopes = [](const std::string& row) { return row.substr(row.rfind(", , ")); };
    EXPECT_EQ(isotopes(liquid[2]), ", , .704100, .512850, 18.500000, 15.600000, 38.400000, ");
    EXPECT_EQ(isotopes(liquid[3]), ", , .705250, .512700, 18.750000, 15.625000, 38.550000, ");
    std::vector<std::string> bulk = lines(flushed("Bulk.csv"));
    ASSERT_EQ(bulk.size(), 5u);
    EXPECT_EQ(isotopes(bulk[2]), initial);
    EXPECT_EQ(isotopes(bulk[3]), initial);
}

// Every line of a table has as many fields as its header, for both
// separators and with and without assimilation; every line ends in CR LF.
class ResultTablesLayout : public ResultsWriterTest,
                           public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(ResultTablesLayout, RowsHaveTheHeadersFields) {
    auto [comma, assimilate] = GetParam();
    CsvUseComma = comma;
    CsvUseSemicolon = !comma;
    AssimilateFlag = assimilate;
    if (assimilate) {
        LiqAssimT = 1273.15;
        for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = Basalt[i];
        MassEruptedPerStep = 5.0;
        LiqAssimMass = 3.0;
        SolAssimMass = 2.0;
    }
    const std::string sep = comma ? ", " : "; ";
    const std::string other = comma ? "; " : ", ";

    call();
    usualStep();
    call();
    usualStep(0.5);
    call(-1);
    usualStep();
    MassEruptedTotal = 10.0;
    LiquidAddedTotal = 6.0;
    SolidAddedTotal = 4.0;
    call();

    for (const char* name : {"Liquid.csv", "Bulk.csv", "Solids.csv"}) {
        std::string content = flushed(name);
        expectOnlyCrLf(content, name);
        EXPECT_EQ(count(content, other), 0) << name;
        std::vector<std::string> l = lines(content);
        ASSERT_EQ(l.back(), "") << name << ": the last line is closed";
        l.pop_back();
        std::vector<std::string> rows;
        int headerFields = count(l[0], sep);
        if (std::string(name) == "Solids.csv") {
            ASSERT_EQ(l.size(), 5u);
            EXPECT_EQ(count(l[1], sep), headerFields);
            // An empty field under each scalar title, then the phases' groups.
            const std::size_t scalars = scalarCount(l[0], sep);
            std::string empty;
            for (std::size_t k = 0; k < scalars; ++k) empty += sep;
            EXPECT_EQ(l[1].substr(0, empty.size() + sep.size() + 8), empty + sep + "Mass (g)");
            EXPECT_EQ(l[2], "0");
            rows = {l[3], l[4]};
        } else {
            // Header, one empty line (two with assimilation), the initial row
            // and the two recorded steps.
            std::size_t blanks = assimilate ? 2 : 1;
            ASSERT_EQ(l.size(), 4 + blanks) << name;
            for (std::size_t b = 1; b <= blanks; ++b) EXPECT_EQ(l[b], "") << name;
            rows = {l[1 + blanks], l[2 + blanks], l[3 + blanks]};
            // Without assimilation every line ends with the lone separator
            // after the isotopes; with it, after "Mass Erupted" and the totals.
            if (assimilate) {
                EXPECT_NE(l[0].find(sep + sep + "Mass Liq Ass" + sep + "Mass Sol Ass" + sep + "Mass Erupted"),
                          std::string::npos)
                    << name;
                EXPECT_EQ(l[0].substr(l[0].size() - 12), "Mass Erupted") << name;
                std::string totals = sep + sep + "6.00" + sep + "4.00" + sep + "10.00";
                EXPECT_EQ(rows.back().substr(rows.back().size() - totals.size()), totals) << name;
            } else {
                EXPECT_EQ(l[0].substr(l[0].size() - sep.size()), sep) << name;
            }
        }
        for (const auto& r : rows) EXPECT_EQ(count(r, sep), headerFields) << name << ": " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(SeparatorsAndAssimilation, ResultTablesLayout,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

}  // namespace
}  // namespace orva
