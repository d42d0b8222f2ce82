#include "app/files/FileCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/RunInputs.h"
#include "app/files/Directories.h"
#include "app/files/FileFixture.h"
#include "app/files/SavedInputFile.h"
#include "common/Flags.h"
#include "common/PlotHistories.h"

namespace orva {
namespace {

class FileCommandsTest : public test::FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        // A first start without a working copy, then a first save.
        double Tk = 0, Pb = 0;
        ResetData(Tk, Pb);
        SaveData();
        hostScript.messages.clear();
        hostScript.beeps = 0;
        hostScript.events.clear();
    }
    std::string WorkingCopy() { return ReadBytes(inProg("Reset.orv")); }
    // The rich inputs as a file at richPath(), memory back at the defaults.
    std::string WriteRichFile() {
        SavedInputs before;
        CaptureSavedInputs(before);
        FillRichInputs();
        UpdateDisplay();
        std::string rich = MemoryAsFile();
        WriteBytes(richPath(), rich);
        ApplySavedInputs(before);
        UpdatePhaseConstants();
        return rich;
    }
    static std::string MemoryAsFile() {
        SavedInputs s;
        CaptureSavedInputs(s);
        return FormatSavedInputFile(s);
    }
};

TEST_F(FileCommandsTest, OpenMakesTheChosenFileTheWorkingCopyAndTheInputs) {
    std::string rich = WriteRichFile();
    AFMHistory(0, 1) = 5;
    SpiderY(3) = 2.0f;
    StepNumber = 9;
    LiquidIsotope(2) = 0.7;
    InputsLoaded = true;  // not the first read since start-up
    hostScript.ChooseFileAnswer(richPath());
    mnuOpen_Click();
    EXPECT_TRUE(hostScript.messages.empty());

    ASSERT_EQ(hostScript.fileDialogs.size(), 1u);
    const FileDialogRequest& d = hostScript.fileDialogs[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.initialDir, prog());
    EXPECT_EQ(d.filter, "Reset files (*.orv)|*.orv|All Files (*.*)|*.*");
    EXPECT_EQ(d.defaultExt, ".orv");
    EXPECT_EQ(d.fileName, "*.orv");

    EXPECT_EQ(WorkingCopy(), rich);
    EXPECT_FALSE(Exists(inProg("Reset.tmp")));
    EXPECT_EQ(UserFilePath, richPath());
    EXPECT_EQ(UserFileTitle, "rich.orv");
    EXPECT_EQ(UserDir, commaDir());
    EXPECT_EQ(caption, "Orva - rich.orv");
    // The file's T start and P start become the current state.
    EXPECT_EQ(CurrentT, 1423.15);
    EXPECT_EQ(CurrentP, 2500.5);
    // Not the first read: the saved path and assimilation stand.
    EXPECT_TRUE(IsentropicFlag);
    EXPECT_TRUE(AssimilateFlag);
    EXPECT_EQ(AFMHistory(0, 1), 0);
    EXPECT_EQ(SpiderY(3), 0.0f);
    EXPECT_EQ(StepNumber, 9);
    EXPECT_EQ(LiquidIsotope(2), 0.0);
    EXPECT_EQ(std::filesystem::current_path().string(), prog());
    // Saving at once writes the same file back.
    SaveData();
    EXPECT_EQ(WorkingCopy(), rich);
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing) {
    std::string before = MemoryAsFile();
    std::string working = WorkingCopy();
    hostScript.ChooseFileAnswer("");
    mnuOpen_Click();
    hostScript.ChooseFileAnswer("");
    mnuSaveInputAs_Click();
    hostScript.ChooseFileAnswer("");
    mnuSaveLastRun_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(MemoryAsFile(), before);
    EXPECT_EQ(WorkingCopy(), working);
    EXPECT_EQ(UserFileTitle, "Reset.orv");
}

TEST_F(FileCommandsTest, OpeningTheWorkingCopyItselfKeepsIt) {
    std::string working = WorkingCopy();
    hostScript.ChooseFileAnswer(inProg("Reset.orv"));
    mnuOpen_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(WorkingCopy(), working);
    EXPECT_EQ(UserFileTitle, "Reset.orv");
}

TEST_F(FileCommandsTest, FailedOpenLeavesLocationHistoriesAndInputsAlone) {
    WriteBytes(inUser("bad.orv"), "not a saved-input file\r\n");
    AFMHistory(0, 1) = 5;
    std::string before = MemoryAsFile();
    hostScript.ChooseFileAnswer(inUser("bad.orv"));
    mnuOpen_Click();
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text.substr(0, 22), "Input past end of file");
    EXPECT_EQ(UserFileTitle, "Reset.orv");
    EXPECT_EQ(AFMHistory(0, 1), 5);
    EXPECT_EQ(MemoryAsFile(), before);
    EXPECT_GE(refreshes, 1);  // the display is refreshed all the same
}

