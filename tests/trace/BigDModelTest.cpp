#include "trace/BigDModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "common/Flags.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"
#include "trace/BigDTables.h"

namespace orva {
namespace {

constexpr double kT = 1473.15;  // K

// A tholeiitic basalt (wt%, OxideIndex order), every oxide the model reads
// present. Worked by hand from it: the cation fractions give the network
// formers NF = 0.51857012, the modifiers NM = 0.43018336, X(Ti) = 0.01054198,
// L(Si) = 0.90117726 and the modifying aluminium L(Al) = 0.26494732.
constexpr double kBasalt[15] = {50.0, 1.5, 15.0, 1.5, 0.05, 9.0, 0.2, 8.0,
                                11.0, 2.5, 0.5, 0.2, 0.5, 0.0, 0.0};
constexpr double kNM = 0.4301833588943975;

// Phases written by the mineral options 1, 2, 3, 5, 6, 7, 8.
enum Phase { Olivine = 1, Plagioclase = 2, LowCaPx = 4, HiCaPx = 5, RhombOxide = 6, Spinel = 7,
             HemIlm = 12, MtUsp = 13, Ilmenite = 17, Apatite = 25 };
// Trace elements used below.
enum Element { Sc = 3, Ti = 4, Cr = 6, Co = 7, Ni = 8, Sr = 11, Y = 12, Zr = 13, Nb = 14, Ba = 16, La = 17,
               Eu = 21, Gd = 22, Tb = 23, Dy = 24, Lu = 29, Hf = 30, Ta = 31, Pb = 32 };

const char* const kReport =
    "Unexpected error in subroutine BigD.\nTry disabling BigD through the Trace Element Menu.\n   ....Aborting";

void expectRel(double actual, double expected, double rel, const std::string& what) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << what;
}

class BigDModelTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadBigDConstants();
        for (int i = 1; i <= 15; ++i) liquid(i) = kBasalt[i - 1];
        PyxTiO2.fill(1.0);
    }

    void options(std::initializer_list<int> on) {
        BigDOption.clear();
        for (int i : on) BigDOption(i) = true;
    }

    // BigD with the ratios X1 = X2 (orthopyroxene, pigeonite), X3 (augite)
    // and X4 (magnetite).
    void run(double x1 = 0.8, double x3 = 0.75, double x4 = 0.3, double Tk = kT) {
        double X1 = x1, X2 = x1, X3 = x3, X4 = x4;
        BigD(Tk, 1000.0, liquid, X1, X2, X3, X4);
    }

    Array1<Real, 1, 15> liquid;
};

constexpr std::initializer_list<int> kAllMinerals = {1, 2, 3, 5, 6, 7, 8};

