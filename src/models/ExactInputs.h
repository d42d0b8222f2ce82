// A slot for a call's inputs in a direct-mapped table of remembered model
// evaluations: the inputs' bits mixed (FNV-1a steps with a shift), masked to
// the table's size, a power of two. The tables compare the inputs bit for
// bit themselves; the slot only spreads them.
//
// Read by the pyroxene and spinel models' tables of evaluations.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orva {

inline std::size_t ExactInputsSlot(std::span<const double> inputs, std::size_t slots) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const double v : inputs) {
        h ^= std::bit_cast<std::uint64_t>(v);
        h *= 0x100000001b3ull;
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h & (slots - 1));
}

}  // namespace orva
