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
// missing oxygen. Calcite and dolomite keep the molar masses of their rows
// although their liquid-component sums come out 0.09 and 0.18 g/mol lighter.
#include "database/PhaseConstants.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "common/DatabaseTables.h"

namespace orva {

namespace {

// Liquid components, in LiquidComponentIndex order.
enum LiquidComponent : int {
    SiO2 = 1,
    TiO2,
    Al2O3,
    Fe2O3,
    MgCr2O4,
    Fe2SiO4,
    MnSi05O2,  // MnSi.5O2, per half formula unit
    Mg2SiO4,
    CaSiO3,
    Na2SiO3,
    KAlSiO4,
    Ca3P2O8,  // Ca3(PO4)2
    H2O,
    CO2,
    FeS,
};

// Writes the full row of 15 coefficients of component j of phase i: the
// listed liquid components with their coefficients, every other one 0.
void stoich(int i, int j, std::initializer_list<std::pair<LiquidComponent, double>> terms) {
    std::array<double, 16> row{};
    for (const auto& [k, c] : terms) row[static_cast<std::size_t>(k)] = c;
    for (int k = 1; k <= 15; ++k) EndmemberStoich(i, j, k) = row[static_cast<std::size_t>(k)];
}

// Component j of phase i stands for end-member row `species` and weighs what
// that row weighs.
void component(int i, int j, std::string_view name, int species) {
    PhaseCompMW(i, j) = MnrlMW(species);
    PhaseCompIndex(i, j) = species;
    PhaseCompName(i, j) = name;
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
    for (int i = 1; i <= 38; ++i) IdealModel(i) = true;
    IdealModel(1) = false;
    IdealModel(4) = false;

    // Make-up of each component in liquid components (may be negative).
    EndmemberStoich.clear();
    // Olivine
    stoich(1, 1, {{Mg2SiO4, 1}});  // fo
    stoich(1, 2, {{Fe2SiO4, 1}});  // fa
    stoich(1, 3, {{MnSi05O2, 2}});  // Mn-ol
    stoich(1, 4, {});  // Ni-ol
    stoich(1, 5, {});  // Ca-ol
    // Plagioclase
    stoich(2, 1, {{SiO2, 1}, {Al2O3, 1}, {CaSiO3, 1}});  // an
    stoich(2, 2, {{SiO2, 2.5}, {Al2O3, 0.5}, {Na2SiO3, 0.5}});  // ab
    stoich(2, 3, {{SiO2, 2}, {KAlSiO4, 1}});  // or
    // AlkaliFeldspar
    stoich(3, 1, {{SiO2, 2}, {KAlSiO4, 1}});  // or
    // LowCaPyroxene
    stoich(4, 1, {{SiO2, 1}, {Mg2SiO4, 1}});  // en
    stoich(4, 2, {{SiO2, 1}, {Fe2SiO4, 1}});  // fs
    stoich(4, 3, {{SiO2, 0.5}, {MgCr2O4, 1}, {Mg2SiO4, -0.5}, {CaSiO3, 1}});  // CCrTs
    // HiCaPyroxene
    stoich(5, 1, {{SiO2, 0.5}, {Mg2SiO4, 0.5}, {CaSiO3, 1}});  // di
    stoich(5, 2, {{SiO2, 0.5}, {Fe2SiO4, 0.5}, {CaSiO3, 1}});  // hd
    stoich(5, 3, {{SiO2, 1}, {Mg2SiO4, 1}});  // cen
    stoich(5, 4, {{SiO2, 1}, {Fe2SiO4, 1}});  // fs
    // Rhomb Oxide
    stoich(6, 1, {{SiO2, -0.5}, {TiO2, 1}, {Fe2SiO4, 0.5}});  // ilm
    stoich(6, 2, {{SiO2, -0.5}, {TiO2, 1}, {Mg2SiO4, 0.5}});  // gkl
    stoich(6, 3, {{SiO2, -0.5}, {TiO2, 1}, {MnSi05O2, 1}});  // pph
    stoich(6, 4, {{Fe2O3, 1}});  // hm
    // Spinel
    stoich(7, 1, {{SiO2, -0.5}, {Al2O3, 1}, {Mg2SiO4, 0.5}});  // spn
    stoich(7, 2, {{MgCr2O4, 1}, {Fe2SiO4, 0.5}, {Mg2SiO4, -0.5}});  // cmt
    stoich(7, 3, {{SiO2, -1}, {TiO2, 1}, {Fe2SiO4, 1}});  // usp
    stoich(7, 4, {{SiO2, -0.5}, {Fe2O3, 1}, {Fe2SiO4, 0.5}});  // mt
    stoich(7, 5, {{SiO2, -0.5}, {Al2O3, 1}, {Fe2SiO4, 0.5}});  // hrcn
    stoich(7, 6, {{SiO2, -1}, {TiO2, 1}, {Mg2SiO4, 1}});  // mgtnt
    stoich(7, 7, {{SiO2, -0.5}, {Fe2O3, 1}, {Mg2SiO4, 0.5}});  // mgfer
    stoich(7, 8, {{MgCr2O4, 1}});  // mgcmt
    // NephelineSS
    stoich(8, 1, {{SiO2, 0.5}, {Al2O3, 0.5}, {Na2SiO3, 0.5}});  // ne
    // LeuciteSS
    stoich(9, 1, {{SiO2, 1}, {KAlSiO4, 1}});  // lc
    // Melilite
    stoich(10, 1, {{SiO2, -0.5}, {Mg2SiO4, 0.5}, {CaSiO3, 2}});  // aker
    stoich(10, 2, {{SiO2, -1}, {Al2O3, 1}, {CaSiO3, 2}});  // gehl
    // Garnet
    stoich(11, 1, {{Al2O3, 1}, {CaSiO3, 3}});  // gros
    stoich(11, 2, {{SiO2, 1.5}, {Al2O3, 1}, {Mg2SiO4, 1.5}});  // pyr
    stoich(11, 3, {{SiO2, 1.5}, {Al2O3, 1}, {Fe2SiO4, 1.5}});  // alm
    // Hem-Ilm
    stoich(12, 1, {{SiO2, -0.5}, {TiO2, 1}, {Fe2SiO4, 0.5}});  // ilm
    stoich(12, 2, {{Fe2O3, 1}});  // hem
    // Mt-Usp
    stoich(13, 1, {{SiO2, -0.5}, {Fe2O3, 1}, {Fe2SiO4, 0.5}});  // mt
    stoich(13, 2, {{SiO2, -1}, {TiO2, 1}, {Fe2SiO4, 1}});  // usp
    // Nephaline(pure)
    stoich(14, 1, {{SiO2, 0.5}, {Al2O3, 0.5}, {Na2SiO3, 0.5}});  // ne
    // Leucite (pure)
    stoich(15, 1, {{SiO2, 1}, {KAlSiO4, 1}});  // le
    // Silica
    stoich(16, 1, {{SiO2, 1}});  // qtz
    // Ilmenite
    stoich(17, 1, {{SiO2, -0.5}, {TiO2, 1}, {Fe2SiO4, 0.5}});  // ilm
    // Biotite
    stoich(18, 1, {{SiO2, 0.5}, {Mg2SiO4, 1.5}, {KAlSiO4, 1}, {H2O, 1}});  // ph
    stoich(18, 2, {{SiO2, 0.5}, {Fe2SiO4, 1.5}, {KAlSiO4, 1}, {H2O, 1}});  // ann
    // Cummingtonite
    stoich(19, 1, {{SiO2, 4.5}, {Mg2SiO4, 3.5}, {H2O, 1}});  // cumm
    stoich(19, 2, {{SiO2, 4.5}, {Fe2SiO4, 3.5}, {H2O, 1}});  // grun
    // Aenigmatite
    stoich(20, 1, {{SiO2, 2.5}, {TiO2, 1}, {Fe2SiO4, 2.5}, {Na2SiO3, 1}});  // aenig
    // Rutile
    stoich(21, 1, {{TiO2, 1}});  // rut
    // Sphene
    stoich(22, 1, {{TiO2, 1}, {CaSiO3, 1}});  // sph
    // Kalsilite
    stoich(23, 1, {{KAlSiO4, 1}});  // kals
    // Whitlockite
    stoich(24, 1, {{Ca3P2O8, 1}});  // whit
    // Apatite
    stoich(25, 1, {{SiO2, -0.5}, {CaSiO3, 0.5}, {Ca3P2O8, 1.5}, {H2O, 0.5}});  // OH-ap
    // Corundum
    stoich(26, 1, {{Al2O3, 1}});  // cor
    // Perovskite
    stoich(27, 1, {{SiO2, -1}, {TiO2, 1}, {CaSiO3, 1}});  // per
    // Muscovite
    stoich(28, 1, {{SiO2, 2}, {Al2O3, 1}, {KAlSiO4, 1}, {H2O, 1}});  // mu
    // Gas
    stoich(29, 1, {{H2O, 1}});  // H2O
    stoich(29, 2, {{CO2, 1}});  // CO2
    stoich(29, 3, {{SiO2, 0.5}, {Fe2SiO4, -0.5}, {H2O, 1}, {FeS, 1}});  // H2S
    stoich(29, 4, {{SiO2, 3.5}, {Fe2O3, 3}, {Fe2SiO4, -3.5}, {FeS, 1}});  // SO2
    stoich(29, 5, {{SiO2, -1}, {Fe2O3, -1}, {Fe2SiO4, 1}, {CO2, 1}});  // CO
    stoich(29, 6, {{SiO2, -4}, {Fe2O3, -4}, {Fe2SiO4, 4}, {H2O, 2}, {CO2, 1}});  // CH4
    // Troilite
    stoich(30, 1, {{FeS, 1}});  // tro
    // Pyrrhotite
    stoich(31, 1, {{FeS, 1}});  // po
    // Pyrite
    stoich(32, 1, {{SiO2, 1.5}, {Fe2O3, 1}, {Fe2SiO4, -1.5}, {FeS, 2}});  // py
    // Sulfide liquid
    stoich(33, 1, {{FeS, 1}});  // FeS
    stoich(33, 2, {{SiO2, -0.5}, {Fe2SiO4, 0.5}});  // FeO
    // Graphite
    stoich(34, 1, {{SiO2, -2}, {Fe2O3, -2}, {Fe2SiO4, 2}, {CO2, 1}});  // C
    // Calcite
    stoich(35, 1, {{SiO2, -1}, {CaSiO3, 1}, {CO2, 1}});  // cc
    // Dolomite
    stoich(36, 1, {{SiO2, -1.5}, {Mg2SiO4, 0.5}, {CaSiO3, 1}, {CO2, 2}});  // dolo
    // Anhydrite
    stoich(37, 1, {{SiO2, 3.5}, {Fe2O3, 4}, {Fe2SiO4, -4.5}, {CaSiO3, 1}, {FeS, 1}});  // anhy
    // Liquid2: each component is one liquid component.
    for (int k = 1; k <= 15; ++k) EndmemberStoich(38, k, k) = 1.0;

    PhaseName(1) = "Olivine";
    PhaseName(2) = "Plagioclase";
    PhaseName(3) = "AlkaliFeldspar";
    PhaseName(4) = "LowCaPyroxene";
    PhaseName(5) = "HiCaPyroxene";
    PhaseName(6) = "Rhomb Oxide";
    PhaseName(7) = "Spinel";
    PhaseName(8) = "NephelineSS";
    PhaseName(9) = "LeuciteSS";
    PhaseName(10) = "Melilite";
    PhaseName(11) = "Garnet";
    PhaseName(12) = "Hem-Ilm";
    PhaseName(13) = "Mt-Usp";
    PhaseName(14) = "Nephaline(pure)";
    PhaseName(15) = "Leucite (pure)";
    PhaseName(16) = "Silica";
    PhaseName(17) = "Ilmenite";
    PhaseName(18) = "Biotite";
    PhaseName(19) = "Cummingtonite";
    PhaseName(20) = "Aenigmatite";
    PhaseName(21) = "Rutile";
    PhaseName(22) = "Sphene";
    PhaseName(23) = "Kalsilite";
    PhaseName(24) = "Whitlockite";
    PhaseName(25) = "Apatite";
    PhaseName(26) = "Corundum";
    PhaseName(27) = "Perovskite";
    PhaseName(28) = "Muscovite";
    PhaseName(29) = "Gas";
    PhaseName(30) = "Troilite";
    PhaseName(31) = "Pyrrhotite";
    PhaseName(32) = "Pyrite";
    PhaseName(33) = "Sulfide liquid";
    PhaseName(34) = "Graphite";
    PhaseName(35) = "Calcite";
    PhaseName(36) = "Dolomite";
    PhaseName(37) = "Anhydrite";
    PhaseName(38) = "Liquid2";

    PhaseAbbrev(1) = "ol";
    PhaseAbbrev(2) = "pl";
    PhaseAbbrev(3) = "af";
    PhaseAbbrev(4) = "opx";
    PhaseAbbrev(5) = "cpx";
    PhaseAbbrev(6) = "rox";
    PhaseAbbrev(7) = "sp";
    PhaseAbbrev(8) = "ne";
    PhaseAbbrev(9) = "le";
    PhaseAbbrev(10) = "mel";
    PhaseAbbrev(11) = "gnt";
    PhaseAbbrev(12) = "rox";
    PhaseAbbrev(13) = "mt";
    PhaseAbbrev(14) = "ne";
    PhaseAbbrev(15) = "le";
    PhaseAbbrev(16) = "qtz";
    PhaseAbbrev(17) = "ilm";
    PhaseAbbrev(18) = "bt";
    PhaseAbbrev(19) = "hb";
    PhaseAbbrev(20) = "ae";
    PhaseAbbrev(21) = "rut";
    PhaseAbbrev(22) = "sph";
    PhaseAbbrev(23) = "kal";
    PhaseAbbrev(24) = "wkt";
    PhaseAbbrev(25) = "ap";
    PhaseAbbrev(26) = "cor";
    PhaseAbbrev(27) = "per";
    PhaseAbbrev(28) = "mus";
    PhaseAbbrev(29) = "gas";
    PhaseAbbrev(30) = "tro";
    PhaseAbbrev(31) = "po";
    PhaseAbbrev(32) = "py";
    PhaseAbbrev(33) = "ISL";
    PhaseAbbrev(34) = "C";
    PhaseAbbrev(35) = "cc";
    PhaseAbbrev(36) = "dol";
    PhaseAbbrev(37) = "anh";
    PhaseAbbrev(38) = "lq2";

    // Default component counts and the components. Some phases get more
    // components than their default count so that the phase options can raise
    // the count without new data.

    // Olivine
    NComponents(1) = 2;
    component(1, 1, "fo", 8);
    component(1, 2, "fa", 6);
    // Slots 3..5 lie beyond any count the options reach: Mn-, Ni- and
    // Co-olivine on whole formula units, twice their half-formula rows.
    halfFormulaComponent(1, 3, "Mn-ol", 7);
    halfFormulaComponent(1, 4, "Ni-ol", 16);
    halfFormulaComponent(1, 5, "Ca-ol", 17);
    // Plagioclase
    NComponents(2) = 2;
    component(2, 1, "an", 22);
    component(2, 2, "ab", 21);
    component(2, 3, "or", 23);  // live when the feldspar is not ideal
    // AlkaliFeldspar
    NComponents(3) = 1;
    component(3, 1, "or", 23);
    // LowCaPyroxene
    NComponents(4) = 3;
    component(4, 1, "en", 36);
    component(4, 2, "fs", 39);
    component(4, 3, "CCrTs", 59);
    // HiCaPyroxene
    NComponents(5) = 2;
    component(5, 1, "di", 63);
    component(5, 2, "hd", 64);
    component(5, 3, "cen", 37);
    component(5, 4, "fs", 39);
    // Rhomb Oxide
    NComponents(6) = 4;
    component(6, 1, "ilm", 51);
    component(6, 2, "gkl", 33);
    component(6, 3, "pph", 34);
    component(6, 4, "hm", 4);
    // Spinel
    NComponents(7) = 8;
    component(7, 1, "spn", 45);
    component(7, 2, "cmt", 30);
    component(7, 3, "usp", 32);
    component(7, 4, "mt", 40);
    component(7, 5, "hrcn", 31);
    component(7, 6, "mgtnt", 56);
    component(7, 7, "mgfer", 57);
    component(7, 8, "mgcmt", 5);
    // NephelineSS
    NComponents(8) = 1;
    component(8, 1, "ne", 24);
    // LeuciteSS
    NComponents(9) = 1;
    component(9, 1, "lc", 25);
    // Melilite
    NComponents(10) = 2;
    component(10, 1, "aker", 42);
    component(10, 2, "gehl", 43);
    // Garnet
    NComponents(11) = 3;
    component(11, 1, "gros", 44);
    component(11, 2, "pyr", 53);
    component(11, 3, "alm", 54);
    // Hem-Ilm
    NComponents(12) = 2;
    component(12, 1, "ilm", 51);
    component(12, 2, "hem", 4);
    // Mt-Usp
    NComponents(13) = 2;
    component(13, 1, "mt", 40);
    component(13, 2, "usp", 32);
    // Nephaline(pure)
    NComponents(14) = 1;
    component(14, 1, "ne", 24);
    // Leucite (pure)
    NComponents(15) = 1;
    component(15, 1, "le", 25);
    // Silica
    NComponents(16) = 1;
    component(16, 1, "qtz", 26);
    // Ilmenite
    NComponents(17) = 1;
    component(17, 1, "ilm", 51);
    // Biotite
    NComponents(18) = 2;
    component(18, 1, "ph", 47);
    component(18, 2, "ann", 48);
    // Cummingtonite
    NComponents(19) = 2;
    component(19, 1, "cumm", 49);
    component(19, 2, "grun", 50);
    // Aenigmatite
    NComponents(20) = 1;
    component(20, 1, "aenig", 55);
    // Rutile
    NComponents(21) = 1;
    component(21, 1, "rut", 2);
    // Sphene
    NComponents(22) = 1;
    component(22, 1, "sph", 41);
    // Kalsilite
    NComponents(23) = 1;
    component(23, 1, "kals", 11);
    // Whitlockite
    NComponents(24) = 1;
    component(24, 1, "whit", 12);
    // Apatite
    NComponents(25) = 1;
    component(25, 1, "OH-ap", 35);
    // Corundum
    NComponents(26) = 1;
    component(26, 1, "cor", 3);
    // Perovskite
    NComponents(27) = 1;
    component(27, 1, "per", 29);
    // Muscovite
    NComponents(28) = 1;
    component(28, 1, "mu", 46);
    // Gas
    NComponents(29) = 3;
    component(29, 1, "H2O", 13);
    component(29, 2, "CO2", 14);
    component(29, 3, "H2S", 69);
    component(29, 4, "SO2", 70);  // slots 4..6 live when the gas is not ideal
    component(29, 5, "CO", 71);
    component(29, 6, "CH4", 73);
    // Troilite
    NComponents(30) = 1;
    component(30, 1, "tro", 15);
    // Pyrrhotite
    NComponents(31) = 1;
    component(31, 1, "po", 65);
    // Pyrite
    NComponents(32) = 1;
    component(32, 1, "py", 66);
    // Sulfide liquid
    NComponents(33) = 2;
    component(33, 1, "FeS", 67);
    component(33, 2, "FeO", 68);
    // Graphite
    NComponents(34) = 1;
    component(34, 1, "C", 72);
    // Calcite
    NComponents(35) = 1;
    component(35, 1, "cc", 74);
    // Dolomite
    NComponents(36) = 1;
    component(36, 1, "dolo", 75);
    // Anhydrite
    NComponents(37) = 1;
    component(37, 1, "anhy", 76);

    // Liquid2, an immiscible second liquid, has the liquid components
    // themselves (species 77..91) as its components, named by their cation.
    NComponents(38) = 15;
    for (int k = 1; k <= 15; ++k) {
        PhaseCompMW(38, k) = MnrlMW(k);
        PhaseCompIndex(38, k) = 76 + k;
    }
    static constexpr std::array<const char*, 15> liquid2Names = {
        "Si", "Ti", "Al", "Fe3+", "Cr", "Fe", "Mn", "Mg", "Ca", "Na", "K", "P", "H", "C", "S",
    };
    for (int k = 1; k <= 15; ++k) PhaseCompName(38, k) = liquid2Names[static_cast<std::size_t>(k - 1)];

    static constexpr std::array<const char*, 40> traceSymbols = {
        "Cl", "F", "Sc", "Ti", "V", "Cr", "Co", "Ni", "Zn", "Rb",
        "Sr", "Y", "Zr", "Nb", "Cs", "Ba", "La", "Ce", "Nd", "Sm",
        "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
        "Ta", "Pb", "Th", "U", "Re", "Os", "Ir", "Pt", "Au", "Cu",
    };
    for (int i = 1; i <= 40; ++i) TraceSymbol(i) = traceSymbols[static_cast<std::size_t>(i - 1)];
}

}  // namespace orva
