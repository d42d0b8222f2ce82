/*
 * Checks GibbsPyrrhotite against reference values at 298 K and 1 bar, then its heat capacity,
 * transitions, derivatives and pressure term. The pyrrhotite helper gathers the five output
 * arguments into one Props, so that results at neighbouring temperatures or pressures can be
 * subtracted. Expected values are written in calories and multiplied by kCal.
 */
#include "database/Pyrrhotite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/Fixtures.h"

namespace orva {
namespace {

constexpr double kCal = 4.184;

struct Props {
    double V, Cp, H, S, G;
};
Props pyrrhotite(double T, double P) {
    Real V, Cp, H, S, G;
    GibbsPyrrhotite(T, P, V, Cp, H, S, G);
    return {V, Cp, H, S, G};
}

TEST(PyrrhotiteTest, ReferenceValuesAt298K) {
    // At the reference point the temperature integrals and the pressure term vanish, leaving the
    // constants themselves.
    const Props p = pyrrhotite(298, 1);
    EXPECT_EQ(p.V, 1.82);
    EXPECT_DOUBLE_EQ(p.H, -24000 * kCal);
    EXPECT_DOUBLE_EQ(p.S, 14.41 * kCal);
    EXPECT_DOUBLE_EQ(p.Cp, (5.19 + 0.0264 * 298) * kCal);
    EXPECT_DOUBLE_EQ(p.G, p.H - 298 * p.S);
    // Below 298 K the first interval runs downwards.
    const Props cold = pyrrhotite(250, 1);
    EXPECT_LT(cold.H, -24000 * kCal);
    EXPECT_LT(cold.S, 14.41 * kCal);
}

// Heat capacity per interval; a temperature exactly at a transition belongs
// to the interval below it.
TEST(PyrrhotiteTest, HeatCapacityByInterval) {
    struct Case {
        double T, cpCal;
    };
    const Case cases[] = {
        {350, 5.19 + 0.0264 * 350}, {411, 5.19 + 0.0264 * 411}, {411.001, 17.4},
        {500, 17.4},                {598, 17.4},                {598.001, 12.2 + 0.00238 * 598.001},
        {1400, 12.2 + 0.00238 * 1400},
    };
    for (const Case& c : cases) EXPECT_NEAR(pyrrhotite(c.T, 1).Cp, c.cpCal * kCal, 1e-12) << c.T;
}

TEST(PyrrhotiteTest, TransitionsAddTheirEnthalpyAndEntropy) {
    struct Case {
        double T, dHcal;
    };
    for (const Case& c : {Case{411, 570}, Case{598, 120}}) {
        // c.T itself still belongs to the lower interval, so a step of 1e-7 K is enough to cross
        // the transition. G stays continuous because dH - T dS = 570 - 411 * (570 / 411) = 0.
        const double d = 1e-7;
        const Props below = pyrrhotite(c.T, 1), above = pyrrhotite(c.T + d, 1);
        EXPECT_NEAR(above.H - below.H, c.dHcal * kCal, 1e-4) << c.T;
        EXPECT_NEAR(above.S - below.S, c.dHcal / c.T * kCal, 1e-7) << c.T;
        EXPECT_NEAR(above.G, below.G, 1e-4) << c.T;
    }
}

// Within each interval H grows with Cp and S with Cp/T; G = H - T S.
TEST(PyrrhotiteTest, EnthalpyAndEntropyFollowTheHeatCapacity) {
    const double h = 0.01;
    // No temperature lies within h of 411 or 598 K, where the central difference would pick up the
    // jump.
    for (double T : {280.0, 380.0, 500.0, 900.0, 1500.0}) {
        const Props p = pyrrhotite(T, 1), up = pyrrhotite(T + h, 1), down = pyrrhotite(T - h, 1);
        EXPECT_NEAR((up.H - down.H) / (2 * h), p.Cp, 1e-6) << T;
        EXPECT_NEAR(T * (up.S - down.S) / (2 * h), p.Cp, 1e-6) << T;
        EXPECT_NEAR(p.G, p.H - T * p.S, 1e-9) << T;
    }
}

TEST(PyrrhotiteTest, PressureEntersOnlyThroughTheVolumeTerm) {
    const Props a = pyrrhotite(1200, 1), b = pyrrhotite(1200, 10001);
    // The volume is constant, so 10000 bar add 10000 * 1.82 = 18200 to both H and G.
    EXPECT_NEAR(b.H - a.H, 10000 * 1.82, 1e-8);
    EXPECT_NEAR(b.G - a.G, 10000 * 1.82, 1e-8);
    EXPECT_EQ(b.S, a.S);
    EXPECT_EQ(b.Cp, a.Cp);
    EXPECT_EQ(b.V, a.V);
}

}  // namespace
}  // namespace orva
