#include "database/PhaseOptions.h"

#include <initializer_list>
#include <utility>

#include "common/DatabaseTables.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

// Liquid components that balance the end-members' formulas.
enum LiquidComponent {
    SiO2 = 1, TiO2 = 2, Al2O3 = 3, Fe2O3 = 4, MgCr2O4 = 5, Fe2SiO4 = 6,
    CaSiO3 = 9, Na2SiO3 = 10, KAlSiO4 = 11, Mg2SiO4 = 8,
};

// One end-member slot: its name, its species and its formula in liquid
// components. Every component up to H2O (13) not listed is written as 0.
void setSlot(int phase, int slot, const char* name, int species,
             std::initializer_list<std::pair<int, double>> stoich) {
    PhaseCompName(phase, slot) = name;
    PhaseCompIndex(phase, slot) = species;
    PhaseCompMW(phase, slot) = MnrlMW(species);
    for (int k = 1; k <= 13; ++k) EndmemberStoich(phase, slot, k) = 0.0;
    for (const auto& [k, v] : stoich) EndmemberStoich(phase, slot, k) = v;
}

// Species numbers of the end-members.
constexpr int Buffonite = 19, AlBuffonite = 18, Essenite = 20, Albite = 21, Anorthite = 22, Sanidine = 23,
              Orthoenstatite = 36, Clinoenstatite = 37, Ferrosilite = 39, Jadeite = 58, CrDiopside = 59,
              Diopside = 63, Hedenbergite = 64;

void enstatite(int phase, int slot, const char* name, int species) {
    setSlot(phase, slot, name, species, {{SiO2, 1.0}, {Mg2SiO4, 1.0}});
}
void ferrosilite(int phase, int slot) {
    setSlot(phase, slot, "fs", Ferrosilite, {{SiO2, 1.0}, {Fe2SiO4, 1.0}});
}
void diopside(int phase, int slot) {
    setSlot(phase, slot, "di", Diopside, {{SiO2, 0.5}, {Mg2SiO4, 0.5}, {CaSiO3, 1.0}});
}
void hedenbergite(int phase, int slot) {
    setSlot(phase, slot, "hd", Hedenbergite, {{SiO2, 0.5}, {Fe2SiO4, 0.5}, {CaSiO3, 1.0}});
}

// di, hd, cen, fs: the quadrilateral pyroxene.
void quadrilateral(int phase) {
    diopside(phase, 1);
    hedenbergite(phase, 2);
    enstatite(phase, 3, "cen", Clinoenstatite);
    ferrosilite(phase, 4);
}

void eightComponents(int phase) {
    NComponents(phase) = 8;
    diopside(phase, 1);
    hedenbergite(phase, 2);
    // CaTi0.5Mg0.5AlSiO6 and its ferric twin: -0.25 SiO2 + 0.5 TiO2 + 0.5 R2O3
    // + 0.25 Mg2SiO4 + CaSiO3.
    setSlot(phase, 3, "Al-bf", AlBuffonite,
            {{SiO2, -0.25}, {TiO2, 0.5}, {Al2O3, 0.5}, {Mg2SiO4, 0.25}, {CaSiO3, 1.0}});
    setSlot(phase, 4, "buf", Buffonite,
            {{SiO2, -0.25}, {TiO2, 0.5}, {Fe2O3, 0.5}, {Mg2SiO4, 0.25}, {CaSiO3, 1.0}});
    setSlot(phase, 5, "ess", Essenite, {{Al2O3, 0.5}, {Fe2O3, 0.5}, {CaSiO3, 1.0}});
    setSlot(phase, 6, "jd", Jadeite, {{SiO2, 1.5}, {Al2O3, 0.5}, {Na2SiO3, 0.5}});
    if (phase == 4)
        enstatite(phase, 7, "en", Orthoenstatite);
    else
        enstatite(phase, 7, "cen", Clinoenstatite);
    ferrosilite(phase, 8);
}

}  // namespace

void UpdatePhaseConstants() {
    // Feldspars: an ideal plagioclase (an, ab) beside a pure sanidine, or a
    // ternary feldspar model with an, ab and or in both.
    if (IdealModel(2)) {
        NComponents(2) = 2;
        NComponents(3) = 1;
        setSlot(3, 1, "or", Sanidine, {{SiO2, 2.0}, {KAlSiO4, 1.0}});
    } else {
        NComponents(2) = 3;
        NComponents(3) = 3;
        setSlot(3, 1, "an", Anorthite, {{SiO2, 1.0}, {Al2O3, 1.0}, {CaSiO3, 1.0}});
        setSlot(3, 2, "ab", Albite, {{SiO2, 2.5}, {Al2O3, 0.5}, {Na2SiO3, 0.5}});
        setSlot(3, 3, "or", Sanidine, {{SiO2, 2.0}, {KAlSiO4, 1.0}});
    }

    switch (PyxModel) {
        case 1:
            // Simple: en, fs, CaCr2SiO6 = 0.5 SiO2 + MgCr2O4 - 0.5 Mg2SiO4 + CaSiO3
            // in the orthopyroxene; di, hd in the clinopyroxene, with cen and
            // fs written beyond its count.
            NComponents(4) = 3;
            enstatite(4, 1, "en", Orthoenstatite);
            ferrosilite(4, 2);
            setSlot(4, 3, "CCrTs", CrDiopside, {{SiO2, 0.5}, {MgCr2O4, 1.0}, {Mg2SiO4, -0.5}, {CaSiO3, 1.0}});
            NComponents(5) = 2;
            quadrilateral(5);
            break;
        case 2:
            NComponents(4) = 4;
            quadrilateral(4);
            NComponents(5) = 4;
            quadrilateral(5);
            break;
        case 3:
            eightComponents(4);
            eightComponents(5);
            break;
        default:
            break;
    }

    // Fluid: H2O, CO2, H2S, or with SO2, CO and CH4 as well.
    NComponents(29) = IdealModel(29) ? 3 : 6;
}

}  // namespace orva