// Coefficients worked by hand from the tables for the basalt at 1473.15 K,
// with every mineral selected, orthopyroxene's Ti from the titanium equation
// (option 9) and augite's Sc by the lattice equation (option 14 off; option
// 13 on). X3 = 0.75 makes the model augite Ca 0.25, Mg 0.1875, Fe 0.0625 of
// its cations, so Q = 0.54355938.
TEST_F(BigDModelTest, CoefficientsOfABasaltWorkedByHand) {
    options({1, 2, 3, 5, 6, 7, 8, 9, 13});
    run();
    EXPECT_FALSE(AbortFlag);
    struct Case {
        int element, phase;
        double expected;
        const char* formula;
    };
    const Case cases[] = {
        {Ni, Olivine, 15.099137388915937, "exp(11230/T - 5.7) / NM * L(Si)^0.5"},
        {Sr, Plagioclase, 0.9746254704400014, "exp(16787/T - 9.4) / NM * (L(Si) L(Al))^2"},
        {Sc, HiCaPx, 1.7063821690172492, "exp(5304/T - 3.3) * Q / NM"},
        {Ti, LowCaPx, 0.3370855708986764, "titanium equation with Ca = 0, over X(Ti)"},
        {Cr, Spinel, 160.49610899604448, "exp(11261/T - 1.8) * 0.2 / NM"},
        {Cr, RhombOxide, 25.570491681200313, "11 / NM"},
        {Eu, Olivine, 0.0019180307796807486, "equal Eu rows: exp(-7.1) / NM"},
        {Eu, Plagioclase, 1.309935078272944, "first Eu row wins: exp(2779/T - 2.46) / NM"},
        {Co, Olivine, std::exp(-0.71) / kNM, "generic row"},
        {Y, Spinel, 0.0039, "magnetite Y is the table's B"},
        {Lu, RhombOxide, 0.029, "ilmenite Lu is the table's B"},
        {Zr, Spinel, 2.5262935268865387, "quadratic in magnetite's D(Ti) = 22.1171123"},
    };
    for (const Case& c : cases) expectRel(PartitionCoef(c.element, c.phase), c.expected, 1e-12, c.formula);
    // Augite's Ti from the titanium equation with its own Ca fraction.
    expectRel(PartitionCoef(Ti, HiCaPx), 0.4320605708986762, 1e-12, "augite D(Ti)");
    // Apatite takes up no Co, Pb, Nb, Ta or Ba: exp(-20)/NM falls under 1e-6.
    for (int e : {Co, Pb, Nb, Ta, Ba}) EXPECT_EQ(PartitionCoef(e, Apatite), 0.0) << e;
}

// Orthopyroxene with the entered TiO2 (option 10) and augite with its
// entered TiO2 (option 14): Sc, Y and REE follow D(Ti). PyxTiO2 = 1 gives
// D(Ti) opx = 0.63499103 and augite 0.66439735.
TEST_F(BigDModelTest, PyroxenesFromTheirEnteredTiO2) {
    options({3, 5, 10, 14});
    run();
    const double dOpx = 0.634991027239691, dAug = 0.6643973523472779;
    expectRel(PartitionCoef(Ti, LowCaPx), dOpx, 1e-12, "opx D(Ti)");
    expectRel(PartitionCoef(Sc, LowCaPx), 7.1 * dOpx + 0.35, 1e-12, "opx Sc");
    expectRel(PartitionCoef(Lu, LowCaPx), 1.15 * dOpx, 1e-12, "opx Lu");
    expectRel(PartitionCoef(Zr, LowCaPx), 0.255 * dOpx, 1e-12, "opx Zr");
    expectRel(PartitionCoef(Ti, HiCaPx), dAug, 1e-12, "augite D(Ti)");
    expectRel(PartitionCoef(Sc, HiCaPx), 5.5367841905126784, 1e-12, "augite Sc");
    expectRel(PartitionCoef(La, HiCaPx), 0.11884033668022459, 1e-12, "augite La");
    expectRel(PartitionCoef(Nb, HiCaPx), 0.025447099389196558, 1e-12, "augite Nb = 0.038 D + 0.0002");
    expectRel(PartitionCoef(Zr, HiCaPx), 0.3288957291947975, 1e-12, "augite Zr");
    // Tb is the mean of Gd and Dy as written.
    EXPECT_EQ(PartitionCoef(Tb, LowCaPx), (PartitionCoef(Gd, LowCaPx) + PartitionCoef(Dy, LowCaPx)) / 2.0);
}

// A low entered TiO2 drives augite's quadratic Sc, La and Zr negative; the
// final bound makes them 0 while the positive rows stay.
TEST_F(BigDModelTest, NegativeQuadraticsOfAugiteBecomeZero) {
    options({5, 14});
    PyxTiO2(3) = 0.02;  // D(Ti) = 0.01332163: Sc -0.036, La -0.0012, Zr -0.0159
    run();
    EXPECT_EQ(PartitionCoef(Sc, HiCaPx), 0.0);
    EXPECT_EQ(PartitionCoef(La, HiCaPx), 0.0);
    EXPECT_EQ(PartitionCoef(Zr, HiCaPx), 0.0);
    expectRel(PartitionCoef(Lu, HiCaPx), 0.02289861708141335, 1e-12, "augite Lu");
    expectRel(PartitionCoef(Nb, HiCaPx), 0.0007062218734790916, 1e-12, "augite Nb");
}

