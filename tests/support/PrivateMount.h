// A mount namespace of the test process's own, in which it may mount a small
// file system that nobody else sees (a disk that fills).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace orva::test {

// Enters a user and mount namespace of its own (a process may then mount a
// file system that nobody else sees); false where the system does not
// allow it to an unprivileged user. Meant for a child process.
inline bool EnterPrivateMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    auto writeProc = [](const char* path, const std::string& text) {
        int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return ok;
    };
    writeProc("/proc/self/setgroups", "deny");
    if (!writeProc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1")) return false;
    if (!writeProc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) return false;
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
}

}  // namespace orva::test
