#include "models/PyroxeneModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PyroxeneTestSupport.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "models/OrthopyroxeneModel.h"
#include "models/SiteFormulaText.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

constexpr double kUnset = -99;

// X1..X7 in, everything ActPyx writes out.
struct PyxCall {
    PyroxeneComposition X;
    PyroxeneOrder S{kUnset, kUnset};
    PyroxeneActivities a{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    int flag = 0;
    std::string formula = "(unset)";
};

// The eight activities in slot order.
std::array<double, 8> All(const PyroxeneActivities& a) {
    return {a.Di, a.Hd, a.AlBuf, a.Buf, a.Ess, a.Jd, a.Cen, a.Fs};
}

// A pyroxene of the given X2..X7, with X1 the remainder.
PyxCall Pyx(double X2, double X3, double X4, double X5, double X6, double X7) {
    PyxCall c;
    c.X = {1 - X2 - X3 - X4 - X5 - X6 - X7, X2, X3, X4, X5, X6, X7};
    return c;
}

PyxCall PyxX(double X1, double X2, double X3, double X4, double X5, double X6, double X7) {
    PyxCall c;
    c.X = {X1, X2, X3, X4, X5, X6, X7};
    return c;
}

class Pyroxene : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        test::FillPyroxeneStandardStates();
        NComponents(HiCaPyroxenePhase) = 8;
    }
};

// A typical augite: Fe2+ 0.3, some Ti, Fe3+, Al and Na, 20% (Mg,Fe)2Si2O6.
PyxCall Augite() { return Pyx(0.3, 0.02, 0.01, 0.01, 0.02, 0.2); }

