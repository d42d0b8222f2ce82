#include "app/StepJudgement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"
#include "engine/PathConstraints.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/Redox.h"

namespace orva {

namespace {

const std::string NotWritten = "The step is not written and the calculation stops.";

std::string grams(double g) { return Format(g, "fixed") + " g"; }

bool nearlyUsedUp(const LastWritten& last) {
    return last.systemMass > 0.0 && last.liquidMass < NearlyNoLiquid * last.systemMass;
}

// The opening of a message that ends a run whose last written liquid was
// nearly used up.
std::string lastLiquidNearlyUsedUp(const LastWritten& last) {
    return "The liquid is nearly used up: at " + CelsiusText(last.T) + " only " + grams(last.liquidMass) +
           " of the system's " + grams(last.systemMass) + " was liquid, and ";
}

// The last step written, as a message quotes it after the state it rejects.
std::string lastStepWritten(const LastWritten& last) {
    return " The last step written, at " + CelsiusText(last.T) + ", held " + grams(last.liquidMass) +
           " of liquid of the system's " + grams(last.systemMass) + ".";
}

// An iterate that ran away is most often the second liquid's doing, which
// the engine does not follow in ordinary magmas.
std::string advice() {
    if (PhaseListed(Liquid2Phase))
        return std::string(CRLF) + "The second liquid (Liquid2) is in the assemblage: try excluding it " +
               "(menu Excluded Phases).";
    return std::string(CRLF) + "Try modifying input parameters.";
}

std::string brokenMessage(const LastWritten& last, const std::string& fault) {
    // Close to the solidus the equilibria are those of a few grams of
    // liquid, whose potentials carry every phase: that, not the inputs, is
    // what ended the run.
    const std::string text =
        nearlyUsedUp(last)
            ? lastLiquidNearlyUsedUp(last) + "with so little liquid left the next equilibrium could not be found (" +
                  fault + ")"
            : fault;
    return text + CRLF + NotWritten + advice();
}

// The liquid model describes silicate liquids. Where its minimum runs off
// to a melt with little silica (most often of iron oxides, near the solidus
// also one of lime and volatiles), the model is extrapolated far outside the
// compositions it was made from, and no magma holds such a liquid.
bool notSilicateLiquid(const WrittenLiquid& l) { return l.mass > 0.0 && l.silica < MinSilicateLiquidSilica; }

std::string notSilicateMessage(const LastWritten& last, const WrittenLiquid& l) {
    const std::string melt =
        l.iron > IronOxideMeltIron
            ? Format(l.silica, "fixed") + " wt% SiO2 and " + Format(l.iron, "fixed") +
                  " wt% FeO + Fe2O3, a melt of iron oxides and no silicate liquid"
            : "only " + Format(l.silica, "fixed") + " wt% SiO2, no silicate liquid";
    std::string text;
    if (nearlyUsedUp(last))
        text = lastLiquidNearlyUsedUp(last) + "the equilibrium at " + CelsiusText(CurrentT) + " gives " + grams(l.mass) +
               " of a liquid that holds " + melt + ", which the liquid model does not describe.";
    else
        text = "The liquid has left the compositions the liquid model describes: at " + CelsiusText(CurrentT) +
               " the equilibrium liquid, " + grams(l.mass) + " of the system's " + grams(SystemMass) + ", holds " +
               melt + "." + (last.steps > 0 ? lastStepWritten(last) : std::string());
    return text + CRLF + NotWritten;
}

// A step that cools at constant pressure, or with its pressure moving too
// little to make up for the cooling.
bool cooling(const LastWritten& last) {
    return CurrentT < last.T && std::fabs(CurrentP - last.P) <= CoolingPressureMove * (last.T - CurrentT);
}

// How the messages name the step's move of T and P, after the verb that
// names it ("cooling ...", "cooled ...", "heated ...").
std::string coolingText(const LastWritten& last, const std::string& verb) {
    if (CurrentP == last.P) return verb + " at constant pressure";
    return verb + " by " + Format(std::fabs(last.T - CurrentT), "fixed") + " \xC2\xB0" "C as the pressure moves by " +
           Format(CurrentP - last.P, "fixed") + " bar";
}

// The fluid's mass in the step's state (g), 0 when it is not listed.
double fluidMass() {
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases))
        if (b.phase == GasPhase) return ListedPhaseMass(b);
    return 0.0;
}

