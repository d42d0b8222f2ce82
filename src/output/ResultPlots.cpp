#include "output/ResultPlots.h"

#include <algorithm>

#include "common/Constants.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

struct LegendEntry {
    const char* text;
    double y;
    double radius;
    PlotColour fill, outline;
};

// A stored AFM pair marks a point when either coordinate is positive; an
// erased row holds (0, 0).
bool present(int x, int y) { return x > 0 || y > 0; }

void point(PlotCanvas& c, int row, int column, double radius, PlotColour fill, PlotColour outline) {
    c.SetFillColour(fill);
    c.Circle(AFMHistory(row, column), AFMHistory(row, column + 1), radius, outline);
}

void drawAFM(PlotCanvas& c) {
    c.SetScale(-150, 400, 900, -40);
    c.SetFillStyle(FillStyle::Solid);
    c.Clear();

    // The white plot area, a triangle a little larger than the diagram's,
    // painted as a fan of lines from its apex.
    for (int i = -5; i <= 405; ++i) c.Line(200, 363, i, -4, White);
    // A (0, 0), M (400, 0), F (200, 360).
    c.Line(-2, 0, 403, 0, Grey);
    c.Line(403, 0, 200, 360, Grey);
    c.Line(200, 360, -2, 0, Grey);
    PrintAt(c, 197, 395, "F");
    PrintAt(c, -20, -2, "A");
    PrintAt(c, 405, -2, "M");

    static const LegendEntry assimilants[] = {
        {"Solid Assimilant", 395, 6, Black, Black},
        {"Liquid Assimilant", 365, 10, White, Black},
    };
    static const LegendEntry always[] = {
        {"Initial Magma", 335, 6, Green, Green},
        {"Liquid", 305, 6, Red, Red},
        {"Total Solid", 275, 6, Blue, Blue},
    };
    static const LegendEntry instantaneous{"Instantaneous Solid", 245, 6, Cyan, Cyan};
    auto legend = [&c](const LegendEntry& e) {
        PrintAt(c, 505, e.y, e.text);
        c.SetFillColour(e.fill);
        c.Circle(480, e.y - 10, e.radius, e.outline);
    };
    if (AssimilateFlag)
        for (const LegendEntry& e : assimilants) legend(e);
    for (const LegendEntry& e : always) legend(e);
    if (FractionateFlag) legend(instantaneous);

    if (StepNumber <= 0) return;
    // Row StepNumber is one past the last row written: it is empty and draws
    // nothing, but it is visited all the same.
    for (int i = -1; i <= StepNumber; ++i) {
        if (i == -1) {
            // An assimilant at (0, 0) is shown at the A corner only while
            // assimilation is on.
            if (present(AFMHistory(i, 1), AFMHistory(i, 2)) || AssimilateFlag) point(c, i, 1, 8, Black, Black);
            if (present(AFMHistory(i, 3), AFMHistory(i, 4)) || AssimilateFlag) point(c, i, 3, 12, White, Black);
        } else if (i == 0) {
            point(c, i, 1, 8, Green, Green);
        } else {
            if (present(AFMHistory(i, 1), AFMHistory(i, 2))) point(c, i, 1, 3, Red, Red);
            if (present(AFMHistory(i, 5), AFMHistory(i, 6))) point(c, i, 5, 5, Blue, Blue);
            if (present(AFMHistory(i, 3), AFMHistory(i, 4)) && FractionateFlag) point(c, i, 3, 3, Cyan, Cyan);
        }
    }
}

}  // namespace

void DrawAFMPlot() {
    PlotCanvas* c = ResultPictures.pOutputAFM;
    if (!c) return;
    DrawWithFaultRule(true, [c] { drawAFM(*c); });
}

double MinOf3(double a, double b, double c) {
    double r = a;
    if (b < r) r = b;
    if (c < r) r = c;
    return r;
}

double MaxOf3(double a, double b, double c) {
    double r = a;
    if (b > r) r = b;
    if (c > r) r = c;
    return r;
}

void ResultTabSelected(std::string_view caption) {
    if (caption == "Mass Solids") {
        // The axis always runs from the hotter of the two temperatures.
        PlotTStart = std::max(TStart, TStop);
        PlotTEnd = std::min(TStart, TStop);
        DrawMassSolidsPlot(PlotTStart, PlotTEnd, TInc);
    } else if (caption == "AFM Plot") {
        DrawAFMPlot();
    } else if (caption == "Spider Plot") {
        // Before a run the entries are erased: show every element on the
        // zero line, labelled 1.00.
        if (SpiderY(0) == 0.0f) SpiderY(0) = 100.0f;
        for (int e = 1; e <= NTraceElements; ++e)
            if (SpiderY(e) == 0.0f) SpiderY(e) = 200.0f;
        DrawSpiderPlot();
    } else if (caption == "Isotopes") {
        DrawIsotopePlot();
    }
}

}  // namespace orva
