// The four result plots drawn on a recording canvas: what each draws where,
// in its own user coordinates, from histories filled by hand.
#include "common/Constants.h"
#include "output/ResultPlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/AssimilantTables.h"
#include "common/DatabaseTables.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"
#include "support/RecordingCanvas.h"

namespace orva {
namespace {

using test::Primitive;
using test::RecordingCanvas;

// Draws the AFM, mass, spider and isotope plots on four recording canvases and compares the
// recorded lines, circles, boxes and texts with hand-computed coordinates. A test fills the shared
// histories and flags, calls one draw function or selects a tab, then reads its canvas back. The
// fixture connects the canvases and the two axis choices to the shared ResultPictures before each
// test and disconnects them afterwards, so the histories and flags must be set before the draw
// that is to show them.
class ResultPlots : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        ResultPictures.pOutputAFM = &afm;
        ResultPictures.pOutputMassSolids = &mass;
        ResultPictures.pOutputSpider = &spider;
        ResultPictures.pOutputIsotopes = &isotopes;
        // Both callbacks read the fixture's members when they are called, so a test can change an
        // axis between two draws without connecting anything again.
        ResultPictures.cbIsotopeXIndex = [this] { return isotopeX; };
        ResultPictures.cbIsotopeYIndex = [this] { return isotopeY; };
    }
    void TearDown() override {
        // The pictures hold pointers to this fixture's canvases and callbacks that captured it.
        // They are dropped while the fixture still exists, so nothing shared is left pointing at
        // it when the next test starts.
        ResultPictures = {};
        CleanState::TearDown();
    }
    RecordingCanvas afm, mass, spider, isotopes;
    int isotopeX = 1, isotopeY = 0;
};

// Circles other than the legend's (the AFM legend's symbols stand at x 480).
std::vector<Primitive> pointsOf(const RecordingCanvas& c) {
    // The legend is told apart by x alone, so a data point at x 480 would be lost too. The tests
    // that use this keep their points at x 399 or less.
    std::vector<Primitive> r;
    for (const Primitive& p : c.circles())
        if (p.x1 != 480) r.push_back(p);
    return r;
}

bool has(const std::vector<Primitive>& v, double x, double y, double radius, PlotColour fill, PlotColour outline) {
    // Coordinates and radii are compared exactly, without a tolerance. An expected value must
    // therefore be computed with the same rounding as the plot's own.
    return std::any_of(v.begin(), v.end(), [&](const Primitive& p) {
        return p.x1 == x && p.y1 == y && p.radius == radius && p.fill == fill && p.colour == outline;
    });
}

void expectTextAt(const RecordingCanvas& c, const std::string& text, double x, double y) {
    auto t = c.findText(text);
    // The assertion leaves only this helper when the text is missing; the calling test goes on
    // with its next check. The y compared is the top edge of the text.
    ASSERT_TRUE(t) << "no text \"" << text << "\"";
    EXPECT_EQ(t->x1, x) << text;
    EXPECT_EQ(t->y1, y) << text;
}

// ---------------------------------------------------------------- AFM

TEST_F(ResultPlots, AFMBeforeAnyRunShowsTriangleCornersAndTheThreeStandingLegendEntries) {
    DrawAFMPlot();
    // The top is greater than the bottom, so y grows upward in this plot, as it does in the other
    // three.
    EXPECT_EQ(afm.scale.left, -150);
    EXPECT_EQ(afm.scale.top, 400);
    EXPECT_EQ(afm.scale.right, 900);
    EXPECT_EQ(afm.scale.bottom, -40);
    EXPECT_EQ(afm.clears, 1);
    EXPECT_EQ(afm.fillStyle, FillStyle::Solid);

    // The white area: a fan from the apex to every whole x of the base.
    const auto white = afm.linesIn(White);
    // Whole x from -5 to 405, both ends included, makes 411 lines.
    ASSERT_EQ(white.size(), 411u);
    for (const Primitive& l : white) {
        EXPECT_EQ(l.x1, 200);
        EXPECT_EQ(l.y1, 363);
        EXPECT_EQ(l.y2, -4);
    }
    EXPECT_EQ(white.front().x2, -5);
    EXPECT_EQ(white.back().x2, 405);
    EXPECT_EQ(afm.linesIn(Grey).size(), 3u);

    expectTextAt(afm, "F", 197, 395);
    expectTextAt(afm, "A", -20, -2);
    expectTextAt(afm, "M", 405, -2);
    expectTextAt(afm, "Initial Magma", 505, 335);
    expectTextAt(afm, "Liquid", 505, 305);
    expectTextAt(afm, "Total Solid", 505, 275);
    EXPECT_FALSE(afm.findText("Solid Assimilant"));
    EXPECT_FALSE(afm.findText("Liquid Assimilant"));
    EXPECT_FALSE(afm.findText("Instantaneous Solid"));
    const auto symbols = afm.circles();
    ASSERT_EQ(symbols.size(), 3u) << "legend symbols only";
    EXPECT_TRUE(has(symbols, 480, 325, 6, Green, Green));
    EXPECT_TRUE(has(symbols, 480, 295, 6, Red, Red));
    EXPECT_TRUE(has(symbols, 480, 265, 6, Blue, Blue));
}

