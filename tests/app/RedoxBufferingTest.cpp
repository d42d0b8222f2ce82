#include "app/RedoxBuffering.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class RedoxBufferingTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        CurrentT = 1473.15;
        CurrentP = 1000.0;
    }
    // A basalt liquid of about 100 g as the results writer leaves it: grams
    // in LiquidWt, the same liquid as the system's bulk composition.
    void EnterBasalt(double sulfur) {
        const double wt[15] = {49.0, 2.5, 13.5, 1.5, 0.05, 10.5, 0.18, 8.0, 10.8, 2.3, 0.5, 0.25, 0.5, 0.0, sulfur};
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = wt[i - 1];
        OxideWtToMoles(LiquidWt, OxideMoles);
        MolesComponents(OxideMoles, LiquidMoles);
        double mass = 0.0;
        for (int i = 1; i <= 15; ++i) {
            BulkComponents(i) = LiquidMoles(i);
            mass += LiquidMoles(i) * MnrlMW(i);
        }
        LiquidMass = mass;
        SystemMass = mass;
    }
    void SetBulk(double b1, double b4, double b6) {
        BulkComponents(SiO2Liquid) = b1;
        BulkComponents(Fe2O3Liquid) = b4;
        BulkComponents(Fe2SiO4Liquid) = b6;
    }
    Array1<Real, 1, 15> X;
};

struct CarryCase {
    const char* what;
    double b1, b4, b6, dn;
    double b1After, b4After, b6After, o2;
    double leastShare = 0.0;  // of the bulk's iron kept on either side
};

// Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2, worked by hand.
const CarryCase kCarries[] = {
    {"reduction within reach: 0.5 mol Fe2O3 and SiO2 to Fe2SiO4, 0.25 mol O2 out",
     10.0, 1.0, 2.0, 0.5, 9.5, 0.5, 2.5, -0.25},
    {"oxidation within reach: 0.5 mol Fe2SiO4 back, 0.25 mol O2 in",
     10.0, 1.0, 2.0, -0.5, 10.5, 1.5, 1.5, 0.25},
    {"oxidation beyond the Fe2SiO4: all 0.3 mol of it moves, 0.15 mol O2 in",
     10.0, 1.0, 0.3, -0.4, 10.3, 1.3, 0.0, 0.15},
    {"reduction beyond the Fe2O3: all 0.2 mol of it moves, 0.1 mol O2 out",
     10.0, 0.2, 2.0, 0.5, 9.8, 0.0, 2.2, -0.1},
    {"reduction that would use up the SiO2: nothing changes",
     0.4, 1.0, 2.0, 0.5, 0.4, 1.0, 2.0, 0.0},
    {"SiO2 at 1e-6 mol: a small reduction changes nothing",
     1e-6, 1.0, 2.0, 1e-9, 1e-6, 1.0, 2.0, 0.0},
    // Keeping a thousandth of the bulk's 1.3 (2.2) mol of iron on each side.
    {"kept share, oxidation within reach: as without it",
     10.0, 1.0, 2.0, -0.5, 10.5, 1.5, 1.5, 0.25, 1e-3},
    {"kept share, oxidation beyond the Fe2SiO4: cut back to leave 0.0013 mol of it",
     10.0, 1.0, 0.3, -0.4, 10.2987, 1.2987, 0.0013, 0.14935, 1e-3},
    {"kept share, reduction beyond the Fe2O3: cut back to leave 0.0022 mol of it",
     10.0, 0.2, 2.0, 0.5, 9.8022, 0.0022, 2.1978, -0.0989, 1e-3},
    {"kept share, the Fe2SiO4 already below its share: an oxidation moves nothing",
     10.0, 1.0, 0.0005, -0.4, 10.0, 1.0, 0.0005, 0.0, 1e-3},
};

TEST_F(RedoxBufferingTest, CarriesTheFerricChangeIntoTheBulkByHand) {
    for (const CarryCase& c : kCarries) {
        SCOPED_TRACE(c.what);
        SetBulk(c.b1, c.b4, c.b6);
        double o2 = 99.0;
        CarryFerricChange(c.dn, o2, c.leastShare);
        EXPECT_NEAR(BulkComponents(SiO2Liquid), c.b1After, 1e-14);
        EXPECT_NEAR(BulkComponents(Fe2O3Liquid), c.b4After, 1e-14);
        EXPECT_NEAR(BulkComponents(Fe2SiO4Liquid), c.b6After, 1e-14);
        EXPECT_NEAR(o2, c.o2, 1e-15);
        // Iron and the exchange's oxygen balance: Fe counted as 2 B4 + 2 B6,
        // oxygen as 2 B1 + 3 B4 + 4 B6 + 2 O2 out.
        EXPECT_NEAR(2 * BulkComponents(Fe2O3Liquid) + 2 * BulkComponents(Fe2SiO4Liquid), 2 * c.b4 + 2 * c.b6, 1e-13);
        EXPECT_NEAR(2 * BulkComponents(SiO2Liquid) + 3 * BulkComponents(Fe2O3Liquid) + 4 * BulkComponents(Fe2SiO4Liquid) - 2 * o2,
                    2 * c.b1 + 3 * c.b4 + 4 * c.b6, 1e-13);
    }
}

