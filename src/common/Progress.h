// The engine's progress report: formats one minimiser iteration for the
// progress panel "Free Energy Minimization Progress" and yields once to the
// event loop, which is where Halt and the other live controls act.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Host.h"

namespace orva {

// Count: iterations so far; DJ: status of the last quadratic step; NormNmN:
// length of the last Newton step; PHASECOUNT/PHASELIST: the assemblage;
// N: number of unknowns; Alpha: step length; Nconstraints/LiqConstraint:
// liquid components held at their bound; ConstraintCount: path steps.
void ShowProgress(const std::string& Text, int Count, double DJ, double NormNmN, int PHASECOUNT,
                  int N, Vec<int> PHASELIST, double Alpha, int Nconstraints,
                  Vec<int> LiqConstraint, int ConstraintCount);

// The panel's content for those arguments (what ShowProgress hands the host).
ProgressView MakeProgressView(int Count, double DJ, double NormNmN, int PHASECOUNT, int N,
                              Vec<int> PHASELIST, double Alpha, int Nconstraints,
                              Vec<int> LiqConstraint, int ConstraintCount);

// Bar level of one phase: ln |affinity| + 7 rounded half to even, clamped to
// 0..23; an affinity of 0 gives 0.
int AffinityBarLevel(double affinity);

}  // namespace orva