TEST_F(ResultPlots, AFMLegendFollowsAssimilationAndFractionation) {
    AssimilateFlag = FractionateFlag = true;
    DrawAFMPlot();
    expectTextAt(afm, "Solid Assimilant", 505, 395);
    expectTextAt(afm, "Liquid Assimilant", 505, 365);
    expectTextAt(afm, "Instantaneous Solid", 505, 245);
    const auto symbols = afm.circles();
    EXPECT_EQ(symbols.size(), 6u);
    // A symbol's centre lies 25 left of its text's start and 10 below the text's y: "Solid
    // Assimilant" at (505, 395) goes with the circle at (480, 385).
    EXPECT_TRUE(has(symbols, 480, 385, 6, Black, Black));
    EXPECT_TRUE(has(symbols, 480, 355, 10, White, Black));
    EXPECT_TRUE(has(symbols, 480, 235, 6, Cyan, Cyan));
}

TEST_F(ResultPlots, AFMPointsFollowPresenceAndFlags) {
    // The AFM plot visits the row numbered StepNumber itself, while the mass plot stops one row
    // earlier. Row 3 is left at zero here and must add no point.
    StepNumber = 3;  // rows -1 .. 3 visited
    // Row -1: solid assimilant stored at (0, 0), liquid assimilant at a point.
    AFMHistory(-1, 3) = 120;
    AFMHistory(-1, 4) = 90;
    // Row 0: the initial magma at the A corner.
    // Row 1: liquid, instantaneous solid and total solid.
    AFMHistory(1, 1) = 250, AFMHistory(1, 2) = 200;
    // Columns 1 and 2 hold the liquid, 3 and 4 the instantaneous solid, 5 and 6 the total solid.
    // The values are plot coordinates already and are drawn unchanged.
    AFMHistory(1, 3) = 1, AFMHistory(1, 4) = 1;
    AFMHistory(1, 5) = 380, AFMHistory(1, 6) = 20;
    // Row 2: no liquid point, a total solid on the x axis.
    AFMHistory(2, 5) = 0, AFMHistory(2, 6) = 7;

    struct Case {
        bool assimilate, fractionate;
        bool solidAssimilantAtA, cyanDot;
    };
    const Case cases[] = {{false, false, false, false}, {true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assimilate ? "flags on" : "flags off");
        AssimilateFlag = c.assimilate;
        FractionateFlag = c.fractionate;
        // The second case draws on the same canvas, and the exact count below holds because a
        // redraw discards what was recorded before.
        DrawAFMPlot();
        const auto pts = pointsOf(afm);
        // A solid assimilant at (0, 0) cannot be told from an empty entry by its numbers, so the
        // flag decides. It shares centre and radius with the initial magma, and only the colour
        // separates the two.
        EXPECT_EQ(has(pts, 0, 0, 8, Black, Black), c.solidAssimilantAtA);
        EXPECT_TRUE(has(pts, 120, 90, 12, White, Black)) << "a stored assimilant is drawn whatever the flag";
        EXPECT_TRUE(has(pts, 0, 0, 8, Green, Green)) << "the initial magma, even at (0, 0)";
        EXPECT_TRUE(has(pts, 250, 200, 3, Red, Red));
        EXPECT_TRUE(has(pts, 380, 20, 5, Blue, Blue));
        EXPECT_TRUE(has(pts, 0, 7, 5, Blue, Blue));
        EXPECT_EQ(has(pts, 1, 1, 3, Cyan, Cyan), c.cyanDot);
        const auto red = std::count_if(pts.begin(), pts.end(), [](const Primitive& p) { return p.fill == Red; });
        EXPECT_EQ(red, 1) << "row 2's (0, 0) liquid is no point";
        // With the flags off there are the open assimilant circle, the magma, one liquid and two
        // total solids, 5 in all. The flags add the black and the cyan dot, which makes 7.
        EXPECT_EQ(pts.size(), 5u + (c.solidAssimilantAtA ? 1 : 0) + (c.cyanDot ? 1 : 0));
    }
}

TEST_F(ResultPlots, AFMAtTheCapVisitsRowFourHundred) {
    StepNumber = 400;
    for (int i = 1; i <= 399; ++i) AFMHistory(i, 1) = static_cast<std::int16_t>(i);
    AFMHistory(400, 1) = 5;  // never written by a run; shown if present
    DrawAFMPlot();
    const auto pts = pointsOf(afm);
    // Row 400 has the same coordinates as row 5, (5, 0), so looking for the point would prove
    // nothing. The count does: rows 1 to 399 give 399 red dots and row 400 the last one.
    EXPECT_EQ(std::count_if(pts.begin(), pts.end(), [](const Primitive& p) { return p.fill == Red; }), 400);
}

// ---------------------------------------------------------------- mass of solids