// Orthopyroxene selected with neither Ti option: no Ti in the model mineral,
// so D(Ti) and everything that follows it is 0; only the first Eu row keeps
// its generic value.
TEST_F(BigDModelTest, OrthopyroxeneWithoutTiOptions) {
    PartitionCoef.fill(0.5);
    options({3});
    run();
    for (int e : {Ti, Sc, Y, Zr, Nb, Hf, Ta, La, Gd, Tb, Dy, Lu}) EXPECT_EQ(PartitionCoef(e, LowCaPx), 0.0) << e;
    expectRel(PartitionCoef(Eu, LowCaPx), 0.012076954190086623, 1e-12, "exp(-5.26) / NM");
    // Without option 10 the typical TiO2 cancels out of the model mineral.
    Array2<Real, 1, 40, 1, 38> before = PartitionCoef;
    PyxTiO2(1) = 3.0;
    run();
    for (int e = 1; e <= 40; ++e) EXPECT_EQ(PartitionCoef(e, LowCaPx), before(e, LowCaPx)) << e;
    // With it, the unscaled TiO2 weighs against the rest.
    options({3, 10});
    run();
    const double d1 = PartitionCoef(Ti, LowCaPx);
    PyxTiO2(1) = 1.0;
    run();
    EXPECT_GT(d1, PartitionCoef(Ti, LowCaPx));
}

// Both options of a pair: the entered TiO2 enters the composition, then the
// equation replaces the Ti fraction, and Sc follows that Ti.
TEST_F(BigDModelTest, BothTiOptionsOfAPairTakeTheEquation) {
    options({3, 9, 10});
    run();
    const double d = 0.3370855708986764;  // the equation's D(Ti), as with option 9 alone
    expectRel(PartitionCoef(Ti, LowCaPx), d, 1e-12, "opx D(Ti)");
    expectRel(PartitionCoef(Sc, LowCaPx), 7.1 * d + 0.35, 1e-12, "opx Sc");
}

class BigDInvarianceTest : public BigDModelTest {
protected:
    Array2<Real, 1, 40, 1, 38> tableFor(double x1 = 0.8, double x3 = 0.75, double x4 = 0.3) {
        PartitionCoef.clear();
        run(x1, x3, x4);
        EXPECT_FALSE(AbortFlag);
        return PartitionCoef;
    }
    static bool same(const Array2<Real, 1, 40, 1, 38>& a, const Array2<Real, 1, 40, 1, 38>& b) {
        for (int e = 1; e <= 40; ++e)
            for (int p = 1; p <= 38; ++p)
                if (a(e, p) != b(e, p)) return false;
        return true;
    }
};

// Only cation fractions enter: scaling the liquid changes nothing, and nor
// do the oxides the model leaves out; MnO counts among the modifiers.
TEST_F(BigDInvarianceTest, OnlyTheCationFractionsOfTheReadOxidesMatter) {
    for (auto on : {std::initializer_list<int>{1, 2, 3, 5, 6, 7, 8, 9, 13},
                    std::initializer_list<int>{1, 2, 3, 5, 6, 7, 8, 10, 14}}) {
        options(on);
        const auto base = tableFor();

        for (int i = 1; i <= 15; ++i) liquid(i) = 2.0 * kBasalt[i - 1];
        EXPECT_TRUE(same(tableFor(), base)) << "doubled liquid";

        for (int i = 1; i <= 15; ++i) liquid(i) = kBasalt[i - 1];
        liquid(5) = 3.0;   // Cr2O3
        liquid(13) = 6.0;  // H2O
        liquid(14) = 1.0;  // CO2
        liquid(15) = 0.2;  // S
        EXPECT_TRUE(same(tableFor(), base)) << "ignored oxides";

        liquid(7) = 0.5;  // MnO
        EXPECT_FALSE(same(tableFor(), base)) << "MnO";
        liquid(7) = kBasalt[6];
    }
}

