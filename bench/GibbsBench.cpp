// One complete standard-state evaluation at magmatic conditions: every
// species and liquid component, the ten fluid equation-of-state solves and
// the albite order included. The database is loaded once.
#include <benchmark/benchmark.h>

#include "app/inputs/Startup.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "numerics/MachinePrecision.h"

namespace {

void loadDatabaseOnce() {
    static const bool loaded = [] {
        orva::MachinePrecision();
        orva::LoadDatabaseTables();
        orva::ApplyStartupCorrections();
        return true;
    }();
    (void)loaded;
}

void BM_GibbsAt1473K1kbar(benchmark::State& state) {
    loadDatabaseOnce();
    for (auto _ : state) {
        orva::Gibbs(1473.15, 1000.0);
        benchmark::DoNotOptimize(orva::EndmemberG0(91).value());
    }
    if (orva::AbortFlag) state.SkipWithError("Gibbs reported a fault");
}
BENCHMARK(BM_GibbsAt1473K1kbar);

}  // namespace
