// The database plot window's computation ("Thermodynamic Data"): one
// standard-state property (H, S, G, V, Cp or density) of one end-member or
// liquid component against temperature or pressure, over the range of the
// main window's T and P boxes, from 100 calls of the standard-state routine.
//
// The window prints its values and labels on its own surface, whose scale
// runs 0..200 across and 200..0 down, and draws the curve on its picture,
// -5..105 across and 105..-5 down.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "output/PlotCanvas.h"

namespace orva {

// The property list, in list order.
inline const std::array<std::string, 6> ThermoPropertyNames = {
    "Enthalpy, H", "Entropy, S", "Free Energy, G", "Volume, V", "Heat Capacity, Cp", "Density, (g/cm3)",
};

// What the window's controls and the main window's boxes say when Plot is
// pressed.
struct ThermoPlotChoice {
    bool liquid = false;    // "&Liquid" selected; else "&Solid"
    int component = 0;      // position in the component list
    int property = 0;       // position in the property list, 0..5
    bool againstT = true;   // "&T (°C)" selected; else "P (&bar)"
    // The main window's T start and T stop (°C) and P start and P stop (bar).
    std::string tStart, tStop, pStart, pStop;
};

// Plot range: T in K, P in bar.
struct ThermoPlotRange {
    double T0 = 0, T1 = 0, P0 = 0, P1 = 0;
};

// The floors and the widening of an empty range. The two temperature floors
// differ (673.15 K for the start, 273.15 K for the stop), and a stop
// pressure below 1 bar means 10 kbar.
ThermoPlotRange ClampThermoPlotRange(ThermoPlotRange r);

// The component list: end-member names of rows 2..76 (solid) or the 15
// liquid-component names.
std::vector<std::string> ThermoComponentNames(bool liquid);

// The two coordinate systems, set when the window loads.
void SetThermoPlotScales(PlotCanvas& window, PlotCanvas& picture);

// The window's scale, 200 units from top to bottom, and the heights (in
// it) of the line printed at the top (the P or T held) and of the abscissa
// labels under the curve; the picture stands between the two.
inline constexpr double ThermoWindowUnits = 200.0;
inline constexpr double ThermoHeldValueY = 195.0;
inline constexpr double ThermoAbscissaY = 60.0;

// The standard-state routine the plot calls at each point; tests replace it
// to count and script the calls.
using StandardStateRoutine = void (*)(double Tk, double Pb);
extern StandardStateRoutine PlotThermoGibbs;

// The Plot button: clears both surfaces, evaluates the property at 100
// points from the start of the range (the stop itself is not evaluated),
// prints the extremes, the labels and the ends of the abscissa on the window
// and joins the points on the picture, from 0 (smallest) to 101 (largest)
// in height. Each call leaves the standard-state arrays at the last point.
//
// Refused (false, nothing drawn, no standard state computed) while a run or
// a finder is active, whose standard states the plot would overwrite, and
// when a box does not hold a number.
bool PlotThermoData(const ThermoPlotChoice& choice, PlotCanvas& window, PlotCanvas& picture);

}  // namespace orva
