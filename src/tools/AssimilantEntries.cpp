/*
 * Judges single numbers by plain range tests that keep no state; a NaN fails them all, because
 * every comparison with it is false.
 */
#include "tools/AssimilantEntries.h"

namespace orva {

namespace {

// Both bounds belong to the range; a NaN lies in none.
bool within(double value, double lo, double hi) { return value >= lo && value <= hi; }

}  // namespace

bool AssimilantMassBoxAccepts(double g) { return g >= 0.0; }

bool AssimilationStepsBoxAccepts(double n) { return within(n, MinAssimilationSteps, MaxAssimilationSteps); }

// In kelvin the accepted range is 773.15 to 2773.15.
bool LiquidAssimilantTBoxAccepts(double Tk) {
    return within(Tk, LiquidAssimilantMinC + ZeroCelsius, LiquidAssimilantMaxC + ZeroCelsius);
}

bool SolidAssimilantTBoxAccepts(double Tk) {
    return within(Tk, SolidAssimilantMinC + ZeroCelsius, SolidAssimilantMaxC + ZeroCelsius);
}

bool EndmemberFractionBoxAccepts(double x) { return within(x, 0.0, 1.0); }

// There is no upper limit for a single oxide.
bool AssimilantOxideBoxAccepts(double wt) { return wt >= 0.0; }

}  // namespace orva