// Whether a fluid stands beside the step's liquid. A converged
// equilibrium that lists one is saturated with it, however little it
// holds; an unconverged state that lists one with next to nothing in it
// has none (a trachyte at 1 bar whose 10 g of liquid stood beside 5 g of
// fluid became 102 g of liquid on a 10-degree cooling step, in an
// unconverged state that listed the fluid with 0.4 mg, and was written so,
// its liquid 7 log units above its buffer).
bool fluidBeside() {
    if (!PhaseListed(GasPhase)) return false;
    return EquilibriumConverged || fluidMass() >= LeastFluidShare * SystemMass;
}

// Cooled so, without a fluid beside it (which a liquid's water feeds), a
// closed system's liquid does not grow, on an isochore as on any path.
bool closedCooling(const LastWritten& last) {
    return !FractionateFlag && !fluidBeside() && cooling(last);
}

// Once the liquid is nearly used up, an equilibrium at a lower temperature
// and the same pressure (or one moved too little to matter) that gives back
// more liquid than a small share of the system has not followed the last
// few grams: a fluid beside them does not make up such a growth in a state
// that leaves a phase unsettled (see settledBesideAFluid), and the steps
// after it would jump between assemblages.
bool liquidGivenBack(const LastWritten& last, const WrittenLiquid& l) {
    if (last.steps == 0 || AssimilateFlag || !nearlyUsedUp(last)) return false;
    return IsobaricFlag && cooling(last) && l.mass - last.liquidMass > LiquidGrowthShare * SystemMass;
}

// Why a state that leaps beside the last grams of a liquid (gives the
// liquid back, say) is no equilibrium, or "" where it is one: a phase left
// out far supersaturated (the farthest named), a listed phase far off
// saturation, or iterations that did not converge. Past the solidus no
// state with liquid is an equilibrium, and the search comes to such a one:
// a trachyte at 790 C with 4.4 g of liquid came to 87 g at 785 C with its
// plagioclase left out 14 kJ supersaturated.
std::string notAnEquilibrium(const WrittenLiquid& l) {
    int far = 0;
    for (int i = 1; i <= NPhaseTypes; ++i)
        if (i != Liquid2Phase && !PhaseExcluded(i) && !PhaseListed(i) && PhaseAffinity(i) < FarLeftOutAffinity &&
            (far == 0 || PhaseAffinity(i) < PhaseAffinity(far)))
            far = i;
    int off = 0;
    for (int i = 1; i <= NPhases; ++i)
        if (std::fabs(PhaseAffinity(PhaseList(i))) > ListedPhaseOffAffinity) off = PhaseList(i);
    std::string why;
    if (far != 0)
        why = "leaves " + PhaseName(far).trimmed() + " out " + Format(-PhaseAffinity(far), "fixed") +
              " J supersaturated";
    else if (off != 0)
        why = "lists " + PhaseName(off).trimmed() + " " + Format(std::fabs(PhaseAffinity(off)), "fixed") +
              " J off saturation";
    else if (!EquilibriumConverged)
        why = "did not converge";
    else
        return {};
    return "the state the search came to at " + CelsiusText(CurrentT) + ", with " + grams(l.mass) + " of liquid, " +
           why;
}

std::string givenBackMessage(const LastWritten& last, const WrittenLiquid& l) {
    const std::string why = notAnEquilibrium(l);
    if (!why.empty()) return brokenMessage(last, why);
    return lastLiquidNearlyUsedUp(last) + "the equilibrium at " + CelsiusText(CurrentT) + " gives " + grams(l.mass) +
           " of liquid again, which " + coolingText(last, "cooling") + " does not." + CRLF + NotWritten;
}

// The SiO2 (wt%) of the last liquid with all the step's assimilants mixed
// into it: mixing alone takes a liquid's SiO2 anywhere between the last
// liquid's and this.
double mixedSilica(const LastWritten& last) {
    const double mass = last.liquidMass + last.assimilatedMass;
    if (!(last.assimilatedMass > 0.0 && mass > 0.0)) return last.liquidSilica;
    return (last.liquidMass * last.liquidSilica + last.assimilatedMass * last.assimilatedSilica) / mass;
}

