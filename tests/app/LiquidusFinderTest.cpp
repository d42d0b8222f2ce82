// The liquidus finder: the temperature against a fine scan of the real
// saturation search, the re-check between competing phases, the affinity
// table, the progress bar, and every way the search can end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <ostream>
#include <string>

#include "FinderFixture.h"
#include "app/LiquidusFinder.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "engine/PhaseCompositions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {
namespace {

using test::FinderFixture;
using test::LinearAffinities;

constexpr const char* CRLF = "\r\n";

// The lowest affinity among the phases the finder may track (not excluded,
// not Gas) for the entered liquid at T and P, by the real saturation search;
// phase receives the phase.
double lowestAffinity(double T, double P, int& phase) {
    OxideWtToMoles(LiquidWt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, 15);
    for (int k = 1; k <= 15; ++k) BulkComponents(k) = LiquidMoles(k);
    Gibbs(T, P);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, P);
    PhaseCompositions(0, T, P);
    double lowest = AffinityNotEvaluated;
    phase = 0;
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (i == GasPhase || PhaseExcluded(i)) continue;
        if (PhaseAffinity(i) < lowest) {
            lowest = PhaseAffinity(i);
            phase = i;
        }
    }
    return lowest;
}

// The liquidus by scan: down from 1900 K in 5 K steps to the first
// temperature where some phase is saturated, then bisection of the
// crossing to 1e-5 K.
double scannedLiquidus(double P, int& phase) {
    double hi = 1900.0;
    EXPECT_GT(lowestAffinity(hi, P, phase), 0.0) << "already saturated at the top of the scan";
    double lo = hi;
    while (lowestAffinity(lo, P, phase) > 0.0) {
        hi = lo;
        lo -= 5.0;
        if (lo < 700.0) {
            ADD_FAILURE() << "no crossing found";
            return 0.0;
        }
    }
    while (hi - lo > 1e-5) {
        const double mid = 0.5 * (lo + hi);
        (lowestAffinity(mid, P, phase) > 0.0 ? hi : lo) = mid;
    }
    lowestAffinity(hi, P, phase);
    return 0.5 * (lo + hi);
}

