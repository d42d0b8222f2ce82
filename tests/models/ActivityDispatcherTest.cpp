/*
 * Checks the dispatcher that picks an activity model for a phase: the label it reports, the
 * activity slots it fills, the flag it returns and how it reports a fault. The fixture loads the
 * shared tables and evaluates Gibbs at one fixed temperature and pressure; tests that need other
 * options change the shared flags before calling GetActivity. Output slots are preset to a marker,
 * so an untouched slot can be told from a written zero. Expected values come from hand arithmetic
 * or from calling the olivine, spinel and liquid models directly with the same inputs.
 */
#include "models/ActivityDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "models/LiquidModel.h"
#include "models/OlivineModel.h"
#include "models/SpinelModel.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Exact comparison with this marker is sound because it is stored and read back without
// arithmetic; an activity is not negative, so no real result can equal it.
constexpr double kUnwritten = -7.0;
constexpr double kTk = 1473.15, kPb = 1000.0;

class ActivityDispatcherTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        // Must use the same temperature and pressure as the GetActivity calls, since the liquid
        // test combines LiquidG0 with potentials computed at kTk and kPb.
        Gibbs(kTk, kPb);
    }

    struct Result {
        std::vector<double> act;  // Act(1..15); kUnwritten where not written
        // Starts at a value no test expects, so a call that fails to set the flag is noticed.
        int flag = 99;
        std::string model, formula = "(unset)";
        int written() const {
            int n = 0;
            for (double a : act) n += a != kUnwritten;
            return n;
        }
    };

    // Fractions fill X from slot 1, while the returned act vector counts from 0, so act[0] is
    // Act(1). A negative nComp stands for the number of fractions given; at most 15 fit.
    Result Call(int phase, std::initializer_list<double> x, int nComp = -1) {
        Array1<Real, 1, 15> X, Act;
        int i = 1;
        for (double v : x) X(i++) = v;
        Act.fill(kUnwritten);
        Result r;
        GetActivity(phase, kTk, kPb, X, nComp < 0 ? static_cast<int>(x.size()) : nComp, Act, r.flag,
                    r.model, r.formula);
        for (int k = 1; k <= 15; ++k) r.act.push_back(Act(k));
        return r;
    }

    // Sets the phase options as the option dialog's OK does.
    void Options(int pyxModel, std::initializer_list<std::pair<int, bool>> ideal = {}) {
        PyxModel = pyxModel;
        for (auto [phase, on] : ideal) IdealModel(phase) = on;
        // Runs after the loop, so the pyroxene option overrides an entry for this phase in the
        // ideal list.
        IdealModel(HiCaPyroxenePhase) = pyxModel == 1;
        UpdatePhaseConstants();
    }
};

