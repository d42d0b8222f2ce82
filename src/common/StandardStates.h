// Standard-state properties at the T and P of the last Gibbs call.
//
// Written by Gibbs at each temperature and pressure; read by the models, the
// engine, output and tools.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Working values of two routes of Gibbs, kept here with the standard states
// so that a reset of the shared state reaches them.
//
// The albite order-disorder correction (database/AlbiteOrder): AlbQ, the
// order parameters at which every expansion and derivative routine is
// evaluated (1 full order, 0 full disorder), written only by
// AlbiteOrderState; AlbT, the temperature (K) of the coefficients of
// AlbiteOrderEnthalpy and AlbiteOrderEntropy.

// The fluid species' ideal-gas data (database/FluidSpecies): enthalpy of
// formation Hf (J/mol) and entropy S0 (J/(mol K)) at 298.15 K and 1 bar, and
// the heat capacity Cp = a + b T + c/T^2 + d T^2 + e/T^3 + f/T^1/2 + g/T
// (J/(mol K)). FluidGasData holds those of the species last named to
// GibbsFluidSpecies, read by GasStandardState.
struct GasData {
    double Hf = 0, S0 = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
};
using AlbPair = Array1<double, 1, 2>;

// Everything Gibbs writes, declared once, so that a reset of the shared
// state (ClearEngineTables) is its default value.
struct StandardStateTables {
    // Species 1..91: 1..76 the end-member rows, 77..91 the liquid components.
    Array1<Real, 1, NSpecies> endmemberG0;   // J/mol
    Array1<Real, 1, NSpecies> endmemberH0;   // J/mol
    Array1<Real, 1, NSpecies> endmemberS0;   // J/(mol K)
    Array1<Real, 1, NSpecies> endmemberV0;   // J/bar
    Array1<Real, 1, NSpecies> endmemberCp0;  // J/(mol K)

    // Liquid components 1..15. liquidH0 and liquidS0 are 1-bar values; the
    // pressure term enters liquidG0 and liquidV only.
    Array1<Real, 1, NLiquidComponents> liquidG0;
    Array1<Real, 1, NLiquidComponents> liquidH0;
    Array1<Real, 1, NLiquidComponents> liquidS0;
    Array1<Real, 1, NLiquidComponents> liquidV;
    Array1<Real, 1, NLiquidComponents> liquidCp0;

    // Gibbs energy of O2 gas at the last Gibbs temperature and 1 bar
    // (enthalpy 0 and entropy 205.15 J/(mol K) at 298.15 K), read by the
    // oxygen buffers.
    Real gO2;

    // The routes' working values (above).
    AlbPair albQ;
    double albT = 0.0;
    GasData fluidGasData;
};

inline StandardStateTables StandardStateValues;

// A first-order transition part of the way through. Written by the path
// search of the engine (PathConstraints), read by Gibbs; reset with the
// tables.
//
// A standard state that steps in H, S and V at one temperature (nepheline
// at 1180.15 K, a row's lambda step, quartz between its low and high forms)
// or whose phase goes over from one polymorph to another (silica, the
// low-Ca pyroxene's enstatite) holds both forms side by side at the
// transition, in any proportion, at one G: there the system's H, S and V
// take every value between the two sides'. At exactly (Tk, Pb) Gibbs gives
// every species the mix of its standard states at the two ends of a
// bracket a few thousandths of a degree (hundredths of a bar) wide across
// the transition, share of it from the end (TkTo, PbTo), and a polymorph
// that the two ends choose differently the mix of the two choices.
struct TransitionShare {
    bool active = false;
    double Tk = 0.0, Pb = 0.0;
    double share = 0.0;
    double TkFrom = 0.0, PbFrom = 0.0, TkTo = 0.0, PbTo = 0.0;
};
inline TransitionShare StandardStateShare;

// The tables under the names the models and the engine give them.
inline Array1<Real, 1, NSpecies>& EndmemberG0 = StandardStateValues.endmemberG0;
inline Array1<Real, 1, NSpecies>& EndmemberH0 = StandardStateValues.endmemberH0;
inline Array1<Real, 1, NSpecies>& EndmemberS0 = StandardStateValues.endmemberS0;
inline Array1<Real, 1, NSpecies>& EndmemberV0 = StandardStateValues.endmemberV0;
inline Array1<Real, 1, NSpecies>& EndmemberCp0 = StandardStateValues.endmemberCp0;
inline Array1<Real, 1, NLiquidComponents>& LiquidG0 = StandardStateValues.liquidG0;
inline Array1<Real, 1, NLiquidComponents>& LiquidH0 = StandardStateValues.liquidH0;
inline Array1<Real, 1, NLiquidComponents>& LiquidS0 = StandardStateValues.liquidS0;
inline Array1<Real, 1, NLiquidComponents>& LiquidV = StandardStateValues.liquidV;
inline Array1<Real, 1, NLiquidComponents>& LiquidCp0 = StandardStateValues.liquidCp0;
inline Real& GO2 = StandardStateValues.gO2;
inline AlbPair& AlbQ = StandardStateValues.albQ;
inline double& AlbT = StandardStateValues.albT;
inline GasData& FluidGasData = StandardStateValues.fluidGasData;

}  // namespace orva
