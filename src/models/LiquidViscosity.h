// Viscosity of a silicate melt from its oxide composition.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// ln of the viscosity in poise of the melt with oxides Oxides(1..13) (wt% or
// grams by OxideIndex; CO2 and S take no part) at Tk (K), and the model's
// name in Method. Iron counts as FeO. No error trap: a fault (Tk equal to the
// model's C) passes to the caller. Leaves OxideTotalWt at 100.
void LiquidViscosity(Vec<Real> Oxides, double Tk, double& LnEta, std::string& Method);

}  // namespace orva
