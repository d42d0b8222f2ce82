// The BigD partition-coefficient model's constants (Nielsen, 1992: a
// two-lattice model of mineral/melt partitioning).
//
// Each (A, B) pair gives ln D = A/T + B, T in kelvin, before the liquid's
// network-modifier lattice factor. Some cells play another part in the
// model's equations: magnetite's and ilmenite's Y and REE B values are the
// coefficients themselves, and augite's Nb, Hf and Ta pairs are the slope and
// intercept of a line in augite's titanium coefficient. A = 0 with B = -20
// marks an element that the mineral does not take up (exp(-20) is about
// 2e-9, which the model's final bound turns into 0).
#include "trace/BigDTables.h"

#include "common/TraceTables.h"

namespace orva {

namespace {

constexpr int kFirstRow = 12;
constexpr int kLastRow = 42;
constexpr int kRows = kLastRow - kFirstRow + 1;
constexpr int kColumns = 8;

// A (K) by trace row; columns olivine, orthopyroxene, augite, plagioclase,
// magnetite, ilmenite, pigeonite, apatite. The small values of Zr, Nb, Hf and
// Ta are not temperatures: augite's serve as slopes.
const double kA[kRows][kColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0},  // 12 Co
    {0, 0, 5304, 0, 0, 0, 0, 0},  // 13 Sc
    {0, 0, 0, 0, 0, 0, 0, 0},  // 14 V
    {9242, 10526, 36000, 0, 11261, 0, 10526, 0},  // 15 Cr
    {11230, 22727, 22727, 0, 3970, 0, 22727, 0},  // 16 Ni
    {0, 0, 0, 0, 0, 0, 0, 0},  // 17 Zn
    {0, 0, 0, 0, 0, 0, 0, 0},  // 18 Rb
    {0, 0, 26282, 16787, 0, 0, 0, 0},  // 19 Sr
    {0, 0, 13167, 0, 0, 0, 0, 0},  // 20 Y
    {0, 0.61, 0.61, 0, 0.105, 0, 0.61, 0},  // 21 Zr
    {0, 0.038, 0.038, 0, 0.109, 0, 0, 0},  // 22 Nb
    {0, 0, 0, 0, 0, 0, 0, 0},  // 23 Cs
    {0, 0, 0, 5617.8, 0, 0, 0, 0},  // 24 Ba
    {0, 0, 7225, -2400, 0, 0, 0, 0},  // 25 La
    {0, 0, 8367, -4150, 0, 0, 0, 0},  // 26 Ce
    {0, 0, 10651, -4150, 0, 0, 0, 0},  // 27 Nd
    {0, 0, 11793, -5000, 0, 0, 0, 0},  // 28 Sm
    {0, 0, 26282, 2779, 0, 0, 0, 0},  // 29 Eu (first)
    {0, 0, 11087, -5400, 0, 0, 0, 0},  // 30 Eu (second)
    {0, 0, 10381, -6100, 0, 0, 0, 0},  // 31 Gd
    {0, 0, 13444, -4000, 0, 0, 0, 0},  // 32 Dy
    {0, 0, 14980, -4000, 0, 0, 0, 0},  // 33 Ho
    {0, 0, 15247.5, -4000, 0, 0, 0, 0},  // 34 Er
    {0, 0, 15515, -4000, 0, 0, 0, 0},  // 35 Tm
    {0, 0, 15782.5, -4000, 0, 0, 0, 0},  // 36 Yb
    {0, 0, 16050, -3370, 0, 0, 0, 0},  // 37 Lu
    {0, 1.05, 1.5, 0, 0.13, 0, 1.05, 0},  // 38 Hf
    {0, 0.15, 0.15, 0, 0.148, 0, 0.15, 0},  // 39 Ta
    {0, 0, 0, 0, 0, 0, 0, 0},  // 40 Pb
    {0, 0, 0, 0, 0, 0, 0, 0},  // 41 Th
    {0, 0, 0, 0, 0, 0, 0, 0},  // 42 U
};

// B (dimensionless) by trace row; columns as for A.
const double kB[kRows][kColumns] = {
    {-0.71, -0.51, -0.38, -20, 1.16, -0.5, -0.5, -20},  // 12 Co
    {-2.34, 3.25, -3.3, -3.8, -0.51, -0.51, 3.25, -4.1},  // 13 Sc
    {-4.13, -2.308, -1.9, -4, 2.4, 1.6, -1.8, -20},  // 14 V
    {-9.02, -6.9, -24.4, -20, -1.8, 11, -6.9, -20},  // 15 Cr
    {-5.7, -15.65, -14.95, -20, -1.37, 1.5, -15.95, -1.6},  // 16 Ni
    {-1.27, -20, -1.81, -20, 1.57, -20, -20, -20},  // 17 Zn
    {-8.43, -5.61, -5.5, -3.22, -20, -20, -20, -20},  // 18 Rb
    {-7.8, -5.5, -20.9, -9.4, -20, -20, -4.8, -0.65},  // 19 Sr
    {-6.54, 0.29, -10.95, -4.4, 0.0039, 0.0045, 0.294, 2},  // 20 Y
    {-5.5, -0.05, -0.05, -5.5, -0.29, 1, -0.05, -2.06},  // 21 Zr
    {-5.5, 0.0002, 0.0002, -5.5, -0.33, 1.9, 0.038, -20},  // 22 Nb
    {-8.74, -8.74, -8.74, -7.1, -8.61, -8, -8.74, -20},  // 23 Cs
    {-6.03, -20, -4, -2.85, -20, -20, -5.43, -20},  // 24 Ba
    {-10.1, 0.012, -8.2, -1.44, 0.0029, 0.0072, 0.012, 1.06},  // 25 La
    {-9.9, 0.022, -8.7, -0.735, 0.003, 0.008, 0.022, 1.44},  // 26 Ce
    {-9.57, 0.077, -9.725, -0.7, 0.0021, 0.0081, 0.077, 1.89},  // 27 Nd
    {-7.45, 0.11, -10.25, -0.7, 0.0032, 0.0091, 0.11, 2.22},  // 28 Sm
    {-7.1, -5.26, -21.04, -2.46, 0.001, 0.001, -5.26, 1.63},  // 29 Eu (first)
    {-7.1, 0.125, -9.505, -0.36, 0.0041, 0.0085, 0.125, 2.3},  // 30 Eu (second)
    {-6.89, 0.144, -8.76, -0.29, 0.006, 0.0077, 0.144, 2.17},  // 31 Gd
    {-6.5, 0.23, -10.5, -1.65, 0.007, 0.009, 0.23, 1.94},  // 32 Dy
    {-6.1, 0.325, -11.495, -1.7, 0.0079, 0.012, 0.325, 1.71},  // 33 Ho
    {-5.8, 0.31, -11.68, -1.75, 0.014, 0.016, 0.31, 1.51},  // 34 Er
    {-5.52, 0.285, -11.86, -1.8, 0.017, 0.027, 0.285, 1.31},  // 35 Tm
    {-3.942, 0.276, -12.05, -1.85, 0.02, 0.024, 0.276, 1.12},  // 36 Yb
    {-3.4, 0.252, -12.23, -2.35, 0.023, 0.029, 0.252, 1.015},  // 37 Lu
    {-10, 0.0001, 0.0001, -10, -0.3, 1, 0.0001, -1.92},  // 38 Hf
    {-10, 0.004, 0.004, -4.5, -0.33, 2, 0.004, -20},  // 39 Ta
    {-20, -20, -20, -20, -2.26, -20, -20, -20},  // 40 Pb
    {-7.9, -6, -4, -6, -4.44, -4, -6, -0.16},  // 41 Th
    {-8.89, -7, -5, -5.63, -4.12, -5, -6, -1.61},  // 42 U
};

}  // namespace

void LoadBigDConstants() {
    for (int r = kFirstRow; r <= kLastRow; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            BigDCoefA(c, r) = kA[r - kFirstRow][c - 1];
            BigDCoefB(c, r) = kB[r - kFirstRow][c - 1];
        }
    }
}

}  // namespace orva
