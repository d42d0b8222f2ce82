// The water-saturation finder: the H2O content at which the liquid entered
// in the main window saturates with the fluid phase (Gas) at the start
// temperature and pressure.
//
// The search drives the H2O wt% of LiquidWt, with the bounded
// one-dimensional search, to where the absolute value of the Gas phase's
// affinity vanishes, with CO2 and S set to zero and the Gas phase allowed
// even when the user has excluded it (the user's choice is back on every
// exit). RunActive is held while it runs.
#pragma once

#include "app/LiquidusFinder.h"  // FinderOutcome, FinderServices

namespace orva {

// Sets CurrentT := TStart and CurrentP := PStart. On Found, LiquidWt(H2OOxide)
// holds the saturation content (wt%, before normalisation) with CO2 and S
// zero; on the other outcomes it holds wherever the search stopped.
FinderOutcome FindVaporSaturation();

}  // namespace orva
