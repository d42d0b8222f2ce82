#include "app/PathStep.h"

#include "common/Assemblage.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

// First guesses of the variable the engine solves for. A heat capacity of
// about 500 J/K per 100 g of magma turns an enthalpy step into a temperature
// step; an entropy step is taken as one kelvin per J/K; a compressibility of
// about 1/500 bar per J/bar of volume turns a volume step into a pressure
// step.
constexpr double JoulesPerKelvinGuess = 500.0;
constexpr double KelvinPerEntropyGuess = 1.0;
constexpr double BarPerVolumeGuess = 500.0;
// When the pressure guess falls below 1 bar it is pulled back up, halfway to
// a guess four times as large the other way.
constexpr double BarPerVolumeFallback = 2000.0;

constexpr double FreezingK = 273.15;
constexpr double MinPressureBar = 1.0;

// Both bounds belong to the range; with Stop = Start both tests apply and
// only Value = Start passes.
bool outsideRange(double value, double start, double stop) {
    if (stop <= start && (value < stop || value > start)) return true;
    if (stop >= start && (value > stop || value < start)) return true;
    return false;
}

}  // namespace

void PathStep() {
    if (IsobaricFlag) {
        CurrentT += TInc;
        if (PInc != 0.0)
            CurrentP += PInc;
        else
            CurrentP += dPdT * TInc;
    } else if (IsenthalpicFlag) {
        SystemEnthalpy += HInc;
        if (dPdH != 0.0)
            CurrentP += dPdH * HInc;
        else
            CurrentP += PInc;
        CurrentT += HInc / JoulesPerKelvinGuess;
    } else if (IsentropicFlag) {
        SystemEntropy += SInc;
        if (dPdS != 0.0)
            CurrentP += dPdS * SInc;
        else
            CurrentP += PInc;
        CurrentT += SInc * KelvinPerEntropyGuess;
    } else if (IsochoricFlag) {
        SystemVolume += VInc;
        if (dTdV != 0.0)
            CurrentT += dTdV * VInc;
        else
            CurrentT += TInc;
        CurrentP -= BarPerVolumeGuess * VInc;
        if (CurrentP < MinPressureBar) CurrentP = (CurrentP + BarPerVolumeFallback * VInc) / 2.0;
    }
}

bool StopTests(double StepStartT, double StepStartP) {
    if (CurrentT < FreezingK || CurrentP < MinPressureBar) return true;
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

}  // namespace orva