TEST_F(Pyroxene, WorkedCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        PyxCall in;
        int nCpx;              // NComponents of HiCaPyroxene
        int flag;
        const char* formula;   // nullptr: left as it was
        double S1, S2;         // kUnset: not written
    } const cases[] = {
        {"Ca-free: handed to the orthopyroxene model with X = 0.8", PyxX(-0.4, 0.4, 0, 0, 0, 0, 1), 8, 0,
         "[Mg:1.600 Fe:0.400]Si2O6", kUnset, kUnset},
        {"pure diopside: ln of the empty Fe2+ on M1 fails after the formula", PyxX(1, 0, 0, 0, 0, 0, 0), 4, -1,
         "[Ca:1.000 Mg:1.000 Fe:0.000]Si2O6", 0, 0},
        {"X2 above 2", PyxX(-1.5, 2.5, 0, 0, 0, 0, 0), 8, -1, nullptr, kUnset, kUnset},
        {"sum 1.2", PyxX(0.5, 0.3, 0, 0, 0, 0, 0.4), 8, -1, nullptr, kUnset, kUnset},
        {"sum 1 + 1e-9: a real excess", PyxX(0.5, 0.3, 0, 0, 0, 0, 0.2 + 1e-9), 8, -1, nullptr, kUnset, kUnset},
        {"X1 below -2", PyxX(-2.1, 2, 0, 0, 0, 0, 1), 8, -1, nullptr, kUnset, kUnset},
        {"order solve fails (empty Al on T at the start): formula kept", Pyx(0.3, 0, 0.1, 0.1, 0.2, 0.1), 8, -1,
         nullptr, kUnset, kUnset},
        {"long form when the high-Ca pyroxene has 8 components; S1 = 0 as X3 + X5 = 0", Pyx(0.3, 0, 0.1, 0, 0.04, 0),
         8, 0, "[Ca:0.960 Mg:0.630 Fe:0.300 Ti:0.050 Na:0.040 Al:0.000 Fe3+:0.010][Al:0.000 Fe3+:0.045 Si:0.960]O6",
         0, 0},
        {"short form with 4", Pyx(0.3, 0, 0.1, 0, 0.04, 0), 4, 0, "[Ca:0.960 Mg:0.630 Fe:0.300]Si2O6", 0, 0},
        {"a fault in the configurational terms (u2 = 0) keeps the formula; 0.0375 shows as 0.038",
         Pyx(0.3, 0, 0.1, 0, 0.1, 0), 8, -1,
         "[Ca:0.900 Mg:0.600 Fe:0.300 Ti:0.050 Na:0.100 Al:0.000 Fe3+:0.025][Al:0.000 Fe3+:0.038 Si:0.975]O6", 0, 0},
        {"typical augite", Augite(), 8, 0, "", nan, nan},
    };
    for (const auto& c : cases) {
        PyxCall r = c.in;
        NComponents(HiCaPyroxenePhase) = c.nCpx;
        ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
        EXPECT_EQ(r.flag, c.flag) << c.what;
        if (c.formula == nullptr) {
            EXPECT_EQ(r.formula, "(unset)") << c.what;
        } else if (*c.formula) {
            EXPECT_EQ(r.formula, c.formula) << c.what;
        }
        if (std::isnan(c.S1)) {
            // Passed through from the order solve.
            const auto o = test::SolveCpxOrder(1400, 1, r.X.X2, r.X.X3, r.X.X4, r.X.X5, r.X.X6, r.X.X7);
            EXPECT_EQ(r.S.S1, o.S1) << c.what;
            EXPECT_EQ(r.S.S2, o.S2) << c.what;
            EXPECT_EQ(r.formula.substr(r.formula.size() - 3), "]O6") << c.what;
        } else {
            EXPECT_EQ(r.S.S1, c.S1) << c.what;
            EXPECT_EQ(r.S.S2, c.S2) << c.what;
        }
        if (c.flag == -1) {
            for (double a : All(r.a)) EXPECT_EQ(a, 0) << c.what;
        }

        // Without the site formula: the same order, activities and flag.
        PyxCall bare = c.in;
        ActPyx(1400, 1, bare.X, bare.S, bare.a, bare.flag);
        EXPECT_EQ(bare.flag, r.flag) << c.what;
        EXPECT_EQ(bare.S.S1, r.S.S1) << c.what;
        EXPECT_EQ(bare.S.S2, r.S.S2) << c.what;
        EXPECT_EQ(All(bare.a), All(r.a)) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

// A composition whose fractions sum to 1 plus a rounding step (X1 formed as 1
// minus the others) is in range and gives the same activities.
TEST_F(Pyroxene, SumAboveOneByRoundingIsInRange) {
    PyxCall exact = Augite();
    PyxCall rounded = Augite();
    rounded.X.X1 += 4e-16;  // the sum is then 1 + 2 ulp
    ActPyx(1400, 1, exact.X, exact.S, exact.a, exact.flag, exact.formula);
    ActPyx(1400, 1, rounded.X, rounded.S, rounded.a, rounded.flag, rounded.formula);
    ASSERT_EQ(exact.flag, 0);
    EXPECT_EQ(rounded.flag, 0);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(All(rounded.a)[i], All(exact.a)[i], 1e-12) << i;
}

// The model keeps what depends on T and P from one call to the next: every
// call must still answer as if it were the first.
TEST_F(Pyroxene, EachCallAnswersAsIfItWereTheFirst) {
    auto call = [](PyxCall c, double T, double P) {
        ActPyx(T, P, c.X, c.S, c.a, c.flag, c.formula);
        return c;
    };
    const PyxCall first = call(Augite(), 1400, 1);
    ASSERT_EQ(first.flag, 0);

    // Another composition with the same X3..X6, another T, another P.
    call(Pyx(0.5, 0.02, 0.01, 0.01, 0.02, 0.3), 1400, 1);
    call(Augite(), 1300, 1);
    const PyxCall atPressure = call(Augite(), 1400, 5000);
    EXPECT_NE(All(atPressure.a), All(first.a));

    const PyxCall again = call(Augite(), 1400, 1);
    EXPECT_EQ(again.flag, first.flag);
    EXPECT_EQ(again.S.S1, first.S.S1);
    EXPECT_EQ(again.S.S2, first.S.S2);
    EXPECT_EQ(All(again.a), All(first.a));
    EXPECT_EQ(again.formula, first.formula);
}

TEST_F(Pyroxene, CaFreePyroxeneIsTheOrthopyroxene) {
    struct Case {
        double X2;
        double enstatite;  // fraction handed on
    } const cases[] = {{0.4, 0.8}, {1.3, 0.35}, {0, 1}, {2, 0}};
    for (const auto& c : cases) {
        PyxCall r = PyxX(-c.X2, c.X2, 0, 0, 0, 0, 1);
        r.flag = 5;
        ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
        double aEn = kUnset, aFs = kUnset;
        int flag = 5;
        ActOpx(1400, 1, c.enstatite, aEn, aFs, flag);
        EXPECT_EQ(r.flag, flag) << c.X2;
        EXPECT_EQ(r.a.Cen, aEn) << c.X2;
        EXPECT_EQ(r.a.Fs, aFs) << c.X2;
        for (double a : {r.a.Di, r.a.Hd, r.a.AlBuf, r.a.Buf, r.a.Ess, r.a.Jd}) EXPECT_EQ(a, 0) << c.X2;
    }
    // Each pure end-member has activity 1.
    PyxCall en = PyxX(0, 0, 0, 0, 0, 0, 1), fs = PyxX(-2, 2, 0, 0, 0, 0, 1);
    ActPyx(1400, 1, en.X, en.S, en.a, en.flag, en.formula);
    ActPyx(1400, 1, fs.X, fs.S, fs.a, fs.flag, fs.formula);
    EXPECT_EQ(en.a.Cen, 1);
    EXPECT_EQ(fs.a.Fs, 1);
    EXPECT_EQ(hostScript.yields, 0) << "the orthopyroxene model does not yield";
}

TEST_F(Pyroxene, DiopsideHedenbergiteIsARegularSolution) {
    // With X3..X7 = 0 the sites are Mg and Fe2+ on M1 only and the energy is
    // a symmetric regular solution with W = w11 = 7029 J:
    //   a_di = (1 - x) exp(W x^2 / RT),  a_hd = x exp(W (1 - x)^2 / RT).
    for (double T : {1200.0, 1500.0}) {
        for (double P : {1.0, 10000.0}) {
            for (double x : {0.05, 0.3, 0.5, 0.8, 0.999999}) {
                PyxCall r = Pyx(x, 0, 0, 0, 0, 0);
                ActPyx(T, P, r.X, r.S, r.a, r.flag, r.formula);
                ASSERT_EQ(r.flag, 0) << x;
                const double RT = R * T;
                EXPECT_NEAR(r.a.Di, (1 - x) * std::exp(7029 * x * x / RT), 1e-12) << x;
                EXPECT_NEAR(r.a.Hd, x * std::exp(7029 * (1 - x) * (1 - x) / RT), 1e-12) << x;
                for (double a : {r.a.AlBuf, r.a.Buf, r.a.Ess, r.a.Jd, r.a.Cen, r.a.Fs}) EXPECT_EQ(a, 0);
            }
        }
    }
    // Hedenbergite's activity goes to 1 at the pure end-member.
    PyxCall r = Pyx(1 - 1e-9, 0, 0, 0, 0, 0);
    ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
    EXPECT_NEAR(r.a.Hd, 1, 1e-8);
}

TEST_F(Pyroxene, FerrosiliteFollowsTheReciprocalReaction) {
    const double g0Fs = 2 * (EndmemberG0(HedenbergiteSpecies) - EndmemberG0(DiopsideSpecies)) + EndmemberG0(ClinoenstatiteSpecies);
    for (PyxCall r : {Augite(), Pyx(0.9, 0.005, 0.005, 0.005, 0.01, 0.8), Pyx(0.35, 0, 0, 0, 0, 0.3)}) {
        EndmemberG0(FerrosiliteSpecies) = -2891185;
        ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
        ASSERT_EQ(r.flag, 0);
        // fs = 2 hd - 2 di + cen, in potentials and in standard states.
        EXPECT_NEAR(std::log(r.a.Fs), 2 * std::log(r.a.Hd) - 2 * std::log(r.a.Di) + std::log(r.a.Cen), 1e-9);
        EXPECT_EQ(EndmemberG0(FerrosiliteSpecies), g0Fs);
        for (double a : {r.a.Di, r.a.Hd, r.a.Cen, r.a.Fs}) {
            EXPECT_GT(a, 0);
            EXPECT_LT(a, 1);
        }
    }
    // Without (Mg,Fe)2Si2O6 ferrosilite is not evaluated and its standard
    // state stays.
    EndmemberG0(FerrosiliteSpecies) = -2891185;
    PyxCall r = Pyx(0.3, 0, 0, 0, 0, 0);
    ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.a.Fs, 0);
    EXPECT_EQ(EndmemberG0(FerrosiliteSpecies), -2891185);
}

