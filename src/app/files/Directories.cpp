/*
 * Answers questions about paths and reads, writes, replaces, copies, renames and removes whole
 * files through std::filesystem and POSIX calls. An operation with a failure string returns false
 * and puts the system's error text there, except that ReadFileUpTo reports an oversized file
 * through tooLarge alone. Both writing routes share writeAll and then fsync: WriteWholeFile
 * overwrites in place, while ReplaceFileContent fills a temporary file beside the target and
 * renames it over. Error text comes from errno, so it is read or saved before any cleanup call can
 * change it.
 */
#include "app/files/Directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

namespace orva {

namespace fs = std::filesystem;

namespace {

// A stream may fail without setting errno; a zero is reported as EIO, so that a failure never
// reads as success.
std::string errnoText() {
    int e = errno;
    return std::generic_category().message(e != 0 ? e : EIO);
}

// A directory opens for reading like a file and then reads as nothing: it
// is refused by the system's description of what it is.
bool isDirectory(const std::string& path, std::string& failure) {
    std::error_code ec;
    // A path that is missing or cannot be examined also gives false here, and the caller's own
    // open then reports the reason.
    if (!fs::is_directory(path, ec)) return false;
    failure = std::make_error_code(std::errc::is_a_directory).message();
    return true;
}

}  // namespace

std::string CurrentDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool MakeCurrent(const std::string& dir, std::string& failure) {
    std::error_code ec;
    if (dir.empty()) {
        failure = std::make_error_code(std::errc::no_such_file_or_directory).message();
        return false;
    }
    fs::current_path(dir, ec);
    if (ec) {
        failure = ec.message();
        return false;
    }
    return true;
}

std::string DriveOf(const std::string& path) { return fs::path(path).root_name().string(); }

// "/a/b.txt" gives "/a", and a bare "b.txt" gives an empty string.
std::string DirectoryOf(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string FileTitleOf(const std::string& path) { return fs::path(path).filename().string(); }

// An absolute name ignores dir; otherwise "/a" and "b/c" give "/a/b/c".
std::string PathIn(const std::string& dir, const std::string& name) {
    fs::path p(name);
    if (p.is_absolute()) return p.string();
    return (fs::path(dir) / p).string();
}

// Compares the files themselves, not the spelling, so a link and its target match; a path that
// cannot be resolved gives false.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string& failure) {
    if (isDirectory(path, failure)) return false;
    // Cleared so that a stale value from an earlier call is not reported as this open's error.
    errno = 0;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        failure = errnoText();
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) {
        failure = errnoText();
        return false;
    }
    content = s.str();
    return true;
}

bool ReadFileUpTo(const std::string& path, std::size_t maxBytes, std::string& content, bool& tooLarge,
                  std::string& failure) {
    tooLarge = false;
    if (isDirectory(path, failure)) return false;
    // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = errnoText();
        return false;
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = errnoText();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // Tested before appending, so data never exceeds maxBytes: with a limit of 100, a file of
        // 100 bytes is read and one of 101 is refused, content left as it was.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            tooLarge = true;
            ::close(fd);
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    content = std::move(data);
    return true;
}

namespace {

// Writes all of data to fd; false with errno set.
bool writeAll(int fd, const std::string& tempPath, const std::string& data) {
    // The hook, where set, caps the bytes that can be written: with room for 10 and 25 bytes of
    // data, 10 are written and the next pass fails with ENOSPC. Without it the cap is the data's
    // size and never bites.
    std::size_t room = DiskRoomForTests ? DiskRoomForTests(tempPath) : data.size();
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t chunk = data.size() - done;
        if (done >= room) {
            errno = ENOSPC;
            return false;
        }
        chunk = std::min(chunk, room - done);
        ssize_t n = ::write(fd, data.data() + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write may take fewer bytes than asked; the loop goes on from where it stopped.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name for the new file beside target that no file has yet: the target's
// name and a random suffix.
int createBeside(const std::string& target, std::string& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        tempPath = target + suffix;
        // 0666 less the umask, as any new file of the user's.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes the check and the creation one step, so an existing file is never opened.
        // Only a name collision is tried again; another error returns at once with errno set.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& content, bool& openFailed,
                    std::string& failure) {
    errno = 0;
    openFailed = false;
    // 0666 less the umask, as any new file of the user's.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        openFailed = true;
        failure = errnoText();
        return false;
    }
    // O_TRUNC has already emptied the file, so a failure from here on leaves it incomplete. The
    // fsync brings out write errors the system had deferred.
    bool ok = writeAll(fd, path, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // A failed close counts only when all before it succeeded, so the first error is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        errno = savedErrno;
        failure = errnoText();
    }
    return ok;
}

bool ReplaceFileContent(const std::string& path, const std::string& content, std::string& failure) {
    // A symbolic link stays: the file it names is replaced.
    std::error_code ec;
    std::string target = path;
    // Renaming onto the link's own path would replace the link, so the target is resolved first;
    // if that fails, path is used as given.
    if (fs::is_symlink(path, ec)) {
        fs::path real = fs::weakly_canonical(path, ec);
        if (!ec) target = real.string();
    }
    std::string tempPath;
    errno = 0;
    int fd = createBeside(target, tempPath);
    if (fd < 0) {
        failure = errnoText();
        return false;
    }
    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, tempPath, content) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // The data is synced and closed before the rename, so until this point the target still holds
    // its old content. The temporary file lies in the same folder, which lets the rename swap it
    // in as one step.
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        errno = savedErrno;
        failure = errnoText();
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    std::string folder = fs::path(target).parent_path().string();
    // A bare file name has an empty parent, which means the current directory. A failure here is
    // not reported, as the new content is already in place.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, std::string& failure) {
    std::string content;
    // A failed read stops before the destination is touched.
    return ReadWholeFile(from, content, failure) && ReplaceFileContent(to, content, failure);
}

bool RemoveFile(const std::string& path, std::string& failure) {
    std::error_code ec;
    // Removing a file that does not exist returns false with ec clear, and so counts as success.
    if (!fs::remove(path, ec) && ec) {
        failure = ec.message();
        return false;
    }
    return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string& failure) {
    std::error_code ec;
    // An existing file at the destination is replaced; a move to another file system fails rather
    // than copying.
    fs::rename(from, to, ec);
    if (ec) {
        failure = ec.message();
        return false;
    }
    return true;
}

}  // namespace orva
