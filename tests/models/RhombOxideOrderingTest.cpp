#include "models/RhombOxideOrdering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Written into G and Grad before a call, to see whether the call wrote them.
constexpr double kSentinel = 12345.0;

class RhombOrderTest : public test::CleanState {
protected:
    // One evaluation with the parameters the activity model sets.
    int Eval(double T, double X1, double X2, double X3, double s1, double s2, double s3,
             int flagOnEntry = 0) {
        FillRhombParams(params, T, X1, X2, X3);
        S(1) = s1;
        S(2) = s2;
        S(3) = s3;
        G = kSentinel;
        for (int i = 1; i <= 3; ++i) grad(i) = kSentinel;
        int flag = flagOnEntry;
        RhombOrder(S, G, grad, params, flag);
        return flag;
    }

    RhombParams params;
    Array1<Real, 1, 3> S, grad;
    double G = 0.0;
};

// Energy of a pure titanate at order s, J: disorder costs W (1 - s^2), and
// the two sublattices each hold the cation at (1 +- s)/2.
double pureTitanateG(double T, double s) {
    return 17000.0 * (1 - s * s) +
           R * T * ((1 + s) * std::log((1 + s) / 2) + (1 - s) * std::log((1 - s) / 2));
}
double pureTitanateGrad(double T, double s) {
    return -2 * 17000.0 * s + R * T * (std::log((1 + s) / 2) - std::log((1 - s) / 2));
}