// One row per branch of the dispatcher: the model label, how many activities
// it writes and its flag, under the options the row sets.
TEST_F(ActivityDispatcherTest, EachBranchWritesItsActivitiesUnderItsLabel) {
    struct Case {
        const char* what;
        int pyxModel;
        // Pairs of phase number and ideal flag, applied on top of the options that SetUp leaves; a
        // phase not listed keeps its setting.
        std::vector<std::pair<int, bool>> ideal;
        int phase;
        std::vector<double> x;
        int nComp;  // -1: the number of fractions given
        const char* model;
        int written;
        // Accepted compositions give 0; the out-of-range olivine gives -1 and leaves all slots
        // unwritten.
        int flag;
    } const cases[] = {
        {"olivine", 1, {}, 1, {0.9, 0.1}, -1, "Sack & Ghiorso, 1989", 2, 0},
        {"olivine out of range: no model call", 1, {}, 1, {1.2, -0.2}, -1, "Ideal", 0, -1},
        {"binary plagioclase", 1, {}, 2, {0.6, 0.4}, -1, "Elkins & Grove, 1990", 2, 0},
        {"ternary plagioclase", 1, {{2, false}, {3, false}}, 2, {0.5, 0.4, 0.1}, -1, "Elkins & Grove, 1990", 3, 0},
        {"pure alkali feldspar, ideal", 1, {}, 3, {1.0}, -1, "Ideal", 1, 0},
        {"ternary alkali feldspar", 1, {{2, false}, {3, false}}, 3, {0.05, 0.3, 0.65}, -1, "Elkins & Grove, 1990", 3, 0},
        {"simple opx", 1, {}, 4, {0.6, 0.35, 0.05}, -1, "Modified Sack & Ghiorso, 1989", 3, 0},
        {"quadrilateral opx", 2, {}, 4, {0.05, 0.1, 0.6, 0.25}, -1, "Sack & Ghiorso", 4, 0},
        {"eight-component opx", 3, {}, 4, {0.05, 0.1, 0.01, 0.01, 0.01, 0.01, 0.55, 0.26}, -1, "Sack & Ghiorso, 1989", 8, 0},
        {"cpx, ideal under the simple option", 1, {}, 5, {0.7, 0.3}, -1, "Ideal", 2, 0},
        {"quadrilateral cpx", 2, {}, 5, {0.6, 0.2, 0.1, 0.1}, -1, "Sack & Ghiorso", 4, 0},
        {"rhombohedral oxide", 1, {{6, false}}, 6, {0.5, 0.1, 0.05, 0.35}, -1, "Sack & Ghiorso", 4, 0},
        {"rhombohedral oxide, ideal", 1, {}, 6, {0.5, 0.1, 0.05, 0.35}, -1, "Ideal", 4, 0},
        {"spinel, eight fractions", 1, {{7, false}}, 7, {0.3, 0.2, 0.05, 0.2, 0.1, 0.05, 0.05, 0.05}, -1, "Sack & Ghiorso", 8, 0},
        {"spinel, reduced vector", 1, {{7, false}}, 7, {0.6, 0.2, 0.1, 0.2, 0.0}, -1, "Sack & Ghiorso", 5, 0},
        {"garnet", 1, {{11, false}}, 11, {0.2, 0.5, 0.3}, -1, "Ganguly et al. 1996", 3, 0},
        {"hem-ilm", 1, {{12, false}}, 12, {0.8, 0.2}, -1, "Sack & Ghiorso", 2, 0},
        {"mt-usp", 1, {{13, false}}, 13, {0.7, 0.3}, -1, "Sack & Ghiorso, 1989", 2, 0},
        {"melilite: no model", 1, {}, 10, {0.4, 0.6}, -1, "Ideal", 2, 0},
        {"gas with the implied third species", 1, {}, 29, {0.3, 0.5}, -1, "Duan et al. EOS", 3, 0},
        {"gas whose fractions leave nothing", 1, {}, 29, {0.3, 0.7}, -1, "Duan et al. EOS", 2, 0},
        {"silica", 1, {}, 16, {1.0}, -1, "Ideal", 1, 0},
    };
    for (const auto& c : cases) {
        // Rows must not inherit options from the row before, so the shared state is cleared and
        // the fixture's loading is repeated for each one.
        ResetSharedState();
        SetUp();
        Options(c.pyxModel, {});
        // Options takes an initializer list, which cannot be built from the row's vector, so the
        // flags are set here and the phase constants are updated a second time.
        for (auto [phase, on] : c.ideal) IdealModel(phase) = on;
        UpdatePhaseConstants();
        Array1<Real, 1, 15> X, Act;
        for (std::size_t i = 0; i < c.x.size(); ++i) X(static_cast<int>(i) + 1) = c.x[i];
        Act.fill(kUnwritten);
        int flag = 99;
        std::string model, formula;
        GetActivity(c.phase, kTk, kPb, X, c.nComp < 0 ? static_cast<int>(c.x.size()) : c.nComp, Act, flag,
                    model, formula);
        int written = 0;
        // Counts slots that changed. For gas, fractions 0.3 and 0.5 leave 0.2 for a third species
        // and give 3 slots, while 0.3 and 0.7 leave nothing and give 2.
        for (int k = 1; k <= 15; ++k) written += Act(k) != kUnwritten;
        EXPECT_EQ(model, c.model) << c.what;
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(flag, c.flag) << c.what;

        // The engine's door, without the texts: the same entries, bit for
        // bit, and the same flag.
        Array1<Real, 1, 15> values;
        values.fill(kUnwritten);
        int valuesFlag = 99;
        GetActivityValues(c.phase, kTk, kPb, X, c.nComp < 0 ? static_cast<int>(c.x.size()) : c.nComp, values,
                          valuesFlag);
        // Compares all 15 slots, so both entry points must also leave the same ones untouched.
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(values(k), Act(k)) << c.what << " slot " << k;
        EXPECT_EQ(valuesFlag, flag) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(ActivityDispatcherTest, ValuesCheckedByHand) {
    // One fraction yields two activities because the other is its complement, also 0.5 here. 0.5
    // cubed is 0.125, a power of two, so exact equality holds.
    Result bt = Call(18, {0.5});
    EXPECT_EQ(bt.act[0], 0.125);
    EXPECT_EQ(bt.act[1], 0.125);
    // 0.5 to the seventh power is 0.0078125, again exact in binary.
    Result cumm = Call(19, {0.5});
    EXPECT_EQ(cumm.act[0], 0.0078125);
    EXPECT_EQ(cumm.act[1], 0.0078125);
    Result gas = Call(29, {0.3, 0.5});
    EXPECT_DOUBLE_EQ(gas.act[2], 0.2);
    Result opx = Call(4, {0.6, 0.35, 0.05});
    // The third activity is half of what the first two fractions leave: (1 - 0.6 - 0.35) / 2 =
    // 0.025. The subtraction rounds, hence the tolerance.
    EXPECT_NEAR(opx.act[2], 0.025, 1e-15);
    // The half-remainder 0.000005 is below 0.00001.
    Result opx2 = Call(4, {0.6, 0.39999, 0.00001});
    EXPECT_EQ(opx2.act[2], 0.0);

    // Olivine: exactly the model's activities in the component order.
    double aFo = 0, aFa = 0;
    int flag = 0;
    ActOlivine(kTk, kPb, 0.9, aFo, aFa, flag);
    Result ol = Call(1, {0.9, 0.1});
    EXPECT_EQ(ol.act[0], aFo);
    EXPECT_EQ(ol.act[1], aFa);
}

TEST_F(ActivityDispatcherTest, SpinelFractionsAreConvertedToItsFourVariables) {
    // Turns off the ideal branch, which would otherwise return before the spinel model is
    // consulted.
    IdealModel(SpinelPhase) = false;
    const double x[8] = {0.3, 0.2, 0.05, 0.2, 0.1, 0.05, 0.05, 0.05};
    Result r = Call(7, {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]});
    ASSERT_EQ(r.flag, 0);
    // Mg: spinel, twice Mg-titanate, Mg-ferrite, Mg-chromite; Cr: chromite
    // and Mg-chromite; Ti: ulvospinel and Mg-titanate; Fe3+: magnetite and
    // Mg-ferrite.
    double x8 = 1 - (x[0] + x[1] + x[2] + x[3] + x[4] + x[5] + x[6]);
    SpinelActivities a;
    std::string formula;
    int flag = 0;
    // With these fractions the last one is 1 - 0.95 = 0.05, so the variables are Mg 0.5, Cr 0.25,
    // Ti 0.1 and Fe3+ 0.25. The results are compared exactly, so even a change in the order of
    // summation may matter.
    ActSpinel(kTk, {x[0] + 2 * x[5] + x[6] + x8, x[1] + x8, x[2] + x[5], x[3] + x[6]}, a, flag, formula);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.act[i - 1], a(i)) << i;
    EXPECT_EQ(r.formula, formula);

    // A negative reduced variable is not range-tested: it reaches the model.
    Result neg = Call(7, {0.9, 0.05, 0.05, 0.1, -0.1});
    // Call presets the formula to "(unset)", so any other text shows that the model ran.
    EXPECT_NE(neg.formula, "(unset)");
}

