#include "models/FeldsparModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/Fault.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

constexpr int kAlbite = 21, kAnorthite = 22, kSanidine = 23;

class FeldsparModel : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        SetStandardStates(-4.29e6, -4.55e6, -4.33e6);
    }
    static void SetStandardStates(double ab, double an, double orth) {
        EndmemberG0(kAlbite) = ab;
        EndmemberG0(kAnorthite) = an;
        EndmemberG0(kSanidine) = orth;
    }
};

// x = (ab, or, x4, x5, x6), as the finite differences below step them.
FeldsparEnergy Evaluate(double Tk, double Pb, const std::array<double, 5>& x) {
    FeldsparEnergy s;
    GibbsFeldspar(Tk, Pb, {x[0], x[1], x[2], x[3], x[4]}, s);
    return s;
}

double G(double Tk, double Pb, const std::array<double, 5>& x) { return Evaluate(Tk, Pb, x).G; }

struct Activities {
    double an, ab, orth;
};

Activities Ternary(double Tk, double Pb, double Xan, double Xab, double Xor) {
    Activities a{-9, -9, -9};
    TernaryFeldsparActivity(Tk, Pb, Xan, Xab, Xor, a.an, a.ab, a.orth);
    return a;
}

TEST_F(FeldsparModel, WorkedExamplesAndPureEndmembers) {
    struct Case {
        const char* what;
        double Tk, Pb, Xan, Xab, Xor, aAn, aAb, aOr, tol;
    };
    const Case cases[] = {
        {"plagioclase at 1 kbar", 1400, 1000, 0.6, 0.35, 0.05, 0.70546, 0.35511, 0.50880, 5e-6},
        {"ternary at 1 bar", 1200, 1, 0.3, 0.5, 0.2, 0.58099, 0.45730, 0.85534, 5e-6},
        {"pure albite: fractions", 1400, 1000, 0, 1, 0, 0, 1, 0, 0},
        {"pure anorthite: fractions", 1400, 1000, 1, 0, 0, 1, 0, 0, 0},
        {"pure orthoclase: fractions", 1400, 1000, 0, 0, 1, 0, 0, 1, 0},
        {"albite above 0.99999: fractions", 1400, 1000, 0.000005, 0.999995, 0, 0.000005, 0.999995, 0, 0},
    };
    for (const auto& c : cases) {
        Activities a = Ternary(c.Tk, c.Pb, c.Xan, c.Xab, c.Xor);
        EXPECT_NEAR(a.an, c.aAn, c.tol) << c.what;
        EXPECT_NEAR(a.ab, c.aAb, c.tol) << c.what;
        EXPECT_NEAR(a.orth, c.aOr, c.tol) << c.what;
    }
}

TEST_F(FeldsparModel, NearlyPureBranchNeverEvaluatesTheModel) {
    // At 0 K the model would divide by RT = 0; the ideal branch returns first.
    Activities a = Ternary(0.0, 1, 0.0, 1.0, 0.0);
    EXPECT_EQ(a.ab, 1.0);
}

TEST_F(FeldsparModel, TraceFractionsAreTheirOwnActivities) {
    // Orthoclase below 1e-7 is taken as its fraction, while anorthite and
    // albite still follow the model (matching the or-free binary).
    Activities binary = Ternary(1400, 1000, 0.6, 0.4, 0.0);
    Activities trace = Ternary(1400, 1000, 0.6 - 5e-8, 0.4, 5e-8);
    EXPECT_EQ(binary.orth, 0.0);
    EXPECT_EQ(trace.orth, 5e-8);
    EXPECT_NEAR(trace.an, binary.an, 1e-6);
    EXPECT_NEAR(trace.ab, binary.ab, 1e-6);
    EXPECT_GT(std::fabs(trace.an - 0.6), 0.01);  // non-ideal
    // 5e-7 lies above the orthoclase threshold and is modelled.
    Activities modelled = Ternary(1400, 1000, 0.6 - 5e-7, 0.4, 5e-7);
    EXPECT_GT(std::fabs(modelled.orth - 5e-7), 1e-7);
    // Anorthite and albite use 1e-6: the ab-or edge of the alkali feldspar
    // passes Xan = 0.
    Activities edge = Ternary(1200, 1, 0.0, 0.3, 0.7);
    EXPECT_EQ(edge.an, 0.0);
    EXPECT_GT(edge.ab, 0.3);
    Activities traceAb = Ternary(1200, 1, 0.9999995 - 0.5, 5e-7, 0.5);
    EXPECT_EQ(traceAb.ab, 5e-7);
}