// Grey tick marks on the temperature axis: lines from (x, 0) to (x, 15).
std::vector<double> temperatureTicks(const RecordingCanvas& c) {
    std::vector<double> xs;
    // Requiring a vertical line of height 15 from the axis keeps out the level mass ticks, which
    // are grey as well.
    for (const Primitive& l : c.linesIn(Grey))
        if (l.y1 == 0 && l.y2 == 15 && l.x1 == l.x2) xs.push_back(l.x1);
    return xs;
}

TEST_F(ResultPlots, MassAxisBoundsForCoolingIsothermalAndHeatingRuns) {
    struct Case {
        const char* what;
        double start, end;  // K
        const char *left, *right;
        int ticks;
    };
    // The labels are in Celsius, the temperatures passed in are in kelvin: 1473.15 - 273.15 gives
    // "1200.". In the last case 1466.15 K is 1193 C and the axis is carried outward to 1190.
    const Case cases[] = {
        {"cooling 1200 to 800 C: step 50", 1473.15, 1073.15, "1200.", "800.", 8},
        {"isothermal 1200 C: the left end moves up 100", 1473.15, 1473.15, "1300.", "1200.", 10},
        {"heating 800 to 1200 C: step 10, ten ticks", 1073.15, 1473.15, "800.", "1200.", 10},
        {"a short cooling run: step 10", 1473.15, 1466.15, "1200.", "1190.", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The draw may write to its arguments, so each case hands over fresh variables and not the
        // table's constants.
        double start = c.start, end = c.end, inc = 5;
        DrawMassSolidsPlot(start, end, inc);
        expectTextAt(mass, c.left, -10, -20);
        expectTextAt(mass, c.right, 395, -20);
        const auto ticks = temperatureTicks(mass);
        ASSERT_EQ(static_cast<int>(ticks.size()), c.ticks);
        // The ticks divide an axis 400 units wide evenly, with one at the right end and none at x
        // 0: 8 ticks stand 50 apart, 10 ticks 40 apart.
        EXPECT_DOUBLE_EQ(ticks.front(), 400.0 / c.ticks);
        EXPECT_DOUBLE_EQ(ticks.back(), 400.0);
        EXPECT_EQ(end, c.end) << "no assimilation: the caller's end stays";
    }
}

TEST_F(ResultPlots, MassFrameLabelsAndLegendBeforeAnyRun) {
    double start = 1473.15, end = 1073.15, inc = 10;
    DrawMassSolidsPlot(start, end, inc);
    EXPECT_EQ(mass.scale.left, -50);
    EXPECT_EQ(mass.scale.top, 450);
    EXPECT_EQ(mass.scale.right, 520);
    EXPECT_EQ(mass.scale.bottom, -70);
    const auto boxes = mass.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].colour, Grey);
    EXPECT_EQ(boxes[1].fill, White) << "the frame's inside stays white";
    expectTextAt(mass, "0", -15, 10);
    // No initial mass is stored yet, so the axis runs to 100 and its middle reads 50. With 250 in
    // MassHistory(0, 0), as in the next test, the same two places read 125 and 250.
    expectTextAt(mass, " 50", -20, 210);
    expectTextAt(mass, " 100", -25, 410);
    expectTextAt(mass, "Mass (g)", -40, 440);
    expectTextAt(mass, "Temperature", 170, -30);
    // The five texts above and the two temperature labels at the ends of the axis make 7; a phase
    // name in the legend would be an eighth.
    EXPECT_EQ(mass.texts().size(), 7u) << "an empty legend";
    // Mass ticks: eight short ones and the long one at mid-scale.
    std::vector<double> shortTicks, longTicks;
    for (const Primitive& l : mass.linesIn(Grey)) {
        // Level lines that start at x 0 are the mass ticks. They stand every 40 units, a tenth of
        // the axis, and the one at 200 is told from the others by not ending at x 5.
        if (l.x1 != 0 || l.y1 != l.y2) continue;
        (l.x2 == 5 ? shortTicks : longTicks).push_back(l.y1);
    }
    EXPECT_EQ(shortTicks, (std::vector<double>{40, 80, 120, 160, 240, 280, 320, 360}));
    EXPECT_EQ(longTicks, (std::vector<double>{200}));
}

