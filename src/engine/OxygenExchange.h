// The oxygen exchange that opens an equilibrium to a buffer: the type the
// minimiser's caller hands in and its working state keeps.
#pragma once

#include "common/Arrays.h"
#include "common/FunctionRef.h"

namespace orva {

// A system open to oxygen at a buffer. Oxygen is a perfectly mobile
// component: the minimiser finds the equilibrium of the system whose bulk
// may move along
//     Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2
// at the oxygen potential that puts the liquid on the buffer, so that one
// Newton solve puts every phase's ferric iron where the buffer says (the
// spinel, the rhombohedral oxide and the pyroxenes can hold most of a
// system's ferric iron beside a liquid poor in iron).
//
// The potential is that of the buffer as the liquid's own ferric-ferrous
// relation states it. Handed the liquid's component moles (1..15), the
// exchange answers the mol of Fe2O3 whose reduction in that liquid along
// the reaction above puts it on the buffer at the call's T and P
// (negative: oxidation), or NaN where the liquid holds too little iron or
// silica for a ratio; the system is closed to oxygen while it does. Empty:
// a closed system.
using OxygenExchange = FunctionRef<double(Vec<Real> LiquidMoles)>;

// The least share of the liquid's iron (mol of Fe2O3 and Fe2SiO4) a buffered
// liquid keeps in its ferric or its ferrous component; and of the bulk's
// iron that the buffering at the top of an assimilation step, which works
// on the whole mixture, leaves on either side of the reaction above: a
// bulk with none of one side has no move left along it, and the open
// equilibrium could not take back what the top of the step moved.
inline constexpr double LeastBufferedIronShare = 1e-3;

// A liquid alone is its own equilibrium and takes no Newton iteration: at
// each converged cycle its bulk is moved onto the buffer directly, at most
// this many times in a call (once is exact; a second move follows a path
// step's change of T or P). On a path of H, S or V the count starts again
// at each path step of a liquid alone: each of them moves T or P, and the
// liquid with it off its buffer (a rhyolite's last 3 g of liquid, heated by
// an entropy step of 2 J/K, took 59 path steps from 835 to 1418 C, and from
// its thirteenth the liquid stayed where the last move left it, 0.55 log
// units above QFM+2).
inline constexpr int MaxOxygenExchanges = 12;

}  // namespace orva
