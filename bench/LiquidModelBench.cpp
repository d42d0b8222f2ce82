// u_Liquid on basalt liquids: the engine evaluates it in every iteration of
// every equilibrium, hundreds of thousands of times per run.
#include <benchmark/benchmark.h>

#include <array>

#include "common/Arrays.h"
#include "common/Assemblage.h"
#include "common/SharedState.h"
#include "common/StandardStates.h"
#include "database/LiquidInteraction.h"
#include "database/ThermoConstants.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace {

using namespace orva;

// Oxide wt% (SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O CO2 S).
constexpr std::array<double, 15> kDryBasalt = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6,
                                               11.4, 2.7, 0.15, 0.15, 0.0,  0.0, 0.0};
constexpr std::array<double, 15> kHydrousBasalt = {49.0, 2.5, 13.5, 1.5,  0.05, 10.5, 0.18, 8.0,
                                                   10.8, 2.3, 0.5,  0.25, 2.0,  0.05, 0.15};

// Loads the liquid parameters, fills plausible standard states at 1473 K and
// converts the composition to mole fractions in LiquidX.
void prepare(const std::array<double, 15>& wt) {
    ResetSharedState();
    LoadThermoConstants();
    ThermodynamicData();
    for (int j = 1; j <= 15; ++j) {
        LiquidS0(j) = 55.0 + 9.5 * j;
        LiquidG0(j) = -1.2e6 + 61000.0 * j - 1473.15 * LiquidS0(j);
    }
    Array1<Real, 1, 15> w, moles, comps;
    for (int i = 1; i <= 15; ++i) w(i) = wt[static_cast<std::size_t>(i - 1)];
    OxideWtToMoles(w, moles);
    MolesComponents(moles, comps);
    MoleFractions(comps, LiquidX, 15);
}

void runAll(benchmark::State& state, const std::array<double, 15>& wt) {
    prepare(wt);
    for (auto _ : state) {
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, 1473.15, 2000.0);
        benchmark::DoNotOptimize(LiquidMu.data());
        benchmark::ClobberMemory();
    }
}

void BM_uLiquidDryBasalt(benchmark::State& state) { runAll(state, kDryBasalt); }
void BM_uLiquidHydrousBasaltCO2S(benchmark::State& state) { runAll(state, kHydrousBasalt); }

// One component at a time, as the saturation search asks for it.
void BM_uLiquidOneComponent(benchmark::State& state) {
    prepare(kHydrousBasalt);
    for (auto _ : state) {
        u_Liquid(6, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, 1473.15, 2000.0);
        benchmark::DoNotOptimize(LiquidMu.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_uLiquidDryBasalt);
BENCHMARK(BM_uLiquidHydrousBasaltCO2S);
BENCHMARK(BM_uLiquidOneComponent);

}  // namespace
