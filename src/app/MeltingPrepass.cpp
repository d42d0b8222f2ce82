#include "app/MeltingPrepass.h"

#include "app/LiquidusFinder.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

constexpr int kSteps = 6;

// The walk is a cooling (or heating) at the run's pressure: each
// equilibrium is found at its own temperature. On an isenthalpic,
// isentropic or isochoric path the engine solves T (P on the isochore) for
// the target it is handed, and every call leaves its achieved H, S and V
// as the next one's target: the walk stayed at the liquidus and the run's
// first step started there (a picrite to start at 1330 °C wrote its first
// step at 1436 °C, past its start and away from its stop). A target of
// zero is none, as the run's set-up leaves it for its first step.
void clearPathTargets() {
    SystemEnthalpy = 0.0;
    SystemEntropy = 0.0;
    SystemVolume = 0.0;
}

}  // namespace

bool MeltingPrePass(std::string& ReportText, const EquilibriumCall& calcStablePhases) {
    CallHook(WindowHooks.ShowOutputText, " MELTING OPTION: Taking bulk composition down to starting T...");
    const double T0 = CurrentT;
    // A search that fails leaves CurrentT at the start temperature or where
    // it stopped, and the walk goes from there; a halt or an error leaves its
    // flag, which ends the walk after the first equilibrium.
    FindLiquidus(ReportText, CurrentT, CurrentP);
    const double step = div(sub(T0, CurrentT), kSteps);
    for (int k = 1; k <= kSteps; ++k) {
        // The last step lands on the start temperature itself, not on the sum
        // of six rounded steps.
        CurrentT = k < kSteps ? add(CurrentT, step) : T0;
        clearPathTargets();
        calcStablePhases(CurrentT, CurrentP);
        DoEvents();
        if (AbortFlag || HaltFlag) return true;
    }
    // The run's first step is an equilibrium at the start itself, as
    // without the pre-pass; its path's targets follow from it.
    clearPathTargets();
    return false;
}

}  // namespace orva