TEST_F(FileCommandsTest, ChosenFileThatCannotBeReadShowsTheSystemsDescription) {
    std::filesystem::create_directories(inUser("folder.orv"));
    struct Case {
        const char* what;
        std::string path;
        std::string message;
        MsgIcon icon;
    } cases[] = {
        {"a file that is not there", inUser("gone.orv"), "No such file or directory", MsgIcon::None},
        {"a folder", inUser("folder.orv"), "Is a directory", MsgIcon::None},
        // A device that never ends is read no further than a saved-input
        // file can be long.
        {"an endless device", "/dev/zero",
         "File too large to be a saved-input file (over 128 KB) error opening or reading RESET.ORV\r\n"
         "   Check all input values for correctness",
         MsgIcon::Warning},
    };
    std::string before = MemoryAsFile();
    std::string working = WorkingCopy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        hostScript.ChooseFileAnswer(c.path);
        mnuOpen_Click();
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, c.message);
        EXPECT_EQ(hostScript.messages[0].icon, c.icon);
        EXPECT_EQ(MemoryAsFile(), before);
        EXPECT_EQ(WorkingCopy(), working);
        EXPECT_EQ(UserFileTitle, "Reset.orv");
    }
}

TEST_F(FileCommandsTest, VanishedRememberedDirectoryFallsBackSilently) {
    UserDir = inUser("removed");
    hostScript.ChooseFileAnswer("");
    mnuOpen_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(hostScript.fileDialogs[0].initialDir, prog());
    EXPECT_EQ(UserDir, prog());
}

TEST_F(FileCommandsTest, SaveCopiesTheWorkingCopyToTheRememberedFile) {
    struct Case {
        const char* what;
        std::string path, dir, target;
    } cases[] = {
        {"absolute remembered path", inUser("mine.orv"), user(), inUser("mine.orv")},
        // the start-up "Reset.orv" is taken against the remembered directory
        {"relative remembered path", "Reset.orv", user(), inUser("Reset.orv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserFilePath = c.path;
        UserDir = c.dir;
        TStart = 1500.0;
        mnuSave_Click();
        EXPECT_TRUE(hostScript.messages.empty());
        EXPECT_EQ(ReadBytes(c.target), WorkingCopy());
        EXPECT_EQ(Lines(WorkingCopy())[1].substr(0, 5), " 1500");
        EXPECT_FALSE(Exists(inProg("Reset.tmp")));
        EXPECT_EQ(std::filesystem::current_path().string(), user());
    }
}

TEST_F(FileCommandsTest, SaveStopsWhenTheWorkingCopyWasNotWritten) {
    WriteBytes(inUser("mine.orv"), "the user's own file");
    UserFilePath = inUser("mine.orv");
    UserDir = user();
    std::filesystem::create_directories(inProg("Reset.tmp"));  // blocks the writer
    mnuSave_Click();
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text.substr(0, 21), "I/O error: Reset.orv ");
    EXPECT_EQ(ReadBytes(inUser("mine.orv")), "the user's own file");
}

TEST_F(FileCommandsTest, SaveAsWritesTheChosenFileAndRemembersIt) {
    TStart = 1400.0;
    hostScript.ChooseFileAnswer(inUser("new.orv"));
    mnuSaveInputAs_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    ASSERT_EQ(hostScript.fileDialogs.size(), 1u);
    EXPECT_TRUE(hostScript.fileDialogs[0].save);
    EXPECT_TRUE(hostScript.fileDialogs[0].overwritePrompt);
    EXPECT_EQ(hostScript.fileDialogs[0].fileName, "*.orv");
    std::string saved = ReadBytes(inUser("new.orv"));
    EXPECT_EQ(saved, WorkingCopy());
    auto lines = Lines(saved);
    EXPECT_EQ(lines[181], "new.orv");
    EXPECT_EQ(lines[182], inUser("new.orv"));
    EXPECT_EQ(lines[184], user());
    EXPECT_EQ(caption, "Orva - new.orv");
    EXPECT_EQ(UserFilePath, inUser("new.orv"));
}

TEST_F(FileCommandsTest, SaveAsOntoTheWorkingCopyKeepsItWhole) {
    hostScript.ChooseFileAnswer(inProg("Reset.orv"));
    mnuSaveInputAs_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(Lines(WorkingCopy()).size(), 185u);
    EXPECT_EQ(Lines(WorkingCopy())[182], inProg("Reset.orv"));
}

TEST_F(FileCommandsTest, FailedSaveAsKeepsThePreviousRememberedFile) {
    std::filesystem::create_directories(inProg("Reset.tmp"));
    hostScript.ChooseFileAnswer(inUser("new.orv"));
    mnuSaveInputAs_Click();
    EXPECT_EQ(hostScript.messages.size(), 1u);
    EXPECT_FALSE(Exists(inUser("new.orv")));
    EXPECT_EQ(UserFileTitle, "Reset.orv");
    EXPECT_EQ(UserDir, prog());
}

TEST_F(FileCommandsTest, ResetRereadsTheWorkingCopyButNotTheCurrentState) {
    TStart = 1500.0;
    SaveData();
    TStart = 1600.0;
    CurrentT = 900.0;
    CurrentP = 800.0;
    Reset_Click();
    EXPECT_EQ(TStart, 1500.0);
    EXPECT_EQ(CurrentT, 900.0);
    EXPECT_EQ(CurrentP, 800.0);
}

TEST_F(FileCommandsTest, ViewShowsTheReportWithALineEndAfterEveryLine) {
    WriteBytes(inProg("Output.txt"), "Orva run\r\nstep 1\nlast line");
    std::filesystem::current_path(user());
    mnuViewOutput_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(outputPane, "Orva run\r\nstep 1\r\nlast line\r\n");
    // The directory current at the start is remembered and current again.
    EXPECT_EQ(UserDir, user());
    EXPECT_EQ(std::filesystem::current_path().string(), user());
}

TEST_F(FileCommandsTest, MissingReportIsReportedByEachCommand) {
    mnuViewOutput_Click();
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "I/O error: Output.txt No such file or directory");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(outputShown, 0);

    AbortFlag = false;
    hostScript.ChooseFileAnswer(inUser("copy.txt"));
    mnuSaveLastRun_Click();
    ASSERT_EQ(hostScript.messages.size(), 2u);
    EXPECT_EQ(hostScript.messages[1].text,
              "Output.txt not found in program directory!\r\nFile either has been deleted or not yet created by program.");
    EXPECT_EQ(hostScript.messages[1].icon, MsgIcon::Warning);

    // Print warns once, before it looks for the file.
    mnuPrint_Click();
    mnuPrint_Click();
    ASSERT_EQ(hostScript.messages.size(), 5u);
    EXPECT_EQ(hostScript.messages[2].text,
              "Printer services are limited...\r\nYou can get better output by importing\r\n"
              "the 'Output.txt' file into any common text editor.");
    EXPECT_EQ(hostScript.messages[2].icon, MsgIcon::Warning);
    EXPECT_EQ(hostScript.messages[3].text, "I/O error: Output.txt No such file or directory");
    EXPECT_EQ(hostScript.messages[4].text, "I/O error: Output.txt No such file or directory");
    EXPECT_EQ(hostScript.printerDialogs, 0);
}

