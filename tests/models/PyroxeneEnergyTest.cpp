#include "models/PyroxeneEnergy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "common/Constants.h"
#include "common/Flags.h"
#include "support/Fixtures.h"
#include "PyroxeneTestSupport.h"

namespace orva {
namespace {

using test::CpxEnergy;
using test::CpxPoint;
using test::EvaluateCpx;
using test::SolveCpxOrder;

class PyroxeneEnergy : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        test::FillPyroxeneStandardStates();
    }
};

// The interaction parameters at 1400 K and 5000 bar, where the hand values
// below were worked out:
//   w1 = -8995.8   w2 = 6275.8    w3 = -418      w4 = -10609.25
//   w5 = -2014.8   w6 = 27927.7   w7 = -2761.65  w8 = 18953.75
//   w9 = -2196.7   w10 = 4738.8   w11 = 7029     w12 = 23662.55
constexpr double kT = 1400, kP = 5000;

struct BuilderCheck {
    const char* what;
    int index;  // 0-based position in the builder's output order
    double expected;
};

void expectBlock(const char* builder, const double* c, int n, std::initializer_list<BuilderCheck> entries,
                 double expectedSum) {
    for (const auto& e : entries) EXPECT_NEAR(c[e.index], e.expected, 1e-9) << builder << " " << e.what;
    EXPECT_NEAR(std::accumulate(c, c + n, 0.0), expectedSum, 1e-8) << builder << " sum";
}

TEST_F(PyroxeneEnergy, BuildersReturnTheirCoefficients) {
    int flag = 0;
    CpxJadeiteTerms ex1;
    CpxCubicX4X5X7Terms ex2;
    CpxCubicX6Terms a;
    CpxCubicX2X3Terms b;
    GibbsCpxEx1(kT, kP, ex1, flag);
    GibbsCpxEx2(kT, kP, ex2, flag);
    CpxExTermsA(kT, kP, a, flag);
    CpxExTermsB(kT, kP, b, flag);
    EXPECT_EQ(flag, 0);

    // Sums by hand over each table:
    //   jadeite block: 1041.75 - 0.25 w1 - 0.25 w3 + 0.25 w4 - 0.5 w8 + 2 w9
    //     + 0.5 w12 - 0.5 G0abf + 0.5 G0bf - 0.5 G0es + G0jd - 0.5 G0dp
    //   GibbsCpxEx2: -0.25 w2 + 0.25 w5 + 8.5 w9
    //   CpxExTermsA: -0.25 w2 + 0.25 w5 - 1.375 w9
    //   CpxExTermsB: -0.75 w2 + 0.75 w5 - 7 w9
    expectBlock("GibbsCpxEx1", ex1.data(), 9,
                {{"X6: -13220.5 - G0di/2 - G0abf/2 + G0bf/2 - G0es/2 + G0jd", 0, 242031.5},
                 {"X4 X6", 3, 23252.5},
                 {"X6 S2: 7943.125 - w1/8 - w3/8 + w4/8 + w6/4 + w7/2 - w8/4 + w9 + w11/4", 8, 8216.90625}},
                253812.3875);
    expectBlock("GibbsCpxEx2", ex2.data(), 15,
                {{"X4 X5 S2: -w7 - w9/4", 3, 3310.825},
                 {"X7^3: w2/4 - w5/4 - 1.5 w7 + 1.5 w9", 12, 2920.075}},
                -20744.6);
    expectBlock("CpxExTermsA", a.data(), 13,
                {{"X4 X6 X7: w7/2 - w9/4", 4, -831.65},
                 {"X6^2 S2: -w7/8 - 3 w9/16", 9, 757.0875}},
                947.8125);
    expectBlock("CpxExTermsB", b.data(), 20,
                {{"X2 X7^2: -w2/2 + w5/2 + 2.75 w7 - 2.75 w9", 8, -5698.9125},
                 {"X3 S2^2: 1.25 w7 + 0.875 w9", 19, -5374.175}},
                9158.95);
}

