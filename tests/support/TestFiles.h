// Where the tests find their fixtures and write their files.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orva::test {

// The saved-input fixtures of tests/data: the folder that ORVA_TEST_DATA
// names when it is set, else the one the build compiled in, so that a test
// binary runs the same under ctest and on its own.
inline std::filesystem::path TestDataDir() {
    if (const char* dir = std::getenv("ORVA_TEST_DATA"); dir && *dir) return dir;
    return ORVA_TEST_DATA_DIR;
}

// A new, empty directory of the caller's own under the temporary directory
// (TMPDIR), named prefix and six random characters: tests of two builds
// running at once, or two tests of one, never share one. A "/" in prefix (a
// parameterised test's name) becomes "_". The caller removes it.
inline std::filesystem::path ScratchDir(std::string prefix) {
    for (char& c : prefix)
        if (c == '/') c = '_';
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    return name;
}

}  // namespace orva::test
