/*
 * Logs a request before answering it, so a test can read afterwards what was asked and in what
 * order. File dialogs, printer dialogs and questions draw on separate queues, first in first out,
 * while events keeps one order across them. A request that finds its queue empty fails the test
 * and still returns a declining answer, so the code under test can run on.
 */
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace orva::test {

ScriptedHost::ScriptedHost() { SetHost(this); }

// Uninstalls the host before the checks. As a fixture member it dies after TearDown, so leftover
// answers are reported after the test body.
ScriptedHost::~ScriptedHost() {
    SetHost(nullptr);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were never asked for";
    EXPECT_TRUE(fileAnswers_.empty()) << fileAnswers_.size() << " file choices were never asked for";
    EXPECT_TRUE(printerAnswers_.empty()) << printerAnswers_.size() << " printer choices were never asked for";
}

std::string ScriptedHost::ChooseFile(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    events.push_back(request.save ? "save-dialog" : "open-dialog");
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return {};
    }
    std::string r = fileAnswers_.front();
    fileAnswers_.pop_front();
    return r;
}

bool ScriptedHost::ChoosePrinter() {
    ++printerDialogs;
    events.push_back("printer-dialog");
    if (printerAnswers_.empty()) {
        ADD_FAILURE() << "unexpected printer dialog";
        return false;
    }
    bool r = printerAnswers_.front();
    printerAnswers_.pop_front();
    return r;
}

bool ScriptedHost::PrintText(const std::string& text, const std::string& fontName, double pointSize,
                             std::string& failure) {
    events.push_back("print");
    // A failed print still appears in events but not in printed.
    if (!printFailure.empty()) {
        failure = printFailure;
        return false;
    }
    printed.push_back({text, fontName, pointSize});
    return true;
}

MsgResult ScriptedHost::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    messages.push_back({text, buttons, icon});
    events.push_back("msg:" + text);
    // An OK message takes no answer from the queue.
    if (buttons == MsgButtons::OK) return MsgResult::OK;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text;
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    }
    MsgResult r = answers_.front();
    answers_.pop_front();
    return r;
}

void ScriptedHost::DoEvents() {
    ++yields;
    if (onDoEvents) onDoEvents();
}

}  // namespace orva::test
