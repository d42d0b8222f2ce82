#include "engine/GibbsMinimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/MinimiserOutcome.h"
#include "common/Progress.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "engine/AssemblageSnapshot.h"
#include "engine/NewtonStep.h"
#include "engine/PathConstraints.h"
#include "models/CompositionConversions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

constexpr int kSiO2 = 1, kCaSiO3 = 9;

// The checks every completed call must pass, whatever the system; the last
// one (no phase left out that the addition test would take) unless told not
// to.
void ExpectConsistentExit(const char* where, bool noPhaseLeftOut = true) {
    SCOPED_TRACE(where);
    EXPECT_FALSE(AbortFlag);
    // Mass balance over the final amounts: liquid plus every end-member of
    // every listed phase, in the layout of the unknowns.
    double total = 0.0;
    for (int k = 1; k <= 15; ++k) total += BulkComponents(k);
    std::vector<double> held(16, 0.0);
    int slot = 15;
    for (int i = 1; i <= NPhases; ++i) {
        const int p = PhaseList(i);
        double phaseMoles = 0.0;
        for (int j = 1; j <= NComponents(p); ++j) {
            const double x = ComponentMoles(++slot);
            phaseMoles += x;
            for (int k = 1; k <= 15; ++k) held[static_cast<std::size_t>(k)] += EndmemberStoich(p, j, k) * x;
        }
        EXPECT_GT(phaseMoles, 0.0) << "listed phase " << p;
    }
    for (int k = 1; k <= 15; ++k) {
        const double sum = ComponentMoles(k) + held[static_cast<std::size_t>(k)];
        const double scale = BulkComponents(k) > 0.0 ? double(BulkComponents(k)) : total;
        EXPECT_NEAR(sum, BulkComponents(k), 1e-9 * scale) << "component " << k;
        EXPECT_NEAR(SolidComponents(k), held[static_cast<std::size_t>(k)], 1e-9 * total) << "component " << k;
        EXPECT_GE(ComponentMoles(k), 0.0) << "liquid component " << k;
    }
    // No phase left out that the addition test would take.
    for (int c = 1; c <= NPhaseTypes && noPhaseLeftOut; ++c) {
        bool listed = false;
        for (int i = 1; i <= NPhases; ++i) listed = listed || PhaseList(i) == c;
        if (listed || PhaseExcluded(c)) continue;
        EXPECT_GE(PhaseAffinity(c), AffinityAddThreshold) << "phase " << c << " left out";
    }
}

// An ideal binary liquid, SiO2 + CaSiO3 (every interaction parameter 0, no
// water), from which only silica can crystallise: every other phase is
// excluded. Silica saturates where the liquid's SiO2 potential reaches the
// polymorph's G0, at X_SiO2 = exp((G0_silica - G0_SiO2,liq) / RT); a bulk
// richer in SiO2 crystallises s = n_Si - X n_Ca / (1 - X) mol of silica.
class IdealBinary : public test::CleanState {
protected:
    static constexpr double T1 = 1473.15;
    static constexpr double P1 = 1000.0;

    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        LiqW.clear();
        LiqCO2Terms.clear();
        LiqFeSTerms.clear();
        for (int p = 1; p <= NPhaseTypes; ++p) PhaseExcluded(p) = p != SilicaPhase;
    }

    static double SaturationFraction(double Tk, double Pb) {
        Gibbs(Tk, Pb);
        const double g0 = std::min({double(EndmemberG0(QuartzSpecies)), double(EndmemberG0(TridymiteSpecies)), double(EndmemberG0(CristobaliteSpecies))});
        return std::exp((g0 - LiquidG0(kSiO2)) / (R * Tk));
    }

    // A fresh system: liquid alone, as the run driver leaves it at run start.
    static void StartSystem(double nSi, double nCa) {
        BulkComponents.clear();
        BulkComponents(kSiO2) = nSi;
        BulkComponents(kCaSiO3) = nCa;
        ComponentMoles.clear();
        for (int k = 1; k <= 15; ++k) ComponentMoles(k) = BulkComponents(k);
        NPhases = 0;
    }

    static void Equilibrate(double& Tk, double& Pb) {
        CalcStablePhases(Tk, Pb);
    }
};

TEST_F(IdealBinary, SilicaCrystallisesTheAmountTheSaturationFractionGives) {
    const double X = SaturationFraction(T1, P1);
    ASSERT_GT(X, 0.5);
    ASSERT_LT(X, 0.95);
    StartSystem(0.7, 0.1);
    double Tk = T1, Pb = P1;
    Calls = CallCounters{};
    Equilibrate(Tk, Pb);
    ExpectConsistentExit("saturated");
    ASSERT_EQ(NPhases, 1);
    EXPECT_EQ(PhaseList(1), SilicaPhase);
    const double s = 0.7 - X * 0.1 / (1.0 - X);
    EXPECT_NEAR(ComponentMoles(16), s, 1e-7 * s);
    EXPECT_NEAR(ComponentMoles(kSiO2) / (ComponentMoles(kSiO2) + ComponentMoles(kCaSiO3)), X, 1e-7);
    EXPECT_NEAR(PhaseAffinity(SilicaPhase), 0.0, 0.01);
    EXPECT_EQ(UnconvergedCycles, 0);
    EXPECT_TRUE(EquilibriumConverged);
    // One cycle adds silica: it converges at the earliest allowed iteration
    // (the 16th) or soon after, far below the 5n = 80 limit.
    EXPECT_LE(Calls.NewtonIterations, 30u);
    // T and P untouched on an isobaric path; the system sums are those of the
    // final assemblage.
    EXPECT_EQ(Tk, T1);
    EXPECT_EQ(Pb, P1);
    EXPECT_NEAR(SolidComponents(kSiO2), s, 1e-7 * s);
    EXPECT_GT(SystemCp, LiquidHeatCapacity);
}

