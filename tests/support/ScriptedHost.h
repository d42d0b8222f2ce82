// A host for headless tests: records every message box, beep, status text and
// progress report, and answers questions from a script. A question that the
// script does not expect fails the test.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/Host.h"

namespace orva::test {

struct PrintedText {
    std::string text, fontName;
    double pointSize;
};

struct RecordedMessage {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

class ScriptedHost : public Host {
public:
    ScriptedHost();   // installs itself
    ~ScriptedHost() override;  // restores the silent host

    // Queues the answer to the next OK/Cancel or Yes/No question.
    void Answer(MsgResult r) { answers_.push_back(r); }

    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    void Beep() override { ++beeps; events.push_back("beep"); }
    void SetStatus(const std::string& text) override { status = text; statusHistory.push_back(text); }
    void DoEvents() override;
    void ShowProgress(const ProgressView& view) override { progress.push_back(view); }

    // File dialogs answer from ChooseFileAnswer's queue ("" = cancel); a dialog
    // that the script does not expect fails the test.
    void ChooseFileAnswer(const std::string& path) { fileAnswers_.push_back(path); }
    std::string ChooseFile(const FileDialogRequest& request) override;
    // The printer dialog answers from its own queue (false = cancel).
    void ChoosePrinterAnswer(bool chosen) { printerAnswers_.push_back(chosen); }
    bool ChoosePrinter() override;
    // Records the text; fails with printFailure when that is not empty.
    bool PrintText(const std::string& text, const std::string& fontName, double pointSize,
                   std::string& failure) override;

    // Called at each yield (for tests that press Halt mid-computation).
    std::function<void()> onDoEvents;

    std::vector<RecordedMessage> messages;
    std::vector<std::string> events;  // "beep" and "msg:<text>" in order
    std::vector<std::string> statusHistory;
    std::vector<ProgressView> progress;
    std::string status;
    int beeps = 0;
    int yields = 0;
    std::vector<FileDialogRequest> fileDialogs;
    int printerDialogs = 0;
    std::vector<PrintedText> printed;
    std::string printFailure;

    bool AllAnswersUsed() const {
        return answers_.empty() && fileAnswers_.empty() && printerAnswers_.empty();
    }

private:
    std::deque<MsgResult> answers_;
    std::deque<std::string> fileAnswers_;
    std::deque<bool> printerAnswers_;
};

}  // namespace orva::test
