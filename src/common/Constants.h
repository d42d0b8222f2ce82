// Sizes of the shared tables and physical constants used throughout.
#pragma once

namespace orva {

inline constexpr int NOxides = 15;            // OxideIndex 1..15
inline constexpr int NLiquidComponents = 15;  // LiquidComponentIndex 1..15
inline constexpr int NEndmembers = 76;        // EndmemberRow 1..76
inline constexpr int NSpecies = 91;           // SpeciesIndex: 1..76 end-members, 77..91 liquid components
inline constexpr int NPhaseTypes = 38;        // PhaseIndex 1..38
inline constexpr int MaxPhaseComponents = 15; // ComponentSlot 1..15
inline constexpr int NTraceElements = 40;     // TraceElementIndex 1..40
inline constexpr int NFluidSlots = 10;        // FluidSpeciesIndex 1..6 used of 10
inline constexpr int MaxSolidPhases = 15;     // phases besides the liquid
inline constexpr int MaxUnknowns = 55;

// Gas constant, J/(mol K).
inline constexpr double R = 8.3143;
// Reference temperature of the standard states, K.
inline constexpr double TRef = 298.15;

// Sentinels of PhaseAffinity.
inline constexpr double AffinityNotEvaluated = 1e6;
inline constexpr double AffinityBarred = 100.0;
inline constexpr double AffinityAddThreshold = -10.0;

// Phase numbers named in the code.
inline constexpr int OlivinePhase = 1;
inline constexpr int PlagioclasePhase = 2;
inline constexpr int AlkaliFeldsparPhase = 3;
inline constexpr int LowCaPyroxenePhase = 4;
inline constexpr int HiCaPyroxenePhase = 5;
inline constexpr int RhombOxidePhase = 6;
inline constexpr int SpinelPhase = 7;
inline constexpr int GarnetPhase = 11;
inline constexpr int HemIlmPhase = 12;
inline constexpr int MtUspPhase = 13;
inline constexpr int SilicaPhase = 16;
inline constexpr int GasPhase = 29;
inline constexpr int Liquid2Phase = 38;

}  // namespace orva
