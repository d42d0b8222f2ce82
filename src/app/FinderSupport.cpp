#include "app/FinderSupport.h"

#include "app/LiquidusFinder.h"
#include "engine/PhaseCompositions.h"

namespace orva {

void EvaluatePhases(int Phase, double Tk, double Pb, int Status) {
    if (FinderEngine.PhaseCompositions)
        FinderEngine.PhaseCompositions(Phase, Tk, Pb, Status);
    else
        PhaseCompositions(Phase, Tk, Pb, Status);
}

std::string RightField(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace orva
