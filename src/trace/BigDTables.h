// The BigD partition-coefficient model's constant tables, BigDCoefA and
// BigDCoefB (declared with the shared trace tables), loaded once at start-up.
#pragma once

namespace orva {

// Stores the 248 A and 248 B values of mineral columns 1..8, trace rows
// 12..42. Reads nothing, validates nothing; a second call stores the same
// values again.
void LoadBigDConstants();

}  // namespace orva