// How far (wt%) a liquid's SiO2 lies outside that range.
double silicaBeyondMixing(const LastWritten& last, const WrittenLiquid& l) {
    const double mixed = mixedSilica(last);
    const double low = std::min(last.liquidSilica, mixed), high = std::max(last.liquidSilica, mixed);
    return l.silica < low ? low - l.silica : l.silica > high ? l.silica - high : 0.0;
}

// Between two written steps a liquid changes little: its SiO2 does not leap
// while both liquids are more than a small share of the system (beyond
// what the step's assimilants bring it, and what crystallisation does over
// the temperature such a step sets), and a liquid cooled at constant
// pressure in a closed system does not grow. A step whose equilibrium does
// so has found a state on another branch of the liquid model's surface,
// not the continuation of the last.
bool silicaLeapt(const LastWritten& last, const WrittenLiquid& l) {
    const double leap = last.assimilatedMass > 0.0
                            ? LiquidSilicaLeap + AssimilatedSilicaPerDegree * std::fabs(CurrentT - last.T)
                            : LiquidSilicaLeap;
    return l.mass > LeapLiquidShare * SystemMass && last.liquidMass > LeapLiquidShare * last.systemMass &&
           silicaBeyondMixing(last, l) > leap;
}

// Cooled at constant pressure as an assimilant is mixed in, a liquid grows
// by what melts of the assimilant and what its flux melts of the magma's
// solids, within AssimilatedGrowthShare of the system beyond the
// assimilant's mass (a phonolite whose 1.3 g of liquid became 95 g as 3 g
// of pelite cooled it by 9 degrees, and went back to 3 g three steps on,
// had leapt to another branch of the liquid model and back).
//
// The water of a fluid the last step written held that the step's state
// has used up went into the liquid, and the liquid it makes at the
// liquid's own water content (its water with the solids it dissolves) is
// growth that a fluid beside the liquid accounts for (its CO2 and sulfur
// make none): a trachydacite at 2.3 kbar with 1.1 g of fluid at 475 C had
// none at 465 C, its liquid from 27.0 to 31.2 g of a liquid of 10.3 wt%
// H2O, the system's entropy falling as before. A fluid the state leaves
// out supersaturated was not used up but dropped (a latite at 250 bar
// whose 1.6 g of fluid was left out 11 kJ supersaturated, its liquid
// grown on cooling): it accounts for nothing.
double liquidTheFluidMade(const LastWritten& last, const WrittenLiquid& l) {
    const double usedUp = last.fluidWater - FluidWater();
    if (!(usedUp > 0.0 && l.water > 0.0) || PhaseAffinity(GasPhase) < ProblemAffinity) return 0.0;
    return usedUp * 100.0 / l.water;
}

bool liquidGrew(const LastWritten& last, const WrittenLiquid& l) {
    if (AssimilateFlag)
        return IsobaricFlag && cooling(last) &&
               l.mass - last.liquidMass - last.assimilatedMass > AssimilatedGrowthShare * SystemMass;
    return closedCooling(last) &&
           l.mass - last.liquidMass > LiquidGrowthShare * SystemMass + liquidTheFluidMade(last, l);
}

// How the step's state and the last step's stand to each other, each
// carried to the other's T and P with its phases held as they are: G(T',
// P') = G + S (T - T') + V (P' - P) to first order, and less to second, so
// that an equilibrium lies at or below any state carried to it. Only a
// system closed to oxygen is compared so: a buffer holds its liquid's
// ferric iron by a relation of its own, not at the liquid model's oxygen
// potential, and between two buffered steps H moves from T dS by up to
// 400 J more than the oxygen the books say was exchanged. And only two
// converged states: a shoshonite's unconverged state at 820 C, its
// entropy 28 J/K above the last step's, lay so far below it that it was
// written as the stable one, and every equilibrium after it lay 192 kJ
// above it.
struct CarriedStates {
    bool compared = false;
    double back = 0.0;  // the step's state at the last step's T and P, less the last step's G (J)
    double on = 0.0;    // the last step's state at the step's T and P, less the step's G (J)
};

