// One switch back to the state before start-up, for tests: every shared table
// empty, every flag at its start-up value.
#pragma once

namespace orva {

void ResetSharedState();

}  // namespace orva
