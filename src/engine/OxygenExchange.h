// The oxygen exchange that opens an equilibrium to a buffer: the type the
// minimiser's caller hands in and its working state keeps.
#pragma once

#include "common/Arrays.h"
#include "common/FunctionRef.h"

namespace orva {

// A system open to oxygen at a buffer. When given, it is handed the
// liquid's component moles (1..15) each time the assemblage has converged
// and nothing is to be added or removed; it moves BulkComponents through
// Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2 toward the ferric iron that puts that
// liquid on the buffer and says whether it moved them. When it did, the
// Newton iterations go on with the moved bulk before the call finishes or
// steps its path, at most MaxOxygenExchanges times: the liquid then lies on
// the buffer with the solids' ferric iron in equilibrium with it. Empty: a
// closed system.
using OxygenExchange = FunctionRef<bool(Vec<Real> LiquidMoles)>;
inline constexpr int MaxOxygenExchanges = 12;

}  // namespace orva
