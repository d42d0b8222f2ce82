#include "models/RhombOxideModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "models/RhombOxideOrdering.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// What the caller left in an output before the call.
constexpr double kUntouched = -7.0;
const double kUnchecked = std::numeric_limits<double>::quiet_NaN();

struct Result {
    double s1 = kUntouched, s2 = kUntouched, s3 = kUntouched;
    double aIlm = kUntouched, aGkl = kUntouched, aPph = kUntouched, aHem = kUntouched;
    int flag = 0;
};

Result act(double T, double X1, double X2, double X3, int index = 6) {
    Result r;
    ActRhombOxide(index, T, 1000.0, 3, X1, X2, X3, r.s1, r.s2, r.s3, r.aIlm, r.aGkl, r.aPph, r.aHem,
                  r.flag);
    return r;
}

struct AtOrder {
    double aIlm, aGkl, aPph, aHem;
};
AtOrder atOrder(double T, double X1, double X2, double X3, double s1, double s2, double s3) {
    AtOrder a{};
    RhombOxideActivitiesAtOrder(T, X1, X2, X3, s1, s2, s3, a.aIlm, a.aGkl, a.aPph, a.aHem);
    return a;
}

// Ordering energy in J at fractions X and order s; fails the test outside
// the domain.
double orderingEnergy(double T, const double X[4], const double s[4], double grad[4] = nullptr) {
    RhombParams P;
    FillRhombParams(P, T, X[1], X[2], X[3]);
    Array1<Real, 1, 3> S, g;
    for (int i = 1; i <= 3; ++i) S(i) = s[i];
    double G = 0;
    int flag = 0;
    RhombOrder(S, G, g, P, flag);
    EXPECT_EQ(flag, 0);
    if (grad)
        for (int i = 1; i <= 3; ++i) grad[i] = 1000 * g(i);
    return 1000 * G;
}

// The equilibrium order of a composition, searched from 90% of full order
// as the model searches it.
void equilibriumOrder(double T, double X1, double X2, double X3, double s[4], int& flag) {
    RhombParams P;
    FillRhombParams(P, T, X1, X2, X3);
    RhombOrderEnergy energy(P);
    Array1<Real, 1, 3> S;
    S(1) = 0.9 * X1;
    S(2) = 0.9 * X2;
    S(3) = 0.9 * X3;
    RhombEquilibriumOrder(energy, S, flag);
    for (int i = 1; i <= 3; ++i) s[i] = S(i);
}

// The order of pure titanate k at T, its standard state.
double standardStateOrder(int k, double T) {
    double s[4];
    int flag = 0;
    equilibriumOrder(T, k == 1, k == 2, k == 3, s, flag);
    EXPECT_EQ(flag, 0);
    return s[k];
}

// Activity of a pure titanate at order s: the divalent cation on A,
// (1 + s)/2, times Ti on B, (1 + s)/2, times exp(W (1 - s)^2 / RT).
double orderedPureActivity(double s, double T) {
    return (1 + s) * (1 + s) / 4 * std::exp(17000.0 * (1 - s) * (1 - s) / (R * T));
}

