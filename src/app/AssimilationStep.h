// The assimilation-eruption-recharge step of a run, made in place of the path
// step while AssimilateFlag is set: part of the magma erupts, the liquid and
// the solid assimilant are mixed in, and the system's composition, mass,
// trace elements and isotope ratios become those of the mixture. On the
// isobaric path the temperature becomes the mass-weighted mean of the three
// parts; on the isenthalpic, isentropic and isochoric paths the assimilants'
// H, S or V is added to the path target and the engine finds the new T (or
// P) from a first guess made here.
//
// The assimilants are defined per 100 g of initial magma (masses in g per
// step; H, S, V per 100 g of assimilant); the step reads them from the
// assimilant tables and recomputes their properties at the new pressure when
// the pressure moves. Each step adds exactly the masses given, of each
// assimilant's composition scaled to 100 wt% (entered compositions need not
// sum to 100), and the eruption removes exactly its mass of the bulk: the
// system holds what the run's totals book.
#pragma once

#include "common/Arrays.h"

namespace orva {

// One step. AssimStepCount counts the steps made (0 at run start);
// SystemTrace(1..40) holds the whole system's trace-element concentrations
// (read and kept up to date unless the run fractionates); PreMixMass
// receives the system's mass after the eruption, before the addition (g).
//
// Returns true when the step ended the run: the count went past AssimSteps
// (nothing changed); an assimilant being added lies at a temperature where
// its properties cannot be computed (a warning, AbortFlag, nothing
// changed); the system was too small for the eruption (a warning,
// HaltFlag); or an assimilant's properties could not be recomputed at the
// new pressure (the property routine's message, AbortFlag). A mixed carrier
// concentration of 0 is a division fault, which passes to the run's handler.
bool AssimilationStep(int& AssimStepCount, Vec<Real> SystemTrace, double& PreMixMass);

}  // namespace orva
