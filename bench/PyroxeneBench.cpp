// ActPyx on a typical augite under the eight-component and the
// quadrilateral options, as the composition search calls it through the
// dispatcher's conversion, and its two parts: the order solve and the energy
// model.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Arrays.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/StandardStates.h"
#include "models/OrthopyroxeneModel.h"
#include "models/PyroxeneEnergy.h"
#include "models/PyroxeneModel.h"
#include "numerics/MachinePrecision.h"

namespace {

using namespace orva;

// Standard states near 1400 K and 1 bar (J/mol), as Gibbs would leave them.
void fillStandardStates() {
    EndmemberG0(63) = -3625564;
    EndmemberG0(64) = -3315585;
    EndmemberG0(18) = -3714147;
    EndmemberG0(19) = -3321339;
    EndmemberG0(20) = -3353658;
    EndmemberG0(58) = -3430763;
    EndmemberG0(37) = -3501273;
    EndmemberG0(60) = -3625277;
    EndmemberG0(61) = -3314289;
    EndmemberG0(62) = -3501273;
    NComponents(HiCaPyroxenePhase) = 8;
}

// End-member fractions di, hd, Al-bf, buf, ess, jd, cen (fs the rest).
constexpr double kAugite[7] = {0.43, 0.2, 0.02, 0.01, 0.01, 0.02, 0.26};

void BM_ActPyxEightComponentAugite(benchmark::State& state) {
    fillStandardStates();
    Array1<Real, 1, 15> x, act;
    for (int i = 0; i < 7; ++i) x(i + 1) = kAugite[i];
    std::string formula;
    formula.reserve(128);
    for (auto _ : state) {
        int flag = 0;
        PyroxeneEightComponentActivities(HiCaPyroxenePhase, 1400, 1, x, 8, act, flag, formula);
        benchmark::DoNotOptimize(flag);
        benchmark::DoNotOptimize(act(1));
    }
}
BENCHMARK(BM_ActPyxEightComponentAugite);

void BM_CpxOrderSolveAugite(benchmark::State& state) {
    fillStandardStates();
    const PyroxeneComposition X{0.44, 0.3, 0.02, 0.01, 0.01, 0.02, 0.31};
    PyroxeneOrder S;
    PyroxeneSites sites;
    for (auto _ : state) {
        int flag = 0;
        CpxOrderSolve(1400, 1, X, S, sites, flag);
        benchmark::DoNotOptimize(S.S2);
    }
}
BENCHMARK(BM_CpxOrderSolveAugite);

void BM_GibbsCpxExAugite(benchmark::State& state) {
    fillStandardStates();
    const PyroxeneComposition X{0.44, 0.3, 0.02, 0.01, 0.01, 0.02, 0.31};
    const PyroxeneOrder S{-0.0005, 0.0012};
    PyroxeneEnergyTerms E;
    for (auto _ : state) {
        int flag = 0;
        GibbsCpxEx(1400, 1, X, S, E, flag);
        benchmark::DoNotOptimize(E.G);
    }
}
BENCHMARK(BM_GibbsCpxExAugite);

// The quadrilateral model's augite (di, hd, en, fs) as the composition
// search passes it: the two folded variables, X3..X6 zero.
void BM_ActPyxQuadrilateralAugite(benchmark::State& state) {
    fillStandardStates();
    NComponents(HiCaPyroxenePhase) = 4;
    Array1<Real, 1, 15> x, act;
    x(1) = 0.57;
    x(2) = 0.26;
    for (auto _ : state) {
        int flag = 0;
        PyroxeneQuadrilateralActivities(1400, 1, x, 2, act, flag);
        benchmark::DoNotOptimize(flag);
        benchmark::DoNotOptimize(act(1));
    }
}
BENCHMARK(BM_ActPyxQuadrilateralAugite);

void BM_GibbsCpxExQuadrilateral(benchmark::State& state) {
    fillStandardStates();
    const PyroxeneComposition X{0.57, 0.26, 0, 0, 0, 0, 0.17};
    const PyroxeneOrder S{0, 0.05};
    PyroxeneEnergyTerms E;
    for (auto _ : state) {
        int flag = 0;
        GibbsCpxEx(1400, 1, X, S, E, flag);
        benchmark::DoNotOptimize(E.G);
    }
}
BENCHMARK(BM_GibbsCpxExQuadrilateral);

void BM_CpxOrderSolveQuadrilateral(benchmark::State& state) {
    fillStandardStates();
    const PyroxeneComposition X{0.57, 0.26, 0, 0, 0, 0, 0.17};
    PyroxeneOrder S;
    PyroxeneSites sites;
    for (auto _ : state) {
        int flag = 0;
        CpxOrderSolve(1400, 1, X, S, sites, flag);
        benchmark::DoNotOptimize(S.S2);
    }
}
BENCHMARK(BM_CpxOrderSolveQuadrilateral);

void BM_ActOpx(benchmark::State& state) {
    MachinePrecision();
    for (auto _ : state) {
        double aEn, aFs;
        int flag = 0;
        ActOpx(1400, 1, 0.8, aEn, aFs, flag);
        benchmark::DoNotOptimize(aEn);
    }
}
BENCHMARK(BM_ActOpx);

}  // namespace
