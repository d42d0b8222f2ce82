// The built-in set of constant solid/liquid partition coefficients (the BigD
// set), loaded into PartitionCoef only when the user asks for it.
#pragma once

namespace orva {

// Overwrites the 352 cells of PartitionCoef for the elements Sc..U (trace
// indices 3..34) in phases 1, 2, 4, 5, 6, 7, 12, 13, 18, 19 and 25; every
// other cell keeps its value. Reads nothing, validates nothing.
void LoadBigDCoefs();

}  // namespace orva
