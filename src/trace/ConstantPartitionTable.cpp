// Constant mineral/liquid partition coefficients for basaltic to andesitic
// liquids: one fixed value per element and phase, used in place of the BigD
// model's temperature- and composition-dependent ones. Coefficients are
// dimensionless (concentration in the phase over that in the liquid). The
// two ilmenite-bearing oxides (Rhomb Oxide and Hem-Ilm) share one column.
// Olivine's Dy (0.00007) is lower than its neighbours Tb and Ho and is kept
// as it stands.
#include "trace/ConstantPartitionTable.h"

#include "common/Constants.h"
#include "common/TraceTables.h"

namespace orva {

namespace {

constexpr int kFirstElement = 3;   // Sc
constexpr int kLastElement = 34;   // U
constexpr int kElements = kLastElement - kFirstElement + 1;
constexpr int kPhases = 11;

constexpr int kPhaseIndex[kPhases] = {OlivinePhase, PlagioclasePhase, LowCaPyroxenePhase, HiCaPyroxenePhase,
                                      RhombOxidePhase, SpinelPhase, HemIlmPhase, MtUspPhase,
                                      BiotitePhase, CummingtonitePhase, ApatitePhase};

// By element (Sc..U in trace order), then phase as in kPhaseIndex.
const double kCoef[kElements][kPhases] = {
    {0.16, 0.02, 2, 3.9, 2, 0.1, 2, 2, 1.5, 1.5, 0.22},  // Sc (3)
    {0.002, 0.043, 0.086, 0.34, 12.5, 0.125, 12.5, 5, 0.98, 1.5, 14},  // Ti (4)
    {0.189, 0.01, 0.2, 3.1, 12, 10, 12, 2, 1.5, 1.5, 0.2},  // V (5)
    {1.25, 0.02, 1.9, 3.8, 16, 500, 16, 20, 6, 6, 0.2},  // Cr (6)
    {3.2, 0.05, 1.7, 1.2, 9, 4, 9, 5, 1.2, 1.2, 0.17},  // Co (7)
    {10, 0.04, 3.5, 2, 17, 10, 17, 45, 1.75, 1.75, 0.4},  // Ni (8)
    {0.83, 0.01, 0.79, 0.79, 0.38, 4, 0.38, 2.6, 0.51, 0.08, 0.2},  // Zn (9)
    {0.0002, 0.015, 0.0002, 0.0006, 0.09, 0.0002, 0.09, 0.001, 1.7, 0.023, 0.2},  // Rb (10)
    {0.00036, 3.2487, 0.0012, 0.1283, 0.7, 0.0006, 0.7, 0.022, 0.044, 0.27, 1.4},  // Sr (11)
    {0.001, 0.026, 0.095, 0.412, 0.0045, 0.002, 0.0045, 0.018, 0.03, 0.54, 17.5},  // Y (12)
    {0.001, 0.04, 0.032, 0.26, 0.33, 0.015, 0.33, 0.12, 0.13, 0.25, 16},  // Zr (13)
    {0.001, 0.03, 0.0013, 0.008, 2.3, 0.01, 2.3, 0.04, 0.14, 0.08, 0.05},  // Nb (14)
    {0.00015, 0.015, 0.00015, 0.001, 0.09, 0.0001, 0.09, 0.001, 1.6, 0.02, 0.05},  // Cs (15)
    {0.0003, 0.459, 0.0005, 0.00068, 0.09, 0.0005, 0.09, 0.001, 1.5, 0.01, 0.45},  // Ba (16)
    {0.0003, 0.124, 0.0008, 0.0536, 0.0023, 0.0006, 0.0023, 0.015, 0.003, 0.075, 12},  // La (17)
    {0.0003, 0.117, 0.0016, 0.0858, 0.0019, 0.0006, 0.0019, 0.016, 0.021, 0.11, 15},  // Ce (18)
    {0.0002, 0.068, 0.0056, 0.1873, 0.0012, 0.0006, 0.0012, 0.026, 0.0063, 0.23, 19},  // Nd (19)
    {0.00018, 0.058, 0.0015, 0.291, 0.0023, 0.0006, 0.0023, 0.024, 0.0059, 0.32, 20},  // Sm (20)
    {0.0002, 0.71, 0.03, 0.3288, 0.0009, 0.0006, 0.0009, 0.025, 0.031, 0.52, 13},  // Eu (21)
    {0.00025, 0.035, 0.034, 0.367, 0.006, 0.0006, 0.006, 0.018, 0.0082, 0.53, 20},  // Gd (22)
    {0.000475, 0.031, 0.054, 0.404, 0.0095, 0.00105, 0.0095, 0.019, 0.0171, 0.515, 19},  // Tb (23)
    {0.00007, 0.026, 0.077, 0.38, 0.013, 0.0015, 0.013, 0.018, 0.026, 0.5, 18},  // Dy (24)
    {0.00122, 0.018, 0.1, 0.4145, 0.022, 0.0023, 0.022, 0.018, 0.03, 0.5, 16.8},  // Ho (25)
    {0.00174, 0.0145, 0.12, 0.387, 0.031, 0.003, 0.031, 0.018, 0.03, 0.46, 15.5},  // Er (26)
    {0.00348, 0.012, 0.16, 0.4085, 0.044, 0.00375, 0.044, 0.018, 0.03, 0.48, 14.2},  // Tm (27)
    {0.00522, 0.0097, 0.22, 0.43, 0.057, 0.0045, 0.057, 0.018, 0.03, 0.5, 13},  // Yb (28)
    {0.00852, 0.008, 0.22, 0.433, 0.07, 0.0045, 0.07, 0.018, 0.03, 0.5, 10},  // Lu (29)
    {0.0029, 0.04, 0.06, 0.33, 0.419, 0.015, 0.419, 0.97, 0.13, 0.3, 16},  // Hf (30)
    {0.001, 0.03, 0.0025, 0.013, 2.7, 0.01, 2.7, 0.04, 0.14, 0.08, 0.05},  // Ta (31)
    {0.0003, 1, 0.0121, 0.0102, 0.00783, 0.0006, 0.00783, 0.0217, 0.0043, 0.019, 1},  // Pb (32)
    {0.0003, 0.05, 0.0007, 0.0021, 0.09, 0.001, 0.09, 0.02, 0.0003, 0.001, 23},  // Th (33)
    {0.0003, 0.05, 0.0009, 0.0028, 0.09, 0.001, 0.09, 0.02, 0.0003, 0.0012, 25},  // U (34)
};

}  // namespace

void LoadBigDCoefs() {
    for (int e = kFirstElement; e <= kLastElement; ++e)
        for (int k = 0; k < kPhases; ++k) PartitionCoef(e, kPhaseIndex[k]) = kCoef[e - kFirstElement][k];
}

}  // namespace orva