// An oxide of exactly 0 counts as 0.1 of the array's unit: a liquid without
// P2O5 is the same as one with 0.1 wt% of it.
TEST_F(BigDInvarianceTest, AbsentOxideCountsAsATenth) {
    options(kAllMinerals);
    liquid(12) = 0.1;
    const auto withTenth = tableFor();
    liquid(12) = 0.0;
    EXPECT_TRUE(same(tableFor(), withTenth));
}

// The ratios are clamped in place: X1 to 0.1..0.9, the others only from
// above; exactly 0 means 0.6. A clamped ratio gives the clamped value's
// coefficients.
TEST_F(BigDInvarianceTest, RatioClamps) {
    struct Case {
        double in1, in2, in3, in4;
        double out1, out2, out3, out4;
        const char* guards;
    };
    const Case cases[] = {
        {0.05, 0.05, 0.05, 0.05, 0.1, 0.05, 0.05, 0.05, "only X1 has a lower bound"},
        {0.5, 0.95, 0.5, 0.5, 0.5, 0.9, 0.5, 0.5, "X2 clamped alone, X1 untouched"},
        {0.0, 0.0, 0.0, 0.0, 0.6, 0.6, 0.6, 0.6, "exact zero becomes 0.6"},
        {1.5, 0.9, 1.2, 0.91, 0.9, 0.9, 0.9, 0.9, "upper bound 0.9"},
        {-0.2, -0.2, -0.2, -0.2, 0.1, -0.2, -0.2, -0.2, "negatives pass but X1's"},
    };
    options({});
    for (const Case& c : cases) {
        double X1 = c.in1, X2 = c.in2, X3 = c.in3, X4 = c.in4;
        BigD(kT, 1.0, liquid, X1, X2, X3, X4);
        EXPECT_EQ(X1, c.out1) << c.guards;
        EXPECT_EQ(X2, c.out2) << c.guards;
        EXPECT_EQ(X3, c.out3) << c.guards;
        EXPECT_EQ(X4, c.out4) << c.guards;
    }
    options({3, 5, 7, 10, 14});
    EXPECT_TRUE(same(tableFor(0.05, 0.95, 1.5), tableFor(0.1, 0.9, 0.9)));
    EXPECT_FALSE(same(tableFor(0.2, 0.05, 0.05), tableFor(0.2, 0.1, 0.1))) << "X3, X4 have no lower bound";
}