TEST_F(ResultPlots, MassCurvesAreDrawnPerSlotWithSlotOneLastAndSlotTwelveNamedOnly) {
    for (int k = 1; k <= 12; ++k) {
        PhaseName(k) = "Phase" + std::to_string(k);
        // Row 0 tells which phase a slot shows, here phase k in slot k, while its column 0 holds
        // the initial mass. In the rows below it, column 0 is the temperature in whole kelvin.
        MassHistory(0, k) = static_cast<std::int16_t>(k);
    }
    MassHistory(0, 0) = 250;
    StepNumber = 4;  // data rows 1..3
    const int temperatures[] = {1473, 1423, 1373};
    for (int r = 1; r <= 3; ++r) {
        MassHistory(r, 0) = static_cast<std::int16_t>(temperatures[r - 1]);
        // Slot and row can both be read from a value: slot 1 holds 11, 12 and 13 in rows 1 to 3,
        // so a curve drawn from the wrong slot or row shows up in the y values checked at the end.
        for (int k = 1; k <= 12; ++k) MassHistory(r, k) = static_cast<std::int16_t>(10 * k + r);
    }
    double start = 1473.15, end = 1073.15, inc = 10;
    DrawMassSolidsPlot(start, end, inc);

    expectTextAt(mass, " 125", -20, 210);
    expectTextAt(mass, " 250", -25, 410);
    // Legend: names at (440, 410 - 30 k), lines 3 pixels wide for slots 1..11.
    for (int k = 1; k <= 12; ++k) expectTextAt(mass, PhaseName(k).str(), 440, 410 - 30 * k);
    int legendLines = 0;
    for (const Primitive& l : mass.lines())
        if (l.x1 == 415 && l.x2 == 430) {
            ++legendLines;
            EXPECT_EQ(l.width, 3);
        }
    // Slot 12 has its name in the legend but neither a line beside it nor a curve.
    EXPECT_EQ(legendLines, 11);

    // Curves: two segments per coloured slot, slot 11 first and slot 1 last.
    std::vector<Primitive> curves;
    // What is left after the legend lines, the grey axes and the white area are curve segments.
    // Three data rows give two segments a curve, and eleven slots give 22.
    for (const Primitive& l : mass.lines())
        if (l.x1 != 415 && !(l.colour == Grey) && !(l.colour == White)) curves.push_back(l);
    ASSERT_EQ(curves.size(), 22u);
    EXPECT_EQ(curves.front().colour, (PlotColour{126, 0, 255}));
    EXPECT_EQ(curves.back().colour, Red);
    EXPECT_EQ(curves.back().width, 1);
    // x = 400 (TLeft + 273.15 - T) / (TLeft - TRight), rounded: 1200 to 800.
    const Primitive& last = curves.back();
    // 400 * 50.15 / 400 is 50.15, which rounds to 50; the next temperature gives 100.15 and so
    // 100. The segment runs from the second data row to the third.
    EXPECT_EQ(last.x1, std::nearbyint(400 * (1200 + 273.15 - 1423) / 400.0));
    EXPECT_EQ(last.x2, std::nearbyint(400 * (1200 + 273.15 - 1373) / 400.0));
    // The masses are drawn as stored, 12 and 13, without being scaled by the initial mass of 250.
    EXPECT_EQ(last.y1, 12);
    EXPECT_EQ(last.y2, 13);
}

TEST_F(ResultPlots, ColdLiquidAssimilantMovesTheAxisEndInTheCallersVariable) {
    AssimilateFlag = true;
    LiqAssimT = 873.15;
    double start = 1473.15, end = 1073.15, inc = 10;
    DrawMassSolidsPlot(start, end, inc);
    // The assimilant at 600 C is colder than the run's end at 800 C, so the axis is stretched to
    // it. The new end is left in the caller's variable, not just used for this drawing.
    EXPECT_EQ(end, 873.15);
    expectTextAt(mass, "600.", 395, -20);
    // A hotter assimilant, or a heating run, leaves it.
    LiqAssimT = 1173.15;
    // The first draw changed this variable, so it has to be set again. The assimilant is now at
    // 900 C, above the end of 800 C, and the end must come back untouched.
    end = 1073.15;
    DrawMassSolidsPlot(start, end, inc);
    EXPECT_EQ(end, 1073.15);
}

TEST_F(ResultPlots, MassTemperatureFarOffTheAxisFaultsWithBeepAndMessage) {
    MassHistory(0, 1) = 1;
    PhaseName(OlivinePhase) = "Olivine";
    StepNumber = 3;
    MassHistory(1, 0) = 1473;
    // The axis runs from 1200 down to 1190, so x would be 400 * (1473.15 - 32000) / 10, about -1.2
    // million.
    MassHistory(2, 0) = 32000;  // x far beyond 16 bits for a 10-degree axis
    double start = 1473.15, end = 1470.15, inc = 1;
    DrawMassSolidsPlot(start, end, inc);
    // The fault does not leave the draw function: it ends in one beep and one message, and the run
    // is not marked as aborted.
    EXPECT_EQ(hostScript.beeps, 1);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    EXPECT_FALSE(AbortFlag);
    // The assigned name comes back padded with blanks, so the expected text needs them too.
    expectTextAt(mass, "Olivine        ", 440, 380);  // drawn before the fault, kept
}

// ---------------------------------------------------------------- spider

