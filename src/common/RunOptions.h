// Run options and the run inputs that the computation reads. The main window
// owns them (it shows and validates them); they live here so that the run
// driver, the engine's progress report and the saved-input file can reach
// them without a window.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// Path: exactly one is True.
inline bool IsobaricFlag = true;
inline bool IsenthalpicFlag = false;
inline bool IsentropicFlag = false;
inline bool IsochoricFlag = false;

inline bool FractionateFlag = false;
inline bool MeltFlag = false;
inline bool AssimilateFlag = false;
inline bool StopOnProblem = false;

inline Array1<bool, 1, 38> PhaseExcluded;
// Pyroxene activity model: 1 simple, 2 quadrilateral, 3 eight components.
inline int PyxModel = 1;

// Run inputs (K, bar; H in J, S in J/K, V in J/bar).
inline double TStart = 0.0, TStop = 0.0, TInc = 0.0;
inline double PStart = 0.0, PStop = 0.0, PInc = 0.0;
inline double CurrentT = 0.0;  // K
inline double CurrentP = 0.0;  // bar

}  // namespace orva
