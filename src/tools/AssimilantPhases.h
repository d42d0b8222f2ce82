// Editing the solid assimilant: up to 37 phases (the second liquid is never
// offered), each given by its mass (g) and its end-member mole fractions.
// These routines write AssimPhase, AssimPhaseX and AssimPhaseMass; the
// assimilant's oxides and properties follow from them through SolidProperties
// at the window's next refresh. "Norm to 100%" is NormalizeSolid
// (tools/AssimilantProperties.h) followed by that refresh.
//
// The window's fraction boxes hold at most eight end-members, which is the
// most any phase 1..37 has. Every refusal is a warning box and changes
// nothing.
#pragma once

#include <vector>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

inline constexpr int MaxEditedComponents = 8;
inline constexpr int NAssimilantPhases = Liquid2Phase - 1;

// The numbers in the fraction boxes, end-member 1..8.
using PhaseFractions = Array1<double, 1, MaxEditedComponents>;

// Add/Update: phase p (1..37) joins the assimilant (or is updated) with mass
// m (g) and fractions X(1..NComponents(p)); a pure phase gets X(1) = 1
// whatever X holds. Refused: m = 0 ("Please specify a mass for this
// phase!"), a negative m, fractions all 0, or fractions whose sum is off 1
// by more than 0.00001 (this one also sets AbortFlag). True when stored.
bool AddAssimilantPhase(int p, double m, const PhaseFractions& X);

// Remove: phase p leaves the assimilant; its mass and its fractions become 0.
void RemoveAssimilantPhase(int p);

// Normalize to 1.0: X(1..c) divided by their sum (nothing stored). False,
// with the warning, when they are all 0.
bool NormalizePhaseFractions(int c, PhaseFractions& X);

// The phases now in the assimilant, in phase order.
std::vector<int> AssimilantPhaseList();

// The sum of AssimPhaseMass(1..37), flagged or not (g).
double SolidMassSum();

}  // namespace orva