TEST_F(Pyroxene, YieldsOnceWhenItReachesTheEnergyModel) {
    struct Case {
        const char* what;
        PyxCall in;
        int yields;
    } const cases[] = {
        {"augite", Augite(), 1},
        {"pure diopside fails after the energy model", PyxX(1, 0, 0, 0, 0, 0, 0), 1},
        {"Ca-free", PyxX(-0.4, 0.4, 0, 0, 0, 0, 1), 0},
        {"out of range", PyxX(-1.5, 2.5, 0, 0, 0, 0, 0), 0},
        {"order solve fails", Pyx(0.3, 0, 0.1, 0.1, 0.2, 0.1), 0},
    };
    for (const auto& c : cases) {
        hostScript.yields = 0;
        PyxCall r = c.in;
        ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
        EXPECT_EQ(hostScript.yields, c.yields) << c.what;
    }
}

TEST_F(Pyroxene, ACallFromInsideTheYieldFailsWithoutSideEffects) {
    PyxCall undisturbed = Augite();
    ActPyx(1400, 1, undisturbed.X, undisturbed.S, undisturbed.a, undisturbed.flag, undisturbed.formula);
    const double g0FsAfter = EndmemberG0(FerrosiliteSpecies);

    // The results writer (or another command) asks for a site formula while
    // the augite waits in its yield.
    EndmemberG0(FerrosiliteSpecies) = -2891185;
    PyxCall inner = Pyx(0.9, 0.005, 0.005, 0.005, 0.01, 0.8);
    double g0FsSeenInside = 0;
    int innerCalls = 0;
    hostScript.onDoEvents = [&] {
        if (innerCalls++ > 0) return;
        ActPyx(1300, 1, inner.X, inner.S, inner.a, inner.flag, inner.formula);
        g0FsSeenInside = EndmemberG0(FerrosiliteSpecies);
    };
    PyxCall outer = Augite();
    ActPyx(1400, 1, outer.X, outer.S, outer.a, outer.flag, outer.formula);
    hostScript.onDoEvents = nullptr;

    EXPECT_EQ(innerCalls, 1);
    EXPECT_EQ(inner.flag, -1);
    for (double a : All(inner.a)) EXPECT_EQ(a, 0);
    EXPECT_EQ(inner.S.S1, kUnset);
    EXPECT_EQ(inner.S.S2, kUnset);
    EXPECT_EQ(inner.formula, "(unset)");
    EXPECT_EQ(g0FsSeenInside, -2891185) << "the inner call wrote no standard state";

    // The outer call finishes as if nothing had happened.
    EXPECT_EQ(outer.flag, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(All(outer.a)[k], All(undisturbed.a)[k]) << k;
    EXPECT_EQ(outer.formula, undisturbed.formula);
    EXPECT_EQ(EndmemberG0(FerrosiliteSpecies), g0FsAfter);

    // Once it has returned, the model is open again.
    inner.flag = 0;
    ActPyx(1300, 1, inner.X, inner.S, inner.a, inner.flag, inner.formula);
    EXPECT_EQ(inner.flag, 0);
}

TEST_F(Pyroxene, AFaultPassedOnStillReleasesTheModel) {
    // u2 = (X3 + X4 + 2 X5 - X6)/2 = 0 under a logarithm: silent with the
    // trap on, thrown to the caller with it off.
    PyxCall r = Pyx(0.3, 0, 0.1, 0, 0.1, 0);
    ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula);
    EXPECT_EQ(r.flag, -1);
    TrapErrors = false;
    r = Pyx(0.3, 0, 0.1, 0, 0.1, 0);
    EXPECT_THROW(ActPyx(1400, 1, r.X, r.S, r.a, r.flag, r.formula), Fault);
    TrapErrors = true;
    PyxCall ok = Augite();
    ActPyx(1400, 1, ok.X, ok.S, ok.a, ok.flag, ok.formula);
    EXPECT_EQ(ok.flag, 0);
}

