/*
 * Checks how each calculation step is turned into whole-number plot rows: AFM points, stacked
 * phase masses and isotope ratios, along with the spider-diagram heights. The fixture's step()
 * sets the global step number and phase list and then calls the recorder, which writes AFM and
 * mass row StepNumber - 1; isotopes go to row StepNumber itself. Results are read back from global
 * history arrays. Phase totals and solid sums live in the fixture and carry over from step to
 * step, so the order of steps within a test matters.
 */
#include "output/HistoryRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Fault.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// One-based indices into the 15-oxide arrays.
constexpr int SiO2 = 1, Al2O3 = 3, Fe2O3 = 4, FeO = 6, MgO = 8, CaO = 9, Na2O = 10, K2O = 11;

using Oxides = Array1<Real, 1, 15>;

// Grams by oxide; oxides not listed stay at zero.
Oxides oxides(std::initializer_list<std::pair<int, double>> amounts) {
    Oxides ox;
    for (auto [i, g] : amounts) ox(i) = g;
    return ox;
}

// Reads an x, y pair from two neighbouring columns. In step rows, columns 1, 3 and 5 start the
// liquid, this step's solids and the total solid. A result of (0, 0) can mean either an erased
// cell or a point at the alkali corner.
std::pair<int, int> afm(int row, int col) { return {AFMHistory(row, col), AFMHistory(row, col + 1)}; }

// Plays the part of the calculation that calls the recorder: it owns the phase totals and the
// solid sums that must survive from one step to the next.
class PlotHistories : public test::CleanState {
protected:
    // One recorded step as the writer makes it: StepNumber advanced, then
    // the step's rows.
    void step(int n, double T, Oxides solids, std::initializer_list<std::pair<int, double>> phases) {
        // Has to be set before recording, because the row is derived from it: step 2 writes row 1.
        StepNumber = n;
        NPhases = 0;
        PhaseList.clear();
        // In equilibrium the listed phases are the whole assemblage, so a phase that is not listed
        // drops to zero. When fractionating, the totals are kept and added to: 10 g in each of
        // three steps makes 30 g.
        if (!FractionateFlag) totals.clear();
        for (auto [p, g] : phases) {
            PhaseList(++NPhases) = p;
            totals(p) = FractionateFlag ? totals(p) + g : g;
        }
        RecordStepHistories(T, LiquidWt, solids, totals, sums);
    }
    Array1<Real, 1, 38> totals;
    // In and out argument of the recorder. A test that starts a second run must reset it itself.
    SolidAFMSums sums;
};

