// The composition search's variables where they are not the phase's mole
// fractions: the pyroxenes under the pyroxene models 2 and 3 and the
// spinel. Each model's fold (fractions to variables) and unfold (variables
// to fractions) is written here once; FindComponents folds a start, and
// PhaseCompositions unfolds a result and folds a start it makes.
#pragma once

#include "common/Arrays.h"

namespace orva {

// Pyroxene models 2 (di, hd, en, fs) and 3 (di, hd, five others, en, fs in
// slots 1, 2, 3..6, 7, 8): the slots of enstatite and ferrosilite.
int PyroxeneEnSlot();
int PyroxeneFsSlot();

// Ferrosilite folded into the first two variables: y1 = di - 2 fs may be
// negative, y2 = hd + 2 fs may exceed 1; the fs slot is then 0.
struct PyroxeneFold {
    double y1 = 0.0, y2 = 0.0;
};
PyroxeneFold FoldPyroxene(double di, double hd, double fs);

// The quadrilateral pyroxene's (model 2) four fractions di, hd, en, fs into
// X(1..4) from its two variables y1 and y2.
void UnfoldQuadrilateralPyroxene(double y1, double y2, Vec<Real> X);

// Spinel: four site variables from the eight end-member fractions, Mg
// (counting Mg-titanate twice), Cr, Ti and Fe3+. Mg-titanate, Mg-ferrite and
// Mg-chromite (slots 6..8) are folded into them; the search's result is
// the four variables and hercynite (slot 5), the remainder, and needs no
// unfold: the spinel model takes those five directly.
struct SpinelFold {
    double mg = 0.0, cr = 0.0, ti = 0.0, fe3 = 0.0;
};
SpinelFold FoldSpinel(double sp, double chr, double usp, double mt, double mgTi, double mgFe, double mgCr);

// The first slot of phase i whose fraction the search folds into others and
// leaves 0 in its result: 6 for the spinel, 8 for a pyroxene under the
// model 3, past the last component (NComponents + 1) otherwise.
int FirstFoldedSlot(int i);

}  // namespace orva
