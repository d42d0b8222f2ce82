#include "trace/BigDTables.h"

#include <gtest/gtest.h>

#include "app/inputs/Startup.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class BigDTablesTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadBigDConstants();
    }
};

// Column sums over rows 12..42, their first moments (the sum of row number
// times value, which a swap of two rows changes) and the number of non-zero
// A cells, worked out from the published table apart from the code: a
// mistyped, misplaced or missing cell changes one of them.
TEST_F(BigDTablesTest, ColumnSumsAndMomentsMatchTheTable) {
    struct Column {
        const char* mineral;
        double sumA, momentA, sumB, momentB;
        int nonZeroA;
    };
    const Column columns[8] = {
        {"olivine", 20472.0, 318310.0, -217.872, -6301.902, 2},
        {"orthopyroxene", 33254.848, 521581.396, -117.8157, -2992.1028, 6},
        {"augite", 280287.298, 7315913.496, -271.8707, -7458.5458, 22},
        {"plagioclase", -25386.2, -1041368.8, -189.685, -4505.81, 15},
        {"magnetite", 15231.492, 232450.315, -79.1149, -1878.6305, 6},
        {"ilmenite", 0.0, 0.0, -97.8389, -2534.8458, 0},
        {"pigeonite", 33254.81, 521580.56, -115.6759, -2842.7992, 5},
        {"apatite", 0.0, 0.0, -188.785, -4067.405, 0},
    };
    for (int c = 1; c <= 8; ++c) {
        const Column& col = columns[c - 1];
        double sumA = 0.0, sumB = 0.0, momentA = 0.0, momentB = 0.0;
        int nonZero = 0;
        for (int r = 12; r <= 42; ++r) {
            sumA += BigDCoefA(c, r);
            sumB += BigDCoefB(c, r);
            momentA += r * BigDCoefA(c, r);
            momentB += r * BigDCoefB(c, r);
            if (BigDCoefA(c, r) != 0.0) ++nonZero;
        }
        EXPECT_NEAR(sumA, col.sumA, 1e-8) << col.mineral;
        EXPECT_NEAR(momentA, col.momentA, 1e-6) << col.mineral;
        EXPECT_NEAR(sumB, col.sumB, 1e-10) << col.mineral;
        EXPECT_NEAR(momentB, col.momentB, 1e-9) << col.mineral;
        EXPECT_EQ(nonZero, col.nonZeroA) << col.mineral;
    }
}

// A few cells by position, where a slip of a row or a column would show.
TEST_F(BigDTablesTest, CellsAtTheirPlaces) {
    struct Cell {
        int c, r;
        double A, B;
    };
    const Cell cells[] = {
        {1, 16, 11230, -5.7},    // olivine Ni
        {2, 15, 10526, -6.9},    // orthopyroxene Cr
        {3, 29, 26282, -21.04},  // augite Eu, first row
        {3, 30, 11087, -9.505},  // augite Eu, second row
        {3, 34, 15247.5, -11.68},
        {3, 22, 0.038, 0.0002},  // augite Nb: slope and intercept
        {4, 19, 16787, -9.4},    // plagioclase Sr
        {4, 37, -3370, -2.35},   // plagioclase Lu
        {5, 15, 11261, -1.8},    // magnetite Cr
        {6, 15, 0, 11},          // ilmenite Cr (not read by the model)
        {7, 22, 0, 0.038},       // pigeonite Nb has no A
        {8, 42, 0, -1.61},       // apatite U
        {1, 36, 0, -3.942},      // olivine Yb
    };
    for (const Cell& x : cells) {
        EXPECT_EQ(BigDCoefA(x.c, x.r), x.A) << x.c << "," << x.r;
        EXPECT_EQ(BigDCoefB(x.c, x.r), x.B) << x.c << "," << x.r;
    }
}

// B = -20 with A = 0 marks an element the mineral does not take up.
TEST_F(BigDTablesTest, ExcludedElementCellsPerMineral) {
    const int expected[8] = {1, 3, 1, 5, 3, 5, 3, 10};
    int total = 0;
    for (int c = 1; c <= 8; ++c) {
        int n = 0;
        for (int r = 12; r <= 42; ++r)
            if (BigDCoefA(c, r) == 0.0 && BigDCoefB(c, r) == -20.0) ++n;
        EXPECT_EQ(n, expected[c - 1]) << "column " << c;
        total += n;
    }
    EXPECT_EQ(total, 31);
    // Apatite takes up no Co, V, Cr, Zn, Rb, Nb, Cs, Ba, Ta or Pb.
    for (int r : {12, 14, 15, 17, 18, 22, 23, 24, 39, 40}) EXPECT_EQ(BigDCoefB(8, r), -20.0) << r;
}

TEST_F(BigDTablesTest, UnusedColumnAndCationRowsStayZeroAndReloadingChangesNothing) {
    BigDCoefB(9, 20) = 5.0;  // the loader does not touch column 9
    LoadBigDConstants();
    for (int r = 1; r <= 42; ++r) {
        if (r != 20) {
            EXPECT_EQ(BigDCoefB(9, r), 0.0) << r;
        }
        EXPECT_EQ(BigDCoefA(9, r), 0.0) << r;
    }
    EXPECT_EQ(BigDCoefB(9, 20), 5.0);
    for (int c = 1; c <= 9; ++c) {
        for (int r = 1; r <= 11; ++r) {
            EXPECT_EQ(BigDCoefA(c, r), 0.0);
            EXPECT_EQ(BigDCoefB(c, r), 0.0);
        }
    }
    EXPECT_EQ(BigDCoefB(1, 12), -0.71);
}

using BigDStartupTest = test::CleanState;

TEST_F(BigDStartupTest, StartUpLoadersFillTheTables) {
    EXPECT_EQ(BigDCoefB(1, 12), 0.0);
    LoadDatabaseTables();
    EXPECT_EQ(BigDCoefB(1, 12), -0.71);
    EXPECT_EQ(BigDCoefA(3, 37), 16050.0);
}

}  // namespace
}  // namespace orva
