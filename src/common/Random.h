// The program's pseudo-random generator. The minimiser reseeds it from the
// clock at every equilibrium call (and draws nothing); the liquidus finder
// draws its starting temperature from it. Nothing depends on a particular
// sequence, so a small generator is enough: SplitMix64, whose state is one
// 64-bit word and whose output passes the usual statistical batteries.
#pragma once

#include <cstdint>

namespace orva {

// Reseeds the generator from the clock.
void Randomize();
// Reseeds the generator with a fixed seed (reproducible sequences in tests).
void Randomize(std::uint64_t seed);
// The next number of the sequence, uniform in [0, 1).
double Rnd();

}  // namespace orva
