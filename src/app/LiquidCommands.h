// The single-shot commands on the liquid entered in the main window: Find
// Liquidus T, Find Water Saturation, Liquid Properties, Compute Redox and
// CIPW Norm. The main window's button and menu items call these; what they
// show goes through the host (messages, status line, Halt button, gauge) and
// the window hooks (output pane, UpdateDisplay).
//
// Those that evaluate the liquid or phases (all but CIPW Norm) start from the
// engine's state as a fresh start holds it (engine/EngineState.h): their
// answer does not depend on what ran before them.
//
// None of them locks the window. While a finder runs (RunActive) every one
// of them refuses with a short message, because it would rewrite the
// liquid, the standard states or the composition under the running search.
// A run-time fault inside a command is reported as "<fault> error in
// subroutine <name>" through the shared error report (names FindLiquidus,
// FindVaporSaturation, LiquidProperties, ComputeRedox, CIPWNorm); Halt is
// disabled and the finder's hold released all the same.
#pragma once

#include "common/ComputationGuard.h"

#include <string>

namespace orva {

// The message of a computing command refused while a calculation runs.


// Where Find Liquidus T was chosen: the button "Find Li&quidus T" sets
// CurrentP from the pressure-start box; the menu item "Find &Liquidus T"
// checks the box's number but searches at PStart.
enum class LiquidusCaller { Button, Menu };

// Find Liquidus T. PStartBoxText: the text of the pressure-start box. Halt is
// enabled for the search; a completed search becomes the start temperature
// (TStart) and the boxes are rewritten.
void FindLiquidusCommand(const std::string& PStartBoxText, LiquidusCaller caller);

// Find Water Saturation: normalises the composition, searches, and, after a
// completed search only, offers the saturation content (information icon,
// Yes/No); No, and every search that did not complete, give back the
// composition as normalised at the start.
void FindWaterSaturationCommand();

// Liquid Properties: the liquidus, then the liquid's properties at TStart and
// PStart, its composition and its CIPW norm in the output pane.
void LiquidPropertiesCommand();

// Compute Redox: FeO and Fe2O3 for the buffer chosen in the list, at the
// temperature (°C) and pressure of the two start boxes, and log f(O2) in a
// message box.
void ComputeRedoxCommand(const std::string& TStartBoxText, const std::string& PStartBoxText,
                         const std::string& BufferText);

// CIPW Norm of the entered liquid in the output pane.
void CIPWNormCommand();

}  // namespace orva
