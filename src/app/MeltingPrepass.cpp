#include "app/MeltingPrepass.h"

#include "app/LiquidusFinder.h"
#include "app/inputs/WindowHooks.h"
#include "common/CheckedMath.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

constexpr int kSteps = 6;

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
        calcStablePhases(CurrentT, CurrentP);
        DoEvents();
        if (AbortFlag || HaltFlag) return true;
    }
    return false;
}

}  // namespace orva
