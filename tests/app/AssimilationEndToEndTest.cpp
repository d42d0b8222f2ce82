// An assimilation-eruption-recharge run through orva-batch: a basalt at
// 1240 °C and 1 kbar takes in 4 g of rhyolite at 800 °C and 2 g of
// plagioclase (An60) at 500 °C and erupts 3 g at each of three steps, with
// the real engine and results writer. The tables it leaves are checked
// against the mixing worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "common/Format.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

TEST(AssimilationEndToEndTest, SystemGrowsByTheAssimilantsAndFallsByTheEruption) {
#ifdef ORVA_BATCH_PATH
    const char* batch = ORVA_BATCH_PATH;
#else
    GTEST_SKIP() << "orva-batch is not built (ORVA_BUILD_BENCH=OFF)";
    const char* batch = "";
#endif
    const fs::path fixture = test::TestDataDir() / "basalt-assimilation.orv";
    const fs::path dir = test::ScratchDir("orva-batch-assimilation-");
    const std::string command = std::string("ORVA_FP_TRAPS=1 \"") + batch + "\" \"" + fixture.string() + "\" \"" +
                                dir.string() + "\" > \"" + (dir / "stdout.txt").string() + "\" 2> \"" +
                                (dir / "stderr.txt").string() + "\"";
    const int rc = std::system(command.c_str());
    const std::string err = ReadText(dir / "stderr.txt");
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

}  // namespace
}  // namespace orva
