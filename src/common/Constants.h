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
// The minimiser's unknowns (the liquid components, then the end-members of
// the listed phases): the capacity of ComponentMoles, of the minimiser's
// point, gradient and work vectors. An assemblage that needs more ends its
// equilibrium with a reported subscript fault.
inline constexpr int MaxUnknowns = 55;

// Gas constant, J/(mol K).
inline constexpr double R = 8.3143;
// Reference temperature of the standard states, K.
inline constexpr double TRef = 298.15;
// 0 degrees Celsius, K: temperatures are held in kelvin and shown in Celsius.
inline constexpr double ZeroCelsius = 273.15;
// ln 10 as the program takes it, 2.303 (not 2.302585...): the redox and
// viscosity relations were fitted with it, and every decimal logarithm the
// program shows is a natural one divided by it.
inline constexpr double Ln10Rounded = 2.303;

// The liquid's share of the system's mass below which it is nearly used up:
// the run driver's messages name such a liquid, and the minimiser keeps an
// assemblage resumed beside it through cycles that run out of iterations.
inline constexpr double NearlyNoLiquid = 0.10;

// The share of the bulk's moles (of its liquid components) within which a
// departure of an amount from the mass balance, or below nothing, is the
// rounding of the minimiser's sums: the minimiser's liquid takes such a
// departure, and the report reads such an amount as nothing.
inline constexpr double BulkRoundingShare = 1e-12;

// Sentinels of PhaseAffinity.
inline constexpr double AffinityNotEvaluated = 1e6;
inline constexpr double AffinityBarred = 100.0;
inline constexpr double AffinityAddThreshold = -10.0;

// The numbered entries of the shared tables. Unscoped, so that a name is the
// index itself: LiquidWt(Fe2O3Oxide), LiquidMu(H2OLiquid),
// EndmemberG0(QuartzSpecies), PhaseExcluded(GasPhase).

// Oxides, the order of the input boxes, the saved-input file and every
// output.
enum OxideIndex : int {
    SiO2Oxide = 1,
    TiO2Oxide,
    Al2O3Oxide,
    Fe2O3Oxide,
    Cr2O3Oxide,
    FeOOxide,
    MnOOxide,
    MgOOxide,
    CaOOxide,
    Na2OOxide,
    K2OOxide,
    P2O5Oxide,
    H2OOxide,
    CO2Oxide,
    SOxide,
};
static_assert(SOxide == NOxides);

// Liquid components.
enum LiquidComponentIndex : int {
    SiO2Liquid = 1,
    TiO2Liquid,
    Al2O3Liquid,
    Fe2O3Liquid,
    MgCr2O4Liquid,
    Fe2SiO4Liquid,
    MnSi05O2Liquid,  // MnSi.5O2, per half formula unit
    Mg2SiO4Liquid,
    CaSiO3Liquid,
    Na2SiO3Liquid,
    KAlSiO4Liquid,
    Ca3P2O8Liquid,  // Ca3(PO4)2
    H2OLiquid,
    CO2Liquid,
    FeSLiquid,
};
static_assert(FeSLiquid == NLiquidComponents);

// Species of the standard-state arrays: the end-member rows 1..76, then the
// liquid components as species 77..91 (LiquidSpecies). Rows 1..15 are the
// solid or fluid counterparts of the liquid components.
enum SpeciesIndex : int {
    AmorphousSilicaSpecies = 1,
    RutileSpecies,
    CorundumSpecies,
    HematiteSpecies,
    PicrochromiteSpecies,
    FayaliteSpecies,
    MnOlivineSpecies,
    ForsteriteSpecies,
    PseudowollastoniteSpecies,
    NaMetasilicateSpecies,
    KalsiliteSpecies,
    WhitlockiteSpecies,
    H2OSpecies,  // the fluid
    CO2Species,  // the fluid
    TroiliteSpecies,
    NiOlivineSpecies,
    CoOlivineSpecies,
    AlBuffoniteSpecies,
    BuffoniteSpecies,
    EsseniteSpecies,
    AlbiteSpecies,  // monoclinic
    AnorthiteSpecies,
    SanidineSpecies,
    NephelineSpecies,
    LeuciteSpecies,
    QuartzSpecies,
    TridymiteSpecies,
    CristobaliteSpecies,
    PerovskiteSpecies,
    ChromiteSpecies,
    HercyniteSpecies,
    UlvospinelSpecies,
    GeikieliteSpecies,
    PyrophaniteSpecies,
    HydroxyapatiteSpecies,
    OrthoenstatiteSpecies,
    ClinoenstatiteSpecies,
    ProtoenstatiteSpecies,
    FerrosiliteSpecies,
    MagnetiteSpecies,
    SpheneSpecies,
    AkermaniteSpecies,
    GehleniteSpecies,
    GrossularSpecies,
    SpinelSpecies,
    MuscoviteSpecies,
    PhlogopiteSpecies,
    AnniteSpecies,
    CummingtoniteSpecies,
    GruneriteSpecies,
    IlmeniteSpecies,
    MonticelliteSpecies,
    PyropeSpecies,
    AlmandineSpecies,
    AenigmatiteSpecies,
    MgTitanateSpecies,
    MgFerriteSpecies,
    JadeiteSpecies,
    CrDiopsideSpecies,
    DiopsidePigeoniteSpecies,      // the pigeonite references of the pyroxene model
    HedenbergitePigeoniteSpecies,
    EnstatitePigeoniteSpecies,
    DiopsideSpecies,
    HedenbergiteSpecies,
    PyrrhotiteSpecies,
    PyriteSpecies,
    FeSLiquidSpecies,  // FeS-Liq
    FeOSpecies,
    H2SSpecies,
    SO2Species,
    COSpecies,
    GraphiteSpecies,
    CH4Species,
    CalciteSpecies,
    DolomiteSpecies,
    AnhydriteSpecies,
};
static_assert(AnhydriteSpecies == NEndmembers && NEndmembers + NLiquidComponents == NSpecies);

// Liquid component k as a species.
constexpr int LiquidSpecies(int k) { return NEndmembers + k; }

// Phases.
enum PhaseIndex : int {
    OlivinePhase = 1,
    PlagioclasePhase,
    AlkaliFeldsparPhase,
    LowCaPyroxenePhase,
    HiCaPyroxenePhase,
    RhombOxidePhase,
    SpinelPhase,
    NephelineSSPhase,  // always excluded
    LeuciteSSPhase,    // always excluded
    MelilitePhase,
    GarnetPhase,
    HemIlmPhase,
    MtUspPhase,
    NephelinePhase,
    LeucitePhase,
    SilicaPhase,
    IlmenitePhase,
    BiotitePhase,
    CummingtonitePhase,
    AenigmatitePhase,
    RutilePhase,
    SphenePhase,
    KalsilitePhase,
    WhitlockitePhase,
    ApatitePhase,
    CorundumPhase,
    PerovskitePhase,
    MuscovitePhase,
    GasPhase,
    TroilitePhase,
    PyrrhotitePhase,
    PyritePhase,
    SulfideLiquidPhase,
    GraphitePhase,
    CalcitePhase,
    DolomitePhase,
    AnhydritePhase,
    Liquid2Phase,
};
static_assert(Liquid2Phase == NPhaseTypes);

}  // namespace orva
