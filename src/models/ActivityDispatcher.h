// The single door to the solution models: activities of a phase's
// components for a composition at T and P.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// Phase 1..38; X(1..NComp) the component fractions in PhaseCompName order
// (15 for phase 38; a reduced vector for spinel and the eight-component
// pyroxenes, as the callers of the composition search pass it). Act receives
// the activities in the same order (only the entries of the branch taken are
// written). Flag: 0 on entry, -1 out of range or a model failure. ModelName:
// the model's label; SiteFormula: written by the pyroxene and spinel models.
// Gibbs must have been run at Tk and Pb.
void GetActivity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag,
                 std::string& ModelName, std::string& SiteFormula);

// GetActivity for callers that read neither the model name nor the site
// formula (the engine's searches and Hessian): the same activities and Flag,
// without building either text.
void GetActivityValues(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag);

}  // namespace orva
