/*
 * Folds pyroxene and spinel end-member fractions into the composition search's variables and
 * unfolds the quadrilateral pyroxene; slot numbers follow the global PyxModel.
 */
#include "engine/SearchVariables.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"

namespace orva {

int PyroxeneEnSlot() { return PyxModel == 2 ? 3 : 7; }
int PyroxeneFsSlot() { return PyxModel == 2 ? 4 : 8; }

PyroxeneFold FoldPyroxene(double di, double hd, double fs) {
    PyroxeneFold f;
    f.y1 = di - 2.0 * fs;
    f.y2 = hd + 2.0 * fs;
    return f;
}

// Both pairs, di-hd and en-fs, get the same Mg share t4, so this undoes FoldPyroxene exactly only
// when di/hd equals en/fs: y1 = 0, y2 = 0.4 gives t4 = 0.75 and fractions 0.3, 0.1, 0.45, 0.15.
void UnfoldQuadrilateralPyroxene(double y1, double y2, Vec<Real> X) {
    const double t1 = (y1 + y2) / 2.0;
    const double t2 = (y1 + 2.0 * (1.0 - y1 - y2)) / 2.0;
    const double t3 = 1.0 - t1 - t2;
    const double t4 = div(t2, t2 + t3);
    X(1) = mul(2.0 * t1, t4);
    X(2) = mul(2.0 * t1, 1.0 - t4);
    X(3) = mul(1.0 - 2.0 * t1, t4);
    X(4) = 1.0 - X(1) - X(2) - X(3);
}

// Pure mgTi gives mg = 2 and ti = 1, so the variables can sum past 1.
SpinelFold FoldSpinel(double sp, double chr, double usp, double mt, double mgTi, double mgFe, double mgCr) {
    SpinelFold f;
    f.mg = sp + 2.0 * mgTi + mgFe + mgCr;
    f.cr = chr + mgCr;
    f.ti = usp + mgTi;
    f.fe3 = mt + mgFe;
    return f;
}

// Model 2 pyroxenes reach the last return, as their unfold refills all four slots.
int FirstFoldedSlot(int i) {
    if (i == SpinelPhase) return 6;
    if ((i == LowCaPyroxenePhase || i == HiCaPyroxenePhase) && PyxModel == 3) return 8;
    return NComponents(i) + 1;
}

}  // namespace orva
