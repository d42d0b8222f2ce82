// The phases that can join the silicate liquid and their end-member
// components: for each component its short name, the species that stands
// for it, its molar mass (g/mol) and its make-up in moles of the 15 liquid
// components, the mass-balance matrix of the equilibrium engine. Also the
// default component counts and activity-model switches, and the symbols of
// the trace elements.
//
// Stoichiometries are written in liquid components, so oxygen and iron are
// balanced through SiO2, Fe2O3 and Fe2SiO4: a sulfide, carbon or gas
// component carries the Fe2O3 - Fe2SiO4 couple that takes up its excess or
// missing oxygen. Calcite and dolomite weigh what their liquid components
// weigh, 0.09 and 0.18 g/mol less than their rows (whose 100.1794 g/mol is
// no CaCO3): weighed by their rows, the system's written mass grew by a
// thousandth of every gram of carbonate in it, apart from its books.
#include "database/PhaseConstants.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "common/Constants.h"
#include "common/DatabaseTables.h"

namespace orva {

namespace {

// Writes the full row of 15 coefficients of component j of phase i: the
// listed liquid components with their coefficients, every other one 0.
void stoich(int i, int j, std::initializer_list<std::pair<LiquidComponentIndex, double>> terms) {
    std::array<double, NLiquidComponents + 1> row{};
    for (const auto& [k, c] : terms) row[static_cast<std::size_t>(k)] = c;
    for (int k = 1; k <= NLiquidComponents; ++k) EndmemberStoich(i, j, k) = row[static_cast<std::size_t>(k)];
}

// Component j of phase i stands for end-member row `species` and weighs what
// that row weighs.
void component(int i, int j, std::string_view name, int species) {
    PhaseCompMW(i, j) = MnrlMW(species);
    PhaseCompIndex(i, j) = species;
    PhaseCompName(i, j) = name;
}

// Component j of phase i weighed by its make-up in the liquid components,
// which is what the mass balance conserves.
void componentOfItsMakeUp(int i, int j, std::string_view name, int species) {
    component(i, j, name, species);
    PhaseCompMW(i, j) = ComponentMakeUpMass(i, j);
}

// An olivine component on a whole formula unit (M2SiO4) built on a
// half-formula row: twice the row's molar mass.
void halfFormulaComponent(int i, int j, std::string_view name, int species) {
    PhaseCompMW(i, j) = 2.0 * MnrlMW(species);
    PhaseCompIndex(i, j) = species;
    PhaseCompName(i, j) = name;
}

}  // namespace

void LoadPhaseConstants() {
    // The ideal model is the default for every phase but olivine and low-Ca
    // pyroxene, whose own models are always used.
    for (int i = 1; i <= NPhaseTypes; ++i) IdealModel(i) = true;
    IdealModel(OlivinePhase) = false;
    IdealModel(LowCaPyroxenePhase) = false;

    // Make-up of each component in liquid components (may be negative).
    EndmemberStoich.clear();
    // Olivine
    stoich(OlivinePhase, 1, {{Mg2SiO4Liquid, 1}});  // fo
    stoich(OlivinePhase, 2, {{Fe2SiO4Liquid, 1}});  // fa
    stoich(OlivinePhase, 3, {{MnSi05O2Liquid, 2}});  // Mn-ol
    stoich(OlivinePhase, 4, {});  // Ni-ol
    stoich(OlivinePhase, 5, {});  // Ca-ol
    // Plagioclase
    stoich(PlagioclasePhase, 1, {{SiO2Liquid, 1}, {Al2O3Liquid, 1}, {CaSiO3Liquid, 1}});  // an
    stoich(PlagioclasePhase, 2, {{SiO2Liquid, 2.5}, {Al2O3Liquid, 0.5}, {Na2SiO3Liquid, 0.5}});  // ab
    stoich(PlagioclasePhase, 3, {{SiO2Liquid, 2}, {KAlSiO4Liquid, 1}});  // or
    // AlkaliFeldspar
    stoich(AlkaliFeldsparPhase, 1, {{SiO2Liquid, 2}, {KAlSiO4Liquid, 1}});  // or
    // LowCaPyroxene
    stoich(LowCaPyroxenePhase, 1, {{SiO2Liquid, 1}, {Mg2SiO4Liquid, 1}});  // en
    stoich(LowCaPyroxenePhase, 2, {{SiO2Liquid, 1}, {Fe2SiO4Liquid, 1}});  // fs
    stoich(LowCaPyroxenePhase, 3, {{SiO2Liquid, 0.5}, {MgCr2O4Liquid, 1}, {Mg2SiO4Liquid, -0.5}, {CaSiO3Liquid, 1}});  // CCrTs
    // HiCaPyroxene
    stoich(HiCaPyroxenePhase, 1, {{SiO2Liquid, 0.5}, {Mg2SiO4Liquid, 0.5}, {CaSiO3Liquid, 1}});  // di
    stoich(HiCaPyroxenePhase, 2, {{SiO2Liquid, 0.5}, {Fe2SiO4Liquid, 0.5}, {CaSiO3Liquid, 1}});  // hd
    stoich(HiCaPyroxenePhase, 3, {{SiO2Liquid, 1}, {Mg2SiO4Liquid, 1}});  // cen
    stoich(HiCaPyroxenePhase, 4, {{SiO2Liquid, 1}, {Fe2SiO4Liquid, 1}});  // fs
    // Rhomb Oxide
    stoich(RhombOxidePhase, 1, {{SiO2Liquid, -0.5}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // ilm
    stoich(RhombOxidePhase, 2, {{SiO2Liquid, -0.5}, {TiO2Liquid, 1}, {Mg2SiO4Liquid, 0.5}});  // gkl
    stoich(RhombOxidePhase, 3, {{SiO2Liquid, -0.5}, {TiO2Liquid, 1}, {MnSi05O2Liquid, 1}});  // pph
    stoich(RhombOxidePhase, 4, {{Fe2O3Liquid, 1}});  // hm
    // Spinel
    stoich(SpinelPhase, 1, {{SiO2Liquid, -0.5}, {Al2O3Liquid, 1}, {Mg2SiO4Liquid, 0.5}});  // spn
    stoich(SpinelPhase, 2, {{MgCr2O4Liquid, 1}, {Fe2SiO4Liquid, 0.5}, {Mg2SiO4Liquid, -0.5}});  // cmt
    stoich(SpinelPhase, 3, {{SiO2Liquid, -1}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 1}});  // usp
    stoich(SpinelPhase, 4, {{SiO2Liquid, -0.5}, {Fe2O3Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // mt
    stoich(SpinelPhase, 5, {{SiO2Liquid, -0.5}, {Al2O3Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // hrcn
    stoich(SpinelPhase, 6, {{SiO2Liquid, -1}, {TiO2Liquid, 1}, {Mg2SiO4Liquid, 1}});  // mgtnt
    stoich(SpinelPhase, 7, {{SiO2Liquid, -0.5}, {Fe2O3Liquid, 1}, {Mg2SiO4Liquid, 0.5}});  // mgfer
    stoich(SpinelPhase, 8, {{MgCr2O4Liquid, 1}});  // mgcmt
    // NephelineSS
    stoich(NephelineSSPhase, 1, {{SiO2Liquid, 0.5}, {Al2O3Liquid, 0.5}, {Na2SiO3Liquid, 0.5}});  // ne
    // LeuciteSS
    stoich(LeuciteSSPhase, 1, {{SiO2Liquid, 1}, {KAlSiO4Liquid, 1}});  // lc
    // Melilite
    stoich(MelilitePhase, 1, {{SiO2Liquid, -0.5}, {Mg2SiO4Liquid, 0.5}, {CaSiO3Liquid, 2}});  // aker
    stoich(MelilitePhase, 2, {{SiO2Liquid, -1}, {Al2O3Liquid, 1}, {CaSiO3Liquid, 2}});  // gehl
    // Garnet
    stoich(GarnetPhase, 1, {{Al2O3Liquid, 1}, {CaSiO3Liquid, 3}});  // gros
    stoich(GarnetPhase, 2, {{SiO2Liquid, 1.5}, {Al2O3Liquid, 1}, {Mg2SiO4Liquid, 1.5}});  // pyr
    stoich(GarnetPhase, 3, {{SiO2Liquid, 1.5}, {Al2O3Liquid, 1}, {Fe2SiO4Liquid, 1.5}});  // alm
    // Hem-Ilm
    stoich(HemIlmPhase, 1, {{SiO2Liquid, -0.5}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // ilm
    stoich(HemIlmPhase, 2, {{Fe2O3Liquid, 1}});  // hem
    // Mt-Usp
    stoich(MtUspPhase, 1, {{SiO2Liquid, -0.5}, {Fe2O3Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // mt
    stoich(MtUspPhase, 2, {{SiO2Liquid, -1}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 1}});  // usp
    // Nephaline(pure)
    stoich(NephelinePhase, 1, {{SiO2Liquid, 0.5}, {Al2O3Liquid, 0.5}, {Na2SiO3Liquid, 0.5}});  // ne
    // Leucite (pure)
    stoich(LeucitePhase, 1, {{SiO2Liquid, 1}, {KAlSiO4Liquid, 1}});  // le
    // Silica
    stoich(SilicaPhase, 1, {{SiO2Liquid, 1}});  // qtz
    // Ilmenite
    stoich(IlmenitePhase, 1, {{SiO2Liquid, -0.5}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 0.5}});  // ilm
    // Biotite
    stoich(BiotitePhase, 1, {{SiO2Liquid, 0.5}, {Mg2SiO4Liquid, 1.5}, {KAlSiO4Liquid, 1}, {H2OLiquid, 1}});  // ph
    stoich(BiotitePhase, 2, {{SiO2Liquid, 0.5}, {Fe2SiO4Liquid, 1.5}, {KAlSiO4Liquid, 1}, {H2OLiquid, 1}});  // ann
    // Cummingtonite
    stoich(CummingtonitePhase, 1, {{SiO2Liquid, 4.5}, {Mg2SiO4Liquid, 3.5}, {H2OLiquid, 1}});  // cumm
    stoich(CummingtonitePhase, 2, {{SiO2Liquid, 4.5}, {Fe2SiO4Liquid, 3.5}, {H2OLiquid, 1}});  // grun
    // Aenigmatite
    stoich(AenigmatitePhase, 1, {{SiO2Liquid, 2.5}, {TiO2Liquid, 1}, {Fe2SiO4Liquid, 2.5}, {Na2SiO3Liquid, 1}});  // aenig
    // Rutile
    stoich(RutilePhase, 1, {{TiO2Liquid, 1}});  // rut
    // Sphene
    stoich(SphenePhase, 1, {{TiO2Liquid, 1}, {CaSiO3Liquid, 1}});  // sph
    // Kalsilite
    stoich(KalsilitePhase, 1, {{KAlSiO4Liquid, 1}});  // kals
    // Whitlockite
    stoich(WhitlockitePhase, 1, {{Ca3P2O8Liquid, 1}});  // whit
    // Apatite
    stoich(ApatitePhase, 1, {{SiO2Liquid, -0.5}, {CaSiO3Liquid, 0.5}, {Ca3P2O8Liquid, 1.5}, {H2OLiquid, 0.5}});  // OH-ap
    // Corundum
    stoich(CorundumPhase, 1, {{Al2O3Liquid, 1}});  // cor
    // Perovskite
    stoich(PerovskitePhase, 1, {{SiO2Liquid, -1}, {TiO2Liquid, 1}, {CaSiO3Liquid, 1}});  // per
    // Muscovite
    stoich(MuscovitePhase, 1, {{SiO2Liquid, 2}, {Al2O3Liquid, 1}, {KAlSiO4Liquid, 1}, {H2OLiquid, 1}});  // mu
    // Gas
    stoich(GasPhase, 1, {{H2OLiquid, 1}});  // H2O
    stoich(GasPhase, 2, {{CO2Liquid, 1}});  // CO2
    stoich(GasPhase, 3, {{SiO2Liquid, 0.5}, {Fe2SiO4Liquid, -0.5}, {H2OLiquid, 1}, {FeSLiquid, 1}});  // H2S
    stoich(GasPhase, 4, {{SiO2Liquid, 3.5}, {Fe2O3Liquid, 3}, {Fe2SiO4Liquid, -3.5}, {FeSLiquid, 1}});  // SO2
    stoich(GasPhase, 5, {{SiO2Liquid, -1}, {Fe2O3Liquid, -1}, {Fe2SiO4Liquid, 1}, {CO2Liquid, 1}});  // CO
    stoich(GasPhase, 6, {{SiO2Liquid, -4}, {Fe2O3Liquid, -4}, {Fe2SiO4Liquid, 4}, {H2OLiquid, 2}, {CO2Liquid, 1}});  // CH4
    // Troilite
    stoich(TroilitePhase, 1, {{FeSLiquid, 1}});  // tro
    // Pyrrhotite
    stoich(PyrrhotitePhase, 1, {{FeSLiquid, 1}});  // po
    // Pyrite
    stoich(PyritePhase, 1, {{SiO2Liquid, 1.5}, {Fe2O3Liquid, 1}, {Fe2SiO4Liquid, -1.5}, {FeSLiquid, 2}});  // py
    // Sulfide liquid
    stoich(SulfideLiquidPhase, 1, {{FeSLiquid, 1}});  // FeS
    stoich(SulfideLiquidPhase, 2, {{SiO2Liquid, -0.5}, {Fe2SiO4Liquid, 0.5}});  // FeO
    // Graphite
    stoich(GraphitePhase, 1, {{SiO2Liquid, -2}, {Fe2O3Liquid, -2}, {Fe2SiO4Liquid, 2}, {CO2Liquid, 1}});  // C
    // Calcite
    stoich(CalcitePhase, 1, {{SiO2Liquid, -1}, {CaSiO3Liquid, 1}, {CO2Liquid, 1}});  // cc
    // Dolomite
    stoich(DolomitePhase, 1, {{SiO2Liquid, -1.5}, {Mg2SiO4Liquid, 0.5}, {CaSiO3Liquid, 1}, {CO2Liquid, 2}});  // dolo
    // Anhydrite
    stoich(AnhydritePhase, 1, {{SiO2Liquid, 3.5}, {Fe2O3Liquid, 4}, {Fe2SiO4Liquid, -4.5}, {CaSiO3Liquid, 1}, {FeSLiquid, 1}});  // anhy
    // Liquid2: each component is one liquid component.
    for (int k = 1; k <= NLiquidComponents; ++k) EndmemberStoich(Liquid2Phase, k, k) = 1.0;

    PhaseName(OlivinePhase) = "Olivine";
    PhaseName(PlagioclasePhase) = "Plagioclase";
    PhaseName(AlkaliFeldsparPhase) = "AlkaliFeldspar";
    PhaseName(LowCaPyroxenePhase) = "LowCaPyroxene";
    PhaseName(HiCaPyroxenePhase) = "HiCaPyroxene";
    PhaseName(RhombOxidePhase) = "Rhomb Oxide";
    PhaseName(SpinelPhase) = "Spinel";
    PhaseName(NephelineSSPhase) = "NephelineSS";
    PhaseName(LeuciteSSPhase) = "LeuciteSS";
    PhaseName(MelilitePhase) = "Melilite";
    PhaseName(GarnetPhase) = "Garnet";
    PhaseName(HemIlmPhase) = "Hem-Ilm";
    PhaseName(MtUspPhase) = "Mt-Usp";
    PhaseName(NephelinePhase) = "Nephaline(pure)";
    PhaseName(LeucitePhase) = "Leucite (pure)";
    PhaseName(SilicaPhase) = "Silica";
    PhaseName(IlmenitePhase) = "Ilmenite";
    PhaseName(BiotitePhase) = "Biotite";
    PhaseName(CummingtonitePhase) = "Cummingtonite";
    PhaseName(AenigmatitePhase) = "Aenigmatite";
    PhaseName(RutilePhase) = "Rutile";
    PhaseName(SphenePhase) = "Sphene";
    PhaseName(KalsilitePhase) = "Kalsilite";
    PhaseName(WhitlockitePhase) = "Whitlockite";
    PhaseName(ApatitePhase) = "Apatite";
    PhaseName(CorundumPhase) = "Corundum";
    PhaseName(PerovskitePhase) = "Perovskite";
    PhaseName(MuscovitePhase) = "Muscovite";
    PhaseName(GasPhase) = "Gas";
    PhaseName(TroilitePhase) = "Troilite";
    PhaseName(PyrrhotitePhase) = "Pyrrhotite";
    PhaseName(PyritePhase) = "Pyrite";
    PhaseName(SulfideLiquidPhase) = "Sulfide liquid";
    PhaseName(GraphitePhase) = "Graphite";
    PhaseName(CalcitePhase) = "Calcite";
    PhaseName(DolomitePhase) = "Dolomite";
    PhaseName(AnhydritePhase) = "Anhydrite";
    PhaseName(Liquid2Phase) = "Liquid2";

    PhaseAbbrev(OlivinePhase) = "ol";
    PhaseAbbrev(PlagioclasePhase) = "pl";
    PhaseAbbrev(AlkaliFeldsparPhase) = "af";
    // LowCaPyroxene's and Silica's: SetSearchedPhaseDefaults.
    PhaseAbbrev(HiCaPyroxenePhase) = "cpx";
    PhaseAbbrev(RhombOxidePhase) = "rox";
    PhaseAbbrev(SpinelPhase) = "sp";
    PhaseAbbrev(NephelineSSPhase) = "ne";
    PhaseAbbrev(LeuciteSSPhase) = "le";
    PhaseAbbrev(MelilitePhase) = "mel";
    PhaseAbbrev(GarnetPhase) = "gnt";
    PhaseAbbrev(HemIlmPhase) = "rox";
    PhaseAbbrev(MtUspPhase) = "mt";
    PhaseAbbrev(NephelinePhase) = "ne";
    PhaseAbbrev(LeucitePhase) = "le";
    PhaseAbbrev(IlmenitePhase) = "ilm";
    PhaseAbbrev(BiotitePhase) = "bt";
    PhaseAbbrev(CummingtonitePhase) = "hb";
    PhaseAbbrev(AenigmatitePhase) = "ae";
    PhaseAbbrev(RutilePhase) = "rut";
    PhaseAbbrev(SphenePhase) = "sph";
    PhaseAbbrev(KalsilitePhase) = "kal";
    PhaseAbbrev(WhitlockitePhase) = "wkt";
    PhaseAbbrev(ApatitePhase) = "ap";
    PhaseAbbrev(CorundumPhase) = "cor";
    PhaseAbbrev(PerovskitePhase) = "per";
    PhaseAbbrev(MuscovitePhase) = "mus";
    PhaseAbbrev(GasPhase) = "gas";
    PhaseAbbrev(TroilitePhase) = "tro";
    PhaseAbbrev(PyrrhotitePhase) = "po";
    PhaseAbbrev(PyritePhase) = "py";
    PhaseAbbrev(SulfideLiquidPhase) = "ISL";
    PhaseAbbrev(GraphitePhase) = "C";
    PhaseAbbrev(CalcitePhase) = "cc";
    PhaseAbbrev(DolomitePhase) = "dol";
    PhaseAbbrev(AnhydritePhase) = "anh";
    PhaseAbbrev(Liquid2Phase) = "lq2";

    // Default component counts and the components. Some phases get more
    // components than their default count so that the phase options can raise
    // the count without new data.

    // Olivine
    NComponents(OlivinePhase) = 2;
    component(OlivinePhase, 1, "fo", ForsteriteSpecies);
    component(OlivinePhase, 2, "fa", FayaliteSpecies);
    // Slots 3..5 lie beyond any count the options reach: Mn-, Ni- and
    // Co-olivine on whole formula units, twice their half-formula rows.
    halfFormulaComponent(OlivinePhase, 3, "Mn-ol", MnOlivineSpecies);
    halfFormulaComponent(OlivinePhase, 4, "Ni-ol", NiOlivineSpecies);
    halfFormulaComponent(OlivinePhase, 5, "Ca-ol", CoOlivineSpecies);
    // Plagioclase
    NComponents(PlagioclasePhase) = 2;
    component(PlagioclasePhase, 1, "an", AnorthiteSpecies);
    component(PlagioclasePhase, 2, "ab", AlbiteSpecies);
    component(PlagioclasePhase, 3, "or", SanidineSpecies);  // live when the feldspar is not ideal
    // AlkaliFeldspar
    NComponents(AlkaliFeldsparPhase) = 1;
    component(AlkaliFeldsparPhase, 1, "or", SanidineSpecies);
    // LowCaPyroxene
    NComponents(LowCaPyroxenePhase) = 3;
    component(LowCaPyroxenePhase, 1, "en", OrthoenstatiteSpecies);
    component(LowCaPyroxenePhase, 2, "fs", FerrosiliteSpecies);
    component(LowCaPyroxenePhase, 3, "CCrTs", CrDiopsideSpecies);
    // HiCaPyroxene
    NComponents(HiCaPyroxenePhase) = 2;
    component(HiCaPyroxenePhase, 1, "di", DiopsideSpecies);
    component(HiCaPyroxenePhase, 2, "hd", HedenbergiteSpecies);
    component(HiCaPyroxenePhase, 3, "cen", ClinoenstatiteSpecies);
    component(HiCaPyroxenePhase, 4, "fs", FerrosiliteSpecies);
    // Rhomb Oxide
    NComponents(RhombOxidePhase) = 4;
    component(RhombOxidePhase, 1, "ilm", IlmeniteSpecies);
    component(RhombOxidePhase, 2, "gkl", GeikieliteSpecies);
    component(RhombOxidePhase, 3, "pph", PyrophaniteSpecies);
    component(RhombOxidePhase, 4, "hm", HematiteSpecies);
    // Spinel (its count: SetSearchedPhaseDefaults)
    component(SpinelPhase, 1, "spn", SpinelSpecies);
    component(SpinelPhase, 2, "cmt", ChromiteSpecies);
    component(SpinelPhase, 3, "usp", UlvospinelSpecies);
    component(SpinelPhase, 4, "mt", MagnetiteSpecies);
    component(SpinelPhase, 5, "hrcn", HercyniteSpecies);
    component(SpinelPhase, 6, "mgtnt", MgTitanateSpecies);
    component(SpinelPhase, 7, "mgfer", MgFerriteSpecies);
    component(SpinelPhase, 8, "mgcmt", PicrochromiteSpecies);
    // NephelineSS
    NComponents(NephelineSSPhase) = 1;
    component(NephelineSSPhase, 1, "ne", NephelineSpecies);
    // LeuciteSS
    NComponents(LeuciteSSPhase) = 1;
    component(LeuciteSSPhase, 1, "lc", LeuciteSpecies);
    // Melilite
    NComponents(MelilitePhase) = 2;
    component(MelilitePhase, 1, "aker", AkermaniteSpecies);
    component(MelilitePhase, 2, "gehl", GehleniteSpecies);
    // Garnet
    NComponents(GarnetPhase) = 3;
    component(GarnetPhase, 1, "gros", GrossularSpecies);
    component(GarnetPhase, 2, "pyr", PyropeSpecies);
    component(GarnetPhase, 3, "alm", AlmandineSpecies);
    // Hem-Ilm
    NComponents(HemIlmPhase) = 2;
    component(HemIlmPhase, 1, "ilm", IlmeniteSpecies);
    component(HemIlmPhase, 2, "hem", HematiteSpecies);
    // Mt-Usp
    NComponents(MtUspPhase) = 2;
    component(MtUspPhase, 1, "mt", MagnetiteSpecies);
    component(MtUspPhase, 2, "usp", UlvospinelSpecies);
    // Nephaline(pure)
    NComponents(NephelinePhase) = 1;
    component(NephelinePhase, 1, "ne", NephelineSpecies);
    // Leucite (pure)
    NComponents(LeucitePhase) = 1;
    component(LeucitePhase, 1, "le", LeuciteSpecies);
    // Silica
    NComponents(SilicaPhase) = 1;
    component(SilicaPhase, 1, "qtz", QuartzSpecies);
    // Ilmenite
    NComponents(IlmenitePhase) = 1;
    component(IlmenitePhase, 1, "ilm", IlmeniteSpecies);
    // Biotite
    NComponents(BiotitePhase) = 2;
    component(BiotitePhase, 1, "ph", PhlogopiteSpecies);
    component(BiotitePhase, 2, "ann", AnniteSpecies);
    // Cummingtonite
    NComponents(CummingtonitePhase) = 2;
    component(CummingtonitePhase, 1, "cumm", CummingtoniteSpecies);
    component(CummingtonitePhase, 2, "grun", GruneriteSpecies);
    // Aenigmatite
    NComponents(AenigmatitePhase) = 1;
    component(AenigmatitePhase, 1, "aenig", AenigmatiteSpecies);
    // Rutile
    NComponents(RutilePhase) = 1;
    component(RutilePhase, 1, "rut", RutileSpecies);
    // Sphene
    NComponents(SphenePhase) = 1;
    component(SphenePhase, 1, "sph", SpheneSpecies);
    // Kalsilite
    NComponents(KalsilitePhase) = 1;
    component(KalsilitePhase, 1, "kals", KalsiliteSpecies);
    // Whitlockite
    NComponents(WhitlockitePhase) = 1;
    component(WhitlockitePhase, 1, "whit", WhitlockiteSpecies);
    // Apatite
    NComponents(ApatitePhase) = 1;
    component(ApatitePhase, 1, "OH-ap", HydroxyapatiteSpecies);
    // Corundum
    NComponents(CorundumPhase) = 1;
    component(CorundumPhase, 1, "cor", CorundumSpecies);
    // Perovskite
    NComponents(PerovskitePhase) = 1;
    component(PerovskitePhase, 1, "per", PerovskiteSpecies);
    // Muscovite
    NComponents(MuscovitePhase) = 1;
    component(MuscovitePhase, 1, "mu", MuscoviteSpecies);
    // Gas
    NComponents(GasPhase) = 3;
    component(GasPhase, 1, "H2O", H2OSpecies);
    component(GasPhase, 2, "CO2", CO2Species);
    component(GasPhase, 3, "H2S", H2SSpecies);
    component(GasPhase, 4, "SO2", SO2Species);  // slots 4..6 live when the gas is not ideal
    component(GasPhase, 5, "CO", COSpecies);
    component(GasPhase, 6, "CH4", CH4Species);
    // Troilite
    NComponents(TroilitePhase) = 1;
    component(TroilitePhase, 1, "tro", TroiliteSpecies);
    // Pyrrhotite
    NComponents(PyrrhotitePhase) = 1;
    component(PyrrhotitePhase, 1, "po", PyrrhotiteSpecies);
    // Pyrite
    NComponents(PyritePhase) = 1;
    component(PyritePhase, 1, "py", PyriteSpecies);
    // Sulfide liquid
    NComponents(SulfideLiquidPhase) = 2;
    component(SulfideLiquidPhase, 1, "FeS", FeSLiquidSpecies);
    component(SulfideLiquidPhase, 2, "FeO", FeOSpecies);
    // Graphite
    NComponents(GraphitePhase) = 1;
    component(GraphitePhase, 1, "C", GraphiteSpecies);
    // Calcite
    NComponents(CalcitePhase) = 1;
    componentOfItsMakeUp(CalcitePhase, 1, "cc", CalciteSpecies);
    // Dolomite
    NComponents(DolomitePhase) = 1;
    componentOfItsMakeUp(DolomitePhase, 1, "dolo", DolomiteSpecies);
    // Anhydrite
    NComponents(AnhydritePhase) = 1;
    component(AnhydritePhase, 1, "anhy", AnhydriteSpecies);

    // Liquid2, an immiscible second liquid, has the liquid components
    // themselves (species 77..91) as its components, named by their cation.
    NComponents(Liquid2Phase) = NLiquidComponents;
    for (int k = 1; k <= NLiquidComponents; ++k) {
        PhaseCompMW(Liquid2Phase, k) = MnrlMW(k);
        PhaseCompIndex(Liquid2Phase, k) = LiquidSpecies(k);
    }
    static constexpr std::array<const char*, NLiquidComponents> liquid2Names = {
        "Si", "Ti", "Al", "Fe3+", "Cr", "Fe", "Mn", "Mg", "Ca", "Na", "K", "P", "H", "C", "S",
    };
    for (int k = 1; k <= NLiquidComponents; ++k) PhaseCompName(Liquid2Phase, k) = liquid2Names[static_cast<std::size_t>(k - 1)];

    static constexpr std::array<const char*, NTraceElements> traceSymbols = {
        "Cl", "F", "Sc", "Ti", "V", "Cr", "Co", "Ni", "Zn", "Rb",
        "Sr", "Y", "Zr", "Nb", "Cs", "Ba", "La", "Ce", "Nd", "Sm",
        "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
        "Ta", "Pb", "Th", "U", "Re", "Os", "Ir", "Pt", "Au", "Cu",
    };
    for (int i = 1; i <= NTraceElements; ++i) TraceSymbol(i) = traceSymbols[static_cast<std::size_t>(i - 1)];

    SetSearchedPhaseDefaults();
}

void SetSearchedPhaseDefaults() {
    // All eight spinel end-members; the non-ideal model's composition search
    // works on five.
    NComponents(SpinelPhase) = 8;
    // Orthopyroxene and quartz until a search compares the polymorphs.
    PhaseAbbrev(LowCaPyroxenePhase) = "opx";
    PhaseAbbrev(SilicaPhase) = "qtz";
    PhaseCompIndex(SilicaPhase, 1) = QuartzSpecies;
}

double ComponentMakeUpMass(int i, int j) {
    double mass = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) mass += EndmemberStoich(i, j, k) * MnrlMW(k);
    return mass;
}

}  // namespace orva
