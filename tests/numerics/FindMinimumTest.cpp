#include "numerics/FindMinimum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "common/Fault.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

struct Request {
    double x;
    int mode;
};

// Drives a whole search the way the finders do: evaluate at the start, then
// at every returned X while the mode is 1 or 2. Records every request.
struct Search {
    std::function<double(double)> f;
    double lower, upper, fstart;
    FindMinimumState state{};
    std::vector<Request> requests{};
    double x = 0, fx = 0, step = 0;
    int mode = 0;

    int run(double start, double firstStep) {
        x = start;
        fx = f(x);
        step = firstStep;
        mode = 0;
        FindMinimum(state, x, fx, mode, lower, upper, step, fstart);
        while (mode == 1 || mode == 2) {
            requests.push_back({x, mode});
            fx = f(x);
            FindMinimum(state, x, fx, mode, lower, upper, step, fstart);
            if (requests.size() > 1000) break;  // never: at most 100 evaluations
        }
        return mode;
    }
};

double parabola3(double x) { return (x - 3) * (x - 3); }

TEST(FindMinimumTest, FollowsTheWorkedTraceOnAParabola) {
    // f = (x - 3)^2 from 0 with step 1 in [0, 10]: 1, then 4 (step 3); the
    // tripled step 9 would reach 13, so it shrinks by 0.67 twice to 4.0401
    // (trial 8.0401); that is worse than f(4), so the vertex of the
    // parabola through 1, 4 and 8.0401 is asked for: 3. It improves, the
    // search restarts there with half the step reversed (0.5): 3.5 is worse,
    // so the step turns to -0.25: 2.75 is worse too; the parabola's vertex
    // is 3 itself, the search restarts with a zero step and ends there.
    Search s{parabola3, 0, 10, 1000};
    EXPECT_EQ(s.run(0, 1), -1);
    const Request expected[] = {{1, 1}, {4, 1}, {4 + 9 * 0.67 * 0.67, 1}, {3, 2}, {3.5, 1}, {2.75, 1}};
    ASSERT_EQ(s.requests.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(s.requests[i].x, expected[i].x, 1e-12) << i;
        EXPECT_EQ(s.requests[i].mode, expected[i].mode) << i;
    }
    EXPECT_NEAR(s.x, 3.0, 1e-12);
    EXPECT_EQ(s.state.Count, 7);  // the start and six requests
}

TEST(FindMinimumTest, FindsMinimaInsideAndOnTheBounds) {
    struct Case {
        const char* what;
        std::function<double(double)> f;
        double lower, upper, start, step, expected, tolerance;
    };
    const Case cases[] = {
        {"parabola, first step away from it", parabola3, 0, 10, 9, 1, 3, 1e-6},
        {"|affinity|-like kink, liquidus range",
         [](double t) { return std::fabs(25.0 * (t - 1433.7)); }, 400, 2500, 1290, 10, 1433.7, 1e-3},
        {"minimum on the lower bound", [](double x) { return x + 2; }, 0.01, 15, 4, 1, 0.01, 1e-6},
        {"minimum on the upper bound", [](double x) { return -x; }, 0.01, 15, 4, -1, 15, 1e-6},
    };
    for (const auto& c : cases) {
        Search s{c.f, c.lower, c.upper, 300000};
        int mode = s.run(c.start, c.step);
        EXPECT_EQ(mode, -1) << c.what;
        EXPECT_NEAR(s.x, c.expected, c.tolerance) << c.what;
        EXPECT_LE(s.state.Count, FindMinimumEvaluationLimit) << c.what;
        for (const auto& r : s.requests) {
            EXPECT_GE(r.x, c.lower) << c.what;
            EXPECT_LE(r.x, c.upper) << c.what;
        }
    }
}

TEST(FindMinimumTest, AZeroStepEndsAtOnce) {
    Search s{parabola3, 0, 10, 1000};
    EXPECT_EQ(s.run(7, 0), -1);
    EXPECT_TRUE(s.requests.empty());
    EXPECT_EQ(s.x, 7.0);
}

TEST(FindMinimumTest, AFirstTrialBeyondTheUpperBoundIsPulledIn) {
    FindMinimumState st;
    double x = 2450, fx = 5, step = 100;
    int mode = 0;
    FindMinimum(st, x, fx, mode, 400, 2500, step, 30000);
    EXPECT_EQ(mode, 1);
    EXPECT_DOUBLE_EQ(step, 100 * 0.67 * 0.67);
    EXPECT_DOUBLE_EQ(x, 2450 + 100 * 0.67 * 0.67);
}

TEST(FindMinimumTest, RisingOnBothSidesAsksForTheVertex) {
    // Worse to the right (step reverses and halves), worse to the left:
    // bracketed, so the next request is the parabola's vertex.
    Search s{[](double x) { return (x - 5.2) * (x - 5.2); }, 0, 10, 1000};
    FindMinimumState& st = s.state;
    double x = 5, fx = s.f(5), step = 1;
    int mode = 0;
    FindMinimum(st, x, fx, mode, 0, 10, step, 1000);
    ASSERT_EQ(mode, 1);
    EXPECT_DOUBLE_EQ(x, 6.0);
    fx = s.f(x);
    FindMinimum(st, x, fx, mode, 0, 10, step, 1000);
    ASSERT_EQ(mode, 1);
    EXPECT_DOUBLE_EQ(x, 4.5);
    fx = s.f(x);
    FindMinimum(st, x, fx, mode, 0, 10, step, 1000);
    EXPECT_EQ(mode, 2);
    EXPECT_NEAR(x, 5.2, 1e-12);
}

