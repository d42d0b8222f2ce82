// The orva-batch that the whole-run tests start in a process of its own.
// bench/CMakeLists.txt passes its path to the app tests as ORVA_BATCH_PATH;
// a build without the benchmarks (ORVA_BUILD_BENCH=OFF) has none, and those
// tests skip.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orva::test {

// The path of orva-batch, empty when this build has none.
inline std::string OrvaBatchPath() {
#ifdef ORVA_BATCH_PATH
    return ORVA_BATCH_PATH;
#else
    return "";
#endif
}

}  // namespace orva::test

// Skips the calling test (or the fixture's SetUp, and with it the test) with
// a message when there is no orva-batch to run.
#define ORVA_SKIP_WITHOUT_BATCH()                                     \
    if (!::orva::test::OrvaBatchPath().empty()) {                     \
    } else                                                            \
        GTEST_SKIP() << "orva-batch is not built (ORVA_BUILD_BENCH=OFF)"