// A call without the site formula may replay an earlier call with the same
// inputs: it must give, and do, exactly what computing it gives (a call
// with the formula always computes). Interleaved: repeats, a composition
// 1e-12 apart, another T and P, a standard state the energy model reads
// changed at the same T, P and composition, the Ca-free pyroxene whose flag
// the orthopyroxene model sets, and failures, which are made again.
TEST_F(Pyroxene, CallsWithoutTheFormulaAreThoseWithIt) {
    const PyxCall augite = Augite();
    PyxCall nudged = Augite();
    nudged.X.X1 += 1e-12;
    const PyxCall rich = Pyx(0.9, 0.005, 0.005, 0.005, 0.01, 0.8);
    PyxCall caFree = PyxX(-0.4, 0.4, 0, 0, 0, 0, 1);
    caFree.flag = 5;
    const PyxCall orderFails = Pyx(0.3, 0, 0.1, 0.1, 0.2, 0.1);
    const PyxCall outOfRange = PyxX(-1.5, 2.5, 0, 0, 0, 0, 0);
    const double diopside = EndmemberG0(DiopsideSpecies);
    struct Step {
        PyxCall in;
        double T, P;
        double diopsideG0;
    } const steps[] = {
        {augite, 1400, 1, diopside},       {rich, 1400, 1, diopside},       {augite, 1400, 1, diopside},
        {nudged, 1400, 1, diopside},       {augite, 1300, 1, diopside},     {augite, 1400, 5000, diopside},
        {augite, 1400, 1, diopside + 50},  {augite, 1400, 1, diopside},     {caFree, 1400, 1, diopside},
        {caFree, 1400, 1, diopside},       {orderFails, 1400, 1, diopside}, {orderFails, 1400, 1, diopside},
        {outOfRange, 1400, 1, diopside},   {rich, 1400, 1, diopside},       {augite, 1400, 1, diopside},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const Step& st = steps[k];
        EndmemberG0(DiopsideSpecies) = st.diopsideG0;

        EndmemberG0(FerrosiliteSpecies) = -2891185;
        hostScript.yields = 0;
        PyxCall computed = st.in;
        ActPyx(st.T, st.P, computed.X, computed.S, computed.a, computed.flag, computed.formula);
        const double g0FsComputed = EndmemberG0(FerrosiliteSpecies);
        const int yieldsComputed = hostScript.yields;

        EndmemberG0(FerrosiliteSpecies) = -2891185;
        hostScript.yields = 0;
        PyxCall asked = st.in;
        ActPyx(st.T, st.P, asked.X, asked.S, asked.a, asked.flag);
        EXPECT_EQ(asked.flag, computed.flag) << "call " << k;
        EXPECT_EQ(asked.S.S1, computed.S.S1) << "call " << k;
        EXPECT_EQ(asked.S.S2, computed.S.S2) << "call " << k;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(All(asked.a)[i], All(computed.a)[i]) << "call " << k << ", slot " << i;
        EXPECT_EQ(EndmemberG0(FerrosiliteSpecies), g0FsComputed) << "call " << k;
        EXPECT_EQ(hostScript.yields, yieldsComputed) << "call " << k;
    }
    EndmemberG0(DiopsideSpecies) = diopside;
}

