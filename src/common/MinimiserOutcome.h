// How the last equilibrium call (CalcStablePhases) ended, beyond the
// assemblage itself, for the progress panel, the run driver and the results
// writer. A call that returns on HaltFlag or AbortFlag leaves the values it
// had reached.
#pragma once

#include <string>

#include "common/Arrays.h"

namespace orva {

// What one call leaves, declared once: each call starts from its default
// value, and so does a fresh start (ClearEngineTables).
struct MinimiserOutcome {
    // Newton cycles of the call that stopped at their iteration limit (5n)
    // without meeting the convergence test.
    int unconvergedCycles = 0;
    // False when the Newton cycle that produced the final assemblage stopped
    // at its iteration limit: the amounts reported are then not an
    // equilibrium.
    bool equilibriumConverged = true;
    // Isenthalpic, isentropic or isochoric path: the call ended (after its
    // last allowed path step, or with T or P held at a range limit) with the
    // fixed quantity further from its target than the path's tolerance. The
    // achieved values still replace SystemEnthalpy, SystemEntropy and
    // SystemVolume.
    bool pathTargetMissed = false;
    // The call ended with its iteration run away: a sixteenth phase
    // qualified for the assemblage, which holds at most 15 besides the liquid
    // (no magma holds that many), or the last step's target left a liquid
    // component negative. The amounts are then those of the iteration it
    // left, no equilibrium; runawayCause says what happened, in words for the
    // user. Set by the minimiser, read by the run driver's check of the step.
    bool equilibriumRanAway = false;
    std::string runawayCause;
    // The target the call was given (J, J/K or J/bar), and the achieved value
    // minus the target at the end of the call; both 0 on an isobaric path.
    Real pathTarget;
    Real pathResidual;
};

inline MinimiserOutcome EquilibriumOutcome;

// The outcome under the names the engine and its readers give it.
inline int& UnconvergedCycles = EquilibriumOutcome.unconvergedCycles;
inline bool& EquilibriumConverged = EquilibriumOutcome.equilibriumConverged;
inline bool& PathTargetMissed = EquilibriumOutcome.pathTargetMissed;
inline bool& EquilibriumRanAway = EquilibriumOutcome.equilibriumRanAway;
inline std::string& RunawayCause = EquilibriumOutcome.runawayCause;
inline Real& PathTarget = EquilibriumOutcome.pathTarget;
inline Real& PathResidual = EquilibriumOutcome.pathResidual;

// Steps of the current run written with EquilibriumConverged False: set to 0
// at the start of a run and counted by the run driver as it writes them;
// read by the Execute command for its closing status and by orva-batch. A
// count of the run, not of one call: no part of the outcome above.
inline int UnconvergedSteps = 0;

}  // namespace orva
