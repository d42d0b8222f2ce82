/*
 * Holds one 64-bit state for the whole program, which next advances and scrambles, Rnd scales to a
 * double and Randomize replaces. Until the first reseeding the sequence is the same at every
 * program start.
 */
#include "common/Random.h"

#include <chrono>

namespace orva {

namespace {

std::uint64_t state = 0x853C49E6748FEA9BULL;

std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void Randomize() {
    Randomize(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void Randomize(std::uint64_t seed) { state = seed; }

double Rnd() {
    // The top 53 bits give every double of [0, 1) on a grid of 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

}  // namespace orva
