// The run's four result files: the text report "Output.txt" and the tables
// "Liquid.csv", "Solids.csv" and "Bulk.csv", in the program directory.
//
// The run driver opens them (each emptied) before the results writer's first
// call and closes them at the end of the run and on its error path; the
// writer only appends. Files are written in the system's own text form:
// single-byte code page 1252 and CR LF line ends. The program's texts are
// UTF-8 ("°C"), so every write converts them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orva {

inline constexpr const char* OutputFileName = "Output.txt";
inline constexpr const char* LiquidTableFileName = "Liquid.csv";
inline constexpr const char* SolidsTableFileName = "Solids.csv";
inline constexpr const char* BulkTableFileName = "Bulk.csv";

// One result file. A write to a file that is not open, or one the system
// refuses, is a run-time fault ("Bad file name or number", "Device I/O
// error") of the writer, which the run driver's handler reports.
class ResultFile {
public:
    ResultFile() = default;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    ~ResultFile() { Close(); }

    // Creates or empties the file at path; false with the system's
    // description of the failure.
    bool Open(const std::string& path, std::string& failure);
    void Close();
    bool IsOpen() const { return f_ != nullptr; }

    // An item write: the text with nothing after it, the line staying open.
    void Write(std::string_view text);
    // A line write: the text followed by CR LF (CR LF alone without text).
    void WriteLine(std::string_view text = {});
    // Hands what is written so far to the system.
    void Flush();
    // True when the last write left its line without a line end.
    bool LineOpen() const { return lineOpen_; }

private:
    std::FILE* f_ = nullptr;
    bool lineOpen_ = false;
};

struct ResultFiles {
    ResultFile Output, Liquid, Solids, Bulk;

    // Opens the four files in dir in the order "Output.txt", "Liquid.csv",
    // "Solids.csv", "Bulk.csv". On the first failure: the file's name in
    // failedName, the system's description in failure, every file closed
    // again, false.
    bool Open(const std::string& dir, std::string& failedName, std::string& failure);
    void Close();
    void Flush();
};

// The files of the current run.
inline ResultFiles RunFiles;

// UTF-8 text in code page 1252. Characters the code page lacks become "?";
// a byte that does not begin a valid UTF-8 sequence is taken as a code-page
// byte already and passed on unchanged.
std::string ToSystemCodePage(std::string_view utf8);

// The reverse: code page 1252 text (a result file as written) in UTF-8, for
// showing and printing it. The five unassigned bytes become "?".
std::string FromSystemCodePage(std::string_view bytes);

}  // namespace orva
