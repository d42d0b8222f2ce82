// The liquidus finder: the temperature at which the first phase other than
// the fluid saturates from the liquid entered in the main window.
//
// The finder tracks the phase of lowest affinity against the liquid and
// drives the temperature, with the bounded one-dimensional search, to where
// the absolute value of that affinity vanishes. When a search ends it looks
// again at every phase: if another one has become more stable it searches
// again for that phase, starting 10 K lower, and the highest saturation
// temperature found wins. The result is the temperature, a table of all
// phase affinities in the output pane and a progress bar in the status line.
//
// While a finder runs, RunActive is set: the finder yields to the event loop
// once per pass, and a command started there would rewrite the standard
// states and the liquid under the running search.
#pragma once

#include <string>

#include "app/FinderSupport.h"

namespace orva {

// How a finder ended.
enum class FinderOutcome {
    Found,         // the search completed: its answer stands
    InvalidInput,  // no valid temperature or pressure (water search)
    NoSilica,      // the composition has no SiO2
    AllExcluded,   // no phase left to track (liquidus)
    BelowRange,    // the liquidus lies below 400 °C
    Halted,        // HaltFlag: the Halt button
    Aborted,       // AbortFlag: a called routine reported an error
    PassLimit,     // the search did not converge within its passes
    NotFound,      // nothing saturates in the searched range (water search)
    Fault,         // a run-time fault, reported by the finder's trap
};

// The line that a completed search appends to Text.
inline constexpr const char* LiquidusClosingLine = "  *** Excluded or unimplimented phases not included ***";

// Text (in/out): a completed search appends a line break and
// LiquidusClosingLine. Tk (K, in/out): on return the liquidus temperature;
// after no silica, no phase to track or a liquidus below 400 °C the entry
// value; after a halt, an abort or the pass limit the temperature where the
// search stopped; after a fault where it was. Pb (bar): the pressure.
// The outcome tells the callers whether Tk is a liquidus; Found only when
// the search completed and no flag is set.
FinderOutcome FindLiquidus(std::string& Text, double& Tk, double& Pb);

}  // namespace orva
