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

// The disk fills while the third step is written, in each of the four files
// in turn: the run stops with a message that names the file, and every file
// is left exactly as it stood after the second step, whole and in agreement
// with the others.
TEST_F(RunFilesTest, AFullDiskLeavesEveryFileAtTheLastStepAllFourHoldWhole) {
    // A whole run first.
    std::vector<std::array<std::uintmax_t, 4>> sizes;
    std::array<std::string, 4> whole;
    RunWhole(sizes, whole);
    ASSERT_EQ(goOn.status, " Finding stable assemblage... Done.");
    ASSERT_GE(sizes.size(), 5u);  // the heads and at least four steps

    for (std::size_t failing = 0; failing < kResultFiles.size(); ++failing) {
        SCOPED_TRACE(kResultFiles[failing]);
        // Room for the heads, two steps and half of the third.
        const std::uintmax_t room = sizes[2][failing] + (sizes[3][failing] - sizes[2][failing]) / 2;
        ResultFileRoomForTests = [&](const std::string& name) {
            return name == kResultFiles[failing] ? room : UINT64_MAX;
        };
        RunEngine = {};
        Run();
        ResultFileRoomForTests = nullptr;

        EXPECT_EQ(goOn.status, " Calculation aborted.");
        ASSERT_FALSE(goOn.messages.empty());
        EXPECT_EQ(goOn.messages.back().text,
                  "I/O error: " + std::string(kResultFiles[failing]) +
                      " No space left on device\r\nThe result files are cut back to the last step they all hold "
                      "whole; the calculation stops.");
        EXPECT_EQ(goOn.messages.back().icon, MsgIcon::None);
        for (std::size_t k = 0; k < kResultFiles.size(); ++k)
            EXPECT_EQ(ReadText(dir_ / kResultFiles[k]), whole[k].substr(0, sizes[2][k])) << kResultFiles[k];
        EXPECT_FALSE(RunFiles.Output.IsOpen());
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
