/*
 * Carries the run's text from the writer to four files on disk, and back to a common length when a
 * step fails. Text passes through Write, which converts it and queues it in pending_; handOver
 * moves the queue to the descriptor and counts in written_ what the system took.
 * ResultFiles::Flush hands over all four files before marking any, so the marks describe one step,
 * and CutBack truncates to them. The first refusal, kept in failure_, blocks further writes until
 * Forget or Open clears it. RemovePrevious must come before Open in a new run, since only it
 * resets the step labels.
 */
#include "output/ResultFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/Fault.h"

namespace orva {

namespace {

// Code page 1252 bytes 0x80..0x9F by the Unicode character they show (0 for
// the five unassigned bytes). 0xA0..0xFF show U+00A0..U+00FF.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The zero entries of the table can't match, because a c below 0x80 has already returned; U+0081
// therefore ends as "?". U+2019 is found at index 18 and gives byte 0x92.
char codePageByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

[[noreturn]] void writeFault(const char* text) { throw Fault(FaultKind::Other, text); }

}  // namespace

std::string ToSystemCodePage(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // Bytes after a lead byte: 1 for C2..DF, 2 for E0..EF, 3 for F0..F4.
        int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        // ASCII takes this branch too, with extra 0. The length test keeps the loop below inside
        // the text: a lone C2 as the last byte has no room for its follower and is copied as it
        // is.
        if (extra == 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // followers. For C2 B0 that is 2, and the follower makes it (2 << 6) | 0x30 = 0xB0.
        char32_t c = b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto t = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        // Only the lead byte is consumed, so the byte that broke the sequence is examined afresh
        // as a possible start of its own.
        if (!valid) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        out += codePageByte(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string FromSystemCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = b < 0x80 ? b : b < 0xA0 ? Cp1252High[b - 0x80] : b;
        // A zero byte in the input also arrives here as 0 and becomes "?".
        if (c == 0) c = U'?';
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, as no table entry exceeds 0xFFFF. Byte 0x80 maps to U+20AC
            // and comes out as E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// Above this many bytes kept in memory a file is handed to the system
// before its Flush; a writer call keeps far less.
constexpr std::size_t MaxPendingBytes = 1 << 20;

// An error of 0 would be described as success, so it is reported as EIO.
std::string systemText(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

bool ResultFile::Open(const std::string& path, std::string& failure) {
    Forget();
    path_ = path;
    // 0666 less the umask, as any new file of the user's.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        failure = systemText(errno);
        return false;
    }
    return true;
}

// Keeps the first failure only; later ones are often just its consequences. A non-empty failure_
// is also the flag that Write and handOver test.
void ResultFile::fail(int error) {
    if (failure_.empty()) failure_ = systemText(error);
}

// Writes what is kept to the file; false (the failure kept) when the system
// refuses any of it.
bool ResultFile::handOver() {
    if (!failure_.empty()) return false;
    std::uint64_t room = ResultFileRoomForTests ? ResultFileRoomForTests(nameOf(path_)) : UINT64_MAX;
    std::size_t done = 0;
    while (done < pending_.size()) {
        std::size_t chunk = pending_.size() - done;
        if (written_ >= room) {
            fail(ENOSPC);
            break;
        }
        // With room 100, 90 bytes written and 30 pending, this pass writes 10 and the next one
        // fails with ENOSPC, leaving a partly written step as a full disk would.
        chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, room - written_));
        ssize_t n = ::write(fd_, pending_.data() + done, chunk);
        // An interrupted write took nothing, so the same chunk is tried again. A short write just
        // advances done and loops.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    // The queue is dropped after a failure too; written_ still counts the bytes accepted before
    // it, which is what CutBack needs to know.
    pending_.clear();
    return failure_.empty();
}

// Leaves path_, written_ and mark_ in place, so a closed file can still be cut back by its path.
bool ResultFile::Close() {
    if (fd_ < 0) return true;
    bool ok = handOver();
    if (::close(fd_) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    // Reset even when close fails, so the descriptor number is not closed a second time.
    fd_ = -1;
    return ok;
}

void ResultFile::Write(std::string_view text) {
    if (fd_ < 0) writeFault("Bad file name or number");
    if (!failure_.empty()) writeFault("Device I/O error");
    std::string bytes = ToSystemCodePage(text);
    if (bytes.empty()) return;
    pending_ += bytes;
    // Empty text returns before this, so it leaves the line state unchanged.
    lineOpen_ = bytes.back() != '\n';
    if (pending_.size() > MaxPendingBytes && !handOver()) writeFault("Device I/O error");
}

void ResultFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void ResultFile::Flush() {
    if (fd_ >= 0 && !handOver()) writeFault("Device I/O error");
}

// Doesn't clear failure_, so a file that refused a write still takes none after being cut.
bool ResultFile::CutBack() {
    pending_.clear();
    if (!PastMark()) return true;
    const int refused = ResultFileCutBackErrorForTests ? ResultFileCutBackErrorForTests(nameOf(path_)) : 0;
    // The comma expression sets errno, so a simulated refusal reaches the same error path as a
    // real one.
    int rc = refused != 0 ? (errno = refused, -1)
             : fd_ >= 0   ? ::ftruncate(fd_, static_cast<off_t>(mark_))
             : path_.empty() ? 0
                             : ::truncate(path_.c_str(), static_cast<off_t>(mark_));
    if (rc != 0) {
        cutBackFailure_ = systemText(errno);
        return false;
    }
    written_ = mark_;
    // ftruncate does not move the file offset. Cut from 800 to 500 without this seek, the next
    // write would land at 800 and leave zero bytes between.
    if (fd_ >= 0) ::lseek(fd_, static_cast<off_t>(mark_), SEEK_SET);
    return true;
}

void ResultFile::Forget() {
    // Must come first: it needs the old descriptor and queue, and any failure it records is wiped
    // below.
    Close();
    path_.clear();
    pending_.clear();
    written_ = mark_ = 0;
    lineOpen_ = false;
    failure_.clear();
    cutBackFailure_.clear();
}

bool ResultFiles::RemovePrevious(const std::string& dir, std::string& failedName, std::string& failure) {
    for (ResultFile* f : {&Output, &Liquid, &Solids, &Bulk}) f->Forget();
    WholeStep = StepWritten = -1;
    for (const char* name : {OutputFileName, LiquidTableFileName, SolidsTableFileName, BulkTableFileName}) {
        std::string path = (std::filesystem::path(dir) / name).string();
        // unlink, not a recursive remove: a folder in a file's place is left
        // for the open to report.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            failedName = name;
            failure = systemText(errno);
            return false;
        }
    }
    return true;
}

bool ResultFiles::Open(const std::string& dir, std::string& failedName, std::string& failure) {
    struct Entry {
        ResultFile* file;
        const char* name;
    } entries[] = {{&Output, OutputFileName},
                   {&Liquid, LiquidTableFileName},
                   {&Solids, SolidsTableFileName},
                   {&Bulk, BulkTableFileName}};
    for (const auto& e : entries) {
        std::string path = (std::filesystem::path(dir) / e.name).string();
        if (!e.file->Open(path, failure)) {
            failedName = e.name;
            // Closes the files opened earlier in the loop; those not open return at once.
            Close();
            return false;
        }
        if (ResultFileOpenedForTests) ResultFileOpenedForTests(e.name);
    }
    return true;
}

bool ResultFiles::Close() {
    bool ok = Output.Close();
    // Close stands left of && so that it runs even when an earlier file failed.
    ok = Liquid.Close() && ok;
    ok = Solids.Close() && ok;
    return Bulk.Close() && ok;
}

// A refusal throws before any mark moves. If step 7 fails in Solids after step 6 went through,
// StepWritten is 7 and WholeStep 6, while Output and Liquid hold step 7 past their marks.
void ResultFiles::Flush(int step) {
    if (step >= 0) StepWritten = step;
    Output.Flush();
    Liquid.Flush();
    Solids.Flush();
    Bulk.Flush();
    for (ResultFile* f : {&Output, &Liquid, &Solids, &Bulk}) f->Mark();
    if (step >= 0) WholeStep = step;
}

bool ResultFiles::WriteFailure(std::string& failedName, std::string& failure) const {
    const std::pair<const ResultFile*, const char*> files[] = {{&Output, OutputFileName},
                                                               {&Liquid, LiquidTableFileName},
                                                               {&Solids, SolidsTableFileName},
                                                               {&Bulk, BulkTableFileName}};
    for (const auto& [file, name] : files) {
        if (!file->Failure().empty()) {
            failedName = name;
            failure = file->Failure();
            return true;
        }
    }
    return false;
}

std::vector<UncutFile> ResultFiles::CutBack(bool tablesOnly) {
    std::vector<UncutFile> uncut;
    const std::pair<ResultFile*, const char*> files[] = {{&Output, OutputFileName},
                                                         {&Liquid, LiquidTableFileName},
                                                         {&Solids, SolidsTableFileName},
                                                         {&Bulk, BulkTableFileName}};
    for (const auto& [file, name] : files) {
        // The skipped report also keeps its queued bytes and its mark.
        if (tablesOnly && file == &Output) continue;
        // A refusal doesn't stop the loop, so the remaining files are still cut. An empty Failure
        // means no write was refused, hence the file ends with the whole step.
        if (!file->CutBack()) uncut.push_back({name, file->CutBackFailure(), file->Failure().empty()});
    }
    return uncut;
}

}  // namespace orva
