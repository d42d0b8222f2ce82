// The progress gauge of the two finders: a horizontal bar across the main
// window's status line that grows in blue as the search closes in on its
// answer, with the finder's status text printed over it.
//
// A gauge lives for one search. Calling order: Max, Min, Setup, then Paint
// (and Print) as often as needed. Positions are in the gauge's own units:
// the status line spans 0 .. Max - Min, and Paint's value is the bar's right
// end on that scale (both finders set Min to 0).
#pragma once

#include <cstdint>
#include <string>

#include "common/Host.h"

namespace orva {

class HGauge {
public:
    // Write-only ends of the range; they draw and check nothing.
    void Min(std::int32_t minimum) { minimum_ = minimum; }
    void Max(std::int32_t maximum) { maximum_ = maximum; }

    // Scales the status line to Max - Min units. The range is held in 16
    // bits: beyond -32768..32767 it is an "Overflow" fault for the caller's
    // handler. A range below 1 (the water search meets 0 in ordinary use) is
    // taken as 1, so that the search goes on with a bar of one unit.
    void Setup();

    // Moves the bar's right end to val: a higher value extends the bar in
    // blue from the last value, a lower one gives the stretch above val back
    // to the line's background. The first Paint after Setup starts from 0.
    // Before Setup there is no scale yet and nothing is drawn.
    void Paint(int val);

    // Prints text at the top left of the status line, over the bar.
    void Print(const std::string& text);

    // What the status line shows now.
    const GaugeView& View() const { return view_; }
    bool IsSetUp() const { return setUp_; }

private:
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 0;
    bool setUp_ = false;
    GaugeView view_;
};

}  // namespace orva