struct ScanCase {
    const char* what;
    std::array<double, 15> wt;
    double P;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

class KnownLiquidus : public FinderFixture, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(KnownLiquidus, MatchesTheScannedCrossingFromAnyStart) {
    const ScanCase& c = GetParam();
    SetLiquid(c.wt);
    int scanPhase = 0;
    const double expected = scannedLiquidus(c.P, scanPhase);
    ASSERT_GT(scanPhase, 0);
    // Every start of the random range (1273 to 1303 K) ends on the same
    // temperature.
    for (double r : {0.0, 0.37, 0.999}) {
        SCOPED_TRACE(r);
        ScriptStart(r);
        double Tk = 1111.0, Pb = c.P;
        std::string text = "report";
        EXPECT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
        EXPECT_NEAR(Tk, expected, 0.02);
        EXPECT_EQ(text, std::string("report") + CRLF + LiquidusClosingLine);
        EXPECT_EQ(hostScript.status, " Finding liquidus temperature... Done!");
        // The table marks the phase that the scan found saturating first.
        const std::string marked = " " + PhaseName(scanPhase).str() + "\t";
        const std::size_t at = pane.find(marked);
        ASSERT_NE(at, std::string::npos) << pane;
        EXPECT_EQ(pane.substr(at).substr(0, pane.substr(at).find('\r')).find(" ...First phase on liquidus"),
                  marked.size() + 14)
            << pane;
        EXPECT_EQ(pane.find(" ...First phase on liquidus"), pane.rfind(" ...First phase on liquidus"));
        EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
        EXPECT_FALSE(RunActive);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Liquids, KnownLiquidus,
    ::testing::Values(ScanCase{"basalt, spinel first", test::kMorbWt, 1000.0},
                      // Spinel and silica compete: the re-check hands the
                      // search from one to the other.
                      ScanCase{"rhyolite at 1 kbar, spinel against silica", test::kRhyoliteWt, 1000.0},
                      ScanCase{"rhyolite at 5 kbar, silica first", test::kRhyoliteWt, 5000.0}),
    [](const auto& test) { return std::to_string(test.index); });

// Two phases whose affinities are straight lines in T, so that each
// saturation temperature is known exactly.
struct CompetingCase {
    const char* what;
    LinearAffinities::Line olivine, second;
    int secondPhase;
    double liquidus;
    friend void PrintTo(const CompetingCase& c, std::ostream* os) { *os << c.what; }
};

class CompetingPhases : public FinderFixture, public ::testing::WithParamInterface<CompetingCase> {};

TEST_P(CompetingPhases, TheHighestSaturationTemperatureWins) {
    const CompetingCase& c = GetParam();
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    lines.lines = {{OlivinePhase, c.olivine}, {c.secondPhase, c.second}};
    std::map<int, int> searched;  // single-phase evaluations by phase
    lines.Install();
    auto scripted = FinderEngine.PhaseCompositions;
    FinderEngine.PhaseCompositions = [&](int Phase, double Tk, double Pb) {
        ++searched[Phase];
        scripted(Phase, Tk, Pb);
    };
    ScriptStart(0.5);
    double Tk = 0.0, Pb = 1000.0;
    std::string text;
    EXPECT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
    EXPECT_NEAR(Tk, c.liquidus, 1e-3);
    // Both phases were searched for in turn.
    EXPECT_GT(searched[OlivinePhase], 0);
    EXPECT_GT(searched[c.secondPhase], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CompetingPhases,
    ::testing::Values(
        // Plagioclase is the more stable at the start and saturates at
        // 1380 K; there olivine is already saturated, so the search moves on
        // to olivine and ends at 1400 K.
        CompetingCase{"second phase found first, olivine above it", {50.0, 1400.0}, {200.0, 1380.0}, PlagioclasePhase,
                      1400.0},
        // Clinopyroxene is the more stable at the start and saturates at
        // 1350 K; the re-check there finds olivine supersaturated and follows
        // it up to 1400 K, which stands.
        CompetingCase{"second phase saturating lower", {50.0, 1400.0}, {500.0, 1350.0}, HiCaPyroxenePhase, 1400.0}),
    [](const auto& test) { return std::to_string(test.index); });

class LiquidusFinder : public FinderFixture {};

// A phase that saturates far above where the search settles: the search
// follows olivine to its crossing at 1300 K and cannot see plagioclase,
// supersaturated between 1500 and 1600 K. The answer is the highest
// saturation, whatever the start, and plagioclase is marked first.
TEST_F(LiquidusFinder, APhaseSaturatingFarAboveTheSearchIsFound) {
    SetLiquid(test::kMorbWt);
    FinderEngine.PhaseCompositions = [](int Phase, double Tk, double) {
        for (int i = 1; i <= NPhaseTypes; ++i)
            if (Phase < 1 || Phase == i) PhaseAffinity(i) = AffinityNotEvaluated;
        if (Phase < 1 || Phase == OlivinePhase) PhaseAffinity(OlivinePhase) = 50.0 * (Tk - 1300.0);
        if (Phase < 1 || Phase == PlagioclasePhase)
            PhaseAffinity(PlagioclasePhase) = Tk < 1500.0 ? 20000.0 : 50.0 * (Tk - 1600.0);
    };
    for (double r : {0.0, 0.5, 0.99}) {
        SCOPED_TRACE(r);
        ScriptStart(r);
        double Tk = 0.0, Pb = 1000.0;
        std::string text;
        ASSERT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
        EXPECT_NEAR(Tk, 1600.0, 1e-3);
        const std::size_t mark = pane.find(" ...First phase on liquidus");
        ASSERT_NE(mark, std::string::npos);
        const std::size_t line = pane.rfind('\n', mark) + 1;
        EXPECT_EQ(pane.substr(line, 16), " " + PhaseName(PlagioclasePhase).str()) << pane;
    }
}

// A rhyolite at 2 kbar with one phase allowed, on the real engine: silica
// never saturates (so no liquidus is found), plagioclase does, at the
// crossing a scan finds, from every start.
TEST_F(LiquidusFinder, ARhyoliteWithOnePhaseAllowed) {
    SetLiquid(test::kRhyoliteWt);
    LiquidWt(H2OOxide) = 5.0;  // hydrous
    for (int i = 1; i <= NPhaseTypes; ++i) PhaseExcluded(i) = i != SilicaPhase;
    int phase = 0;
    for (double T = 700.0; T <= 1900.0; T += 50.0)
        EXPECT_GT(lowestAffinity(T, 2000.0, phase), 0.0) << "silica saturates at " << T;
    double Tk = 1111.0, Pb = 2000.0;
    std::string text;
    EXPECT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::BelowRange);
    EXPECT_EQ(Tk, 1111.0);

    for (int i = 1; i <= NPhaseTypes; ++i) PhaseExcluded(i) = i != PlagioclasePhase;
    const double expected = scannedLiquidus(2000.0, phase);
    ASSERT_EQ(phase, PlagioclasePhase);
    for (double r : {0.0, 0.4, 0.99}) {
        SCOPED_TRACE(r);
        ScriptStart(r);
        Tk = 1111.0;
        EXPECT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
        EXPECT_NEAR(Tk, expected, 0.1);
    }
}

TEST_F(LiquidusFinder, AffinityTableListsEveryPhaseNotExcluded) {
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    // Gas far more stable than olivine: it has its row but is never tracked
    // nor marked.
    lines.lines = {{OlivinePhase, {50.0, 1400.0}}, {GasPhase, {500.0, 2000.0}}};
    lines.Install();
    PhaseExcluded(PlagioclasePhase) = true;
    ScriptStart(0.0);
    double Tk = 0.0, Pb = 1000.0;
    std::string text;
    ASSERT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
    EXPECT_NEAR(Tk, 1400.0, 1e-3);

    // Header, then one line per phase not excluded (1..38 less 2, 8, 9, 38).
    const std::string header = std::string(" PHASE                 AFFINITY (J)") + CRLF + std::string(66, '-') + CRLF;
    ASSERT_EQ(pane.substr(0, header.size()), header);
    std::vector<std::string> rows;
    for (std::size_t b = header.size(); b <= pane.size();) {
        std::size_t e = pane.find(CRLF, b);
        if (e == std::string::npos) e = pane.size();
        rows.push_back(pane.substr(b, e - b));
        b = e + 2;
    }
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_EQ(rows[0].substr(0, 17), " Olivine        \t");
    EXPECT_EQ(rows[0].substr(31), " ...First phase on liquidus");
    // Alkali feldspar follows olivine (plagioclase excluded): not evaluated.
    EXPECT_EQ(rows[1], " AlkaliFeldspar \t  1,000,000.00 ...Component-deficient phase");
    // Gas: -300,000 J at 1400 K, no mark.
    const std::string gasStart = " " + PhaseName(GasPhase).str() + "\t";
    auto gas = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(gasStart, 0) == 0; });
    ASSERT_NE(gas, rows.end()) << pane;
    ASSERT_EQ(gas->size(), 31u) << *gas;
    EXPECT_NEAR(std::stod(std::regex_replace(gas->substr(17), std::regex(","), "")), -300000.0, 0.1) << *gas;
}