// Where the activities are said to be the model's own, RT ln a_i is the
// partial molar energy of end-member i less its standard state (ideal term
// and excess from the tangent construction); elsewhere some activity is a
// fraction itself and differs from it.
TEST_F(FeldsparModel, ActivitiesFromEnergyExactlyWhereNoFractionIsItsOwnActivity) {
    const double Tk = 1400, Pb = 1000, RTf = 8.3143 * Tk;
    struct Case {
        const char* what;
        double an, ab, orth;
        bool fromEnergy;
    };
    const Case cases[] = {
        {"ternary", 0.5, 0.3, 0.2, true},
        {"potassic", 0.1, 0.2, 0.7, true},
        {"or-free binary (absent, not a trace)", 0.6, 0.4, 0.0, true},
        {"an-free edge", 0.0, 0.3, 0.7, true},
        {"or just above its trace threshold", 0.6, 0.4 - 2e-7, 2e-7, true},
        {"or at a trace", 0.6, 0.4 - 5e-8, 5e-8, false},
        {"ab at a trace", 0.5 - 5e-7, 5e-7, 0.5, false},
        {"an at a trace", 5e-7, 0.5, 0.5 - 5e-7, false},
        {"albite nearly pure", 0.000005, 0.999995, 0.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TernaryFeldsparActivitiesFromEnergy(c.an, c.ab, c.orth), c.fromEnergy) << c.what;
        const Activities a = Ternary(Tk, Pb, c.an, c.ab, c.orth);
        FeldsparEnergy E;
        GibbsFeldspar(Tk, Pb, {c.ab, c.orth, 0, 0, 0}, E);
        const double x[3] = {c.an, c.ab, c.orth}, act[3] = {a.an, a.ab, a.orth};
        const double mu[3] = {E.MuAn - EndmemberG0(kAnorthite), E.MuAb - EndmemberG0(kAlbite),
                              E.MuOr - EndmemberG0(kSanidine)};
        double worst = 0.0;
        for (int i = 0; i < 3; ++i)
            if (x[i] > 0.0) worst = std::max(worst, std::fabs(RTf * std::log(act[i]) - (RTf * std::log(x[i]) + mu[i])));
        if (c.fromEnergy)
            EXPECT_LT(worst, 1e-6) << c.what;
        else
            EXPECT_GT(worst, 0.01) << c.what;
    }
}

// The standard states enter each potential and are subtracted again: the
// activities do not depend on what EndmemberG0 holds.
TEST_F(FeldsparModel, ActivitiesDoNotDependOnStandardStates) {
    Activities withG0 = Ternary(1300, 3000, 0.25, 0.45, 0.3);
    SetStandardStates(0, 0, 0);
    Activities without = Ternary(1300, 3000, 0.25, 0.45, 0.3);
    EXPECT_NEAR(withG0.an, without.an, 1e-9 * without.an);
    EXPECT_NEAR(withG0.ab, without.ab, 1e-9 * without.ab);
    EXPECT_NEAR(withG0.orth, without.orth, 1e-9 * without.orth);
}

// Compositions (ab, or, x4, x5, x6) across the model, with and without the
// three further components, and the conditions to evaluate them at.
struct Point {
    double Tk, Pb;
    std::array<double, 5> x;
};
const Point kPoints[] = {
    {1400, 1000, {0.35, 0.05, 0, 0, 0}},
    {1200, 1, {0.5, 0.2, 0, 0, 0}},
    {1300, 5000, {0.3, 0.2, 0.05, 0.04, 0.03}},
    {1500, 20000, {0.1, 0.6, 0.1, 0.02, 0.01}},
    {1100, 500, {0.05, 0.05, 0.2, 0.3, 0.25}},
};

