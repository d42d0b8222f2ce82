// Thermodynamic identities of every standard state on a grid of T and P:
//   G = H - T S,   S = -dG/dT,   V = dG/dP,   Cp = dH/dT
// with the derivatives taken by central differences of complete Gibbs calls.
// One mistyped coefficient in any formula breaks at least one of them.
//
// Where the standard states themselves are built so that an identity does not
// hold, the table kExceptions says so, species by species and range by range,
// with the reason. A deviation that is not in the table fails; so does a row
// of the table that no longer matches a real deviation somewhere on the grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/SharedState.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Quantities: species 1..91, and liquid component k as quantity 91 + k.
constexpr int kQuantities = 106;

enum Identity { GibbsHelmholtz, Entropy, Volume, HeatCapacity };
const char* identityName(Identity id) {
    switch (id) {
        case GibbsHelmholtz: return "G = H - TS";
        case Entropy: return "S = -dG/dT";
        case Volume: return "V = dG/dP";
        case HeatCapacity: return "Cp = dH/dT";
    }
    return "";
}

// The grid. Its temperatures keep at least 1 K away from every temperature
// at which a standard state switches form (checked below): across such a
// switch H, S or Cp jump and a central difference means nothing.
constexpr double kTemperatures[] = {250, 350, 500, 650, 760, 900, 1050, 1250, 1400, 1550, 1800};
constexpr double kPressures[] = {1, 1000, 10000, 30000};

// Switches: lambda transitions (hematite 955, kalsilite 800.15, whitlockite
// 1373, nepheline 467.15, perovskite 1530, magnetite 848), the silica
// polymorphs (quartz 848, tridymite 383, cristobalite 535; quartz and
// cristobalite move with pressure), nepheline's step at 1180.15, albite's
// disorder at 1290, the disorder windows of sanidine (298.15-1436),
// gehlenite (698-1600) and dolomite (298-1423), pyrrhotite's transitions at
// 411 and 598, the silica liquid's change of heat capacity at 1480, and the
// pole of the fluid heat capacity at 298.15.
//
// The silica polymorphs' low forms, which the grid reads below each
// transition (quartz up to 760 K at 1 bar, 1550 K at 30 kbar), are moved
// in G and H by their gap to the high form at Tl(P) and carry its pressure
// derivative in V: G is continuous across their switches (H, S, V and Cp
// still step), and V = dG/dP and G = H - TS hold for the moved forms with
// no row in the table.
struct Switch {
    double t1Bar;  // K at 1 bar
    double dTdP;   // K/bar
};
constexpr Switch kSwitches[] = {
    {955, 0},   {800.15, 0}, {1373, 0}, {467.15, 0}, {1530, 0}, {848, 0},    {848, 0.0237},
    {383, 0},   {535, 0.048}, {1180.15, 0}, {1290, 0}, {298.15, 0}, {1436, 0}, {698, 0},
    {1600, 0},  {298, 0},    {1423, 0}, {411, 0},   {598, 0},    {1480, 0},
};

// Central-difference steps: 0.01 K, and 1/1000 of the pressure.
constexpr double kStepT = 0.01;
double stepP(double P) { return 1e-3 * P; }

struct Properties {
    std::array<double, kQuantities + 1> G{}, H{}, S{}, V{}, Cp{};
};

Properties evaluate(double T, double P) {
    Gibbs(T, P);
    EXPECT_FALSE(AbortFlag) << "Gibbs failed at " << T << " K, " << P << " bar";
    Properties p;
    for (int q = 1; q <= kQuantities; ++q) {
        if (q <= 91) {
            p.G[q] = EndmemberG0(q);
            p.H[q] = EndmemberH0(q);
            p.S[q] = EndmemberS0(q);
            p.V[q] = EndmemberV0(q);
            p.Cp[q] = EndmemberCp0(q);
        } else {
            const int k = q - 91;
            p.G[q] = LiquidG0(k);
            p.H[q] = LiquidH0(k);
            p.S[q] = LiquidS0(k);
            p.V[q] = LiquidV(k);
            p.Cp[q] = LiquidCp0(k);
        }
    }
    return p;
}

