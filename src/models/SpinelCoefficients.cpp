/*
 * Gives checked 1-based access to the 0-based spinel energy tables, raising a subscript fault for
 * an index out of range.
 */
#include "models/SpinelCoefficients.h"

#include "common/Fault.h"

namespace orva {

double SpinelConstantCoef(int i) {
    if (i < 1 || i > NSpinelEndmembers) RaiseSubscriptFault();
    return kSpinelConstant[i - 1];
}

double SpinelLinearCoef(int i, int k) {
    if (i < 1 || i > NSpinelEndmembers || k < 1 || k > NSpinelVariables) RaiseSubscriptFault();
    return kSpinelLinear[i - 1][k - 1];
}

double SpinelQuadraticCoef(int j, int k) {
    if (j < 1 || j > NSpinelVariables || k < 1 || k > NSpinelVariables) RaiseSubscriptFault();
    // Index order matters: (1, 2) gives 2.15, but (2, 1) gives the stored 0.0.
    return kSpinelQuadratic[j - 1][k - 1];
}

}  // namespace orva
