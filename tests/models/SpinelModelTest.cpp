#include "models/SpinelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

#include "common/Fault.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "models/SpinelOrdering.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// End-members in component order.
enum { Spn = 1, Cmt, Usp, Mt, Hrcn, Mgtnt, Mgfer, Mgcmt };
const char* const kName[] = {"", "spn", "cmt", "usp", "mt", "hrcn", "mgtnt", "mgfer", "mgcmt"};

using Composition = SpinelComposition;

constexpr double kSentinel = -5.0;
const std::string kOldFormula = "formula of the caller";

struct Result {
    double a[9];  // 1..8 in component order
    int flag = 99;
    std::string formula = kOldFormula;
};

Result activities(double Tk, const Composition& x) {
    Result r;
    for (double& v : r.a) v = kSentinel;
    SpinelActivities a;
    a.fill(kSentinel);
    ActSpinel(Tk, x, a, r.flag, r.formula);
    for (int i = 1; i <= NSpinelEndmembers; ++i) r.a[i] = a(i);
    return r;
}

// The end-member's ordering variable at its own pure composition.
SpinelOrderVariables pureOrdering(double Tk, const Composition& x) {
    SpinelOrderVariables s;
    SpinelSiteFractions f;
    int flag = 0;
    OrderSpinel(Tk, x, s, f, flag);
    EXPECT_EQ(flag, 0);
    return s;
}

constexpr double kR = 0.00198726;  // kcal/(mol K)

// Reference potentials of the end-members, kcal/mol, in closed form.
struct References {
    double mu0[9];
};

References referencePotentials(double Tk) {
    References ref{};
    const double RT = kR * Tk, ln2 = std::log(2.0);
    double r = pureOrdering(Tk, {0, 0, 0, 0}).sAl;
    ref.mu0[Hrcn] = RT * (2 * std::log(1 + r) + std::log(r) - 2 * ln2) + 4.5 * r * r - 9 * r - 4.2;
    r = pureOrdering(Tk, {1, 0, 0, 0}).sAl;
    ref.mu0[Spn] = RT * (2 * std::log(1 + r) + std::log(r) - 2 * ln2) + 3.6 * r * r - 7.2 * r - 0.8;
    ref.mu0[Usp] = -2 * RT * ln2;
    r = pureOrdering(Tk, {0, 0, 0, 1}).sFe3;
    ref.mu0[Mt] = RT * (2 * std::log(1 - r) + std::log(1 + r) - 2 * ln2);
    ref.mu0[Mgtnt] = 13.1 - 2 * RT * ln2;
    r = pureOrdering(Tk, {1, 0, 0, 1}).sFe3;
    ref.mu0[Mgfer] = RT * (2 * std::log(1 - r) + std::log(1 + r) - 2 * ln2) + 4.5 * r * r + 8.05;
    ref.mu0[Cmt] = -20;
    ref.mu0[Mgcmt] = -13.1;
    return ref;
}

class SpinelModelTest : public test::CleanState {};