TEST_F(IdealBinary, UndersaturatedLiquidStaysAlone) {
    const double X = SaturationFraction(T1, P1);
    // Liquid SiO2 fraction 0.9 X: silica's affinity is -RT ln 0.9 > 0.
    StartSystem(0.9 * X, 1.0 - 0.9 * X);
    double Tk = T1, Pb = P1;
    Equilibrate(Tk, Pb);
    ExpectConsistentExit("undersaturated");
    EXPECT_EQ(NPhases, 0);
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(ComponentMoles(k), BulkComponents(k));
        EXPECT_EQ(SolidComponents(k), 0.0);
    }
    EXPECT_NEAR(PhaseAffinity(SilicaPhase), -R * T1 * std::log(0.9), 1.0);
    // Liquid alone: the heat capacity is the liquid's, the derivative of the
    // enthalpy that neighbouring equilibria give.
    EXPECT_EQ(SystemCp, LiquidHeatCapacity);
    const double cp = LiquidHeatCapacity;
    double enthalpy[2];
    for (int side = 0; side < 2; ++side) {
        double T = T1 + (side == 0 ? -1.0 : 1.0);
        double P = P1;
        Equilibrate(T, P);
        enthalpy[side] = SystemEnthalpy;
    }
    EXPECT_NEAR((enthalpy[1] - enthalpy[0]) / 2.0, cp, 1e-4 * cp);
    Tk = T1;
    Equilibrate(Tk, Pb);
    EXPECT_EQ(SystemEnthalpy, LiquidEnthalpy);
}

// With the convergence test as it stood, (1 - |target|) 1e-5, a system whose
// target vector exceeds 1 mol could never converge: every cycle ran to 5n.
TEST_F(IdealBinary, LargerSystemsGiveProportionalAmountsAndConverge) {
    const double X = SaturationFraction(T1, P1);
    struct Case {
        double scale;
        const char* what;
    } cases[] = {{1, "target norm about 0.5 mol"}, {2, "about 1 mol"}, {3, "about 1.5 mol"}, {40, "about 20 mol"}};
    double single = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartSystem(0.7 * c.scale, 0.1 * c.scale);
        double Tk = T1, Pb = P1;
        Calls = CallCounters{};
        Equilibrate(Tk, Pb);
        ExpectConsistentExit(c.what);
        ASSERT_EQ(NPhases, 1);
        EXPECT_EQ(UnconvergedCycles, 0);
        EXPECT_TRUE(EquilibriumConverged);
        EXPECT_LT(Calls.NewtonIterations, 5u * 16u);
        if (c.scale == 1) single = ComponentMoles(16);
        EXPECT_NEAR(ComponentMoles(16), c.scale * single, 1e-6 * c.scale * single);
        const double s = c.scale * (0.7 - X * 0.1 / (1.0 - X));
        EXPECT_NEAR(ComponentMoles(16), s, 1e-6 * s);
    }
}

TEST(ConvergenceTolerance, UnchangedForSmallSystemsContinuousAndScaledAbove) {
    for (double norm : {0.0, 0.3, 0.5, 0.9}) EXPECT_DOUBLE_EQ(ConvergenceTolerance(norm), (1.0 - norm) * 1e-5);
    const double cross = 1.0 / 1.1;
    EXPECT_NEAR(ConvergenceTolerance(cross - 1e-9), ConvergenceTolerance(cross + 1e-9), 1e-14);
    for (double norm : {1.0, 2.0, 50.0}) EXPECT_DOUBLE_EQ(ConvergenceTolerance(norm), 1e-6 * norm);
}

TEST_F(IdealBinary, ResumesThePreviousAssemblageUnlessFractionating) {
    StartSystem(0.7, 0.1);
    double Tk = T1, Pb = P1;
    Equilibrate(Tk, Pb);
    ASSERT_EQ(NPhases, 1);
    const double first = ComponentMoles(16);

    // Cooler by 10 K: more silica, reached from the kept assemblage without
    // a cycle that adds it again.
    Tk = T1 - 10.0;
    const double X = SaturationFraction(Tk, Pb);
    Calls = CallCounters{};
    Equilibrate(Tk, Pb);
    ExpectConsistentExit("warm step");
    ASSERT_EQ(NPhases, 1);
    const double s = 0.7 - X * 0.1 / (1.0 - X);
    EXPECT_GT(s, first);
    EXPECT_NEAR(ComponentMoles(16), s, 1e-6 * s);
    EXPECT_EQ(UnconvergedCycles, 0);

    // Fractionation starts afresh from the bulk as liquid alone: the same
    // answer, through a cycle that adds silica.
    FractionateFlag = true;
    Equilibrate(Tk, Pb);
    ExpectConsistentExit("fractionating");
    ASSERT_EQ(NPhases, 1);
    EXPECT_NEAR(ComponentMoles(16), s, 1e-6 * s);
}

