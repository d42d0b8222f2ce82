/*
 * Expects MachinePrecision() to leave exactly 2^-52 in the shared MachEps, on a repeated call too.
 */
#include "numerics/MachinePrecision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Flags.h"

namespace orva {
namespace {

TEST(MachinePrecision, IsTheSpacingOfDoublesAboveOneAndRepeats) {
    // Zeroed so that a value left by earlier code cannot satisfy the checks.
    MachEps = 0.0;
    MachinePrecision();
    EXPECT_EQ(MachEps, std::ldexp(1.0, -52));
    EXPECT_EQ(MachEps, std::numeric_limits<double>::epsilon());
    MachinePrecision();
    EXPECT_EQ(MachEps, std::ldexp(1.0, -52));
}

}  // namespace
}  // namespace orva
