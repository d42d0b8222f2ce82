// The assimilants' enthalpy, entropy and volume per 100 g, and the solid
// assimilant's oxide composition.
//
// The liquid assimilant is a silicate liquid of the entered oxides: its
// partial molar enthalpies and entropies come from the liquid model and its
// volume from the liquid components' standard-state volumes, all at its own
// temperature (below the liquidus: a supercooled liquid). The solid
// assimilant is an ideal mechanical mixture of ideal solutions: each phase is
// given by its mass and its end-member mole fractions, and
// H = sum n H°, S = sum n (S° - R ln X), V = sum n V°, referred to 100 g by
// the oxide gram total.
//
// Units: J, J/K and J/bar per 100 g of assimilant; T in K, P in bar.
// Failures are shown in a message box; the liquid routine also sets
// AbortFlag, the solid routine only on a fraction sum that is not 1. A
// run-time fault passes to the caller (the run driver reports it through
// its own handler).
//
// Both routines call Gibbs at the assimilant's temperature and so leave the
// standard-state arrays there; the equilibrium engine recomputes them at the
// start of its next call. They never touch the run's liquid (LiquidMass,
// LiquidWt and the liquid's working vectors).
#pragma once

namespace orva {

// Where the property routines compute (bounds included).
inline constexpr double LiquidAssimilantTMin = 573.15;   // K
inline constexpr double LiquidAssimilantTMax = 3273.15;  // K
inline constexpr double LiquidAssimilantPMin = 1.0;      // bar
inline constexpr double LiquidAssimilantPMax = 100000.0; // bar
inline constexpr double SolidAssimilantTMin = 273.15;    // K
inline constexpr double SolidAssimilantTMax = 2000.0;    // K
inline constexpr double SolidAssimilantPMin = 1.0;       // bar
inline constexpr double SolidAssimilantPMax = 30000.0;   // bar

// LiqAssimH, LiqAssimS, LiqAssimV of the liquid assimilant (LiqAssimOxides
// at LiqAssimT) at pressure Pb. The oxides need not sum to 100. Clears
// AbortFlag first; T or P out of range, or no SiO2: a warning, AbortFlag set
// and the properties unchanged. A composition that the conversions cannot
// make into liquid components: their own report, AbortFlag set, the
// properties unchanged. True when the properties were computed and AbortFlag
// is clear.
bool LiquidProperties(double Pb);

// SolAssimOxides, SolAssimH, SolAssimS, SolAssimV of the solid assimilant
// (the flagged phases 1..37 of AssimPhase with AssimPhaseMass and
// AssimPhaseX at SolAssimT) at pressure Pb. T or P out of range: a warning
// and nothing changed (AbortFlag untouched). A flagged phase whose fractions
// do not sum to 1 within 0.00001: a message naming it, AbortFlag set, the
// oxides unchanged and H, S, V holding the sums of the phases before it.
// True when everything was computed.
bool SolidProperties(double Pb);

// "Norm to 100%": SolidMassTotal is the solid-mass total the window shows
// (the sum of the 37 phase masses at its last refresh, two decimals). Checks
// the phases with SolidProperties at Pb, then scales AssimPhaseMass(1..37)
// to a sum of 100 g. A shown total not above 0: a warning and no change.
void NormalizeSolid(double Pb, double SolidMassTotal);

}  // namespace orva
