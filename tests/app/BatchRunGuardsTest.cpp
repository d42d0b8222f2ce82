// Whole runs through orva-batch, with the hardware floating-point traps on,
// that must end in a clear refusal or fault report rather than a run that
// "completed": a path step beyond the arithmetic, and a second program
// running in the same working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/ProgramDirectoryLock.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

// The basalt fixture with line n (1-based) replaced.
std::string FixtureWithLine(int n, const std::string& line) {
    std::string text = ReadText(test::TestDataDir() / "basalt-1kbar-equilibrium.orv");
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    if (lines.size() < 185) return {};
    lines[static_cast<std::size_t>(n - 1)] = line;
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class BatchRunGuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef ORVA_BATCH_PATH
        batch_ = ORVA_BATCH_PATH;
#else
        GTEST_SKIP() << "orva-batch is not built (ORVA_BUILD_BENCH=OFF)";
#endif
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = test::ScratchDir(std::string("orva-guards-") + info->name() + "-");
        fs::create_directories(dir_ / "work");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The shell command of one run of input into the working directory; its
    // exit status, standard output and standard error go to files tagged
    // with tag.
    std::string Command(const fs::path& input, const std::string& tag) const {
        return "ORVA_FP_TRAPS=1 \"" + batch_ + "\" \"" + input.string() + "\" \"" + (dir_ / "work").string() +
               "\" > \"" + (dir_ / (tag + ".out")).string() + "\" 2> \"" + (dir_ / (tag + ".err")).string() +
               "\"; echo $? > \"" + (dir_ / (tag + ".rc")).string() + "\"";
    }
    int Rc(const std::string& tag) const { return std::atoi(ReadText(dir_ / (tag + ".rc")).c_str()); }
    std::string Err(const std::string& tag) const { return ReadText(dir_ / (tag + ".err")); }
    // orva-batch logs a message box's lines joined by " / ".
    std::string BusyMessage() const {
        return "message: " + ProgramDirectoryBusyText((dir_ / "work").string()).replace(
                                 ProgramDirectoryBusyText((dir_ / "work").string()).find("\r\n"), 2, " / ");
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
        return n;
    }

    std::string batch_;
    fs::path dir_;
};

TEST_F(BatchRunGuardsTest, AnOverflowingPathStepIsAFaultOfTheRun) {
    // dP/dT = 1e308 bar/K: the first path step's pressure change is beyond
    // the arithmetic.
    std::string input = FixtureWithLine(3, " 1000,         0,            1E+308");
    ASSERT_FALSE(input.empty());
    WriteText(dir_ / "in.orv", input);
    ASSERT_EQ(std::system(Command(dir_ / "in.orv", "run").c_str()), 0);
    std::string err = Err("run");
    EXPECT_EQ(Rc("run"), 1) << err;
    EXPECT_NE(err.find("message: Overflow error in subroutine Crystallize / Try modifying input parameters"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Execution completed!"), std::string::npos) << err;
    EXPECT_NE(err.find("status: Calculation aborted."), std::string::npos) << err;
}

// Another program holding the working directory: the run refuses at once
// and writes nothing there.
TEST_F(BatchRunGuardsTest, ARunRefusesADirectoryAnotherProgramHolds) {
    std::string input = FixtureWithLine(2, " 1533.15,      1000,         1533.15,     -10");
    ASSERT_FALSE(input.empty());
    WriteText(dir_ / "in.orv", input);
    ProgramDirectoryLock other;
    ASSERT_TRUE(other.Acquire((dir_ / "work").string()));
    ASSERT_EQ(std::system(Command(dir_ / "in.orv", "run").c_str()), 0);
    std::string err = Err("run");
    EXPECT_EQ(Rc("run"), 1) << err;
    EXPECT_NE(err.find(BusyMessage()), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(dir_ / "work"));
}

// Two runs started at once in one directory: one runs, the other refuses,
// and the result files hold the one run whole, not two runs interleaved.
TEST_F(BatchRunGuardsTest, TwoRunsAtOnceInOneDirectoryDoNotMix) {
    // 1260 to 1200 °C in 2 °C steps: long enough that two runs started
    // together overlap, short enough for the test.
    std::string input = FixtureWithLine(2, " 1533.15,      1000,         1473.15,     -2");
    ASSERT_FALSE(input.empty());
    WriteText(dir_ / "in.orv", input);
    std::string both = "{ " + Command(dir_ / "in.orv", "a") + "; } & { " + Command(dir_ / "in.orv", "b") + "; } & wait";
    ASSERT_EQ(std::system(both.c_str()), 0);

    std::string errA = Err("a"), errB = Err("b");
    std::vector<int> rcs = {Rc("a"), Rc("b")};
    std::string errs = errA + "----\n" + errB;
    const int refused = Count(errA + errB, BusyMessage());
    // Overlapping runs: one refuses. (Should the second start only after
    // the first has finished, both complete, one after the other.)
    if (refused == 1) {
        EXPECT_EQ(std::count(rcs.begin(), rcs.end(), 0), 1) << errs;
        EXPECT_EQ(std::count(rcs.begin(), rcs.end(), 1), 1) << errs;
        EXPECT_EQ(Count(errA + errB, "message: Execution completed!"), 1) << errs;
    } else {
        EXPECT_EQ(refused, 0) << errs;
        EXPECT_EQ(std::count(rcs.begin(), rcs.end(), 0), 2) << errs;
    }

    // Whatever happened, the files hold one run: its heads once and each of
    // its 31 steps once.
    std::string report = ReadText(dir_ / "work" / "Output.txt");
    EXPECT_EQ(Count(report, "INITIAL TEMPERATURE"), 1);
    EXPECT_EQ(Count(report, "\r\nTEMPERATURE: "), 31);
    EXPECT_EQ(Count(ReadText(dir_ / "work" / "Liquid.csv"), "\r\n1, "), 1);
}

}  // namespace
}  // namespace orva