TEST_F(RedoxBufferingTest, BufferedStepMovesLiquidBulkAndMassTogether) {
    OxygenBuffer = "Hm-Mt";  // far more oxidised than the basalt
    EnterBasalt(0.0);
    double fe2o3Before = LiquidWt(Fe2O3Oxide), b4Before = BulkComponents(Fe2O3Liquid), massBefore = SystemMass;
    double o2 = 0.0, logfO2 = 0.0, logfS2 = 99.0;
    RedoxBuffering(o2, logfO2, logfS2, X);
    EXPECT_GT(LiquidWt(Fe2O3Oxide), fe2o3Before);
    EXPECT_GT(o2, 0.0);  // oxygen taken up
    // LiquidWt holds the liquid's grams: the bulk gains the mol of Fe2O3 the
    // liquid gains, whatever the liquid's mass.
    double dn = (fe2o3Before - LiquidWt(Fe2O3Oxide)) / MnrlMW(HematiteSpecies);
    EXPECT_NEAR(BulkComponents(Fe2O3Liquid) - b4Before, -dn, 1e-12);
    EXPECT_NEAR(o2, -dn / 2, 1e-15);
    EXPECT_NEAR(SystemMass - massBefore, 32.0 * o2, 1e-12);
    // log fO2 is the buffer's at the step's conditions; no sulfur, no fS2.
    Array1<Real, 1, 15> copy;
    for (int i = 1; i <= 15; ++i) copy(i) = LiquidWt(i);
    double bufferValue = 0.0;
    FeRedox(CurrentT, CurrentP, "Hm-Mt", copy, bufferValue);
    EXPECT_EQ(logfO2, bufferValue);
    EXPECT_EQ(logfS2, 0.0);
}