TEST_F(ResultPlots, SpiderTabBeforeAnyRunShowsAFlatLineAndTheLabelOne) {
    for (int i = 1; i <= 40; ++i) TraceSymbol(i) = i % 2 ? "K" : "Rb";
    // Selecting the tab fills the entries that are still zero before it draws: 100 in entry 0,
    // which the label shows as 1.00, and 200 in the elements' entries, which makes the line flat.
    ResultTabSelected("Spider Plot");
    EXPECT_EQ(SpiderY(0), 100.0f);
    EXPECT_EQ(SpiderY(17), 200.0f);

    EXPECT_EQ(spider.scale.left, -30);
    EXPECT_EQ(spider.scale.top, 450);
    EXPECT_EQ(spider.scale.right, 440);
    EXPECT_EQ(spider.scale.bottom, -100);
    const auto red = spider.linesIn(Red);
    // Forty points are joined by 39 segments. Element i stands at x = 10 * i - 5, from 5 for the
    // first to 395 for the last.
    ASSERT_EQ(red.size(), 39u);
    for (const Primitive& l : red) {
        EXPECT_EQ(l.y1, 200);
        EXPECT_EQ(l.y2, 200);
    }
    EXPECT_EQ(red.front().x1, 5);
    EXPECT_EQ(red.back().x2, 395);
    expectTextAt(spider, "1.00", 400, 210);
    expectTextAt(spider, "      F", 395, 390);
    expectTextAt(spider, "Log(C/Co) in liquid", -30, 450);

    // Symbols: odd elements on the upper row, even on the lower, printed in
    // place with their blanks.
    int n = 0;
    for (const Primitive& t : spider.texts()) {
        // The symbols are printed without a line end, the other texts with one, and this is how
        // they are told apart. After the increment n is the element's number, so symbol 1 starts
        // at x 0 and symbol 40 at x 390.
        if (t.newLine) continue;
        ++n;
        EXPECT_EQ(t.x1, 10.0 * (n - 1));
        EXPECT_EQ(t.y1, n % 2 ? -10 : -40);
        EXPECT_EQ(t.text, n % 2 ? "K " : "Rb");
    }
    EXPECT_EQ(n, 40);
    // Forty element ticks along the bottom.
    int ticks = 0;
    for (const Primitive& l : spider.linesIn(Grey)) ticks += (l.y1 == 0 && l.y2 == 10) ? 1 : 0;
    EXPECT_EQ(ticks, 40);
}

TEST_F(ResultPlots, SpiderEndLabelAndCaption) {
    struct Case {
        const char* what;
        bool assimilate;
        float y40, y0;
        const char* label;
        double labelY;
        const char* caption;
    };
    // The label is entry 0 divided by 100, with two decimals and no leading zero, so 62.5 gives
    // .63. It stands 10 above the last point: 300 gives 310 and 120 gives 130. When the last entry
    // is 0 it stands at 210.
    const Case cases[] = {
        {"beside the last point", false, 300.0f, 45.0f, ".45", 310, "      F"},
        {"last entry 0: at 210 whatever else", false, 0.0f, 62.5f, ".63", 210, "      F"},
        {"last entry 0 and no fraction: 1.00", false, 0.0f, 0.0f, "1.00", 210, "      F"},
        {"assimilating: Ma/Mc", true, 120.0f, 250.0f, "2.50", 130, "Ma/Mc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssimilateFlag = c.assimilate;
        SpiderY(40) = c.y40;
        SpiderY(0) = c.y0;
        // The plot is drawn directly and not through its tab, because the tab would replace the
        // zero entries that two of these cases depend on.
        DrawSpiderPlot();
        expectTextAt(spider, c.label, 400, c.labelY);
        expectTextAt(spider, c.caption, 395, 390);
    }
}

TEST_F(ResultPlots, SpiderPointsAreRoundedAndAFaultComesWithoutBeep) {
    // Halves go to the even neighbour, so 212.5 becomes 212 and not 213.
    SpiderY(1) = 212.5f;  // to the even 212
    SpiderY(2) = 0.038f;  // a thousandth: on the bottom edge
    for (int i = 3; i <= 40; ++i) SpiderY(i) = 200.0f;
    DrawSpiderPlot();
    const auto red = spider.linesIn(Red);
    EXPECT_EQ(red[0].y1, 212);
    EXPECT_EQ(red[0].y2, 0);

    SpiderY(10) = 1.0e6f;
    DrawSpiderPlot();
    EXPECT_EQ(hostScript.beeps, 0);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow");
    // Points 1 to 9 are joined by 8 segments. The ninth would end at point 10, whose value does
    // not fit, and there the drawing stops. The message is the same as the mass plot's, but no
    // beep goes with it.
    EXPECT_EQ(spider.linesIn(Red).size(), 8u) << "the segments before the fault stay";
    EXPECT_FALSE(spider.findText("1.00"));
}

// ---------------------------------------------------------------- isotopes

void setSources(int system, double magma, double liquidAss, double solidAss) {
    // The first index is the source (0 the magma, 1 the liquid and 2 the solid assimilant), the
    // second the isotope system.
    IsotopeRatio(0, system) = magma;
    IsotopeRatio(1, system) = liquidAss;
    IsotopeRatio(2, system) = solidAss;
}

TEST_F(ResultPlots, IsotopeBoxIsFittedToTheThreeSources) {
    isotopeX = 0;  // Sr
    isotopeY = 1;  // Nd
    setSources(0, 0.7030, 0.7100, 0.7050);
    setSources(1, 0.5130, 0.5120, 0.5125);
    DrawIsotopePlot();
    // X: 0.703..0.710, a tenth (700) either side; Y: 0.512..0.513, 100.
    const double X0 = 702300, X1 = 710700, Y0 = 511900, Y1 = 513100;
    // DX is 8400 and DY 1200, so u is about 58.8, the unit for symbol sizes and label offsets. It
    // goes through float because the radii below are compared exactly.
    const double DX = X1 - X0, DY = Y1 - Y0, u = static_cast<float>(0.007 * DX);
    EXPECT_DOUBLE_EQ(isotopes.scale.left, X0 - 0.3 * DX);
    // The margins round the box are shares of its own size: 0.3 of the width on the left, where
    // the y values stand, 0.2 on the right, 0.2 of the height below and 0.1 above.
    EXPECT_DOUBLE_EQ(isotopes.scale.top, Y1 + 0.1 * DY);
    EXPECT_DOUBLE_EQ(isotopes.scale.right, X1 + 0.2 * DX);
    EXPECT_DOUBLE_EQ(isotopes.scale.bottom, Y0 - 0.2 * DY);
    const auto boxes = isotopes.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].x1, X0);
    EXPECT_EQ(boxes[1].y1, Y0);
    EXPECT_EQ(boxes[1].x2, X1);
    EXPECT_EQ(boxes[1].y2, Y1);
    EXPECT_EQ(boxes[1].colour, Grey);

    const auto marks = isotopes.circles();
    ASSERT_EQ(marks.size(), 3u) << "no liquid path yet";
    EXPECT_TRUE(has(marks, 710000, 512000, 2 * u, White, Black));
    EXPECT_TRUE(has(marks, 705000, 512500, 1.5 * u, Black, Black));
    EXPECT_TRUE(has(marks, 703000, 513000, 1.5 * u, Green, Green));

    // Labels: right of the point, except in the right three tenths of the
    // box (the liquid assimilant at 710000).
    expectTextAt(isotopes, "Liquid ass.", 710000 - 20 * u, 512000 + 0.01 * DY);
    // 705000 lies 0.32 of the way across the box, so its label goes to the right. The liquid
    // assimilant at 710000 is 0.92 across, and its label starts 20 u to the left to stay inside.
    expectTextAt(isotopes, "Solid ass.", 705000 + 5 * u, 512500 + 0.05 * DY);
    expectTextAt(isotopes, "Initial Magma", 703000 + 5 * u, 513000 + 0.06 * DY);

    // Axis values at the sources' extremes.
    expectTextAt(isotopes, ".703000", 703000 - 6 * u, Y0 - 0.05 * DY);
    expectTextAt(isotopes, ".710000", 710000 - 6 * u, Y0 - 0.05 * DY);
    expectTextAt(isotopes, ".512000", X0 - 0.13 * DX, 512000 + 0.03 * DY);
    expectTextAt(isotopes, ".513000", X0 - 0.13 * DX, 513000 + 0.03 * DY);
    expectTextAt(isotopes, "Assimilation not active, liquid will not change", X0 + 0.25 * DX, Y0 + 0.5 * DY);

    AssimilateFlag = true;
    DrawIsotopePlot();
    EXPECT_FALSE(isotopes.findText("Assimilation not active, liquid will not change"));
    EXPECT_EQ(isotopes.circles().size(), 3u) << "the assimilants are drawn either way";
}

