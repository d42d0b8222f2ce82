// The move to the next point of a run's path, and the tests that end a run.
//
// On the isobaric path the step sets the next T and P outright. On the
// isenthalpic, isentropic and isochoric paths it moves the system's target
// enthalpy, entropy or volume by its increment, moves the variable that
// follows the path (P, or T on the isochoric path) by an increment or a
// gradient, and gives the variable the engine solves for (T, or P on the
// isochoric path) a first guess; the minimiser then moves that one until the
// target is met.
#pragma once

#include <string>

#include "common/Constants.h"

namespace orva {

// First guesses of the variable the engine solves for. A heat capacity of
// about 500 J/K per 100 g of magma turns an enthalpy step into a temperature
// step; an entropy step is taken as one kelvin per J/K; a compressibility of
// about 1/500 bar per J/bar of volume turns a volume step into a pressure
// step.
inline constexpr double JoulesPerKelvinGuess = 500.0;
inline constexpr double KelvinPerEntropyGuess = 1.0;
inline constexpr double BarPerVolumeGuess = 500.0;
// When the pressure guess falls below 1 bar it is pulled back up, halfway to
// a guess four times as large the other way (bar per J/bar).
inline constexpr double BarPerVolumeFallback = 2000.0;

// The floors of the stop tests: a step that leaves T below 0 degrees
// Celsius or P below 1 bar ends every run.
inline constexpr double StopFloorT = ZeroCelsius;  // K
inline constexpr double StopFloorP = 1.0;          // bar

// Moves CurrentT, CurrentP and at most one of SystemEnthalpy, SystemEntropy,
// SystemVolume, by the path flags tested in the order isobaric, isenthalpic,
// isentropic, isochoric.
void PathStep();

// True when the run ends after this step. StepStartT and StepStartP are
// CurrentT and CurrentP as they stood just before the step's equilibrium; the
// tests see CurrentT and CurrentP after the path step (on the constrained
// paths: the guess, not the value the engine will find). A buffered run ends
// where its buffer is not defined, an assimilation run too.
bool StopTests(double StepStartT, double StepStartP);

// Why a run that the stop tests ended stopped short of its stops, for the
// user; empty when the path simply came to its stop (a variable past its
// stop value). The variable the engine solves for on a constrained path can
// move back past its start (an isentropic decompression warms a little),
// or a step move nothing: the run then ends as the tests say, and this note
// says why.
std::string StopNote(double StepStartT, double StepStartP);

}  // namespace orva