// ---------------------------------------------------------------------------
// The dispatcher's conversions.

template <int N>
Array1<Real, 1, 15> Vector(const double (&x)[N]) {
    Array1<Real, 1, 15> v;
    for (int i = 0; i < N; ++i) v(i + 1) = x[i];
    return v;
}

TEST_F(Pyroxene, QuadrilateralConversion) {
    std::string formula;
    int flag = 0;

    // di + hd only: the regular solution above, in slots 1 and 2.
    auto x = Vector<4>({0.7, 0.3, 0, 0});
    Array1<Real, 1, 15> act;
    act.fill(kUnset);
    PyroxeneQuadrilateralActivities(1400, 1, x, 4, act, flag, formula);
    const double RT = R * 1400;
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(act(1), 0.7 * std::exp(7029 * 0.09 / RT), 1e-12);
    EXPECT_NEAR(act(2), 0.3 * std::exp(7029 * 0.49 / RT), 1e-12);
    EXPECT_EQ(act(3), 0);
    EXPECT_EQ(act(4), 0);
    EXPECT_EQ(act(5), kUnset);

    // di, hd, cen, fs: X2 = hd + 2 fs, X7 = cen + fs.
    const double di = 0.45, hd = 0.25, cen = 0.2, fs = 0.1;
    x = Vector<4>({di, hd, cen, fs});
    act.fill(kUnset);
    PyroxeneQuadrilateralActivities(1400, 1, x, 4, act, flag, formula);
    PyxCall direct = PyxX(1 - (hd + 2 * fs) - (cen + fs), hd + 2 * fs, 0, 0, 0, 0, cen + fs);
    ActPyx(1400, 1, direct.X, direct.S, direct.a, direct.flag, direct.formula);
    EXPECT_EQ(flag, 0);
    const double quadrilateral[4] = {direct.a.Di, direct.a.Hd, direct.a.Cen, direct.a.Fs};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(act(i), quadrilateral[i - 1]) << i;
    EXPECT_EQ(formula, direct.formula);

    // Three components (no fs): X1 = di, X2 = hd, X7 = the rest; slot 4 kept.
    x = Vector<3>({0.5, 0.3, 0.2});
    act.fill(kUnset);
    PyroxeneQuadrilateralActivities(1400, 1, x, 3, act, flag, formula);
    direct = PyxX(0.5, 0.3, 0, 0, 0, 0, 1 - 0.5 - 0.3);
    ActPyx(1400, 1, direct.X, direct.S, direct.a, direct.flag, direct.formula);
    const double three[3] = {direct.a.Di, direct.a.Hd, direct.a.Cen};
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(act(i), three[i - 1]) << i;
    EXPECT_EQ(act(4), kUnset);
}

