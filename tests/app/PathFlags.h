// The path a run follows, as the tests choose it: exactly one of the four
// path flags set.
#pragma once

#include "common/RunOptions.h"

namespace orva::test {

enum class Path { Isobaric, Isenthalpic, Isentropic, Isochoric };

inline void SetPath(Path p) {
    IsobaricFlag = p == Path::Isobaric;
    IsenthalpicFlag = p == Path::Isenthalpic;
    IsentropicFlag = p == Path::Isentropic;
    IsochoricFlag = p == Path::Isochoric;
}

}  // namespace orva::test
