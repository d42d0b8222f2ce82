// A basalt cooled at 1 kbar from above its liquidus in 40 °C steps, with
// equilibrium and with fractional crystallisation, through the real engine
// and results writer: once through orva-batch (the files it leaves), once in
// the test's own process (the engine's tables at every step).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/ExecuteCommand.h"
#include "app/RunDriver.h"
#include "app/files/Directories.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/PlotHistories.h"
#include "common/ResultRecords.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"
#include "output/ResultsWriter.h"
#include "support/Fixtures.h"
#include "support/GoOnHost.h"
#include "support/OrvaBatch.h"
#include "support/TestFiles.h"
#include "support/WorkingFile.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadText;

std::string DataFile(const std::string& name) { return (test::TestDataDir() / name).string(); }


struct BatchCase {
    const char* fixture;
    bool fractional;
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.fixture; }

class BatchEndToEndTest : public ::testing::TestWithParam<BatchCase> {};

// The Solids.csv phases, each with its mass column: the phase's name heads
// every column of its group, after the scalar columns, and its mass is the
// first.
std::vector<std::pair<std::string, std::size_t>> PhaseMassColumns(const test::ResultTable& solids) {
    std::vector<std::pair<std::string, std::size_t>> cols;
    const std::vector<std::string>& f = solids.header;
    for (std::size_t k = solids.scalarTitles().size(); k < f.size(); ++k)
        if (!f[k].empty() && (cols.empty() || cols.back().first != f[k])) cols.push_back({f[k], k});
    return cols;
}

TEST_P(BatchEndToEndTest, FilesAreCompleteAndTheLiquidCrystallises) {
    ORVA_SKIP_WITHOUT_BATCH();
    const BatchCase& c = GetParam();
    std::string fixture = DataFile(c.fixture);
    ASSERT_TRUE(fs::exists(fixture)) << fixture;
    fs::path dir = test::ScratchDir(std::string("orva-batch-") + (c.fractional ? "frac-" : "eq-"));
    std::string command = "ORVA_FP_TRAPS=1 \"" + test::OrvaBatchPath() + "\" \"" + fixture + "\" \"" + dir.string() +
                          "\" > \"" + (dir / "stdout.txt").string() + "\" 2> \"" + (dir / "stderr.txt").string() + "\"";
    int rc = std::system(command.c_str());
    std::string out = ReadText(dir / "stdout.txt");
    ASSERT_EQ(rc, 0) << out << ReadText(dir / "stderr.txt");

    // "orva-batch: N steps, total ..."
    int steps = std::atoi(out.substr(out.find(": ") + 2).c_str());
    // 1320 to 1160 °C in 40 °C steps: five equilibria, crossing the
    // liquidus (chromian spinel) between the first and the second and
    // reaching plagioclase and olivine by the last.
    const int kSteps = 5;
    EXPECT_EQ(steps, kSteps) << out;

    const test::ResultTable liquid = test::ReadResultTable(ReadText(dir / "Liquid.csv"));
    const test::ResultTable bulk = test::ReadResultTable(ReadText(dir / "Bulk.csv"));
    const test::ResultTable solids = test::ReadResultTable(ReadText(dir / "Solids.csv"));
    ASSERT_EQ(liquid.rows.size(), kSteps + 1u);  // the initial state and each step
    ASSERT_EQ(bulk.rows.size(), kSteps + 1u);
    ASSERT_EQ(solids.rows.size(), kSteps + 0u);  // each step (the initial line holds "0" alone)
    int blocks = 0;
    for (const std::string& line : Lines(ReadText(dir / "Output.txt"))) blocks += line.rfind("TEMPERATURE: ", 0) == 0;
    EXPECT_EQ(blocks, kSteps);

    const std::string mass = "Mass (g)";
    for (std::size_t k = 1; k < liquid.rows.size(); ++k) {
        SCOPED_TRACE("step " + liquid.at(k, "Step"));
        EXPECT_EQ(liquid.at(k, "T (\xB0" "C)"), Format(1320.0 - 40.0 * double(k - 1), "fixed"));
        EXPECT_EQ(liquid.at(k, "P (bars)"), "1000.00");
        // The liquid's mass never rises.
        EXPECT_LE(liquid.number(k, mass), liquid.number(k - 1, mass) + 1e-4);
    }
    // Above the liquidus at the first step, well below it at the last.
    EXPECT_EQ(liquid.at(1, mass), Format(bulk.number(1, mass), "###.0000"));
    EXPECT_LT(liquid.number(kSteps, mass), liquid.number(0, mass) - 0.5) << "nothing crystallised";

    // The order in which the solids appear: a basalt at 1 kbar starts with
    // olivine, spinel or plagioclase, and no pyroxene appears before them.
    auto cols = PhaseMassColumns(solids);
    std::vector<std::string> order;
    for (const std::vector<std::string>& row : solids.rows)
        for (const auto& [name, col] : cols)
            if (col < row.size() && std::stod(row[col]) > 0.0 &&
                std::find(order.begin(), order.end(), name) == order.end())
                order.push_back(name);
    ASSERT_FALSE(order.empty());
    std::string sequence;
    for (const auto& n : order) sequence += n + " ";
    EXPECT_TRUE(order[0] == "Olivine" || order[0] == "Spinel" || order[0] == "Plagioclase") << sequence;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Basalt, BatchEndToEndTest,
                         ::testing::Values(BatchCase{"basalt-1kbar-equilibrium.orv", false},
                                           BatchCase{"basalt-1kbar-fractional.orv", true}),
                         [](const auto& test) { return std::string(test.param.fractional ? "Fractional" : "Equilibrium"); });

// The run in this process: at every recorded step of an equilibrium run the
// liquid and the solids make up the system, by mass and by component.
class RunMassBalanceTest : public test::CleanState {
protected:
    test::GoOnHost goOn;
};

TEST_F(RunMassBalanceTest, LiquidAndSolidsMakeTheSystemAtEveryStep) {
    fs::path dir = test::ScratchDir("orva-mass-balance-");
    fs::path cwd = fs::current_path();
    ASSERT_EQ(test::StartOnSavedInput(dir.string(), DataFile("basalt-1kbar-equilibrium.orv")), "");
    UpdatePhaseConstants();
    ASSERT_FALSE(FractionateFlag);

    int checked = 0;
    RunEngine.OutputResults = [&](std::string& Text, StepRecord& step) {
        OutputResults(Text, step);
        const double Tk = step.CurrentT;
        if (StepNumber < 2 || step.ProblemFlag != 0) return;
        ++checked;
        double solids = 0.0;
        for (int p = 1; p <= 38; ++p) solids += PhaseMass(p);
        EXPECT_NEAR(LiquidMass + solids, SystemMass, 1e-6 * SystemMass) << "at " << Tk;
        for (int i = 1; i <= 15; ++i)
            EXPECT_NEAR(ComponentMoles(i) + SolidComponents(i), BulkComponents(i),
                        1e-6 * std::max(1e-3, double(BulkComponents(i))))
                << "component " << i << " at " << Tk;
    };
    StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
    RunEngine = {};
    fs::current_path(cwd);
    EXPECT_EQ(goOn.status, " Finding stable assemblage... Done.");
    EXPECT_EQ(checked, 5);  // every step of 1320 to 1160 °C
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orva
