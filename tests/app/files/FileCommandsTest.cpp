#include "app/files/FileCommands.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/files/Directories.h"
#include "app/files/FileFixture.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Flags.h"
#include "common/PlotHistories.h"
#include "support/PrivateMount.h"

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

TEST_F(FileCommandsTest, DialogsStartAmongTheDocumentsUntilAFileIsChosen) {
    // The remembered directory is the program directory (as at a first
    // start): Open, Save As and Save Last Execution start in the documents
    // folder.
    struct Documents {
        explicit Documents(const std::string& dir) { UserDocumentsDir = dir; }
        ~Documents() { UserDocumentsDir.clear(); }
    } documents(user());
    WriteBytes(inProg("Output.txt"), "report\r\n");
    hostScript.ChooseFileAnswer("");
    mnuOpen_Click();
    hostScript.ChooseFileAnswer("");
    mnuSaveInputAs_Click();
    hostScript.ChooseFileAnswer("");
    mnuSaveLastRun_Click();
    ASSERT_EQ(hostScript.fileDialogs.size(), 3u);
    for (const FileDialogRequest& d : hostScript.fileDialogs) EXPECT_EQ(d.initialDir, user());

    // A chosen file's directory wins from then on, also when read back from
    // the working copy at the next start.
    WriteRichFile();
    hostScript.ChooseFileAnswer(richPath());
    mnuOpen_Click();
    hostScript.ChooseFileAnswer("");
    mnuSaveInputAs_Click();
    EXPECT_EQ(hostScript.fileDialogs.back().initialDir, commaDir());
    double Tk = 0, Pb = 0;
    ResetData(Tk, Pb);
    hostScript.ChooseFileAnswer("");
    mnuOpen_Click();
    EXPECT_EQ(hostScript.fileDialogs.back().initialDir, commaDir());

    // Without a documents folder the dialogs start in the remembered one.
    UserDocumentsDir.clear();
    UserDir = prog();
    hostScript.ChooseFileAnswer("");
    mnuOpen_Click();
    EXPECT_EQ(hostScript.fileDialogs.back().initialDir, prog());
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

// Every file written for the user replaces the old one only once it is
// complete: on a disk that fills up during the write the old file stays
// whole, no partial file is left beside it, and the remembered location is
// the one from before.
TEST_F(FileCommandsTest, AFullDiskLeavesTheUsersFileWholeAndTheLocationUnchanged) {
    namespace fs = std::filesystem;
    // Room for 4 kB in the user's folder: less than any saved-input file
    // or report written here.
    DiskRoomForTests = [this](const std::string& path) {
        return path.rfind(user(), 0) == 0 ? std::size_t{4096} : std::size_t(-1);
    };
    std::string report(20000, 'r');
    WriteBytes(inProg("Output.txt"), report);
    const std::string old = "the user's own file, as it was saved before\r\n";
    struct Case {
        const char* what;
        void (*command)();
        std::string target;
        bool dialog;
    } cases[] = {
        {"Save", mnuSave_Click, inUser("mine.orv"), false},
        // Save As onto an existing file, while another one is remembered.
        {"Save As", mnuSaveInputAs_Click, inUser("mine.orv"), true},
        {"Save Last Execution As", mnuSaveLastRun_Click, inUser("run.txt"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(c.target, old);
        UserFilePath = inUser("mine.orv");
        UserFileTitle = "mine.orv";
        UserDir = user();
        UserDrive = DriveOf(user());
        caption = "Orva - mine.orv";
        if (c.dialog) hostScript.ChooseFileAnswer(c.target);
        if (c.command == mnuSaveInputAs_Click) UserFilePath = inUser("other.orv");
        std::string rememberedPath = UserFilePath;
        hostScript.messages.clear();
        c.command();

        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, "No space left on device");
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
        EXPECT_EQ(ReadBytes(c.target), old);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(user()))
            if (e.path().string() != c.target && e.is_regular_file()) left.push_back(e.path().string());
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_EQ(UserFilePath, rememberedPath);
        EXPECT_EQ(UserDir, user());
        EXPECT_EQ(caption, "Orva - mine.orv");
        // The working copy names the remembered file, not the one that
        // failed.
        if (c.command != mnuSaveLastRun_Click) {
            EXPECT_EQ(Lines(WorkingCopy())[182], rememberedPath);
        }
        fs::remove(c.target);
    }
    DiskRoomForTests = nullptr;
}

// Save As onto a file on a real, nearly full disk: a 12 kB tmpfs holding the
// user's 8 kB file. Writing the 13 kB saved-input file over it in place
// would cut it at the disk's end; the replacement fails whole instead. The
// disk is mounted in a child process's own namespace (skipped where that
// is not allowed); the child's exit status tells which check failed.
TEST_F(FileCommandsTest, SaveAsOnARealFullDiskLeavesTheOldFileWhole) {
    const std::string disk = inUser("disk");
    std::filesystem::create_directories(disk);
    const std::string target = disk + "/mine.orv";
    const std::string old(8000, 'o');
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!test::EnterPrivateMountNamespace()) ::_exit(77);
        if (::mount("orva-test", disk.c_str(), "tmpfs", 0, "size=12k") != 0) ::_exit(77);
        WriteBytes(target, old);
        if (ReadBytes(target) != old) ::_exit(77);  // not even the old file fits
        hostScript.messages.clear();
        hostScript.ChooseFileAnswer(target);
        mnuSaveInputAs_Click();
        if (hostScript.messages.size() != 1 || hostScript.messages[0].text != "No space left on device") ::_exit(1);
        if (ReadBytes(target) != old) ::_exit(2);
        if (std::distance(std::filesystem::directory_iterator(disk), std::filesystem::directory_iterator()) != 1)
            ::_exit(3);
        if (UserFileTitle != "Reset.orv") ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace for an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no full-disk message, 2: old file changed, 3: a file left beside it, "
                                         "4: remembered file changed";
}

