// The plot histories of the current or last run, already in the plots'
// coordinates: the AFM points, the stacked masses of solids, the isotope
// ratios (times 1e6) and the spider-diagram values. Zero means "no point".
#pragma once

#include <cstdint>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

inline int StepNumber = 0;  // output steps recorded, 0..400
inline Array2<std::int16_t, -1, 400, 0, 6> AFMHistory;
inline Array2<std::int16_t, 0, 400, 0, 15> MassHistory;
inline Array2<std::int32_t, 1, 400, 0, 4> IsotopeHistory;
inline Array1<float, 0, NTraceElements> SpiderY;

// Erases the four histories (StepNumber is left alone).
inline void ErasePlotHistories() {
    AFMHistory.clear();
    MassHistory.clear();
    IsotopeHistory.clear();
    SpiderY.clear();
}

}  // namespace orva