CarriedStates carriedStates(const LastWritten& last) {
    CarriedStates c;
    c.compared = OxygenBuffer == "Absent" && EquilibriumConverged && last.converged;
    if (!c.compared) return c;
    const double dH = SystemEnthalpy - last.enthalpy, dS = SystemEntropy - last.entropy, dP = CurrentP - last.P;
    c.back = dH - last.T * dS - SystemVolume * dP;
    c.on = -dH + CurrentT * dS + last.volume * dP;
    return c;
}

// Whether a closed system's step leaves the surface of its stable
// equilibria. Only a system that keeps its matter (fractionation and
// assimilation move S and V with what they take and bring), on a path that
// does not set H or S itself (an isenthalpic or isentropic step is judged
// against its target), and one whose temperature moved. It does when the
// last step's phases, carried to the step's T and P, lie more than
// MetastableMargin below the step's equilibrium (a trachyte heated by 3
// degrees along an isochore, its liquid from 11 g to 19 g, 729 J above
// the last step's phases carried to it); or when dS dT - dV dP falls short
// of nothing by more than LeapEntropySlack per gram and kelvin, unless the
// step's state carried back lies that far below the last step's, which
// was then the metastable one.
//
// A buffered system is open to oxygen at the buffer's potential mu(T, P):
// what is concave there is G - n(O2) mu, whose slopes carry n(O2) times
// mu's. The oxygen a step takes up or gives off (the step's change of mass,
// closed to all else) adds n(O2) (mu - mu_last) to dS dT - dV dP: a melt
// heated on QFM-3 whose fluid's CO2 goes over to graphite gives off its
// oxygen, and its entropy falls with it. The buffer holds the liquid's
// ferric iron by a relation of its own, not at the liquid model's oxygen
// potential, so that a step is first judged closed, its tries made, and
// the term weighed only for the state no try made sound: a shoshonite on
// Ni-NiO whose step took up 0.26 g of oxygen and gave it back at the next,
// its entropy rising as it cooled, passed it, where a try finds the step
// that continues the last.
double oxygenExchangeTerm(const LastWritten& last) {
    if (OxygenBuffer == "Absent" || !BufferConditionsValid(CurrentT, CurrentP) ||
        !BufferConditionsValid(last.T, last.P))
        return 0.0;
    const double O2 = 2.0 * (OxideMW(Fe2O3Oxide) - 2.0 * OxideMW(FeOOxide));  // g/mol
    const double exchanged = (SystemMass - last.systemMass) / O2;
    if (exchanged == 0.0) return 0.0;
    return exchanged * (BufferOxygenPotential(OxygenBuffer, CurrentT, CurrentP) -
                        BufferOxygenPotential(OxygenBuffer, last.T, last.P));
}

bool concavityShort(const LastWritten& last, bool openToOxygen = false) {
    const double dT = CurrentT - last.T;
    double concavity = (SystemEntropy - last.entropy) * dT - (SystemVolume - last.volume) * (CurrentP - last.P);
    if (openToOxygen) concavity += oxygenExchangeTerm(last);
    return concavity < -LeapEntropySlack * SystemMass * std::fabs(dT);
}

bool offEquilibriumSurface(const LastWritten& last, bool openToOxygen = false) {
    if (FractionateFlag || AssimilateFlag || IsenthalpicFlag || IsentropicFlag || CurrentT == last.T) return false;
    const CarriedStates c = carriedStates(last);
    if (c.compared && c.on < -MetastableMargin) return true;
    return concavityShort(last, openToOxygen) && !(c.compared && c.back < -MetastableMargin);
}

// How the messages name what the step mixed in.
std::string assimilatedText(const LastWritten& last) {
    return "with " + grams(last.assimilatedMass) + " of assimilant mixed in, ";
}

