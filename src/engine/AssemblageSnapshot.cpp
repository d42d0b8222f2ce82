/*
 * Copies the engine's shared assemblage and component counts out and back.
 */
#include "engine/AssemblageSnapshot.h"

#include "common/DatabaseTables.h"

namespace orva {

AssemblageSnapshot AssemblageSnapshot::Take() {
    AssemblageSnapshot t;
    static_cast<AssemblageState&>(t) = Assemblage;
    t.nComponents = NComponents;
    return t;
}

// The first assignment slices to AssemblageState, so the counts need their own.
void AssemblageSnapshot::Restore() const {
    Assemblage = *this;
    NComponents = nComponents;
}

}  // namespace orva