TEST_F(ResultPlots, IsotopeEqualSourcesGetAMinimalBox) {
    setSources(isotopeX, 0.5126, 0.5126, 0.5126);
    setSources(isotopeY, 0.7035, 0.7035, 0.7035);
    DrawIsotopePlot();
    const auto boxes = isotopes.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Equal sources would give a box without width, so the span is taken as 10: 512600 to 512610.
    // A tenth of that on either side makes 512599 to 512611.
    EXPECT_EQ(boxes[1].x1, 512599);
    EXPECT_EQ(boxes[1].x2, 512611);
    EXPECT_EQ(boxes[1].y1, 703499);
    EXPECT_EQ(boxes[1].y2, 703511);
    EXPECT_TRUE(isotopes.findText(".512600"));
    EXPECT_TRUE(isotopes.findText(".512610"));
}

// Before any ratio is entered (every example file) there is nothing to
// plot: the frame alone, in the plot's place, with a note in its middle.
// One ratio of a source, or a liquid path from a run, is something.
TEST_F(ResultPlots, IsotopeWithNoRatioEnteredDrawsAnEmptyFrameWithANote) {
    isotopes.lineHeight = 0.05;
    isotopes.charWidth = 0.01;
    DrawIsotopePlot();
    const auto boxes = isotopes.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].colour, Grey);
    EXPECT_EQ(boxes[1].x1, 0);
    EXPECT_EQ(boxes[1].y1, 0);
    EXPECT_EQ(boxes[1].x2, 1);
    EXPECT_EQ(boxes[1].y2, 1);
    // The same margins round the frame as the plot's.
    EXPECT_DOUBLE_EQ(isotopes.scale.left, -0.3);
    EXPECT_DOUBLE_EQ(isotopes.scale.top, 1.1);
    EXPECT_DOUBLE_EQ(isotopes.scale.right, 1.2);
    EXPECT_DOUBLE_EQ(isotopes.scale.bottom, -0.2);
    EXPECT_TRUE(isotopes.circles().empty());
    EXPECT_TRUE(isotopes.lines().empty());
    const auto texts = isotopes.texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string note = "No isotope ratios entered";
    EXPECT_EQ(texts[0].text, note);
    // The note is centred by its measured size. Its 25 characters are 0.25 wide, so it starts at
    // 0.375, and its top lies half a line above the middle, at 0.525.
    EXPECT_DOUBLE_EQ(texts[0].x1, 0.5 - 0.01 * note.size() / 2);
    EXPECT_DOUBLE_EQ(texts[0].y1, 0.5 + 0.05 / 2);

    const struct {
        const char* what;
        int source, system;
        bool path;
    } something[] = {{"the solid assimilant's x ratio", 2, 1, false},
                     {"the magma's y ratio", 0, 0, false},
                     {"a liquid path", -1, 0, true}};
    for (const auto& c : something) {
        SCOPED_TRACE(c.what);
        // Ratios and path are cleared for both plotted systems, so that the one value set below is
        // all the plot has to go on.
        setSources(0, 0, 0, 0);
        setSources(1, 0, 0, 0);
        IsotopeHistory(1, 0) = IsotopeHistory(1, 1) = 0;
        if (c.source >= 0) IsotopeRatio(c.source, c.system) = 0.5;
        if (c.path) IsotopeHistory(1, 0) = IsotopeHistory(1, 1) = 500000;
        DrawIsotopePlot();
        EXPECT_FALSE(isotopes.findText(note));
        // The three source marks are drawn even where their ratios are zero; the path's single row
        // adds the fourth circle.
        EXPECT_EQ(isotopes.circles().size(), c.path ? 4u : 3u);
    }
}