TEST_F(LiquidusFinder, BarGrowsToItsMaximumAsTheSearchConverges) {
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    lines.lines = {{OlivinePhase, {50.0, 1400.0}}};
    lines.Install();
    ScriptStart(0.0);  // 1273 K: A0 = -6350 J
    double Tk = 0.0, Pb = 1000.0;
    std::string text;
    ASSERT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
    const int M = static_cast<int>(std::nearbyint(std::log(6350.0) + 3.0));
    ASSERT_FALSE(hostScript.gauges.empty());
    int last = 0;
    for (const GaugeView& g : hostScript.gauges) {
        EXPECT_EQ(g.range, M);
        EXPECT_GE(g.value, last);  // never shrinks during a search
        EXPECT_LE(g.value, M);
        last = g.value;
    }
    EXPECT_EQ(last, M);
    EXPECT_EQ(hostScript.gauges.back().text, " Finding liquidus temperature... ");
}

TEST_F(LiquidusFinder, StartWithinOneJouleIsTheAnswer) {
    SetLiquid(test::kMorbWt);
    FinderEngine.PhaseCompositions = [](int, double, double) {
        for (int i = 1; i <= NPhaseTypes; ++i) PhaseAffinity(i) = AffinityNotEvaluated;
        PhaseAffinity(OlivinePhase) = -0.5;
    };
    ScriptStart(0.5);
    double Tk = 0.0, Pb = 1000.0;
    std::string text;
    EXPECT_EQ(FindLiquidus(text, Tk, Pb), FinderOutcome::Found);
    EXPECT_DOUBLE_EQ(Tk, 1288.0);
    // Range 3 (ln 1 + 3), painted at 2; no table, no closing line.
    ASSERT_EQ(hostScript.gauges.size(), 1u);
    EXPECT_EQ(hostScript.gauges[0].range, 3);
    EXPECT_EQ(hostScript.gauges[0].value, 2);
    EXPECT_EQ(pane, "<untouched>");
    EXPECT_EQ(text, "");
}

