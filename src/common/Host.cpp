/*
 * Routes the free functions to one current host. It starts as a silent one, so computing code can
 * call them before any window is installed.
 */
#include "common/Host.h"

namespace orva {

namespace {

class SilentHost final : public Host {
public:
    MsgResult MessageBox(const std::string&, MsgButtons buttons, MsgIcon) override {
        // No question is declined: OKCancel gets OK as well.
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
    void Beep() override {}
    void SetStatus(const std::string&) override {}
    void DoEvents() override {}
    void ShowProgress(const ProgressView&) override {}
    bool ShowsProgress() const override { return false; }
};

SilentHost silentHost;
Host* currentHost = &silentHost;
long messagesShown = 0;

}  // namespace

Host& host() { return *currentHost; }

void SetHost(Host* h) { currentHost = h ? h : &silentHost; }

MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    // Counted before the call, so boxes that the silent host swallows count too.
    ++messagesShown;
    return host().MessageBox(text, buttons, icon);
}

long MessagesShown() { return messagesShown; }

void Beep() { host().Beep(); }

void SetStatus(const std::string& text) { host().SetStatus(text); }

void DoEvents() { host().DoEvents(); }

}  // namespace orva
