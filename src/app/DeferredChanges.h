// Changes to the engine's tables that wait for the computation in progress.
//
// A run, the liquidus search and the water-saturation search yield to the
// event loop between iterations, and a dialog left open during one of them
// can be used in those yields. Its change to the tables the engine reads
// (the activity-model choices and the component tables rebuilt from them,
// the phase exclusions) would then land between two iterations of one
// equilibrium. So while RunActive is True such a change is queued and made,
// in the order it was asked for, once the computation has ended.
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

// RunActive for the life of a computation: set on construction, cleared by
// the outermost guard, which then makes the queued changes. When the
// computation is unwound by the end of the program the changes are dropped.
class ActiveComputation {
public:
    ActiveComputation();
    ~ActiveComputation();
    ActiveComputation(const ActiveComputation&) = delete;
    ActiveComputation& operator=(const ActiveComputation&) = delete;

private:
    int uncaught_;
};

}  // namespace orva
