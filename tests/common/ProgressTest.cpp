/*
 * Progress reporting is checked at two levels. MakeProgressView builds the labels and affinity
 * bars from its arguments and the global temperature, pressure, path and name tables, and
 * ShowProgress hands the result to the host and yields so that the host can act during a long
 * computation. The yield happens even when there is nothing to show.
 */
#include "common/Constants.h"
#include "common/Progress.h"

#include <gtest/gtest.h>

#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Holds the index lists that the calls take: phases in one, liquid components in the other, both
// filled from position 1.
class ProgressTest : public test::CleanState {
protected:
    Array1<int, 0, 15> list;
    Array1<int, 0, 15> constraints;
};

// The level is ln(affinity) + 7, rounded with halves to even and held between 0 and 23. For 1e6
// that is 13.8 + 7, giving 21; for 1e-4 it is -2.2, raised to 0. Zero has no logarithm and gives
// 0, and -1 gives the same level as 1.
TEST_F(ProgressTest, BarLevelFollowsTheLogOfTheAffinity) {
    struct Case {
        double affinity;
        int level;
    } cases[] = {
        {1.0, 7}, {1e6, 21}, {1e-4, 0}, {0.0, 0}, {-1.0, 7},
        {1e12, 23},          // clamped at the top
        {std::exp(-6.5), 0}, // ln + 7 = 0.5 rounds to even: 0
        {std::exp(-5.5), 2}, // 1.5 rounds to 2
    };
    for (const auto& c : cases) EXPECT_EQ(AffinityBarLevel(c.affinity), c.level) << c.affinity;
}

TEST_F(ProgressTest, CountZeroChangesNoLabelButStillYields) {
    ShowProgress("ignored", 0, 1.0, 2.0, 1, 16, list, 1.0, 0, constraints, 0);
    ASSERT_EQ(hostScript.progress.size(), 1u);
    EXPECT_FALSE(hostScript.progress[0].labelsChanged);
    EXPECT_EQ(hostScript.yields, 1);
}

// A host without a progress panel (the batch runner) gets no report, and the
// computation still yields to it.
class NoPanelHost : public test::ScriptedHost {
public:
    bool ShowsProgress() const override { return false; }
};

TEST_F(ProgressTest, AHostWithoutAPanelIsOnlyYieldedTo) {
    // Creating it is enough to make it the current host, so the report and the yield go to it and
    // not to the fixture's host.
    NoPanelHost noPanel;
    ShowProgress("", 3, 1.0, 2.0, 1, 16, list, 1.0, 0, constraints, 0);
    EXPECT_TRUE(noPanel.progress.empty());
    EXPECT_EQ(noPanel.yields, 1);
}

TEST_F(ProgressTest, LabelsShowTheWindowsCurrentStateAndTheIterationValues) {
    CurrentT = 1473.15;
    CurrentP = 1000.0;
    LiqCompName(SiO2Liquid) = "SiO2";
    LiqCompName(H2OLiquid) = "H2O";
    PhaseAbbrev(OlivinePhase) = "ol";
    PhaseAbbrev(PlagioclasePhase) = "pl";
    PhaseAffinity(OlivinePhase) = 1.0;
    PhaseAffinity(PlagioclasePhase) = 0.0;
    list(1) = 1;
    list(2) = 2;
    constraints(1) = 13;
    constraints(2) = 1;

    // The arguments include count 17, gradient norm 0.5, norm 0.123456789, two phases, 20
    // components, step length 1, two constraints and an outer count of 3. The last is not shown on
    // this path.
    ProgressView v = MakeProgressView(17, 0.5, 0.123456789, 2, 20, list, 1.0, 2, constraints, 3);
    EXPECT_TRUE(v.labelsChanged);
    EXPECT_EQ(v.temperature, "1200.00 °C");
    EXPECT_EQ(v.pressure, "1000.00 bar");
    EXPECT_EQ(v.count, "17");
    EXPECT_EQ(v.components, "20");
    EXPECT_EQ(v.norm, "0.12345679");
    EXPECT_EQ(v.djNorm, "0.50\n");
    EXPECT_TRUE(v.djNormRed);
    EXPECT_EQ(v.steplength, "1.00000000");
    // Names follow the order of the constraint list, 13 before 1, each followed by a blank.
    EXPECT_EQ(v.constraints, "H2O SiO2 ");
    EXPECT_TRUE(v.constraintsRed);
    ASSERT_EQ(v.phaseCount, 2);
    EXPECT_EQ(v.bars[0].x, 80);
    EXPECT_EQ(v.bars[0].level, 7);
    EXPECT_EQ(v.bars[0].abbrev, "ol");
    // Bars stand 20 apart, in the order of the phase list.
    EXPECT_EQ(v.bars[1].x, 100);
    EXPECT_EQ(v.bars[1].level, 0);

    // On the isenthalpic path the count label puts the outer count in front, giving 3/17.
    IsobaricFlag = false;
    IsenthalpicFlag = true;
    v = MakeProgressView(17, 0.0, 0, 0, 15, list, 1.0, 0, constraints, 3);
    EXPECT_EQ(v.count, "3/17");
    EXPECT_FALSE(v.djNormRed);
    EXPECT_EQ(v.constraints, "none.");
    EXPECT_FALSE(v.constraintsRed);
    EXPECT_TRUE(v.noSaturatedPhases);
}

TEST_F(ProgressTest, ShowProgressAtStartUpShowsAbsoluteZero) {
    // No state has been set, so 0 K is converted to -273.15 °C.
    ProgressView v = MakeProgressView(1, 0, 0, 0, 15, list, 1, 0, constraints, 0);
    EXPECT_EQ(v.temperature, "-273.15 °C");
    EXPECT_EQ(v.pressure, "0.00 bar");
}

}  // namespace
}  // namespace orva
