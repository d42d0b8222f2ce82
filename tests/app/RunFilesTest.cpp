// What a real run leaves in its folder when the disk fills (and the system
// refuses to cut the files back) or the program is killed while it starts:
// the basalt cooled fractionally at 1 kbar in 40 °C steps, through the real
// engine and results writer, in this process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/ExecuteCommand.h"
#include "app/RunDriver.h"
#include "app/inputs/RunInputs.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/SharedState.h"
#include "database/PhaseOptions.h"
#include "output/ResultFiles.h"
#include "output/ResultsWriter.h"
#include "support/Fixtures.h"
#include "support/GoOnHost.h"
#include "support/TestFiles.h"
#include "support/WorkingFile.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

constexpr std::array<const char*, 4> kResultFiles = {"Output.txt", "Liquid.csv", "Solids.csv", "Bulk.csv"};

class RunFilesTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        SetHost(&goOn);
        dir_ = test::ScratchDir("orva-run-files-");
        cwd_ = fs::current_path();
    }
    void TearDown() override {
        RunEngine = {};
        ResultFileRoomForTests = nullptr;
        ResultFileOpenedForTests = nullptr;
        ResultFileCutBackErrorForTests = nullptr;
        fs::current_path(cwd_);
        SetHost(&hostScript);
        fs::remove_all(dir_);
        CleanState::TearDown();
    }

    // Start-up on the fractional basalt, the test's changes, then Execute.
    void Run(const std::function<void()>& change = {}) {
        ResetSharedState();
        ASSERT_EQ(test::StartOnSavedInput(dir_.string(),
                                          (test::TestDataDir() / "basalt-1kbar-fractional.orv").string()),
                  "");
        UpdatePhaseConstants();
        if (change) change();
        goOn.messages.clear();
        StartStopClick(IntensiveBoxText(0), IntensiveBoxText(3));
        fs::current_path(cwd_);
    }

    // A whole run: each file's size after each call of the writer (the
    // heads first) and each file's content at the end.
    void RunWhole(std::vector<std::array<std::uintmax_t, 4>>& sizes, std::array<std::string, 4>& whole) {
        RunEngine.OutputResults = [&](std::string& Text, StepRecord& step) {
            OutputResults(Text, step);
            std::array<std::uintmax_t, 4> s{};
            for (std::size_t k = 0; k < kResultFiles.size(); ++k) s[k] = fs::file_size(dir_ / kResultFiles[k]);
            sizes.push_back(s);
        };
        Run();
        for (std::size_t k = 0; k < kResultFiles.size(); ++k) whole[k] = ReadText(dir_ / kResultFiles[k]);
    }

    test::GoOnHost goOn;
    fs::path dir_, cwd_;
};

// The disk fills while the heads, the first step or the third step is
// written, in each of the four files in turn: the run stops with a message
// that names the file and says what the four hold, and every file is left
// exactly as it stood after the last call they all took whole (empty when
// the disk filled in the heads), whole and in agreement with the others.
TEST_F(RunFilesTest, AFullDiskLeavesEveryFileAtTheLastStepAllFourHoldWhole) {
    // A whole run first.
    std::vector<std::array<std::uintmax_t, 4>> sizes;
    std::array<std::string, 4> whole;
    RunWhole(sizes, whole);
    ASSERT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_GE(sizes.size(), 5u);  // the heads and at least four steps

    struct Stage {
        const char* what;
        std::size_t call;  // the writer's call the disk fills in (0: the heads)
        std::string told;
    } stages[] = {
        {"in the heads", 0,
         "The result files are empty: the disk was full before their headers were written whole; the calculation "
         "stops."},
        {"in the first step", 1,
         "The result files are cut back to their headers and the starting state: the disk was full before the "
         "first step was written whole; the calculation stops."},
        {"in the third step", 3,
         "The result files are cut back to step 2, the last step all four hold whole; the calculation stops."},
    };
    for (const Stage& stage : stages) {
        for (std::size_t failing = 0; failing < kResultFiles.size(); ++failing) {
            SCOPED_TRACE(std::string(kResultFiles[failing]) + ", " + stage.what);
            // Room for the calls before and half of this one.
            const std::uintmax_t before = stage.call == 0 ? 0 : sizes[stage.call - 1][failing];
            const std::uintmax_t room = before + (sizes[stage.call][failing] - before) / 2;
            ResultFileRoomForTests = [&](const std::string& name) {
                return name == kResultFiles[failing] ? room : UINT64_MAX;
            };
            RunEngine = {};
            Run();
            ResultFileRoomForTests = nullptr;

            EXPECT_EQ(goOn.status, " Calculation aborted.");
            ASSERT_FALSE(goOn.messages.empty());
            EXPECT_EQ(goOn.messages.back().text,
                      "I/O error: " + std::string(kResultFiles[failing]) + " No space left on device\r\n" + stage.told);
            EXPECT_EQ(goOn.messages.back().icon, MsgIcon::None);
            for (std::size_t k = 0; k < kResultFiles.size(); ++k) {
                const std::uintmax_t held = stage.call == 0 ? 0 : sizes[stage.call - 1][k];
                EXPECT_EQ(ReadText(dir_ / kResultFiles[k]), whole[k].substr(0, held)) << kResultFiles[k];
            }
            EXPECT_FALSE(RunFiles.Output.IsOpen());
        }
    }
}

