/*
 * Start-up is checked in its two stages: InitiallizeCore sets the global switches, paths and phase
 * exclusions, and ApplyStartupCorrections then adjusts tables that LoadDatabaseTables has filled.
 * The corrections must run after the loaders, or loading could overwrite them.
 */
#include "app/inputs/Startup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using StartupTest = test::CleanState;

TEST_F(StartupTest, CoreStartUpSetsPrecisionVersionSwitchesAndPaths) {
    // Both switches start opposite to their expected values, so start-up must really assign them.
    TrapErrors = false;
    AssimilateFlag = true;
    InitiallizeCore("/some/dir");
    EXPECT_EQ(MachEps, std::ldexp(1.0, -52));
    EXPECT_EQ(VersionText, "7.07");
    EXPECT_TRUE(TrapErrors);
    EXPECT_TRUE(ReportErrors);
    EXPECT_TRUE(ReportProblemPhases);
    EXPECT_FALSE(AssimilateFlag);
    EXPECT_EQ(WorkDir, "/some/dir");
    EXPECT_EQ(UserDir, "/some/dir");
    EXPECT_EQ(UserFilePath, "Reset.orv");
    EXPECT_EQ(UserFileTitle, "Reset.orv");
    // The second liquid starts excluded; no other phase does.
    EXPECT_TRUE(PhaseExcluded(Liquid2Phase));
    for (int p = 1; p <= 37; ++p) EXPECT_FALSE(PhaseExcluded(p)) << p;
}

TEST_F(StartupTest, CorrectionsFollowTheLoadersAndOverrideThem) {
    LoadDatabaseTables();
    // The loaders leave the MgCr2O4-H2O interaction at 0.
    EXPECT_EQ(LiqW(MgCr2O4Liquid, H2OLiquid), 0.0);
    // A deliberately different count, so the 3 below can only come from the correction. The
    // interaction is written in both index orders, keeping the matrix symmetric.
    NComponents(LowCaPyroxenePhase) = 8;
    ApplyStartupCorrections();
    EXPECT_EQ(LiqW(MgCr2O4Liquid, H2OLiquid), 60000.0);
    EXPECT_EQ(LiqW(H2OLiquid, MgCr2O4Liquid), 60000.0);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 3);
}

}  // namespace
}  // namespace orva
