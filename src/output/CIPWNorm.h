// The CIPW norm: a dry liquid's composition recast as weights of idealised
// normative minerals (Cross, Iddings, Pirsson and Washington, 1902), with
// potassium and sodium metasilicate for alkali in excess of alumina and ferric
// iron, and a desilication sequence that ends in dicalcium silicate,
// perovskite, kalsilite and an (Mg,Fe)O remainder so that strongly
// silica-undersaturated liquids still close.
//
// Weights are g per 100 g of the oxides used; Cr2O3, H2O and S take no part.
// The norm uses its own molar masses, not the database's.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// Oxides(1..15): weight percents by OxideIndex, only read. On success Text is
// replaced by the three-line norm block, the last line without a line end:
//   "CIPW WEIGHT NORM (DRY LIQUID):" CR LF
//   TAB label ... TAB "plag is An " An CR LF
//   TAB weight ... TAB "total: " total
// Only weights above 0.001 are printed; the total counts every weight. When
// the alkali and iron silicates alone need more silica than there is, the
// allocation stops short (no quartz and no desilicated minerals) and the
// heading says "INCOMPLETE".
// Without silica: a warning box, Text and AbortFlag untouched. A run-time
// fault: a beep, AbortFlag set, a warning box with the fault's text; Text
// untouched.
void CIPW(Vec<Real> Oxides, std::string& Text);

// The heading of a norm that could not be completed for want of silica.
inline constexpr const char* CIPWIncompleteHeading =
    "CIPW WEIGHT NORM (DRY LIQUID): INCOMPLETE, NOT ENOUGH SiO2";

}  // namespace orva
