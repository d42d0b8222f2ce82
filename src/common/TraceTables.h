// Trace elements and isotopes: the concentrations of the three sources, the
// partition coefficients, the BigD model's options and the isotope ratios.
// Filled by the trace-element, partition-coefficient and isotope dialogs and
// by the saved-input file; read by the run and the results writer.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Concentrations (any unit, ppm by convention) by TraceElementIndex 1..40:
// the initial magma, the liquid assimilant, the solid assimilant.
inline Array1<Real, 1, NTraceElements> BulkTrace;
inline Array1<Real, 1, NTraceElements> LiqAssimTrace;
inline Array1<Real, 1, NTraceElements> SolAssimTrace;

// Solid/liquid partition coefficients (element, phase); never negative.
inline Array2<Real, 1, NTraceElements, 1, NPhaseTypes> PartitionCoef;

// BigD options 0..NBigDOptions (0: the model switched off) and the typical
// TiO2 wt% of orthopyroxene, pigeonite and augite.
inline constexpr int NBigDOptions = 14;
inline Array1<bool, 0, NBigDOptions> BigDOption;
inline Array1<Real, 1, 3> PyxTiO2;

// The BigD model's constants (mineral column 1..9, row 1..42): ln D = A/T + B
// with A in kelvin, before the liquid's lattice factor. Columns 1 olivine,
// 2 orthopyroxene, 3 augite, 4 plagioclase, 5 magnetite, 6 ilmenite,
// 7 pigeonite, 8 apatite, 9 unused; rows 12..42 are the trace elements (rows
// 1..11, the liquid's cation slots, stay 0). Filled once at start-up.
inline Array2<Real, 1, 9, 1, 42> BigDCoefA;
inline Array2<Real, 1, 9, 1, 42> BigDCoefB;

// Isotope ratios (source, system): sources 0 initial magma, 1 liquid
// assimilant, 2 solid assimilant; systems 0..4 as in IsotopeName.
inline Array2<Real, 0, 2, 0, 4> IsotopeRatio;
// The largest magnitude of a ratio: the isotope plot's history keeps the
// liquid's ratios in millionths in 32-bit integers, and a run mixes the
// three sources' ratios into the liquid's, so none may exceed it.
inline constexpr double MaxIsotopeRatio = 2147.483647;
inline Array1<std::string, 0, 4> IsotopeName;
// TraceElementIndex of the element that carries each isotope system.
inline Array1<int, 0, 4> IsotopeElement;

}  // namespace orva
