// Standard states of the SiO2 polymorphs quartz, tridymite and cristobalite.
#pragma once

namespace orva {

// Tk (K) and Pb (bar) are read; writes G, H, S, Cp and V of species 26
// (a-Quartz), 27 (a-Tridymite) and 28 (a-Cristobalite). No error trap.
void GibbsSilica(double Tk, double Pb);

}  // namespace orva
