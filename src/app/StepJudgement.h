// The judgement of a step before it is written: how good a state the
// step's equilibrium holds, and, for one that may not be written, the
// message that stops the run. The retries of a step, the stops and the
// step's written block all take it from JudgeStep, once per state.
//
// A step is judged against the last step the run wrote. Reads the engine's
// tables (the assemblage, the liquid, the affinities, the system's sums,
// EquilibriumConverged), CurrentT, CurrentP and the run options.
#pragma once

#include <string>

#include "common/Constants.h"

namespace orva {

// The liquid's thresholds (its share of the system below which it is nearly
// used up, NearlyNoLiquid, is the minimiser's too: common/Constants.h): the
// least SiO2 (wt%) of a silicate liquid, and the FeO + Fe2O3 (wt%) above
// which such a melt is one of iron oxides; and between two written steps,
// the SiO2 (wt%) a liquid does not move by while both are more than
// LeapLiquidShare of the system (a tenth of a gram in 100 g: the last grams
// of a liquid nearly used up change their composition little too), and the
// share of the system by which a liquid cooled at constant pressure without
// a fluid does not grow.
inline constexpr double MinSilicateLiquidSilica = 30.0;
inline constexpr double IronOxideMeltIron = 45.0;
inline constexpr double LiquidSilicaLeap = 15.0;
inline constexpr double LeapLiquidShare = 0.001;
inline constexpr double LiquidGrowthShare = 0.01;
// The least share of the system a fluid listed in an unconverged state
// holds to count as one beside the liquid (a hundredth of a gram in 100 g):
// with less it has nothing to give it.
inline constexpr double LeastFluidShare = 1e-4;
// The share of the system by which a liquid cooled at constant pressure
// while an assimilant is mixed in may grow beyond the assimilant's own mass.
// A wet assimilant fluxes the magma it enters and can melt some of its
// solids as it cools it, so the bound is wider than a closed system's; no
// flux melts a tenth of the system on a cooling step, which would take
// tens of kilojoules the cooling does not give.
inline constexpr double AssimilatedGrowthShare = 0.1;
// How far crystallisation moves a liquid's SiO2 (wt%) per degree, on
// average over a basalt's range (from some 50 wt% at its liquidus to 75 at
// its last liquid, 300 degrees below). A step that mixes an assimilant in
// sets its own temperature, and 50 g of cold rock cool 100 g of magma by
// hundreds of degrees at once: its liquid's SiO2 may move by this much per
// degree of the step beyond LiquidSilicaLeap.
inline constexpr double AssimilatedSilicaPerDegree = 0.1;
// Without a fluid a solidus moves by about a hundredth of a degree per bar,
// so a step that cools while its pressure moves by no more than this many
// bar per degree of cooling cools the magma as one at constant pressure
// does: its liquid does not grow either.
inline constexpr double CoolingPressureMove = 10.0;

// The Gibbs energy of a closed system's stable equilibria is concave in T
// and P (its Hessian holds -Cp/T and the compressibility), so any two of
// them satisfy dS dT >= dV dP: at constant pressure its entropy follows
// its temperature, and a pressure's move is paid for by its volume. A step
// short of that by more than this (J/K per g of the system per kelvin of
// the step: some 3 % of the system melting, well above what a buffer's
// oxygen moves it by) is not on the last step's equilibrium surface: one of
// the two states lies on another branch.
inline constexpr double LeapEntropySlack = 0.01;
// Which of two such states is off the surface, in a system closed to
// oxygen where both converged: the one the other lies below, carried to
// its T and P with its phases held as they are (G + S dT - V dP, which
// only overstates the G there), by more than this (J), the distance from
// saturation at which a listed phase counts as off it. A step that lies
// above the last one carried to it is a leap, whatever its entropy does. A
// step that lies below the last one carried back is none: the last step
// was the metastable one (a fluid at 1 bar the iterations had barred, 103
// kJ supersaturated, 5 kJ above the stable state), and the run goes on
// from the stable state, where refusing it kept the run on the metastable
// branch until no try could follow it.
inline constexpr double MetastableMargin = 100.0;

// The phases' thresholds (J): a phase outside the assemblage this far below
// zero was left out supersaturated (the problem-phase test's limit too); a
// listed phase this far from zero has not settled with the liquid.
inline constexpr double ProblemAffinity = -30.0;
inline constexpr double ListedPhaseOffAffinity = 100.0;
// A phase outside the assemblage this far below zero (J) was left out far
// supersaturated: the iterations took it out and barred it for the step
// on an evaluation that did not hold (a fluid at 1 bar whose CO2 the
// liquid had given up to its floor, evaluated as nearly pure water and
// undersaturated, written 103 kJ supersaturated). The run's first step is
// tried again from where it ended, where the phase comes in at the first
// cycle. The second liquid is not such a phase: its unmixing test finds
// the liquid's own split, which the problem phases do not list either.
inline constexpr double FarLeftOutAffinity = -1000.0;

// How far an isenthalpic or isentropic step's H (J) or S (J/K) may lie from
// its target and still be written: the engine searches to 1 J and 1e-4 J/K,
// but where an assemblage changes with a step in H or S of its own (a phase
// whose held composition leaves it at a few J) no temperature meets the
// target that closely. A few thousandths of a degree, far below what the
// report shows; the next step's target is taken from what was written.
inline constexpr double WrittenEnthalpyMiss = 5.0;
inline constexpr double WrittenEntropyMiss = 0.01;
// The same for an isochoric step's V (J/bar, a thousandth of a cm3; the
// engine searches to 1e-5 J/bar), where it is held at 1 bar.
inline constexpr double WrittenVolumeMiss = 1e-4;

// The last step the run wrote, as the judgement of the next one reads it:
// how many the run's loop has written, its T (K) and P (bar), its liquid's
// mass and SiO2 (g, wt%) and its system's mass (g); and what the
// assimilation step has mixed into the system since (g, and its wt% SiO2;
// 0 g in a run that assimilates nothing), and the system's S and V.
struct LastWritten {
    int steps = 0;
    double T = 0.0, P = 0.0;
    double liquidMass = 0.0, liquidSilica = 0.0, systemMass = 0.0;
    double assimilatedMass = 0.0, assimilatedSilica = 0.0;
    double entropy = 0.0, volume = 0.0;  // the system's S (J/K) and V (J/bar)
    double enthalpy = 0.0;               // the system's H (J)
    bool converged = true;               // its equilibrium converged
    double fluidWater = 0.0;             // the water its fluid held (g)
};

// How good a state the step holds, best first. Sound; Unsettled (not
// converged, a phase left out supersaturated, or a listed phase off
// saturation): written, and said so in its block; OffPath (an unbuffered
// isenthalpic or isentropic step off its target, or moved against it);
// Leapt (a liquid the model does not describe, or one that is not the
// continuation of the last step's); Broken (the step's check failed).
// From OffPath on a step is not written, but for a buffered step Leapt
// only as a closed system (continuesOpenToOxygen) that no try made sound.
enum class StepGrade { Sound, Unsettled, OffPath, Leapt, Broken };

struct StepJudgement {
    StepGrade grade = StepGrade::Sound;
    // A listed phase more than ListedPhaseOffAffinity from saturation.
    bool listedPhaseOff = false;
    // A phase outside the assemblage beyond FarLeftOutAffinity (judged for
    // every step but a broken one or one off its path).
    bool phaseLeftOutFar = false;
    // The affinity of the phase left out farthest supersaturated (J; 0
    // where none is), judged with phaseLeftOutFar.
    double farthestLeftOut = 0.0;
    // A leap to a liquid the liquid model does not describe (a melt of iron
    // oxides, or one too poor in SiO2): the magma's own end.
    bool liquidOutsideModel = false;
    // A buffered step Leapt only as a system closed to oxygen: with the
    // oxygen it exchanged with the buffer its entropy and volume lie on the
    // surface of the open system's equilibria. Written where no try of the
    // step makes it sound (listedPhaseOff and phaseLeftOutFar then say how
    // it stands, as for a step that is not a leap).
    bool continuesOpenToOxygen = false;
    // For a step that is not written: the message that stops the run, with
    // its closing lines; it quotes the state it stops on.
    std::string message;
    // An isenthalpic or isentropic step whose target lies beyond the limit
    // of the temperature range the path search holds (PathLowestT,
    // PathHighestT), that limit past the run's stop: the path crosses its
    // stop within the step; or an isochoric one whose pressure the search
    // held at 1 bar (PathLowestP) short of its volume, the run's pressure
    // stop at 1 bar: the isochore reaches its stop within the step. The
    // step, off its path, is not written, and the run ends at its stop (no
    // message).
    bool pastStop = false;
};

// Judges the step the engine's tables hold. BrokenFault: the step's check
// (StepWholenessFault with the run's books), empty when the step is whole.
// Target: the H, S or V the engine was handed for the step (0: none).
StepJudgement JudgeStep(const LastWritten& last, double Target, const std::string& BrokenFault);

// The quantity the path holds to its target: SystemEnthalpy, SystemEntropy
// or SystemVolume (J, J/K, J/bar); 0 on the isobaric path.
double PathQuantity();

// The equilibrium's liquid as the step would write it: its mass (g) and its
// SiO2, FeO + Fe2O3 and H2O (wt%).
struct WrittenLiquid {
    double mass = 0.0, silica = 0.0, iron = 0.0, water = 0.0;
};
WrittenLiquid EquilibriumLiquid();

// The water (g, as the liquid's H2O) of the fluid the step's state lists;
// 0 without one.
double FluidWater();

}  // namespace orva
