#include "numerics/BrentMinimization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class Brent : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
    }

    // Runs a whole search the way every caller does: one variable for X and
    // XOut. Returns the final flag; counts the evaluations requested.
    int Run(const std::function<double(double)>& f, double a, double x, double b, double tol,
            double& xOut, double& fOut, int& evaluations) {
        BrentState s;
        int flag = 0;
        xOut = x;
        evaluations = 0;
        BrentMinimization(s, a, xOut, b, f(x), tol, xOut, fOut, flag);
        while (flag == 1) {
            ++evaluations;
            BrentMinimization(s, a, xOut, b, f(xOut), tol, xOut, fOut, flag);
        }
        return flag;
    }
};

TEST_F(Brent, FindsTheMinimumOfSmoothFunctions) {
    struct Case {
        const char* what;
        std::function<double(double)> f;
        double a, x, b, expected;
    };
    const Case cases[] = {
        {"parabola inside the bracket", [](double x) { return (x - 0.3) * (x - 0.3); }, 0, 0.9, 1, 0.3},
        {"ends given in reverse order", [](double x) { return (x - 0.3) * (x - 0.3); }, 1, 0.9, 0, 0.3},
        {"asymmetric function", [](double x) { return std::exp(x) - 2 * x; }, -1, 2, 3, std::log(2.0)},
        {"|residual| like the fluid volume search", [](double v) { return std::fabs(v * v - 2); }, 0, 500, 1000, std::sqrt(2.0)},
        {"minimum at an end", [](double x) { return x; }, 0, 0.5, 1, 0.0},
    };
    for (const auto& c : cases) {
        double x, fx;
        int n;
        int flag = Run(c.f, c.a, c.x, c.b, 1e-7, x, fx, n);
        EXPECT_EQ(flag, -1) << c.what;
        EXPECT_NEAR(x, c.expected, 1e-5 * (1 + std::fabs(c.expected))) << c.what;
        EXPECT_EQ(fx, c.f(x)) << c.what;
        EXPECT_LT(n, BrentEvaluationLimit) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Brent, FirstRequestIsAGoldenSectionStep) {
    BrentState s;
    double xOut = 0, fOut = 0;
    int flag = 0;
    // X below the midpoint: towards b.
    BrentMinimization(s, 0.0, 0.2, 1.0, 5.0, 1e-7, xOut, fOut, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_DOUBLE_EQ(xOut, 0.2 + 0.381966 * (1.0 - 0.2));
    // X at the midpoint: towards a.
    flag = 0;
    BrentMinimization(s, 0.0, 0.5, 1.0, 5.0, 1e-7, xOut, fOut, flag);
    EXPECT_DOUBLE_EQ(xOut, 0.5 + 0.381966 * (0.0 - 0.5));
    // A > B gives the same request as the ends swapped.
    double swapped = 0;
    flag = 0;
    BrentMinimization(s, 1.0, 0.5, 0.0, 5.0, 1e-7, swapped, fOut, flag);
    EXPECT_EQ(swapped, xOut);
}

TEST_F(Brent, NarrowIntervalConvergesAtOnceWithoutEvaluation) {
    BrentState s;
    double xOut = -1, fOut = -1;
    int flag = 0;
    BrentMinimization(s, 1.0, 1.0 + 1e-17, 1.0 + 2e-16, 42.0, 1e-7, xOut, fOut, flag);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(xOut, 1.0 + 1e-17);
    EXPECT_EQ(fOut, 42.0);
}

TEST_F(Brent, ShortStepIsReplacedByOneOfExactlyTol1) {
    // A bracket of a few tol1 around x: the golden step from the midpoint is
    // shorter than tol1 and must become exactly -tol1 (a zero or negative
    // step moves left).
    BrentState s;
    double xOut = 0, fOut = 0;
    int flag = 0;
    const double tol = 1e-3;
    double x = 1.0;
    double tol1 = x * tol + MachEps;
    BrentMinimization(s, x - 2.2 * tol1, x, x + 2.2 * tol1, 0.0, tol, xOut, fOut, flag);
    ASSERT_EQ(flag, 1);
    EXPECT_DOUBLE_EQ(xOut, x - tol1);
}

TEST_F(Brent, AHugeBracketEndsAtTheLimitWithTheBestPointSeen) {
    // The bracket [-1e200, 1e200] cannot shrink to the tolerance around the
    // minimum in 200 evaluations: the search ends with -2 on exactly the
    // 200th continuing call and returns the best point, not the last one.
    BrentState s;
    double xOut = 0.0, fOut = -1;
    int flag = 0;
    int calls = 0;
    double last = 0;
    BrentMinimization(s, -1e200, 0.0, 1e200, 0.0, 1e-7, xOut, fOut, flag);
    while (flag == 1) {
        ++calls;
        last = xOut;
        BrentMinimization(s, 0, 0, 0, std::fabs(xOut) * 1e-300, 1e-7, xOut, fOut, flag);
    }
    EXPECT_EQ(flag, -2);
    EXPECT_EQ(calls, BrentEvaluationLimit);
    EXPECT_EQ(xOut, 0.0);
    EXPECT_EQ(fOut, 0.0);
    EXPECT_NE(last, 0.0);
}

TEST_F(Brent, NotANumberEndsTheSearchWithAReport) {
    BrentState s;
    double xOut = 0.9, fOut = 0;
    int flag = 0;
    BrentMinimization(s, 0.0, 0.9, 1.0, 2.0, 1e-7, xOut, fOut, flag);
    ASSERT_EQ(flag, 1);
    BrentMinimization(s, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 1e-7, xOut, fOut, flag);
    // The search ends: no endless loop of reports.
    EXPECT_EQ(flag, -2);
    EXPECT_EQ(xOut, 0.9);
    EXPECT_EQ(fOut, 2.0);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Overflow error in subroutine BrentMinimization.\n   ....Aborting");
}

TEST_F(Brent, TwoSearchesDoNotDisturbEachOther) {
    auto f = [](double x) { return (x - 0.3) * (x - 0.3); };
    auto g = [](double x) { return (x - 0.7) * (x - 0.7) + 1; };
    BrentState sf, sg;
    double xf = 0.9, xg = 0.1, ff = 0, fg = 0;
    int flagF = 0, flagG = 0;
    BrentMinimization(sf, 0, xf, 1, f(xf), 1e-8, xf, ff, flagF);
    BrentMinimization(sg, 0, xg, 1, g(xg), 1e-8, xg, fg, flagG);
    while (flagF == 1 || flagG == 1) {
        if (flagF == 1) BrentMinimization(sf, 0, 0, 0, f(xf), 1e-8, xf, ff, flagF);
        if (flagG == 1) BrentMinimization(sg, 0, 0, 0, g(xg), 1e-8, xg, fg, flagG);
    }
    EXPECT_NEAR(xf, 0.3, 1e-6);
    EXPECT_NEAR(xg, 0.7, 1e-6);
}

}  // namespace
}  // namespace orva