struct GridPoint {
    double T, P;
    Properties at, tMinus, tPlus, pMinus, pPlus;
};

// Deviation from one identity at one grid point, and the tolerance that
// rounding and the difference steps allow there.
struct Check {
    double deviation;
    double tolerance;
    double value;  // |S|, |V| or |Cp| (|G| for G = H - TS)
};

Check check(const GridPoint& g, int q, Identity id) {
    const double T = g.T;
    switch (id) {
        case GibbsHelmholtz: {
            const double d = g.at.G[q] - (g.at.H[q] - T * g.at.S[q]);
            return {std::fabs(d), 1e-9 * (std::fabs(g.at.H[q]) + T * std::fabs(g.at.S[q])) + 1e-6,
                    std::fabs(g.at.G[q])};
        }
        case Entropy: {
            const double dGdT = (g.tPlus.G[q] - g.tMinus.G[q]) / (2 * kStepT);
            return {std::fabs(g.at.S[q] + dGdT), 1e-5 + 1e-8 * std::fabs(g.at.S[q]), std::fabs(g.at.S[q])};
        }
        case Volume: {
            const double dGdP = (g.pPlus.G[q] - g.pMinus.G[q]) / (2 * stepP(g.P));
            return {std::fabs(g.at.V[q] - dGdP), 1e-5 + 1e-6 * std::fabs(g.at.V[q]), std::fabs(g.at.V[q])};
        }
        case HeatCapacity: {
            const double dHdT = (g.tPlus.H[q] - g.tMinus.H[q]) / (2 * kStepT);
            return {std::fabs(g.at.Cp[q] - dHdT), 1e-3 + 1e-6 * std::fabs(g.at.Cp[q]), std::fabs(g.at.Cp[q])};
        }
    }
    return {0, 0, 0};
}

// Where the standard states do not obey an identity by construction.
// Liquid component k is listed as species 76 + k (its copy); the row applies
// to both. Tolerances 0: the identity does not hold there at all; otherwise
// it holds only to the looser tolerance tolAbs + tolRel |value| (in the
// identity's units; value is S, V or Cp).
struct Exception {
    std::vector<int> species;
    Identity identity;
    double tBelow;          // applies only below this temperature (K); 0: every T
    bool aboveOneBarOnly;   // applies only at P > 1 bar
    double tolAbs, tolRel;
    const char* why;
};

