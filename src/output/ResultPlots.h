// The four result plots of the main window: the AFM triangle, the mass of
// solids against temperature, the trace-element spider diagram and the
// isotope ratio plot. Each procedure repaints its picture completely from the
// plot histories (common/PlotHistories.h) and a few run options; none keeps
// anything between calls or writes a history.
//
// The pictures belong to the main window, which installs them in
// ResultPictures together with the selected positions of its two
// isotope-axis lists. Without a window the procedures draw nothing.
#pragma once

#include <functional>
#include <string_view>

#include "output/PlotCanvas.h"

namespace orva {

struct ResultPlotSurfaces {
    PlotCanvas* pOutputAFM = nullptr;
    PlotCanvas* pOutputMassSolids = nullptr;
    PlotCanvas* pOutputSpider = nullptr;
    PlotCanvas* pOutputIsotopes = nullptr;
    // Selected positions of cbIsotopeX and cbIsotopeY (the isotope systems
    // of the two axes); -1 for no selection.
    std::function<int()> cbIsotopeXIndex;
    std::function<int()> cbIsotopeYIndex;
};
inline ResultPlotSurfaces ResultPictures;

// The AFM diagram: alkalis, total iron as FeO and MgO, with the liquid's
// path, the total and instantaneous solids, the initial magma and the
// assimilants.
void DrawAFMPlot();

// Mass of each solid phase slot against temperature. TFrom is the
// temperature at the axis' left end, TTo at its right end (K), the run's
// PlotTStart and PlotTEnd; TStep (the run's TInc) is not used. While
// assimilating a colder liquid assimilant moves TTo down to its temperature,
// in the caller's variable.
void DrawMassSolidsPlot(double& TFrom, double& TTo, double& TStep);

// log10(C/Co) of the 40 trace elements in the liquid, with the liquid
// fraction (or Ma/Mc while assimilating) at the end of the line.
void DrawSpiderPlot();

// One isotope ratio against another: the three sources and the liquid's
// ratio at each recorded step. With no ratio entered for either system and
// no liquid path, an empty frame with a note "No isotope ratios entered".
void DrawIsotopePlot();

double MinOf3(double a, double b, double c);
double MaxOf3(double a, double b, double c);

// The result tabs' click handler, by the caption of the tab now selected:
// "Mass Solids", "AFM Plot", "Spider Plot" and "Isotopes" redraw their
// plot; any other caption draws nothing.
void ResultTabSelected(std::string_view caption);

}  // namespace orva
