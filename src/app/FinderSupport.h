// Pieces shared by the liquidus and water-saturation finders and the
// commands around them.
#pragma once

#include <string>
#include <string_view>

#include "common/ComputationGuard.h"
#include "common/Flags.h"

namespace orva {

// Holds RunActive for the life of a finder and gives it back as it was.
using RunActiveHold = ComputationHold;

// PhaseCompositions through the finders' services.
void EvaluatePhases(int Phase, double Tk, double Pb);

// text right-aligned in a field of width characters; a longer text keeps
// its leftmost width characters.
std::string RightField(std::string_view text, std::size_t width);

}  // namespace orva
