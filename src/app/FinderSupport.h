// Pieces shared by the liquidus and water-saturation finders and the
// commands around them.
#pragma once

#include <string>
#include <string_view>

#include "common/Flags.h"

namespace orva {

// Holds RunActive for the life of a finder and gives it back as it was (a
// run that calls the liquidus finder keeps its own hold).
class RunActiveHold {
public:
    RunActiveHold() : previous_(RunActive) { RunActive = true; }
    ~RunActiveHold() { RunActive = previous_; }
    RunActiveHold(const RunActiveHold&) = delete;
    RunActiveHold& operator=(const RunActiveHold&) = delete;

private:
    bool previous_;
};

// PhaseCompositions through the finders' services.
void EvaluatePhases(int Phase, double Tk, double Pb, int Status);

// text right-aligned in a field of width characters; a longer text keeps
// its leftmost width characters.
std::string RightField(std::string_view text, std::size_t width);

}  // namespace orva