// The three source labels stand where the plot puts them unless that is on
// another label; then just under it, or, where that would take them across
// the frame's bottom, just over it. On every arrangement of the sources,
// and in a tall font, no label crosses the frame or another label.
TEST_F(ResultPlots, IsotopeLabelsOfSourcesAtOnePointStandOverEachOtherInsideTheFrame) {
    setSources(isotopeX, 0.5126, 0.5126, 0.5126);
    setSources(isotopeY, 0.7035, 0.7035, 0.7035);
    isotopes.lineHeight = 1.0;  // a line a twelfth of the box high
    isotopes.charWidth = 0.1;
    DrawIsotopePlot();
    // The point lies a twelfth of the box over its bottom edge: the second
    // label would cross it under the first, so it stands over the first,
    // and the third over the second.
    const double px = 512600, py = 703500, DY = 12, u = static_cast<float>(0.007 * 12);
    // The liquid assimilant's label is placed first and keeps its own position, with its top at
    // 703500.12. A label under it would reach down to 703499.12 - 1 = 703498.12, below the frame's
    // bottom at 703499, so the next two go up one line each.
    expectTextAt(isotopes, "Liquid ass.", px + 5 * u, py + 0.01 * DY);
    expectTextAt(isotopes, "Solid ass.", px + 5 * u, py + 0.01 * DY + 1);
    expectTextAt(isotopes, "Initial Magma", px + 5 * u, py + 0.01 * DY + 2);
}

TEST_F(ResultPlots, IsotopeLabelsStayInsideTheFrameAndApart) {
    const struct {
        const char* what;
        double x[3], y[3];  // magma, liquid and solid assimilant
    } arrangements[] = {
        {"all at one point", {0.5126, 0.5126, 0.5126}, {0.7035, 0.7035, 0.7035}},
        {"assimilants at the top right", {0.5110, 0.5130, 0.5130}, {0.7030, 0.7200, 0.7200}},
        {"assimilants at the bottom left", {0.5130, 0.5110, 0.5110}, {0.7200, 0.7030, 0.7030}},
        {"magma on the solid, liquid apart", {0.5120, 0.5130, 0.5120}, {0.7050, 0.7100, 0.7050}},
        {"three apart", {0.5128, 0.5118, 0.5123}, {0.7028, 0.7250, 0.7150}},
    };
    const char* const labels[] = {"Liquid ass.", "Solid ass.", "Initial Magma",
                                  "Assimilation not active, liquid will not change"};
    for (const auto& a : arrangements)
        for (int linesInBox : {12, 8}) {
            SCOPED_TRACE(std::string(a.what) + ", " + std::to_string(linesInBox) + " lines in the box");
            setSources(isotopeX, a.x[0], a.x[1], a.x[2]);
            setSources(isotopeY, a.y[0], a.y[1], a.y[2]);
            // The box first, to size the text in it.
            DrawIsotopePlot();
            // The frame is copied because the second draw records anew. The box depends on the
            // sources alone, so it stays valid for the checks after the text size has changed.
            const Primitive frame = isotopes.boxes()[1];
            isotopes.lineHeight = (frame.y2 - frame.y1) / linesInBox;
            // At a seventieth of the width per character, the longest label, 47 characters, takes
            // 0.67 of the box. It starts at a quarter, so it ends at 0.92 and fits.
            isotopes.charWidth = (frame.x2 - frame.x1) / 70;
            DrawIsotopePlot();
            struct Rect {
                double left, top, right, bottom;
            };
            std::vector<Rect> rects;
            for (const char* label : labels) {
                const auto t = isotopes.findText(label);
                ASSERT_TRUE(t) << label;
                // A text hangs down from its y, so the bottom edge is one line height below t->y1.
                const Rect r{t->x1, t->y1, t->x1 + isotopes.TextWidth(label), t->y1 - isotopes.lineHeight};
                EXPECT_GE(r.left, frame.x1) << label;
                EXPECT_LE(r.right, frame.x2) << label;
                EXPECT_LE(r.top, frame.y2) << label;
                EXPECT_GE(r.bottom, frame.y1) << label;
                // Each label is compared with the ones before it, which covers each pair once. The
                // comparisons are strict, so labels stacked edge to edge do not count as
                // overlapping.
                for (const Rect& o : rects)
                    EXPECT_FALSE(r.left < o.right && r.right > o.left && r.top > o.bottom && r.bottom < o.top)
                        << label << " overlaps another label";
                rects.push_back(r);
            }
        }
}