std::string leapMessage(const LastWritten& last, const WrittenLiquid& l) {
    // The last grams of a liquid nearly used up: that, and not the inputs,
    // ended the run. A state that is no equilibrium beside them is one the
    // search came to for want of the next equilibrium (a latite at 830 C
    // with 0.8 g of liquid, cooled 10 degrees as the pressure fell 224 bar,
    // came to 81 g).
    if (nearlyUsedUp(last) && !silicaLeapt(last, l)) {
        const std::string why = notAnEquilibrium(l);
        if (!why.empty()) return brokenMessage(last, why);
    }
    const bool mixed = last.assimilatedMass > 0.0;
    const std::string withAssimilant =
        mixed ? " (" + Format(mixedSilica(last), "fixed") + " wt% with the assimilant in it)" : "";
    if (silicaLeapt(last, l) && nearlyUsedUp(last))
        return lastLiquidNearlyUsedUp(last) + std::string(mixed ? assimilatedText(last) : "") + "the equilibrium at " +
               CelsiusText(CurrentT) + " gives " + grams(l.mass) + " of a liquid that holds " +
               Format(l.silica, "fixed") + " wt% SiO2 where the last held " + Format(last.liquidSilica, "fixed") +
               " wt%" + withAssimilant + "." + CRLF + NotWritten;
    std::string text = "The equilibrium at " + CelsiusText(CurrentT) + " does not continue the last step written, at " +
                       CelsiusText(last.T) + ": ";
    if (silicaLeapt(last, l))
        text += std::string(mixed ? assimilatedText(last) : "") + "its liquid, " + grams(l.mass) + " of the system's " +
                grams(SystemMass) + ", holds " + Format(l.silica, "fixed") + " wt% SiO2 where the last held " +
                Format(last.liquidSilica, "fixed") + " wt%" + withAssimilant + ".";
    else if (liquidGrew(last, l))
        text += std::string(mixed ? assimilatedText(last) : "") + coolingText(last, "cooled") +
                ", its liquid grows from " + grams(last.liquidMass) + " to " + grams(l.mass) + " of the system's " +
                grams(SystemMass) + ".";
    else if (!concavityShort(last))
        text += coolingText(last, CurrentT < last.T ? "cooled" : "heated") + ", the last step's phases held as " +
                "they are would lie " + Format(-carriedStates(last).on, "fixed") +
                " J below its equilibrium (its liquid from " + grams(last.liquidMass) + " to " + grams(l.mass) +
                " of the system's " + grams(SystemMass) + ").";
    else
        text += coolingText(last, CurrentT < last.T ? "cooled" : "heated") + ", the system's entropy " +
                (SystemEntropy > last.entropy ? "rises" : "falls") + " from " + Format(last.entropy, "0.0000") +
                " J/K to " + Format(SystemEntropy, "0.0000") + " J/K" +
                (CurrentP != last.P ? " and its volume goes from " + Format(last.volume, "0.0000") + " J/bar to " +
                                          Format(SystemVolume, "0.0000") + " J/bar"
                                    : std::string()) +
                ", which no equilibrium of the last step's system does (its liquid from " + grams(last.liquidMass) +
                " to " + grams(l.mass) + " of the system's " + grams(SystemMass) + ").";
    return text + CRLF + NotWritten + advice();
}

// How an isenthalpic or isentropic step's equilibrium stands to its path:
// on it; its H or S off the target the engine was handed by more than a
// written step may be; or the target met with T moved against the increment.
// At equilibrium H and S rise with T (the heat capacity is positive), so at
// constant pressure a step that lowers H or S lowers T. An assimilation
// step changes the system as well as the target, and a step whose pressure
// moves too has no such direction. Only a closed system's step is judged: a
// buffered one exchanges oxygen with the buffer, whose H and S the target
// does not follow. Nor is an isochoric one: near a fluid's saturation at low
// pressure its volume jumps by the fluid's first millimoles, which the
// minimiser takes in once they are 10 J supersaturated (a tenth of a cm3
// at 9 bar), so that a target between the two is met by neither.
enum class PathFault { None, Missed, Against };

PathFault pathFault(const LastWritten& last, double target) {
    if (!(IsenthalpicFlag || IsentropicFlag) || OxygenBuffer != "Absent" || target == 0.0) return PathFault::None;
    if (!(std::fabs(PathQuantity() - target) <= (IsenthalpicFlag ? WrittenEnthalpyMiss : WrittenEntropyMiss)))
        return PathFault::Missed;
    if (AssimilateFlag || last.steps == 0) return PathFault::None;
    const double increment = IsenthalpicFlag ? HInc : SInc;
    if (CurrentP == last.P && (CurrentT - last.T) * increment < 0.0) return PathFault::Against;
    return PathFault::None;
}

// The path's quantity as the messages quote it, to the last place its
// tolerance (1 J, 1e-4 J/K) shows.
std::string pathQuantityText(double q) {
    return IsenthalpicFlag ? Format(q, "fixed") + " J" : Format(q, "0.0000") + " J/K";
}

