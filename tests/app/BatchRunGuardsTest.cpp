// Whole runs through orva-batch, with the hardware floating-point traps on,
// that must end in a clear refusal or fault report rather than a run that
// "completed": a path step or an assimilant mass beyond the arithmetic, a
// working copy that cannot be saved, a path held at the engine's limit, a
// disk that fills, and a second program running in the same working
// directory; and a path whose pressure sits at its stop while its
// temperature moves on, which must run to its end.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/RunDriver.h"
#include "app/files/ProgramDirectoryLock.h"
#include "support/OrvaBatch.h"
#include "support/PrivateMount.h"
#include "support/TestFiles.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

// A fixture with lines replaced, by number (1-based).
std::string FixtureWithLines(const char* fixture, const std::vector<std::pair<int, std::string>>& replaced) {
    std::string text = ReadText(test::TestDataDir() / fixture);
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    if (lines.size() < 185) return {};
    for (const auto& [n, line] : replaced) lines[static_cast<std::size_t>(n - 1)] = line;
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The basalt fixture with line n (1-based) replaced.
std::string FixtureWithLine(int n, const std::string& line) {
    return FixtureWithLines("basalt-1kbar-equilibrium.orv", {{n, line}});
}

class BatchRunGuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVA_SKIP_WITHOUT_BATCH();
        batch_ = test::OrvaBatchPath();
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
    // One run of the saved-input text, tagged "run": its standard error.
    std::string Run(const std::string& input) {
        EXPECT_FALSE(input.empty());
        WriteText(dir_ / "in.orv", input);
        EXPECT_EQ(std::system(Command(dir_ / "in.orv", "run").c_str()), 0);
        return Err("run");
    }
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

// Inputs beyond the arithmetic: dP/dT = 1e308 bar/K (the first path step's
// pressure change), 1e308 g of liquid assimilant per step (the full scale of
// the mass-of-solids plot, 100 g and all that the run will add), and a magma
// of 1e308 wt% SiO2 and Al2O3 (its oxide total, shown from the moment it is
// read). The run stops with the fault reported, not on a floating-point trap
// and not as a run that completed.
TEST_F(BatchRunGuardsTest, InputsBeyondTheArithmeticAreFaultsOfTheRun) {
    struct Case {
        const char* what;
        const char* fixture;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {"a pressure gradient", "basalt-1kbar-equilibrium.orv", {{3, " 1000,         0,            1E+308"}}},
        {"an assimilant mass per step", "basalt-assimilation.orv", {{73, "Assim Liq Mass/step , 1E+308"}}},
        {"the magma's oxides", "basalt-1kbar-fractional.orv",
         {{5, "SiO2  ,        1E+308,       0,            0"}, {7, "Al2O3 ,        1E+308,       0,            0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err = Run(FixtureWithLines(c.fixture, c.lines));
        EXPECT_EQ(Rc("run"), 1) << err;
        EXPECT_NE(err.find("message: Overflow error in subroutine Crystallize / Try modifying input parameters"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("Execution completed!"), std::string::npos) << err;
        EXPECT_NE(err.find("status: Calculation aborted."), std::string::npos) << err;
    }
}

// A run whose inputs could not be saved to the working copy (a folder
// stands where "Reset.orv" would be renamed) goes on after its message, and
// says so in its exit status.
TEST_F(BatchRunGuardsTest, ARunThatCouldNotSaveItsInputsSaysSoInItsExitStatus) {
    fs::create_directories(dir_ / "work" / "Reset.orv" / "keep");
    std::string err = Run(FixtureWithLine(2, " 1533.15,      1000,         1533.15,     -10"));
    EXPECT_EQ(Rc("run"), 3) << err;
    EXPECT_NE(err.find("message: Unable to open or write to file RESET.ORV /          Data has not been saved"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("message: Execution completed!"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "work" / "Reset.tmp"));
}

// An isentropic fractional path (S increment -1 J/K) to a stop at 400 °C:
// the engine holds T at its lowest, 500 °C, where the path's entropy is
// not reached. The step is not written: the run stops with a message that
// says so, rather than writing steps off their path until the stalled path
// ends it (main wrote 20 such steps at 500 °C).
TEST_F(BatchRunGuardsTest, APathHeldAtTheEnginesLimitStops) {
    std::string err = Run(FixtureWithLines("basalt-1kbar-fractional.orv",
                                           {{2, " 1593.15,      1000,         673.15,      -40"},
                                            {61, "Isobaric       ,            False"},
                                            {62, "Isentropic     ,            True,         -1,            0"}}));
    EXPECT_EQ(Rc("run"), 1) << err;
    EXPECT_NE(err.find("message: The equilibrium does not reach the path's entropy: at 500.00 \xC2\xB0" "C and "
                       "1000.00 bar the system's entropy is "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(" The temperature is held there, at the limit of the path's range. / The step is not "
                       "written and the calculation stops."),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Execution completed!"), std::string::npos) << err;
    // From 1320 °C the path reaches the limit in well under a hundred steps,
    // the last written above it.
    std::string out = ReadText(dir_ / "run.out");
    const int steps = std::atoi(out.substr(out.find(": ") + 2).c_str());
    EXPECT_GT(steps, 20) << out;
    EXPECT_LT(steps, 150) << out;
    EXPECT_EQ(Count(ReadText(dir_ / "work" / "Output.txt"), "\r\nTEMPERATURE: "), steps);
    std::vector<std::string> last;
    for (const std::string& line : test::Lines(ReadText(dir_ / "work" / "Bulk.csv"))) {
        std::vector<std::string> f = test::Fields(line);
        if (test::IsStepRow(f)) last = f;
    }
    ASSERT_GE(last.size(), 2u);
    EXPECT_GT(std::stod(last[1]), 500.0);
}

// Isochoric cooling of the fractionating basalt from 1220 to 1100 °C,
// starting at 20 bar with its pressure stop at 1 bar: its volume holds the
// pressure at the fluid's saturation, near 8 bar, where the crystals the
// cooling makes give off more fluid, and the pressure rises again. The run
// ends when the pressure passes its start, no step at the engine's limit
// (main let the pressure fall to 1 bar at the first step, where the volume
// came to 932 cm3 instead of 37.5, and wrote every later step at 1 bar).
TEST_F(BatchRunGuardsTest, AnIsochoricCoolingHoldsItsVolumeAtTheFluidsSaturation) {
    std::string err = Run(FixtureWithLines("basalt-1kbar-fractional.orv",
                                           {{2, " 1493.15,      20,           1373.15,     -5"},
                                            {3, " 1,            0,            0"},
                                            {61, "Isobaric       ,            False"},
                                            {64, "Isochoric      ,            True,         0,            0"}}));
    EXPECT_EQ(Rc("run"), 0) << err;
    EXPECT_NE(err.find("message: The pressure moved to "), std::string::npos) << err;
    EXPECT_NE(err.find(" bar, back past its start of 20.00 bar and away from its stop of 1.00 bar."),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("message: Execution completed!"), std::string::npos) << err;
    EXPECT_EQ(err.find("The path cannot reach its stop"), std::string::npos) << err;
    int steps = 0;
    double lowest = 1e300;
    for (const std::string& line : test::Lines(ReadText(dir_ / "work" / "Bulk.csv"))) {
        std::vector<std::string> f = test::Fields(line);
        if (!test::IsStepRow(f) || f[0] == "0") continue;
        ++steps;
        lowest = std::min(lowest, std::stod(f[2]));
        EXPECT_LT(std::stod(f[4]), 40.0) << "step " << f[0];  // cm3: a system of condensed phases
    }
    EXPECT_GT(steps, StalledPathSteps);
    EXPECT_GT(lowest, 5.0);
}

// A real disk that fills during the run: a 64 kB file system of the test's
// own holds the working directory. The run stops with a message naming the
// file the disk refused, and the four files end at the same step, each on a
// whole line. The file system exists in a child process's namespace only,
// so the child checks the files; its exit status says which check failed
// (the test is skipped where such a namespace is not allowed).
TEST_F(BatchRunGuardsTest, ARunOnADiskThatFillsLeavesFilesThatAgree) {
    WriteText(dir_ / "in.orv", ReadText(test::TestDataDir() / "basalt-1kbar-fmq-fractional-bench.orv"));
    const fs::path work = dir_ / "work";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!test::EnterPrivateMountNamespace()) ::_exit(77);
        if (::mount("orva-test", work.c_str(), "tmpfs", 0, "size=64k") != 0) ::_exit(77);
        const std::string command = "ORVA_FP_TRAPS=1 \"" + batch_ + "\" \"" + (dir_ / "in.orv").string() + "\" \"" +
                                    work.string() + "\" > \"" + (dir_ / "run.out").string() + "\" 2> \"" +
                                    (dir_ / "run.err").string() + "\"";
        const int rc = std::system(command.c_str());
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 1) ::_exit(1);
        const std::string err = ReadText(dir_ / "run.err");
        const std::string told = " No space left on device / The result files are cut back to step ";
        const std::size_t at = err.find(told);
        if (at == std::string::npos) ::_exit(2);
        const std::string toldStep = err.substr(at + told.size(), err.find(',', at + told.size()) - at - told.size());
        if (err.find(", the last step all four hold whole; the calculation stops.", at) == std::string::npos)
            ::_exit(2);
        // The last step each file holds: the report's last "Step: " block and
        // each table's last row.
        std::vector<std::string> last;
        const std::string report = ReadText(work / "Output.txt");
        const std::size_t block = report.rfind("\r\nStep: ");
        if (block == std::string::npos) ::_exit(3);
        last.push_back(report.substr(block + 8, report.find(' ', block + 8) - block - 8));
        for (const char* table : {"Liquid.csv", "Solids.csv", "Bulk.csv"}) {
            const std::string text = ReadText(work / table);
            if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) ::_exit(4);
            const std::vector<std::string> lines = test::Lines(text);
            last.push_back(test::Fields(lines.back())[0]);
        }
        // A step's block ends with its trace values 16..40, each followed by
        // a tab, on a line left open.
        const std::string lastLine = report.substr(report.rfind("\r\n") + 2);
        if (report.find("TRACE ELEMENT CONCENTRATIONS IN LIQUID:", block) == std::string::npos ||
            std::count(lastLine.begin(), lastLine.end(), '\t') != 25 || lastLine.back() != '\t')
            ::_exit(4);
        for (const std::string& l : last)
            if (l != last[0] || std::atoi(l.c_str()) < 2) ::_exit(5);
        // The message names the step the files end with.
        if (toldStep != last[0]) ::_exit(7);
        // The disk filled before the run's end: the benchmark has 41 steps.
        if (std::atoi(last[0].c_str()) >= 41) ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace for an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: exit status not 1, 2: no message naming the full disk, 3: no step in "
                                         "the report, 4: a file ends inside a line, 5: the files end at different "
                                         "steps, 6: the disk did not fill, 7: the message names another step\n"
                                      << ReadText(dir_ / "run.err");
}

// A saved-input file whose T stop is 100000 K, which the T stop box would
// refuse (it takes 400 to 2500 \xC2\xB0C): the file is refused as it is read,
// with the line and the value, and nothing runs, instead of a heating path
// of thousands of steps to 16000 \xC2\xB0C with a message at each.
TEST_F(BatchRunGuardsTest, AFileHoldingAValueNoBoxTakesIsRefusedAsItIsRead) {
    std::string err = Run(FixtureWithLines("basalt-1kbar-fractional.orv",
                                           {{2, " 1573.15,      1000,         100000,       5"}}));
    EXPECT_EQ(Rc("run"), 2) << err;
    EXPECT_NE(err.find(": Invalid property value 100000 in line 2\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("message:"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "work" / "Output.txt"));
}

// A buffered assimilation run whose solid assimilant (50 g at 25 \xC2\xB0C per
// step) cools the magma below 300 \xC2\xB0C, where the buffers are not defined:
// it ends there with a note that says so, once, through the real engine,
// instead of going on unbuffered to its last step or saying that the user
// specified no valid T or P.
TEST_F(BatchRunGuardsTest, ABufferedRunCooledBelowTheBuffersEndsThereWithOneNote) {
    std::string err = Run(FixtureWithLines("basalt-assimilation.orv", {{67, "FO2:           ,            Q-Fa-Mt"},
                                                                       {71, "T solid assimilant   ,       298.15"},
                                                                       {72, "AssimSteps     ,             30"},
                                                                       {73, "Assim Liq Mass/step , 0"},
                                                                       {74, "Assim Sol Mass/step , 50"},
                                                                       {75, "Mass Erupted/step ,    0"}}));
    EXPECT_EQ(Rc("run"), 0) << err;
    EXPECT_EQ(Count(err, "No valid T and/or P specified!"), 0) << err;
    EXPECT_EQ(Count(err, "The oxygen buffer Q-Fa-Mt is not defined at "), 1) << err;
    EXPECT_EQ(Count(err, "Execution completed!"), 1) << err;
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