TEST_F(FileCommandsTest, SaveLastExecutionCopiesTheReport) {
    WriteBytes(inProg("Output.txt"), "report\r\n");
    struct Case {
        const char* what;
        std::string target;
    } cases[] = {
        {"a user file", inUser("run1.txt")},
        {"the report itself", inProg("Output.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.ChooseFileAnswer(c.target);
        mnuSaveLastRun_Click();
        EXPECT_TRUE(hostScript.messages.empty());
        EXPECT_EQ(ReadBytes(c.target), "report\r\n");
        EXPECT_FALSE(Exists(inProg("Output.tmp")));
        EXPECT_EQ(UserDir, DirectoryOf(c.target));
    }
    EXPECT_EQ(hostScript.fileDialogs[0].filter, "Output files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(hostScript.fileDialogs[0].fileName, "*.txt");
    EXPECT_TRUE(hostScript.fileDialogs[0].overwritePrompt);
}

TEST_F(FileCommandsTest, PrintSendsTheReportInCourierSixPoint) {
    WriteBytes(inProg("Output.txt"), "line 1\nline 2");
    UserDir = user();
    hostScript.ChoosePrinterAnswer(false);
    mnuPrint_Click();  // warning, then the cancelled printer dialog
    EXPECT_TRUE(hostScript.printed.empty());
    hostScript.ChoosePrinterAnswer(true);
    mnuPrint_Click();
    ASSERT_EQ(hostScript.printed.size(), 1u);
    EXPECT_EQ(hostScript.printed[0].text, "line 1\r\nline 2\r\n");
    EXPECT_EQ(hostScript.printed[0].fontName, "Courier");
    EXPECT_EQ(hostScript.printed[0].pointSize, 6.0);
    EXPECT_EQ(hostScript.messages.size(), 1u);  // the warning, once
    EXPECT_EQ(std::filesystem::current_path().string(), user());

    hostScript.printFailure = "Printer out of paper";
    hostScript.ChoosePrinterAnswer(true);
    mnuPrint_Click();
    ASSERT_EQ(hostScript.messages.size(), 2u);
    EXPECT_EQ(hostScript.messages[1].text, "Printer out of paper");
    EXPECT_EQ(hostScript.messages[1].icon, MsgIcon::None);
}

}  // namespace
}  // namespace orva
