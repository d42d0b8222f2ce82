// The water-saturation finder: the content it finds against the real Gas
// saturation, and every way out of the search, each leaving the user's
// exclusion of Gas as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "FinderFixture.h"
#include "app/WaterSaturationFinder.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "engine/PhaseCompositions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {
namespace {

using test::FinderFixture;

// The Gas phase's affinity for the entered liquid with H2O wt% w, CO2 and S
// zero, every potential recomputed, by the real saturation search.
double gasAffinity(double w, double T, double P) {
    Array1<Real, 1, 15> wt = LiquidWt;
    wt(13) = w;
    wt(14) = wt(15) = 0.0;
    OxideWtToMoles(wt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, 15);
    Gibbs(T, P);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, P);
    PhaseCompositions(GasPhase, T, P);
    return PhaseAffinity(GasPhase);
}

class WaterSaturation : public FinderFixture, public ::testing::WithParamInterface<double> {};

TEST_P(WaterSaturation, GasAffinityChangesSignAtTheContentFound) {
    const double P = GetParam();
    SetLiquid(test::kMorbWt);
    LiquidWt(CO2Oxide) = 0.3;  // CO2 and S are set aside by the search
    LiquidWt(SOxide) = 0.1;
    TStart = 1473.15;
    PStart = P;
    PhaseExcluded(GasPhase) = true;
    ASSERT_EQ(FindVaporSaturation(), FinderOutcome::Found);
    const double w = LiquidWt(H2OOxide);
    EXPECT_EQ(LiquidWt(CO2Oxide), 0.0);
    EXPECT_EQ(LiquidWt(SOxide), 0.0);
    EXPECT_EQ(hostScript.status, " Finding water saturation concentration .... Done!");
    EXPECT_TRUE(PhaseExcluded(GasPhase));
    EXPECT_EQ(CurrentT, TStart);
    EXPECT_EQ(CurrentP, PStart);
    // Undersaturated a little below, supersaturated a little above.
    PhaseExcluded(GasPhase) = false;
    EXPECT_GT(gasAffinity(w - 0.01, TStart, P), 0.0);
    EXPECT_LT(gasAffinity(w + 0.01, TStart, P), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Pressures, WaterSaturation, ::testing::Values(500.0, 2000.0, 5000.0));

// Scripted Gas affinities in the water content w (wt%): every exit.
struct ExitCase {
    const char* what;
    // Sets up the case: the host, and the Gas affinity as a function of w and
    // the evaluation number.
    std::function<void(test::FinderHost&)> arrange;
    std::function<double(double w, int call)> affinity;
    FinderOutcome outcome;
    const char* status;
    const char* message;  // "" none
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }
};

double linearGas(double w, int) { return 2000.0 * (3.0 - w); }

class WaterExit : public FinderFixture, public ::testing::WithParamInterface<std::tuple<ExitCase, bool>> {};

