#include "app/files/ProgramDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "app/inputs/Startup.h"
#include "common/Host.h"

namespace orva {

std::string ProgramDirectoryBusyText(const std::string& dir) {
    return "Another run of Orva is writing its files in " + dir + "\r\n" +
           "Nothing has been written; try again when it has finished.";
}

bool ProgramDirectoryLock::Acquire(const std::string& dir) {
    Release();
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    // flock, not fcntl: its locks belong to the open directory, so that two
    // holders conflict even within one process, and are let go with it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    fd_ = fd;
    return true;
}

void ProgramDirectoryLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool HoldProgramDirectory(ProgramDirectoryLock& lock) {
    if (lock.Acquire(WorkDir)) return true;
    MsgBox(ProgramDirectoryBusyText(WorkDir), MsgButtons::OK, MsgIcon::Warning);
    return false;
}

}  // namespace orva