// A few entries across each table, and the sum of every column against the
// sum of the published table worked out by hand.
TEST_F(SpinelModelTest, CoefficientTablesAreTranscribedExactly) {
    EXPECT_EQ(SpinelConstantCoef(Spn), -6.45);
    EXPECT_EQ(SpinelConstantCoef(Mgtnt), 20.55);
    EXPECT_EQ(SpinelConstantCoef(Mgcmt), -10.95);
    EXPECT_EQ(SpinelLinearCoef(Usp, 1), 9.875);
    EXPECT_EQ(SpinelLinearCoef(Cmt, 3), -22.1);
    EXPECT_EQ(SpinelLinearCoef(Mgfer, 7), 16.65);
    EXPECT_EQ(SpinelLinearCoef(Spn, 8), -12.7);
    EXPECT_EQ(SpinelLinearCoef(Mgtnt, 2), -22.6);
    EXPECT_EQ(SpinelQuadraticCoef(1, 3), -9.875);
    EXPECT_EQ(SpinelQuadraticCoef(3, 5), -0.325);
    EXPECT_EQ(SpinelQuadraticCoef(7, 8), 18.0);
    EXPECT_EQ(SpinelQuadraticCoef(5, 5), 0.4);
    EXPECT_EQ(SpinelQuadraticCoef(8, 8), 0.0);
    EXPECT_EQ(SpinelQuadraticCoef(4, 1), 0.0);  // lower triangle empty

    double constantSum = 0.0;
    for (int i = 1; i <= 8; ++i) constantSum += SpinelConstantCoef(i);
    EXPECT_NEAR(constantSum, 33.05, 1e-9);
    const double linearSums[9] = {0, 54.45, -116.7, -153.1, -69.45, 6.45, -26.05, 34.25, -68.6};
    const double quadraticSums[9] = {0, 1.6, 12.15, 29.225, 46.3, 1.775, 8.25, -8.45, 31.8};
    for (int k = 1; k <= 8; ++k) {
        double l = 0.0, q = 0.0;
        for (int i = 1; i <= 8; ++i) l += SpinelLinearCoef(i, k);
        for (int j = 1; j <= 8; ++j) q += SpinelQuadraticCoef(j, k);
        EXPECT_NEAR(l, linearSums[k], 1e-9) << "linear column " << k;
        EXPECT_NEAR(q, quadraticSums[k], 1e-9) << "quadratic column " << k;
    }
}

// All eight potentials come from one quadratic energy: each row of linear
// coefficients is -H n_i (H the second derivatives of q, here by central
// differences), and the constants are linear in n_i too. Any one mistyped
// coefficient breaks one of these.
TEST_F(SpinelModelTest, PotentialsDeriveFromOneQuadraticEnergy) {
    auto q = [](const std::vector<double>& v) {
        double s = 0.0;
        for (int j = 1; j <= 8; ++j)
            for (int k = 1; k <= 8; ++k) s += SpinelQuadraticCoef(j, k) * v[j] * v[k];
        return s;
    };
    const std::vector<double> v0 = {0, 0.4, 0.2, 0.1, 0.3, 0.25, 0.5, 0.2, 0.1};
    const double h = 1e-3;
    double H[9][9];
    for (int j = 1; j <= 8; ++j)
        for (int k = 1; k <= 8; ++k) {
            auto at = [&](double dj, double dk) {
                std::vector<double> v = v0;
                v[j] += dj;
                v[k] += dk;
                return q(v);
            };
            H[j][k] = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
        }
    // Coordinates (Xmg, Xcr, Xti, Xfe3, sMg, sAl, sCr, sFe3) of the end-members.
    const double n[9][9] = {{},
                            {0, 1, 0, 0, 0, 1, 1, 0, 0},
                            {0, 0, 1, 0, 0, 0, 0, 1, 0},
                            {0, 0, 0, 1, 0, 0, 0, 0, 0},
                            {0, 0, 0, 0, 1, 0, 0, 0, 0},
                            {0, 0, 0, 0, 0, 0, 1, 0, 0},
                            {0, 2, 0, 1, 0, 0, 0, 0, 0},
                            {0, 1, 0, 0, 1, -1, 0, 0, 0},
                            {0, 1, 1, 0, 0, 1, 0, 1, 0}};
    for (int i = 1; i <= 8; ++i)
        for (int k = 1; k <= 8; ++k) {
            double hn = 0.0;
            for (int j = 1; j <= 8; ++j) hn += H[k][j] * n[i][j];
            EXPECT_NEAR(SpinelLinearCoef(i, k), -hn, 1e-7) << kName[i] << " column " << k;
        }

    auto c = SpinelConstantCoef;
    // Mg2TiO4 - Fe2TiO4 = (MgFe2O4 - Fe3O4) + (MgAl2O4 - FeAl2O4), and
    // MgCr2O4 - FeCr2O4 = MgAl2O4 - FeAl2O4.
    EXPECT_NEAR(c(Mgtnt) - c(Usp), c(Mgfer) - c(Mt) + c(Spn) - c(Hrcn), 1e-12);
    EXPECT_NEAR(c(Mgcmt) - c(Cmt), c(Spn) - c(Hrcn), 1e-12);
    // The ordering routine's exchange energies share these constants:
    // -4.2 is hercynite's, and -4.25 is twice the energy of sMg.
    EXPECT_EQ(c(Hrcn), -4.2);
    double gMg = (c(Mgtnt) - c(Usp)) / 2 + c(Mt) - c(Mgfer);
    EXPECT_NEAR(2 * gMg, -4.25, 1e-12);
}