// The corners are A (0, 0), F (200, 360) and M (400, 0), so x = (200 F + 400 M) / sum and y = 360
// F / sum. The tie cases are exact: 400 * 1 / 160 = 2.5 goes to 2 and 400 * 7 / 800 = 3.5 goes to
// 4. With a zero sum the function returns false and leaves x and y as they were.
TEST_F(PlotHistories, AFMPointPlacesCornersAndRoundsHalvesToEven) {
    struct Case {
        const char* what;
        double f, m, alkali;
        int x, y;
    };
    const Case cases[] = {
        {"iron only: F corner", 5, 0, 0, 200, 360},
        {"MgO only: M corner", 0, 3, 0, 400, 0},
        {"alkalis only: A corner", 0, 0, 7, 0, 0},
        {"F and M equal: midway on the F-M edge", 2, 2, 0, 300, 180},
        {"thirds", 1, 1, 1, 200, 120},
        {"x = 2.5 rounds down to the even 2", 0, 1, 159, 2, 0},
        {"x = 3.5 rounds up to the even 4", 0, 7, 793, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = -1, y = -1;
        ASSERT_TRUE(AFMPoint(c.f, c.m, c.alkali, x, y));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    int x = -7, y = -7;
    EXPECT_FALSE(AFMPoint(0, 0, 0, x, y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST_F(PlotHistories, StartingStateFillsRowZeroIsotopeRowOneAndAssimilantsOnlyWhenAssimilating) {
    // 0.9 Fe2O3 + FeO = 9 = MgO: midway between F and M.
    LiquidWt = oxides({{SiO2, 50}, {Fe2O3, 5}, {FeO, 4.5}, {MgO, 9}});
    Array1<Real, 0, 4> iso;
    iso(0) = 0.70412345;
    iso(1) = 0.5126;
    iso(4) = 38.9;
    StepNumber = 1;
    // Filled while AssimilateFlag is still off, so the empty row -1 below proves that the flag
    // decides, not a lack of data.
    SolAssimOxides = oxides({{MgO, 10}});
    LiqAssimOxides = oxides({{FeO, 10}});

    RecordStartHistories(LiquidWt, iso);
    EXPECT_EQ(afm(0, 1), std::make_pair(300, 180));
    EXPECT_EQ(afm(-1, 1), std::make_pair(0, 0)) << "no assimilation: row -1 stays erased";
    EXPECT_EQ(afm(-1, 3), std::make_pair(0, 0));
    // Ratios are stored in millionths, rounded to a whole number: 0.70412345 becomes 704123.
    EXPECT_EQ(IsotopeHistory(1, 0), 704123);
    EXPECT_EQ(IsotopeHistory(1, 1), 512600);
    EXPECT_EQ(IsotopeHistory(1, 2), 0);
    EXPECT_EQ(IsotopeHistory(1, 4), 38900000);

    AssimilateFlag = true;
    RecordStartHistories(LiquidWt, iso);
    EXPECT_EQ(afm(-1, 1), std::make_pair(400, 0)) << "solid assimilant in columns 1, 2";
    EXPECT_EQ(afm(-1, 3), std::make_pair(200, 360)) << "liquid assimilant in columns 3, 4";

    // A liquid without Fe, Mg, Na and K has no AFM point.
    ErasePlotHistories();
    // The histories were erased first, so the (0, 0) expected here cannot be mistaken for the
    // (300, 180) left by the calls above.
    LiquidWt = oxides({{SiO2, 60}, {Al2O3, 20}, {CaO, 20}});
    RecordStartHistories(LiquidWt, iso);
    EXPECT_EQ(afm(0, 1), std::make_pair(0, 0));
}

// Solids with alkalis but no Fe or Mg would fall on (0, 0), which looks like an empty cell, so
// they are moved to (1, 1). The liquid gets no such shift.
TEST_F(PlotHistories, AlkaliOnlySolidsSitAtOneOneButAnAlkaliLiquidStaysAtTheCorner) {
    LiquidWt = oxides({{SiO2, 70}, {Na2O, 5}, {K2O, 5}});
    // A feldspar-only assemblage.
    step(2, 1300, oxides({{SiO2, 6.6}, {Al2O3, 2}, {CaO, 0.5}, {Na2O, 0.7}, {K2O, 0.2}}), {{2, 10.0}});
    EXPECT_EQ(afm(1, 1), std::make_pair(0, 0)) << "the liquid has no (1, 1) rule";
    EXPECT_EQ(afm(1, 3), std::make_pair(1, 1));
    EXPECT_EQ(afm(1, 5), std::make_pair(1, 1));

    // Solids with neither alkalis nor Fe and Mg have no point at all.
    step(3, 1290, oxides({{SiO2, 4.3}, {Al2O3, 3.7}, {CaO, 2}}), {{2, 10.0}});
    EXPECT_EQ(afm(2, 3), std::make_pair(0, 0));
    EXPECT_EQ(afm(2, 5), std::make_pair(0, 0));
}

// The first step's solids hold only MgO and the second's only FeO. In equilibrium the total is
// just the second step, at the F corner; when fractionating, 10 g of each add up to the midpoint
// of the F-M edge.
TEST_F(PlotHistories, TotalSolidIsTheStepsSolidsInEquilibriumAndTheirSumWhenFractionating) {
    LiquidWt = oxides({{FeO, 10}, {MgO, 10}});
    for (bool fractionate : {false, true}) {
        SCOPED_TRACE(fractionate ? "fractionation" : "equilibrium");
        ErasePlotHistories();
        // ErasePlotHistories is not given the sums, so they are reset here; otherwise the second
        // mode would start from whatever the first had put in them.
        sums = {};
        FractionateFlag = fractionate;
        step(2, 1400, oxides({{MgO, 10}}), {{1, 20.0}});
        step(3, 1390, oxides({{FeO, 10}}), {{1, 20.0}});
        EXPECT_EQ(afm(1, 5), std::make_pair(400, 0));
        EXPECT_EQ(afm(2, 3), std::make_pair(200, 360)) << "columns 3, 4: this step's solids";
        EXPECT_EQ(afm(2, 5), fractionate ? std::make_pair(300, 180) : std::make_pair(200, 360));
        EXPECT_EQ(afm(2, 1), std::make_pair(300, 180));
    }
}

// Row 0 holds the full scale in grams and then the phase that owns each slot; later rows hold the
// rounded temperature and the cumulative heights, with 400 units for the full scale. On 100 g, 10
// g of phase 1 reaches 40 and 2.5 g of phase 7 adds 10, giving 50.
TEST_F(PlotHistories, MassRowsAreStackedOverSlotsHandedOutInOrderOfAppearance) {
    LiquidWt = oxides({{FeO, 10}});
    const Oxides none;
    step(2, 1473.4, none, {{1, 10.0}, {7, 2.5}});
    EXPECT_EQ(MassHistory(0, 0), 100);
    EXPECT_EQ(MassHistory(0, 1), 1);
    EXPECT_EQ(MassHistory(0, 2), 7);
    EXPECT_EQ(MassHistory(1, 0), 1473);
    EXPECT_EQ(MassHistory(1, 1), 40);
    EXPECT_EQ(MassHistory(1, 2), 50);
    EXPECT_EQ(MassHistory(1, 3), 50) << "free slots carry the stack on";

    // Plagioclase joins; spinel leaves the equilibrium assemblage. The
    // slots keep their owners whatever the list order.
    step(3, 1463.6, none, {{2, 0.3125}, {1, 12.0}});
    // Phase 2 is listed first in this step but is new, so it takes the next free slot; phases 1
    // and 7 keep theirs.
    EXPECT_EQ(MassHistory(0, 3), 2);
    EXPECT_EQ(MassHistory(2, 0), 1464);
    EXPECT_EQ(MassHistory(2, 1), 48);
    EXPECT_EQ(MassHistory(2, 2), 48) << "spinel gone: its band is 0 thick";
    // 400 x 0.3125 / 100 = 1.25, rounded to 1.
    EXPECT_EQ(MassHistory(2, 3), 49);
    EXPECT_EQ(MassHistory(2, 12), 49);
}

TEST_F(PlotHistories, FractionationKeepsTheBandOfAPhaseThatLeftAndAssimilationWidensTheScale) {
    FractionateFlag = true;
    AssimilateFlag = true;
    // Ten steps of 4 + 6 g are added to the basic 100 g, so that the stack still fits when all the
    // assimilant is in. One gram is then 2 units instead of 4.
    AssimSteps = 10;
    LiqAssimMass = 4.0;
    SolAssimMass = 6.0;  // full scale 100 + 10 x 10 = 200 g
    LiquidWt = oxides({{FeO, 10}});
    const Oxides none;
    step(2, 1400, none, {{1, 10.0}, {7, 5.0}});
    step(3, 1390, none, {{1, 10.0}});
    step(4, 1380, none, {{1, 10.0}});
    EXPECT_EQ(MassHistory(0, 0), 200);
    EXPECT_EQ(MassHistory(1, 1), 20);
    EXPECT_EQ(MassHistory(1, 2), 30);
    // Three steps of 10 g make 30 g, or 60 units; the 5 g of phase 7 put 10 more on top, although
    // it was last listed in the first step.
    EXPECT_EQ(MassHistory(3, 1), 60);
    EXPECT_EQ(MassHistory(3, 2), 70) << "spinel keeps its accumulated 5 g";
}

TEST_F(PlotHistories, AThirteenthPhaseGetsNoSlot) {
    LiquidWt = oxides({{FeO, 10}});
    const Oxides none;
    // At 100 g full scale each gram is 4 units, so the twelve slots reach 48. The thirteenth phase
    // is left out of the stack, which would otherwise end at 52.
    step(2, 1400, none,
         {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}, {7, 1.0}, {8, 1.0}, {9, 1.0}, {10, 1.0},
          {11, 1.0}, {12, 1.0}, {13, 1.0}});
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(MassHistory(0, k), k);
    EXPECT_EQ(MassHistory(0, 13), 0);
    EXPECT_EQ(MassHistory(1, 12), 48) << "twelve phases of 4 units each";
    EXPECT_EQ(MassHistory(1, 13), 0);
}

TEST_F(PlotHistories, RowsRewrittenAtTheFourHundredStepCapAreStackedAfresh) {
    LiquidWt = oxides({{FeO, 10}});
    const Oxides none;
    // This row and the one for step 399 are there to show at the end that rewriting row 399 leaves
    // its neighbour and the early rows alone.
    step(2, 1500, none, {{1, 5.0}});
    step(399, 1300, none, {{1, 7.5}});
    step(400, 1290, none, {{1, 15.0}, {7, 10.0}});
    EXPECT_EQ(MassHistory(399, 1), 60);
    EXPECT_EQ(MassHistory(399, 2), 100);

    // The 401st recorded step: StepNumber is held at 400 and row 399 is
    // written again. Spinel has left; olivine shrank.
    step(400, 1280, none, {{1, 5.0}});
    EXPECT_EQ(MassHistory(399, 0), 1280);
    EXPECT_EQ(MassHistory(399, 1), 20);
    EXPECT_EQ(MassHistory(399, 2), 20) << "no trace of the earlier step's stacked value";
    // Free slots must be rewritten too: a leftover 100 from the first writing would show as a band
    // that no phase has.
    EXPECT_EQ(MassHistory(399, 12), 20);
    // And again, with both phases: stacked, not summed over the old values.
    step(400, 1270, none, {{7, 2.5}, {1, 5.0}});
    // Phase 7 is listed first but still stacks second: 5 g gives 20, then 2.5 g gives 30.
    EXPECT_EQ(MassHistory(399, 1), 20);
    EXPECT_EQ(MassHistory(399, 2), 30);
    // Earlier rows are left alone.
    EXPECT_EQ(MassHistory(398, 1), 30);
    EXPECT_EQ(MassHistory(1, 1), 20);
}

TEST_F(PlotHistories, OutOfRangeCellIsAnOverflowFault) {
    LiquidWt = oxides({{FeO, 10}});
    // The temperature goes into column 0 of the mass row, and 40000 is more than that cell takes.
    // The recorder throws instead of storing a wrapped number.
    EXPECT_THROW(step(2, 40000.0, Oxides(), {{1, 1.0}}), Fault);
}

// The ratio of liquid to bulk is held between 0.001 and 1000 before the logarithm is taken, so an
// element with none left in the liquid never reaches log(0). At the upper end, 66.666 * 6.9078 /
// 2.303 = 199.962, which gives 399.962.
TEST_F(PlotHistories, SpiderValuesAreClampedLogRatiosAndTheLiquidFraction) {
    struct Case {
        const char* what;
        double liquid, bulk, y;
    };
    // 200 + 66.666 ln(r) / 2.303: the 2.303 divisor leaves the clamped ends
    // just inside 0 and 400.
    const Case cases[] = {
        {"unchanged", 3.0, 3.0, 200.0},
        {"ten times richer", 30.0, 3.0, 200.0 + 66.666 * std::log(10.0) / 2.303},
        {"a thousand times", 3000.0, 3.0, 399.962},
        {"beyond a thousand: clamped", 9.0e5, 3.0, 399.962},
        {"a thousandth", 0.003, 3.0, 0.038},
        {"below a thousandth: clamped", 1.0e-9, 3.0, 0.038},
        {"none left: clamped", 0.0, 3.0, 0.038},
    };
    Array1<Real, 1, 40> liquid;
    // Equal values give ratio 1 and height 200, so elements that no case sets lie on the middle
    // line; element 40 is checked for that below.
    for (int e = 1; e <= 40; ++e) liquid(e) = BulkTrace(e) = 1.0;
    for (int i = 0; i < 7; ++i) {
        liquid(i + 1) = cases[i].liquid;
        BulkTrace(i + 1) = cases[i].bulk;
    }
    LiquidMass = 45.0;
    StepNumber = 5;
    RecordSpiderValues(liquid, LiquidMass, 60.0);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_NEAR(SpiderY(i + 1), cases[i].y, 1e-3);
    }
    EXPECT_FLOAT_EQ(SpiderY(40), 200.0f);
    EXPECT_FLOAT_EQ(SpiderY(0), 75.0f) << "45 g of liquid left of 60 g";

    RecordSpiderValues(liquid, LiquidMass, 0.0);
    EXPECT_EQ(SpiderY(0), 0.0f) << "no starting mass: no fraction";

    // While assimilating: the solid assimilant added per gram of solids.
    AssimilateFlag = true;
    SystemMass = 150.0;
    LiquidMass = 100.0;
    // Solids are system minus liquid, 150 - 100 = 50 g, so 10 g of added solid gives 100 * 10 / 50
    // = 20.
    SolidAddedTotal = 10.0;
    RecordSpiderValues(liquid, LiquidMass, 60.0);
    EXPECT_FLOAT_EQ(SpiderY(0), 20.0f);
    // With the liquid equal to the whole system the divisor is zero, and the recorder must store 0
    // instead of dividing.
    LiquidMass = 150.0;
    RecordSpiderValues(liquid, LiquidMass, 60.0);
    EXPECT_EQ(SpiderY(0), 0.0f) << "no solids: no ratio";
}

// Unlike the AFM and mass rows, this row is StepNumber without the minus one, so the array needs a
// row 400. Row 3 is read last to show that only the rows named by StepNumber were written.
TEST_F(PlotHistories, IsotopeRowFollowsStepNumberUpToTheCap) {
    Array1<Real, 0, 4> iso;
    iso(0) = 0.7051;
    iso(3) = 15.6;
    for (int n : {2, 400}) {
        StepNumber = n;
        RecordIsotopeHistory(iso);
        EXPECT_EQ(IsotopeHistory(n, 0), 705100);
        EXPECT_EQ(IsotopeHistory(n, 3), 15600000);
    }
    EXPECT_EQ(IsotopeHistory(3, 0), 0);
}

}  // namespace
}  // namespace orva
