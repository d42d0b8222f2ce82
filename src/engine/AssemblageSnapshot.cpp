#include "engine/AssemblageSnapshot.h"

#include "common/DatabaseTables.h"

namespace orva {

AssemblageSnapshot AssemblageSnapshot::Take() {
    AssemblageSnapshot t;
    static_cast<AssemblageState&>(t) = Assemblage;
    t.nComponents = NComponents;
    return t;
}

void AssemblageSnapshot::Restore() const {
    const LiquidState current = Assemblage.liquid;  // kept: see the header
    Assemblage = *this;
    Assemblage.liquid = current;
    NComponents = nComponents;
}

}  // namespace orva
