// The isotope ratio plot: one ratio against another, in ratio x 1e6 units.
// The window is fitted to the three sources (initial magma, liquid and solid
// assimilant), not to the liquid's path, whose dots fall where they fall.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "output/ResultPlots.h"

namespace orva {

namespace {

// A difference of two 32-bit coordinates that must itself fit 32 bits.
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    if (d < INT32_MIN || d > INT32_MAX) RaiseFault(FaultKind::Overflow);
    return static_cast<std::int32_t>(d);
}

std::int32_t scaled(double ratio) { return CInt32(mul(1000000.0, ratio)); }

struct SourceMarker {
    int source;
    const char* label;
    double leftOffset, yOffset, radius;  // in symbol units, DY, symbol units
    PlotColour fill, outline;
};

// No source has a ratio entered for either system, and no liquid path: the
// frame alone, with a note in its middle, in the place the plot's frame has.
bool nothingToPlot(int rx, int ry) {
    for (int source = 0; source <= 2; ++source)
        if (IsotopeRatio(source, rx) != 0.0 || IsotopeRatio(source, ry) != 0.0) return false;
    return IsotopeHistory(1, rx) == 0 || IsotopeHistory(1, ry) == 0;
}

void drawEmptyFrame(PlotCanvas& c) {
    // The frame runs from 0 to 1 both ways, with the plot's margins.
    c.SetScale(-0.3, 1.1, 1.2, -0.2);
    c.Clear();
    c.SetFillColour(White);
    c.SetFillStyle(FillStyle::Solid);
    c.Box(-0.005, -0.005, 1.005, 1.005, White);
    c.Box(0, 0, 1, 1, Grey);
    const std::string note = "No isotope ratios entered";
    PrintAt(c, 0.5 - c.TextWidth(note) / 2, 0.5 + c.TextHeight(note) / 2, note);
}

void drawIsotopes(PlotCanvas& c, int rx, int ry) {
    if (nothingToPlot(rx, ry)) {
        drawEmptyFrame(c);
        return;
    }
    const double xlo = MinOf3(IsotopeRatio(0, rx), IsotopeRatio(1, rx), IsotopeRatio(2, rx));
    double xhi = MaxOf3(IsotopeRatio(0, rx), IsotopeRatio(1, rx), IsotopeRatio(2, rx));
    const double ylo = MinOf3(IsotopeRatio(0, ry), IsotopeRatio(1, ry), IsotopeRatio(2, ry));
    double yhi = MaxOf3(IsotopeRatio(0, ry), IsotopeRatio(1, ry), IsotopeRatio(2, ry));
    // Equal sources still get a box of width 10 in scaled units.
    if (xhi - xlo < 0.00001) xhi = xlo + 0.00001;
    if (yhi - ylo < 0.00001) yhi = ylo + 0.00001;

    // The box adds a tenth of each range on both sides.
    const std::int32_t X0 = CInt32(mul(1000000.0, xlo) - mul(100000.0, xhi - xlo));
    const std::int32_t X1 = CInt32(mul(1000000.0, xhi) + mul(100000.0, xhi - xlo));
    const std::int32_t Y0 = CInt32(mul(1000000.0, ylo) - mul(100000.0, yhi - ylo));
    const std::int32_t Y1 = CInt32(mul(1000000.0, yhi) + mul(100000.0, yhi - ylo));
    const double DX = sub32(X1, X0);
    const double DY = sub32(Y1, Y0);

    c.SetScale(X0 - 0.3 * DX, Y1 + 0.1 * DY, X1 + 0.2 * DX, Y0 - 0.2 * DY);
    // The symbol unit: every marker radius is a multiple of it.
    const double u = static_cast<float>(0.007 * DX);

    c.Clear();
    c.SetFillColour(White);
    c.SetFillStyle(FillStyle::Solid);
    c.Box(X0 - 0.005 * DX, Y0 - 0.005 * DY, X1 + 0.005 * DX, Y1 + 0.005 * DY, White);
    c.Box(X0, Y0, X1, Y1, Grey);

    // The labels and the notice go where the plot puts them, unless that
    // is on another text (sources at one point): then just under the texts
    // in the way or, where that would take them across the frame's bottom
    // edge, just over them. They never cross the frame.
    struct Placed {
        double left, top, right, bottom;  // y grows upward
    };
    std::vector<Placed> placed;
    const double axisValues[2][2] = {{xlo, ylo}, {xhi, yhi}};
    for (const auto& v : axisValues) {
        const std::string xText = Format(v[0], "##.000000"), yText = Format(v[1], "##.000000");
        const double xAt = scaled(v[0]) - 6 * u, xTop = Y0 - 0.05 * DY;
        const double yAt = X0 - 0.13 * DX, yTop = scaled(v[1]) + 0.03 * DY;
        placed.push_back({xAt, xTop, xAt + c.TextWidth(xText), xTop - c.TextHeight(xText)});
        placed.push_back({yAt, yTop, yAt + c.TextWidth(yText), yTop - c.TextHeight(yText)});
    }
    // The text that a text of w by h at (x, y) would fall on, if any.
    auto clash = [&](double x, double y, double w, double h) -> std::size_t {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            if (x < p.right && x + w > p.left && y > p.bottom && y - h < p.top) return i;
        }
        return placed.size();
    };
    auto printClear = [&](double x, double y, const std::string& text) {
        const double w = c.TextWidth(text), h = c.TextHeight(text);
        auto inFrame = [&](double top) { return top <= Y1 && top - h >= Y0; };
        // Past the texts in the way, downwards or upwards; each step passes
        // one text, so the search ends.
        auto clearOf = [&](double top, bool down) {
            for (std::size_t n = 0, in = clash(x, top, w, h); in < placed.size() && n <= placed.size(); ++n) {
                top = down ? placed[in].bottom : placed[in].top + h;
                in = clash(x, top, w, h);
            }
            return top;
        };
        double at = clearOf(y, true);
        if (!inFrame(at) || clash(x, at, w, h) < placed.size()) at = clearOf(y, false);
        at = std::clamp(at, Y0 + h, static_cast<double>(Y1));
        placed.push_back({x, at, x + w, at - h});
        PrintAt(c, x, at, text);
    };