TEST_F(ActivityDispatcherTest, SecondLiquidUsesTheLiquidModelAndAbsentComponentsHaveNoActivity) {
    Array1<Real, 1, 15> X, mu, s, h;
    const double x[15] = {0.5, 0.01, 0.1, 0.01, 0, 0.05, 0, 0.1, 0.12, 0.05, 0.01, 0, 0.05, 0, 0};
    for (int i = 1; i <= 15; ++i) X(i) = x[i - 1];
    u_Liquid(0, X, mu, s, h, kTk, kPb);
    Result r = Call(38, {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12],
                         x[13], x[14]});
    EXPECT_EQ(r.model, "Ideal");
    // Inverts mu = G0 + RT ln a for components that are present. An absent one has no finite
    // logarithm, so its activity must be exactly 0.
    for (int i = 1; i <= 15; ++i) {
        if (x[i - 1] > 0)
            EXPECT_NEAR(r.act[i - 1], std::exp((mu(i) - LiquidG0(i)) / (R * kTk)), 1e-12) << i;
        else
            EXPECT_EQ(r.act[i - 1], 0.0) << i;
    }
}

TEST_F(ActivityDispatcherTest, EveryPhaseAnswersUnderBothIdealSettings) {
    // A sweep over all 38 phases with a composition in range: no fault, a
    // known label, and the activities written are finite.
    const std::vector<std::string> labels = {"Ideal", "Sack & Ghiorso, 1989", "Elkins & Grove, 1990",
                                             "Modified Sack & Ghiorso, 1989", "Sack & Ghiorso",
                                             "Ganguly et al. 1996", "Duan et al. EOS"};
    for (bool ideal : {true, false}) {
        for (int phase = 1; phase <= NPhaseTypes; ++phase) {
            if (phase != 1 && phase != 4) IdealModel(phase) = ideal;
            // The second liquid is given all 15 components explicitly; other phases take their
            // count from NComponents.
            int n = phase == Liquid2Phase ? 15 : NComponents(phase);
            Array1<Real, 1, 15> X, Act;
            // Equal fractions add up to 1 for any count, for example 0.25 each for four
            // components.
            for (int i = 1; i <= n; ++i) X(i) = 1.0 / n;
            Act.fill(kUnwritten);
            int flag = 0;
            std::string model, formula;
            GetActivity(phase, kTk, kPb, X, n, Act, flag, model, formula);
            EXPECT_NE(std::find(labels.begin(), labels.end(), model), labels.end()) << phase;
            // Slots left at the marker pass too, since -7 is finite; only an infinity or NaN
            // fails.
            for (int i = 1; i <= 15; ++i) EXPECT_TRUE(std::isfinite(Act(i))) << phase << " " << i;
        }
    }
    // Nothing in the loops clears AbortFlag, so one check afterwards covers the whole sweep.
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(ActivityDispatcherTest, FaultIsReportedWithThePaddedPhaseName) {
    // Cummingtonite has no range test (ideal) and X^7 of a huge fraction
    // overflows.
    Result r = Call(19, {1e300});
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(r.flag, 0);  // the flag keeps its value: callers see AbortFlag
    // Stops the test here if there is no message, because the next check reads the first one.
    ASSERT_EQ(hostScript.messages.size(), 1u);
    // The match is on the whole text, including the blanks after the phase name.
    EXPECT_EQ(hostScript.messages[0].text,
              "Overflow error in subroutine GetActivity for phase Cummingtonite  \n   ....Aborting");
}

}  // namespace
}  // namespace orva
