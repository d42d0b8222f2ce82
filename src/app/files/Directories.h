// The program's current directory and whole-file reads, writes and copies,
// each reporting a failure by the system's description of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace orva {

std::string CurrentDirectory();
// Makes dir the current directory; false with the failure's description.
bool MakeCurrent(const std::string& dir, std::string& failure);

// Parts of a path: its drive ("C:" where paths have drive letters, empty
// elsewhere), its directory and its file name without directory.
std::string DriveOf(const std::string& path);
std::string DirectoryOf(const std::string& path);
std::string FileTitleOf(const std::string& path);
// name in dir; a name that is already absolute stays as it is.
std::string PathIn(const std::string& dir, const std::string& name);
// Both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);
bool FileExists(const std::string& path);

bool ReadWholeFile(const std::string& path, std::string& content, std::string& failure);
// Reads path when it holds at most maxBytes; a longer file, or a device
// that never ends, is not read past that (tooLarge is then set). Neither
// read takes a directory for a file, and this one does not wait for a
// pipe that nobody writes to.
bool ReadFileUpTo(const std::string& path, std::size_t maxBytes, std::string& content, bool& tooLarge,
                  std::string& failure);
// Creates or truncates path and writes content, flushed to the disk before
// it returns; false when the file could not be opened (openFailed) or
// written.
bool WriteWholeFile(const std::string& path, const std::string& content, bool& openFailed,
                    std::string& failure);
// Replaces the file at path by content in one step: the content goes to a
// new file in path's folder, is flushed to the disk, and only then is that
// file renamed over path (over the file a symbolic link names, when path is
// one). On a failure the new file is removed and path is left as it was.
bool ReplaceFileContent(const std::string& path, const std::string& content, std::string& failure);
// The same with the content of the file `from` (read whole first, so that
// `to` may be `from` itself).
bool CopyFileReplacing(const std::string& from, const std::string& to, std::string& failure);
// Tests only: when set, the room left (bytes) on the disk that holds the
// given file; the writes of WriteWholeFile and ReplaceFileContent beyond it
// fail as on a full disk.
inline std::function<std::size_t(const std::string& path)> DiskRoomForTests;
bool RemoveFile(const std::string& path, std::string& failure);
// Replaces `to` by `from` in one step.
bool RenameFile(const std::string& from, const std::string& to, std::string& failure);

}  // namespace orva