TEST_F(PyroxeneEnergy, OwnCoefficientsShowInTheEnergy) {
    auto G = [](std::initializer_list<std::pair<int, double>> set) {
        CpxPoint p{};
        for (auto [k, x] : set) p.v[k] = x;
        return EvaluateCpx(kT, kP, p).G;
    };
    enum { X2, X3, X4, X5, X6, X7, S1, S2 };
    const double g0 = G({});
    EXPECT_EQ(g0, -3625564.0) << "the constant is G0di";
    // A mixed second difference at unit points gives c_ij exactly when no
    // cubic term holds the pair.
    auto mixed = [&](int i, int j) { return G({{i, 1}, {j, 1}}) - G({{i, 1}}) - G({{j, 1}}) + g0; };
    EXPECT_NEAR(mixed(X2, X5), -20147.5, 1e-6) << "X2 X5: -13118.5 - w11";
    EXPECT_NEAR(mixed(X3, X4), -18357, 1e-6);
    EXPECT_NEAR(mixed(X5, S1), -2065.5, 1e-6);
    EXPECT_NEAR(mixed(S1, S2), -669.5, 1e-6);
    // Pure terms: G(v = 1) - G(0) = c_v + c_vv.
    EXPECT_NEAR(G({{S1, 1}}) - g0, -2677 - 8917.5, 1e-6);

    // G at all eight variables 1 is the sum of all 93 coefficients. The
    // 36 own coefficients sum by hand to G0abf + G0bf + G0es + G0hp + G0ep
    // - 4 G0dp - 0.5 w1 + 0.5 w2 - 0.5 w3 + 1.5 w4 + 0.5 w5 - 3 w8 + 6 w9
    // + 3 w12 - 14947.25 = -2726665.525; with the four blocks above the
    // total is -2483490.975.
    CpxPoint ones;
    for (double& v : ones.v) v = 1;
    EXPECT_NEAR(EvaluateCpx(kT, kP, ones).G, -2483490.975, 1e-6);
}

TEST_F(PyroxeneEnergy, PotentialsAtTheOriginAreTheStandardStatesPlusMargules) {
    const CpxEnergy e = EvaluateCpx(kT, kP, CpxPoint{});
    EXPECT_EQ(e.flag, 0);
    EXPECT_EQ(e.G, EndmemberG0(DiopsideSpecies));
    EXPECT_NEAR(e.mu[0], EndmemberG0(DiopsideSpecies), 1e-6);
    EXPECT_NEAR(e.mu[1], EndmemberG0(HedenbergiteSpecies) + 7029, 1e-6);
    EXPECT_NEAR(e.mu[2], EndmemberG0(AlBuffoniteSpecies) + 16318, 1e-6);
    EXPECT_NEAR(e.mu[3], EndmemberG0(BuffoniteSpecies) + 18828, 1e-6);
    EXPECT_NEAR(e.mu[5], EndmemberG0(JadeiteSpecies), 1e-6);
}

TEST_F(PyroxeneEnergy, EachEndMemberSitsOnItsStandardState) {
    // At each end-member's own variables the polynomial is its standard
    // state, so mu' there equals G0: a check on nearly every coefficient
    // that the end-member touches, at two (T, P).
    struct Case {
        const char* what;
        int mu;  // index into CpxEnergy::mu
        CpxPoint at;
        int species;
    } const cases[] = {
        {"diopside", 0, {{0, 0, 0, 0, 0, 0, 0, 0}}, 63},
        {"hedenbergite", 1, {{1, 0, 0, 0, 0, 0, 0, 0}}, 64},
        {"Al-buffonite", 2, {{0, 1, 0, 0, 0, 0, 0, 0}}, 18},
        {"buffonite", 3, {{0, 0, 1, 0, 0, 0, 0, 0}}, 19},
        {"jadeite", 5, {{0, 0.5, -0.5, 0.5, 1, 0, -1, 0}}, 58},
        // Clinoenstatite's point (X7 = 1, S2 = -1) carries the pigeonite
        // enstatite reference of species 62.
        {"clinoenstatite", 6, {{0, 0, 0, 0, 0, 1, 0, -1}}, 62},
    };
    for (double T : {1400.0, 1100.0}) {
        for (double P : {1.0, 5000.0}) {
            for (const auto& c : cases) {
                const CpxEnergy e = EvaluateCpx(T, P, c.at);
                EXPECT_EQ(e.flag, 0);
                EXPECT_NEAR(e.mu[c.mu], EndmemberG0(c.species), 1e-6) << c.what << " at " << T << " K, " << P << " bar";
            }
            // Essenite (X5 = 1, S1 = 1: all Fe3+ on M1) is referred to its
            // ordered state s: mu' = G0es - R T ln((1+s)^2/2) - 35670 s^2.
            const CpxEnergy e = EvaluateCpx(T, P, CpxPoint{{0, 0, 0, 1, 0, 0, 1, 0}});
            const double s = SolveCpxOrder(T, P, 0, 0, 0, 1, 0, 0).S1;
            EXPECT_NEAR(e.mu[4], EndmemberG0(EsseniteSpecies) - R * T * std::log((1 + s) * (1 + s) / 2) - 35670 * s * s, 1e-6);
        }
    }
}

