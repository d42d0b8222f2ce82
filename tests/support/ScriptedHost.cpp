#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace orva::test {

ScriptedHost::ScriptedHost() { SetHost(this); }

ScriptedHost::~ScriptedHost() {
    SetHost(nullptr);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were never asked for";
}

MsgResult ScriptedHost::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    messages.push_back({text, buttons, icon});
    events.push_back("msg:" + text);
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
