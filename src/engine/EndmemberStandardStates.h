// The standard state each end-member of a phase is referred to, as the
// phase evaluations write it into the rows (PhaseCompositions,
// PhaseUnmixing). Reads the standard-state tables that Gibbs writes.
#pragma once

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"

namespace orva {

struct EndmemberStandardState {
    double g0 = 0.0, h0 = 0.0, s0 = 0.0, v0 = 0.0, cp0 = 0.0;
};

// End-member j of phase i: its species' standard state (from t, one of
// the tables EndmemberG0, EndmemberH0, EndmemberS0, EndmemberV0 and
// EndmemberCp0), but for ferrosilite under the quadrilateral pyroxene
// models. Those give it no standard state of its own: its activity is that
// of the reciprocal reaction fs = 2 hd - 2 di + cen, referred to the same
// combination of standard states, and its H, S, V and Cp are that
// combination's too. (With the database's own H and S beside the
// combination's G a pyroxene's written H - TS missed its G by some 10 kJ
// per mole of ferrosilite.)
inline double StandardStateOf(int i, int j, const Array1<Real, 1, NSpecies>& t) {
    const int s = PhaseCompIndex(i, j);
    if (s == FerrosiliteSpecies && (i == LowCaPyroxenePhase || i == HiCaPyroxenePhase) && PyxModel > 1)
        return checked(mul(2.0, t(HedenbergiteSpecies) - t(DiopsideSpecies)) + t(ClinoenstatiteSpecies));
    return t(s);
}

// All five at once, for the rows of an end-member.
inline EndmemberStandardState StandardStateOf(int i, int j) {
    return {StandardStateOf(i, j, EndmemberG0), StandardStateOf(i, j, EndmemberH0), StandardStateOf(i, j, EndmemberS0),
            StandardStateOf(i, j, EndmemberV0), StandardStateOf(i, j, EndmemberCp0)};
}

}  // namespace orva
