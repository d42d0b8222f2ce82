// The path search on its own: the path step driven over H(T), S(T) and V(P)
// functions of a system's equilibrium written out in closed form (smooth, with
// the kink of a phase that appears, and with a jump no equilibrium makes), as
// the minimiser drives it after each equilibrium. The system the step
// evaluates between the calls is a liquid alone; its sums are replaced by the
// function's value at the conditions the step chose.
#include "engine/PathConstraints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/RunOptions.h"
#include "engine/MinimiserWork.h"
#include "models/CompositionConversions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class PathSearch : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        // A basalt's liquid, 100 g with the heat capacity of a melt.
        Array1<Real, 1, 15> wt;
        const double basalt[15] = {50.0, 1.5, 15.0, 1.1, 0.0, 9.0, 0.2, 8.0, 11.0, 2.5, 0.2, 0, 0.3, 0, 0};
        for (int i = 1; i <= 15; ++i) wt(i) = basalt[i - 1];
        OxideWtToMoles(wt, OxideMoles);
        MolesComponents(OxideMoles, BulkComponents);
        for (int i = 1; i <= 15; ++i) ComponentMoles(i) = BulkComponents(i);
        NPhases = 0;
        SystemMass = 100.0;
        SystemCp = 150.0;
        IsobaricFlag = false;
    }

    enum class Q { H, S, V };

    struct Search {
        bool settled = false;
        int steps = 0;                  // path steps made
        std::vector<double> x;          // the abscissae evaluated, the start first
        std::string outsideBracket;     // abscissae evaluated outside the bracket of their time
    };

    // Runs the path step as the minimiser does, at most as many times as the
    // search may step (twice PathStepsPerSearch once a jump has been tried
    // with every supersaturated phase, more while it still closes in on a
    // root beyond its steps), from x0 (T in K, or P in bar) toward
    // target, with f the quantity at each abscissa. f does not depend on the
    // phases the addition test takes: it models the equilibria, jump
    // included.
    static Search Drive(Q q, double x0, double target, const std::function<double(double)>& f) {
        IsenthalpicFlag = q == Q::H;
        IsentropicFlag = q == Q::S;
        IsochoricFlag = q == Q::V;
        (q == Q::H ? SystemEnthalpy : q == Q::S ? SystemEntropy : SystemVolume) = target;
        MinimiserWork w;
        for (int i = 1; i <= 15; ++i) w.Nhat(i) = BulkComponents(i);
        double Tk = q == Q::V ? 1473.15 : x0, Pb = q == Q::V ? x0 : 1000.0;
        auto sums = [&] {
            const double v = f(q == Q::V ? Pb : Tk);
            (q == Q::H ? w.EnthalpySum : q == Q::S ? w.EntropySum : w.VolumeSum) = v;
        };
        // The quantity rises with the abscissa for H and S, falls for V.
        const double rising = q == Q::V ? -1.0 : 1.0;
        double below = -1e300, above = 1e300;  // the bracket: residual < 0 below, > 0 above (for a rising one)
        Search s;
        sums();
        s.x.push_back(q == Q::V ? Pb : Tk);
        w.PathStepLimit = PathStepsPerSearch;
        bool retried = false;
        for (;;) {
            if (w.ConstraintCount >= w.PathStepLimit) {
                if (PathSearchStillClosingIn(w, Tk, Pb))
                    GiveMorePathSteps(w);
                else if (PathJumpSuspected(w))
                    TakeEveryPhaseSupersaturated(w);
                else
                    break;
            }
            if (!retried && w.EveryPhaseSupersaturated) {
                // The search brackets the root again from where it stands.
                retried = true;
                below = -1e300;
                above = 1e300;
            }
            const double x = q == Q::V ? Pb : Tk;
            const double r = rising * (f(x) - target);
            if (r < 0.0) below = std::max(below, x);
            if (r > 0.0) above = std::min(above, x);
            if (PathStep(w, Tk, Pb)) {
                s.settled = w.PathSettled;
                break;
            }
            s.steps = w.ConstraintCount;
            const double next = q == Q::V ? Pb : Tk;
            s.x.push_back(next);
            if (below > -1e300 && above < 1e300 && !(next >= std::min(below, above) && next <= std::max(below, above)))
                s.outsideBracket += " " + std::to_string(next);
            sums();
        }
        return s;
    }
};