const std::vector<Exception>& exceptions() {
    static const std::vector<Exception> table = {
        // The lambda heat capacity T (L1 + L2 T)^2 enters H and S below the
        // transition but is not added to the reported Cp.
        {{4}, HeatCapacity, 955, false, 0, 0, "hematite: lambda Cp left out of Cp below 955 K"},
        {{11}, HeatCapacity, 800.15, false, 0, 0, "kalsilite: lambda Cp left out below 800.15 K"},
        {{12}, HeatCapacity, 1373, false, 0, 0, "whitlockite: lambda Cp left out below 1373 K"},
        {{24}, HeatCapacity, 467.15, false, 0, 0, "nepheline: lambda Cp left out below 467.15 K"},
        {{40, 57}, HeatCapacity, 848, false, 0, 0,
         "magnetite, and MgFerrite built on it: lambda Cp left out below 848 K"},

        // The volume search of the fluid equation of state (a local
        // minimisation of |residual| from a fixed start) can stop at a false
        // minimum in a cold dense fluid: there the volume is not a root of the
        // equation, and ln(phi), V and the residual enthalpy lose their
        // relations. On this grid: H2O below 650 K, CO2 and H2S at 250 K,
        // above 1 bar.
        {{13}, Entropy, 650, true, 0, 0, "cold dense H2O: volume off the root"},
        {{13}, Volume, 650, true, 0, 0, "cold dense H2O: volume off the root"},
        {{14, 69}, Entropy, 300, true, 0, 0, "cold dense CO2, H2S: volume off the root"},
        {{14, 69}, Volume, 300, true, 0, 0, "cold dense CO2, H2S: volume off the root"},

        // Fluid species: Cp = Cp_ig - HRes / (T - 298.15), an approximation
        // of the residual term that is not dH/dT.
        {{13, 14, 69, 70, 71, 73}, HeatCapacity, 0, false, 0, 0, "fluid Cp is not dH/dT"},
        // The ideal-gas entropy integrates the e/T^3 term of Cp with 0.3333
        // instead of 1/3: S is off dG/dT by 1e-4 e / T^3 (up to ~0.015 J/K
        // for CH4 at 250 K).
        {{13, 14, 69, 70, 71, 73, 89}, Entropy, 0, false, 0.02, 0,
         "ideal-gas entropy with 0.3333 for 1/3"},
        // V comes from the equation of state with its own gas constant
        // (0.08314467 L bar) and pressure scale (3.0626 for 154 / 3.691^3),
        // while G uses R = 8.3143: V and dG/dP differ by about 2e-5 relative.
        {{13, 14, 69, 70, 71, 73}, Volume, 0, false, 0, 5e-5,
         "equation of state's own gas constant and pressure scale"},

        // Liquid water is built on the 1-bar fluid, whose Cp is not dH/dT.
        {{89}, HeatCapacity, 0, false, 0, 0, "liquid water carries the fluid's Cp"},
        // Dissolved CO2: the volume polynomial and the pressure term of G
        // agree only at 1400 K.
        {{90}, Volume, 0, false, 0, 0, "dissolved CO2: V from its own polynomial"},

        // Liquid components on the generic route report the solid row's
        // Berman Cp, while H grows with the liquid's constant Cp.
        {{78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 91}, HeatCapacity, 0, false, 0, 0,
         "liquid component reports the solid's Cp"},
        // The silica liquid's empirical Gibbs-energy correction is in G only.
        {{77}, GibbsHelmholtz, 0, false, 0, 0, "SiO2 liquid: G correction not in H, S"},
        {{77}, Entropy, 0, false, 0, 0, "SiO2 liquid: G correction not in S"},
        // Liquid H and S are 1-bar values; the pressure integral of the
        // volume enters G only.
        {{78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 91}, GibbsHelmholtz, 0, true, 0, 0,
         "liquid H and S are 1-bar values"},
        // ... and so does its temperature derivative, for the components
        // whose volume depends on T (not 12 Ca3(PO4)2 and 15 FeS).
        {{78, 79, 80, 81, 82, 83, 84, 85, 86, 87}, Entropy, 0, true, 0, 0,
         "liquid S is a 1-bar value"},
        // The second-order volume columns enter G but not V.
        {{77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87}, Volume, 0, true, 0, 0,
         "d2V/dTdP and d2V/dP2 are in G only"},

        // FeS-Liq and FeO are formed from 1-bar H and S of liquid components:
        // their G has no pressure term although V is not zero, and their Cp
        // is the solid rows' Berman Cp.
        {{67, 68}, Volume, 0, false, 0, 0, "G from 1-bar H and S"},
        {{67, 68}, HeatCapacity, 0, false, 0, 0, "Cp from the liquid components' Cp"},
    };
    return table;
}

int speciesOf(int q) { return q <= 91 ? q : 76 + (q - 91); }

const Exception* findException(int q, Identity id, double T, double P) {
    const int s = speciesOf(q);
    for (const Exception& e : exceptions()) {
        if (e.identity != id) continue;
        if (e.tBelow != 0 && !(T < e.tBelow)) continue;
        if (e.aboveOneBarOnly && !(P > 1)) continue;
        for (int x : e.species)
            if (x == s) return &e;
    }
    return nullptr;
}

