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

    // Called at each yield (for tests that press Halt mid-computation).
    std::function<void()> onDoEvents;

    std::vector<RecordedMessage> messages;
    std::vector<std::string> events;  // "beep" and "msg:<text>" in order
    std::vector<std::string> statusHistory;
    std::vector<ProgressView> progress;
    std::string status;
    int beeps = 0;
    int yields = 0;

    bool AllAnswersUsed() const { return answers_.empty(); }

private:
    std::deque<MsgResult> answers_;
};

}  // namespace orva::test
