#include "trace/ConstantPartitionTable.h"

#include <gtest/gtest.h>

#include "common/TraceTables.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using ConstantPartitionTableTest = test::CleanState;

constexpr int kCovered[11] = {1, 2, 4, 5, 6, 7, 12, 13, 18, 19, 25};
constexpr double kSentinel = 7.25;

bool covered(int e, int p) {
    if (e < 3 || e > 34) return false;
    for (int q : kCovered)
        if (q == p) return true;
    return false;
}

// Sums over Sc..U of each phase's column and their first moments (the sum of
// element index times value, which a swap of two rows changes), worked out
// from the published table apart from the code.
TEST_F(ConstantPartitionTableTest, ColumnSumsAndMomentsMatchTheTable) {
    const double sums[11] = {15.661965, 6.4279,   11.40705, 20.46918, 76.05243, 528.3052,
                             76.05243,  83.1257,  19.1274,  20.3642,  321.59};
    const double moments[11] = {119.605855, 108.6863,  96.79885, 204.81918, 571.89806, 3196.6469,
                                571.89806,  615.1304,  163.3671, 230.1618,  7309.05};
    LoadBigDCoefs();
    for (int k = 0; k < 11; ++k) {
        double s = 0.0, m = 0.0;
        for (int e = 3; e <= 34; ++e) {
            s += PartitionCoef(e, kCovered[k]);
            m += e * PartitionCoef(e, kCovered[k]);
        }
        EXPECT_NEAR(s, sums[k], 1e-10) << "phase " << kCovered[k];
        EXPECT_NEAR(m, moments[k], 1e-9) << "phase " << kCovered[k];
    }
}

TEST_F(ConstantPartitionTableTest, IrregularValuesHoldExactly) {
    LoadBigDCoefs();
    EXPECT_EQ(PartitionCoef(24, 1), 0.00007);  // Dy in olivine
    EXPECT_EQ(PartitionCoef(6, 7), 500.0);     // Cr in spinel
    EXPECT_EQ(PartitionCoef(32, 2), 1.0);      // Pb in plagioclase
    EXPECT_EQ(PartitionCoef(32, 25), 1.0);     // Pb in apatite
    EXPECT_EQ(PartitionCoef(11, 2), 3.2487);   // Sr in plagioclase
    EXPECT_EQ(PartitionCoef(3, 4), 2.0);       // first row, LowCaPyroxene
    EXPECT_EQ(PartitionCoef(34, 19), 0.0012);  // last row, Cummingtonite
    for (int e = 3; e <= 34; ++e) EXPECT_EQ(PartitionCoef(e, 6), PartitionCoef(e, 12)) << e;
}

// Every cell outside the 32 elements x 11 phases keeps what it held; every
// covered cell is overwritten, also after an edit between two loads.
TEST_F(ConstantPartitionTableTest, WritesOnlyItsCellsAndLoadingTwiceEqualsOnce) {
    PartitionCoef.fill(kSentinel);
    LoadBigDCoefs();
    PartitionCoef(11, 2) = 99.0;   // covered: overwritten by the next load
    PartitionCoef(11, 3) = 98.0;   // AlkaliFeldspar: kept
    PartitionCoef(40, 7) = 97.0;   // Cu: kept
    LoadBigDCoefs();
    for (int e = 1; e <= 40; ++e) {
        for (int p = 1; p <= 38; ++p) {
            if (covered(e, p)) {
                EXPECT_NE(PartitionCoef(e, p), kSentinel) << e << "," << p;
            } else if (!((e == 11 && p == 3) || (e == 40 && p == 7))) {
                EXPECT_EQ(PartitionCoef(e, p), kSentinel) << e << "," << p;
            }
        }
    }
    EXPECT_EQ(PartitionCoef(11, 2), 3.2487);
    EXPECT_EQ(PartitionCoef(11, 3), 98.0);
    EXPECT_EQ(PartitionCoef(40, 7), 97.0);
}

}  // namespace
}  // namespace orva
