// Run options and the run inputs that the computation reads. The main window
// owns them (it shows and validates them); they live here so that the run
// driver, the engine's progress report and the saved-input file can reach
// them without a window.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"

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

inline Array1<bool, 1, NPhaseTypes> PhaseExcluded;
// Pyroxene activity model: 1 simple, 2 quadrilateral, 3 eight components.
inline int PyxModel = 1;

// Run inputs (K, bar; H in J, S in J/K, V in J/bar).
inline double TStart = 0.0, TStop = 0.0, TInc = 0.0;
inline double PStart = 0.0, PStop = 0.0, PInc = 0.0;
inline double CurrentT = 0.0;  // K
inline double CurrentP = 0.0;  // bar

// Gradients and the steps of the constrained paths. A gradient and the
// increment it competes with are never both non-zero after an entry.
inline double dPdT = 0.0;  // bar per K (isobaric path: P follows T)
inline double HInc = 0.0;  // J per step
inline double dPdH = 0.0;  // bar per J
inline double SInc = 0.0;  // J/K per step
inline double dPdS = 0.0;  // bar per J/K
// Volumes are held in J/bar but shown and saved in cm3: 1 J/bar = 10 cm3.
inline constexpr double Cm3PerJoulePerBar = 10.0;
inline double VInc = 0.0;  // J/bar per step; shown and saved as VInc * 10 cm3
inline double dTdV = 0.0;  // K per J/bar; shown and saved as dTdV / 10 K per cm3

// The oxygen buffer chosen in the main window's list ("Absent" = none).
inline std::string OxygenBuffer = "Absent";
// Check marks of the CSV separator items: ", " when UseComma is checked,
// "; " otherwise.
inline bool CsvUseComma = true;
inline bool CsvUseSemicolon = false;
// Focus-order index of the result tabs, kept only so that it round-trips
// through the saved-input file.
inline int GraphIndex = 0;

// Temperature bounds of the mass-of-solids plot (K).
inline double PlotTStart = 0.0, PlotTEnd = 0.0;
// The liquid's trace-element concentrations and isotope ratios during a run.
inline Array1<Real, 1, NTraceElements> LiquidTrace;
inline Array1<Real, 0, 4> LiquidIsotope;
// The first complete read of the saved-input file has happened.
inline bool InputsLoaded = false;

}  // namespace orva
