// The equilibrium engine on a MORB-like basalt at 1 kbar (SiO2 50, TiO2 1.5,
// Al2O3 15, FeO* 10, MgO 8, CaO 11, Na2O 2.5, K2O 0.2 wt%; the immiscible
// second liquid excluded, as in the engine's basalt test):
//   - one cold equilibrium at 1150 C (liquid alone at entry);
//   - a warm path of 20 steps of 5 C from the 1150 C assemblage (reached
//     beforehand by 5 C steps from 1250 C), each step starting from the
//     previous assemblage, as a run does.
// Besides the benchmark's own time, the counters give the median wall time
// of one equilibrium (ms) and, per equilibrium, the Newton iterations and
// the GetActivity and u_Liquid calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"
#include "engine/AssemblageSnapshot.h"
#include "engine/GibbsMinimiser.h"
#include "models/CompositionConversions.h"
#include "numerics/MachinePrecision.h"

namespace {

using namespace orva;

constexpr double kPb = 1000.0;

void setUpBasalt() {
    static const bool loaded = [] {
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        return true;
    }();
    (void)loaded;
    PhaseExcluded.clear();
    PhaseExcluded(8) = PhaseExcluded(9) = true;
    PhaseExcluded(38) = true;
    const double wt[15] = {50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.0, 8.0, 11.0, 2.5, 0.2, 0, 0, 0, 0};
    Array1<Real, 1, 15> w;
    for (int i = 1; i <= 15; ++i) w(i) = wt[i - 1];
    OxideWtToMoles(w, OxideMoles);
    MolesComponents(OxideMoles, BulkComponents);
    ComponentMoles.clear();
    for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i);
    NPhases = 0;
    HaltFlag = AbortFlag = false;
}

// The engine's state between calls, to start every benchmark pass from the
// same assemblage: the run driver's snapshot, and the polymorph choices it
// leaves to the next evaluation, restored too so that a pass's first
// evaluation finds the tables as the last pass of the warm-up left them.
struct Snapshot {
    AssemblageSnapshot assemblage;
    decltype(PhaseCompIndex) compIndex;
    decltype(PhaseAbbrev) abbrev;

    void Take() {
        assemblage = AssemblageSnapshot::Take();
        compIndex = PhaseCompIndex;
        abbrev = PhaseAbbrev;
    }
    void Restore() const {
        assemblage.Restore();
        PhaseCompIndex = compIndex;
        PhaseAbbrev = abbrev;
    }
};

double equilibrium(double celsius, std::uint64_t& newton, std::uint64_t& activity, std::uint64_t& liquid) {
    double Tk = celsius + 273.15, Pb = kPb;
    const CallCounters before = Calls;
    const auto t0 = std::chrono::steady_clock::now();
    CalcStablePhases(Tk, Pb);
    const auto t1 = std::chrono::steady_clock::now();
    newton += Calls.NewtonIterations - before.NewtonIterations;
    activity += Calls.GetActivity - before.GetActivity;
    liquid += Calls.u_Liquid - before.u_Liquid;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void report(benchmark::State& state, const std::vector<double>& times, std::uint64_t newton,
            std::uint64_t activity, std::uint64_t liquid, int aborted, int unconverged) {
    const double n = static_cast<double>(times.size());
    state.counters["median_ms"] = median(times);
    state.counters["newton_per_eq"] = static_cast<double>(newton) / n;
    state.counters["GetActivity_per_eq"] = static_cast<double>(activity) / n;
    state.counters["u_Liquid_per_eq"] = static_cast<double>(liquid) / n;
    state.counters["aborted"] = aborted;
    state.counters["unconverged_cycles"] = unconverged;
}

void BM_ColdEquilibrium1150C(benchmark::State& state) {
    std::vector<double> times;
    std::uint64_t newton = 0, activity = 0, liquid = 0;
    int aborted = 0, unconverged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUpBasalt();
        state.ResumeTiming();
        times.push_back(equilibrium(1150.0, newton, activity, liquid));
        aborted += AbortFlag ? 1 : 0;
        unconverged += UnconvergedCycles;
    }
    report(state, times, newton, activity, liquid, aborted, unconverged);
}
BENCHMARK(BM_ColdEquilibrium1150C)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WarmPath20StepsOf5C(benchmark::State& state) {
    static Snapshot at1150 = [] {
        setUpBasalt();
        std::uint64_t a = 0, b = 0, c = 0;
        for (double t = 1250.0; t >= 1150.0; t -= 5.0) equilibrium(t, a, b, c);
        Snapshot s;
        s.Take();
        return s;
    }();
    std::vector<double> times;
    std::uint64_t newton = 0, activity = 0, liquid = 0;
    int aborted = 0, unconverged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUpBasalt();
        at1150.Restore();
        state.ResumeTiming();
        for (int step = 1; step <= 20; ++step) {
            times.push_back(equilibrium(1150.0 - 5.0 * step, newton, activity, liquid));
            aborted += AbortFlag ? 1 : 0;
            unconverged += UnconvergedCycles;
        }
    }
    report(state, times, newton, activity, liquid, aborted, unconverged);
}
BENCHMARK(BM_WarmPath20StepsOf5C)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
