// Spinel solid solutions (Mg, Fe2+)(Al, Cr, Ti, Fe3+)2O4 after Sack & Ghiorso,
// with cation ordering between the tetrahedral and octahedral sites.
//
// The non-configurational potential of each end-member is a quadratic
// polynomial in the composition (Xmg, Xcr, Xti, Xfe3) and the ordering
// variables (sMg, sAl, sCr, sFe3) that OrderSpinel finds; the activity is
// taken relative to the same potential of the pure end-member in its own
// ordered state. Energies in kcal/mol with R = 0.00198726 kcal/(mol K); no
// pressure term. Status: Flag 0 success, -1 failure.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "models/SpinelCoefficients.h"
#include "models/SpinelOrdering.h"

namespace orva {

// The site formula: "[Mg:0.000 Fe'':0.000 Al:0.000 Fe''':0.000][Mg:0.000
// Fe'':0.000 Al:0.000 Fe''':0.000 Cr:0.000 Ti:0.000]2" (one line), the
// tetrahedral site and then the fractions per octahedral site. TetCr is not
// shown.
void SpinelSiteFormula(const SpinelSiteFractions& f, std::string& SiteFormula);

// The eight activities, 1..NSpinelEndmembers in the end-member order above.
using SpinelActivities = Array1<double, 1, NSpinelEndmembers>;

// Tk (K) and the composition x read (SpinelOrdering.h).
// a: the activities. Flag: 0 success, -1 failure.
// SiteFormula: written when the ordering succeeded with valid site fractions.
//
// On failure: a composition out of bounds leaves every output untouched; a
// failed ordering run (the phase's own or a reference state's) or a negative
// site fraction sets all eight activities to 0; a trapped run-time fault
// keeps the activities computed before it and leaves the others as they
// were. An end-member whose sites are empty gets activity 0 without failure.
void ActSpinel(double Tk, const SpinelComposition& x, SpinelActivities& a, int& Flag, std::string& SiteFormula);
// The same without the site formula, which the searches' many evaluations
// do not read: formatting it cost them a sixth of their time.
void ActSpinel(double Tk, const SpinelComposition& x, SpinelActivities& a, int& Flag);

// ActSpinel keeps the reference potentials of the pure end-members at the
// last temperature; this forgets them, as a fresh start has none.
void ForgetSpinelReferencePotentials();

}  // namespace orva
