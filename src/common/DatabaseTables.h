// The built-in thermodynamic database: oxides, end-members, liquid
// components, liquid interaction parameters, fluid equation-of-state
// parameters and the phase/component tables. Filled once at start-up by
// LoadThermoConstants, ThermodynamicData and LoadPhaseConstants; afterwards
// only a few phase entries are rewritten by the phase options and the
// saturation search.
#pragma once

#include <string>

#include "common/Arrays.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"

namespace orva {

// Oxides, OxideIndex 1..15.
inline Array1<FixedString<6>, 1, NOxides> OxideName;
inline Array1<Real, 1, NOxides> OxideMW;  // g/mol

// End-member rows 1..76 (Berman-form data; J, J/K, J/bar, K).
inline Array1<std::string, 1, NEndmembers> MnrlName;
inline Array1<std::string, 1, NEndmembers> MnrlFormula;
inline Array1<Real, 1, NEndmembers> MnrlMW;  // g/mol
inline Array1<Real, 1, NEndmembers> MnrlH0;  // J/mol at 298.15 K, 1 bar
inline Array1<Real, 1, NEndmembers> MnrlS0;  // J/(mol K)
inline Array1<Real, 1, NEndmembers> MnrlV0;  // J/bar
// Cp = K0 + K1 T^-1/2 + K2 T^-2 + K3 T^-3
inline Array1<Real, 1, NEndmembers> MnrlK0, MnrlK1, MnrlK2, MnrlK3;
// V = V0 [1 + V1 (P-1) + V2 (P-1)^2 + V3 (T-298.15) + V4 (T-298.15)^2]
inline Array1<Real, 1, NEndmembers> MnrlV1, MnrlV2, MnrlV3, MnrlV4;
inline Array1<Real, 1, NEndmembers> MnrlTLambda;  // K; 0 = no transition
inline Array1<Real, 1, NEndmembers> MnrlTransH;   // J/mol
inline Array1<Real, 1, NEndmembers> MnrlL1, MnrlL2;

// Liquid components, LiquidComponentIndex 1..15.
inline Array1<std::string, 1, NLiquidComponents> LiqCompName;
inline Array1<Real, 1, NLiquidComponents> LiqCompV;        // J/bar at 1673 K, 1 bar
inline Array1<Real, 1, NLiquidComponents> LiqCompTfus;     // K
inline Array1<Real, 1, NLiquidComponents> LiqCompSfus;     // J/(mol K)
inline Array1<Real, 1, NLiquidComponents> LiqCompCp;       // J/(mol K)
inline Array1<Real, 1, NLiquidComponents> LiqCompDVDT;     // J/(bar K)
inline Array1<Real, 1, NLiquidComponents> LiqCompDVDP;     // J/bar^2
inline Array1<Real, 1, NLiquidComponents> LiqCompD2VDTDP;  // J/(bar^2 K)
inline Array1<Real, 1, NLiquidComponents> LiqCompD2VDP2;   // J/bar^3

// Mixed-fluid equation of state, FluidSpeciesIndex 1..6 (of 10 slots).
inline Array1<Real, 1, NFluidSlots> DuanEps;    // K
inline Array1<Real, 1, NFluidSlots> DuanSigma;  // angstrom
inline Array2<Real, 1, NFluidSlots, 1, NFluidSlots> DuanK1, DuanK2;

// Liquid interaction parameters, J/mol.
inline Array2<Real, 1, NLiquidComponents, 1, NLiquidComponents> LiqW;
inline Array2<Real, 0, 2, 1, NLiquidComponents> LiqCO2Terms;
inline Array2<Real, 0, 1, 1, NLiquidComponents> LiqFeSTerms;

// Phases 1..38 and their components.
inline Array1<FixedString<15>, 1, NPhaseTypes> PhaseName;
inline Array1<FixedString<3>, 1, NPhaseTypes> PhaseAbbrev;
inline Array1<int, 1, NPhaseTypes> NComponents;
inline Array1<bool, 1, NPhaseTypes> IdealModel;
inline Array2<FixedString<5>, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompName;
inline Array2<int, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompIndex;  // SpeciesIndex; 0 = empty slot
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> PhaseCompMW;    // g/mol
// (phase, component, liquid component): moles of liquid component k in one
// mole of component j of phase i.
inline Array3<Real, 1, NPhaseTypes, 1, MaxPhaseComponents, 1, NLiquidComponents> EndmemberStoich;

// Trace elements 1..40.
inline Array1<FixedString<2>, 1, NTraceElements> TraceSymbol;

// Empties every table of the database (as before the loaders ran).
void ClearDatabaseTables();

}  // namespace orva