// A prepared table: BigD rewrites the selected minerals' phases, copies
// Spinel to Mt-Usp and Rhomb Oxide to Hem-Ilm and Ilmenite, and bounds every
// cell of the table, also those it does not model.
TEST_F(BigDModelTest, CopiesAndBoundsOverAPreparedTable) {
    PartitionCoef.fill(0.5);
    struct Cell {
        int e, p;
        double in, out;
        const char* guards;
    };
    const Cell cells[] = {
        {1, 3, 10000.5, 10000.0, "above 10000 capped"},
        {2, 3, 10000.0, 10000.0, "exactly 10000 kept"},
        {3, 11, 1e-6, 1e-6, "exactly 1e-6 kept"},
        {4, 11, 9.9e-7, 0.0, "below 1e-6 to 0"},
        {5, 38, -0.5, 0.0, "negative to 0"},
        {40, 4, 50000.0, 10000.0, "unselected orthopyroxene bounded too"},
    };
    for (const Cell& c : cells) PartitionCoef(c.e, c.p) = c.in;
    PartitionCoef(Ni, MtUsp) = 3.0;
    PartitionCoef(Ni, HemIlm) = 3.0;
    options({1, 6, 7});
    run();
    EXPECT_FALSE(AbortFlag);
    for (const Cell& c : cells) EXPECT_EQ(PartitionCoef(c.e, c.p), c.out) << c.guards;
    for (int e = 1; e <= 40; ++e) {
        EXPECT_EQ(PartitionCoef(e, MtUsp), PartitionCoef(e, Spinel)) << e;
        EXPECT_EQ(PartitionCoef(e, HemIlm), PartitionCoef(e, RhombOxide)) << e;
        EXPECT_EQ(PartitionCoef(e, Ilmenite), PartitionCoef(e, RhombOxide)) << e;
    }
    // Orthopyroxene is not selected: its phase keeps its values.
    for (int e = 1; e <= 39; ++e) EXPECT_EQ(PartitionCoef(e, LowCaPx), 0.5) << e;
    // Cl, F, Re..Cu are never written by the model.
    for (int e : {1, 2, 35, 36, 37, 38, 39, 40}) EXPECT_EQ(PartitionCoef(e, Olivine), 0.5) << e;
    for (int p : {Olivine, RhombOxide, Spinel}) {
        EXPECT_EQ(PartitionCoef(Tb, p), (PartitionCoef(Gd, p) + PartitionCoef(Dy, p)) / 2.0) << p;
        EXPECT_GT(PartitionCoef(Gd, p), 0.0) << p;
    }
}

// Eu takes the first row only when it is strictly greater than the second.
TEST_F(BigDModelTest, EuropiumTakesTheLargerRow) {
    options({1});
    const double second = std::exp(-7.1) / kNM;
    struct Case {
        double firstB, expected;
        const char* guards;
    };
    const Case cases[] = {
        {-7.1, second, "equal rows"},
        {-7.1 + 1e-9, std::exp(-7.1 + 1e-9) / kNM, "first larger by a hair wins"},
        {-7.2, second, "first smaller"},
    };
    for (const Case& c : cases) {
        BigDCoefB(1, 29) = c.firstB;
        run();
        expectRel(PartitionCoef(Eu, Olivine), c.expected, 1e-13, c.guards);
    }
    BigDCoefB(1, 29) = -7.1 + 1e-9;
    run();
    EXPECT_GT(PartitionCoef(Eu, Olivine), second);
}

// Pigeonite (option 4, with its Ti options 11 and 12) writes nothing: only
// the copies and the bounds happen.
TEST_F(BigDModelTest, PigeoniteAloneWritesNothing) {
    PartitionCoef.fill(0.25);
    PartitionCoef(Ni, Spinel) = 4.0;
    options({4, 11, 12});
    run();
    for (int e = 1; e <= 40; ++e) {
        for (int p = 1; p <= 38; ++p) {
            const double expected = (e == Ni && (p == Spinel || p == MtUsp)) ? 4.0 : 0.25;
            EXPECT_EQ(PartitionCoef(e, p), expected) << e << "," << p;
        }
    }
}

// A fault ends the call with the model's own report; the table is left as it
// was (no copy, no bound), whatever ReportErrors says.
TEST_F(BigDModelTest, FaultReportsAndLeavesTheTable) {
    PartitionCoef.fill(0.5);
    PartitionCoef(1, 3) = 20000.0;
    PartitionCoef(Ni, Spinel) = 4.0;
    ReportErrors = false;
    options(kAllMinerals);
    run(0.8, 0.75, 0.3, 0.0);  // T = 0: A/T of a zero A is undefined
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, kReport);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(PartitionCoef(1, 3), 20000.0);
    EXPECT_EQ(PartitionCoef(Ni, MtUsp), 0.5);
    EXPECT_EQ(PartitionCoef(Ni, Olivine), 0.5);

    // Untrapped, the fault reaches the caller.
    TrapErrors = false;
    AbortFlag = false;
    EXPECT_THROW(run(0.8, 0.75, 0.3, 0.0), Fault);
    EXPECT_FALSE(AbortFlag);
}

}  // namespace
}  // namespace orva