TEST_F(PyroxeneEnergy, EachCallReadsTheStandardStatesAsTheyStand) {
    // What depends on T, P and the standard states is kept between calls:
    // a change of any one standard state must show at the next call, and
    // undoing it must give the first answer again, bit for bit.
    const CpxPoint p{{0.3, 0.02, 0.01, 0.01, 0.02, 0.2, 0.01, 0.05}};
    const CpxEnergy first = EvaluateCpx(kT, kP, p);
    ASSERT_EQ(first.flag, 0);
    auto potentials = [](const CpxEnergy& e) { return std::vector<double>(std::begin(e.mu), std::end(e.mu)); };
    for (int species : {DiopsideSpecies, HedenbergiteSpecies, AlBuffoniteSpecies, BuffoniteSpecies, EsseniteSpecies,
                        JadeiteSpecies, ClinoenstatiteSpecies, DiopsidePigeoniteSpecies,
                        HedenbergitePigeoniteSpecies, EnstatitePigeoniteSpecies}) {
        const double g0 = EndmemberG0(species);
        EndmemberG0(species) = g0 + 500;
        const CpxEnergy shifted = EvaluateCpx(kT, kP, p);
        EndmemberG0(species) = g0;
        EXPECT_NE(potentials(shifted), potentials(first)) << "species " << species;
    }
    const CpxEnergy again = EvaluateCpx(kT, kP, p);
    EXPECT_EQ(again.G, first.G);
    EXPECT_EQ(potentials(again), potentials(first));
}