TEST_F(LiquidusFinder, RunActiveIsHeldDuringTheSearchAndGivenBack) {
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    lines.lines = {{OlivinePhase, {50.0, 1400.0}}};
    bool heldThroughout = true;
    lines.onCall = [&](int) { heldThroughout = heldThroughout && RunActive; };
    lines.Install();
    double Tk = 0.0, Pb = 1000.0;
    std::string text;
    FindLiquidus(text, Tk, Pb);
    EXPECT_TRUE(heldThroughout);
    EXPECT_FALSE(RunActive);
    // Inside a run, the run's hold outlives the finder.
    RunActive = true;
    FindLiquidus(text, Tk, Pb);
    EXPECT_TRUE(RunActive);
}

// Every way out of the search: the outcome, where Tk is left, the status
// line, the closing line, the messages.
struct ExitCase {
    const char* what;
    std::function<void(test::FinderHost&, LinearAffinities&)> arrange;
    FinderOutcome outcome;
    bool entryTk;  // Tk back at its entry value (else where the search stopped)
    const char* status;
    const char* message;  // "" none
    const char* paneStart;  // what the output pane begins with
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }
};

class LiquidusExit : public FinderFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LiquidusExit, EndsAsExpected) {
    const ExitCase& c = GetParam();
    SetLiquid(test::kMorbWt);
    LinearAffinities lines;
    lines.lines = {{OlivinePhase, {50.0, 1400.0}}};
    lines.Install();
    c.arrange(hostScript, lines);
    ScriptStart(0.5);
    const double entry = 1234.5;
    double Tk = entry, Pb = 1000.0;
    std::string text = "report";
    EXPECT_EQ(FindLiquidus(text, Tk, Pb), c.outcome);
    if (c.entryTk)
        EXPECT_EQ(Tk, entry);
    else
        EXPECT_NE(Tk, entry);
    EXPECT_EQ(hostScript.status, c.status);
    EXPECT_EQ(text, "report");  // only a completed search appends its line
    if (*c.message) {
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, c.message);
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    } else {
        EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
    }
    EXPECT_EQ(pane.substr(0, std::string(c.paneStart).size()), c.paneStart);
    EXPECT_FALSE(RunActive);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, LiquidusExit,
    ::testing::Values(
        ExitCase{"no silica",
                 [](test::FinderHost&, LinearAffinities&) { LiquidWt(SiO2Oxide) = 0.0; },
                 FinderOutcome::NoSilica, true, " Calculation aborted",
                 "No silica entered...\r\n            Check all oxide input values!", "<untouched>"},
        ExitCase{"every phase but Gas excluded",
                 [](test::FinderHost&, LinearAffinities&) {
                     for (int i = 1; i <= NPhaseTypes; ++i) PhaseExcluded(i) = i != GasPhase;
                 },
                 FinderOutcome::AllExcluded, true, " Calculation aborted", "All phases are excluded!", "<untouched>"},
        ExitCase{"liquidus below 400 C",
                 [](test::FinderHost&, LinearAffinities& l) { l.lines = {{OlivinePhase, {50.0, 600.0}}}; },
                 FinderOutcome::BelowRange, true, "", "",
                 "Liquidus below 400 °C!\r\nAn oxide concentrated in a minor phase (e.g., CO2) is probably too high."},
        ExitCase{"Halt pressed during the search",
                 [](test::FinderHost& h, LinearAffinities&) {
                     h.onDoEvents = [&h] {
                         if (h.yields == 4) HaltFlag = true;
                     };
                 },
                 FinderOutcome::Halted, false, " Calculation aborted", "", "<untouched>"},
        ExitCase{"an error reported by the phase evaluation",
                 [](test::FinderHost&, LinearAffinities& l) {
                     l.onCall = [](int n) {
                         if (n == 4) AbortFlag = true;
                     };
                 },
                 FinderOutcome::Aborted, false, " Calculation aborted", "", "<untouched>"},
        ExitCase{"a run-time fault",
                 [](test::FinderHost&, LinearAffinities& l) {
                     l.onCall = [](int n) {
                         if (n == 4) RaiseFault(FaultKind::Overflow);
                     };
                 },
                 FinderOutcome::Fault, false, "",
                 "Overflow error finding liquidus\r\n            Check all input values", "<untouched>"},
        // A target that keeps moving: the search never settles, and no phase
        // saturates anywhere: the scan that takes over says so.
        ExitCase{"no convergence within the pass limit, no saturation",
                 [](test::FinderHost&, LinearAffinities& l) {
                     l.lines.clear();
                     auto calls = std::make_shared<int>(0);
                     FinderEngine.PhaseCompositions = [calls](int Phase, double Tk, double) {
                         ++*calls;
                         const double target = (*calls / 3) % 2 ? 1300.0 : 1500.0;
                         for (int i = 1; i <= NPhaseTypes; ++i)
                             if (Phase < 1 || Phase == i) PhaseAffinity(i) = AffinityNotEvaluated;
                         PhaseAffinity(OlivinePhase) = 20000.0 + 100.0 * std::fabs(Tk - target);
                     };
                 },
                 FinderOutcome::BelowRange, true, "", "",
                 "Liquidus below 400 °C!\r\nAn oxide concentrated in a minor phase (e.g., CO2) is probably too high."},
        // The search settles where the absolute affinity is least, which is
        // no zero: no liquidus is reported there.
        ExitCase{"a minimum that is no zero",
                 [](test::FinderHost&, LinearAffinities& l) {
                     l.lines.clear();
                     FinderEngine.PhaseCompositions = [](int Phase, double Tk, double) {
                         for (int i = 1; i <= NPhaseTypes; ++i)
                             if (Phase < 1 || Phase == i) PhaseAffinity(i) = AffinityNotEvaluated;
                         PhaseAffinity(OlivinePhase) = 500.0 + 20.0 * std::fabs(Tk - 1350.0);
                     };
                 },
                 FinderOutcome::BelowRange, true, "", "",
                 "Liquidus below 400 °C!\r\nAn oxide concentrated in a minor phase (e.g., CO2) is probably too high."}),
    [](const auto& test) { return std::to_string(test.index); });

}  // namespace
}  // namespace orva