TEST_F(RhombOrderTest, WorkedValues) {
    struct Case {
        const char* what;
        double T, X1, X2, X3, s1, s2, s3;
        double G, g1, g2, g3;  // kJ
        double tol;
    };
    const double ilm05 = pureTitanateG(1000, 0.5) / 1000, dIlm05 = pureTitanateGrad(1000, 0.5) / 1000;
    const Case cases[] = {
        {"four species, partly ordered", 1200, 0.3, 0.2, 0.1, 0.2, 0.1, 0.05,
         -14.4187, 2.0286, -2.3797, -0.3997, 6e-5},
        {"four species, disordered: a stationary point", 1200, 0.3, 0.2, 0.1, 0, 0, 0,
         -14.3168, 0, 0, 0, 6e-5},
        {"pure ilmenite, disordered", 1000, 1, 0, 0, 0, 0, 0, 5.4739, 0, 0, 0, 6e-5},
        {"pure ilmenite, half ordered", 1000, 1, 0, 0, 0.5, 0, 0, 3.3992, -7.8658, 0, 0, 6e-5},
        {"pure ilmenite, half ordered, closed form", 1000, 1, 0, 0, 0.5, 0, 0, ilm05, dIlm05, 0, 0, 1e-12},
        {"pure geikielite, closed form", 1000, 0, 1, 0, 0, 0.5, 0, ilm05, 0, dIlm05, 0, 1e-12},
        {"pure pyrophanite, closed form", 1000, 0, 0, 1, 0, 0, 0.5, ilm05, 0, 0, dIlm05, 1e-12},
        {"pure ilmenite at 1500 K, nearly ordered", 1500, 1, 0, 0, 0.97, 0, 0,
         pureTitanateG(1500, 0.97) / 1000, pureTitanateGrad(1500, 0.97) / 1000, 0, 0, 1e-12},
        {"hematite alone: the reference", 1300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.T, c.X1, c.X2, c.X3, c.s1, c.s2, c.s3, 5), 0) << c.what;
        EXPECT_NEAR(G, c.G, c.tol) << c.what;
        EXPECT_NEAR(grad(1), c.g1, c.tol) << c.what;
        EXPECT_NEAR(grad(2), c.g2, c.tol) << c.what;
        EXPECT_NEAR(grad(3), c.g3, c.tol) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RhombOrderTest, GradientAndCurvatureAreTheDerivativesOfTheEnergyForEveryPresencePattern) {
    // Fractions are dyadic so that those without hematite sum to exactly 1;
    // order parameters lie inside (0, X_i) so the differences stay in the
    // domain. The curvature, which the search for the equilibrium order
    // takes its Newton steps with, is checked against central differences
    // of the gradient, row by row.
    struct Case {
        const char* what;
        double T, X1, X2, X3, s1, s2, s3;
    };
    const Case cases[] = {
        {"all four", 1200, 0.3, 0.2, 0.1, 0.2, 0.1, 0.05},
        {"all four, strongly ordered", 900, 0.25, 0.25, 0.25, 0.24, 0.2, 0.245},
        {"no hematite", 1100, 0.5, 0.25, 0.25, 0.3, 0.1, 0.2},
        {"no ilmenite", 1300, 0, 0.375, 0.25, 0, 0.3, 0.1},
        {"no geikielite", 1300, 0.375, 0, 0.25, 0.3, 0, 0.1},
        {"no pyrophanite", 1300, 0.375, 0.25, 0, 0.3, 0.1, 0},
        {"geikielite-pyrophanite", 1000, 0, 0.625, 0.375, 0, 0.5, 0.3},
        {"ilmenite-pyrophanite", 1000, 0.625, 0, 0.375, 0.5, 0, 0.3},
        {"ilmenite-geikielite", 1000, 0.625, 0.375, 0, 0.5, 0.3, 0},
        {"ilmenite-hematite", 1400, 0.7, 0, 0, 0.4, 0, 0},
        {"geikielite-hematite", 1400, 0, 0.7, 0, 0, 0.4, 0},
        {"pyrophanite-hematite", 1400, 0, 0, 0.7, 0, 0, 0.4},
        {"pure ilmenite", 1000, 1, 0, 0, 0.8, 0, 0},
        {"pure geikielite", 1000, 0, 1, 0, 0, 0.8, 0},
        {"pure pyrophanite", 1000, 0, 0, 1, 0, 0, 0.8},
    };
    const double h = 1e-6;
    for (const auto& c : cases) {
        const double X[4] = {0, c.X1, c.X2, c.X3};
        const double s0[4] = {0, c.s1, c.s2, c.s3};
        ASSERT_EQ(Eval(c.T, c.X1, c.X2, c.X3, c.s1, c.s2, c.s3), 0) << c.what;
        double analytic[4] = {0, grad(1), grad(2), grad(3)};
        double H[4][4];
        RhombOrderEnergy energy(params);
        energy.curvature(s0, H);
        for (int i = 1; i <= 3; ++i) {
            if (X[i] == 0.0) {
                EXPECT_EQ(analytic[i], 0.0) << c.what << ": absent titanate " << i;
                for (int j = 1; j <= 3; ++j) {
                    EXPECT_EQ(H[i][j], 0.0) << c.what << ": absent titanate " << i;
                    EXPECT_EQ(H[j][i], 0.0) << c.what << ": absent titanate " << i;
                }
                continue;
            }
            double s[4] = {0, s0[1], s0[2], s0[3]};
            s[i] = s0[i] + h;
            ASSERT_EQ(Eval(c.T, c.X1, c.X2, c.X3, s[1], s[2], s[3]), 0);
            const double plus = G, gradPlus[4] = {0, grad(1), grad(2), grad(3)};
            s[i] = s0[i] - h;
            ASSERT_EQ(Eval(c.T, c.X1, c.X2, c.X3, s[1], s[2], s[3]), 0);
            double numeric = (plus - G) / (2 * h);
            EXPECT_NEAR(analytic[i], numeric, 1e-6 * (1 + std::fabs(numeric))) << c.what << ": s" << i;
            for (int j = 1; j <= 3; ++j) {
                const double d2 = (gradPlus[j] - grad(j)) / (2 * h);
                EXPECT_NEAR(H[j][i], d2, 1e-6 * (1 + std::fabs(d2)))
                    << c.what << ": d2G/ds" << j << "ds" << i;
            }
        }
    }
}

