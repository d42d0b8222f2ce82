// The hold on the program directory while a run or a file command writes
// the program's files there ("Reset.orv", "Output.txt", the three tables).
//
// Two programs started from one directory (two windows, a window and
// orva-batch, two orva-batch runs) would otherwise write the same files at
// once and interleave them. The hold is a lock of the system's on the
// directory itself, so it leaves no file behind, and the system lets it go
// when the program ends, however it ends.
#pragma once

#include <string>

namespace orva {

// The message of a refusal; WorkDir is named in it.
std::string ProgramDirectoryBusyText(const std::string& dir);

class ProgramDirectoryLock {
public:
    ProgramDirectoryLock() = default;
    ~ProgramDirectoryLock() { Release(); }
    ProgramDirectoryLock(const ProgramDirectoryLock&) = delete;
    ProgramDirectoryLock& operator=(const ProgramDirectoryLock&) = delete;

    // Takes the lock on dir. False only when another holder has it; a
    // directory that cannot be locked at all (it is gone, or its file
    // system keeps no locks) is no reason to refuse, and the writes that
    // follow report their own failures.
    bool Acquire(const std::string& dir);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Takes the lock on the program directory (WorkDir) for what follows, or
// shows the refusal (warning icon) and returns false: another program is
// writing its files there.
bool HoldProgramDirectory(ProgramDirectoryLock& lock);

}  // namespace orva
