// Redox buffering at the top of each step of a run, and the estimate of the
// sulfur fugacity.
//
// With an oxygen buffer chosen, the liquid's Fe2O3 and FeO are reset to the
// buffer's ratio and the same change of ferric iron is carried into the
// system's bulk composition through the exchange
//     Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2
// among the liquid components; the oxygen released or taken up changes the
// system's mass. Without a buffer ("Absent") the liquid's own Fe2O3/FeO gives
// log fO2 and nothing changes.
#pragma once

#include "common/Arrays.h"
#include "models/SulfurFugacity.h"

namespace orva {

// The step's buffering and log fS2 estimate at CurrentT (K), CurrentP (bar)
// with the buffer named by OxygenBuffer. Changes LiquidWt of Fe2O3 and FeO,
// BulkComponents of SiO2, Fe2O3 and Fe2SiO4, SystemMass and OxideMoles; sets
// O2Added (mol, negative when removed; 0 when unbuffered) and LogFS2; sets
// LogfO2 when the liquid gives one (it keeps its previous value otherwise).
// LiquidOxideX(1..15) receives the liquid's oxide mole fractions when the
// estimate is made. LeastShare: see CarryFerricChange.
void RedoxBuffering(double& O2Added, double& LogfO2, double& LogFS2, Vec<Real> LiquidOxideX,
                    double LeastShare = 0.0);

// The liquid whose oxide grams Grams(1..15) holds, set to the buffer named
// by OxygenBuffer at CurrentT, CurrentP: its Fe2O3 and FeO are rewritten
// (grams), LogfO2 receives the buffer's log fO2, and the result is the mol
// of Fe2O3 reduced in it (negative: oxidised), 0 when it has too little
// iron or silica for a ratio (then nothing changes). The buffer's relation
// and its cut-offs work on the liquid's wt%, whatever its mass. Outside the
// conditions where the buffers are defined (BufferConditionsValid) nothing
// changes either, after FeRedox's warning, and AbortFlag is set: the run
// stops there.
double BufferLiquid(Vec<Real> Grams, double& LogfO2);

// The mol of Fe2O3 whose reduction (negative: oxidation) puts the liquid
// whose oxide grams Grams(1..15) holds on ln fO2 = L at CurrentT, CurrentP,
// as BufferLiquid would but without FeRedox's cut-offs: a liquid on a
// buffer as reducing as Fe-FeO holds less than 0.01 wt% of Fe2O3, one on
// Hm-Mt less than 0.01 wt% of FeO, and written as nothing either would
// leave the liquid no ratio to hold. Its own Fe2O3 may be nothing or,
// where its sulfide holds more iron than its ferric component, below
// nothing: the buffer divides its iron all the same. NaN where the liquid
// holds too little iron or silica for a ratio, or the buffers are not
// defined at T and P.
double FerricChangeToBuffer(Vec<Real> Grams, double L);

// The log fO2 of the liquid whose oxide grams Grams(1..15) holds, from its
// Fe2O3/FeO at CurrentT, CurrentP; false (LogfO2 untouched) when it holds
// too little of either for a ratio (judged on its wt%).
bool LiquidLogfO2(Vec<Real> Grams, double& LogfO2);

// The exchange above for dn mol of Fe2O3 reduced in the liquid (negative:
// oxidised), carried into BulkComponents as far as the system's SiO2,
// Fe2O3 and Fe2SiO4 allow; O2Added receives the mol of O2 added to the
// system. SystemMass is not touched. A positive LeastShare keeps that share
// of the bulk's iron (mol of Fe2O3 and Fe2SiO4) on either side of the
// exchange, the change cut back to what lies beyond it: a step whose
// equilibrium is open to oxygen moves the bulk along the same reaction,
// and a bulk left with none of one side has no move left (an assimilating
// trachyte on Hm-Mt, its whole mixture buffered at the top of each step,
// had all its Fe2SiO4 oxidised once and its liquid written 9.5 log units
// above the buffer). With 0 the bulk gives all it holds, down to nothing.
void CarryFerricChange(double dn, double& O2Added, double LeastShare = 0.0);

// CarryFerricChange, with the oxygen's mass (32 g/mol of O2) added to
// SystemMass.
void ExchangeOxygen(double dn, double& O2Added, double LeastShare = 0.0);

// The log fS2 estimate and its thresholds: models/SulfurFugacity.h.

}  // namespace orva