// A liquid that crystallisation has all but stripped of its iron (or of its
// silica) has no ferric-ferrous ratio left to hold: the buffered step leaves
// it as it is, silently, instead of telling the user to check the inputs.
// The cut-off is 0.01 wt% of the liquid (the basalt's other oxides weigh
// about 40 g here).
TEST_F(RedoxBufferingTest, ABufferedLiquidWithoutIronOrSilicaIsLeftAlone) {
    struct Case {
        const char* what;
        double sio2, fe2o3, feo;  // g
    };
    const Case cases[] = {
        {"under 0.01 wt% of iron oxide", 20.0, 0.003, 0.004},
        {"under 0.01 wt% of silica", 0.003, 0.2, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OxygenBuffer = "Q-Fa-Mt";
        EnterBasalt(0.0);
        LiquidWt(SiO2Oxide) = c.sio2;
        LiquidWt(Fe2O3Oxide) = c.fe2o3;
        LiquidWt(FeOOxide) = c.feo;
        const double b4 = BulkComponents(Fe2O3Liquid), mass = SystemMass;
        hostScript.messages.clear();
        double o2 = 0.0, logfO2 = 0.0, logfS2 = 0.0;
        RedoxBuffering(o2, logfO2, logfS2, X);
        EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
        EXPECT_EQ(double(LiquidWt(Fe2O3Oxide)), c.fe2o3);
        EXPECT_EQ(double(LiquidWt(FeOOxide)), c.feo);
        EXPECT_EQ(double(BulkComponents(Fe2O3Liquid)), b4);
        EXPECT_EQ(o2, 0.0);
        EXPECT_EQ(SystemMass, mass);
    }
}

// Near the solidus a few grams of liquid hold hundredths of a gram of
// Fe2O3: a share of the liquid that the buffer holds and the report gives a
// log f(O2) for, as it does for the same liquid at a hundred grams.
TEST_F(RedoxBufferingTest, ASmallLiquidIsBufferedAsALargeOne) {
    OxygenBuffer = "Q-Fa-Mt";
    Array1<Real, 1, 15> large, small;
    const double wt[15] = {52.0, 2.0, 13.0, 0.5, 0.0, 9.0, 0.2, 5.0, 9.0, 3.0, 1.0, 0.3, 0.5, 0.0, 0.0};
    for (int i = 1; i <= 15; ++i) {
        large(i) = wt[i - 1];
        small(i) = wt[i - 1] / 100.0;  // 1 g of the same liquid: 0.005 g of Fe2O3
    }
    double logLarge = 0.0, logSmall = 0.0;
    const double dnLarge = BufferLiquid(large, logLarge);
    const double dnSmall = BufferLiquid(small, logSmall);
    EXPECT_NE(dnSmall, 0.0);
    EXPECT_NEAR(dnSmall, dnLarge / 100.0, 1e-15);
    EXPECT_NEAR(small(Fe2O3Oxide) * 100.0, large(Fe2O3Oxide), 1e-12);
    EXPECT_EQ(logSmall, logLarge);
    EXPECT_TRUE(IronRatioKnown(small));
    double ownSmall = 0.0, ownLarge = 0.0;
    ASSERT_TRUE(LiquidLogfO2(small, ownSmall));
    ASSERT_TRUE(LiquidLogfO2(large, ownLarge));
    EXPECT_NEAR(ownSmall, ownLarge, 1e-12);
    // On the buffer once held, to the few thousandths by which the relation
    // read back differs from the one set (its mole fractions count the iron
    // as it then stands).
    EXPECT_NEAR(ownSmall, logSmall, 0.01);
}

TEST_F(RedoxBufferingTest, OxidationBeyondTheFe2SiO4AddsSixteenGramsPerMole) {
    OxygenBuffer = "Hm-Mt";
    EnterBasalt(0.0);
    BulkComponents(Fe2SiO4Liquid) = 1e-4;  // almost no Fe2SiO4 left in the system
    double b1 = BulkComponents(SiO2Liquid), b4 = BulkComponents(Fe2O3Liquid), massBefore = SystemMass;
    double o2 = 0.0, logfO2 = 0.0, logfS2 = 0.0;
    RedoxBuffering(o2, logfO2, logfS2, X);
    EXPECT_EQ(double(BulkComponents(Fe2SiO4Liquid)), 0.0);
    EXPECT_NEAR(BulkComponents(Fe2O3Liquid) - b4, 1e-4, 1e-15);
    EXPECT_NEAR(BulkComponents(SiO2Liquid) - b1, 1e-4, 1e-15);
    EXPECT_NEAR(o2, 0.5e-4, 1e-18);
    EXPECT_NEAR(SystemMass - massBefore, 16.0 * 1e-4, 1e-12);
}

TEST_F(RedoxBufferingTest, UnbufferedStepOnlyReadsTheLiquid) {
    OxygenBuffer = "Absent";
    EnterBasalt(0.15);
    Array1<Real, 1, 15> wtBefore, bulkBefore;
    for (int i = 1; i <= 15; ++i) {
        wtBefore(i) = LiquidWt(i);
        bulkBefore(i) = BulkComponents(i);
    }
    double o2 = 0.0, logfO2 = 0.0, logfS2 = 0.0;
    double massBefore = SystemMass;
    RedoxBuffering(o2, logfO2, logfS2, X);
    double expected = 0.0;
    FeRedox(CurrentT, CurrentP, "Get LogfO2", wtBefore, expected);
    EXPECT_EQ(logfO2, expected);
    EXPECT_EQ(o2, 0.0);
    EXPECT_EQ(double(SystemMass), massBefore);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(double(LiquidWt(i)), double(wtBefore(i))) << i;
        EXPECT_EQ(double(BulkComponents(i)), double(bulkBefore(i))) << i;
    }
    // With sulfur and both iron oxides present the estimate is made.
    EXPECT_NE(logfS2, 0.0);
    EXPECT_NEAR(logfS2, SulfurFugacityEstimate(X, CurrentT, logfO2), 0.0);

    // Without Fe2O3 the previous log fO2 stays and no estimate is made.
    LiquidWt(Fe2O3Oxide) = 0.0;
    logfO2 = -7.25;
    RedoxBuffering(o2, logfO2, logfS2, X);
    EXPECT_EQ(logfO2, -7.25);
    EXPECT_EQ(logfS2, 0.0);
}

TEST_F(RedoxBufferingTest, SulfurFugacityNeedsAMilligramOfSulfur) {
    OxygenBuffer = "Absent";
    for (double s : {0.0005, 0.001}) {
        EnterBasalt(s);
        double o2 = 0.0, logfO2 = 0.0, logfS2 = 99.0;
        RedoxBuffering(o2, logfO2, logfS2, X);
        EXPECT_EQ(logfS2, 0.0) << s;
    }
}

TEST_F(RedoxBufferingTest, SulfurFugacityEstimateResponds) {
    // ln X(S) rises by 1 and log fO2 by 1: log fS2 by 1 / (0.3 x 2.303) and by
    // 0.179 / 0.3; a hotter liquid needs less fS2 for the same sulfur.
    Array1<Real, 1, 15> x;
    const double xs[15] = {0.5, 0.02, 0.09, 0.006, 0.0, 0.1, 0.002, 0.13, 0.13, 0.025, 0.004, 0.001, 0.02, 0, 0.003};
    for (int i = 1; i <= 15; ++i) x(i) = xs[i - 1];
    double base = SulfurFugacityEstimate(x, 1473.15, -8.0);
    x(15) = 0.003 * std::exp(1.0);
    EXPECT_NEAR(SulfurFugacityEstimate(x, 1473.15, -8.0) - base, 1.0 / (0.3 * 2.303), 1e-12);
    x(15) = 0.003;
    EXPECT_NEAR(SulfurFugacityEstimate(x, 1473.15, -7.0) - base, 0.179 / 0.3, 1e-12);
    EXPECT_LT(SulfurFugacityEstimate(x, 1573.15, -8.0), base);
}

}  // namespace
}  // namespace orva
