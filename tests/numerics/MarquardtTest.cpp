#include "common/Constants.h"
#include "numerics/Marquardt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

constexpr double kR = 8.3143;

// Ideal mixing of nvar + 1 end-members: a_k = x_k. With NComp = nvar the
// last fraction is 1 minus the sum; with NComp = nvar + 1 it is taken as
// passed (what the activity models do), unless recomputeLast asks for the
// remainder of the first nvar in every case.
struct IdealMixing {
    int nvar;
    bool recomputeLast = true;
    int failFromCall = 0;  // 0: never fail
    int calls = 0;
    struct Call {
        std::vector<double> x;
        int ncomp;
    };
    std::vector<Call> log{};

    void operator()(int, double, double, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag) {
        ++calls;
        Call c{{}, NComp};
        for (int k = 1; k <= NComp; ++k) c.x.push_back(X(k));
        log.push_back(c);
        if (failFromCall && calls >= failFromCall) {
            Flag = -1;
            return;
        }
        double sum = 0;
        for (int k = 1; k <= nvar; ++k) {
            Act(k) = X(k);
            sum += X(k);
        }
        Act(nvar + 1) = (NComp == nvar || recomputeLast) ? 1.0 - sum : static_cast<double>(X(nvar + 1));
        Flag = 0;
    }
};

// One fit of the equal-affinity condition with the bounds table laid out as
// the saturation search lays it out.
struct Fit {
    int phase, np;
    double tk = 1400, pb = 5000;
    DynArray1<Real> params, endAffinity;
    DynArray2<Real> bounds;
    int nfixed = -9;
    double sumsq = -1;

    Fit(int phase_, std::vector<double> x, std::vector<double> affinities)
        : phase(phase_), np(static_cast<int>(x.size()) + 1) {
        params.redim(1, np);
        endAffinity.redim(1, np);
        bounds.redim(1, np, 1, 3);
        for (int k = 1; k < np; ++k) {
            params(k) = x[k - 1];
            bounds(k, 1) = 1e-16;
            bounds(k, 2) = 1.0;
            bounds(k, 3) = 1;
        }
        params(np) = 1e6;  // the search's starting affinity
        bounds(np, 1) = -1e125;
        bounds(np, 2) = 1e125;
        bounds(np, 3) = 1;
        for (int k = 1; k <= np; ++k) endAffinity(k) = affinities[k - 1];
    }
    void run(IdealMixing& model) {
        Marquardt(params, bounds, np, np, nfixed, sumsq, phase, endAffinity, tk, pb, model);
    }
    // Ideal mixing satisfies every condition exactly at
    // x_k = exp((A - A_k) / RT), A = -RT ln sum exp(-A_k / RT).
    double optimumAffinity() const {
        double s = 0;
        for (int k = 1; k <= np; ++k) s += std::exp(-endAffinity(k) / (kR * tk));
        return -kR * tk * std::log(s);
    }
    double optimumX(int k) const { return std::exp((optimumAffinity() - endAffinity(k)) / (kR * tk)); }
};

class MarquardtTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        NComponents(OlivinePhase) = 2;   // olivine
        NComponents(GarnetPhase) = 3;  // garnet
        NComponents(SpinelPhase) = 8;   // spinel
    }
};