// Isenthalpic, isentropic and isochoric round trips: equilibrate at (T1, P1),
// record H, S or V, equilibrate at the other conditions, then ask for the
// recorded value: the call must come back to T1 (or P1).
TEST_F(IdealBinary, PathRoundTripsReturnToTheStartingConditions) {
    struct Case {
        const char* what;
        bool* flag;
        Real* quantity;
        bool movesPressure;
        double offset;     // K or bar
        double tolerance;  // of the residual: J, J/K, J/bar
    } cases[] = {
        {"isenthalpic", &IsenthalpicFlag, &SystemEnthalpy, false, 15.0, 1.0},
        {"isentropic", &IsentropicFlag, &SystemEntropy, false, -12.0, 1e-4},
        {"isochoric", &IsochoricFlag, &SystemVolume, true, 200.0, 1e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsobaricFlag = true;
        IsenthalpicFlag = IsentropicFlag = IsochoricFlag = false;
        StartSystem(0.7, 0.1);
        double Tk = T1, Pb = P1;
        Equilibrate(Tk, Pb);
        ASSERT_EQ(NPhases, 1);
        const double target = *c.quantity;

        double T2 = c.movesPressure ? T1 : T1 + c.offset;
        double P2 = c.movesPressure ? P1 + c.offset : P1;
        Equilibrate(T2, P2);
        ASSERT_NE(double(*c.quantity), target);

        IsobaricFlag = false;
        *c.flag = true;
        *c.quantity = target;
        Equilibrate(T2, P2);
        ExpectConsistentExit(c.what);
        EXPECT_FALSE(PathTargetMissed);
        EXPECT_EQ(UnconvergedCycles, 0);
        // The achieved value replaces the target, within the path's tolerance.
        EXPECT_NEAR(double(*c.quantity), target, c.tolerance);
        if (c.movesPressure) {
            EXPECT_EQ(T2, T1);
            EXPECT_NEAR(P2, P1, 1.0);
        } else {
            EXPECT_EQ(P2, P1);
            EXPECT_NEAR(T2, T1, 0.01);
        }
    }
}

// A target that needs a temperature below the 773.15 K floor cannot be met:
// the call says so instead of passing the achieved value off as the target.
TEST_F(IdealBinary, UnreachablePathTargetIsReported) {
    StartSystem(0.7, 0.05);
    double Tk = 800.0, Pb = P1;
    Equilibrate(Tk, Pb);
    ASSERT_EQ(NPhases, 1);
    const double target = SystemEnthalpy - 2.0e4;  // far below H at 773.15 K
    IsobaricFlag = false;
    IsenthalpicFlag = true;
    SystemEnthalpy = target;
    hostScript.progress.clear();
    Equilibrate(Tk, Pb);
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(Tk, 773.15);
    EXPECT_TRUE(PathTargetMissed);
    EXPECT_EQ(PathTarget, target);
    EXPECT_EQ(PathResidual, SystemEnthalpy - target);
    EXPECT_GT(PathResidual, 1.0);
    EXPECT_NE(hostScript.status.find("Path target not met"), std::string::npos) << hostScript.status;
    ASSERT_FALSE(hostScript.progress.empty());
    EXPECT_TRUE(hostScript.progress.back().countRed);

    // A target that can be met clears the report.
    IsenthalpicFlag = false;
    IsobaricFlag = true;
    Tk = T1;
    Equilibrate(Tk, Pb);
    EXPECT_FALSE(PathTargetMissed);
    EXPECT_EQ(PathTarget, 0.0);
}

TEST_F(IdealBinary, TargetOfZeroBehavesLikeAnIsobaricPath) {
    StartSystem(0.7, 0.1);
    IsobaricFlag = false;
    IsenthalpicFlag = true;
    SystemEnthalpy = 0.0;
    double Tk = T1, Pb = P1;
    Equilibrate(Tk, Pb);
    ExpectConsistentExit("target 0");
    EXPECT_EQ(Tk, T1);
    EXPECT_FALSE(PathTargetMissed);
    EXPECT_NE(SystemEnthalpy, 0.0);  // the achieved value at the end
}

// The call yields at the top of every iteration (and in every progress
// report) and returns at the next top of an iteration after the Halt button
// was pressed during a yield: no exit computations.
TEST_F(IdealBinary, HaltAtAYieldReturnsWithoutTheExitComputations) {
    for (int k : {1, 2, 5, 20}) {
        SCOPED_TRACE(k);
        StartSystem(0.7, 0.1);
        HaltFlag = false;
        for (int i = 1; i <= 15; ++i) SolidComponents(i) = 7.0;
        SystemCp = 123.0;
        int yields = 0;
        hostScript.onDoEvents = [&] {
            if (++yields == k) HaltFlag = true;
        };
        hostScript.progress.clear();
        double Tk = T1, Pb = P1;
        Equilibrate(Tk, Pb);
        hostScript.onDoEvents = nullptr;
        // The flag is tested at the top of the next iteration: at most the
        // yield there follows (when Halt came in the progress report's yield).
        EXPECT_GE(yields, k);
        EXPECT_LE(yields, k + 1);
        for (int i = 1; i <= 15; ++i) EXPECT_EQ(SolidComponents(i), 7.0);
        EXPECT_EQ(SystemCp, 123.0);
        EXPECT_FALSE(AbortFlag);
        EXPECT_TRUE(hostScript.messages.empty());
    }
    HaltFlag = false;
}

TEST_F(IdealBinary, ProgressReportsEveryNewtonIterationAndTheEnd) {
    StartSystem(0.7, 0.1);
    double Tk = T1, Pb = P1;
    Calls = CallCounters{};
    Equilibrate(Tk, Pb);
    // One report per Newton iteration and one before the exit computations,
    // which carries the count of the last cycle start.
    ASSERT_EQ(hostScript.progress.size(), Calls.NewtonIterations + 1);
    const ProgressView& last = hostScript.progress.back();
    EXPECT_EQ(last.count, "1");
    EXPECT_EQ(last.components, "16");
    EXPECT_EQ(last.phaseCount, 1);
    EXPECT_FALSE(last.countRed);
}

TEST_F(IdealBinary, UnconvergedCyclesTurnTheCountRed) {
    Array1<int, 0, 15> list, constraints;
    UnconvergedCycles = 0;
    EXPECT_FALSE(MakeProgressView(3, 0, 0, 0, 15, list, 1, 0, constraints, 0).countRed);
    UnconvergedCycles = 1;
    EXPECT_TRUE(MakeProgressView(3, 0, 0, 0, 15, list, 1, 0, constraints, 0).countRed);
}

// A MORB-like basalt (no P2O5, no Cr2O3, dry) at 1 kbar followed down in 5 K
// steps from the previous assemblage, as a run does: all liquid above the
// liquidus, olivine and/or plagioclase among the first silicates (a spinel,
// by the ideal spinel model, comes some 35 K before them), several solids at
// 1100 C, every step converged and consistent.
//
// The immiscible second liquid is excluded. The liquid model itself splits
// this basalt below about 1450 C into the basalt and a few mole per cent of
// an iron-rich liquid (see SecondLiquidTest.cpp), but the saturation search
// measures Liquid2 against the tangent plane at the liquid's activities
// scaled to a sum of 1, not at the liquid: its affinity is positive at
// 1250 C and first falls below -10 J near 1220 C, where Liquid2 is listed
// with potentials kilojoules apart from component to component. The
// quadratic step then pours the liquid into it (its block is per mole of
// Liquid2, and the liquid block has no curvature along the liquid's own
// composition) and the cycles end unconverged.
class NaturalBasalt : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = true;
        PhaseExcluded(Liquid2Phase) = true;
        // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O (FeO* 10)
        StartFrom({50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.0, 8.0, 11.0, 2.5, 0.2, 0, 0, 0, 0});
    }
    // The bulk of the given oxides (wt%), the liquid alone holding it.
    static void StartFrom(const std::array<double, 15>& wt) {
        Array1<Real, 1, 15> w;
        for (int i = 1; i <= 15; ++i) w(i) = wt[i - 1];
        OxideWtToMoles(w, OxideMoles);
        MolesComponents(OxideMoles, BulkComponents);
        for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i);
        NPhases = 0;
    }
};

