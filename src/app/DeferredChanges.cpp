#include "app/DeferredChanges.h"

#include <utility>
#include <vector>

#include "common/Flags.h"

namespace orva {

namespace {

std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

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

}  // namespace orva