TEST_F(ResultPlots, IsotopePathStopsAtTheFirstEmptyRowOrAtFourHundred) {
    isotopeX = 2;
    isotopeY = 2;  // the same system on both axes: the diagonal
    setSources(2, 18.7, 19.2, 18.9);
    // Row 6 is left empty and ends the path after five dots. The history holds the ratio times a
    // million, so 18.701 is stored as 18701000.
    for (int n = 1; n <= 5; ++n) IsotopeHistory(n, 2) = 18700000 + 1000 * n;
    DrawIsotopePlot();
    std::vector<Primitive> dots;
    for (const Primitive& c : isotopes.circles())
        if (c.fill == Red) dots.push_back(c);
    ASSERT_EQ(dots.size(), 5u);
    for (const Primitive& d : dots) EXPECT_EQ(d.x1, d.y1);
    for (const Primitive& m : isotopes.circles()) EXPECT_EQ(m.x1, m.y1);
    EXPECT_TRUE(isotopes.findText("18.700000"));

    // The dots now lie on one another but are recorded one by one, so their number shows how far
    // the path was followed: through row 400, without an empty row to end it.
    for (int n = 1; n <= 400; ++n) IsotopeHistory(n, 2) = 18800000;
    DrawIsotopePlot();
    dots.clear();
    for (const Primitive& c : isotopes.circles())
        if (c.fill == Red) dots.push_back(c);
    EXPECT_EQ(dots.size(), 400u);
}

TEST_F(ResultPlots, IsotopeWithoutSelectionLeavesThePictureAndOverflowFollowsTheFaultRule) {
    isotopeX = -1;
    DrawIsotopePlot();
    EXPECT_FALSE(isotopes.drewAnything());
    // Without a selected system the draw returns before it even sets the scale, so an earlier
    // picture would stay as it was.
    EXPECT_EQ(isotopes.scaleCalls, 0);

    isotopeX = 0;
    setSources(0, 0.7, 0.71, 3000.0);  // 3e9 does not fit 32 bits
    DrawIsotopePlot();
    // Here a beep comes with the message, as in the mass plot and unlike the spider plot.
    EXPECT_EQ(hostScript.beeps, 1);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow");
    EXPECT_FALSE(AbortFlag);
}

// ---------------------------------------------------------------- tabs

TEST_F(ResultPlots, TabSelectionRedrawsItsOwnPlot) {
    TStart = 1073.15;
    TStop = 1473.15;
    ResultTabSelected("Mass Solids");
    // The run heats from 800 to 1200 C, but the tab passes the hotter temperature as the start, so
    // the axis falls from left to right as for a cooling run.
    EXPECT_EQ(PlotTStart, 1473.15);
    EXPECT_EQ(PlotTEnd, 1073.15);
    expectTextAt(mass, "1200.", -10, -20);  // from the hotter temperature down
    EXPECT_FALSE(afm.drewAnything());

    ResultTabSelected("AFM Plot");
    EXPECT_TRUE(afm.drewAnything());
    ResultTabSelected("Isotopes");
    EXPECT_TRUE(isotopes.drewAnything());
    EXPECT_FALSE(spider.drewAnything());

    SpiderY(3) = 150.0f;
    SpiderY(0) = 40.0f;
    ResultTabSelected("Spider Plot");
    // A nonzero entry survives the selection, entry 0 included, which stays at 40 and does not
    // become 100. Entry 4 was still zero and gets the flat line's 200.
    EXPECT_EQ(SpiderY(3), 150.0f) << "only zero entries are filled";
    EXPECT_EQ(SpiderY(0), 40.0f);
    EXPECT_EQ(SpiderY(4), 200.0f);

    // The AFM canvas already holds a drawing from the earlier selection, so an unused one takes
    // its place to show that the text tab does not redraw that plot.
    RecordingCanvas fresh;
    ResultPictures.pOutputAFM = &fresh;
    ResultTabSelected("Text Output");
    EXPECT_FALSE(fresh.drewAnything());
}

}  // namespace
}  // namespace orva
