// The host of the whole-run tests: a user who wants the run to go on.
#pragma once

#include <algorithm>
#include <string>

#include "support/ScriptedHost.h"

namespace orva::test {

// Answers every question Yes and every message OK, and records them all.
class GoOnHost : public ScriptedHost {
public:
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        messages.push_back({text, buttons, icon});
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
    // The Yes/No questions among the messages.
    int Questions() const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [](const auto& m) { return m.buttons == MsgButtons::YesNo; }));
    }
};

}  // namespace orva::test