// The user's file is replaced as a file: a symbolic link to it stays a
// link, and the file keeps its permissions.
TEST_F(FileCommandsTest, SaveKeepsALinkToTheUsersFileAndItsPermissions) {
    namespace fs = std::filesystem;
    fs::create_directories(inUser("real"));
    WriteBytes(inUser("real/mine.orv"), "old");
    fs::permissions(inUser("real/mine.orv"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(inUser("real/mine.orv"), inUser("mine.orv"));
    UserFilePath = inUser("mine.orv");
    UserDir = user();
    mnuSave_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_TRUE(fs::is_symlink(inUser("mine.orv")));
    EXPECT_EQ(ReadBytes(inUser("real/mine.orv")), WorkingCopy());
    EXPECT_EQ(fs::status(inUser("real/mine.orv")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(inUser("real")), fs::directory_iterator()), 1);
}

// While another program writes in the program directory, the commands that
// write there refuse and change nothing.
TEST_F(FileCommandsTest, CommandsThatWriteTheWorkingCopyWaitForAnotherProgram) {
    std::string rich = WriteRichFile();
    WriteBytes(inUser("mine.orv"), "the user's own file");
    ProgramDirectoryLock other;
    ASSERT_TRUE(other.Acquire(prog()));
    struct Case {
        const char* what;
        void (*command)();
        std::string chosen;  // the dialog's answer, if the command shows one
    } cases[] = {
        {"Open", mnuOpen_Click, richPath()},
        {"Save", mnuSave_Click, ""},
        {"Save As", mnuSaveInputAs_Click, inUser("mine.orv")},
    };
    UserFilePath = inUser("mine.orv");
    UserDir = user();
    std::string working = WorkingCopy();
    std::string before = MemoryAsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        if (!c.chosen.empty()) hostScript.ChooseFileAnswer(c.chosen);
        c.command();
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, ProgramDirectoryBusyText(prog()));
        EXPECT_EQ(WorkingCopy(), working);
        EXPECT_EQ(ReadBytes(inUser("mine.orv")), "the user's own file");
        EXPECT_EQ(UserFilePath, inUser("mine.orv"));
        EXPECT_EQ(MemoryAsFile(), before);
    }
    other.Release();
    hostScript.messages.clear();
    mnuSave_Click();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(ReadBytes(inUser("mine.orv")), WorkingCopy());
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