// The path search held T at a limit of its range with the target beyond
// it, further along the path (H and S rise with T), and that limit lies
// past the run's stop temperature: the run's stop lies between the last
// step and the target's equilibrium.
bool targetPastTheStop(double target) {
    const double q = PathQuantity();
    const bool beyondLowest = CurrentT == PathLowestT && q > target;
    const bool beyondHighest = CurrentT == PathHighestT && q < target;
    if (beyondLowest) return TStop < TStart && CurrentT < TStop;
    if (beyondHighest) return TStop > TStart && CurrentT > TStop;
    return false;
}

// An isochoric step whose pressure the search held at the lowest of its
// range, 1 bar, with the system's volume short of the path's (V falls as P
// rises, so the isochore goes on below 1 bar), the run's pressure stop at
// 1 bar: the isochore has reached its stop within the step. Written there,
// a lunar basalt's 64 steps from 1195 C down held 1 bar as its volume fell
// by 0.03 cm3 a step, no longer on its isochore. A run that assimilates ends
// by its step count, not by its stops.
bool isochoreHeldAtItsStop(double target) {
    if (!IsochoricFlag || AssimilateFlag || target == 0.0) return false;
    return CurrentP == PathLowestP && PStop <= PathLowestP && PStart > PStop &&
           PathQuantity() < target - WrittenVolumeMiss;
}

std::string offPathMessage(const LastWritten& last, double target, PathFault fault) {
    const std::string what = IsenthalpicFlag ? "enthalpy" : "entropy";
    const double q = PathQuantity();
    // Beside the last grams of a liquid, as for a step that broke there,
    // that and not the inputs ended the run.
    const std::string the =
        nearlyUsedUp(last) ? lastLiquidNearlyUsedUp(last) + "with so little liquid left the" : std::string("The");
    std::string text;
    if (fault == PathFault::Missed) {
        text = the + " equilibrium does not reach the path's " + what + ": at " + CelsiusText(CurrentT) + " and " +
               Format(CurrentP, "fixed") + " bar the system's " + what + " is " + pathQuantityText(q) + ", " +
               pathQuantityText(std::fabs(q - target)) + (q > target ? " above" : " below") + " its target of " +
               pathQuantityText(target) + ".";
        if (CurrentT == PathLowestT || CurrentT == PathHighestT)
            text += " The temperature is held there, at the limit of the path's range.";
    } else {
        const bool up = CurrentT > last.T;
        text = the + " equilibrium that meets the path's " + what + " of " + pathQuantityText(target) + " lies at " +
               CelsiusText(CurrentT) + ", " + (up ? "above" : "below") + " the last step's " + CelsiusText(last.T) +
               " at the same pressure, where a " + (up ? "lower " : "higher ") + what + " needs a " +
               (up ? "lower" : "higher") + " temperature.";
    }
    return text + CRLF + NotWritten + CRLF + "Try modifying input parameters.";
}

// A listed phase whose affinity lies far from zero: the iterations ended
// with it off saturation, though they may have converged.
bool listedPhaseOff() {
    for (int i = 1; i <= NPhases; ++i)
        if (std::fabs(PhaseAffinity(PhaseList(i))) > ListedPhaseOffAffinity) return true;
    return false;
}

// The equilibrium left a phase unsettled: one outside the assemblage
// supersaturated beyond the problem-phase test's limit (a phase the call
// removed and could not take back), one listed off saturation, or it did
// not converge.
bool unsettled(bool listedOff) {
    if (!EquilibriumConverged || listedOff) return true;
    for (int i = 1; i <= NPhaseTypes; ++i)
        if (PhaseAffinity(i) < ProblemAffinity && !PhaseExcluded(i)) return true;
    return false;
}

// The affinity (J) of the phase outside the assemblage farthest
// supersaturated, or 0 where none is.
double farthestLeftOutAffinity() {
    double farthest = 0.0;
    for (int i = 1; i <= NPhaseTypes; ++i)
        if (i != Liquid2Phase && !PhaseExcluded(i))
            farthest = std::min(farthest, static_cast<double>(PhaseAffinity(i)));
    return farthest;
}

void judgeLeftOut(StepJudgement& j) {
    j.farthestLeftOut = farthestLeftOutAffinity();
    j.phaseLeftOutFar = j.farthestLeftOut < FarLeftOutAffinity;
}

