#include "models/SulfurFugacity.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"

namespace orva {

namespace {

// The relation's log10 terms in natural-log form: 0.179 x 2.303 and
// 0.3 x 2.303 (Ln10Rounded), to the digits with which the results have
// always been computed (the first is not the double nearest that product).
constexpr double LogfO2Coefficient = 0.412237;
constexpr double LogfS2Coefficient = 0.6909;

}  // namespace

bool IronRatioKnown(Vec<Real> Oxides, double Least) {
    double total = 0.0;
    for (int i = 1; i <= NOxides; ++i) total = add(total, Oxides(i));
    if (!(total > 0.0)) return false;
    // The cut-off is a share of the liquid (wt%): a few grams of liquid near
    // the solidus hold a measurable ratio in hundredths of a gram.
    const double least = mul(Least, total) / 100.0;
    return Oxides(Fe2O3Oxide) > least && Oxides(FeOOxide) > least;
}

bool SulfurFugacityKnown(Vec<Real> Oxides, double Least) {
    return Oxides(SOxide) > MinSulfurForFugacity && IronRatioKnown(Oxides, Least);
}

double SulfurFugacityEstimate(Vec<Real> X, double Tk, double LogfO2) {
    // Mole fractions lie in 0..1 and the logarithms are finite: only log fO2
    // can be large enough to overflow.
    double sum = add(ln(X(SOxide)), mul(LogfO2Coefficient, LogfO2)) - 0.388 * ln(X(FeOOxide)) + div(17500.0, Tk) -
                 0.744 - 1.56 * X(SiO2Oxide) - 8.69 * (X(FeOOxide) + X(Fe2O3Oxide)) - 8.07 * X(CaOOxide) -
                 6.37 * (X(K2OOxide) + X(Na2OOxide));
    return sum / LogfS2Coefficient;
}

}  // namespace orva
