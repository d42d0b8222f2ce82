// Pyrrhotite (FeS) from its own calorimetric data in calories: a heat
// capacity linear in T on three intervals separated by two transitions (at
// 411 K and 598 K, with their enthalpies), referred to 298 K (not 298.15 K),
// and a constant volume. Results in J with 4.184 J/cal.
#include "database/Pyrrhotite.h"

namespace orva {

namespace {

constexpr double kCalorie = 4.184;   // J/cal
constexpr double kVolume = 1.82;     // J/bar
constexpr double kH298 = -24000.0;   // cal/mol at 298 K
constexpr double kS298 = 14.41;      // cal/(mol K)

// Interval i: lower temperature (K), Cp = a + b T (cal/(mol K)), and the
// transition enthalpy (cal/mol) at its lower temperature.
struct Interval {
    double tLow, a, b, dH;
};
constexpr Interval kIntervals[3] = {
    {298.0, 5.19, 0.0264, 0.0},
    {411.0, 17.4, 0.0, 570.0},
    {598.0, 12.2, 0.00238, 120.0},
};

}  // namespace

void GibbsPyrrhotite(double Tk, double Pb, Real& V, Real& Cp, Real& H, Real& S, Real& G) {
    const double T = Tk;
    V = kVolume;

    // A temperature exactly at a transition belongs to the interval below it,
    // as a phase at its transition temperature is still the low form.
    const int n = T > 598.0 ? 3 : (T > 411.0 ? 2 : 1);
    const Interval& top = kIntervals[n - 1];
    Cp = (top.a + top.b * T) * kCalorie;

    double dH = 0.0, dS = 0.0;
    for (int i = 0; i < n; ++i) {
        const Interval& iv = kIntervals[i];
        const double tUp = i == n - 1 ? T : kIntervals[i + 1].tLow;
        dH += iv.a * (tUp - iv.tLow) + (iv.b / 2.0) * (tUp * tUp - iv.tLow * iv.tLow) + iv.dH;
        dS += iv.a * ln(tUp / iv.tLow) + iv.b * (tUp - iv.tLow) + iv.dH / iv.tLow;
    }
    const double h = (kH298 + dH) * kCalorie + (Pb - 1.0) * kVolume;
    const double s = (kS298 + dS) * kCalorie;
    H = h;
    S = s;
    G = h - T * s;
}

}  // namespace orva