TEST_F(NaturalBasalt, CrystallisesInTheOrderOfAMidOceanRidgeBasalt) {
    double Pb = 1000.0;
    double Tk = 1300.0 + 273.15;
    CalcStablePhases(Tk, Pb);
    ExpectConsistentExit("1300 C");
    EXPECT_EQ(NPhases, 0);

    bool firstSolidsSeen = false;
    for (double tc = 1250.0; tc >= 1100.0 - 1e-9; tc -= 5.0) {
        SCOPED_TRACE(tc);
        Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        ExpectConsistentExit("path step");
        EXPECT_EQ(UnconvergedCycles, 0);
        EXPECT_TRUE(EquilibriumConverged);
        bool silicate = false, olOrPl = false;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            silicate = silicate || (p != SpinelPhase && p != MtUspPhase && p != RhombOxidePhase &&
                                    p != HemIlmPhase && p != 17);
            olOrPl = olOrPl || p == OlivinePhase || p == PlagioclasePhase;
        }
        if (!firstSolidsSeen && silicate) {
            firstSolidsSeen = true;
            EXPECT_TRUE(olOrPl);
        }
        if (tc >= 1245.0) {
            EXPECT_EQ(NPhases, 0);
        }
    }
    EXPECT_TRUE(firstSolidsSeen);
    EXPECT_GE(NPhases, 3);
    bool olivine = false, plagioclase = false, pyroxene = false;
    for (int i = 1; i <= NPhases; ++i) {
        olivine = olivine || PhaseList(i) == OlivinePhase;
        plagioclase = plagioclase || PhaseList(i) == PlagioclasePhase;
        pyroxene = pyroxene || PhaseList(i) == HiCaPyroxenePhase || PhaseList(i) == LowCaPyroxenePhase;
    }
    EXPECT_TRUE(olivine);
    EXPECT_TRUE(plagioclase);
    EXPECT_TRUE(pyroxene);
    EXPECT_TRUE(hostScript.messages.empty());
}