// A state beside a fluid with every phase at saturation, converged: the
// liquid that grows there as it cools takes up the fluid's water and the
// solids it dissolves, and is judged as any step beside a fluid is (its
// SiO2, and whether it continues the last step's equilibria), not as one
// given back. A boninite at 450 bar with 7.1 g of liquid beside quartz,
// biotite and 1.5 g of fluid at 600 C had 8.7 g at 590 C, every try the
// same, its entropy falling by 1.53 J/K as it had by 1.46 J/K the step
// before; the run stopped there on the liquid given back.
bool settledBesideAFluid() { return fluidBeside() && !unsettled(listedPhaseOff()); }

}  // namespace

double PathQuantity() {
    if (IsenthalpicFlag) return SystemEnthalpy;
    if (IsentropicFlag) return SystemEntropy;
    if (IsochoricFlag) return SystemVolume;
    return 0.0;
}

double FluidWater() {
    double water = 0.0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases)) {
        if (b.phase != GasPhase) continue;
        for (int j = 1; j <= b.count; ++j)
            water = add(water, mul(mul(ComponentMoles(b.Unknown(j)), EndmemberStoich(GasPhase, j, H2OLiquid)),
                                   MnrlMW(H2OLiquid)));
    }
    return water;
}

WrittenLiquid EquilibriumLiquid() {
    Array1<Real, 1, NOxides> oxides;
    ComponentsToOxideWt(ComponentMoles, oxides);
    WrittenLiquid l;
    for (int i = 1; i <= NOxides; ++i) l.mass += oxides(i);
    if (l.mass > 0.0) {
        l.silica = 100.0 * oxides(SiO2Oxide) / l.mass;
        l.iron = 100.0 * (oxides(FeOOxide) + oxides(Fe2O3Oxide)) / l.mass;
        l.water = 100.0 * oxides(H2OOxide) / l.mass;
    }
    return l;
}

StepJudgement JudgeStep(const LastWritten& last, double Target, const std::string& BrokenFault) {
    StepJudgement j;
    if (!BrokenFault.empty()) {
        j.grade = StepGrade::Broken;
        j.message = brokenMessage(last, BrokenFault);
        return j;
    }
    const WrittenLiquid l = EquilibriumLiquid();
    // Every leap says whether it left a phase out far supersaturated: of
    // two states of a step that stops the run, the tries prefer the one
    // that does not, where its liquid has left the liquid model.
    if (notSilicateLiquid(l)) {
        j.grade = StepGrade::Leapt;
        j.message = notSilicateMessage(last, l);
        judgeLeftOut(j);
        j.liquidOutsideModel = true;
        return j;
    }
    if (liquidGivenBack(last, l) && !settledBesideAFluid()) {
        j.grade = StepGrade::Leapt;
        j.message = givenBackMessage(last, l);
        judgeLeftOut(j);
        return j;
    }
    const bool judged = last.steps > 0 && SystemMass > 0.0;
    const bool liquidLeapt = judged && (silicaLeapt(last, l) || liquidGrew(last, l));
    if (liquidLeapt || (judged && offEquilibriumSurface(last))) {
        j.grade = StepGrade::Leapt;
        j.message = leapMessage(last, l);
        j.continuesOpenToOxygen = !liquidLeapt && OxygenBuffer != "Absent" && !offEquilibriumSurface(last, true);
        if (j.continuesOpenToOxygen) j.listedPhaseOff = listedPhaseOff();
        judgeLeftOut(j);
        return j;
    }
    if (last.steps > 0 && isochoreHeldAtItsStop(Target)) {
        j.grade = StepGrade::OffPath;
        j.pastStop = true;
        return j;
    }
    const PathFault fault = pathFault(last, Target);
    if (fault != PathFault::None) {
        j.grade = StepGrade::OffPath;
        j.pastStop = fault == PathFault::Missed && targetPastTheStop(Target);
        if (!j.pastStop) j.message = offPathMessage(last, Target, fault);
        return j;
    }
    j.listedPhaseOff = listedPhaseOff();
    judgeLeftOut(j);
    j.grade = unsettled(j.listedPhaseOff) ? StepGrade::Unsettled : StepGrade::Sound;
    return j;
}

}  // namespace orva
