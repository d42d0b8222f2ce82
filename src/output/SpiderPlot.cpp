// The spider diagram: log10(C/Co) of the 40 trace elements in the liquid,
// from -3 to +3 on a 0..400 scale, joined by a red line, with the liquid
// fraction (or Ma/Mc while assimilating) at the line's right end.
#include <algorithm>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "output/ResultPlots.h"

namespace orva {

namespace {

double elementX(int i) { return 5.0 + 10.0 * (i - 1); }

void drawSpider(PlotCanvas& c) {
    c.SetScale(-30, 450, 440, -100);
    c.SetFillColour(White);
    c.SetFillStyle(FillStyle::Solid);
    c.Clear();
    c.Box(-6, -3, 431, 402, White);
    c.Box(-5, 0, 430, 400, Grey);

    for (int y : {66, 133, 267, 333, 400}) c.Line(0, y, -5, y, Grey);
    c.Line(5, 200, -5, 200, Grey);
    PrintAt(c, -30, 450, "Log(C/Co) in liquid");
    PrintAt(c, -15, 10, "-3");
    PrintAt(c, -15, 210, "0");
    PrintAt(c, -15, 410, "3");
    PrintAt(c, 395, 390, AssimilateFlag ? "Ma/Mc" : "      F");

    for (int i = 1; i <= NTraceElements; ++i) c.Line(elementX(i), 0, elementX(i), 10, Grey);
    // Two rows of symbols so that neighbours do not overlap: the second 30
    // units under the first, or a line under it in a taller font.
    const double secondRow = std::min(-40.0, -10.0 - c.TextHeight("Lu"));
    for (int i = 1; i <= NTraceElements; ++i) {
        c.SetCurrentX(10.0 * (i - 1));
        c.SetCurrentY(i % 2 == 1 ? -10 : secondRow);
        c.PrintInline(TraceSymbol(i).str());
    }

    for (int i = 2; i <= NTraceElements; ++i)
        c.Line(elementX(i - 1), CInt16(SpiderY(i - 1)), elementX(i), CInt16(SpiderY(i)), Red);

    double value = SpiderY(0) / 100.0;
    double y = SpiderY(NTraceElements) + 10.0;
    if (SpiderY(NTraceElements) == 0.0f) {
        y = 210;
        if (value == 0.0) value = 1;
    }
    PrintAt(c, 400, y, Format(value, ".00"));
}

}  // namespace

void DrawSpiderPlot() {
    PlotCanvas* c = ResultPictures.pOutputSpider;
    if (!c) return;
    // The spider plot reports its faults without the beep.
    DrawWithFaultRule(false, [c] { drawSpider(*c); });
}

}  // namespace orva