std::string quantityName(int q) {
    if (q <= 91) {
        if (q <= 76) return "species " + std::to_string(q) + " " + MnrlName(q);
        return "species " + std::to_string(q) + " (liquid " + LiqCompName(q - 76) + ")";
    }
    return "liquid component " + std::to_string(q - 91) + " " + LiqCompName(q - 91);
}

class StandardStateIdentities : public test::CleanState, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite() {
        ResetSharedState();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        names_ = new std::vector<std::string>(kQuantities + 1);
        for (int q = 1; q <= kQuantities; ++q) (*names_)[q] = quantityName(q);
        grid_ = new std::vector<GridPoint>();
        for (double P : kPressures) {
            for (double T : kTemperatures) {
                GridPoint g{T, P, evaluate(T, P), evaluate(T - kStepT, P), evaluate(T + kStepT, P),
                            evaluate(T, P - stepP(P)), evaluate(T, P + stepP(P))};
                grid_->push_back(g);
            }
        }
        ResetSharedState();
    }
    static void TearDownTestSuite() {
        delete grid_;
        delete names_;
        grid_ = nullptr;
        names_ = nullptr;
    }
    static std::vector<GridPoint>* grid_;
    static std::vector<std::string>* names_;
};

std::vector<GridPoint>* StandardStateIdentities::grid_ = nullptr;
std::vector<std::string>* StandardStateIdentities::names_ = nullptr;

TEST_P(StandardStateIdentities, HoldOnTheGridExceptWhereListed) {
    const int q = GetParam();
    for (const GridPoint& g : *grid_) {
        for (Identity id : {GibbsHelmholtz, Entropy, Volume, HeatCapacity}) {
            const Check c = check(g, q, id);
            const Exception* e = findException(q, id, g.T, g.P);
            if (e != nullptr && e->tolAbs == 0 && e->tolRel == 0) continue;
            const double tolerance = e != nullptr ? e->tolAbs + e->tolRel * c.value : c.tolerance;
            EXPECT_LE(c.deviation, tolerance)
                << (*names_)[q] << ": " << identityName(id) << " at " << g.T << " K, " << g.P << " bar"
                << (e ? std::string(" (listed: ") + e->why + ")" : std::string());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySpeciesAndLiquidComponent, StandardStateIdentities,
                         ::testing::Range(1, kQuantities + 1), [](const auto& test) {
                             const int q = test.param;
                             return q <= 91 ? "Species" + std::to_string(q)
                                            : "LiquidComponent" + std::to_string(q - 91);
                         });

// Every row of the table must describe a real deviation: for each of its
// species there is a grid point in its range where the strict tolerance is
// exceeded. A row that no longer deviates anywhere has to go.
TEST_F(StandardStateIdentities, EveryListedExceptionIsARealDeviation) {
    for (const Exception& e : exceptions()) {
        for (int s : e.species) {
            std::vector<int> quantities = {s};
            if (s >= 77) quantities.push_back(91 + (s - 76));
            for (int q : quantities) {
                bool deviates = false;
                for (const GridPoint& g : *grid_) {
                    if (findException(q, e.identity, g.T, g.P) != &e) continue;
                    const Check c = check(g, q, e.identity);
                    if (c.deviation > c.tolerance) deviates = true;
                }
                EXPECT_TRUE(deviates) << (*names_)[q] << ": '" << e.why << "' ("
                                      << identityName(e.identity) << ") never deviates on the grid";
            }
        }
    }
}

TEST_F(StandardStateIdentities, GridKeepsAwayFromEverySwitch) {
    for (double P : kPressures)
        for (double T : kTemperatures)
            for (const Switch& s : kSwitches)
                EXPECT_GT(std::fabs(T - (s.t1Bar + s.dTdP * (P - 1))), 1.0) << T << " K, " << P << " bar";
}

}  // namespace
}  // namespace orva
