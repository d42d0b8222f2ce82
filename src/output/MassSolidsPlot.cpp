// The mass-of-solids plot: the stacked masses of up to twelve solid phase
// slots against temperature, a mass axis in grams and a temperature axis in
// degrees Celsius from the run's start (left) to its end (right).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "output/ResultPlots.h"

namespace orva {

namespace {

// Slot colours; slot 12 has none, so its phase is named in the legend but
// gets neither a legend line nor a curve.
constexpr int ColouredSlots = 11;
constexpr PlotColour SlotColour[ColouredSlots] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0},     {0, 255, 255}, {255, 255, 0},
    {126, 0, 0}, {0, 126, 0}, {0, 0, 126}, {255, 126, 0}, {126, 0, 255},
};

// The axis bounds are worked in single precision.
float single(double x) {
    checked(x);
    if (std::fabs(x) > FLT_MAX) RaiseFault(FaultKind::Overflow);
    return static_cast<float>(x);
}

void drawMassSolids(PlotCanvas& c, double& TFrom, double& TTo) {
    // While assimilating on a cooling path, a colder liquid assimilant pulls
    // the mixture below the run's end temperature: extend the axis to it.
    if (AssimilateFlag && TTo < TFrom && LiqAssimT < TTo) TTo = LiqAssimT;

    const float tStart = single(TFrom);
    const float tEnd = single(TTo);
    const float step = tStart - tEnd < 10.0f ? 10.0f : 50.0f;
    // Whole steps in Celsius; the offsets are 274 and 273 (not 273.15), so
    // the left end rounds up past the start and the right end down.
    float TLeft = (std::floor((tStart - 274.0f) / step) + 1.0f) * step;
    float TRight = std::floor((tEnd - 273.0f) / step) * step;
    if (TLeft == 0.0f) TLeft = 100.0f;
    if (TLeft == TRight) TLeft = TLeft + 100.0f;
    const double span = static_cast<double>(TLeft) - static_cast<double>(TRight);

    c.SetScale(-50, 450, 520, -70);
    c.SetFillColour(White);
    c.SetFillStyle(FillStyle::Solid);
    c.Clear();
    c.Box(-1, -3, 401, 401, White);
    c.Box(0, -1, 400, 400, Grey);

    for (int y : {40, 80, 120, 160, 240, 280, 320, 360}) c.Line(0, y, 5, y, Grey);
    c.Line(0, 200, 10, 200, Grey);

    const int N = span <= 100.0 ? 10 : static_cast<int>(std::floor(span / step));
    for (int d = 1; d <= N; ++d) {
        const double x = 400.0 * d / N;
        c.Line(x, 0, x, 15, Grey);
    }

    // The texts stand where the plot's layout puts them; a font taller than
    // 30 units (or wider than the legend's column) moves the texts that
    // would meet apart, by what it needs.
    const double lineHeight = c.TextHeight("0");
    const double temperatureRow = std::min(-20.0, 10.0 - lineHeight);  // under the mass axis's "0"
    const int fullScale = MassHistory(0, 0) != 0 ? MassHistory(0, 0) : 100;
    PrintAt(c, -15, 10, "0");
    PrintAt(c, -20, 210, NumberText(fullScale / 2.0));
    PrintAt(c, -25, 410, NumberText(fullScale));
    PrintAt(c, -40, std::max(440.0, 410.0 + lineHeight), "Mass (g)");  // over the full scale
    PrintAt(c, -10, temperatureRow, Format(TLeft, "###."));
    PrintAt(c, 395, temperatureRow, Format(TRight, "###."));
    PrintAt(c, 170, temperatureRow - 10, "Temperature");

    // The legend: one name every 30 units down from 410, each with its
    // line; the names start at 440, or further left where the longest one
    // would run past the picture's right edge (520), though not onto the
    // lines (415 to 430).
    const double pitch = std::max(30.0, lineHeight);
    double nameX = 440;
    for (int k = 1; k <= 12 && MassHistory(0, k) != 0; ++k)
        nameX = std::min(nameX, 520.0 - c.TextWidth(PhaseName(MassHistory(0, k)).trimmed()));
    nameX = std::max(nameX, 432.0);
    c.SetDrawWidth(3);
    for (int k = 1; k <= 12; ++k) {
        const int phase = MassHistory(0, k);
        if (phase == 0) break;
        const double top = 410 - pitch * k;
        PrintAt(c, nameX, top, PhaseName(phase).str());
        if (k <= ColouredSlots) c.Line(415, top - 15, 430, top - 15, SlotColour[k - 1]);
    }
    c.SetDrawWidth(1);

    // The data rows are 1 .. StepNumber - 1: the first output step writes no
    // mass row.
    if (StepNumber < 2) return;
    auto x = [&](int row) { return CInt16(div(400.0 * (TLeft + ZeroCelsius - MassHistory(row, 0)), span)); };
    // Slot 1 last, over the others.
    for (int k = 12; k >= 1; --k) {
        if (MassHistory(0, k) == 0 || k > ColouredSlots) continue;
        for (int j = 2; j <= StepNumber - 1; ++j)
            c.Line(x(j - 1), MassHistory(j - 1, k), x(j), MassHistory(j, k), SlotColour[k - 1]);
    }
}

}  // namespace

void DrawMassSolidsPlot(double& TFrom, double& TTo, double& /*TStep*/) {
    PlotCanvas* c = ResultPictures.pOutputMassSolids;
    if (!c) return;
    DrawWithFaultRule(true, [&] { drawMassSolids(*c, TFrom, TTo); });
}

}  // namespace orva
