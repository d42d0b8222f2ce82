// Pieces shared by the liquidus and water-saturation finders and the
// commands around them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/ComputationGuard.h"
#include "common/Flags.h"

namespace orva {

// The calls a finder makes that tests script. An empty member means the real
// routine.
struct FinderServices {
    // PhaseCompositions(Phase, Tk, Pb).
    std::function<void(int Phase, double Tk, double Pb)> PhaseCompositions;
    // The draw of the liquidus search's start temperature, uniform in [0, 1).
    std::function<double()> StartDraw;
};
inline FinderServices FinderEngine;

// Holds RunActive for the life of a finder and gives it back as it was.
using RunActiveHold = ComputationHold;

// PhaseCompositions through the finders' services.
void EvaluatePhases(int Phase, double Tk, double Pb);

// text right-aligned in a field of width characters; a longer text keeps
// its leftmost width characters.
std::string RightField(std::string_view text, std::size_t width);

}  // namespace orva