TEST_F(PathSearch, MeetsTheTargetInsideTheBracketOfTheRoot) {
    struct Case {
        const char* what;
        Q q;
        double x0, target;  // start (K or bar), target (J, J/K, J/bar)
        std::function<double(double)> f;
        double root;  // abscissa of the target
        double tol;   // of the residual
    } cases[] = {
        {"entropy, smooth, cooling", Q::S, 1401.0, 249.0,
         [](double T) { return 250.0 + 0.1 * (T - 1400.0) + 0.0005 * (T - 1400.0) * (T - 1400.0); },
         1389.4427, 1e-4},
        // A phase appearing below 1395 K: its heat of crystallisation makes the
        // slope six times steeper there.
        {"entropy, a phase appears on the way", Q::S, 1399.0, 248.0,
         [](double T) { return T > 1395.0 ? 250.0 + 0.1 * (T - 1400.0) : 249.5 + 0.6 * (T - 1395.0); },
         1392.5, 1e-4},
        // Heating at constant enthalpy: the first move goes up, not down.
        {"enthalpy, heating through a melting phase", Q::H, 1400.0, -1.196e6,
         [](double T) { return T < 1405.0 ? -1.2e6 + 600.0 * (T - 1400.0) : -1.197e6 + 150.0 * (T - 1405.0); },
         1411.6667, 1.0},
        // A gas at low pressure: the volume falls as 1/P.
        {"volume, a gas compressed", Q::V, 150.0, 5.0,
         [](double P) { return 3.5 + 300.0 / P; }, 200.0, 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Search s = Drive(c.q, c.x0, c.target, c.f);
        EXPECT_TRUE(s.settled);
        const double x = s.x.back();
        EXPECT_NEAR(c.f(x), c.target, c.tol);
        EXPECT_NEAR(x, c.root, 0.01 * std::max(1.0, std::fabs(c.root - c.x0)));
        EXPECT_EQ(s.outsideBracket, "");
        EXPECT_LE(s.steps, 10);
    }
}

// Equilibria on two sides of a jump that differ by more than the tolerance
// hold no root: the search brackets the jump and closes in on it, tries it
// again with every supersaturated phase (here the jump stays, as no phase
// closes it), brackets it afresh and ends there, on the side nearer the
// target, with the target not met, rather than running on to its last step
// wherever its secants took it.
TEST_F(PathSearch, EndsAtAJumpThatHoldsNoRoot) {
    const auto f = [](double T) { return T > 1395.0 ? 250.0 + 0.1 * (T - 1400.0) : 247.0 + 0.1 * (T - 1395.0); };
    for (const double target : {248.0, 248.7}) {
        SCOPED_TRACE(target);
        const Search s = Drive(Q::S, 1401.0, target, f);
        EXPECT_FALSE(s.settled);
        EXPECT_LT(s.steps, 2 * PathStepsPerSearch);
        EXPECT_NEAR(s.x.back(), 1395.0, 0.01);
        // 249.5 above the jump, 247 below it.
        EXPECT_EQ(s.x.back() > 1395.0, target > 248.25);
        EXPECT_EQ(s.outsideBracket, "");
    }
}

// Oxygen exchanged with a buffer between two path steps moves the bulk, and
// the system's H with it (here 2700 J, the root 6 K lower, below the
// bracket taken before): the residuals taken before no longer bracket the
// root, and the search brackets it afresh from the system as it now is.
TEST_F(PathSearch, OxygenExchangedDropsTheBracketTakenBefore) {
    IsenthalpicFlag = true;
    const double target = -1.2e6 + 450.0 * 4.0;
    SystemEnthalpy = target;
    MinimiserWork w;
    for (int i = 1; i <= 15; ++i) w.Nhat(i) = BulkComponents(i);
    double shift = 0.0;
    auto H = [&](double T) { return -1.2e6 + 450.0 * (T - 1400.0) + shift; };
    double Tk = 1400.0, Pb = 1000.0;
    w.EnthalpySum = H(Tk);
    bool settled = false;
    for (int k = 0; k < 14 && !settled; ++k) {
        if (PathStep(w, Tk, Pb)) {
            settled = w.PathSettled;
            break;
        }
        if (k == 0) {
            // The first move brackets the root at 1404 K; the exchange at
            // the new point moves it to 1398 K.
            ASSERT_GT(Tk, 1404.0);
            shift = 2700.0;
            ++w.Exchanges;
        }
        w.EnthalpySum = H(Tk);
    }
    EXPECT_TRUE(settled);
    EXPECT_NEAR(Tk, 1398.0, 0.01);
}

// A small system far from its target: a fractionated liquid of 5 g (5 J/K)
// heated by 1.5 kJ, or a residue of 12 g cooled by 2.4 kJ, lies 300 K and
// 200 K away, beyond the 140 K that 14 path steps of 10 K reach. The search
// goes on while each step still takes it the whole 10 K nearer, and meets
// the target, inside the range of T.
TEST_F(PathSearch, FollowsAFarTargetBeyondItsFourteenSteps) {
    struct Case {
        const char* what;
        Q q;
        double x0, target;
        std::function<double(double)> f;
        double root;
    } cases[] = {
        {"enthalpy, a small liquid heated", Q::H, 1250.0, -60000.0 + 1500.0,
         [](double T) { return -60000.0 + 5.0 * (T - 1250.0); }, 1550.0},
        {"entropy, a small residue cooled", Q::S, 1100.0, 20.0 - 2.4,
         [](double T) { return 20.0 + 12.0 * std::log(T / 1100.0); }, 1100.0 * std::exp(-2.4 / 12.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemCp = 5.0;
        SystemMass = 5.0;
        const Search s = Drive(c.q, c.x0, c.target, c.f);
        EXPECT_TRUE(s.settled);
        EXPECT_GT(s.steps, PathStepsPerSearch);
        EXPECT_NEAR(s.x.back(), c.root, 0.01);
        for (std::size_t k = 1; k < s.x.size(); ++k)
            EXPECT_TRUE(s.x[k] >= PathLowestT && s.x[k] <= PathHighestT) << s.x[k];
    }
}

// A root below the lowest temperature the path is followed to: the search
// stops at the limit at once, rather than evaluating it again and again.
TEST_F(PathSearch, StopsAtTheLimitOfItsRange) {
    const auto f = [](double T) { return 100.0 + 0.2 * (T - 773.15); };
    const Search s = Drive(Q::S, 790.0, 90.0, f);
    EXPECT_FALSE(s.settled);
    EXPECT_EQ(s.x.back(), PathLowestT);
    EXPECT_EQ(std::count(s.x.begin(), s.x.end(), PathLowestT), 1);
}

}  // namespace
}  // namespace orva
