// The run's four result files: the text report "Output.txt" and the tables
// "Liquid.csv", "Solids.csv" and "Bulk.csv", in the program directory.
//
// The run driver removes the previous run's files and opens them (each
// emptied) before the results writer's first call, and closes them at the
// end of the run and on its error path; the writer only appends. After
// every call of the writer the four files are handed to the system and
// marked: a run that fails is cut back to the last step all four hold
// whole. Files are written in the system's own text form: single-byte code
// page 1252 and CR LF line ends. The program's texts are UTF-8 ("°C"), so
// every write converts them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orva {

inline constexpr const char* OutputFileName = "Output.txt";
inline constexpr const char* LiquidTableFileName = "Liquid.csv";
inline constexpr const char* SolidsTableFileName = "Solids.csv";
inline constexpr const char* BulkTableFileName = "Bulk.csv";

// One result file. Writes are kept in memory and handed to the system by
// Flush (and Close). A write to a file that is not open is a run-time fault
// ("Bad file name or number") of the writer; a write the system refuses (a
// full disk) is one too ("Device I/O error"): the file keeps the system's
// description of it and takes no further writes.
class ResultFile {
public:
    ResultFile() = default;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    ~ResultFile() { Close(); }

    // Creates or empties the file at path; false with the system's
    // description of the failure.
    bool Open(const std::string& path, std::string& failure);
    // Hands what is kept to the system and closes the file. False when the
    // system refused either (the failure is kept as for a write).
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }

    // An item write: the text with nothing after it, the line staying open.
    void Write(std::string_view text);
    // A line write: the text followed by CR LF (CR LF alone without text).
    void WriteLine(std::string_view text = {});
    // Hands what is written so far to the system.
    void Flush();
    // True when the last write left its line without a line end.
    bool LineOpen() const { return lineOpen_; }

    // The file as the system holds it now is whole: CutBack returns to
    // this length.
    void Mark() { mark_ = written_; }
    // Drops what is not yet handed to the system and cuts the file back to
    // its mark (a file that holds nothing past it is left alone). Cutting
    // needs no room on the disk. False when the system refuses: the file
    // then ends where its last write ended, and CutBackFailure says why.
    bool CutBack();
    // True when the system holds bytes of this file past its mark.
    bool PastMark() const { return written_ > mark_; }

    // The system's description of the first write it refused; empty while
    // every write has gone through.
    const std::string& Failure() const { return failure_; }
    // The system's description of the last cut-back it refused.
    const std::string& CutBackFailure() const { return cutBackFailure_; }

    // Closes the file and drops what is known of it (its mark, a refused
    // write): a new run begins.
    void Forget();

private:
    void fail(int error);
    bool handOver();

    int fd_ = -1;
    std::string path_;
    std::string pending_;       // written, not yet handed to the system
    std::uint64_t written_ = 0;  // bytes handed to the system
    std::uint64_t mark_ = 0;
    bool lineOpen_ = false;
    std::string failure_;
    std::string cutBackFailure_;
};

// A result file that could not be cut back: its name, the system's
// description, and whether it ends with the whole of the step being written
// (else inside it, where the system refused a write).
struct UncutFile {
    const char* name;
    std::string failure;
    bool endsWithWholeStep;
};

struct ResultFiles {
    ResultFile Output, Liquid, Solids, Bulk;

    // Forgets the previous run's files and removes the four it left in dir,
    // so that the files present belong to one run at every moment of the
    // next. A file that is not there is no failure; on the first other
    // failure: the file's name in failedName, the system's description in
    // failure, false.
    bool RemovePrevious(const std::string& dir, std::string& failedName, std::string& failure);
    // Opens the four files in dir in the order "Output.txt", "Liquid.csv",
    // "Solids.csv", "Bulk.csv". On the first failure: the file's name in
    // failedName, the system's description in failure, every file closed
    // again, false.
    bool Open(const std::string& dir, std::string& failedName, std::string& failure);
    // Closes the four files; false (with the file and the failure as for
    // WriteFailure) when the system refused the last writes or the close.
    bool Close();
    // Hands all four files' writes to the system; when all went through,
    // they hold whole steps and each is marked there. step labels the step
    // these writes belong to (the number its block and rows carry); a
    // negative one (writes of no step) leaves the labels below as they are.
    void Flush(int step = -1);
    // The step the four files last held whole (-1: none yet) and the step
    // whose writes were handed over last.
    int WholeStep = -1;
    int StepWritten = -1;
    // The first file, in the order of Open, that the system refused to
    // write: its name and the system's description. False when none.
    bool WriteFailure(std::string& failedName, std::string& failure) const;
    // Cuts each file back to the end of the last step all four hold whole
    // (their marks); with tablesOnly, the report is left as it stands. The
    // files the system would not cut back, in the order of Open.
    std::vector<UncutFile> CutBack(bool tablesOnly = false);
};

// The files of the current run.
inline ResultFiles RunFiles;

// Tests only: when set, the room (bytes) the result file of the given name
// ("Bulk.csv") may fill on the disk; a write beyond it fails as on a full
// disk, after filling the room.
inline std::function<std::uint64_t(const std::string& name)> ResultFileRoomForTests;
// Tests only: called after each result file is opened, with its name.
inline std::function<void(const std::string& name)> ResultFileOpenedForTests;
// Tests only: when set, the error (an errno value; 0: none) with which the
// system refuses to cut back the result file of the given name.
inline std::function<int(const std::string& name)> ResultFileCutBackErrorForTests;

// UTF-8 text in code page 1252. Characters the code page lacks become "?";
// a byte that does not begin a valid UTF-8 sequence is taken as a code-page
// byte already and passed on unchanged.
std::string ToSystemCodePage(std::string_view utf8);

// The reverse: code page 1252 text (a result file as written) in UTF-8, for
// showing and printing it. The five unassigned bytes become "?".
std::string FromSystemCodePage(std::string_view bytes);

}  // namespace orva