// A step that resumes the last step's assemblage one degree colder starts
// next to its equilibrium: its first Newton step moves no phase by more than
// a small share of what it holds, and whole steps from there converge in a
// few iterations. Each cycle used to run the damped stretch of 16
// iterations first, however close it started (17 iterations for a 1-degree
// step). A phase added at a cycle start still grows from its seed damped.
TEST_F(NaturalBasalt, AResumedAssemblageOneDegreeColderConvergesInAFewIterations) {
    double Pb = 1000.0, Tk = 1160.0 + 273.15;
    for (double tc = 1250.0; tc >= 1160.0 - 1e-9; tc -= 10.0) {
        Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
    }
    ASSERT_GE(NPhases, 2);
    const int listed = NPhases;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        Tk -= 1.0;
        const auto before = Calls.NewtonIterations;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        ExpectConsistentExit("1 degree colder");
        EXPECT_TRUE(EquilibriumConverged);
        if (NPhases != listed) continue;  // a phase came or went: its cycle is damped
        EXPECT_LE(Calls.NewtonIterations - before, 8u);
    }
}

// What an equilibrium call left: the phases with their total amounts, the
// liquid and the Gibbs energy.
struct AssemblageRecord {
    std::vector<int> phases;     // in phase-number order
    std::vector<double> amounts; // mol, total of each phase's end-members
    std::vector<double> liquid;  // mol of the 15 liquid components
    double G = 0.0;

    static AssemblageRecord Take() {
        AssemblageRecord r;
        std::vector<std::pair<int, double>> list;
        int slot = 15;
        for (int i = 1; i <= NPhases; ++i) {
            double s = 0.0;
            for (int j = 1; j <= NComponents(PhaseList(i)); ++j) s += ComponentMoles(++slot);
            list.emplace_back(PhaseList(i), s);
        }
        std::sort(list.begin(), list.end());
        for (const auto& [p, s] : list) {
            r.phases.push_back(p);
            r.amounts.push_back(s);
        }
        for (int k = 1; k <= 15; ++k) r.liquid.push_back(ComponentMoles(k));
        r.G = SystemG;
        return r;
    }
};

// A run that starts below the liquidus makes its first equilibrium from the
// liquid alone. Each phase is then added far from saturation (affinities of
// thousands of J), and the first quadratic steps overshoot: liquid
// components driven below zero, phases into negative amounts of several
// moles. The call must still reach the equilibrium that a path stepping down
// from above the liquidus reaches, within the precision of the convergence
// test (a few 1e-4 mol along the flat directions of G, a few 0.01 J).
TEST_F(NaturalBasalt, ColdStartBelowTheLiquidusReachesTheWarmPathsEquilibrium) {
    struct Case {
        double celsius;
        // Every Newton cycle meets the convergence test; otherwise the last
        // one stops at its iteration limit in the slow linear tail of the
        // iteration, a little short of the equilibrium.
        bool converges;
        double amountTolerance;  // mol
        double energyTolerance;  // J
        const char* guards;
    };
    const Case cases[] = {
        {1180.0, true, 5e-4, 0.1, "liquid driven negative by the first step after olivine: no Marquardt failure"},
        {1150.0, true, 5e-4, 0.1, "the same, then phases into negative amounts growing each step"},
        {1000.0, false, 2e-3, 0.5, "the default start of a run: steps of twice the system's size, no abort"},
    };

    // The warm path: 5 C steps from above the liquidus, each call resuming
    // the previous assemblage.
    std::vector<std::pair<double, AssemblageRecord>> warm;
    double Pb = 1000.0;
    for (double tc = 1250.0; tc >= 1000.0 - 1e-9; tc -= 5.0) {
        double Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag) << tc;
        for (const Case& c : cases)
            if (std::fabs(c.celsius - tc) < 1e-9) warm.emplace_back(tc, AssemblageRecord::Take());
    }
    ASSERT_EQ(warm.size(), std::size(cases));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        SCOPED_TRACE(c.celsius);
        const AssemblageRecord* expected = nullptr;
        for (const auto& [tc, r] : warm)
            if (tc == c.celsius) expected = &r;
        ASSERT_NE(expected, nullptr);
        ASSERT_GE(expected->phases.size(), 3u);

        // Cold: the liquid alone, as the run driver leaves it at run start.
        NPhases = 0;
        PhaseList.clear();
        ComponentMoles.clear();
        for (int k = 1; k <= 15; ++k) ComponentMoles(k) = BulkComponents(k);
        double Tk = c.celsius + 273.15;
        Pb = 1000.0;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        ExpectConsistentExit("cold start");
        if (c.converges) {
            EXPECT_EQ(UnconvergedCycles, 0);
            EXPECT_TRUE(EquilibriumConverged);
        }

        const AssemblageRecord cold = AssemblageRecord::Take();
        ASSERT_EQ(cold.phases, expected->phases);
        for (std::size_t i = 0; i < cold.amounts.size(); ++i)
            EXPECT_NEAR(cold.amounts[i], expected->amounts[i], c.amountTolerance) << "phase " << cold.phases[i];
        for (std::size_t k = 0; k < 15; ++k)
            EXPECT_NEAR(cold.liquid[k], expected->liquid[k], c.amountTolerance) << "liquid component " << k + 1;
        EXPECT_NEAR(cold.G, expected->G, c.energyTolerance);
    }
    EXPECT_TRUE(hostScript.messages.empty());
}


