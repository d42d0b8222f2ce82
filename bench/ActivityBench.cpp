// GetActivity for the models the saturation search and the Hessian call most
// often: olivine, ternary feldspar, the eight-component pyroxene and spinel,
// at 1473.15 K and 1000 bar with the database loaded and Gibbs run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/DatabaseTables.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "models/ActivityDispatcher.h"
#include "numerics/MachinePrecision.h"

namespace {

using namespace orva;

// Rebuilds the shared state from scratch for each benchmark, so no options or tables carry over
// from the one before. The order matters: the model choices are set after the reset and before the
// phase constants are updated, and Gibbs comes last, at the same T and P that run passes to
// GetActivity.
void prepare(int pyxModel) {
    ResetSharedState();
    MachinePrecision();
    LoadDatabaseTables();
    ApplyStartupCorrections();
    PyxModel = pyxModel;
    for (int phase : {2, 3, 6, 7, 11, 12, 13}) IdealModel(phase) = false;
    // Phase 5 is flagged ideal only for pyxModel 1; prepare(3) clears the flag, so the
    // eight-component pyroxene is timed as non-ideal.
    IdealModel(5) = pyxModel == 1;
    UpdatePhaseConstants();
    Gibbs(1473.15, 1000.0);
}

void run(benchmark::State& state, int phase, const std::vector<double>& x) {
    Array1<Real, 1, 15> X, Act;
    // X counts from 1 and holds at most 15 fractions, so x[0] goes to X(1).
    for (std::size_t i = 0; i < x.size(); ++i) X(static_cast<int>(i) + 1) = x[i];
    std::string model, formula;
    int flag = 0;
    for (auto _ : state) {
        GetActivity(phase, 1473.15, 1000.0, X, static_cast<int>(x.size()), Act, flag, model, formula);
        benchmark::DoNotOptimize(Act);
    }
    // Tested after the loop to keep the check out of the timed work.
    if (flag != 0) state.SkipWithError("model failed");
}

void BM_GetActivityOlivine(benchmark::State& state) {
    prepare(1);
    run(state, 1, {0.88, 0.12});
}
BENCHMARK(BM_GetActivityOlivine);

void BM_GetActivityTernaryFeldspar(benchmark::State& state) {
    prepare(1);
    run(state, 2, {0.65, 0.33, 0.02});
}
BENCHMARK(BM_GetActivityTernaryFeldspar);

void BM_GetActivityEightComponentPyroxene(benchmark::State& state) {
    prepare(3);
    // Eight fractions summing to 1.
    run(state, 5, {0.55, 0.12, 0.02, 0.02, 0.02, 0.03, 0.14, 0.1});
}
BENCHMARK(BM_GetActivityEightComponentPyroxene);

void BM_GetActivitySpinel(benchmark::State& state) {
    prepare(1);
    run(state, 7, {0.35, 0.15, 0.05, 0.2, 0.15, 0.03, 0.04, 0.03});
}
BENCHMARK(BM_GetActivitySpinel);

}  // namespace
