#include "numerics/VarMet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/CheckedMath.h"
#include "common/ErrorTrap.h"

#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using VarMetTest = test::CleanState;

TEST_F(VarMetTest, TestObjectiveFromTheClassicStartReachesTheMinimum) {
    Array1<Real, 1, 2> x;
    x(1) = -1.2;
    x(2) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 0;
    int flag = 99;
    VarMet(0, 0, 0, 2, x, fmin, params, tol, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(tol, 1e-6);  // 0 replaced and written back
    EXPECT_NEAR(x(1), 1.0, 1e-4);
    EXPECT_NEAR(x(2), 1.0, 1e-4);
    EXPECT_LT(fmin, 1e-7);
}

// A quadratic bowl with its minimum at (c1, c2); counts gradient requests.
struct Bowl {
    double c1, c2;
    int valueCalls = 0, gradientCalls = 0;
    double lastGradientValue = 0, lastValue = 0;
    int failAtStart = 0;
    void operator()(int, double, double, int, Vec<Real> X, double& F, Vec<Real> Grad, Vec<Real>,
                    int mode, int& flag) {
        if (failAtStart) {
            flag = -1;
            return;
        }
        F = (X(1) - c1) * (X(1) - c1) + 3 * (X(2) - c2) * (X(2) - c2);
        lastValue = F;
        if (mode == 0) {
            ++gradientCalls;
            lastGradientValue = F;
            Grad(1) = 2 * (X(1) - c1);
            Grad(2) = 6 * (X(2) - c2);
        } else {
            ++valueCalls;
        }
    }
};

TEST_F(VarMetTest, StartAtTheMinimumStopsAfterOneFutileSearch) {
    Bowl bowl{0.5, 3e-8};
    Array1<Real, 1, 2> x;
    x(1) = 0.5;
    x(2) = 3e-8;
    Array1<Real, 1, 1> params;
    double fmin = -1, tol = 1e-4;
    int flag = 0;
    VarMet(7, 1300, 1000, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(x(1), 0.5);
    EXPECT_EQ(x(2), 0.0);  // below 1e-7: returned as exactly 0
    EXPECT_EQ(fmin, 0.0);
    EXPECT_EQ(bowl.gradientCalls, 1);
    EXPECT_EQ(tol, 1e-4);
}

TEST_F(VarMetTest, ObjectiveFailingAtTheStartLeavesXAndAsksNoGradient) {
    Bowl bowl{0, 0};
    bowl.failAtStart = 1;
    Array1<Real, 1, 3> x;
    x(1) = 0.25;
    x(2) = 0.5;
    x(3) = 9.0;  // beyond N: never touched
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-4;
    int flag = 0;
    VarMet(7, 0, 0, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(x(1), 0.25);
    EXPECT_EQ(x(2), 0.5);
    EXPECT_EQ(bowl.gradientCalls, 0);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(VarMetTest, ReturnsTheLastAcceptedValueNotTheLastTrial) {
    Bowl bowl{0.3, -0.2};
    Array1<Real, 1, 2> x;
    x(1) = 2.0;
    x(2) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-6;
    int flag = 0;
    VarMet(5, 0, 0, 2, x, fmin, params, tol, flag, bowl);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(x(1), 0.3, 1e-4);
    EXPECT_NEAR(x(2), -0.2, 1e-4);
    // The gradient is evaluated exactly at each accepted point, so the last
    // gradient call saw the last accepted value, whatever trial points the
    // final line search evaluated after it.
    EXPECT_EQ(fmin, bowl.lastGradientValue);
    EXPECT_LE(fmin, bowl.lastValue);
}

TEST_F(VarMetTest, FaultInTheObjectiveIsReportedAndSetsAbort) {
    auto faulty = [](int, double, double, int, Vec<Real> X, double& F, Vec<Real> Grad, Vec<Real>,
                     int, int&) {
        F = ln(X(1));  // X(1) reaches a non-positive value on the first step
        Grad(1) = 1e6;
    };
    Array1<Real, 1, 1> x;
    x(1) = 1.0;
    Array1<Real, 1, 1> params;
    double fmin = 0, tol = 1e-6;
    int flag = 0;
    VarMet(5, 0, 0, 1, x, fmin, params, tol, flag, faulty);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Invalid procedure call or argument error in subroutine VarMet.\n   ....Aborting");
}

// The minimiser as the algorithm states it, every operation checked and
// every vector a table of Reals: the reference for the one in the program,
// which works on plain arrays and skips the tests where the magnitudes prove
// them needless. Same trajectory, same results, same faults.
void referenceVarMet(int Index, double Tk, double Pb, int N, Vec<Real> X, double& FMin, Vec<Real> Params,
                     double& Tol, int& Flag, VarMetObjective objective) {
    Array2<Real, 1, VarMetMaxUnknowns, 1, VarMetMaxUnknowns> BINV;
    Array1<Real, 1, VarMetMaxUnknowns> GR, XOLD, C, T;
    if (Tol == 0.0) Tol = 1e-6;
    auto evaluate = [&](int mode) {
        Flag = 0;
        objective(Index, Tk, Pb, N, X, FMin, GR, Params, mode, Flag);
    };
    Trapped(
        [&] {
            evaluate(-1);
            if (Flag == -1) return;
            double F = FMin;
            int GRADCOUNT = 1;
            evaluate(0);
            int ILAST = GRADCOUNT;
            int COUNT = 0;
            do {
                if (ILAST == GRADCOUNT)
                    for (int i = 1; i <= N; ++i)
                        for (int j = 1; j <= N; ++j) BINV(i, j) = i == j ? 1.0 : 0.0;
                for (int i = 1; i <= N; ++i) {
                    XOLD(i) = X(i);
                    C(i) = GR(i);
                }
                double GRADPROJ = 0.0;
                for (int i = 1; i <= N; ++i) {
                    double t = 0.0;
                    for (int j = 1; j <= N; ++j) t -= mul(BINV(i, j), GR(j));
                    T(i) = t;
                    GRADPROJ += mul(T(i), GR(i));
                }
                checked(GRADPROJ);
                if (GRADPROJ > 0.0) {
                    ILAST = GRADCOUNT;
                    COUNT = 0;
                    continue;
                }
                double STEP = 0.01;
                bool ACCEPT = false;
                do {
                    COUNT = 0;
                    for (int i = 1; i <= N; ++i) {
                        X(i) = XOLD(i) + mul(STEP, T(i));
                        if (std::fabs(XOLD(i) - X(i)) < Tol) ++COUNT;
                    }
                    if (COUNT < N) {
                        evaluate(-1);
                        ACCEPT = Flag == 0 && FMin <= F + GRADPROJ * STEP * Tol;
                        if (!ACCEPT) STEP = 0.3 * STEP;
                    }
                } while (COUNT != N && !ACCEPT);
                if (COUNT < N) {
                    F = FMin;
                    evaluate(0);
                    ++GRADCOUNT;
                    double D1 = 0.0;
                    for (int i = 1; i <= N; ++i) {
                        T(i) = STEP * T(i);
                        C(i) = GR(i) - C(i);
                        D1 += mul(T(i), C(i));
                    }
                    checked(D1);
                    if (D1 > 0.0) {
                        for (int i = 1; i <= N; ++i) {
                            double s = 0.0;
                            for (int j = 1; j <= N; ++j) s += mul(BINV(i, j), C(j));
                            XOLD(i) = s;
                        }
                        double sum = 0.0;
                        for (int i = 1; i <= N; ++i) sum += mul(XOLD(i), C(i));
                        const double D2 = 1.0 + div(sum, D1);
                        for (int i = 1; i <= N; ++i)
                            for (int j = 1; j <= N; ++j)
                                BINV(i, j) = BINV(i, j) - div(mul(T(i), XOLD(j)) + mul(XOLD(i), T(j)) -
                                                                  mul(D2, mul(T(i), T(j))),
                                                              D1);
                    } else {
                        ILAST = GRADCOUNT;
                    }
                } else if (ILAST < GRADCOUNT) {
                    COUNT = 0;
                    ILAST = GRADCOUNT;
                }
            } while (!(COUNT == N && ILAST == GRADCOUNT));
            FMin = F;
            for (int i = 1; i <= N; ++i) {
                X(i) = XOLD(i);
                if (std::fabs(X(i)) < 1e-7) X(i) = 0.0;
            }
            Flag = 0;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "VarMet.");
        });
}

// A convex quadratic in n unknowns, scale 0.5 (x - c)' A (x - c) with a
// fixed, coupled A and c_j = 0.1 j unit; scale and unit put the minimiser's
// numbers where its tests switch. Points farther than 1e3 units from the
// origin are refused, as an objective refuses points outside its domain.
// Records every point it is asked for.
struct Recorded {
    int n;
    double scale, unit;
    std::vector<std::vector<double>> points = {};
    void operator()(int, double, double, int, Vec<Real> X, double& F, Vec<Real> Grad, Vec<Real>, int mode,
                    int& flag) {
        std::vector<double> p;
        for (int i = 1; i <= n; ++i) p.push_back(X(i));
        p.push_back(mode);
        points.push_back(p);
        for (int i = 1; i <= n; ++i)
            if (std::fabs(X(i)) > 1e3 * unit) {
                flag = -1;
                return;
            }
        double f = 0.0;
        for (int i = 1; i <= n; ++i) {
            double g = 0.0;
            for (int j = 1; j <= n; ++j) {
                const double a = i == j ? 2.0 + i : 0.5 / (i + j);
                g += a * (X(j) - 0.1 * j * unit);
            }
            f += 0.5 * (X(i) - 0.1 * i * unit) * g;
            Grad(i) = scale * g;
        }
        F = scale * f;
    }
};

TEST_F(VarMetTest, TakesTheStatedAlgorithmsPathToTheLastBit) {
    struct Case {
        const char* what;
        int n;
        double scale, unit, tol;
        bool overflows;
    };
    const Case cases[] = {
        {"three unknowns, ordinary numbers", 3, 1.0, 1.0, 1e-6, false},
        {"three unknowns, gradients near 1e120: checked direction, update", 3, 1e120, 1.0, 1e-6, false},
        {"three unknowns, unknowns near 1e-55: curvature below 1e-50", 3, 1.0, 1e-55, 1e-200, false},
        {"five unknowns, ordinary numbers", 5, 1.0, 1.0, 1e-6, false},
        {"five unknowns, gradients near 1e120", 5, 1e120, 1.0, 1e-6, false},
        {"three unknowns, gradients near 1e160: the slope overflows", 3, 1e160, 1.0, 1e-6, true},
    };
    size_t reports = 0;
    for (const auto& c : cases) {
        Recorded mine{c.n, c.scale, c.unit}, ref{c.n, c.scale, c.unit};
        Array1<Real, 1, 5> x, xr;
        for (int i = 1; i <= c.n; ++i) x(i) = xr(i) = (0.9 - 0.2 * i) * c.unit;
        Array1<Real, 1, 1> params;
        double fmin = 0, fminr = 0, tol = c.tol, tolr = c.tol;
        int flag = 0, flagr = 0;
        VarMet(9, 1300, 1000, c.n, x, fmin, params, tol, flag, mine);
        referenceVarMet(9, 1300, 1000, c.n, xr, fminr, params, tolr, flagr, ref);
        EXPECT_EQ(flag, flagr) << c.what;
        EXPECT_EQ(fmin, fminr) << c.what;
        for (int i = 1; i <= c.n; ++i) EXPECT_EQ(x(i), xr(i)) << c.what << ", x" << i;
        EXPECT_GT(ref.points.size(), c.overflows ? 1u : 20u) << c.what;
        EXPECT_TRUE(mine.points == ref.points)
            << c.what << ": " << mine.points.size() << " points against " << ref.points.size();
        if (c.overflows) {
            EXPECT_EQ(flag, -1) << c.what;
            ASSERT_EQ(hostScript.messages.size(), reports + 2);
            EXPECT_EQ(hostScript.messages[reports].text,
                      "Overflow error in subroutine VarMet.\n   ....Aborting");
            EXPECT_EQ(hostScript.messages[reports + 1].text, hostScript.messages[reports].text);
            reports += 2;
        } else {
            EXPECT_EQ(flag, 0) << c.what;
            EXPECT_EQ(hostScript.messages.size(), reports) << c.what;
        }
    }
}

}  // namespace
}  // namespace orva

namespace orva {
namespace {

// Line searches that try the whole quasi-Newton step first: the coupled
// quadratic of five unknowns (whose minimum lies at 0.1 j) reached in a
// fraction of the gradient evaluations that 1 % first steps need, and
// closer to it, since the search stops only when the whole step moves no
// unknown by Tol. A first step outside (0, 1] is a fault of the caller.
TEST_F(VarMetTest, WholeFirstStepsReachTheMinimumInFewerSteps) {
    struct Run {
        double firstStep;
        int gradients = 0;
        double worst = 0.0;
    };
    Run runs[] = {{VarMetSteps{}.FirstStep}, {1.0}};
    for (auto& r : runs) {
        Recorded objective{5, 1.0, 1.0};
        Array1<Real, 1, 5> x;
        for (int i = 1; i <= 5; ++i) x(i) = 0.9 - 0.2 * i;
        Array1<Real, 1, 1> params;
        double fmin = 0, tol = 1e-4;
        int flag = 0;
        VarMetSteps steps;
        steps.FirstStep = r.firstStep;
        VarMet(9, 1300, 1000, 5, x, fmin, params, tol, flag, objective, steps);
        ASSERT_EQ(flag, 0) << r.firstStep;
        for (const auto& p : objective.points) r.gradients += p.back() == 0.0;
        for (int i = 1; i <= 5; ++i) r.worst = std::max(r.worst, std::fabs(x(i) - 0.1 * i));
    }
    EXPECT_LT(runs[1].gradients * 4, runs[0].gradients);
    EXPECT_LT(runs[1].gradients, 25);
    EXPECT_LT(runs[1].worst, 1e-4);
    EXPECT_LT(runs[1].worst, runs[0].worst);
    EXPECT_TRUE(hostScript.messages.empty());

    for (const double bad : {0.0, -1.0, 1.5}) {
        Recorded objective{3, 1.0, 1.0};
        Array1<Real, 1, 3> x;
        Array1<Real, 1, 1> params;
        double fmin = 0, tol = 1e-4;
        int flag = 0;
        VarMetSteps steps;
        steps.FirstStep = bad;
        VarMet(9, 1300, 1000, 3, x, fmin, params, tol, flag, objective, steps);
        EXPECT_EQ(flag, -1) << bad;
        EXPECT_TRUE(objective.points.empty()) << bad;
    }
    ASSERT_EQ(hostScript.messages.size(), 3u);
    EXPECT_EQ(hostScript.messages[0].text, "Invalid procedure call or argument error in subroutine VarMet.\n   ....Aborting");
}

}  // namespace
}  // namespace orva

namespace orva {
namespace {

// The caller's inverse-Hessian estimate: the true one of the coupled
// quadratic takes the search to the minimum at once; one that is not
// positive definite (it gives no descent where it is taken) is dropped for
// the identity, and the search ends at the minimum all the same instead of
// trying the same direction for ever.
TEST_F(VarMetTest, ACallersMetricIsTakenWhereItDescends) {
    constexpr int n = 3;
    // The quadratic's Hessian (see Recorded) and its inverse by Gauss-Jordan.
    double H[n][n], Hinv[n][n] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) H[i][j] = i == j ? 3.0 + i : 0.5 / (i + j + 2);
    for (int i = 0; i < n; ++i) Hinv[i][i] = 1.0;
    for (int c = 0; c < n; ++c) {
        const double p = H[c][c];
        for (int j = 0; j < n; ++j) {
            H[c][j] /= p;
            Hinv[c][j] /= p;
        }
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = H[r][c];
            for (int j = 0; j < n; ++j) {
                H[r][j] -= f * H[c][j];
                Hinv[r][j] -= f * Hinv[c][j];
            }
        }
    }
    struct Case {
        const char* what;
        double sign;
        int maxGradients;
    };
    const Case cases[] = {{"the true inverse Hessian", 1.0, 3}, {"a negative definite estimate", -1.0, 40}};
    for (const auto& c : cases) {
        Recorded objective{n, 1.0, 1.0};
        int metricCalls = 0;
        auto metric = [&](int nn, Vec<Real>, Mat<Real> B) {
            ++metricCalls;
            for (int i = 1; i <= nn; ++i)
                for (int j = 1; j <= nn; ++j) B(i, j) = c.sign * Hinv[i - 1][j - 1];
        };
        VarMetSteps steps;
        steps.FirstStep = 1.0;
        steps.Metric = metric;
        Array1<Real, 1, n> x;
        for (int i = 1; i <= n; ++i) x(i) = 0.9 - 0.2 * i;
        Array1<Real, 1, 1> params;
        double fmin = 0, tol = 1e-6;
        int flag = 0;
        VarMet(9, 1300, 1000, n, x, fmin, params, tol, flag, objective, steps);
        EXPECT_EQ(flag, 0) << c.what;
        for (int i = 1; i <= n; ++i) EXPECT_NEAR(x(i), 0.1 * i, 1e-5) << c.what << ", x" << i;
        int gradients = 0;
        for (const auto& p : objective.points) gradients += p.back() == 0.0;
        EXPECT_LE(gradients, c.maxGradients) << c.what;
        EXPECT_GE(metricCalls, 1) << c.what;
        if (c.sign < 0) {
            EXPECT_EQ(metricCalls, 1) << c.what << ": dropped after its first failure";
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
