// Changes to the engine's tables that wait for the computation in progress.
//
// A run, the liquidus search and the water-saturation search yield to the
// event loop between iterations, and a dialog left open during one of them
// can be used in those yields. Its change to the tables the engine reads
// (the activity-model choices and the component tables rebuilt from them,
// the phase exclusions) would then land between two iterations of one
// equilibrium. So while RunActive is True such a change is queued and made,
// in the order it was asked for, once the computation has ended (the window
// makes the queued changes when the command that computed returns).
#pragma once

#include <functional>

namespace orva {

// Makes change now when no computation is under way, otherwise queues it.
void WhenIdle(std::function<void()> change);
// Makes the queued changes, in order, when no computation is under way.
void ApplyDeferredChanges();
// Changes are waiting.
bool HasDeferredChanges();
// Drops the queued changes (the program is ending).
void DropDeferredChanges();

}  // namespace orva
