// Oxide compositions (wt%, OxideIndex order: SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO
// MnO MgO CaO Na2O K2O P2O5 H2O CO2 S) of natural magmas, shared by the
// model tests.
#pragma once

#include <array>

#include "common/Arrays.h"

namespace orva::test {

struct NaturalComposition {
    const char* name;
    std::array<double, 15> wt;
};

inline constexpr NaturalComposition kMorb = {
    "mid-ocean ridge basalt",
    {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0}};
inline constexpr NaturalComposition kAndesite = {
    "andesite", {59.5, 0.8, 17.2, 2.5, 0.01, 3.9, 0.12, 3.4, 6.6, 3.6, 1.6, 0.2, 0.5, 0.0, 0.0}};
inline constexpr NaturalComposition kRhyolite = {
    "rhyolite", {76.0, 0.1, 12.5, 0.6, 0.0, 0.5, 0.05, 0.1, 0.6, 3.8, 4.7, 0.02, 0.5, 0.0, 0.0}};
inline constexpr NaturalComposition kHydrousBasalt = {
    "hydrous arc basalt with CO2",
    {48.5, 0.9, 17.0, 2.0, 0.04, 7.0, 0.18, 7.5, 11.5, 2.4, 0.5, 0.15, 4.0, 0.1, 0.0}};
inline constexpr NaturalComposition kSulfurBasalt = {
    "sulfur-bearing ocean-island basalt",
    {49.0, 2.5, 13.5, 1.5, 0.05, 10.5, 0.18, 8.0, 10.8, 2.3, 0.5, 0.25, 0.5, 0.05, 0.15}};
// Molar K2O above Al2O3: the Al2O3 component comes out negative.
inline constexpr NaturalComposition kUltrapotassic = {
    "ultrapotassic, K2O in excess of Al2O3",
    {70.0, 0.3, 5.0, 0.5, 0.0, 3.0, 0.05, 1.0, 1.0, 4.0, 6.5, 0.1, 0.3, 0.0, 0.0}};
// Molar Cr2O3 above MgO: the Mg2SiO4 component comes out negative.
inline constexpr NaturalComposition kChromian = {
    "chromian, Cr2O3 in excess of MgO",
    {55.0, 0.5, 14.0, 1.0, 2.5, 6.0, 0.1, 0.4, 9.0, 3.0, 1.0, 0.1, 1.0, 0.0, 0.0}};

inline Array1<Real, 1, 15> ToArray(const NaturalComposition& c) {
    Array1<Real, 1, 15> a;
    for (int i = 1; i <= 15; ++i) a(i) = c.wt[static_cast<std::size_t>(i - 1)];
    return a;
}

}  // namespace orva::test
