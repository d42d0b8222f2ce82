// The mass-of-solids plot: the stacked masses of up to twelve solid phase
// slots against temperature, a mass axis in grams and a temperature axis in
// degrees Celsius from the run's start (left) to its end (right).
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

    const int fullScale = MassHistory(0, 0) != 0 ? MassHistory(0, 0) : 100;
    PrintAt(c, -15, 10, "0");
    PrintAt(c, -20, 210, NumberText(fullScale / 2.0));
    PrintAt(c, -25, 410, NumberText(fullScale));
    PrintAt(c, -40, 440, "Mass (g)");
    PrintAt(c, -10, -20, Format(TLeft, "###."));
    PrintAt(c, 395, -20, Format(TRight, "###."));
    PrintAt(c, 170, -30, "Temperature");

    c.SetDrawWidth(3);
    for (int k = 1; k <= 12; ++k) {
        const int phase = MassHistory(0, k);
        if (phase == 0) break;
        PrintAt(c, 440, 410 - 30 * k, PhaseName(phase).str());
        if (k <= ColouredSlots) c.Line(415, 395 - 30 * k, 430, 395 - 30 * k, SlotColour[k - 1]);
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