// The disk fills while Bulk.csv takes the third step, and the system
// refuses to cut back the report and Liquid.csv as well (EIO): the message
// says which files could not be cut back and where each ends, and the files
// are as it says. The report's failed step is closed by its failure line,
// which names the fault once.
TEST_F(RunFilesTest, ACutBackTheSystemRefusesIsToldAsItIs) {
    std::vector<std::array<std::uintmax_t, 4>> sizes;
    std::array<std::string, 4> whole;
    RunWhole(sizes, whole);
    ASSERT_GE(sizes.size(), 5u);

    const std::uintmax_t room = sizes[2][3] + (sizes[3][3] - sizes[2][3]) / 2;
    ResultFileRoomForTests = [&](const std::string& name) { return name == "Bulk.csv" ? room : UINT64_MAX; };
    ResultFileCutBackErrorForTests = [](const std::string& name) {
        return name == "Output.txt" || name == "Liquid.csv" ? EIO : 0;
    };
    RunEngine = {};
    Run();
    ResultFileRoomForTests = nullptr;
    ResultFileCutBackErrorForTests = nullptr;

    EXPECT_EQ(goOn.status, " Calculation aborted.");
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text,
              "I/O error: Bulk.csv No space left on device\r\n"
              "Output.txt could not be cut back (Input/output error): it ends with step 3.\r\n"
              "Liquid.csv could not be cut back (Input/output error): it ends with step 3.\r\n"
              "The other result files are cut back to step 2, the last step all four held whole; the calculation "
              "stops.");
    // The report holds the third step's block, closed by its failure line.
    EXPECT_EQ(ReadText(dir_ / "Output.txt"),
              whole[0].substr(0, sizes[3][0]) + "\r\nSTEP FAILED: Device I/O error; the run stops here.\r\n");
    EXPECT_EQ(ReadText(dir_ / "Liquid.csv"), whole[1].substr(0, sizes[3][1]));
    EXPECT_EQ(ReadText(dir_ / "Solids.csv"), whole[2].substr(0, sizes[2][2]));
    EXPECT_EQ(ReadText(dir_ / "Bulk.csv"), whole[3].substr(0, sizes[2][3]));
}