// The cases the model's description works through.
TEST_F(SpinelModelTest, WorkedCases) {
    enum class Outcome { Computed, AllZero, Untouched };
    const struct {
        const char* what;
        double Tk;
        Composition x;
        int flag;
        Outcome outcome;
        int unit;                // end-member whose activity is 1, or 0
        std::vector<int> zeros;  // end-members without a site, activity exactly 0
    } cases[] = {
        {"pure FeCr2O4", 1000, {0, 1, 0, 0}, 0, Outcome::Computed, Cmt, {Spn, Usp, Mt, Hrcn, Mgtnt, Mgfer, Mgcmt}},
        {"pure Fe2TiO4", 1300, {0, 0, 1, 0}, 0, Outcome::Computed, Usp, {Spn, Cmt, Mt, Mgtnt, Mgfer, Mgcmt}},
        {"pure Fe3O4", 1000, {0, 0, 0, 1}, 0, Outcome::Computed, Mt, {Spn, Cmt, Usp, Mgtnt, Mgfer, Mgcmt}},
        {"pure Fe3O4", 1600, {0, 0, 0, 1}, 0, Outcome::Computed, Mt, {Spn, Cmt, Usp, Mgtnt, Mgfer, Mgcmt}},
        {"pure FeAl2O4", 1000, {0, 0, 0, 0}, 0, Outcome::Computed, Hrcn, {Spn, Cmt, Usp, Mt, Mgtnt, Mgfer, Mgcmt}},
        {"pure FeAl2O4", 1600, {0, 0, 0, 0}, 0, Outcome::Computed, Hrcn, {Spn, Cmt, Usp, Mt, Mgtnt, Mgfer, Mgcmt}},
        {"pure MgCr2O4", 1300, {1, 1, 0, 0}, 0, Outcome::Computed, Mgcmt, {Spn, Cmt, Usp, Mt, Hrcn, Mgtnt, Mgfer}},
        {"pure MgAl2O4 at 1600 K, settling without a negative Fe2+ fraction", 1600, {1, 0, 0, 0}, 0, Outcome::Computed, Spn, {Cmt, Usp, Mt, Mgtnt, Mgfer, Mgcmt}},
        {"no Cr: no chromites", 1300, {0.5, 0, 0.1, 0.2}, 0, Outcome::Computed, 0, {Cmt, Mgcmt}},
        {"no Ti: no titanates", 1300, {0.5, 0.2, 0, 0.2}, 0, Outcome::Computed, 0, {Usp, Mgtnt}},
        {"no Fe3+: no ferrites", 1300, {0.5, 0.2, 0.1, 0}, 0, Outcome::Computed, 0, {Mt, Mgfer}},
        {"Fe2+-poor magnesioferrite, whose sweeps leave the sites", 1578.15, {1.04213, 0.0729136, 0.0425213, 0.772049}, 0, Outcome::Computed, 0, {}},
        {"pure Mg2TiO4 is out of bounds", 1300, {2, 0, 1, 0}, -1, Outcome::Untouched, 0, {}},
        {"negative Cr", 1300, {0.5, -0.01, 0.1, 0.2}, -1, Outcome::Untouched, 0, {}},
        {"Mg above 2", 1300, {2.01, 0, 0, 0}, -1, Outcome::Untouched, 0, {}},
        {"Ti above 1", 1300, {0, 0, 1.01, 0}, -1, Outcome::Untouched, 0, {}},
        {"Fe3+ above 1", 1300, {0, 0, 0, 1.01}, -1, Outcome::Untouched, 0, {}},
        {"more than three cations", 1300, {1.5, 0.6, 0, 0}, -1, Outcome::Untouched, 0, {}},
        {"more Mg than the Fe2+ sites hold: negative fractions", 1300, {1.2, 0.1, 0.05, 0.2}, -1, Outcome::AllZero, 0, {}},
        {"temperature zero: the ordering faults", 0, {0.5, 0.2, 0.1, 0.15}, -1, Outcome::AllZero, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = activities(c.Tk, c.x);
        EXPECT_EQ(r.flag, c.flag);
        switch (c.outcome) {
            case Outcome::Untouched:
                for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.a[i], kSentinel) << kName[i];
                EXPECT_EQ(r.formula, kOldFormula);
                break;
            case Outcome::AllZero:
                for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.a[i], 0.0) << kName[i];
                EXPECT_EQ(r.formula, kOldFormula);
                break;
            case Outcome::Computed:
                if (c.unit) {
                    EXPECT_NEAR(r.a[c.unit], 1.0, 1e-9) << kName[c.unit];
                }
                for (int i : c.zeros) EXPECT_EQ(r.a[i], 0.0) << kName[i];
                for (int i = 1; i <= 8; ++i) EXPECT_GE(r.a[i], 0.0) << kName[i];
                EXPECT_NE(r.formula, kOldFormula);
                break;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

// Pure MgAl2O4 and MgFe2O4 settle their exchange one sweep behind the Mg
// variable; the settled state must still hold no Fe2+, so each gives its own
// activity 1 at every temperature.
TEST_F(SpinelModelTest, PureMgAluminateAndFerriteHaveActivityOne) {
    for (double Tk : {1000.0, 1300.0, 1600.0}) {
        Result r = activities(Tk, {1, 0, 0, 0});
        EXPECT_EQ(r.flag, 0) << Tk;
        EXPECT_NEAR(r.a[Spn], 1.0, 1e-6) << Tk;
        r = activities(Tk, {1, 0, 0, 1});
        EXPECT_EQ(r.flag, 0) << Tk;
        EXPECT_NEAR(r.a[Mgfer], 1.0, 1e-6) << Tk;
    }
}

// The reference states are found once per temperature: whatever was
// evaluated before, the activities at a temperature are the same bits.
TEST_F(SpinelModelTest, ActivitiesDoNotDependOnTheTemperatureEvaluatedBefore) {
    const Composition c = {0.5, 0.2, 0.1, 0.15};
    const Result first = activities(1300.0, c);
    const Result other = activities(1000.0, c);
    const Result again = activities(1300.0, c);
    EXPECT_EQ(first.flag, 0);
    EXPECT_EQ(again.flag, 0);
    for (int i = 1; i <= NSpinelEndmembers; ++i) {
        EXPECT_EQ(again.a[i], first.a[i]) << i;
        EXPECT_NE(other.a[i], first.a[i]) << i;
    }
}

// The evaluation without the site formula (the searches', which keeps its
// successes) answers as the one with it does, bit for bit, in any
// order of compositions and temperatures; a composition out of bounds still
// fails and leaves the activities untouched.
TEST_F(SpinelModelTest, EvaluationsWithoutTheFormulaAreThoseWithIt) {
    const Composition a = {0.5, 0.2, 0.1, 0.15}, b = {0.5, 0.2, 0.1, 0.150000001}, c = {0.9, 0.05, 0.3, 0.4};
    const Composition outOfBounds = {0.5, 1.2, 0.1, 0.15};
    const struct {
        double Tk;
        Composition x;
    } calls[] = {{1300, a}, {1300, b}, {1300, a}, {1000, a}, {1300, a}, {1300, c}, {1300, outOfBounds}, {1300, a}};
    for (const auto& call : calls) {
        const Result with = activities(call.Tk, call.x);
        SpinelActivities without;
        without.fill(kSentinel);
        int flag = 99;
        ActSpinel(call.Tk, call.x, without, flag);
        EXPECT_EQ(flag, with.flag) << call.Tk << " " << call.x.Xfe3;
        for (int i = 1; i <= NSpinelEndmembers; ++i) EXPECT_EQ(without(i), with.a[i]) << call.Tk << " " << i;
    }
    EXPECT_EQ(activities(1300, outOfBounds).flag, -1);

    // A repeat many evaluations after the first, as a search's start comes
    // back at the next cycle, answers the same too.
    SpinelActivities first;
    int flag = 99;
    ActSpinel(1300, a, first, flag);
    ASSERT_EQ(flag, 0);
    for (int k = 1; k <= 200; ++k) {
        SpinelActivities other;
        ActSpinel(1300, Composition{0.5, 0.2, 0.1, 0.15 + 1e-4 * k}, other, flag);
    }
    const Result with = activities(1300, a);
    SpinelActivities again;
    again.fill(kSentinel);
    ActSpinel(1300, a, again, flag);
    EXPECT_EQ(flag, with.flag);
    for (int i = 1; i <= NSpinelEndmembers; ++i) EXPECT_EQ(again(i), with.a[i]) << i;
}

// Exchange reactions among the end-members: MgAl2O4 + FeCr2O4 = FeAl2O4 +
// MgCr2O4, and Mg2TiO4 + Fe3O4 + FeAl2O4 = Fe2TiO4 + MgFe2O4 + MgAl2O4. The
// potentials of each reaction cancel at any composition, so the activity
// products are fixed by the reference states alone. Catches a wrong
// coefficient in any of the rows involved and a wrong reference potential.
TEST_F(SpinelModelTest, ReciprocalReactionsBalanceAtEveryComposition) {
    const Composition compositions[] = {
        {0.5, 0.2, 0.1, 0.15}, {0.3, 0.1, 0.2, 0.3}, {0.8, 0.3, 0.05, 0.1}, {0.2, 0.05, 0.3, 0.3}};
    for (double Tk : {1000.0, 1300.0}) {
        const References ref = referencePotentials(Tk);
        const double RT = kR * Tk;
        const double* mu0 = ref.mu0;
        const double chromite = -(mu0[Spn] + mu0[Cmt] - mu0[Hrcn] - mu0[Mgcmt]) / RT;
        const double titanate =
            -(mu0[Mgtnt] + mu0[Mt] + mu0[Hrcn] - mu0[Usp] - mu0[Mgfer] - mu0[Spn]) / RT;
        for (const auto& x : compositions) {
            SCOPED_TRACE(testing::Message() << Tk << " K, " << x.Xmg << " " << x.Xcr << " " << x.Xti << " "
                                            << x.Xfe3);
            Result r = activities(Tk, x);
            ASSERT_EQ(r.flag, 0);
            double ln[9];
            for (int i = 1; i <= 8; ++i) {
                ASSERT_GT(r.a[i], 0.0) << kName[i];
                ln[i] = std::log(r.a[i]);
            }
            EXPECT_NEAR(ln[Spn] + ln[Cmt] - ln[Hrcn] - ln[Mgcmt], chromite, 1e-9);
            EXPECT_NEAR(ln[Mgtnt] + ln[Mt] + ln[Hrcn] - ln[Usp] - ln[Mgfer] - ln[Spn], titanate, 1e-9);
        }
    }
}

TEST_F(SpinelModelTest, SiteFormulaShowsTetrahedralThenPerOctahedralSiteFractions) {
    Result chromite = activities(1300, {0, 1, 0, 0});
    EXPECT_EQ(chromite.formula,
              "[Mg:0.000 Fe'':1.000 Al:0.000 Fe''':0.000][Mg:0.000 Fe'':0.000 Al:0.000 Fe''':0.000 Cr:1.000 "
              "Ti:0.000]2");

    SpinelSiteFractions f;
    f.TetMg = 0.4566;
    f.TetFe2 = 0.0005;      // half a unit of the last place rounds away from zero
    f.TetAl = -0.25;        // a negative fraction keeps its sign
    f.TetFe3 = 0.79349999;
    f.TetCr = 0.5;          // not shown
    f.OctMg = 0.12345;
    f.OctFe2 = 1.0;
    f.OctAl = 12.3456;
    f.OctFe3 = -0.0001;     // rounds to zero: no sign
    f.OctTi = 0.2;
    f.OctCr = 0.3;
    std::string text = "previous text";
    SpinelSiteFormula(f, text);
    EXPECT_EQ(text,
              "[Mg:0.457 Fe'':0.001 Al:-0.250 Fe''':0.793][Mg:0.123 Fe'':1.000 Al:12.346 Fe''':0.000 Cr:0.300 "
              "Ti:0.200]2");
}

// The formula's numbers are rounded by a shortcut of the display format;
// over ties, near-ties, signs and large values they must read the same.
TEST_F(SpinelModelTest, SiteFormulaNumbersReadAsTheDisplayFormatWritesThem) {
    std::vector<double> values = {0.0, -0.0, 1e-13, -1e-13, 0.0014999999999999999, 2.675, 999.9995,
                                  999.9994999, 1234.5678, -1234.5678, 12.3455, 0.1235, -0.0005};
    for (int k = 0; k <= 2000; ++k) {
        values.push_back(k / 1000.0 + 0.0005);  // decimal ties
        values.push_back(k / 2000.0);
        values.push_back(-k / 2000.0);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-1.0, 2.0);
    for (int k = 0; k < 2000; ++k) values.push_back(spread(random));

    const char* const labels[] = {"[Mg:", " Fe'':", " Al:", " Fe''':", "][Mg:", " Fe'':", " Al:", " Fe''':", " Cr:", " Ti:"};
    for (double v : values) {
        SpinelSiteFractions f{v, v, v, v, v, v, v, v, v, v, v};
        std::string text;
        SpinelSiteFormula(f, text);
        std::string expected;
        for (const char* label : labels) expected += label + Format(v, "0.000");
        expected += "]2";
        ASSERT_EQ(text, expected) << std::setprecision(17) << v;
    }
}

// Near absolute zero the model's exponentials overflow: the thermodynamics
// is meaningless there, but the failure paths are the ones any fault takes.
TEST_F(SpinelModelTest, TrappedFaultKeepsTheActivitiesComputedBeforeIt) {
    // Hercynite is evaluated first; the spinel activity then overflows.
    const Composition x{0.2, 0.3, 0.2, 0.3};
    Result r = activities(6, x);
    EXPECT_EQ(r.flag, -1);
    EXPECT_NE(r.a[Hrcn], kSentinel);
    EXPECT_GT(r.a[Hrcn], 0.0);
    for (int i : {Spn, Cmt, Usp, Mt, Mgtnt, Mgfer, Mgcmt}) EXPECT_EQ(r.a[i], kSentinel) << kName[i];
    // The ordering itself succeeded, so the site formula was written first.
    EXPECT_NE(r.formula, kOldFormula);
    EXPECT_TRUE(hostScript.messages.empty());

    TrapErrors = false;
    try {
        activities(6, x);
        ADD_FAILURE() << "fault not passed on";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind(), FaultKind::Overflow);
    }
}

// At 8 K the magnetite reference state cannot be ordered (its exchange
// constant overflows) while the Mg-ferrite reference run after it succeeds.
// Were the later run allowed to clear the failure, the magnetite activity
// computed from the broken reference would come back as a success.
TEST_F(SpinelModelTest, FailedReferenceStateFailsTheWholeEvaluation) {
    const double Tk = 8;
    const Composition x{0.9, 0.05, 0.05, 0.2};
    {
        SpinelOrderVariables s;
        SpinelSiteFractions f;
        int mtFlag = 0, mgferFlag = 0, ownFlag = 0;
        OrderSpinel(Tk, {0, 0, 0, 1}, s, f, mtFlag);
        OrderSpinel(Tk, {1, 0, 0, 1}, s, f, mgferFlag);
        OrderSpinel(Tk, x, s, f, ownFlag);
        ASSERT_EQ(mtFlag, -1);
        ASSERT_EQ(mgferFlag, 0);
        ASSERT_EQ(ownFlag, 0);
        // Magnetite's sites are occupied, so its reference run is made.
        ASSERT_GT(f.TetFe3, 0.0);
        ASSERT_GT(f.OctFe3, 0.0);
        ASSERT_GT(f.OctFe2, 0.0);
    }
    Result r = activities(Tk, x);
    EXPECT_EQ(r.flag, -1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.a[i], 0.0) << kName[i];
    EXPECT_NE(r.formula, kOldFormula);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
