/*
 * Keeps the tables AssimPhase, AssimPhaseX and AssimPhaseMass in step with one another. Adding
 * makes all its checks before the first write, so a refused update leaves the phase's earlier
 * entry whole. Normalizing changes only the caller's fractions, which reach the tables through a
 * later AddAssimilantPhase.
 */
#include "tools/AssimilantPhases.h"

#include <cmath>
#include <string>

#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"

namespace orva {

namespace {

constexpr double FractionSumTolerance = 0.00001;

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

}  // namespace

bool AddAssimilantPhase(int p, double m, const PhaseFractions& X) {
    if (m == 0.0) {
        warn("Please specify a mass for this phase!");
        return false;
    }
    // A negative mass would take oxides out of the assimilant.
    if (m < 0.0) {
        warn("Phase mass cannot be negative!");
        return false;
    }
    const int c = NComponents(p);
    if (c > 1) {
        double s = 0.0;
        for (int j = 1; j <= c; ++j) s += X(j);
        // Tested before the tolerance, so that empty boxes get their own message and AbortFlag is
        // left alone.
        if (s == 0.0) {
            warn("Please specify endmember mole fractions for this phase!");
            return false;
        }
        // Three fractions of 0.333 sum to 0.999, off by 0.001, and are refused;
        // NormalizePhaseFractions makes each 0.333 / 0.999 = 1/3, which passes.
        if (std::fabs(s - 1.0) > FractionSumTolerance) {
            warn(std::string("Phase components do not sum to 1.0") + CRLF + "Press \"Normalize to 1.0\" to correct");
            AbortFlag = true;
            return false;
        }
        for (int j = 1; j <= c; ++j) AssimPhaseX(p, j) = X(j);
    } else {
        AssimPhaseX(p, 1) = 1.0;
    }
    AssimPhaseMass(p) = m;
    AssimPhase(p) = true;
    return true;
}

void RemoveAssimilantPhase(int p) {
    AssimPhase(p) = false;
    AssimPhaseMass(p) = 0.0;
    // The fractions go too, so that the phase shows empty when it is chosen
    // again, as its mass does.
    for (int j = 1; j <= NComponents(p); ++j) AssimPhaseX(p, j) = 0.0;
}

// Fractions 2 and 3 become 0.4 and 0.6. The zero test comes before the division, and c must not
// exceed the eight places of X.
bool NormalizePhaseFractions(int c, PhaseFractions& X) {
    double s = 0.0;
    for (int j = 1; j <= c; ++j) s += X(j);
    if (s == 0.0) {
        warn("All components are zero, cannot normalize!");
        return false;
    }
    for (int j = 1; j <= c; ++j) X(j) = div(X(j), s);
    return true;
}

std::vector<int> AssimilantPhaseList() {
    std::vector<int> list;
    for (int p = 1; p <= NAssimilantPhases; ++p)
        if (AssimPhase(p)) list.push_back(p);
    return list;
}

double SolidMassSum() {
    double s = 0.0;
    for (int p = 1; p <= NAssimilantPhases; ++p) s += AssimPhaseMass(p);
    return s;
}

}  // namespace orva