TEST_F(PyroxeneEnergy, DerivativesAreThoseOfTheEnergy) {
    // The five-point central difference is exact for a cubic, so only
    // rounding separates it from the analytic derivative.
    const CpxPoint points[] = {
        {{0.35, 0.02, 0.015, 0.03, 0.04, 0.25, 0.01, 0.04}},   // augite with its order
        {{1.2, 0, 0, 0, 0, 0.9, 0, 0.3}},                       // Fe-rich pigeonite
        {{0.1, 0.3, 0.2, 0.25, 0.1, 0.05, -0.2, -0.02}},        // Ti, Fe3+, Al and Na rich
        {{0.7, -0.1, 0.4, 0.6, 0.9, 0.8, 0.5, -0.6}},           // beyond the composition space
    };
    const double h = 1e-2;
    for (double T : {1200.0, 1500.0}) {
        for (const auto& p : points) {
            const CpxEnergy e = EvaluateCpx(T, 3000, p);
            for (int k = 0; k < 8; ++k) {
                auto at = [&](double d) {
                    CpxPoint q = p;
                    q.v[k] += d;
                    return EvaluateCpx(T, 3000, q).G;
                };
                const double fd = (-at(2 * h) + 8 * at(h) - 8 * at(-h) + at(-2 * h)) / (12 * h);
                EXPECT_NEAR(e.grad[k], fd, 1e-5) << "variable " << k << " at " << T << " K";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Order parameters.

// The two stationarity conditions at (S1, S2), from the energy's own
// derivatives.
double innerResidual(double T, double P, const double (&x)[6], double S1, double S2) {
    const CpxEnergy e = EvaluateCpx(T, P, CpxPoint{{x[0], x[1], x[2], x[3], x[4], x[5], S1, S2}});
    const double X3 = x[1], X4 = x[2], X5 = x[3], X6 = x[4];
    return e.grad[6] + 0.5 * R * T *
                           (std::log(std::fabs(2 * S1 + 4 * X3 + 2 * X5 - X6) / 8) -
                            std::log(std::fabs(-2 * S1 + 4 * X4 + 2 * X5 - X6) / 8) -
                            std::log(std::fabs(-2 * S1 + 2 * X5 + X6) / 4) +
                            std::log(std::fabs(2 * S1 + 2 * X5 + X6) / 4));
}

double outerResidual(double T, double P, const double (&x)[6], double S1, double S2) {
    const CpxEnergy e = EvaluateCpx(T, P, CpxPoint{{x[0], x[1], x[2], x[3], x[4], x[5], S1, S2}});
    const double X2 = x[0], X3 = x[1], X4 = x[2], X5 = x[3], X6 = x[4], X7 = x[5];
    const double mgM1 = 1 - X2 - X5 - (X3 + X4 + X6 - X7 - S2) / 2;
    const double feM1 = (2 * X2 - X7 - S2) / 2;
    return e.grad[7] + 0.5 * R * T *
                           (std::log(mgM1) - std::log(feM1) - std::log((X7 - S2) / 2) +
                            std::log((X7 + S2) / 2));
}

TEST_F(PyroxeneEnergy, OrderSolveWorkedCases) {
    enum { AlT, Fe3T, SiT, AlM1, Fe3M1, TiM1, Fe2M1, MgM1, NaM2, Fe2M2, MgM2, CaM2 };
    struct Case {
        const char* what;
        double T, P;
        double x[6];  // X2..X7
        bool solvesS1, solvesS2;
    } const cases[] = {
        {"X7 = 0: S2 = 0, one inner solve", 1400, 1, {0.3, 0.02, 0.05, 0.04, 0.03, 0}, true, false},
        {"X3 + X5 = 0: S1 = 0 without iterating", 1400, 1, {0.3, 0, 0.03, 0, 0.02, 0.25}, false, true},
        {"typical augite", 1400, 1, {0.3, 0.02, 0.01, 0.01, 0.02, 0.2}, true, true},
        {"augite at depth", 1550, 10000, {0.35, 0.03, 0.01, 0.02, 0.06, 0.3}, true, true},
        {"pigeonite", 1300, 1, {0.9, 0.005, 0.005, 0.005, 0.01, 0.8}, true, true},
        {"quadrilateral augite", 1400, 1, {0.35, 0, 0, 0, 0, 0.3}, false, true},
    };
    for (const auto& c : cases) {
        const double* x = c.x;
        const auto o = SolveCpxOrder(c.T, c.P, x[0], x[1], x[2], x[3], x[4], x[5]);
        ASSERT_EQ(o.flag, 0) << c.what;
        if (c.solvesS1) {
            EXPECT_NEAR(innerResidual(c.T, c.P, c.x, o.S1, o.S2), 0, c.solvesS2 ? 0.5 : 0.05) << c.what;
        } else {
            EXPECT_EQ(o.S1, 0) << c.what;
        }
        if (c.solvesS2) {
            EXPECT_NEAR(outerResidual(c.T, c.P, c.x, o.S1, o.S2), 0, 0.5) << c.what;
            EXPECT_GT(o.site[MgM2], 0) << c.what;
            EXPECT_GT(o.site[Fe2M2], 0) << c.what;
        } else {
            EXPECT_EQ(o.S2, 0) << c.what;
            EXPECT_EQ(o.site[MgM2], 0) << c.what;
        }
        // Each site is full where no fraction is zeroed.
        const bool noAl = x[1] + x[3] == 0, noFe3 = x[2] + x[3] == 0;
        const double* s = o.site;
        if (!noAl && !noFe3) {
            EXPECT_NEAR(s[AlT] + s[Fe3T] + s[SiT], 1, 1e-12) << c.what;
            EXPECT_NEAR(s[AlM1] + s[Fe3M1] + s[TiM1] + s[Fe2M1] + s[MgM1], 1, 1e-12) << c.what;
        }
        if (x[5] != 0) {
            EXPECT_NEAR(s[NaM2] + s[Fe2M2] + s[MgM2] + s[CaM2], 1, 1e-12) << c.what;
        }
        EXPECT_EQ(s[NaM2], x[4]);
        EXPECT_EQ(s[CaM2], 1 - x[4] - x[5]);
        EXPECT_EQ(s[TiM1], (x[1] + x[2]) / 2);
        if (noAl) {
            EXPECT_EQ(s[AlT], 0);
            EXPECT_EQ(s[AlM1], 0);
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(PyroxeneEnergy, PureEsseniteOrdersToItsRoot) {
    // With X5 = 1 alone the inner residual is -4742.5 - 17835 S1
    // + R T ln((1 + S1)/(1 - S1)); its root at 1400 K is 0.55986.
    const auto o = SolveCpxOrder(1400, 1, 0, 0, 0, 1, 0, 0);
    ASSERT_EQ(o.flag, 0);
    auto f = [](double s) { return -4742.5 - 17835 * s + R * 1400 * std::log((1 + s) / (1 - s)); };
    double lo = 0.3, hi = 0.9;  // f(lo) < 0 < f(hi)
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) < 0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(o.S1, 0.55986, 5e-6);
    EXPECT_NEAR(o.S1, lo, 1e-6);
    EXPECT_EQ(o.S2, 0);
    // Fe3+ and Al exchange between T and M1 by S1.
    EXPECT_DOUBLE_EQ(o.site[0], (2 * o.S1 + 2) / 8);
    EXPECT_DOUBLE_EQ(o.site[4], (2 * o.S1 + 2) / 4);
}

TEST_F(PyroxeneEnergy, OrderSolveEndsAndFailures) {
    // X7 = 1 fixes S2 = -1: Mg fills M2.
    const auto full = SolveCpxOrder(1400, 1, 0.4, 0.01, 0, 0.01, 0, 1);
    EXPECT_EQ(full.flag, 0);
    EXPECT_EQ(full.S2, -1);
    EXPECT_EQ(full.site[10], 1);

    // An empty T or M1 site under the inner logarithm (4 X3 + 2 X5 - X6 = 0
    // at the start S1 = 0) is a silent failure that writes nothing.
    const auto bad = SolveCpxOrder(1400, 1, 0.3, 0, 0.1, 0.1, 0.2, 0, -99);
    EXPECT_EQ(bad.flag, -1);
    EXPECT_EQ(bad.S1, -99);
    EXPECT_EQ(bad.S2, -99);
    for (double s : bad.site) EXPECT_EQ(s, -99);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

}  // namespace
}  // namespace orva