// dGab..dG6 against central differences of G in each independent fraction.
TEST_F(FeldsparModel, DerivativesMatchCentralDifferences) {
    const double h = 1e-6;
    for (const auto& p : kPoints) {
        FeldsparEnergy s = Evaluate(p.Tk, p.Pb, p.x);
        const double analytic[5] = {s.dGab, s.dGor, s.dG4, s.dG5, s.dG6};
        for (int k = 0; k < 5; ++k) {
            auto up = p.x, down = p.x;
            up[k] += h;
            down[k] -= h;
            const double numeric = (G(p.Tk, p.Pb, up) - G(p.Tk, p.Pb, down)) / (2 * h);
            EXPECT_NEAR(analytic[k], numeric, 1e-2 + 1e-8 * std::fabs(numeric))
                << "fraction " << k + 1 << " at " << p.Tk << " K";
        }
    }
}

// The tangent construction gives the partial molar Gibbs energies
// d(nG)/dn_i: checked against central differences in the moles of each of
// the six components of one mole of feldspar.
TEST_F(FeldsparModel, ChemicalPotentialsArePartialMolarGibbsEnergies) {
    const double h = 1e-6;
    for (const auto& p : kPoints) {
        FeldsparEnergy s = Evaluate(p.Tk, p.Pb, p.x);
        // Moles (an, ab, or, 4, 5, 6) of one mole of phase.
        const std::array<double, 6> n0 = {1 - p.x[0] - p.x[1] - p.x[2] - p.x[3] - p.x[4],
                                          p.x[0], p.x[1], p.x[2], p.x[3], p.x[4]};
        auto nG = [&](const std::array<double, 6>& n) {
            double total = 0;
            for (double v : n) total += v;
            return total * G(p.Tk, p.Pb, {n[1] / total, n[2] / total, n[3] / total, n[4] / total, n[5] / total});
        };
        const double mu[6] = {s.MuAn, s.MuAb, s.MuOr, s.Mu4, s.Mu5, s.Mu6};
        for (int k = 0; k < 6; ++k) {
            auto up = n0, down = n0;
            up[k] += h;
            down[k] -= h;
            const double numeric = (nG(up) - nG(down)) / (2 * h);
            EXPECT_NEAR(mu[k], numeric, 1e-1 + 1e-8 * std::fabs(numeric))
                << "component " << k + 1 << " at " << p.Tk << " K";
        }
        // The two combined end-members add component 4 to albite and
        // orthoclase in place of anorthite.
        EXPECT_NEAR(s.Mu7, s.MuAb + s.Mu4 - s.MuAn, 1e-6 * std::fabs(s.Mu7));
        EXPECT_NEAR(s.Mu8, s.MuOr + s.Mu4 - s.MuAn, 1e-6 * std::fabs(s.Mu8));
    }
}

// On each binary edge the excess energy is the asymmetric Margules form
// x_i x_j (W_ij x_j + W_ji x_i), W_ij multiplying x_i x_j^2, with the
// published parameters (W_AnAb = 0).
TEST_F(FeldsparModel, BinaryEdgesAreAsymmetricMargules) {
    SetStandardStates(0, 0, 0);
    for (auto [Tk, Pb] : {std::pair{1200.0, 1.0}, std::pair{1500.0, 8000.0}}) {
        const double W_AbOr = 18810 - 10.3 * Tk + 0.4602 * Pb;
        const double W_OrAb = 27320 - 10.3 * Tk + 0.3264 * Pb;
        const double W_AbAn = 7924;
        const double W_OrAn = 40317;
        const double W_AnOr = 38974 - 0.1037 * Pb;
        for (double t : {0.2, 0.5, 0.85}) {
            const double u = 1 - t;
            EXPECT_NEAR(G(Tk, Pb, {t, 0, 0, 0, 0}), t * u * (W_AbAn * u), 1e-9) << "ab-an " << t;
            EXPECT_NEAR(G(Tk, Pb, {t, u, 0, 0, 0}), t * u * (W_AbOr * u + W_OrAb * t), 1e-9) << "ab-or " << t;
            EXPECT_NEAR(G(Tk, Pb, {0, t, 0, 0, 0}), t * u * (W_OrAn * u + W_AnOr * t), 1e-9) << "or-an " << t;
        }
    }
}

