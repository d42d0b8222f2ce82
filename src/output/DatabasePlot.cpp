#include "output/DatabasePlot.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"

namespace orva {

StandardStateRoutine PlotThermoGibbs = &Gibbs;

namespace {

constexpr int NPoints = 100;

// A box's text as a number (a point as decimal separator, whatever the
// locale): blanks around it allowed, nothing else.
bool readNumber(const std::string& text, double& value) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The property at the last standard-state call. Volumes are held in J/bar
// and shown in cm3/mol (x 10); a liquid component's molar mass is the one of
// the end-member row with its number.
double property(const ThermoPlotChoice& c) {
    const int r = c.component + 2;  // end-member row; row 1 is not offered
    const int k = c.component + 1;  // liquid component
    switch (c.property) {
        case 0: return c.liquid ? LiquidH0(k) : EndmemberH0(r);
        case 1: return c.liquid ? LiquidS0(k) : EndmemberS0(r);
        case 2: return c.liquid ? LiquidG0(k) : EndmemberG0(r);
        case 3: return mul(10.0, c.liquid ? LiquidV(k) : EndmemberV0(r));
        case 4: return c.liquid ? LiquidCp0(k) : EndmemberCp0(r);
        default: return c.liquid ? div(MnrlMW(k), 10.0 * LiquidV(k)) : div(MnrlMW(r), 10.0 * EndmemberV0(r));
    }
}

struct PropertyLabel {
    const char* first;
    const char* second;
};
constexpr PropertyLabel Labels[6] = {
    {"   H", " (J/mol)"}, {"   S ", " (J/mol-K)"},   {"   G", "  (J/mol)"},
    {"  V", "  (cm3/mol)"}, {"   Cp", "  (J/mol-k)"}, {" Density", " (g/cm3)"},
};

void plot(const ThermoPlotChoice& choice, const ThermoPlotRange& range, PlotCanvas& window, PlotCanvas& picture) {
    const double dT = (range.T1 - range.T0) / NPoints;
    const double dP = (range.P1 - range.P0) / NPoints;

    // The running value starts at the range's start and takes 100 steps at
    // most; the stop value itself is not reached.
    const double start = choice.againstT ? range.T0 : range.P0;
    const double stop = choice.againstT ? range.T1 : range.P1;
    const double step = choice.againstT ? dT : dP;
    double Y[NPoints + 1] = {};
    int n = 0;
    double v = start;
    while (n < NPoints) {
        const bool passed = step < 0.0 ? v < stop : v > stop;
        if (passed) break;
        const double T = choice.againstT ? v : range.T0;
        const double P = choice.againstT ? range.P0 : v;
        // Errors inside are reported by the standard-state routine itself,
        // and the remaining points are still evaluated.
        PlotThermoGibbs(T, P);
        Y[++n] = property(choice);
        v += step;
    }
    if (n == 0) return;

    double ymin = Y[1], ymax = Y[1];
    for (int k = 1; k <= n; ++k) {
        if (Y[k] < ymin) ymin = Y[k];
        if (Y[k] > ymax) ymax = Y[k];
    }
    // A flat curve is widened by 1 % of each end's magnitude, so that it
    // lies at mid-height with the larger value on top whatever its sign.
    if (ymax - ymin < 1.0) {
        ymax = ymax + 0.01 * std::fabs(ymax);
        ymin = ymin - 0.01 * std::fabs(ymin);
    }
    if (ymax - ymin == 0.0) ymax = ymax + 1.0;
    const double s = div(101.0, ymax - ymin);

    PrintAt(window, 3, 190, Format(ymax, "fixed"));
    PrintAt(window, 3, 70, Format(ymin, "fixed"));
    const PropertyLabel& label = Labels[choice.property];
    PrintAt(window, 3, 130, label.first);
    window.Print(label.second);

    window.SetCurrentX(100);
    window.SetCurrentY(ThermoHeldValueY);
    if (choice.againstT) {
        window.PrintInline("P = ");
        window.PrintInline(Format(range.P0, "####."));
        window.Print(" bar");
        PrintAt(window, 30, ThermoAbscissaY, Format(range.T0 - ZeroCelsius, "####."));
        PrintAt(window, 185, ThermoAbscissaY, Format(range.T1 - ZeroCelsius, "####."));
        PrintAt(window, 100, ThermoAbscissaY, "Temperature (\xC2\xB0" "C)");
    } else {
        window.PrintInline("T = ");
        window.PrintInline(Format(range.T0 - ZeroCelsius, "fixed"));
        window.Print("\xC2\xB0" "C");
        PrintAt(window, 30, ThermoAbscissaY, Format(range.P0, "####"));
        PrintAt(window, 185, ThermoAbscissaY, Format(range.P1, "####"));
        PrintAt(window, 100, ThermoAbscissaY, "Pressure (bar)");
    }

    // The heights are drawn as computed: rounded to whole units (each near
    // three pixels high) a straight line would take a step of two units at
    // two places and show two kinks.
    auto y = [&](int k) { return mul(Y[k] - ymin, s); };
    const PlotColour ink = picture.ForeColour();
    for (int k = 2; k <= n; ++k) picture.Line(k - 1, y(k - 1), k, y(k), ink);
}

}  // namespace

ThermoPlotRange ClampThermoPlotRange(ThermoPlotRange r) {
    if (r.T0 < 673.15) r.T0 = 673.15;
    if (r.T1 < ZeroCelsius) r.T1 = ZeroCelsius;
    if (r.P0 < 1.0) r.P0 = 1.0;
    if (r.P1 < 1.0) r.P1 = 10000.0;
    if (r.P0 > 1.0 && r.P1 == r.P0) r.P1 = r.P0 + 1.0;
    if (r.T1 == r.T0) r.T1 = r.T0 + 1.0;
    if (std::fabs(r.T1 - r.T0) < 1.0) {
        if (r.T0 > r.T1)
            r.T1 = r.T1 - 1.0;
        else if (r.T0 < r.T1)
            r.T1 = r.T1 + 1.0;
    }
    return r;
}

std::vector<std::string> ThermoComponentNames(bool liquid) {
    std::vector<std::string> names;
    if (liquid)
        for (int k = 1; k <= NLiquidComponents; ++k) names.push_back(LiqCompName(k));
    else
        for (int r = 2; r <= NEndmembers; ++r) names.push_back(MnrlName(r));
    return names;
}

void SetThermoPlotScales(PlotCanvas& window, PlotCanvas& picture) {
    window.SetScale(0, ThermoWindowUnits, ThermoWindowUnits, 0);
    picture.SetScale(-5, 105, 105, -5);
}

bool PlotThermoData(const ThermoPlotChoice& choice, PlotCanvas& window, PlotCanvas& picture) {
    // A run or a finder between two of its steps relies on the standard
    // states it computed; the plot would leave them at its own T and P.
    if (RunActive) {
        MsgBox("The database cannot be plotted while a calculation is running.", MsgButtons::OK,
               MsgIcon::Warning);
        return false;
    }
    ThermoPlotRange range;
    if (!readNumber(choice.tStart, range.T0) || !readNumber(choice.tStop, range.T1) ||
        !readNumber(choice.pStart, range.P0) || !readNumber(choice.pStop, range.P1)) {
        Beep();
        MsgBox("Illegal value entered!", MsgButtons::OK, MsgIcon::Warning);
        return false;
    }
    picture.Clear();
    window.Clear();
    range.T0 += ZeroCelsius;
    range.T1 += ZeroCelsius;
    range = ClampThermoPlotRange(range);
    DrawWithFaultRule(true, [&] { plot(choice, range, window, picture); });
    return true;
}

}  // namespace orva
