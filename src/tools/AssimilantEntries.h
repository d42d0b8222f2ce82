// What the boxes of the assimilation window accept. The window's checks and
// the saved-input file's reader both ask these, so that a file holds no
// assimilant value the window would refuse.
//
// Temperatures are entered in °C and judged as they are kept, in K: the
// bounds are the entered limits plus 273.15, so an entry at a limit is
// accepted and so is the value the file writes back for it.
#pragma once

#include "common/Constants.h"

namespace orva {

// Temperature limits of the boxes (°C): what the property routines can
// compute.
inline constexpr double LiquidAssimilantMinC = 500.0;
inline constexpr double LiquidAssimilantMaxC = 2500.0;
inline constexpr double SolidAssimilantMinC = 25.0;
inline constexpr double SolidAssimilantMaxC = 1726.85;
// The number of assimilation steps.
inline constexpr int MinAssimilationSteps = 1, MaxAssimilationSteps = 100;

// The liquid and solid masses per step, the mass erupted per step and a
// solid assimilant phase's mass (g): not negative.
bool AssimilantMassBoxAccepts(double g);
// The number of steps: 1 to 100.
bool AssimilationStepsBoxAccepts(double n);
// The liquid assimilant's temperature (K): 500 to 2500 °C.
bool LiquidAssimilantTBoxAccepts(double Tk);
// The solid assimilant's temperature (K): 25 to 1726.85 °C (2000 K).
bool SolidAssimilantTBoxAccepts(double Tk);
// An end-member mole fraction of a solid assimilant phase: 0 to 1.
bool EndmemberFractionBoxAccepts(double x);
// A liquid assimilant oxide (wt%): not negative.
bool AssimilantOxideBoxAccepts(double wt);

}  // namespace orva
