// Assimilation-eruption-recharge runs through orva-batch, with the real
// engine and results writer: a basalt at 1240 °C and 1 kbar takes in 4 g of
// rhyolite at 800 °C and 2 g of plagioclase (An60) at 500 °C and erupts 3 g
// at each of three steps, its tables checked against the mixing worked out
// by hand; and assimilants entered as users enter them, whose oxides do not
// sum to 100 wt%, run to their end with every step holding what the run
// books.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "common/Format.h"
#include "support/OrvaBatch.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::Fields;
using test::ReadText;

// One run of the saved-input file by orva-batch into dir: its exit status,
// standard error in err.
int RunBatch(const fs::path& input, const fs::path& dir, std::string& err) {
    const std::string command = "ORVA_FP_TRAPS=1 \"" + test::OrvaBatchPath() + "\" \"" + input.string() + "\" \"" +
                                dir.string() + "\" > \"" + (dir / "stdout.txt").string() + "\" 2> \"" +
                                (dir / "stderr.txt").string() + "\"";
    const int rc = std::system(command.c_str());
    err = ReadText(dir / "stderr.txt");
    return rc;
}

TEST(AssimilationEndToEndTest, SystemGrowsByTheAssimilantsAndFallsByTheEruption) {
    ORVA_SKIP_WITHOUT_BATCH();
    const fs::path fixture = test::TestDataDir() / "basalt-assimilation.orv";
    const fs::path dir = test::ScratchDir("orva-batch-assimilation-");
    std::string err;
    const int rc = RunBatch(fixture, dir, err);
    ASSERT_EQ(rc, 0) << ReadText(dir / "stdout.txt") << err;
    EXPECT_NE(err.find("message: Execution completed!"), std::string::npos) << err;

    // Three assimilation steps: four equilibria, the fourth pass ending the run.
    const test::ResultTable bulk = test::ReadResultTable(ReadText(dir / "Bulk.csv"));
    const test::ResultTable liquid = test::ReadResultTable(ReadText(dir / "Liquid.csv"));
    ASSERT_EQ(bulk.rows.size(), 5u);
    ASSERT_EQ(liquid.rows.size(), 5u);

    // The fixture's assimilants and eruption (g per step), temperatures (K)
    // and 87Sr/86Sr of the magma and the two assimilants; every trace
    // element is at 1 in all three, so each ratio mixes by mass alone.
    const double ML = 4.0, MS = 2.0, ME = 3.0;
    const double TL = 1073.15, TS = 773.15;
    const double srMagma = 0.7035, srLiquid = 0.71, srSolid = 0.72;

    double mass = 100.0, Tk = 1513.15, sr = srMagma;
    for (std::size_t k = 1; k < bulk.rows.size(); ++k) {
        SCOPED_TRACE("step " + bulk.at(k, "Step"));
        EXPECT_EQ(bulk.at(k, "Mass (g)"), Format(mass, "fixed")) << "system mass";
        EXPECT_EQ(bulk.at(k, "T (\xB0" "C)"), Format(Tk - 273.15, "fixed")) << "temperature";
        EXPECT_EQ(liquid.at(k, "87/86Sr"), Format(sr, "##.000000"));
        const double steps = double(k - 1);
        EXPECT_EQ(liquid.number(k, "Mass Liq Ass"), ML * steps);
        EXPECT_EQ(liquid.number(k, "Mass Sol Ass"), MS * steps);
        EXPECT_EQ(liquid.number(k, "Mass Erupted"), ME * steps);
        // The bulk's columns keep the initial magma's ratio.
        EXPECT_EQ(bulk.at(k, "87Sr/86Sr"), Format(srMagma, "##.000000"));

        // The next step: erupt, then mix in both assimilants.
        const double left = mass - ME;
        const double SM = left + ML + MS;
        Tk = (left * Tk + ML * TL + MS * TS) / SM;
        sr = (left * sr + ML * srLiquid + MS * srSolid) / SM;
        mass = SM;
    }
    // The liquid's ratio moved towards the assimilants'.
    EXPECT_GT(liquid.number(4, "87/86Sr"), liquid.number(1, "87/86Sr") + 0.001);
    fs::remove_all(dir);
}

// The fixture with the lines that start with each label replaced, and the
// liquid and solid assimilants' oxides (the third and fourth fields of the
// oxide lines, file lines 5 to 19) scaled to the given sums (wt%), or the
// liquid assimilant's replaced.
std::string FixtureWith(const std::vector<std::pair<std::string, std::string>>& replaced, double liquidSum,
                        double solidSum, const double* liquidOxides) {
    std::vector<std::string> lines = test::Lines(ReadText(test::TestDataDir() / "basalt-assimilation.orv"));
    double liquidTotal = 0.0, solidTotal = 0.0;
    for (std::size_t n = 4; n < 19; ++n) {
        liquidTotal += std::stod(Fields(lines[n])[2]);
        solidTotal += std::stod(Fields(lines[n])[3]);
    }
    std::string out;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string l = lines[n];
        for (const auto& [label, text] : replaced)
            if (l.rfind(label, 0) == 0) l = text;
        if (n >= 4 && n < 19) {
            const std::vector<std::string> f = Fields(l);
            const double liq = liquidOxides ? liquidOxides[n - 4] : std::stod(f[2]) * liquidSum / liquidTotal;
            l = f[0] + ", " + f[1] + ", " + NumberText(liq) + ", " + NumberText(std::stod(f[3]) * solidSum / solidTotal);
        }
        out += l + "\r\n";
    }
    return out;
}