// The same before the first step is whole: the disk fills while Bulk.csv
// takes the heads or the first step, and the system refuses to cut back the
// report. The message says where the report ends and that the others are
// empty or hold their headers and the starting state, as they do.
TEST_F(RunFilesTest, ACutBackRefusedBeforeTheFirstStepIsToldAsItIs) {
    std::vector<std::array<std::uintmax_t, 4>> sizes;
    std::array<std::string, 4> whole;
    RunWhole(sizes, whole);
    ASSERT_GE(sizes.size(), 3u);

    struct Stage {
        const char* what;
        std::size_t call;
        std::string told;
    } stages[] = {
        {"in the heads", 0,
         "Output.txt could not be cut back (Input/output error): it ends with its headers and the starting "
         "state.\r\nThe other result files are emptied, as the four never held their headers whole; the "
         "calculation stops."},
        {"in the first step", 1,
         "Output.txt could not be cut back (Input/output error): it ends with step 1.\r\nThe other result files "
         "are cut back to their headers and the starting state, before the first step; the calculation stops."},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        const std::uintmax_t before = stage.call == 0 ? 0 : sizes[stage.call - 1][3];
        const std::uintmax_t room = before + (sizes[stage.call][3] - before) / 2;
        ResultFileRoomForTests = [&](const std::string& name) { return name == "Bulk.csv" ? room : UINT64_MAX; };
        ResultFileCutBackErrorForTests = [](const std::string& name) { return name == "Output.txt" ? EIO : 0; };
        RunEngine = {};
        Run();
        ResultFileRoomForTests = nullptr;
        ResultFileCutBackErrorForTests = nullptr;

        ASSERT_FALSE(goOn.messages.empty());
        EXPECT_EQ(goOn.messages.back().text, "I/O error: Bulk.csv No space left on device\r\n" + stage.told);
        // The report holds the call the disk filled in, closed by its
        // failure line; the tables what the four held whole.
        const std::string report = ReadText(dir_ / "Output.txt");
        const std::size_t written = sizes[stage.call][0];
        EXPECT_EQ(report.substr(0, written), whole[0].substr(0, written));
        EXPECT_NE(report.find("STEP FAILED: Device I/O error; the run stops here.\r\n", written), std::string::npos);
        for (std::size_t k = 1; k < kResultFiles.size(); ++k)
            EXPECT_EQ(ReadText(dir_ / kResultFiles[k]), whole[k].substr(0, stage.call == 0 ? 0 : sizes[stage.call - 1][k]))
                << kResultFiles[k];
    }
}

// A run whose fault comes before its files are open (a magma whose oxides
// weigh more than the arithmetic holds) reports that fault, not the full
// disk of the run before it.
TEST_F(RunFilesTest, ARunAfterAFullDiskReportsItsOwnFault) {
    ResultFileRoomForTests = [](const std::string& name) { return name == "Output.txt" ? 0 : UINT64_MAX; };
    Run();
    ResultFileRoomForTests = nullptr;
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text.rfind("I/O error: Output.txt No space left on device", 0), 0u);

    Run([] {
        LiquidWt(SiO2Oxide) = 1e308;
        LiquidWt(Al2O3Oxide) = 1e308;
    });
    EXPECT_EQ(goOn.status, " Calculation aborted.");
    ASSERT_FALSE(goOn.messages.empty());
    EXPECT_EQ(goOn.messages.back().text, "Overflow error in subroutine Crystallize\r\nTry modifying input parameters");
}

// The program killed between the result files' opens (as by SIGKILL): the
// folder holds the new run's working copy and the files it had opened, and
// nothing of the previous run's results beside them.
TEST_F(RunFilesTest, AKillBetweenTheOpensLeavesTheFilesOfOneRun) {
    for (const char* lastOpened : {"Output.txt", "Solids.csv"}) {
        SCOPED_TRACE(std::string("killed after opening ") + lastOpened);
        for (const char* name : kResultFiles) std::ofstream(dir_ / name) << "previous run\r\n";
        std::ofstream(dir_ / "Reset.orv") << "previous inputs\r\n";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ResultFileOpenedForTests = [lastOpened](const std::string& name) {
                if (name == lastOpened) ::raise(SIGKILL);
            };
            Run();
            ::_exit(3);  // the kill never came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        EXPECT_EQ(ReadText(dir_ / "Reset.orv").rfind("Data from last start of execution", 0), 0u);
        bool opened = true;
        for (const char* name : kResultFiles) {
            SCOPED_TRACE(name);
            if (opened) {
                ASSERT_TRUE(fs::exists(dir_ / name));
                EXPECT_EQ(fs::file_size(dir_ / name), 0u);
            } else {
                EXPECT_FALSE(fs::exists(dir_ / name));
            }
            opened = opened && std::string(name) != lastOpened;
        }
    }
}

}  // namespace
}  // namespace orva
