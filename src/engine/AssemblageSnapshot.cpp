#include "engine/AssemblageSnapshot.h"

#include "common/Assemblage.h"
#include "common/DatabaseTables.h"

namespace orva {

AssemblageSnapshot AssemblageSnapshot::Take() {
    AssemblageSnapshot t;
    t.nPhases = NPhases;
    t.phaseList = PhaseList;
    t.componentMoles = ComponentMoles;
    t.compMoles = PhaseCompMoles;
    t.x = PhaseCompX;
    t.mu = PhaseCompMu;
    t.h = PhaseCompH;
    t.s = PhaseCompS;
    t.v = PhaseCompV;
    t.cp = PhaseCompCp;
    t.g0 = PhaseCompG0;
    t.affinity = PhaseAffinity;
    t.nComponents = NComponents;
    t.solidComponents = SolidComponents;
    t.systemG = SystemG;
    t.systemMass = SystemMass;
    t.systemVolume = SystemVolume;
    t.systemEnthalpy = SystemEnthalpy;
    t.systemEntropy = SystemEntropy;
    t.systemCp = SystemCp;
    t.liquidGibbs = LiquidGibbs;
    t.liquidVolume = LiquidVolume;
    t.liquidEnthalpy = LiquidEnthalpy;
    t.liquidEntropy = LiquidEntropy;
    t.liquidHeatCapacity = LiquidHeatCapacity;
    return t;
}

void AssemblageSnapshot::Restore() const {
    NPhases = nPhases;
    PhaseList = phaseList;
    ComponentMoles = componentMoles;
    PhaseCompMoles = compMoles;
    PhaseCompX = x;
    PhaseCompMu = mu;
    PhaseCompH = h;
    PhaseCompS = s;
    PhaseCompV = v;
    PhaseCompCp = cp;
    PhaseCompG0 = g0;
    PhaseAffinity = affinity;
    NComponents = nComponents;
    SolidComponents = solidComponents;
    SystemG = systemG;
    SystemMass = systemMass;
    SystemVolume = systemVolume;
    SystemEnthalpy = systemEnthalpy;
    SystemEntropy = systemEntropy;
    SystemCp = systemCp;
    LiquidGibbs = liquidGibbs;
    LiquidVolume = liquidVolume;
    LiquidEnthalpy = liquidEnthalpy;
    LiquidEntropy = liquidEntropy;
    LiquidHeatCapacity = liquidHeatCapacity;
}

}  // namespace orva