// Everything an equilibrium call leaves in the assemblage, to the last bit:
// the listed phases, the unknowns, every phase's affinity, component count
// and rows, the system and liquid sums.
std::vector<double> everyTableOfTheAssemblage() {
    std::vector<double> v{double(NPhases)};
    for (int i = 0; i <= MaxSolidPhases; ++i) v.push_back(PhaseList(i));
    for (int k = 1; k <= MaxUnknowns; ++k) v.push_back(ComponentMoles(k));
    for (int p = 1; p <= NPhaseTypes; ++p) {
        v.push_back(PhaseAffinity(p));
        v.push_back(NComponents(p));
        for (int j = 1; j <= MaxPhaseComponents; ++j)
            for (const PhaseRowTable& row : {PhaseCompX, PhaseCompMu, PhaseCompH, PhaseCompS, PhaseCompV,
                                             PhaseCompCp, PhaseCompG0})
                v.push_back(row(p, j));
    }
    for (double d : {SystemG, SystemMass, SystemVolume, SystemEnthalpy, SystemEntropy, SystemCp, LiquidGibbs,
                     LiquidVolume, LiquidEnthalpy, LiquidEntropy, LiquidHeatCapacity})
        v.push_back(d);
    return v;
}

// A step is tried again from the snapshot the run driver took before it
// (engine/AssemblageSnapshot.h): whatever the failed attempt left in the
// engine's tables, the restored assemblage must give the equilibrium the
// first attempt gave, bit for bit. A table the snapshot forgot would carry
// the failed attempt's state into the retry.
TEST_F(NaturalBasalt, StepTriedAgainFromItsSnapshotGivesTheSameEquilibrium) {
    struct Case {
        const char* guards;
        std::array<double, 15> wt;  // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
        bool idealSpinel;
        double bar, fromC, stepC, snapshotC, elsewhereC[2];
    };
    const Case cases[] = {
        {"the default models: the assemblage, unknowns and sums",
         {50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.0, 8.0, 11.0, 2.5, 0.2, 0, 0, 0, 0}, true, 1000.0, 1250.0, 10.0,
         1150.0, {1050.0, 1000.0}},
        {"the non-ideal spinel: also its lowered component count",
         {49.5, 0.9, 16.5, 2.5, 0.03, 6.8, 0.17, 7.5, 10.5, 2.6, 0.6, 0.15, 3.0, 0, 0}, false, 5000.0, 1000.0, 5.0,
         960.0, {900.0, 870.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        SetUp();
        StartFrom(c.wt);
        IdealModel(SpinelPhase) = c.idealSpinel;
        double Pb = c.bar, Tk = 0.0;
        for (double tc = c.fromC; tc >= c.snapshotC - 1e-9; tc -= c.stepC) {
            Tk = tc + 273.15;
            CalcStablePhases(Tk, Pb);
            ASSERT_FALSE(AbortFlag) << tc;
        }
        ASSERT_GE(NPhases, 2);
        const AssemblageSnapshot before = AssemblageSnapshot::Take();
        const double retryC = c.snapshotC - c.stepC;
        Tk = retryC + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        const std::vector<double> first = everyTableOfTheAssemblage();

        // Somewhere else entirely: another assemblage, other rows, another
        // liquid; and what an attempt cut short can leave, every phase's rows
        // and affinity scribbled over and the component counts at the values
        // an evaluation starts from.
        for (const double tc : c.elsewhereC) {
            Tk = tc + 273.15;
            CalcStablePhases(Tk, Pb);
            ASSERT_FALSE(AbortFlag) << tc;
        }
        for (int p = 1; p <= NPhaseTypes; ++p) {
            PhaseAffinity(p) = 7.0;
            for (int j = 1; j <= MaxPhaseComponents; ++j)
                for (const PhaseRowTable& row :
                     {PhaseCompX, PhaseCompMu, PhaseCompH, PhaseCompS, PhaseCompV, PhaseCompCp, PhaseCompG0})
                    row(p, j) = 7.0;
        }
        NComponents(SpinelPhase) = 8;
        ASSERT_NE(everyTableOfTheAssemblage(), first);

        before.Restore();
        Tk = retryC + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        EXPECT_EQ(everyTableOfTheAssemblage(), first);
    }
    IdealModel(SpinelPhase) = true;
    EXPECT_TRUE(hostScript.messages.empty());
}

// A hydrous basalt at 5 kbar under the non-ideal spinel, down to near its
// solidus. The spinel's model covers the magnetite-ulvospinel join, so Mt-Usp
// on its ideal model beside it would be the same mineral twice under two
// models whose potentials differ by kilojoules: matter moved from one to the
// other without end, the targets running away by millions of moles and the
// cycle to its limit, step after step. The two never stand side by side, and
// every call ends with its phases and liquid in balance.
TEST_F(NaturalBasalt, NonIdealSpinelAndIdealMtUspDoNotStandSideBySide) {
    // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
    StartFrom({49.5, 0.9, 16.5, 2.5, 0.03, 6.8, 0.17, 7.5, 10.5, 2.6, 0.6, 0.15, 3.0, 0, 0});
    IdealModel(SpinelPhase) = false;
    double Pb = 5000.0;
    int spinelCalls = 0, unconverged = 0;
    const auto newtonBefore = Calls.NewtonIterations;
    for (double tc = 1000.0; tc >= 850.0 - 1e-9; tc -= 5.0) {
        SCOPED_TRACE(tc);
        double Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        EXPECT_FALSE(EquilibriumRanAway) << RunawayCause;
        // A spinel can still be left out, supersaturated, where a cycle
        // removed it earlier in the call; that is not this test's subject.
        ExpectConsistentExit("step", false);
        bool spinel = false, mtUsp = false;
        for (int i = 1; i <= NPhases; ++i) {
            spinel = spinel || PhaseList(i) == SpinelPhase;
            mtUsp = mtUsp || PhaseList(i) == MtUspPhase;
        }
        EXPECT_FALSE(spinel && mtUsp);
        spinelCalls += spinel;
        unconverged += UnconvergedCycles;
    }
    // Thirty-one calls: most take a cycle or two of 15 to 30 iterations; a
    // runaway cycle runs to its limit, 5n (about 175).
    // Side by side the two took 60 such cycles here, and over 10,000
    // iterations.
    EXPECT_LT(Calls.NewtonIterations - newtonBefore, 3000u);
    EXPECT_LE(unconverged, 6);
    EXPECT_GT(spinelCalls, 20);
    IdealModel(SpinelPhase) = true;
}

// A rhyolite with 3.5 wt% H2O at 2 kbar, the second liquid allowed, followed
// down in 5 K steps. Below about 830 C the unmixing test finds a second
// liquid of iron oxides some 15 kJ below the liquid's tangent plane; listed,
// it takes the liquid's iron and the quadratic steps drive it to negative
// amounts, every listed phase's amount swinging with it. Its cycle used to
// run on to the iteration limit (5 n, some 190 iterations), and the cycle
// starts after it removed the feldspar and the spinel before the second
// liquid, so that the call built its assemblage again: some 300 iterations
// a step. The cycle now ends once the damped iterations have driven the
// second liquid negative, the second liquid stays out for the rest of the
// call, and the steps end where they did, with the liquid and the solids in
// balance.
TEST_F(NaturalBasalt, SecondLiquidThatRunsAwayIsDroppedForTheCall) {
    // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
    StartFrom({74.8, 0.1, 12.5, 0.5, 0.0, 0.8, 0.05, 0.1, 0.6, 3.8, 4.7, 0.02, 3.5, 0, 0});
    PhaseExcluded(Liquid2Phase) = false;
    double Pb = 2000.0;
    const auto newtonBefore = Calls.NewtonIterations;
    int solids = 0;
    for (double tc = 850.0; tc >= 780.0 - 1e-9; tc -= 5.0) {
        SCOPED_TRACE(tc);
        double Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb);
        ASSERT_FALSE(AbortFlag);
        EXPECT_FALSE(EquilibriumRanAway) << RunawayCause;
        ExpectConsistentExit("step", false);
        for (int i = 1; i <= NPhases; ++i) EXPECT_NE(PhaseList(i), Liquid2Phase);
        solids += NPhases;
    }
    // Fifteen calls: about 880 iterations in all; with the runaway cycles
    // run to their limit, some 3,400.
    EXPECT_LT(Calls.NewtonIterations - newtonBefore, 1500u);
    EXPECT_GT(solids, 0);
}

// The last liquid of a ferrobasalt fractionated at 1 kbar (73 wt% SiO2,
// 9.4 wt% CaO, no MgO) at 900 C, with the quadrilateral pyroxene model. The
// high-Ca pyroxene's search from the low-Ca pyroxene's composition ends on
// an almost Mg-free composition that the activity model cannot evaluate.
// Written as a branch, it gave the pyroxene the search's affinity (8 kJ
// below zero) and no rows: added, it had nothing to grow by, was removed,
// and was left over as a supersaturated phase. Every pyroxene the search
// forms now has its composition, and the call leaves out no phase that the
// addition test would take.
TEST_F(NaturalBasalt, PyroxeneBranchesTheModelCannotEvaluateAreNotFormed) {
    PyxModel = 2;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
    StartFrom({73.23, 0.55, 5.32, 0.86, 0.0, 2.79, 0.59, 0.0, 9.43, 4.22, 1.03, 0.69, 1.28, 0, 0});
    double Tk = 900.0 + 273.15, Pb = 1000.0;
    CalcStablePhases(Tk, Pb);
    ASSERT_FALSE(AbortFlag);
    ExpectConsistentExit("last liquid");
    for (const int p : {LowCaPyroxenePhase, HiCaPyroxenePhase}) {
        if (PhaseAffinity(p) == AffinityNotEvaluated) continue;
        double sum = 0.0;
        for (int j = 1; j <= NComponents(p); ++j) sum += PhaseCompX(p, j);
        EXPECT_NEAR(sum, 1.0, 1e-9) << PhaseName(p).str();
    }
}
// A trachydacite at 1110 C and 1 kbar under the eight-component pyroxene
// model, the spinel and the pyroxenes the only phases allowed: the low-Ca
// pyroxene's composition search fails against its liquids. The failures a
// call remembers are the call's own: the same call made again from the same
// start searches as often and comes to the same state, to the last bit, and
// asks again at its exit (the question's answer holds for the run, so it is
// cleared between the two as a new run would).
TEST_F(NaturalBasalt, FailedSearchesAreRememberedForOneCallOnly) {
    PyxModel = 3;
    IdealModel(LowCaPyroxenePhase) = IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    for (int p = 1; p <= NPhaseTypes; ++p)
        PhaseExcluded(p) = p != SpinelPhase && p != LowCaPyroxenePhase && p != HiCaPyroxenePhase;
    struct Outcome {
        std::uint64_t searches;
        int questions;
        int phases;
        std::vector<double> amounts;
    };
    auto call = [&] {
        // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
        StartFrom({64.5, 0.6, 16.5, 2.0, 0.0, 2.0, 0.1, 1.0, 2.8, 5.0, 4.2, 0.2, 2.0, 0, 0});
        ContinuedPastFailedSearch.clear();
        hostScript.messages.clear();
        hostScript.Answer(MsgResult::Yes);
        Calls = CallCounters{};
        double Tk = 1110.0 + 273.15, Pb = 1000.0;
        CalcStablePhases(Tk, Pb);
        Outcome o{Calls.ComponentSearchesOf[LowCaPyroxenePhase], 0, NPhases, {}};
        for (const auto& m : hostScript.messages) o.questions += m.buttons == MsgButtons::YesNo;
        for (int k = 1; k <= MaxUnknowns; ++k) o.amounts.push_back(ComponentMoles(k));
        return o;
    };
    const Outcome first = call();
    ASSERT_FALSE(AbortFlag);
    ASSERT_EQ(first.phases, 1);
    EXPECT_EQ(PhaseList(1), SpinelPhase);
    EXPECT_EQ(PhaseAffinity(LowCaPyroxenePhase), AffinityNotEvaluated);
    EXPECT_GE(first.searches, 2u);
    EXPECT_EQ(first.questions, 1);
    const Outcome again = call();
    EXPECT_EQ(again.searches, first.searches);
    EXPECT_EQ(again.questions, 1);
    EXPECT_EQ(again.phases, first.phases);
    EXPECT_EQ(again.amounts, first.amounts);
    EXPECT_FALSE(HaltFlag);
}

// A system open to oxygen: a ferrobasalt held at a fixed ferric-ferrous
// ratio of its liquid, Fe2O3 / Fe2SiO4 = 0.25 in moles, cooled through the
// crystallisation of spinel, which takes up most of the ferric iron beside
// an ever poorer liquid. The exchange states the buffer in closed form (the
// mol of Fe2O3 whose reduction puts the liquid on that ratio). Every call
// ends with its liquid on the ratio, having moved the bulk only along
// Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2, with its phases and liquid in balance
// with the moved bulk. The bulk moved after convergence at most 12 times a
// call once left such a liquid tenths of a log unit off its buffer.
TEST_F(NaturalBasalt, OpenToOxygenTheLiquidTakesTheBuffersRatio) {
    // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O
    StartFrom({48.5, 3.0, 12.8, 2.0, 0.02, 13.0, 0.23, 5.5, 9.8, 2.8, 0.4, 0.35, 0.5, 0, 0});
    constexpr double ratio = 0.25;
    auto exchange = [](Vec<Real> liquid) {
        const double n4 = liquid(Fe2O3Liquid), n6 = liquid(Fe2SiO4Liquid);
        if (!(n4 > 1e-7 && n6 > 1e-7 && liquid(SiO2Liquid) > 1e-7)) return std::nan("");
        return (n4 - ratio * n6) / (1.0 + ratio);
    };
    double Pb = 1000.0;
    int spinelHoldsMost = 0;
    for (double tc = 1150.0; tc >= 1020.0 - 1e-9; tc -= 10.0) {
        SCOPED_TRACE(tc);
        const Array1<Real, 1, 15> before = [] {
            Array1<Real, 1, 15> b;
            for (int i = 1; i <= 15; ++i) b(i) = BulkComponents(i);
            return b;
        }();
        double Tk = tc + 273.15;
        CalcStablePhases(Tk, Pb, exchange);
        ASSERT_FALSE(AbortFlag);
        EXPECT_TRUE(EquilibriumConverged);
        ExpectConsistentExit("open step");
        // On the ratio to the minimiser's own tolerance, 0.01 in its logarithm.
        EXPECT_LE(std::fabs(std::log(ComponentMoles(Fe2O3Liquid) / ComponentMoles(Fe2SiO4Liquid) / ratio)), 0.01);
        const double moved = before(Fe2O3Liquid) - BulkComponents(Fe2O3Liquid);
        EXPECT_NEAR(before(SiO2Liquid) - BulkComponents(SiO2Liquid), moved, 1e-12);
        EXPECT_NEAR(BulkComponents(Fe2SiO4Liquid) - before(Fe2SiO4Liquid), moved, 1e-12);
        for (int i = 1; i <= 15; ++i) {
            if (i != SiO2Liquid && i != Fe2O3Liquid && i != Fe2SiO4Liquid) {
                EXPECT_EQ(BulkComponents(i), before(i)) << i;
            }
        }
        double held = 0.0;
        int slot = 15;
        for (int i = 1; i <= NPhases; ++i)
            for (int j = 1; j <= NComponents(PhaseList(i)); ++j) {
                const double x = ComponentMoles(++slot);
                if (PhaseList(i) == SpinelPhase || PhaseList(i) == MtUspPhase)
                    held += EndmemberStoich(PhaseList(i), j, Fe2O3Liquid) * x;
            }
        spinelHoldsMost += held > ComponentMoles(Fe2O3Liquid);
    }
    EXPECT_GT(spinelHoldsMost, 3);
}
}  // namespace
}  // namespace orva
