// What the results writer forms at every output call of a run and keeps from
// call to call: the phase masses of the step, the CSV separator of the call
// and the writer's run record. The trace-element balance reads PhaseMass, the
// plot histories PhaseTotalMass and the run record's AFM sums and starting
// mass.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Mass of each phase at the current step (g; 0 for a phase not in the
// assemblage; entry 38 is the second liquid).
inline Array1<Real, 1, NPhaseTypes> PhaseMass;
// The step's mass in an equilibrium run; the mass accumulated over the steps
// in a fractionation run, where each step's solids are those formed in it.
// Entry 38 is never accumulated.
inline Array1<Real, 1, NPhaseTypes> PhaseTotalMass;

// Separator of the result tables, chosen at every output call from the
// "Use Comma" check mark: ", " or "; " (the blank belongs to it).
inline std::string CsvSeparator = ", ";

// Sums for the AFM point of all solids of a run (g), kept in the writer's run
// record and cleared with it: F = 0.9 Fe2O3 + FeO, M = MgO, alkalis =
// Na2O + K2O.
struct SolidAFMSums {
    double FSum = 0.0;
    double MSum = 0.0;
    double AlkaliSum = 0.0;
};

// The writer's own record of a run, reset by the call that finds StepNumber
// at 0 (the run's first call).
struct RunHistoryRecord {
    // Calls since the reset, the first call and problem steps included
    // (16-bit: a run of more than 32767 calls is an overflow fault).
    int CallCount = 0;
    // Composition of the second liquid of the current step (wt%, OxideIndex).
    Array1<Real, 1, NOxides> Liquid2Composition;
    // SystemMass at the reset (g).
    Real StartSystemMass;
    // Sums for the AFM point of all solids of the run.
    SolidAFMSums CumulativeSolidAFM;
    // End-member columns of each phase in Solids.csv's head (0: no group),
    // which every row of the run follows.
    Array1<int, 1, NPhaseTypes> SolidsColumns;

    void clear() {
        CallCount = 0;
        SolidsColumns.clear();
        Liquid2Composition.clear();
        StartSystemMass = 0.0;
        CumulativeSolidAFM = SolidAFMSums{};
    }
};
inline RunHistoryRecord RunHistory;

}  // namespace orva