TEST_F(Pyroxene, EightComponentConversion) {
    // End-member fractions di, hd, Al-bf, buf, ess, jd, en, fs.
    const double f[8] = {0.43, 0.2, 0.02, 0.01, 0.01, 0.02, 0.26, 0.05};
    auto full = Vector<7>({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    // The composition search's reduced vector: X1 = di - 2 fs, X2 = hd + 2 fs,
    // X3..X6 as they are.
    auto reduced = Vector<6>({f[0] - 2 * f[7], f[1] + 2 * f[7], f[2], f[3], f[4], f[5]});

    for (int phase : {LowCaPyroxenePhase, HiCaPyroxenePhase}) {
        std::string fullFormula, reducedFormula;
        int flagFull = 0, flagReduced = 0;
        Array1<Real, 1, 15> a, b;
        PyroxeneEightComponentActivities(phase, 1400, 1, full, 8, a, flagFull, fullFormula);
        PyroxeneEightComponentActivities(phase, 1400, 1, reduced, 6, b, flagReduced, reducedFormula);
        EXPECT_EQ(flagFull, 0);
        EXPECT_EQ(flagReduced, 0);
        EXPECT_EQ(fullFormula, reducedFormula);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_GT(a(i), 0) << i;
            EXPECT_NEAR(a(i), b(i), 1e-9 * b(i)) << phase << " slot " << i;
        }
    }

    // Slot order: the direct call with the same variables.
    Array1<Real, 1, 15> a;
    std::string formula;
    int flag = 0;
    PyroxeneEightComponentActivities(HiCaPyroxenePhase, 1400, 1, reduced, 6, a, flag, formula);
    PyxCall direct = PyxX(reduced(1), reduced(2), f[2], f[3], f[4], f[5],
                          1 - (reduced(1) + reduced(2) + f[2] + f[3] + f[4] + f[5]));
    ActPyx(1400, 1, direct.X, direct.S, direct.a, direct.flag, direct.formula);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(a(i), All(direct.a)[i - 1]) << i;
}

// ---------------------------------------------------------------------------

TEST(SiteFormulaTextTest, NumbersAsTheDisplayFormatShowsThem) {
    const double values[] = {0, 1, 2, 0.0375, 0.0005, 0.00049999, 0.9995, 1.9996, 9.9996, 99.9995,
                             -0.0004, -0.0005, -0.25, -1.2345, 0.1 + 0.2, 1e-20, 123456.78951,
                             0.30000000000000004, 2.675, 1.0005, 5e-324, -0.0, 3.14159265358979};
    std::vector<double> all(std::begin(values), std::end(values));
    // Every multiple of 0.0005 (the rounding halves, as decimals) up to 2.5,
    // both signs, and a deterministic scatter over several magnitudes.
    for (int k = 0; k <= 5000; ++k) {
        all.push_back(k * 0.0005);
        all.push_back(-k * 0.0005);
    }
    unsigned long long seed = 12345;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(seed >> 11) / 9007199254740992.0;
        all.push_back((u - 0.5) * std::pow(10.0, k % 7 - 3));
    }
    for (double v : all) {
        SiteFormulaText t;
        t << "[" << v << "]";
        std::string s;
        t.AssignTo(s);
        std::string expected = "[";
        expected += Format(v, "0.000");
        expected += "]";
        EXPECT_EQ(s, expected) << v;
    }
}

}  // namespace
}  // namespace orva
