#include "app/files/FileCommands.h"

#include <new>

#include "app/files/Directories.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/files/SavedInputFile.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "output/ResultFiles.h"

namespace orva {

namespace {

const char* const InputFilter = "Reset files (*.orv)|*.orv|All Files (*.*)|*.*";
const char* const OutputFilter = "Output files (*.txt)|*.txt|All Files (*.*)|*.*";
const std::string ReportFileName = "Output.txt";

// A failure that ends a command with the system's description alone.
struct CommandFailure {
    std::string description;
};

void check(bool ok, const std::string& failure) {
    if (!ok) throw CommandFailure{failure};
}

void rememberProgramDirectory() {
    UserDir = WorkDir;
    UserDrive = DriveOf(WorkDir);
}

// The remembered directory made current; one that cannot be entered any more
// gives way silently to the program directory.
void enterRememberedDirectory() {
    if (UserDir.empty()) rememberProgramDirectory();
    std::string failure;
    if (!MakeCurrent(UserDir, failure)) rememberProgramDirectory();
    check(MakeCurrent(UserDir, failure), failure);
}

// Where a file dialog starts: the remembered directory once the user has
// chosen a file, the documents folder while it still names the program
// directory, whose working files are not the user's.
std::string dialogDirectory() {
    if (!UserDocumentsDir.empty() && (UserDir.empty() || UserDir == WorkDir || SameFile(UserDir, WorkDir)))
        return UserDocumentsDir;
    return UserDir;
}

void rememberChosenFile(const std::string& chosen) {
    UserFilePath = chosen;
    UserFileTitle = FileTitleOf(chosen);
    UserDrive = DriveOf(chosen);
    UserDir = DirectoryOf(chosen);
}

// A copy for the user: it replaces the target only once it is complete, so
// a failure (a full disk) leaves the user's old file whole. A target that
// is the source itself needs no copy.
void copyForUser(const std::string& from, const std::string& to) {
    if (SameFile(from, to)) return;
    std::string failure;
    check(CopyFileReplacing(from, to, failure), failure);
}

// An open or save dialog in the dialog directory for files of one kind
// (ext: ".orv", ".txt"), offering "*" + ext as the name; saving asks before
// it overwrites.
FileDialogRequest fileDialog(bool save, const std::string& filter, const std::string& ext) {
    FileDialogRequest d;
    d.save = save;
    d.overwritePrompt = save;
    d.initialDir = dialogDirectory();
    d.filter = filter;
    d.defaultExt = ext;
    d.fileName = "*" + ext;
    return d;
}

FileDialogRequest inputFileDialog(bool save) { return fileDialog(save, InputFilter, ".orv"); }

void showFailure(const CommandFailure& f) { MsgBox(f.description, MsgButtons::OK, MsgIcon::None); }

// Reads the report; false after the "I/O error" message.
bool readReport(std::string& content) {
    std::string failure;
    if (!ReadWholeFile(PathIn(WorkDir, ReportFileName), content, failure)) {
        MsgBox("I/O error: " + ReportFileName + " " + failure, MsgButtons::OK, MsgIcon::None);
        AbortFlag = true;
        return false;
    }
    return true;
}

}  // namespace

std::string ReportText(const std::string& fileContent) {
    std::string out;
    out.reserve(fileContent.size() + fileContent.size() / 16);
    std::size_t p = 0;
    while (p < fileContent.size()) {
        std::size_t e = fileContent.find('\n', p);
        std::size_t next = e == std::string::npos ? fileContent.size() : e + 1;
        if (e == std::string::npos) e = fileContent.size();
        std::size_t len = e - p;
        if (len > 0 && fileContent[p + len - 1] == '\r') --len;
        out.append(fileContent, p, len);
        out += CRLF;
        p = next;
    }
    return out;
}

void mnuOpen_Click() {
    try {
        enterRememberedDirectory();
        std::string chosen = host().ChooseFile(inputFileDialog(false));
        if (chosen.empty()) return;

        std::string failure;
        check(MakeCurrent(WorkDir, failure), failure);
        std::string content;
        bool tooLarge = false;
        if (!ReadSavedInputText(chosen, content, failure, tooLarge)) {
            // A file too large to be a saved-input file is refused like one
            // that does not read; one that cannot be read at all is a
            // failure of the command.
            if (!tooLarge) throw CommandFailure{failure};
            ReadFailureWarning(failure);
            UpdateDisplay();
            return;
        }

        // The whole file is read before anything changes: a file that fails
        // leaves the inputs in memory and the working copy as they were.
        SavedInputs s;
        CaptureSavedInputs(s);
        SetResetDefaults(s);
        s.UserFilePath = chosen;
        s.UserFileTitle = FileTitleOf(chosen);
        s.UserDrive = DriveOf(chosen);
        s.UserDir = DirectoryOf(chosen);
        if (!ParseSavedInputFile(content, s, failure)) {
            ReadFailureWarning(failure);
            UpdateDisplay();
            return;
        }

        // The working copy becomes the chosen file, replaced in one step,
        // unless another program is writing in the program directory.
        ProgramDirectoryLock directory;
        if (!HoldProgramDirectory(directory)) return;
        std::string scratch = PathIn(WorkDir, ScratchFileName);
        bool openFailed = false;
        if (!WriteWholeFile(scratch, content, openFailed, failure)) {
            std::string ignored;
            if (!openFailed) RemoveFile(scratch, ignored);
            throw CommandFailure{failure};
        }
        if (!RenameFile(scratch, PathIn(WorkDir, WorkingFileName), failure)) {
            std::string ignored;
            RemoveFile(scratch, ignored);
            throw CommandFailure{failure};
        }
        directory.Release();

        ErasePlotHistories();
        LiquidIsotope.clear();
        CallHook(WindowHooks.SetCaption, "Orva - " + s.UserFileTitle);
        CompleteRead(s, CurrentT, CurrentP);
        UpdateDisplay();
    } catch (const CommandFailure& f) {
        showFailure(f);
    }
}

void mnuSave_Click() {
    ProgramDirectoryLock directory;
    if (!HoldProgramDirectory(directory)) return;
    int flag = 0;
    SaveData(flag);
    // A working copy that was not written must not be copied over the
    // user's file.
    if (flag != 0) return;
    try {
        enterRememberedDirectory();
        copyForUser(PathIn(WorkDir, WorkingFileName), PathIn(UserDir, UserFilePath));
    } catch (const CommandFailure& f) {
        showFailure(f);
    }
}

void mnuSaveInputAs_Click() {
    try {
        enterRememberedDirectory();
        std::string chosen = host().ChooseFile(inputFileDialog(true));
        if (chosen.empty()) return;
        ProgramDirectoryLock directory;
        if (!HoldProgramDirectory(directory)) return;

        std::string oldPath = UserFilePath, oldTitle = UserFileTitle, oldDrive = UserDrive, oldDir = UserDir;
        auto rememberPrevious = [&] {
            UserFilePath = oldPath;
            UserFileTitle = oldTitle;
            UserDrive = oldDrive;
            UserDir = oldDir;
        };
        rememberChosenFile(chosen);
        int flag = 0;
        SaveData(flag);
        if (flag != 0) {
            // Nothing was written: the remembered file stays the previous one.
            rememberPrevious();
            return;
        }
        std::string failure;
        if (!CopyFileReplacing(PathIn(WorkDir, WorkingFileName), UserFilePath, failure)) {
            // The chosen file is as it was, and so is the remembered one:
            // the working copy, which names the chosen file by now, is
            // written again with the previous location.
            rememberPrevious();
            showFailure(CommandFailure{failure});
            SaveData(flag);
            return;
        }
        CallHook(WindowHooks.SetCaption, Caption());
    } catch (const CommandFailure& f) {
        showFailure(f);
    }
}

void Reset_Click() {
    double Tk = 0.0, Pb = 0.0;
    ResetData(Tk, Pb);
}

void mnuViewOutput_Click() {
    UserDir = CurrentDirectory();
    UserDrive = DriveOf(UserDir);
    std::string ignored;
    MakeCurrent(WorkDir, ignored);
    std::string text;
    try {
        std::string content;
        if (!readReport(content)) return;
        text = ReportText(FromSystemCodePage(content));
    } catch (const std::bad_alloc&) {
        MsgBox(std::string("Output.txt too large to view!") + CRLF + "Use any text editor to view the Output.txt file.",
               MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    std::string failure;
    if (!MakeCurrent(UserDir, failure)) {
        MsgBox(failure, MsgButtons::OK, MsgIcon::None);
        return;
    }
    CallHook(WindowHooks.ShowOutputText, text);
}

void mnuSaveLastRun_Click() {
    try {
        enterRememberedDirectory();
        std::string chosen = host().ChooseFile(fileDialog(true, OutputFilter, ".txt"));
        if (chosen.empty()) return;

        std::string report = PathIn(WorkDir, ReportFileName);
        if (!FileExists(report)) {
            MsgBox(std::string("Output.txt not found in program directory!") + CRLF +
                       "File either has been deleted or not yet created by program.",
                   MsgButtons::OK, MsgIcon::Warning);
            return;
        }
        copyForUser(report, chosen);
        // The chosen directory is remembered once the copy is there.
        UserDrive = DriveOf(chosen);
        UserDir = DirectoryOf(chosen);
    } catch (const CommandFailure& f) {
        showFailure(f);
    }
}

void mnuPrint_Click() {
    if (!PrinterWarned) {
        MsgBox(std::string("Printer services are limited...") + CRLF + "You can get better output by importing" + CRLF +
                   "the 'Output.txt' file into any common text editor.",
               MsgButtons::OK, MsgIcon::Warning);
        PrinterWarned = true;
    }
    if (UserDir.empty()) rememberProgramDirectory();
    std::string failure;
    MakeCurrent(WorkDir, failure);
    std::string content;
    if (!readReport(content)) return;
    if (!host().ChoosePrinter()) return;
    if (!host().PrintText(ReportText(FromSystemCodePage(content)), "Courier", 6.0, failure)) {
        MsgBox(failure, MsgButtons::OK, MsgIcon::None);
        return;
    }
    if (!MakeCurrent(UserDir, failure)) MsgBox(failure, MsgButtons::OK, MsgIcon::None);
}

}  // namespace orva
