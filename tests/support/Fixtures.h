// Shared fixtures: a clean shared state for each test, optionally with the
// database loaded as at start-up.
#pragma once

#include <gtest/gtest.h>

#include "common/SharedState.h"
#include "support/ScriptedHost.h"

namespace orva::test {

// Every test starts from the state before start-up, with a scripted host.
class CleanState : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
    ScriptedHost hostScript;
};

}  // namespace orva::test