// Transcription of the twelve fitted constants of the further components:
// each is isolated by a composition at which it alone survives, or by the
// mixed difference of two fractions, which keeps only the terms bilinear in
// that pair.
TEST_F(FeldsparModel, FittedConstantsOfTheFurtherComponents) {
    SetStandardStates(0, 0, 0);
    const double Tk = 1400, Pb = 1000;
    const double W_AbAn = 7924, W_OrAn = 40317, W_AnOr = 38974 - 0.1037 * Pb;
    const double e4 = 36989.61056, e5 = 20644.22359, e6 = 65572.52159;
    enum { Ab, Or, X4, X5, X6 };

    auto at = [&](std::initializer_list<std::pair<int, double>> v) {
        std::array<double, 5> x{};
        for (auto [k, val] : v) x[k] = val;
        return G(Tk, Pb, x);
    };
    // Four times G at a half-and-half composition.
    struct Single {
        const char* what;
        std::array<double, 5> x;
        double expected;
    };
    const Single singles[] = {
        {"e_4 (x4 with anorthite)", {0, 0, 0.5, 0, 0}, e4},
        {"e_5 (x5 with anorthite)", {0, 0, 0, 0.5, 0}, e5},
        {"e_6 (x6 with anorthite)", {0, 0, 0, 0, 0.5}, e6},
        {"c_45", {0, 0, 0.5, 0.5, 0}, 149036.3584},
        {"c_46", {0, 0, 0.5, 0, 0.5}, 149036.3584},
        {"c_56", {0, 0, 0, 0.5, 0.5}, 217278.462545},
    };
    for (const auto& c : singles) EXPECT_NEAR(4 * G(Tk, Pb, c.x), c.expected, 1e-6) << c.what;

    struct Mixed {
        const char* what;
        int i, j;
        double expected;
    };
    const Mixed mixed[] = {
        {"c_ab4", Ab, X4, -884.726291},
        {"c_or4", Or, X4, -46010.17984},
        {"c_ab5", Ab, X5, 25975.13317 - W_AbAn / 2 - e5},
        {"c_or5", Or, X5, 83855.35422 - (W_AnOr + W_OrAn) / 2 - e5},
        {"c_ab6", Ab, X6, 63004.34417 - W_AbAn / 2 - e6},
        {"c_or6", Or, X6, 83855.35422 - (W_AnOr + W_OrAn) / 2 - e6},
    };
    const double h = 0.2;
    for (const auto& c : mixed) {
        const double dd = at({{c.i, h}, {c.j, h}}) - at({{c.i, h}}) - at({{c.j, h}}) + at({});
        EXPECT_NEAR(dd / (h * h), c.expected, 1e-6) << c.what;
    }
}

// No trap of its own: a logarithm of a zero anorthite remainder reaches the
// caller as a fault, after the three activities were cleared.
TEST_F(FeldsparModel, FaultsPassToTheCallerAfterTheActivitiesAreCleared) {
    struct Case {
        const char* what;
        double Tk, Xan, Xab, Xor;
        FaultKind kind;
    };
    const Case cases[] = {
        {"Xab + Xor = 1 with Xan passed above 1e-6", 1400, 0.5, 0.6, 0.4, FaultKind::InvalidCall},
        {"exponential beyond range at a tiny temperature", 1e-3, 0.3, 0.5, 0.2, FaultKind::Overflow},
    };
    for (const auto& c : cases) {
        double aAn = -9, aAb = -9, aOr = -9;
        try {
            TernaryFeldsparActivity(c.Tk, 1, c.Xan, c.Xab, c.Xor, aAn, aAb, aOr);
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), c.kind) << c.what;
        }
        EXPECT_EQ(aAn, 0.0) << c.what;
        EXPECT_EQ(aAb, 0.0) << c.what;
        EXPECT_EQ(aOr, 0.0) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

}  // namespace
}  // namespace orva
