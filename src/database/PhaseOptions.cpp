#include "database/PhaseOptions.h"

#include <initializer_list>
#include <utility>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

// One end-member slot: its name, its species and its formula in liquid
// components. Every component up to H2O not listed is written as 0.
void setSlot(int phase, int slot, const char* name, int species,
             std::initializer_list<std::pair<int, double>> stoich) {
    PhaseCompName(phase, slot) = name;
    PhaseCompIndex(phase, slot) = species;
    PhaseCompMW(phase, slot) = MnrlMW(species);
    for (int k = 1; k <= H2OLiquid; ++k) EndmemberStoich(phase, slot, k) = 0.0;
    for (const auto& [k, v] : stoich) EndmemberStoich(phase, slot, k) = v;
}

void enstatite(int phase, int slot, const char* name, int species) {
    setSlot(phase, slot, name, species, {{SiO2Liquid, 1.0}, {Mg2SiO4Liquid, 1.0}});
}
void ferrosilite(int phase, int slot) {
    setSlot(phase, slot, "fs", FerrosiliteSpecies, {{SiO2Liquid, 1.0}, {Fe2SiO4Liquid, 1.0}});
}
void diopside(int phase, int slot) {
    setSlot(phase, slot, "di", DiopsideSpecies, {{SiO2Liquid, 0.5}, {Mg2SiO4Liquid, 0.5}, {CaSiO3Liquid, 1.0}});
}
void hedenbergite(int phase, int slot) {
    setSlot(phase, slot, "hd", HedenbergiteSpecies, {{SiO2Liquid, 0.5}, {Fe2SiO4Liquid, 0.5}, {CaSiO3Liquid, 1.0}});
}

// di, hd, cen, fs: the quadrilateral pyroxene.
void quadrilateral(int phase) {
    diopside(phase, 1);
    hedenbergite(phase, 2);
    enstatite(phase, 3, "cen", ClinoenstatiteSpecies);
    ferrosilite(phase, 4);
}

void eightComponents(int phase) {
    NComponents(phase) = 8;
    diopside(phase, 1);
    hedenbergite(phase, 2);
    // CaTi0.5Mg0.5AlSiO6 and its ferric twin: -0.25 SiO2 + 0.5 TiO2 + 0.5 R2O3
    // + 0.25 Mg2SiO4 + CaSiO3.
    setSlot(phase, 3, "Al-bf", AlBuffoniteSpecies,
            {{SiO2Liquid, -0.25}, {TiO2Liquid, 0.5}, {Al2O3Liquid, 0.5}, {Mg2SiO4Liquid, 0.25}, {CaSiO3Liquid, 1.0}});
    setSlot(phase, 4, "buf", BuffoniteSpecies,
            {{SiO2Liquid, -0.25}, {TiO2Liquid, 0.5}, {Fe2O3Liquid, 0.5}, {Mg2SiO4Liquid, 0.25}, {CaSiO3Liquid, 1.0}});
    setSlot(phase, 5, "ess", EsseniteSpecies, {{Al2O3Liquid, 0.5}, {Fe2O3Liquid, 0.5}, {CaSiO3Liquid, 1.0}});
    setSlot(phase, 6, "jd", JadeiteSpecies, {{SiO2Liquid, 1.5}, {Al2O3Liquid, 0.5}, {Na2SiO3Liquid, 0.5}});
    if (phase == LowCaPyroxenePhase)
        enstatite(phase, 7, "en", OrthoenstatiteSpecies);
    else
        enstatite(phase, 7, "cen", ClinoenstatiteSpecies);
    ferrosilite(phase, 8);
}

}  // namespace

void UpdatePhaseConstants() {
    // Feldspars: an ideal plagioclase (an, ab) beside a pure sanidine, or a
    // ternary feldspar model with an, ab and or in both.
    if (IdealModel(PlagioclasePhase)) {
        NComponents(PlagioclasePhase) = 2;
        NComponents(AlkaliFeldsparPhase) = 1;
        setSlot(AlkaliFeldsparPhase, 1, "or", SanidineSpecies, {{SiO2Liquid, 2.0}, {KAlSiO4Liquid, 1.0}});
    } else {
        NComponents(PlagioclasePhase) = 3;
        NComponents(AlkaliFeldsparPhase) = 3;
        setSlot(AlkaliFeldsparPhase, 1, "an", AnorthiteSpecies,
                {{SiO2Liquid, 1.0}, {Al2O3Liquid, 1.0}, {CaSiO3Liquid, 1.0}});
        setSlot(AlkaliFeldsparPhase, 2, "ab", AlbiteSpecies,
                {{SiO2Liquid, 2.5}, {Al2O3Liquid, 0.5}, {Na2SiO3Liquid, 0.5}});
        setSlot(AlkaliFeldsparPhase, 3, "or", SanidineSpecies, {{SiO2Liquid, 2.0}, {KAlSiO4Liquid, 1.0}});
    }

    switch (PyxModel) {
        case 1:
            // Simple: en, fs, CaCr2SiO6 = 0.5 SiO2 + MgCr2O4 - 0.5 Mg2SiO4 + CaSiO3
            // in the orthopyroxene; di, hd in the clinopyroxene, with cen and
            // fs written beyond its count.
            NComponents(LowCaPyroxenePhase) = 3;
            enstatite(LowCaPyroxenePhase, 1, "en", OrthoenstatiteSpecies);
            ferrosilite(LowCaPyroxenePhase, 2);
            setSlot(LowCaPyroxenePhase, 3, "CCrTs", CrDiopsideSpecies,
                    {{SiO2Liquid, 0.5}, {MgCr2O4Liquid, 1.0}, {Mg2SiO4Liquid, -0.5}, {CaSiO3Liquid, 1.0}});
            NComponents(HiCaPyroxenePhase) = 2;
            quadrilateral(HiCaPyroxenePhase);
            break;
        case 2:
            NComponents(LowCaPyroxenePhase) = 4;
            quadrilateral(LowCaPyroxenePhase);
            NComponents(HiCaPyroxenePhase) = 4;
            quadrilateral(HiCaPyroxenePhase);
            break;
        case 3:
            eightComponents(LowCaPyroxenePhase);
            eightComponents(HiCaPyroxenePhase);
            break;
        default:
            break;
    }

    // Fluid: H2O, CO2, H2S, or with SO2, CO and CH4 as well.
    NComponents(GasPhase) = IdealModel(GasPhase) ? 3 : 6;
}

}  // namespace orva
