// Standard state of pyrrhotite (FeS).
#pragma once

#include "common/CheckedMath.h"

namespace orva {

// Tk (K) and Pb (bar) are read; V (J/bar), Cp (J/(mol K)), H (J/mol),
// S (J/(mol K)) and G (J/mol) are written. No error trap.
void GibbsPyrrhotite(double Tk, double Pb, Real& V, Real& Cp, Real& H, Real& S, Real& G);

}  // namespace orva
