/*
 * Lets a scripted routine take over phase evaluation for the finders, and fits text to fixed-width
 * table columns.
 */
#include "app/FinderSupport.h"

#include "engine/PhaseCompositions.h"

namespace orva {

void EvaluatePhases(int Phase, double Tk, double Pb) {
    if (FinderEngine.PhaseCompositions)
        FinderEngine.PhaseCompositions(Phase, Tk, Pb);
    else
        PhaseCompositions(Phase, Tk, Pb);
}

std::string RightField(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    // In a width of 5, "1.50" gains one leading space.
    return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace orva
