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

namespace orva {

// Moves CurrentT, CurrentP and at most one of SystemEnthalpy, SystemEntropy,
// SystemVolume, by the path flags tested in the order isobaric, isenthalpic,
// isentropic, isochoric.
void PathStep();

// True when the run ends after this step. StepStartT and StepStartP are
// CurrentT and CurrentP as they stood just before the step's equilibrium; the
// tests see CurrentT and CurrentP after the path step (on the constrained
// paths: the guess, not the value the engine will find).
bool StopTests(double StepStartT, double StepStartP);

}  // namespace orva