TEST_F(MarquardtTest, IdealMixingReachesItsClosedFormOptimum) {
    // Two forms of the same ideal model. "exact": the last activity is
    // always the remainder of the independent variables, so the Jacobian is
    // exact. "as passed": the model takes all NP fractions of the perturbed
    // evaluations as given, and the last of them is not perturbed, so the
    // last residual's composition derivatives come out 0 (the activity
    // models behave so). That Jacobian is only approximate: it still leads
    // to the optimum from a start that is not too far off, but stalls when
    // the last end-member matters most (the scarce case), which is why the
    // saturation search goes on to a line search and refits.
    struct Case {
        const char* what;
        int phase;
        std::vector<double> x, affinities;
        bool asPassedToo;
    };
    const Case cases[] = {
        {"binary, start near", 1, {0.5}, {-1500, 2200}, true},
        {"binary, start far", 1, {0.02}, {3000, -8000}, true},
        {"ternary", 11, {0.3, 0.3}, {-2000, 1500, 500}, true},
        {"ternary, one end-member scarce", 11, {0.4, 0.4}, {0, 1000, 30000}, false},
    };
    for (const auto& c : cases) {
        for (bool exact : {true, false}) {
            if (!exact && !c.asPassedToo) continue;
            Fit fit(c.phase, c.x, c.affinities);
            IdealMixing model{fit.np - 1};
            model.recomputeLast = exact;
            fit.run(model);
            const std::string what = std::string(c.what) + (exact ? " (exact)" : " (as passed)");
            EXPECT_NEAR(fit.params(fit.np), fit.optimumAffinity(), exact ? 1e-3 : 1e-2) << what;
            for (int k = 1; k < fit.np; ++k)
                EXPECT_NEAR(fit.params(k), fit.optimumX(k), exact ? 1e-8 : 1e-7) << what << " x" << k;
            EXPECT_EQ(fit.nfixed, 0) << what;
            EXPECT_GE(fit.sumsq, 0.0) << what;
            EXPECT_LT(fit.sumsq, 10.0) << what;  // what the saturation search accepts
            for (int k = 1; k <= fit.np; ++k) EXPECT_EQ(fit.bounds(k, 3), 1.0) << what;
            EXPECT_FALSE(AbortFlag) << what;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(MarquardtTest, MaskedAndPinnedParametersNeverMove) {
    {
        // x2 masked: it keeps its value, the others fit around it.
        Fit fit(11, {0.3, 0.25}, {-2000, 1500, 500});
        fit.bounds(2, 3) = 0;
        IdealMixing model{2};
        fit.run(model);
        EXPECT_EQ(fit.params(2), 0.25);
        EXPECT_EQ(fit.bounds(2, 3), 0.0);
        EXPECT_EQ(fit.nfixed, 1);
        EXPECT_NE(fit.params(1), 0.3);
        // Every point evaluated (the Jacobian's perturbations apart) has it.
        for (const auto& call : model.log)
            if (call.ncomp == 2) {
                EXPECT_EQ(call.x[1], 0.25);
            }
    }
    {
        // Coinciding bounds fix a parameter although its mask is free; it
        // still counts as free in NFixed.
        Fit fit(11, {0.3, 0.25}, {-2000, 1500, 500});
        fit.bounds(1, 1) = fit.bounds(1, 2) = 0.3;
        IdealMixing model{2};
        fit.run(model);
        EXPECT_EQ(fit.params(1), 0.3);
        EXPECT_EQ(fit.bounds(1, 3), 0.0);
        EXPECT_EQ(fit.nfixed, 0);
    }
    {
        // A start below the lower bound begins on it.
        Fit fit(11, {0.3, 0.25}, {-2000, 1500, 500});
        fit.bounds(1, 3) = 0;  // nothing moves but the affinity...
        fit.bounds(2, 1) = 0.4;
        fit.bounds(2, 2) = 0.4;  // ...and x2, pulled up to 0.4 and fixed there
        IdealMixing model{2};
        fit.run(model);
        EXPECT_EQ(fit.params(2), 0.4);
        EXPECT_EQ(fit.params(1), 0.3);
    }
}

TEST_F(MarquardtTest, AnUpperBoundStopsTheParameterOnIt) {
    // The optimum has x1 near 0.9; an upper bound of 0.5 holds it there.
    Fit fit(1, {0.2}, {-3000, 3000});
    ASSERT_GT(fit.optimumX(1), 0.6);
    fit.bounds(1, 2) = 0.5;
    IdealMixing model{1};
    fit.run(model);
    EXPECT_NEAR(fit.params(1), 0.5, 1e-9);
    EXPECT_EQ(fit.bounds(1, 3), -1.0);  // held at the upper bound
    EXPECT_LE(fit.params(1), 0.5);
    // With x1 on the bound, the best affinity balances the two residuals:
    // A = mean of RT ln a_k + A_k.
    const double rt = kR * fit.tk;
    const double a = 0.5 * (rt * std::log(0.5) - 3000 + rt * std::log(0.5) + 3000);
    EXPECT_NEAR(fit.params(2), a, 1e-3);
    EXPECT_FALSE(AbortFlag);
}

TEST_F(MarquardtTest, StepsKeepRoomForTheLastEndMember) {
    // The third end-member is all but absent at the optimum, so the fit
    // wants x1 + x2 -> 1: every step that would take the sum past 0.999999
    // is shortened to leave a tenth of the room there was.
    Fit fit(11, {0.45, 0.45}, {0, 0, 2e5});
    IdealMixing model{2};
    fit.run(model);
    double previous = 0.9;
    bool limited = false;
    for (size_t i = 1; i < model.log.size(); ++i) {
        const auto& call = model.log[i];
        if (call.ncomp != 2) continue;  // residuals and base activities only
        const double sum = call.x[0] + call.x[1];
        EXPECT_LT(sum, 1.0);
        if (sum > 0.999999 && !limited && std::fabs(sum - (1 - 0.1 * (1 - previous))) < 1e-12) limited = true;
        previous = sum;
    }
    EXPECT_TRUE(limited);
    EXPECT_LT(fit.params(1) + fit.params(2), 1.0);
}

TEST_F(MarquardtTest, AModelThatFailsFromTheStartLeavesTheStart) {
    Fit fit(11, {0.3, 0.25}, {-2000, 1500, 500});
    IdealMixing model{2};
    model.failFromCall = 1;
    fit.run(model);
    EXPECT_EQ(fit.params(1), 0.3);
    EXPECT_EQ(fit.params(2), 0.25);
    EXPECT_EQ(fit.params(3), 1e6);
    EXPECT_EQ(fit.sumsq, 0.0);  // the residuals stayed 0
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(MarquardtTest, DampingAbove1e50IsAFailureWithAWarningBox) {
    // Only the affinity is free and the residuals are enormous, so the steps
    // stay long however strong the damping; every trial point fails in the
    // model, and after 55 rejections the damping passes 1e50.
    for (bool report : {true, false}) {
        ReportErrors = report;
        AbortFlag = false;
        hostScript.messages.clear();
        Fit fit(1, {0.4}, {1e60, 1e60});
        fit.bounds(1, 3) = 0;
        IdealMixing model{1};
        model.failFromCall = 5;  // the start residuals and one Jacobian (base, two trials) succeed
        fit.run(model);
        EXPECT_TRUE(AbortFlag);
        if (report) {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text,
                      " error in subroutine Marquardt\nTry modifying input parameters");
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::OK);
        } else {
            EXPECT_TRUE(hostScript.messages.empty());
        }
        EXPECT_EQ(model.calls, 4 + 55);
        EXPECT_NE(fit.params(2), 1e6);  // left at the last trial
    }
}

TEST_F(MarquardtTest, AFaultIsReportedWithItsText) {
    // An unknown phase has no component count for the iteration limit.
    Fit fit(1, {0.4}, {0, 0});
    fit.phase = 39;
    IdealMixing model{1};
    fit.run(model);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Subscript out of range error in subroutine Marquardt\nTry modifying input parameters");
}

TEST_F(MarquardtTest, JacobianByCentralDifferences) {
    const double h = 1e-6;
    // x2 within 2h (a zero column); the fractions sum to exactly 1, so
    // end-member 4 is absent.
    const double tiny = std::ldexp(1.0, -20);
    DynArray1<Real> params(1, 4), endAffinity(1, 4);
    params(1) = 0.25;
    params(2) = tiny;
    params(3) = 0.75 - tiny;
    params(4) = -700;
    DynArray2<Real> jac(1, 4, 1, 4);
    jac(4, 1) = 99;  // rows of absent end-members keep what they held
    IdealMixing model{3};
    model.recomputeLast = false;  // the models take all NP fractions as given
    int flag = 5;
    const double tk = 1500;
    MarquardtJacobian(11, tk, 1000, params, jac, endAffinity, 4, 4, flag, model);
    EXPECT_EQ(flag, 0);
    const double rt = kR * tk;
    EXPECT_NEAR(jac(1, 1), rt * (std::log(0.25 + h) - std::log(0.25 - h)) / (2 * h), 1e-6);
    EXPECT_EQ(jac(1, 2), 0.0);
    EXPECT_EQ(jac(1, 3), 0.0);  // a_1 does not depend on x3
    EXPECT_EQ(jac(1, 4), -1.0);
    EXPECT_EQ(jac(2, 2), 0.0);
    EXPECT_EQ(jac(2, 4), -1.0);  // a_2 near 1e-6, above 1e-7
    const double x3 = 0.75 - tiny;
    EXPECT_NEAR(jac(3, 3), rt * (std::log(x3 + h) - std::log(x3 - h)) / (2 * h), 1e-6);
    EXPECT_EQ(jac(4, 1), 99.0);
    EXPECT_EQ(jac(4, 4), 0.0);
    // The base evaluation passes the NP - 1 variables, the perturbed ones
    // all NP fractions, the last being the unperturbed remainder 0.
    ASSERT_FALSE(model.log.empty());
    EXPECT_EQ(model.log[0].ncomp, 3);
    for (size_t i = 1; i < model.log.size(); ++i) {
        EXPECT_EQ(model.log[i].ncomp, 4);
        EXPECT_EQ(model.log[i].x[3], 0.0);
    }
    // Columns 1 and 3 are perturbed, each trial composition evaluated once
    // for rows 1..3: 4 evaluations, plus the base.
    EXPECT_EQ(model.log.size(), 5u);
}

// The Jacobian as its definition reads, row by row: for each row whose base
// activity counts, two evaluations per column, the activity vector carried
// from evaluation to evaluation as one local array; a failed evaluation ends
// it there.
void literalJacobian(Vec<Real> params, Mat<Real> jac, int nr, int np, double tk, int& flag,
                     ActivityModel activity) {
    const double h = 1e-6;
    Array1<Real, 1, 15> x, a0, a;
    double sum = 0;
    for (int k = 1; k < np; ++k) {
        x(k) = params(k);
        sum += params(k);
    }
    x(np) = 1.0 - sum;
    flag = 0;
    activity(11, tk, 1000, x, np - 1, a0, flag);
    if (flag == -1) return;
    for (int r = 1; r <= nr; ++r) {
        if (a0(r) > 1e-16) {
            for (int k = 1; k < np; ++k) {
                if (std::fabs(params(k)) <= 2 * h) {
                    jac(r, k) = 0.0;
                    continue;
                }
                x(k) = params(k) - h;
                activity(11, tk, 1000, x, np, a, flag);
                if (flag == -1) return;
                const double lminus = a(r) > 1e-16 ? std::log(a(r)) : 0.0;
                x(k) = params(k) + h;
                activity(11, tk, 1000, x, np, a, flag);
                if (flag == -1) return;
                const double lplus = a(r) > 1e-16 ? std::log(a(r)) : 0.0;
                x(k) = params(k);
                jac(r, k) = kR * tk * (lplus - lminus) / (2 * h);
            }
        }
        jac(r, np) = a0(r) > 1e-7 ? -1.0 : 0.0;
    }
}

TEST_F(MarquardtTest, JacobianIsTheRowByRowDifferenceBitForBit) {
    // The Jacobian evaluates each trial composition once for all rows; its
    // entries, its flag and the entries it leaves alone must be those of the
    // row-by-row definition, whatever the model leaves unwritten or where it
    // fails.
    enum class Odd { None, FirstTrialWritesNothing, LaterTrialWritesNothing, TrialFails, BaseFails };
    struct Case {
        const char* what;
        Odd odd;
    };
    const Case cases[] = {
        {"every evaluation writes", Odd::None},
        // Row by row the rows after the first start from what the last
        // evaluation of the row before left.
        {"the first trial (x1 - h) writes nothing", Odd::FirstTrialWritesNothing},
        {"a later trial (x2 + h) writes nothing", Odd::LaterTrialWritesNothing},
        {"the trial x3 - h fails", Odd::TrialFails},
        {"the base fails", Odd::BaseFails},
    };
    const double tk = 1500;
    const double x0[4] = {0.2, 0.3, 0.45, -500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Activities that are not the fractions alone, the last one absent;
        // what the model does depends on the composition alone.
        auto model = [&](int, double, double, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag) {
            Flag = 0;
            const bool base = NComp == 3;
            if ((c.odd == Odd::BaseFails && base) || (c.odd == Odd::TrialFails && !base && X(3) < x0[2])) {
                Flag = -1;
                return;
            }
            if (c.odd == Odd::FirstTrialWritesNothing && !base && X(1) < x0[0]) return;
            if (c.odd == Odd::LaterTrialWritesNothing && !base && X(2) > x0[1]) return;
            for (int k = 1; k <= 3; ++k) Act(k) = X(k) * std::exp(0.3 * k * X(k % NComp + 1));
            Act(4) = 0.0;
        };
        auto run = [&](bool literal, DynArray2<Real>& jac, int& flag) {
            DynArray1<Real> params(1, 4), endAffinity(1, 4);
            for (int k = 1; k <= 4; ++k) params(k) = x0[k - 1];
            jac.redim(1, 4, 1, 4);
            for (int r = 1; r <= 4; ++r)
                for (int k = 1; k <= 4; ++k) jac(r, k) = 1000 * r + k;  // what was there before
            if (literal)
                literalJacobian(params, jac, 4, 4, tk, flag, model);
            else
                MarquardtJacobian(11, tk, 1000, params, jac, endAffinity, 4, 4, flag, model);
        };
        DynArray2<Real> fast, literal;
        int fastFlag = 7, literalFlag = 7;
        run(false, fast, fastFlag);
        run(true, literal, literalFlag);
        EXPECT_EQ(fastFlag, literalFlag);
        for (int r = 1; r <= 4; ++r)
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(fast(r, k), literal(r, k)) << r << ", " << k;
    }
}

TEST_F(MarquardtTest, ResidualsTestTheCompositionFirst) {
    struct Case {
        const char* what;
        int phase;
        std::vector<double> x;
        int flag;
    };
    const Case cases[] = {
        {"inside", 11, {0.3, 0.5}, 0},
        {"a variable above 1", 11, {1.2, -0.5}, -1},
        {"a negative variable", 11, {-0.1, 0.5}, -1},
        {"sum above 1", 11, {0.6, 0.5}, -1},
        {"pyroxene: negative variable, sum in range", 4, {-0.2, 0.7}, 0},
        {"pyroxene: sum above 1", 4, {0.6, 0.5}, -1},
        {"spinel: first variable up to 2", 7, {1.5, 0.2}, 0},
        {"spinel: first variable above 2", 7, {2.1, 0.0}, -1},
        {"spinel: another variable above 1", 7, {0.2, 1.1}, -1},
        {"spinel: sum above 2", 7, {1.5, 0.7}, -1},
    };
    for (const auto& c : cases) {
        DynArray1<Real> params(1, 3), res(1, 3), endAffinity(1, 3);
        params(1) = c.x[0];
        params(2) = c.x[1];
        params(3) = 250;
        for (int k = 1; k <= 3; ++k) {
            res(k) = 77;
            endAffinity(k) = 100.0 * k;
        }
        // The model here knows nothing of ranges: it returns fixed activities.
        auto model = [](int, double, double, Vec<Real>, int, Vec<Real> act, int& flag) {
            act(1) = 0.5;
            act(2) = 1e-17;
            act(3) = 0.25;
            flag = 0;
        };
        int flag = 3;
        MarquardtResiduals(3, 3, res, params, flag, c.phase, endAffinity, 1200, 1, model);
        EXPECT_EQ(flag, c.flag) << c.what;
        if (c.flag == 0) {
            EXPECT_NEAR(res(1), kR * 1200 * std::log(0.5) - 250 + 100, 1e-9) << c.what;
            EXPECT_EQ(res(2), 0.0) << c.what;  // absent end-member
            EXPECT_NEAR(res(3), kR * 1200 * std::log(0.25) - 250 + 300, 1e-9) << c.what;
        } else {
            EXPECT_EQ(res(1), 77.0) << c.what;
        }
    }
    {
        // A fault inside the residuals: Flag -1 and no message.
        DynArray1<Real> params(1, 2), res(1, 2), endAffinity(1, 2);
        params(1) = 0.5;
        auto model = [](int, double, double, Vec<Real>, int, Vec<Real> act, int& flag) {
            act(1) = 0.0;  // ln 0
            act(2) = 1.0;
            flag = 0;
        };
        auto faulting = [](int, double, double, Vec<Real>, int, Vec<Real> act, int& flag) {
            act(1) = std::exp(1000.0 * 0);
            act(2) = 1.0;
            flag = 0;
            RaiseFault(FaultKind::Overflow);
        };
        int flag = 0;
        MarquardtResiduals(2, 2, res, params, flag, 1, endAffinity, 1200, 1, model);
        EXPECT_EQ(flag, 0);  // an activity of 0 is an absent end-member, not ln 0
        MarquardtResiduals(2, 2, res, params, flag, 1, endAffinity, 1200, 1, faulting);
        EXPECT_EQ(flag, -1);
        EXPECT_TRUE(hostScript.messages.empty());
    }
}

// The packed lower triangle of a symmetric matrix.
DynArray1<Real> packed(const std::vector<std::vector<double>>& a) {
    const int n = static_cast<int>(a.size());
    DynArray1<Real> p(1, n * (n + 1) / 2);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) p(i * (i - 1) / 2 + j) = a[i - 1][j - 1];
    return p;
}

DynArray2<Real> codes(std::vector<double> c) {
    DynArray2<Real> b(1, static_cast<int>(c.size()), 1, 3);
    for (size_t i = 0; i < c.size(); ++i) b(static_cast<int>(i) + 1, 3) = c[i];
    return b;
}

TEST_F(MarquardtTest, CholeskyFactorsAndSolvesAKnownMatrix) {
    // A = L L' with L = [2 0 0; 1 3 0; -1 1 2].
    const std::vector<std::vector<double>> a = {{4, 2, -2}, {2, 10, 2}, {-2, 2, 6}};
    const double l[3][3] = {{2, 0, 0}, {1, 3, 0}, {-1, 1, 2}};
    auto A = packed(a);
    auto B = codes({1, 1, 1});
    int flag = 9;
    CholeskiDecomp(A, B, 3, flag);
    EXPECT_EQ(flag, 0);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= i; ++j) EXPECT_NEAR(A(i * (i - 1) / 2 + j), l[i - 1][j - 1], 1e-15) << i << j;

    const double x[3] = {1.5, -0.5, 2};
    DynArray1<Real> X(1, 3);
    for (int i = 0; i < 3; ++i) X(i + 1) = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    CholeskiSolve(A, X, B, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(X(i), x[i - 1], 1e-14);
}

TEST_F(MarquardtTest, CholeskyDropsParametersThatAreNotFree) {
    // Parameter 2 fixed (0) or held at a bound (-2): its row and column
    // drop out and its solution component is 0; the others solve the 2 x 2
    // system that remains, [4 -2; -2 6] y = b.
    for (double code : {0.0, -2.0, -1.0}) {
        const std::vector<std::vector<double>> a = {{4, 2, -2}, {2, 10, 2}, {-2, 2, 6}};
        auto A = packed(a);
        auto B = codes({1, code, 1});
        int flag = 9;
        CholeskiDecomp(A, B, 3, flag);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(A(3), 0.0);  // column 2: (2, 2) and (3, 2)
        EXPECT_EQ(A(5), 0.0);
        DynArray1<Real> X(1, 3);
        const double y1 = 0.75, y3 = -1.25;
        X(1) = 4 * y1 - 2 * y3;
        X(2) = 123;  // whatever stands there, the component comes out 0
        X(3) = -2 * y1 + 6 * y3;
        CholeskiSolve(A, X, B, 3);
        EXPECT_NEAR(X(1), y1, 1e-15) << code;
        EXPECT_EQ(X(2), 0.0) << code;
        EXPECT_NEAR(X(3), y3, 1e-15) << code;
    }
}

TEST_F(MarquardtTest, CholeskyRefusesANonPositivePivotAndHandlesOrderOne) {
    {
        auto A = packed({{1, 2}, {2, 1}});  // indefinite
        auto B = codes({1, 1});
        int flag = 0;
        CholeskiDecomp(A, B, 2, flag);
        EXPECT_EQ(flag, -1);
    }
    {
        // Order 1: both passes divide by the factor element.
        auto A = packed({{9}});
        auto B = codes({1});
        int flag = 5;
        CholeskiDecomp(A, B, 1, flag);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(A(1), 3.0);
        DynArray1<Real> X(1, 1);
        X(1) = 18;
        CholeskiSolve(A, X, B, 1);
        EXPECT_DOUBLE_EQ(X(1), 2.0);
    }
}

}  // namespace
}  // namespace orva