TEST_P(WaterExit, EndsAsExpectedAndGivesGasBack) {
    const ExitCase& c = std::get<0>(GetParam());
    const bool gasExcluded = std::get<1>(GetParam());
    SetLiquid(test::kMorbWt);
    TStart = 1473.15;
    PStart = 1000.0;
    PhaseExcluded(GasPhase) = gasExcluded;
    int calls = 0;
    bool gasAllowedDuring = true;
    FinderEngine.PhaseCompositions = [&](int Phase, double, double) {
        EXPECT_EQ(Phase, GasPhase);
        gasAllowedDuring = gasAllowedDuring && !PhaseExcluded(GasPhase) && RunActive;
        PhaseAffinity(GasPhase) = c.affinity(LiquidWt(H2OOxide), ++calls);
    };
    if (c.arrange) c.arrange(hostScript);

    EXPECT_EQ(FindVaporSaturation(), c.outcome);
    EXPECT_EQ(PhaseExcluded(GasPhase), gasExcluded);
    EXPECT_TRUE(gasAllowedDuring);
    EXPECT_FALSE(RunActive);
    EXPECT_EQ(hostScript.status, c.status);
    if (*c.message) {
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, c.message);
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    } else {
        EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
    }
    if (c.outcome == FinderOutcome::Found && calls > 1) {
        EXPECT_NEAR(LiquidWt(H2OOxide), 3.0, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, WaterExit,
    ::testing::Combine(
        ::testing::Values(
            ExitCase{"converged", nullptr, linearGas, FinderOutcome::Found,
                     " Finding water saturation concentration .... Done!", ""},
            // |ln|A0|| below 1: saturated at 0.01 wt%, no search.
            ExitCase{"saturated at the start", nullptr, [](double, int) { return 1.5; }, FinderOutcome::Found, "", ""},
            ExitCase{"Halt at a pass",
                     [](test::FinderHost& h) {
                         h.onDoEvents = [&h] {
                             if (h.yields == 4) HaltFlag = true;  // the top of the second pass
                         };
                     },
                     linearGas, FinderOutcome::Halted, " Calculation aborted", ""},
            // The flag found right after an evaluation ends the search
            // without a status text.
            ExitCase{"Halt found after an evaluation", nullptr,
                     [](double w, int call) {
                         if (call == 4) HaltFlag = true;
                         return linearGas(w, call);
                     },
                     FinderOutcome::Halted, "", ""},
            ExitCase{"an error reported by the evaluation", nullptr,
                     [](double w, int call) {
                         if (call == 1) AbortFlag = true;
                         return linearGas(w, call);
                     },
                     FinderOutcome::Aborted, " Calculation aborted", ""},
            ExitCase{"no silica", [](test::FinderHost&) { LiquidWt(SiO2Oxide) = 0.0; }, linearGas, FinderOutcome::NoSilica,
                     "", "No silica entered...\r\n       Check all oxide input values!"},
            ExitCase{"start temperature out of range", [](test::FinderHost&) { TStart = 600.0; }, linearGas,
                     FinderOutcome::InvalidInput, "", "No valid temperature specified"},
            ExitCase{"start pressure out of range", [](test::FinderHost&) { PStart = 40000.0; }, linearGas,
                     FinderOutcome::InvalidInput, "", "No valid pressure specified!"},
            // A target that keeps moving: the search never settles, and
            // the affinity reaches zero nowhere in the range.
            ExitCase{"no convergence within the pass limit, no saturation", nullptr,
                     [](double w, int call) {
                         const double target = (call / 3) % 2 ? 2.0 : 12.0;
                         return 1e5 + 1000.0 * std::fabs(w - target);
                     },
                     FinderOutcome::NotFound, " Water saturation not found", ""},
            // The search settles on the minimum of the affinity's absolute
            // value, which is no zero: no saturation content to offer.
            ExitCase{"a minimum that is no zero", nullptr,
                     [](double w, int) { return 500.0 + 1000.0 * (w - 3.0) * (w - 3.0); }, FinderOutcome::NotFound,
                     " Water saturation not found", ""},
            ExitCase{"a run-time fault", nullptr,
                     [](double w, int call) {
                         if (call == 3) RaiseFault(FaultKind::DivisionByZero);
                         return linearGas(w, call);
                     },
                     FinderOutcome::Fault, "", "Division by zero error finding vapor saturation...\r\n   Check all input values"}),
        ::testing::Bool()),
    [](const auto& test) {
        return std::to_string(std::get<0>(test.param).outcome == FinderOutcome::Found ? 0 : 1) + "_" +
               std::to_string(test.index) + (std::get<1>(test.param) ? "_GasExcluded" : "_GasAllowed");
    });

class WaterSaturationFinder : public FinderFixture {};

// The search can settle on a minimum of the absolute affinity short of the
// zero: its answer is checked, and a scan of the range finds the content at
// which the fluid saturates.
TEST_F(WaterSaturationFinder, AZeroBeyondTheMinimumTheSearchFindsIsTheAnswer) {
    SetLiquid(test::kMorbWt);
    TStart = 1473.15;
    PStart = 1000.0;
    // A local minimum of 300 J at 2 wt%, then a fall through zero at 5.1 wt%.
    auto gas = [](double w) { return w < 4.0 ? 300.0 + 200.0 * (w - 2.0) * (w - 2.0) : 1100.0 - 1000.0 * (w - 4.0); };
    FinderEngine.PhaseCompositions = [&](int, double, double) { PhaseAffinity(GasPhase) = gas(LiquidWt(H2OOxide)); };
    ASSERT_EQ(FindVaporSaturation(), FinderOutcome::Found);
    EXPECT_NEAR(LiquidWt(H2OOxide), 5.1, 1e-4);
    EXPECT_LE(std::fabs(PhaseAffinity(GasPhase)), 1.0);
    EXPECT_EQ(hostScript.status, " Finding water saturation concentration .... Done!");
}

TEST_F(WaterSaturationFinder, BarKeepsARangeOfAtLeastOne) {
    SetLiquid(test::kMorbWt);
    TStart = 1473.15;
    PStart = 1000.0;
    // |ln 1.2| rounds to 0: the bar still gets one unit and is painted at 0.
    FinderEngine.PhaseCompositions = [](int, double, double) { PhaseAffinity(GasPhase) = -1.2; };
    EXPECT_EQ(FindVaporSaturation(), FinderOutcome::Found);
    ASSERT_EQ(hostScript.gauges.size(), 1u);
    EXPECT_EQ(hostScript.gauges[0].range, 1);
    EXPECT_EQ(hostScript.gauges[0].value, 0);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(LiquidWt(H2OOxide), 0.01);
}

TEST_F(WaterSaturationFinder, BarGrowsTowardsItsMaximum) {
    SetLiquid(test::kMorbWt);
    TStart = 1473.15;
    PStart = 1000.0;
    FinderEngine.PhaseCompositions = [](int, double, double) {
        PhaseAffinity(GasPhase) = linearGas(LiquidWt(H2OOxide), 0);
    };
    ASSERT_EQ(FindVaporSaturation(), FinderOutcome::Found);
    const int M = static_cast<int>(std::nearbyint(std::fabs(std::log(linearGas(0.01, 0)))));
    ASSERT_FALSE(hostScript.gauges.empty());
    int last = 0;
    for (const GaugeView& g : hostScript.gauges) {
        EXPECT_EQ(g.range, M);
        EXPECT_GE(g.value, last);
        EXPECT_LE(g.value, M);
        last = g.value;
    }
    EXPECT_EQ(last, M);
    EXPECT_EQ(hostScript.gauges.back().text, " Finding water saturation concentration ....");
}

}  // namespace
}  // namespace orva
