// The melting pre-pass of a run with the melting option: the entered
// composition is taken to its liquidus and walked down (or up) to the start
// temperature in six equal steps, one equilibrium each and no output, so
// that the first recorded step starts from the assemblage that crystallised
// on the way.
#pragma once

#include <functional>
#include <string>

namespace orva {

// One equilibrium: CalcStablePhases(Tk, Pb).
using EquilibriumCall = std::function<void(double& Tk, double& Pb)>;

// ReportText: the run's report text, to which the liquidus finder appends
// its closing line. Starts at CurrentT (the start temperature) and
// CurrentP; leaves CurrentT at the start temperature after the sixth
// equilibrium. True when a flag (Halt, or an error report) was found set
// after an equilibrium: the run must stop.
bool MeltingPrePass(std::string& ReportText, const EquilibriumCall& calcStablePhases);

}  // namespace orva