// Equilibrium order of a pure titanate, where -2 W s + RT ln((1+s)/(1-s))
// vanishes (the root away from disorder), by bisection.
double pureTitanateEquilibrium(double T) {
    double lo = 0.5, hi = 1 - 1e-15;
    for (int it = 0; it < 200; ++it) {
        double mid = (lo + hi) / 2;
        double f = -2 * 17000.0 * mid + R * T * std::log((1 + mid) / (1 - mid));
        (f < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

using ActRhombOxideTest = test::CleanState;

TEST_F(ActRhombOxideTest, EdgeCases) {
    struct Case {
        const char* what;
        int index;
        double T, X1, X2, X3;
        int flag;
        double s1, s2, s3;                // NaN: not checked here
        double aIlm, aGkl, aPph, aHem;    // NaN: not checked here
        double tol;
    };
    const double U = kUntouched, N = kUnchecked;
    const Case cases[] = {
        {"pure hematite: disordered, hematite 1, titanates 0", 6, 1200, 0, 0, 0, 0,
         0, 0, 0, 0, 0, 0, 1, 0},
        {"pure ilmenite: 1 to rounding, hematite 0", 6, 1000, 1, 0, 0, 0,
         N, 0, 0, 1, 0, 0, 0, 1e-15},
        {"pure geikielite", 6, 1200, 0, 1, 0, 0, 0, N, 0, 0, 1, 0, 0, 1e-15},
        {"pure pyrophanite", 6, 1400, 0, 0, 1, 0, 0, 0, N, 0, 0, 1, 0, 1e-15},
        {"Hem-Ilm join: Mg and Mn absent and unordered", 12, 1300, 0.4, 0, 0, 0,
         N, 0, 0, N, 0, 0, N, 0},
        {"negative fraction: no order, no activity", 6, 1200, 0.5, -0.1, 0.2, -1,
         0.45, -0.09, 0.18, U, U, U, U, 0},
        {"titanates above 1 (no room for hematite): failure", 6, 1200, 0.6, 0.3, 0.2, -1,
         0.54, 0.27, 0.18, U, U, U, U, 0},
        {"titanates barely above 1: failure", 6, 1200, 0.5, 0.3, 0.2000001, -1,
         0.45, 0.27, 0.18000009, U, U, U, U, 0},
    };
    auto check = [](double got, double want, double tol, const char* what, const char* name) {
        if (std::isnan(want)) return;
        EXPECT_NEAR(got, want, std::max(tol, 1e-15)) << what << ": " << name;
    };
    for (const auto& c : cases) {
        Result r = act(c.T, c.X1, c.X2, c.X3, c.index);
        EXPECT_EQ(r.flag, c.flag) << c.what;
        check(r.s1, c.s1, 1e-15, c.what, "s1");
        check(r.s2, c.s2, 1e-15, c.what, "s2");
        check(r.s3, c.s3, 1e-15, c.what, "s3");
        check(r.aIlm, c.aIlm, c.tol, c.what, "aIlm");
        check(r.aGkl, c.aGkl, c.tol, c.what, "aGkl");
        check(r.aPph, c.aPph, c.tol, c.what, "aPph");
        check(r.aHem, c.aHem, c.tol, c.what, "aHem");
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(ActRhombOxideTest, TitanatesAreReferredToTheirOrderedPureEndMembers) {
    // Each titanate's activity is the activity at the order found, divided by
    // the pure titanate's activity in its own order at the same T; hematite
    // is never divided. To the last bit, on every call: the pure titanates
    // are found once per temperature, so the table visits temperatures
    // again, after others and right after themselves, twice over.
    struct Case {
        const char* what;
        double T, X1, X2, X3;
    };
    const Case cases[] = {
        {"four species", 1200, 0.3, 0.2, 0.1},
        {"four species, another composition", 1200, 0.2, 0.1, 0.3},
        {"titanate rich", 1000, 0.55, 0.25, 0.15},
        {"no hematite", 1100, 0.5, 0.25, 0.25},
        {"pure ilmenite", 1000, 1, 0, 0},
        {"ilmenite-hematite", 1000, 0.8, 0, 0},
        {"pure geikielite", 1300, 0, 1, 0},
        {"four species again", 1200, 0.3, 0.2, 0.1},
        {"pure pyrophanite", 900, 0, 0, 1},
    };
    for (int pass = 1; pass <= 2; ++pass) {
        for (const auto& c : cases) {
            Result r = act(c.T, c.X1, c.X2, c.X3);
            ASSERT_EQ(r.flag, 0) << c.what;
            AtOrder a = atOrder(c.T, c.X1, c.X2, c.X3, r.s1, r.s2, r.s3);
            const double aPure[4] = {0, orderedPureActivity(standardStateOrder(1, c.T), c.T),
                                     orderedPureActivity(standardStateOrder(2, c.T), c.T),
                                     orderedPureActivity(standardStateOrder(3, c.T), c.T)};
            EXPECT_EQ(r.aIlm, a.aIlm / aPure[1]) << c.what << ", pass " << pass;
            EXPECT_EQ(r.aGkl, a.aGkl / aPure[2]) << c.what << ", pass " << pass;
            EXPECT_EQ(r.aPph, a.aPph / aPure[3]) << c.what << ", pass " << pass;
            EXPECT_EQ(r.aHem, a.aHem) << c.what << ", pass " << pass;
        }
    }
}

// The model's answer built from its parts: the composition's equilibrium
// order, the activities at that order, the titanates divided by their
// ordered pure end-members.
Result minimisedAnew(double T, double X1, double X2, double X3) {
    Result r;
    double s[4];
    equilibriumOrder(T, X1, X2, X3, s, r.flag);
    r.s1 = s[1];
    r.s2 = s[2];
    r.s3 = s[3];
    if (r.flag == -1) return r;  // only outside the solution in these tests
    AtOrder a = atOrder(T, X1, X2, X3, r.s1, r.s2, r.s3);
    r.aIlm = a.aIlm / orderedPureActivity(standardStateOrder(1, T), T);
    r.aGkl = a.aGkl / orderedPureActivity(standardStateOrder(2, T), T);
    r.aPph = a.aPph / orderedPureActivity(standardStateOrder(3, T), T);
    r.aHem = a.aHem;
    return r;
}

// The outcomes of recent compositions are kept: asked again, soon or after
// many others have pushed them out, the model gives the bits a new
// minimisation gives, and nothing for a composition it failed on. The
// inputs differ from each other in one value each, so an outcome given back
// for the wrong inputs shows.
TEST_F(ActRhombOxideTest, AnOutcomeAskedForAgainIsTheSameBits) {
    struct Input {
        const char* what;
        int index;
        double T, X1, X2, X3;
    };
    const Input inputs[] = {
        {"four species", 6, 1111.5, 0.3, 0.2, 0.1},
        {"X3 one step on", 6, 1111.5, 0.3, 0.2, 0.1000001},
        {"X2 one step on", 6, 1111.5, 0.3, 0.2000001, 0.1},
        {"X1 one step on", 6, 1111.5, 0.3000001, 0.2, 0.1},
        {"T one step on", 6, 1111.5000001, 0.3, 0.2, 0.1},
        {"Hem-Ilm join", 12, 1111.5, 0.4, 0, 0},
        {"the same inputs for phase 6", 6, 1111.5, 0.4, 0, 0},
        {"negative fraction: a failure", 6, 1111.5, 0.5, -0.1, 0.2},
    };
    constexpr int kInputs = sizeof(inputs) / sizeof(inputs[0]);
    Result anew[kInputs];
    for (int i = 0; i < kInputs; ++i) {
        const Input& in = inputs[i];
        anew[i] = minimisedAnew(in.T, in.X1, in.X2, in.X3);
    }
    ASSERT_EQ(anew[0].flag, 0);
    ASSERT_EQ(anew[kInputs - 1].flag, -1);

    auto same = [](const Result& a, const Result& b) {
        return a.flag == b.flag && SameBits(a.s1, b.s1) && SameBits(a.s2, b.s2) &&
               SameBits(a.s3, b.s3) && SameBits(a.aIlm, b.aIlm) && SameBits(a.aGkl, b.aGkl) &&
               SameBits(a.aPph, b.aPph) && SameBits(a.aHem, b.aHem);
    };
    // Between two visits, 0 to 60 other compositions.
    for (int others : {0, 0, 3, 20, 60}) {
        for (int i = 0; i < kInputs; ++i) {
            for (int k = 0; k < others; ++k) act(1111.75, 0.005 * (k + 1), 0.1, 0.1);
            const Input& in = inputs[i];
            Result again = act(in.T, in.X1, in.X2, in.X3, in.index);
            EXPECT_TRUE(same(again, anew[i])) << in.what << " after " << others << " others";
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(ActRhombOxideTest, PureTitanatesOrderAsTheEnergyRequires) {
    // At a pure titanate RT ln gamma reduces to W (1 - s)^2, and the order
    // found, for the activity and for the standard state alike, is the root
    // of the energy's derivative: the activity is 1 to rounding.
    for (double T : {900.0, 1200.0, 1500.0}) {
        const double sEq = pureTitanateEquilibrium(T);
        for (int k = 1; k <= 3; ++k) {
            const double X[4] = {0, double(k == 1), double(k == 2), double(k == 3)};
            Result r = act(T, X[1], X[2], X[3]);
            ASSERT_EQ(r.flag, 0);
            const double s[4] = {0, r.s1, r.s2, r.s3};
            EXPECT_NEAR(s[k], sEq, 1e-13) << "T " << T << " titanate " << k;
            EXPECT_EQ(standardStateOrder(k, T), s[k]) << "T " << T << " titanate " << k;
            for (int j = 1; j <= 3; ++j) {
                if (j != k) {
                    EXPECT_EQ(s[j], 0.0);
                }
            }
            AtOrder a = atOrder(T, X[1], X[2], X[3], s[1], s[2], s[3]);
            const double ak[4] = {0, a.aIlm, a.aGkl, a.aPph};
            EXPECT_NEAR(ak[k], orderedPureActivity(s[k], T), 1e-14);
            const double rk[4] = {0, r.aIlm, r.aGkl, r.aPph};
            EXPECT_NEAR(rk[k], 1.0, 1e-14);
            EXPECT_EQ(r.aHem, 0.0);
        }
    }
}

TEST_F(ActRhombOxideTest, RTlnAIsTheChemicalPotentialOfTheOrderingEnergy) {
    // Wherever the order is stationary, RT ln a of each end-member (before
    // the titanates are referred to their pure end-members) is the
    // derivative of the total ordering energy n g(n / sum n) in its amount,
    // at fixed order. Checked at the equilibrium order the model finds and
    // at full disorder, always stationary. A single mistyped coefficient of
    // the activity polynomials, or of the energy, breaks it, and so does an
    // order short of the minimum.
    struct Case {
        const char* what;
        int index;
        double T, X1, X2, X3;
        bool ordered;  // else the equilibrium is disorder
    };
    const Case cases[] = {
        {"all four, ilmenite rich", 6, 1200, 0.3, 0.2, 0.1, true},
        {"all four, titanate rich, strongly ordered", 6, 1000, 0.45, 0.2, 0.25, true},
        {"all four, Mg rich", 6, 1100, 0.1, 0.6, 0.1, true},
        {"all four, Mn rich", 6, 1300, 0.15, 0.1, 0.55, true},
        {"all four, hematite rich", 6, 1400, 0.1, 0.15, 0.05, false},
        {"ilmenite-hematite join, ilmenite rich", 12, 1000, 0.85, 0, 0, true},
        {"ilmenite-hematite join, hematite rich", 12, 1300, 0.4, 0, 0, false},
    };
    for (const auto& c : cases) {
        Result r = act(c.T, c.X1, c.X2, c.X3, c.index);
        ASSERT_EQ(r.flag, 0) << c.what;
        const double X[4] = {0, c.X1, c.X2, c.X3};
        const double sEq[4] = {0, r.s1, r.s2, r.s3};
        for (int i = 1; i <= 3; ++i) {
            if (X[i] == 0.0) {
                EXPECT_EQ(sEq[i], 0.0) << c.what;
            } else if (c.ordered) {
                EXPECT_GT(sEq[i], 0.5 * X[i]) << c.what << ": s" << i;
            } else {
                EXPECT_LT(sEq[i], 1e-12) << c.what << ": s" << i;
            }
        }

        const double disorder[4] = {0, 0, 0, 0};
        for (const double* s : {static_cast<const double*>(sEq), disorder}) {
            if (s == sEq && !c.ordered) continue;
            const char* where = s == sEq ? "equilibrium order" : "disorder";
            AtOrder a = atOrder(c.T, X[1], X[2], X[3], s[1], s[2], s[3]);
            const double lnA[4] = {std::log(a.aHem), X[1] > 0 ? std::log(a.aIlm) : 0,
                                   X[2] > 0 ? std::log(a.aGkl) : 0, X[3] > 0 ? std::log(a.aPph) : 0};
            // Amounts n = (hematite, ilmenite, geikielite, pyrophanite), sum 1.
            const double n0[4] = {1 - X[1] - X[2] - X[3], X[1], X[2], X[3]};
            auto total = [&](const double n[4]) {
                const double N = n[0] + n[1] + n[2] + n[3];
                const double x[4] = {0, n[1] / N, n[2] / N, n[3] / N};
                return N * orderingEnergy(c.T, x, s);
            };
            const double h = 1e-6;
            for (int k = 0; k <= 3; ++k) {
                if (n0[k] == 0.0) continue;  // an absent end-member has no finite potential
                double np[4] = {n0[0], n0[1], n0[2], n0[3]}, nm[4] = {n0[0], n0[1], n0[2], n0[3]};
                np[k] += h;
                nm[k] -= h;
                const double mu = (total(np) - total(nm)) / (2 * h);
                EXPECT_NEAR(R * c.T * lnA[k], mu, 1e-3) << c.what << ", " << where << ": end-member " << k;
            }
        }
    }
}

TEST_F(ActRhombOxideTest, TheSearchStaysShortOfFullOrder) {
    // A composition met on a ferrobasalt run at 1075 C, 1 kbar, where the
    // pyrophanite is a trace and its equilibrium order lies close to full
    // order, s3 = X3, which empties its B site: a search that lands there
    // faults on the logarithm of 0. The search keeps every step inside.
    const double X1 = 0.86508465091675657, X2 = 0.12699719191650513, X3 = 0.00039623302094530768;
    Result r = act(1348.1500000000001, X1, X2, X3);
    EXPECT_EQ(r.flag, 0);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    const double X[4] = {0, X1, X2, X3}, s[4] = {0, r.s1, r.s2, r.s3};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_GE(s[i], 0.0) << i;
        EXPECT_LT(s[i], X[i]) << i;
    }
    for (double a : {r.aIlm, r.aGkl, r.aPph, r.aHem}) EXPECT_TRUE(std::isfinite(a) && a > 0);
}

TEST_F(ActRhombOxideTest, OverflowIsTrappedAndKeepsWhatWasWritten) {
    // At 1 K the ilmenite coefficient of pure hematite, exp(22000 J / RT),
    // overflows after the order and hematite's activity are written.
    Result r = act(1.0, 0, 0, 0);
    EXPECT_EQ(r.flag, 0);  // as the minimiser left it
    EXPECT_EQ(r.s1, 0.0);
    EXPECT_EQ(r.s2, 0.0);
    EXPECT_EQ(r.s3, 0.0);
    EXPECT_EQ(r.aHem, 1.0);
    EXPECT_EQ(r.aIlm, kUntouched);
    EXPECT_EQ(r.aGkl, kUntouched);
    EXPECT_EQ(r.aPph, kUntouched);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Overflow error in subroutine ActRhombOxide.\n   ....Aborting");

    TrapErrors = false;
    EXPECT_THROW(act(1.0, 0, 0, 0), Fault);
}

TEST_F(ActRhombOxideTest, FailedPureTitanateOrderIsAFailure) {
    // At an absurd temperature the gradient of the ordering energy of the
    // first pure titanate (some 3 RT) overflows; hematite alone needs no
    // search and gets its activity first. Without a standard state the
    // titanate activities are meaningless: Flag -1.
    // Nothing of a failed search is kept: asked again, the model fails and
    // reports again.
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        AbortFlag = false;
        Result r = act(1e307, 0, 0, 0);
        EXPECT_EQ(r.flag, -1);
        EXPECT_EQ(r.aHem, 1.0);
        EXPECT_TRUE(AbortFlag);
        ASSERT_EQ(hostScript.messages.size(), attempt);
        EXPECT_EQ(hostScript.messages.back().text,
                  "Overflow error in subroutine RhombEquilibriumOrder.\n   ....Aborting");
    }
}

}  // namespace
}  // namespace orva
