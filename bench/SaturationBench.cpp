// One sweep of the saturation search over all 38 phases, as the minimiser
// makes it in every iteration: a basalt liquid at 1150 C and 1 kbar, the
// default (simple) activity models, and the same sweep with the non-ideal
// models of the feldspars, oxides and garnet.
#include <benchmark/benchmark.h>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "engine/PhaseCompositions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "numerics/MachinePrecision.h"

namespace {

constexpr double kTk = 1423.15;
constexpr double kPb = 1000.0;

void setUpBasalt(bool nonIdeal) {
    using namespace orva;
    ResetSharedState();
    MachinePrecision();
    LoadDatabaseTables();
    ApplyStartupCorrections();
    PhaseExcluded(8) = PhaseExcluded(9) = true;
    if (nonIdeal) {
        for (int i : {2, 3, 6, 11, 13}) IdealModel(i) = false;
        UpdatePhaseConstants();
    }
    // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O CO2 S
    const double basalt[15] = {48.7, 1.5, 15.2, 1.5, 0.05, 8.6, 0.17, 9.5, 11.5, 2.4, 0.3, 0.15, 0.5, 0, 0};
    Array1<Real, 1, 15> wt, oxides;
    for (int k = 1; k <= 15; ++k) wt(k) = basalt[k - 1];
    OxideWtToMoles(wt, oxides);
    MolesComponents(oxides, LiquidMoles);
    for (int l = 1; l <= 15; ++l) BulkComponents(l) = LiquidMoles(l);
    MoleFractions(LiquidMoles, LiquidX, 15);
    Gibbs(kTk, kPb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, kTk, kPb);
}

void BM_SaturationSweep(benchmark::State& state) {
    setUpBasalt(state.range(0) != 0);
    for (auto _ : state) {
        orva::PhaseCompositions(0, kTk, kPb);
        benchmark::DoNotOptimize(orva::PhaseAffinity(1).value());
    }
    if (orva::AbortFlag) state.SkipWithError("the sweep reported a fault");
}
BENCHMARK(BM_SaturationSweep)->Arg(0)->Arg(1);

}  // namespace