TEST(FindMinimumTest, AFlatFunctionNeverAsksForAVertex) {
    // Every bracket is degenerate (|d| < 1e-7): the search restarts from the
    // best point with ever shorter steps and ends there.
    Search s{[](double) { return 2.0; }, 0, 10, 1000};
    EXPECT_EQ(s.run(5, 1), -1);
    EXPECT_EQ(s.x, 5.0);
    for (const auto& r : s.requests) EXPECT_EQ(r.mode, 1);
    EXPECT_FALSE(s.requests.empty());
}

TEST(FindMinimumTest, StopsAfterAHundredEvaluationsWithTheBestPoint) {
    // Always improving, never bracketed: the step triples on every request.
    Search s{[](double x) { return -x; }, 0, 1e300, 1e301};
    EXPECT_EQ(s.run(0, 1), -2);
    EXPECT_EQ(s.requests.size(), static_cast<size_t>(FindMinimumEvaluationLimit - 1));
    const double best = s.requests.back().x;
    EXPECT_EQ(s.x, best);
    EXPECT_EQ(s.fx, -best);
}

TEST(FindMinimumTest, AStartOutsideTheBoundsStartsOnTheNearerBound) {
    // The liquidus finder can step back below 400 K after its phase
    // re-check, the water finder starts from the entered H2O: the search
    // first asks for the value on the bound, then searches from there.
    struct Case {
        const char* what;
        double lower, upper, start, step, minimum, bound;
    };
    const Case cases[] = {
        {"below the lower bound", 400, 2500, 395, 15, 430, 400},
        {"above the upper bound", 0.01, 15, 20, -1, 6.5, 15},
        // A step pointing out of the interval ends the search on the bound,
        // as it does for a start on the bound.
        {"above, step outwards, minimum beyond the bound", 0.01, 15, 20, 1, 18, 15},
    };
    for (const auto& c : cases) {
        Search s{[&](double x) { return std::fabs(x - c.minimum); }, c.lower, c.upper, 300000};
        int mode = s.run(c.start, c.step);
        ASSERT_FALSE(s.requests.empty()) << c.what;
        EXPECT_EQ(s.requests[0].x, c.bound) << c.what;
        EXPECT_EQ(s.requests[0].mode, 1) << c.what;
        EXPECT_EQ(mode, -1) << c.what;
        EXPECT_NEAR(s.x, std::min(std::max(c.minimum, c.lower), c.upper), 1e-6) << c.what;
        for (const auto& r : s.requests) {
            EXPECT_GE(r.x, c.lower) << c.what;
            EXPECT_LE(r.x, c.upper) << c.what;
        }
    }
    {
        // Bounds that leave no room at all end the search instead of
        // looping.
        Search s{parabola3, 5, 4, 1000};
        int mode = s.run(4.5, 1);
        EXPECT_LT(mode, 0);
        EXPECT_LE(s.requests.size(), 2u);
    }
}

TEST(FindMinimumTest, TwoSearchesDoNotDisturbEachOther) {
    Search a{parabola3, 0, 10, 1000};
    Search b{[](double w) { return std::fabs(w - 7.25); }, 0.01, 15, 300000};
    a.x = 0;
    a.fx = a.f(0);
    a.step = 1;
    b.x = 2;
    b.fx = b.f(2);
    b.step = 0.5;
    FindMinimum(a.state, a.x, a.fx, a.mode, a.lower, a.upper, a.step, a.fstart);
    FindMinimum(b.state, b.x, b.fx, b.mode, b.lower, b.upper, b.step, b.fstart);
    auto live = [](int m) { return m == 1 || m == 2; };
    while (live(a.mode) || live(b.mode)) {
        if (live(a.mode)) {
            a.fx = a.f(a.x);
            FindMinimum(a.state, a.x, a.fx, a.mode, a.lower, a.upper, a.step, a.fstart);
        }
        if (live(b.mode)) {
            b.fx = b.f(b.x);
            FindMinimum(b.state, b.x, b.fx, b.mode, b.lower, b.upper, b.step, b.fstart);
        }
    }
    EXPECT_EQ(a.mode, -1);
    EXPECT_EQ(b.mode, -1);
    EXPECT_NEAR(a.x, 3.0, 1e-9);
    EXPECT_NEAR(b.x, 7.25, 1e-6);
}

TEST(FindMinimumTest, AValueThatIsNotANumberIsAFaultForTheCaller) {
    FindMinimumState st;
    double x = 1, fx = std::numeric_limits<double>::quiet_NaN(), step = 1;
    int mode = 0;
    EXPECT_THROW(FindMinimum(st, x, fx, mode, 0, 10, step, 1000), Fault);
}

}  // namespace
}  // namespace orva