TEST_F(RhombOrderTest, PointsOutsideTheDomainAreFlaggedAndNothingIsWritten) {
    struct Case {
        const char* what;
        double X1, X2, X3, s1, s2, s3;
    };
    const Case cases[] = {
        {"titanates sum just above 1", 0.5, 0.3000001, 0.2, 0.1, 0.1, 0.1},
        {"titanates sum below 0", 0.1, -0.3, 0.1, 0.05, 0, 0.05},
        {"negative fraction, sum in range", 0.5, -0.1, 0.2, 0.1, 0, 0.1},
        {"negative order parameter", 0.3, 0.2, 0.1, 0.1, -1e-12, 0.05},
        {"order beyond full order", 0.3, 0.2, 0.1, 0.1, 0.2000001, 0.05},
        {"order of an absent titanate", 0.3, 0, 0.1, 0.1, 1e-9, 0.05},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(1200, c.X1, c.X2, c.X3, c.s1, c.s2, c.s3), -1) << c.what;
        EXPECT_EQ(G, kSentinel) << c.what;
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(grad(i), kSentinel) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(RhombOrderTest, TracesAtOrBelowTheThresholdCountAsAbsent) {
    // Every point of the domain must fall in one presence pattern, so that
    // each call writes G, Grad and Flag. Fractions up to 1e-7 are absent.
    ASSERT_EQ(Eval(1000, 1, 0, 0, 0.6, 0, 0), 0);
    const double pure = G;
    for (double trace : {5e-9, 5e-8, 9e-8}) {
        // A trace of hematite beside ilmenite: taken as pure ilmenite.
        EXPECT_EQ(Eval(1000, 1 - trace, 0, 0, 0.6, 0, 0), 0) << trace;
        EXPECT_EQ(G, pure) << trace;
        // A trace of geikielite: no order of its own, no gradient.
        EXPECT_EQ(Eval(1000, 0.5, trace, 0, 0.3, trace / 2, 0), 0) << trace;
        EXPECT_NE(G, kSentinel) << trace;
        EXPECT_EQ(grad(2), 0.0) << trace;
    }
    // Just above the threshold both are present: the energy moves on
    // continuously.
    EXPECT_EQ(Eval(1000, 1 - 2e-7, 0, 0, 0.6, 0, 0), 0);
    EXPECT_NEAR(G, pure, 1e-4);
    EXPECT_NE(G, pure);
    EXPECT_EQ(Eval(1000, 0.5, 2e-7, 0, 0.3, 1e-7, 0), 0);
    EXPECT_NE(grad(2), 0.0);
}

TEST_F(RhombOrderTest, FullOrderOfAPresentTitanateLiesOutsideTheDomain) {
    // The energy takes the logarithm of every site fraction of the present
    // species; its domain is where all of them are positive. Full order,
    // s_i = X_i, empties the B site of cation i: outside, flagged like any
    // point outside, nothing written and nothing reported. An absent
    // titanate has no site of its own, and a titanate taken as pure beside
    // a trace of hematite keeps (1 - s)/2 on B.
    struct Case {
        const char* what;
        double X1, X2, X3, s1, s2, s3;
        int flag;
    };
    const Case cases[] = {
        {"ilmenite fully ordered among four species", 0.3, 0.2, 0.1, 0.3, 0.1, 0.05, -1},
        {"pyrophanite, the scarcest, fully ordered", 0.86508465091675657, 0.12699719191650513,
         0.00039623302094530768, 0.77635022205939752, 0.11876547121301494, 0.00039623302094530768, -1},
        {"every titanate fully ordered: no Ti left on A", 0.3, 0.2, 0.1, 0.3, 0.2, 0.1, -1},
        {"pure ilmenite fully ordered", 1, 0, 0, 1, 0, 0, -1},
        {"pyrophanite one step short of full order", 0.3, 0.2, 0.1, 0.1, 0.1, std::nextafter(0.1, 0.0),
         0},
        {"an absent titanate at its fraction", 0.3, 5e-8, 0.1, 0.1, 5e-8, 0.05, 0},
        {"ilmenite beside a trace of hematite, at its fraction", 1 - 5e-8, 0, 0, 1 - 5e-8, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(1200, c.X1, c.X2, c.X3, c.s1, c.s2, c.s3, 7), c.flag) << c.what;
        if (c.flag == -1) {
            EXPECT_EQ(G, kSentinel) << c.what;
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(grad(i), kSentinel) << c.what;
        } else {
            EXPECT_TRUE(std::isfinite(G) && G != kSentinel) << c.what;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(RhombOrderTest, FaultIsTrappedAndReported) {
    // At 1e308 K, R T overflows.
    EXPECT_EQ(Eval(1e308, 0.3, 0.2, 0.1, 0.2, 0.1, 0.05, 7), 7);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine RhombOrder.\n   ....Aborting");

    TrapErrors = false;
    EXPECT_THROW(Eval(1e308, 0.3, 0.2, 0.1, 0.2, 0.1, 0.05), Fault);
}

// The prepared energy keeps the composition's terms and its last evaluation:
// along any sequence of orders (repeats, points outside the domain, a
// composition for every presence pattern) it must give the bits a fresh
// evaluation gives, and write nothing where a fresh one writes nothing.
TEST_F(RhombOrderTest, PreparedEnergyGivesTheBitsOfAFreshEvaluation) {
    struct Composition {
        const char* what;
        double T, X1, X2, X3;
    };
    const Composition compositions[] = {
        {"all four", 1200, 0.3, 0.2, 0.1},
        {"no hematite", 1100, 0.5, 0.25, 0.25},
        {"ilmenite-hematite", 1400, 0.7, 0, 0},
        {"pure geikielite", 1000, 0, 1, 0},
        {"hematite alone", 1300, 0, 0, 0},
        {"titanates above 1: never inside", 1200, 0.6, 0.3, 0.2},
    };
    // Fractions of full order, applied to each titanate's fraction; 1.5
    // lies beyond full order, -0.1 below disorder.
    const double orders[][3] = {
        {0.9, 0.9, 0.9}, {0.9, 0.9, 0.9}, {0.5, 0.2, 0.7}, {1.5, 0.2, 0.7},
        {1.5, 0.2, 0.7}, {0.5, 0.2, 0.7}, {-0.1, 0.3, 0.3}, {0.0, 0.0, 0.0},
        {0.3, 0.6, 0.1}, {0.3, 0.6, 0.1}, {0.9, 0.9, 0.9},
    };
    for (const auto& c : compositions) {
        FillRhombParams(params, c.T, c.X1, c.X2, c.X3);
        RhombOrderEnergy energy(params);
        const double X[3] = {c.X1, c.X2, c.X3};
        for (const auto& f : orders) {
            for (int i = 1; i <= 3; ++i) S(i) = f[i - 1] * X[i - 1];
            double Gp = kSentinel;
            Array1<Real, 1, 3> gp;
            gp.fill(kSentinel);
            int flagPrepared = 3;
            RhombOrder(energy, S, Gp, gp, flagPrepared);

            double Gf = kSentinel;
            Array1<Real, 1, 3> gf;
            gf.fill(kSentinel);
            int flagFresh = 3;
            RhombOrder(S, Gf, gf, params, flagFresh);

            const std::string where = std::string(c.what) + " at " + std::to_string(f[0]) + ", " +
                                      std::to_string(f[1]) + ", " + std::to_string(f[2]);
            EXPECT_EQ(flagPrepared, flagFresh) << where;
            EXPECT_TRUE(SameBits(Gp, Gf)) << where << ": " << Gp << " against " << Gf;
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(SameBits(gp(i), gf(i))) << where << ", gradient " << i;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// A faulting evaluation is not kept as the last one: asked again at the same
// order, the energy faults again rather than answering.
TEST_F(RhombOrderTest, PreparedEnergyFaultsAgainAtAFaultingOrder) {
    // At 1e308 K, R T overflows.
    FillRhombParams(params, 1e308, 0.3, 0.2, 0.1);
    RhombOrderEnergy energy(params);
    S(1) = 0.1;
    S(2) = 0.1;
    S(3) = 0.05;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        int flag = 7;
        RhombOrder(energy, S, G, grad, flag);
        EXPECT_EQ(flag, 7) << attempt;
        ASSERT_EQ(hostScript.messages.size(), size_t(attempt));
        EXPECT_EQ(hostScript.messages.back().text,
                  "Overflow error in subroutine RhombOrder.\n   ....Aborting");
    }
    TrapErrors = false;
    int flag = 0;
    EXPECT_THROW(energy.evaluate(S, G, grad, flag), Fault);
    EXPECT_THROW(energy.evaluate(S, G, grad, flag), Fault);
}

// The equilibrium order against an independent minimisation of the same
// energy in 50-digit arithmetic (rhomb_order_reference.py beside this file:
// Newton steps on its numerical derivatives, confirmed by a Nelder-Mead
// search): the order the model finds must be the minimum itself, not a
// point near it, for the activities taken from it to be the chemical
// potentials of the energy and smooth in the composition.
TEST_F(RhombOrderTest, EquilibriumOrderIsTheEnergysMinimum) {
    struct Case {
        const char* what;
        double T, X1, X2, X3;
        double s1, s2, s3;  // the reference minimum
    };
    const Case cases[] = {
        {"four species", 1200, 0.3, 0.2, 0.1,
         0.16611209288615421146, 0.13426945695147282001, 0.054748459424504956411},
        {"a trace of pyrophanite in Fe-Mg ilmenite (ferrobasalt, 1075 C)", 1348.1500000000001,
         0.86508465091675657, 0.12699719191650513, 0.00039623302094530768,
         0.77656654780230508466, 0.12222585248798212963, 0.0003402479917033455179},
        {"a trace of pyrophanite, hematite-richer (dacite, 1150 C)", 1423.1500000000001,
         0.49729229900771699, 0.34500265461557267, 0.00076425071499146258,
         0.40729797595714161401, 0.30866334904205487209, 0.00056876069486045121152},
        {"no hematite", 1100, 0.5, 0.25, 0.25,
         0.48118793443599751166, 0.24798575773122950884, 0.23779606925493697279},
        {"strongly ordered, equal parts", 900, 0.25, 0.25, 0.25,
         0.2337193821448890377, 0.24506701236150919318, 0.2337193821448890377},
        {"ilmenite-hematite join", 1000, 0.85, 0, 0, 0.77313102415109365147, 0, 0},
        {"geikielite-pyrophanite", 1000, 0, 0.625, 0.375, 0, 0.61957620955584120428, 0.36943207179156037791},
        {"pure geikielite", 1300, 0, 1, 0, 0, 0.88285794389419390508, 0},
        {"hematite rich and hot: disorder", 1400, 0.1, 0.15, 0.05, 0, 0, 0},
        {"a trace of geikielite below the threshold: no order of its own", 1200, 0.4, 5e-8, 0.1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        FillRhombParams(params, c.T, c.X1, c.X2, c.X3);
        RhombOrderEnergy energy(params);
        S(1) = 0.9 * c.X1;
        S(2) = 0.9 * c.X2;
        S(3) = 0.9 * c.X3;
        int flag = 5;
        RhombEquilibriumOrder(energy, S, flag);
        EXPECT_EQ(flag, 0) << c.what;
        const double X[4] = {0, c.X1, c.X2, c.X3}, want[4] = {0, c.s1, c.s2, c.s3};
        for (int i = 1; i <= 3; ++i) {
            if (X[i] <= RhombPresentFraction) {
                EXPECT_EQ(S(i), 0.0) << c.what << ": s" << i;
                continue;
            }
            EXPECT_NEAR(S(i), want[i], 1e-12 * X[i]) << c.what << ": s" << i;
        }
        // Where the order is inside the domain the gradient vanishes.
        ASSERT_EQ(Eval(c.T, c.X1, c.X2, c.X3, S(1), S(2), S(3)), 0) << c.what;
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(grad(i), 0.0, 1e-11) << c.what << ": dG/ds" << i;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RhombOrderTest, EquilibriumOrderFailsOnlyOutsideTheDomainOrOnAFault) {
    struct Case {
        const char* what;
        double X1, X2, X3;
    };
    // A start outside the domain: the order is left as it came, silently.
    const Case outside[] = {
        {"negative fraction", 0.5, -0.1, 0.2},
        {"titanates above 1", 0.6, 0.3, 0.2},
    };
    for (const auto& c : outside) {
        FillRhombParams(params, 1200, c.X1, c.X2, c.X3);
        RhombOrderEnergy energy(params);
        const double start[4] = {0, 0.9 * c.X1, 0.9 * c.X2, 0.9 * c.X3};
        for (int i = 1; i <= 3; ++i) S(i) = start[i];
        int flag = 0;
        RhombEquilibriumOrder(energy, S, flag);
        EXPECT_EQ(flag, -1) << c.what;
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(S(i), start[i]) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);

    // At 1e307 K the energy at the start is finite but its gradient, some
    // 3 RT, overflows: trapped under the search's name.
    FillRhombParams(params, 1e307, 1, 0, 0);
    RhombOrderEnergy energy(params);
    S(1) = 0.9;
    S(2) = S(3) = 0.0;
    int flag = 0;
    RhombEquilibriumOrder(energy, S, flag);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Overflow error in subroutine RhombEquilibriumOrder.\n   ....Aborting");
    TrapErrors = false;
    EXPECT_THROW(RhombEquilibriumOrder(energy, S, flag), Fault);
}

TEST_F(RhombOrderTest, ParameterVectorHoldsTheModelEnergies) {
    FillRhombParams(params, 1234.5, 0.3, 0.2, 0.1);
    struct Row {
        int position;
        double value;
        const char* meaning;
    };
    const Row rows[] = {
        {1, 1234.5, "T"}, {2, 1.0, "unused"}, {3, 0.3, "X ilm"}, {4, 0.2, "X gkl"}, {5, 0.1, "X pph"},
        {6, 17000, "W1 H"}, {7, 0, "W1 S"}, {8, 17000, "W2 H"}, {9, 0, "W2 S"},
        {10, 17000, "W3 H"}, {11, 0, "W3 S"},
        {12, -19000, "K1"}, {13, -19000, "K2"}, {14, -19000, "K3"},
        {15, 5000, "V1"}, {16, 5000, "V2"}, {17, 5000, "V3"},
        {18, 12000, "Q12"}, {19, 8000, "Q21"}, {20, 17000, "Q13"},
        {21, 17000, "Q31"}, {22, 8000, "Q23"}, {23, 12000, "Q32"},
        {24, 25000, "U12"}, {25, 5000, "L12"}, {26, 2200, "U13"},
        {27, 2200, "L13"}, {28, 25000, "U23"}, {29, 5000, "L23"},
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == RhombParamsSize);
    for (const auto& r : rows) EXPECT_EQ(params(r.position), r.value) << r.meaning;
}

}  // namespace
}  // namespace orva
