#include "app/PathStep.h"

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "models/Redox.h"

namespace orva {

namespace {

// Both bounds belong to the range; with Stop = Start both tests apply and
// only Value = Start passes.
bool outsideRange(double value, double start, double stop) {
    if (stop <= start && (value < stop || value > start)) return true;
    if (stop >= start && (value > stop || value < start)) return true;
    return false;
}

}  // namespace

void PathStep() {
    // Every move goes through the checked operations: an increment or
    // gradient too large for the arithmetic is a fault of the run (its
    // handler reports it), never an infinite T or P that would end the run
    // as if it had completed.
    if (IsobaricFlag) {
        CurrentT = add(CurrentT, TInc);
        if (PInc != 0.0)
            CurrentP = add(CurrentP, PInc);
        else
            CurrentP = add(CurrentP, mul(dPdT, TInc));
    } else if (IsenthalpicFlag) {
        SystemEnthalpy = add(SystemEnthalpy, HInc);
        if (dPdH != 0.0)
            CurrentP = add(CurrentP, mul(dPdH, HInc));
        else
            CurrentP = add(CurrentP, PInc);
        CurrentT = add(CurrentT, div(HInc, JoulesPerKelvinGuess));
    } else if (IsentropicFlag) {
        SystemEntropy = add(SystemEntropy, SInc);
        if (dPdS != 0.0)
            CurrentP = add(CurrentP, mul(dPdS, SInc));
        else
            CurrentP = add(CurrentP, PInc);
        CurrentT = add(CurrentT, mul(SInc, KelvinPerEntropyGuess));
    } else if (IsochoricFlag) {
        SystemVolume = add(SystemVolume, VInc);
        if (dTdV != 0.0)
            CurrentT = add(CurrentT, mul(dTdV, VInc));
        else
            CurrentT = add(CurrentT, TInc);
        CurrentP = sub(CurrentP, mul(BarPerVolumeGuess, VInc));
        if (CurrentP < StopFloorP) CurrentP = add(CurrentP, mul(BarPerVolumeFallback, VInc)) / 2.0;
    }
}

namespace {

// A buffered run at a temperature or pressure where the buffers are not
// defined (below 300 °C, which cold assimilant mixed into a fractionating
// liquid reaches): its next step could not put the liquid on its buffer.
bool outsideTheBuffers() { return OxygenBuffer != "Absent" && !BufferConditionsValid(CurrentT, CurrentP); }

}  // namespace

bool StopTests(double StepStartT, double StepStartP) {
    if (CurrentT < StopFloorT || CurrentP < StopFloorP) return true;
    if (outsideTheBuffers()) return true;
    // An assimilation run ends by its step count, the eruption check, Halt,
    // an abort or the floors above.
    if (AssimilateFlag) return false;
    // Exact equality on purpose: a step that moved nothing would repeat the
    // same equilibrium for ever.
    if (CurrentT == StepStartT && CurrentP == StepStartP) return true;
    if (outsideRange(CurrentT, TStart, TStop)) return true;
    if (outsideRange(CurrentP, PStart, PStop)) return true;
    return false;
}

namespace {

// Past its start, on the side away from its stop (a range of one value has
// no such side).
bool backPastStart(double value, double start, double stop) {
    return (stop < start && value > start) || (stop > start && value < start);
}

std::string bar(double Pb) { return Format(Pb, "fixed") + " bar"; }

}  // namespace

std::string StopNote(double StepStartT, double StepStartP) {
    const std::string end = " The calculation ends there.";
    // Below a floor past the stop is the path's ordinary end; a stop set
    // below the floor is not reached.
    if (CurrentT < StopFloorT && TStop < StopFloorT)
        return "The temperature fell to " + CelsiusText(CurrentT) + ", below 0 \xC2\xB0" "C." + end;
    if (CurrentP < StopFloorP && PStop < StopFloorP)
        return "The pressure fell to " + bar(CurrentP) + ", below 1 bar." + end;
    if (CurrentT < StopFloorT || CurrentP < StopFloorP) return "";
    if (outsideTheBuffers())
        return "The oxygen buffer " + OxygenBuffer + " is not defined at " + CelsiusText(CurrentT) + " and " +
               bar(CurrentP) + " (it holds from 300 \xC2\xB0" "C to 3000 \xC2\xB0" "C and 1 to 100000 bar)." + end;
    if (AssimilateFlag) return "";
    if (CurrentT == StepStartT && CurrentP == StepStartP && TStart == TStop && PStart == PStop) return "";
    // A run asked for one point (no range of T or P) ends after it by design.
    if (CurrentT == StepStartT && CurrentP == StepStartP && (TStart != TStop || PStart != PStop))
        return "The last step moved neither the temperature nor the pressure (" + CelsiusText(CurrentT) + ", " +
               bar(CurrentP) + "), so the path cannot go on." + end;
    if (backPastStart(CurrentT, TStart, TStop))
        return "The temperature moved to " + CelsiusText(CurrentT) + ", back past its start of " + CelsiusText(TStart) +
               " and away from its stop of " + CelsiusText(TStop) + "." + end;
    if (backPastStart(CurrentP, PStart, PStop))
        return "The pressure moved to " + bar(CurrentP) + ", back past its start of " + bar(PStart) +
               " and away from its stop of " + bar(PStop) + "." + end;
    if (TStart == TStop && CurrentT != TStart)
        return "The temperature moved to " + CelsiusText(CurrentT) + ", away from the " + CelsiusText(TStart) +
               " at which the run is held." + end;
    if (PStart == PStop && CurrentP != PStart)
        return "The pressure moved to " + bar(CurrentP) + ", away from the " + bar(PStart) +
               " at which the run is held." + end;
    return "";
}

}  // namespace orva
