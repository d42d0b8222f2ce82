// Conversions between the three ways a composition is written: amounts of the
// 15 oxides (wt% or grams, OxideIndex order), moles of those oxides, and moles
// or mole fractions of the 15 liquid components (LiquidComponentIndex order).
//
// The usual chain is NormalizeOxides (when wt% summing to 100 are wanted),
// OxideWtToMoles, MolesComponents, MoleFractions; ComponentsToOxideWt goes
// back from component moles to oxide masses and is the exact inverse of the
// two middle steps. No state is kept between calls; the arrays are read and
// written in place. Callers test AbortFlag after MolesComponents and
// MoleFractions.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Scales Wt(1..15) to a total of 100 and sets OxideTotalWt to 100 exactly.
// A total that is zero or negative leaves Wt alone and is kept in
// OxideTotalWt.
void NormalizeOxides(Vec<Real> Wt);

// Moles(i) := Wt(i) / OxideMW(i), i = 1..15 (moles per 100 g for wt%).
void OxideWtToMoles(Vec<Real> Wt, Vec<Real> Moles);

// Oxide moles to liquid-component moles. Sulfur enters as FeS through
// 3 FeO + S = FeS + Fe2O3. A negative SiO2, Fe2SiO4 or CaSiO3 component is a
// failure: AbortFlag is set, the message names the component's end-member
// (while ReportErrors), the entries computed so far stay written and the
// later ones are not touched.
void MolesComponents(Vec<Real> OxMoles, Vec<Real> CompMoles);

// Liquid-component moles to oxide grams: the algebraic inverse of
// MolesComponents, times the oxides' molar masses.
void ComponentsToOxideWt(Vec<Real> CompMoles, Vec<Real> OxideGrams);

// X(i) := N(i) / (N(1) + ... + N(Count)), i = 1..Count; entries beyond Count
// are not touched. A negative N(i) is a failure: the warning (while
// ReportProblemPhases), AbortFlag set, N(i) := 0 in the caller's array, X
// not written. A zero sum leaves X as it was without any message or flag: the
// minimiser clears its working point to zero and relies on the liquid's
// fractions staying as they were.
// Returns true when X(1..Count) was written, false on a zero sum, a negative
// entry or a trapped fault, so that a caller for whom stale fractions would be
// wrong can tell.
bool MoleFractions(Vec<Real> N, Vec<Real> X, int Count);

}  // namespace orva
