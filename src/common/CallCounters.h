// Call counters of the expensive models, for the benchmarks and the tests
// that look at how much work an equilibrium does. Plain increments on the
// one computing thread; the run driver reads the activity evaluations, to
// bound the last tries of a step that would stop the run (differences of
// them, so a count carried over from an earlier run does not matter).
#pragma once

#include <cstdint>

#include "common/Constants.h"

namespace orva {

struct CallCounters {
    std::uint64_t GetActivity = 0;       // activity-model evaluations
    std::uint64_t u_Liquid = 0;          // liquid-model evaluations
    std::uint64_t NewtonIterations = 0;  // iterations of the minimiser that reached the Newton step
    std::uint64_t CycleStarts = 0;       // cycle starts of the minimiser (one phase in or out at most)
    std::uint64_t CappedCycles = 0;      // Newton cycles that ran to their iteration limit unconverged
    std::uint64_t UnmixingTests = 0;     // unmixing tests of a solution phase
    std::uint64_t ComponentSearches = 0; // equal-affinity composition searches (FindComponents)
    std::uint64_t ComponentSearchesOf[NPhaseTypes + 1] = {};  // the same, by phase
};

inline CallCounters Calls;

}  // namespace orva