    static const SourceMarker markers[] = {
        {1, "Liquid ass.", 20, 0.01, 2, White, Black},
        {2, "Solid ass.", 17, 0.05, 1.5, Black, Black},
        {0, "Initial Magma", 25, 0.06, 1.5, Green, Green},
    };
    for (const SourceMarker& m : markers) {
        const std::int32_t px = scaled(IsotopeRatio(m.source, rx));
        const std::int32_t py = scaled(IsotopeRatio(m.source, ry));
        // A point in the right three tenths of the box has its label on its
        // left, inside the box.
        const double labelX = px - X0 > 0.7 * DX ? px - m.leftOffset * u : px + 5 * u;
        printClear(labelX, py + m.yOffset * DY, m.label);
        c.SetFillColour(m.fill);
        c.Circle(px, py, m.radius * u, m.outline);
    }

    for (const auto& v : axisValues) {
        const std::int32_t px = scaled(v[0]);
        const std::int32_t py = scaled(v[1]);
        c.Line(px, Y0, px, Y0 + 0.05 * DY, Grey);
        c.Line(X0, py, X0 + 0.03 * DX, py, Grey);
        PrintAt(c, px - 6 * u, Y0 - 0.05 * DY, Format(v[0], "##.000000"));
        PrintAt(c, X0 - 0.13 * DX, py + 0.03 * DY, Format(v[1], "##.000000"));
    }

    c.SetFillColour(Red);
    for (int n = 1; n <= 400; ++n) {
        if (IsotopeHistory(n, ry) == 0 || IsotopeHistory(n, rx) == 0) break;
        c.Circle(IsotopeHistory(n, rx), IsotopeHistory(n, ry), u, Red);
    }

    if (!AssimilateFlag) printClear(X0 + 0.25 * DX, Y0 + 0.5 * DY, "Assimilation not active, liquid will not change");
}

}  // namespace

void DrawIsotopePlot() {
    PlotCanvas* c = ResultPictures.pOutputIsotopes;
    if (!c) return;
    const int rx = ResultPictures.cbIsotopeXIndex ? ResultPictures.cbIsotopeXIndex() : -1;
    const int ry = ResultPictures.cbIsotopeYIndex ? ResultPictures.cbIsotopeYIndex() : -1;
    // No selection in either list: the picture keeps its last drawing.
    if (rx < 0 || ry < 0) return;
    DrawWithFaultRule(true, [&] { drawIsotopes(*c, rx, ry); });
}

}  // namespace orva
