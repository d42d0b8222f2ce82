// Fuzz target of the saved-input reader: any text either fails to read
// (with a description, as a Fault) or reads completely; a text that reads is
// written back, and that file must read again to the same inputs, which
// the writer shows by writing the same bytes.
//
// Built as a libFuzzer target when the compiler is clang (ORVA_FUZZ=ON), and
// always as a replay program that runs the target over the files it is
// given, so that the seed corpus and every input that once failed stay
// tested with the ordinary build.
#include <fenv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/files/SavedInputFile.h"
#include "app/inputs/Startup.h"
#include "database/PhaseOptions.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "saved-input fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The record a read starts from: ResetData's defaults over an empty record.
orva::SavedInputs freshRecord() {
    orva::SavedInputs s;
    orva::SetResetDefaults(s);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The writer needs the oxide, phase and trace names and the component
    // counts; the reader needs the oxide names.
    orva::InitiallizeCore("/nonexistent-program-directory");
    orva::LoadDatabaseTables();
    orva::ApplyStartupCorrections();
    orva::UpdatePhaseConstants();
    // As in the test binaries: an operation that escaped the checked
    // arithmetic stops the target at once.
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program reads no more than this; a longer file is refused unread.
    if (size > orva::MaxSavedInputBytes) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    orva::SavedInputs first = freshRecord();
    std::string failure;
    if (!orva::ParseSavedInputFile(text, first, failure)) {
        if (failure.empty()) fail("a refused read without a description", text);
        return 0;
    }
    const std::string written = orva::FormatSavedInputFile(first);
    if (written.size() > orva::MaxSavedInputBytes) fail("a written file beyond the reader's limit", text);

    orva::SavedInputs second = freshRecord();
    if (!orva::ParseSavedInputFile(written, second, failure)) fail(("written file refused: " + failure).c_str(), written);
    const std::string rewritten = orva::FormatSavedInputFile(second);
    if (rewritten != written) fail("read, write, read again: different inputs", written + "\n----\n" + rewritten);
    return 0;
}
