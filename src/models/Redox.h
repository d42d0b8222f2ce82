// The oxidation state of iron in the silicate liquid and the oxygen buffers.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// Two modes, chosen by Buffer:
// - an oxygen buffer ("Q-Fa-Mt", "QFM+1" .. "QFM+3", "QFM-1" .. "QFM-3",
//   "Hm-Mt", "Ni-NiO", "Fe-FeO"; any other name but "Absent" acts as
//   "Q-Fa-Mt"): the standard states are recomputed at (Tk, Pb) by Gibbs, the
//   iron of Wt (oxides by OxideIndex, grams or wt%) is divided between FeO
//   (entry 6) and Fe2O3 (entry 4) for the buffer's fO2, and LogfO2 receives
//   the buffer's log10 fO2;
// - "Get LogfO2": Wt is only read, and LogfO2 receives the log10 fO2 that its
//   Fe2O3/FeO ratio implies.
// Invalid inputs are answered with a warning and leave Wt and LogfO2 alone
// (except the ratio that cannot be formed, which gives LogfO2 = 0); faults
// are reported under "FeRedox." and leave Wt alone as well. OxideMoles is
// overwritten in both modes.
void FeRedox(double Tk, double Pb, const std::string& Buffer, Vec<Real> Wt, double& LogfO2);

// The ln fO2 of the buffer named Buffer at (Tk, Pb), as FeRedox takes it;
// the standard states are recomputed there (Gibbs).
double BufferLnfO2(const std::string& Buffer, double Tk, double Pb);

// The chemical potential of O2 (J/mol) the buffer named Buffer holds at
// (Tk, Pb): RT ln fO2 + the G of O2 gas at 1 bar. The standard-state tables
// are left as they were.
double BufferOxygenPotential(const std::string& Buffer, double Tk, double Pb);

// FeRedox's division of the iron of Wt (oxides by OxideIndex, in any unit
// of mass; only read) between FeO and Fe2O3 for ln fO2 = L at (Tk, Pb),
// before its cut-offs (an oxide under 0.01 wt% written as nothing): FeO
// and Fe2O3 receive the amounts in Wt's unit. OxideMoles is overwritten.
void SplitIronAtLnfO2(double L, double Tk, double Pb, Vec<Real> Wt, double& FeO, double& Fe2O3);

// Where the buffers are defined: 573.15 to 3273.15 K and 1 to 100000 bar.
// Outside, FeRedox with a buffer warns "No valid T and/or P specified!" and
// changes nothing.
bool BufferConditionsValid(double Tk, double Pb);

}  // namespace orva