// Entered compositions seldom sum to 100 wt%: analyses sum to 98-101 %, the
// assimilant boxes keep what is typed and a run after File > Open uses the
// file as saved. Each run goes to its last assimilation step; at every step
// the liquid and the solids make up the system, and the system grows by the
// assimilants and falls by the eruption exactly as the tables' totals and
// the report's lines book them.
TEST(AssimilationEndToEndTest, AssimilantsAsEnteredAddWhatTheRunBooks) {
    ORVA_SKIP_WITHOUT_BATCH();
    // The basalt as entered (99.92 wt%), the liquid assimilant of a
    // recharge run.
    const double basalt[15] = {50.5, 1.6, 15.3, 1.2, .05, 8.9, .17, 7.6, 11.4, 2.7, .15, .15, .2, 0, 0};
    struct Case {
        const char* what;
        double ML, MS, ME;
        double liquidSum, solidSum;  // wt%
        const double* liquidOxides;
        const char* pressureLine;  // stop, increment, dP/dT
    } cases[] = {
        {"a liquid assimilant of 98.45 wt%", 5, 0, 0, 98.45, 100, nullptr, nullptr},
        {"a solid assimilant of 99.2 wt%", 0, 5, 0, 100, 99.2, nullptr, nullptr},
        {"recharge with the magma as entered", 5, 0, 5, 100, 100, basalt, nullptr},
        {"half the oxides typed, both assimilants, an eruption and a P increment", 4, 2, 3, 50, 100.8, nullptr,
         " 1,            -50,            0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> lines = {
            {"AssimSteps", "AssimSteps     ,             6"},
            {"Assim Liq Mass/step", "Assim Liq Mass/step , " + NumberText(c.ML)},
            {"Assim Sol Mass/step", "Assim Sol Mass/step , " + NumberText(c.MS)},
            {"Mass Erupted/step", "Mass Erupted/step ,    " + NumberText(c.ME)},
        };
        if (c.pressureLine) lines.push_back({" 1000,", c.pressureLine});
        if (c.liquidOxides) lines.push_back({"T liquid assimilant", "T liquid assimilant   ,      1513.15"});
        const fs::path dir = test::ScratchDir("orva-batch-assimilant-sums-");
        {
            std::ofstream(dir / "in.orv", std::ios::binary) << FixtureWith(lines, c.liquidSum, c.solidSum, c.liquidOxides);
        }
        fs::create_directories(dir / "work");
        std::string err;
        ASSERT_EQ(RunBatch(dir / "in.orv", dir / "work", err), 0) << err;
        EXPECT_NE(err.find("message: Execution completed!"), std::string::npos) << err;

        const test::ResultTable bulk = test::ReadResultTable(ReadText(dir / "work" / "Bulk.csv"));
        const test::ResultTable liquid = test::ReadResultTable(ReadText(dir / "work" / "Liquid.csv"));
        const test::ResultTable solids = test::ReadResultTable(ReadText(dir / "work" / "Solids.csv"));
        // The initial state, the first equilibrium and six assimilation steps.
        ASSERT_EQ(bulk.rows.size(), 8u);
        ASSERT_EQ(liquid.rows.size(), 8u);
        ASSERT_EQ(solids.rows.size(), 7u);  // the initial state's line holds its 0 alone
        const std::string report = ReadText(dir / "work" / "Output.txt");
        for (std::size_t k = 1; k < bulk.rows.size(); ++k) {
            SCOPED_TRACE("step " + bulk.at(k, "Step"));
            const double system = std::stod(bulk.at(k, "Mass (g)"));
            ASSERT_EQ(solids.at(k - 1, "Step"), bulk.at(k, "Step"));
            const double solid = std::stod(solids.at(k - 1, "Mass (g)"));
            EXPECT_NEAR(std::stod(liquid.at(k, "Mass (g)")) + solid, system, 0.0101);
            const double steps = double(k - 1);
            EXPECT_NEAR(liquid.number(k, "Mass Liq Ass"), c.ML * steps, 1e-9);
            EXPECT_NEAR(liquid.number(k, "Mass Sol Ass"), c.MS * steps, 1e-9);
            EXPECT_NEAR(liquid.number(k, "Mass Erupted"), c.ME * steps, 1e-9);
            // 100 g of magma (the run scales it to 100 wt%) plus what the
            // totals book.
            EXPECT_NEAR(system, 100.0 + (c.ML + c.MS - c.ME) * steps, 0.0051);
            if (k >= 2) {
                // The step's block in the report says what came and went.
                const std::size_t at = report.find("Step: " + bulk.at(k, "Step") + " ");
                ASSERT_NE(at, std::string::npos);
                const std::string block = report.substr(at, report.find("Step: ", at + 1) - at);
                for (const auto& [what, mass] : {std::pair{"MASS LIQUID ADDED THIS STEP: ", c.ML},
                                                 std::pair{"MASS SOLID ADDED THIS STEP: ", c.MS},
                                                 std::pair{"MASS ERUPTED THIS STEP: ", c.ME}})
                    EXPECT_NE(block.find(what + Format(mass, "fixed") + " "), std::string::npos) << what;
            }
        }
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace orva
