/*
 * Follows a fault from the place it is thrown to the message the user sees. TrappedReport runs a
 * routine's body, catches a Fault and passes its text with the routine's name to ErrorReport,
 * which sets AbortFlag, writes the status line and shows a message. With TrapErrors off, the fault
 * travels on to the caller instead.
 */
#include "common/ErrorTrap.h"

#include <gtest/gtest.h>

#include "common/Arrays.h"
#include "common/CheckedMath.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using ErrorTrapTest = test::CleanState;

TEST_F(ErrorTrapTest, ErrorReportSetsAbortWritesStatusAndShowsAbortingLine) {
    ErrorReport("Overflow error in subroutine Gibbs.");
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(hostScript.status, "Overflow error in subroutine Gibbs.");
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine Gibbs.\n   ....Aborting");
    EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
}

// A routine with a trap: two writes, a fault between them.
void routineWithTrap(Array1<Real, 1, 2>& out) {
    TrappedReport("Sample.", [&] {
        out(1) = 1.0;
        out(2) = ln(0.0);
    });
}

TEST_F(ErrorTrapTest, TrapEndsTheRoutineAtTheFaultAndKeepsEarlierWrites) {
    Array1<Real, 1, 2> out;
    // A marker value: ln faults before the assignment happens, so the 7 must survive, while the
    // write to element 1 is not rolled back.
    out(2) = 7.0;
    routineWithTrap(out);
    EXPECT_EQ(out(1), 1.0);
    EXPECT_EQ(out(2), 7.0);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Invalid procedure call or argument error in subroutine Sample.\n   ....Aborting");
}

TEST_F(ErrorTrapTest, WithTrapErrorsOffTheFaultPassesToTheCaller) {
    TrapErrors = false;
    Array1<Real, 1, 2> out;
    EXPECT_THROW(routineWithTrap(out), Fault);
    // An untrapped fault leaves no trace in the global state; reporting it is up to whoever
    // catches it.
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(ErrorTrapTest, FaultOfAnUntrappedCalleeIsReportedUnderTheCaller) {
    // Has no trap of its own, so the fault passes through it and the report names the routine that
    // holds the trap.
    auto callee = [] { return div(1.0, 0.0); };
    TrappedReport("Gibbs.", [&] { callee(); });
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zero error in subroutine Gibbs.\n   ....Aborting");
}

}  // namespace
}  // namespace orva
