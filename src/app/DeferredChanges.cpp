#include "app/DeferredChanges.h"

#include <exception>
#include <utility>
#include <vector>

#include "common/Flags.h"

namespace orva {

namespace {

std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

int activeDepth = 0;

}  // namespace

void WhenIdle(std::function<void()> change) {
    if (RunActive) {
        queue().push_back(std::move(change));
        return;
    }
    change();
}

void ApplyDeferredChanges() {
    // A change may queue another (it runs with RunActive False, so it would
    // not); take the list first so that the loop sees a stable sequence.
    while (!RunActive && !queue().empty()) {
        std::vector<std::function<void()>> pending;
        pending.swap(queue());
        for (auto& change : pending) change();
    }
}

bool HasDeferredChanges() { return !queue().empty(); }

void DropDeferredChanges() { queue().clear(); }

ActiveComputation::ActiveComputation() : uncaught_(std::uncaught_exceptions()) {
    ++activeDepth;
    RunActive = true;
}

ActiveComputation::~ActiveComputation() {
    if (--activeDepth > 0) return;
    RunActive = false;
    if (std::uncaught_exceptions() > uncaught_) {
        DropDeferredChanges();
        return;
    }
    ApplyDeferredChanges();
}

}  // namespace orva
