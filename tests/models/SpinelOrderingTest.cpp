#include "models/SpinelOrdering.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/Fault.h"
#include "common/Flags.h"
#include "models/SpinelModel.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using Composition = SpinelComposition;

struct Ordering {
    SpinelOrderVariables s;
    SpinelSiteFractions f;
    int flag = 99;
};

// One run; the ordering variables and fractions start as the given
// sentinels so that what the routine leaves alone shows.
Ordering order(double Tk, const Composition& x, double sentinel = -7.0) {
    Ordering o;
    o.s = {sentinel, sentinel, sentinel, sentinel};
    double* fr[] = {&o.f.TetMg, &o.f.TetFe2, &o.f.TetAl, &o.f.TetFe3, &o.f.TetCr, &o.f.OctMg,
                    &o.f.OctFe2, &o.f.OctAl, &o.f.OctFe3, &o.f.OctTi, &o.f.OctCr};
    for (double* p : fr) *p = sentinel;
    OrderSpinel(Tk, x, o.s, o.f, o.flag);
    return o;
}

double xlnx(double x) { return x > 0.0 ? x * std::log(x) : 0.0; }

// Gibbs energy of ordering at fixed composition, kcal/mol, with the ordering
// routine's gas constant: the linear terms of the ordering variables, minus
// the quadratic part of the model's energy polynomial, plus ideal mixing on
// one tetrahedral and two octahedral sites. The coefficient of sAl is
// hercynite's constant, that of sMg follows from the constants of the Mg
// end-members (mgtnt - usp = 2 Xmg; mgfer - mt = Xmg - sMg); that of sFe3,
// 7.95, belongs to the Fe2+-Fe3+ exchange alone. The exchange equilibria of
// the routine are the conditions dG/ds = 0 of this function.
double orderingEnergy(double Tk, const Composition& x, double sMg, double sAl, double sFe3) {
    const double sCr = x.Xcr;
    const double gMg = (SpinelConstantCoef(6) - SpinelConstantCoef(3)) / 2.0 + SpinelConstantCoef(4) -
                       SpinelConstantCoef(7);
    const double gAl = SpinelConstantCoef(5);
    const double gFe3 = 7.95;
    const double v[9] = {0.0, x.Xmg, x.Xcr, x.Xti, x.Xfe3, sMg, sAl, sCr, sFe3};
    double q = 0.0;
    for (int j = 1; j <= 8; ++j)
        for (int k = j; k <= 8; ++k) q += SpinelQuadraticCoef(j, k) * v[j] * v[k];
    const double XAl = 1.0 - x.Xcr - x.Xti - x.Xfe3;
    const double tet[] = {(x.Xmg + sMg) / 2.0, x.Xti - x.Xmg / 2.0 - sMg / 2.0 + sAl + sCr + sFe3,
                          XAl - sAl, x.Xfe3 - sFe3, x.Xcr - sCr};
    const double oct[] = {(x.Xmg - sMg) / 4.0,
                          (2.0 - x.Xmg + sMg - 2.0 * sAl - 2.0 * sCr - 2.0 * sFe3) / 4.0,
                          (XAl + sAl) / 2.0, (x.Xfe3 + sFe3) / 2.0, x.Xti / 2.0, (x.Xcr + sCr) / 2.0};
    double mixing = 0.0;
    for (double t : tet) mixing += xlnx(t);
    for (double o : oct) mixing += 2.0 * xlnx(o);
    return gMg * sMg + gAl * sAl + gFe3 * sFe3 - q + 0.001987 * Tk * mixing;
}

double tetSum(const SpinelSiteFractions& f) { return f.TetMg + f.TetFe2 + f.TetAl + f.TetFe3 + f.TetCr; }
double octSum(const SpinelSiteFractions& f) {
    return f.OctMg + f.OctFe2 + f.OctAl + f.OctFe3 + f.OctTi + f.OctCr;
}

class SpinelOrderingTest : public test::CleanState {};

TEST_F(SpinelOrderingTest, SitesAreFullAndCrStaysOctahedralWhateverTheCallerPassesIn) {
    const struct {
        double Tk;
        Composition x;
    } cases[] = {
        {1300, {0.5, 0.2, 0.1, 0.15}}, {1000, {0.3, 0.1, 0.2, 0.3}}, {1600, {0.9, 0.4, 0.05, 0.05}},
        {1300, {0.0, 0.0, 0.0, 0.0}},  {1300, {1.0, 0.0, 0.0, 0.0}}, {1300, {1.0, 1.0, 0.0, 0.0}},
        {1300, {1.0, 0.0, 0.0, 1.0}},  {1300, {0.0, 0.0, 1.0, 0.0}}, {1300, {0.0, 1.0, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tk << " K, " << c.x.Xmg << " " << c.x.Xcr << " " << c.x.Xti
                                        << " " << c.x.Xfe3);
        Ordering a = order(c.Tk, c.x, -7.0);
        Ordering b = order(c.Tk, c.x, 3.0);
        EXPECT_EQ(a.flag, 0);
        EXPECT_NEAR(tetSum(a.f), 1.0, 1e-12);
        EXPECT_NEAR(octSum(a.f), 1.0, 1e-12);
        EXPECT_EQ(a.s.sCr, c.x.Xcr);
        EXPECT_EQ(a.f.TetCr, 0.0);
        EXPECT_EQ(a.f.OctCr, c.x.Xcr);
        EXPECT_EQ(a.f.OctTi, c.x.Xti / 2.0);
        // Every run starts from its own start values.
        EXPECT_EQ(a.s.sMg, b.s.sMg);
        EXPECT_EQ(a.s.sAl, b.s.sAl);
        EXPECT_EQ(a.s.sFe3, b.s.sFe3);
        EXPECT_EQ(a.f.TetFe2, b.f.TetFe2);
        EXPECT_EQ(a.f.OctFe2, b.f.OctFe2);
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The exchange constants of the routine are written out by hand; the energy
// polynomial of the activity model is a table. If the two disagree anywhere
// (a mistyped coefficient in G1, G2 or G4, or in the table), the state the
// routine finds is no longer the minimum of the ordering energy.
TEST_F(SpinelOrderingTest, OrderedStateMinimisesTheOrderingEnergy) {
    enum class Freedom { All, SAlOnly, SFe3Only, MgAlLine, MgFe3Line };
    const struct {
        const char* what;
        double Tk;
        Composition x;
        Freedom freedom;
    } cases[] = {
        {"Cr-Ti-Fe3+ bearing, Mg-rich", 1000, {0.5, 0.2, 0.1, 0.15}, Freedom::All},
        {"Cr-Ti-Fe3+ bearing, Mg-rich", 1300, {0.5, 0.2, 0.1, 0.15}, Freedom::All},
        {"Fe-rich titanomagnetite", 1000, {0.3, 0.1, 0.2, 0.3}, Freedom::All},
        {"Fe-rich titanomagnetite", 1600, {0.3, 0.1, 0.2, 0.3}, Freedom::All},
        {"Mg-Al spinel with Cr", 1300, {0.8, 0.3, 0.05, 0.1}, Freedom::All},
        {"Mg-Al spinel with Cr", 1600, {0.8, 0.3, 0.05, 0.1}, Freedom::All},
        {"Ti-rich", 1300, {0.2, 0.05, 0.3, 0.3}, Freedom::All},
        {"Mg-chromite-rich", 1000, {0.9, 0.4, 0.05, 0.05}, Freedom::All},
        {"magnetite-rich", 1300, {0.1, 0.05, 0.1, 0.5}, Freedom::All},
        {"Mg-ferrite-rich, Cr- and Ti-free", 1300, {0.7, 0.0, 0.0, 0.7}, Freedom::All},
        {"hercynite: only Al can move", 1300, {0.0, 0.0, 0.0, 0.0}, Freedom::SAlOnly},
        {"magnetite: only Fe3+ can move", 1300, {0.0, 0.0, 0.0, 1.0}, Freedom::SFe3Only},
        {"MgAl2O4: Mg and Al trade places", 1300, {1.0, 0.0, 0.0, 0.0}, Freedom::MgAlLine},
        {"MgAl2O4: Mg and Al trade places", 1800, {1.0, 0.0, 0.0, 0.0}, Freedom::MgAlLine},
        {"MgFe2O4: Mg and Fe3+ trade places", 1300, {1.0, 0.0, 0.0, 1.0}, Freedom::MgFe3Line},
        // Nearly Fe2+-free aluminous spinels of a tholeiite's composition
        // search, where the plain sweeps swing between two states for good.
        {"Mg-Al spinel, a little Cr and Fe3+", 1208.15, {0.9703, 0.0917, 0.0002, 0.0416}, Freedom::All},
        {"Mg-Al spinel, a little Ti and Fe3+", 1208.15, {0.9986, 0.0141, 0.0466, 0.0569}, Freedom::All},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.Tk << " K");
        Ordering o = order(c.Tk, c.x);
        ASSERT_EQ(o.flag, 0);
        // Base point and the directions (dsMg, dsAl, dsFe3) open to it. For
        // the Fe2+-free Mg end-members the base point is put on the line
        // sMg = 2 s - 1 that the routine follows one sweep behind.
        double base[3] = {o.s.sMg, o.s.sAl, o.s.sFe3};
        std::vector<std::array<double, 3>> directions;
        switch (c.freedom) {
            case Freedom::All:
                directions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0}, {0, 1, 1}, {1, 0, -1}};
                break;
            case Freedom::SAlOnly: directions = {{0, 1, 0}}; break;
            case Freedom::SFe3Only: directions = {{0, 0, 1}}; break;
            case Freedom::MgAlLine:
                base[0] = 2.0 * o.s.sAl - 1.0;
                base[2] = 0.0;
                directions = {{2, 1, 0}};
                break;
            case Freedom::MgFe3Line:
                base[0] = 2.0 * o.s.sFe3 - 1.0;
                base[1] = 0.0;
                directions = {{2, 0, 1}};
                break;
        }
        auto G = [&](const std::array<double, 3>& d, double t) {
            return orderingEnergy(c.Tk, c.x, base[0] + t * d[0], base[1] + t * d[1], base[2] + t * d[2]);
        };
        for (const auto& d : directions) {
            SCOPED_TRACE(testing::Message() << "direction " << d[0] << " " << d[1] << " " << d[2]);
            const double h = 1e-6;
            double slope = (G(d, h) - G(d, -h)) / (2 * h);
            EXPECT_NEAR(slope, 0.0, 2e-4);
            const double G0 = G(d, 0.0);
            EXPECT_GT(G(d, 1e-3), G0);
            EXPECT_GT(G(d, -1e-3), G0);
        }
    }
}

// The start and update rules of the three Fe2+-free Mg end-members hold only
// at exactly those compositions; a hair away the general exchanges apply.
// Those move Mg only through Fe2+, so their sweeps barely move a nearly
// Fe2+-free spinel from its normal start; the state where the exchanges are
// at equilibrium is the pure end-member's own disorder.
TEST_F(SpinelOrderingTest, OnlyExactMgEndmemberCompositionsTakeTheirOwnExchange) {
    Ordering pure = order(1300, {1.0, 0.0, 0.0, 0.0});
    Ordering near = order(1300, {0.9999999, 0.0, 0.0, 0.0});
    ASSERT_EQ(pure.flag, 0);
    ASSERT_EQ(near.flag, 0);
    // Pure MgAl2O4: Mg-Al inversion of about a third at 1300 K, and no Fe2+
    // on either site once the run has settled.
    EXPECT_GT(pure.f.TetAl, 0.2);
    EXPECT_NEAR(pure.f.TetMg, pure.s.sAl, 1e-6);
    EXPECT_EQ(pure.f.TetAl, 1.0 - pure.s.sAl);
    EXPECT_NEAR(pure.f.OctMg, (1.0 - pure.s.sAl) / 2.0, 1e-6);
    EXPECT_EQ(pure.f.OctAl, (1.0 + pure.s.sAl) / 2.0);
    EXPECT_NEAR(pure.f.TetFe2, 0.0, 1e-15);
    EXPECT_NEAR(pure.f.OctFe2, 0.0, 1e-15);
    // A hair less Mg: a trace of Fe2+ on both sites, and the inversion of the
    // pure spinel.
    EXPECT_GT(near.f.TetFe2, 0.0);
    EXPECT_GT(near.f.OctFe2, 0.0);
    EXPECT_NEAR(near.f.TetAl, pure.f.TetAl, 1e-5);

    Ordering mgfer = order(1300, {1.0, 0.0, 0.0, 1.0});
    ASSERT_EQ(mgfer.flag, 0);
    EXPECT_EQ(mgfer.f.TetFe3, 1.0 - mgfer.s.sFe3);
    EXPECT_NEAR(mgfer.f.TetMg, mgfer.s.sFe3, 1e-6);
    EXPECT_GT(mgfer.f.TetFe3, 0.5);  // mostly inverse
    EXPECT_NEAR(order(1300, {0.9999999, 0.0, 0.0, 1.0}).f.TetFe3, mgfer.f.TetFe3, 1e-5);

    Ordering mgcmt = order(1300, {1.0, 1.0, 0.0, 0.0});
    ASSERT_EQ(mgcmt.flag, 0);
    EXPECT_EQ(mgcmt.f.TetMg, 1.0);
    EXPECT_EQ(mgcmt.f.TetFe2, 0.0);
    EXPECT_EQ(mgcmt.f.OctMg, 0.0);
}

TEST_F(SpinelOrderingTest, PureFeEndmembersOrderAsTheirOwnExchangesSay) {
    // Hercynite: no Mg to move, Fe2+ and Al share the sites.
    Ordering hrcn = order(1300, {0.0, 0.0, 0.0, 0.0});
    ASSERT_EQ(hrcn.flag, 0);
    EXPECT_NEAR(hrcn.s.sMg, 0.0, 1e-15);
    EXPECT_NEAR(hrcn.f.TetFe2, hrcn.s.sAl, 1e-15);
    EXPECT_EQ(hrcn.f.OctAl, (1.0 + hrcn.s.sAl) / 2.0);
    EXPECT_GT(hrcn.f.TetFe2, 0.8);  // mostly normal
    // Magnetite: mostly inverse, Fe3+ tetrahedral.
    Ordering mt = order(1300, {0.0, 0.0, 0.0, 1.0});
    ASSERT_EQ(mt.flag, 0);
    EXPECT_EQ(mt.f.TetFe3, 1.0 - mt.s.sFe3);
    EXPECT_EQ(mt.f.OctFe3, (1.0 + mt.s.sFe3) / 2.0);
    EXPECT_GT(mt.f.TetFe3, 0.9);
}

// A composition whose Gauss-Seidel sweeps creep (this one still moves sMg by
// ~1e-7 per sweep at the 101st): the last sweep's state is returned as a
// success, close to the equilibrium though not within the tolerance.
// An Mg-ferrite-rich spinel whose plain sweeps have not settled after their
// limit: the halved steps that follow settle it, and nothing tells the
// caller either way.
TEST_F(SpinelOrderingTest, ASolveTheSweepsCannotSettleIsSettledSilently) {
    const Composition x{0.7, 0.0, 0.0, 0.7};
    Ordering o = order(1000, x);
    EXPECT_EQ(o.flag, 0);
    EXPECT_NEAR(tetSum(o.f), 1.0, 1e-12);
    EXPECT_NEAR(octSum(o.f), 1.0, 1e-12);
    const double h = 1e-6;
    double slope = (orderingEnergy(1000, x, o.s.sMg + h, o.s.sAl, o.s.sFe3) -
                    orderingEnergy(1000, x, o.s.sMg - h, o.s.sAl, o.s.sFe3)) /
                   (2 * h);
    EXPECT_NEAR(slope, 0.0, 1e-5);
}

// The composition search and the minimiser's Hessian take difference
// quotients of the activities over steps of 1e-6 and 1e-7: the state must
// follow the composition smoothly at that scale, and not by the amount that
// the sweeps' stopping test leaves (about 1e-6 of each variable, jumping
// with the number of sweeps).
TEST_F(SpinelOrderingTest, TheStateFollowsTheCompositionSmoothlyAtTheSearchesSteps) {
    const struct {
        const char* what;
        double Tk;
        Composition x;
    } cases[] = {
        {"Ti-magnetite of a tholeiite", 1333.15, {0.312, 0.0237, 0.655, 0.261}},
        {"Cr-spinel", 1473.15, {0.55, 0.45, 0.02, 0.08}},
        {"Mg-Al spinel, a little Ti and Fe3+", 1208.15, {0.9986, 0.0141, 0.0466, 0.0569}},
        {"magnetite-rich", 1300, {0.1, 0.05, 0.1, 0.5}},
        {"magnesioferrite-rich, Fe2+-poor", 1578.15, {1.04213, 0.0729136, 0.0425213, 0.772049}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "variable " << k);
            auto at = [&](double h) {
                Composition y = c.x;
                double* v[] = {&y.Xmg, &y.Xcr, &y.Xti, &y.Xfe3};
                *v[k] += h;
                Ordering o = order(c.Tk, y);
                EXPECT_EQ(o.flag, 0);
                return std::array<double, 3>{o.s.sMg, o.s.sAl, o.s.sFe3};
            };
            const auto s0 = at(0.0), s1 = at(1e-7), s2 = at(2e-7), sWide = at(1e-4);
            for (int j = 0; j < 3; ++j) {
                const double near1 = (s1[j] - s0[j]) / 1e-7, near2 = (s2[j] - s0[j]) / 2e-7;
                const double wide = (sWide[j] - s0[j]) / 1e-4;
                EXPECT_NEAR(near1, near2, 1e-4 * (1.0 + std::fabs(wide)));
                EXPECT_NEAR(near1, wide, 2e-2 * (1.0 + std::fabs(wide)));
            }
        }
    }
}

// The state found holds the three exchange equilibria of the sweeps to the
// arithmetic's precision, not only to their stopping test (a sweep moving
// no variable by more than 1e-6 of its value), for compositions whose sweeps
// settle and for ones whose sweeps creep.
TEST_F(SpinelOrderingTest, TheExchangesAreAtEquilibriumToTheLastDigits) {
    const struct {
        double Tk;
        Composition x;
    } cases[] = {
        {1333.15, {0.312, 0.0237, 0.655, 0.261}}, {1000, {0.3, 0.1, 0.2, 0.3}},
        {1600, {0.9, 0.4, 0.05, 0.05}},           {1208.15, {0.9703, 0.0917, 0.0002, 0.0416}},
        {1000, {0.7, 0.0, 0.0, 0.7}},             {1300, {0.05, 0.02, 0.5, 0.2}},
        // Magnesioferrite-rich spinels poor in Fe2+ (1 + Xti - Xmg of 4e-4
        // and 1e-3), whose sweeps creep off the sites, to a tetrahedral
        // Fe3+ below 0, and stay there: their composition searches at the
        // hematite-magnetite buffer found no activities.
        {1578.15, {1.04213, 0.0729136, 0.0425213, 0.772049}},
        {1473.15, {1.01648, 0.168356, 0.017403, 0.699666}},
    };
    const double R = 0.001987;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tk << " K, " << c.x.Xmg << " " << c.x.Xcr << " " << c.x.Xti
                                        << " " << c.x.Xfe3);
        const Ordering o = order(c.Tk, c.x);
        ASSERT_EQ(o.flag, 0);
        const double Xmg = c.x.Xmg, Xcr = c.x.Xcr, Xti = c.x.Xti, Xfe3 = c.x.Xfe3;
        const double sMg = o.s.sMg, sAl = o.s.sAl, sCr = o.s.sCr, sFe3 = o.s.sFe3;
        const SpinelSiteFractions& f = o.f;
        const double G1 = -4.25 - 4.3 * Xcr + 0.9 * Xfe3 + 0.65 * Xti - 1.6 * sMg + 2.5 * sAl + 7.5 * sCr -
                          2.9 * sFe3;
        const double G2 = -4.2 + 7.3 * Xmg + 0.7 * Xcr - 12.9 * Xti - 0.1 * Xfe3 + 1.25 * sMg - 9.0 * sAl -
                          10.6 * sCr - 9.1 * sFe3;
        const double G4 = 7.95 - 2.15 * Xmg + 6.3 * Xcr - 5.7 * Xti - 1.7 * Xfe3 - 1.45 * sMg - 9.1 * sAl -
                          18.0 * sCr;
        const double RT = R * c.Tk;
        EXPECT_NEAR(std::log(f.TetFe2 * f.OctMg / (f.TetMg * f.OctFe2)), G1 / RT, 1e-10);
        EXPECT_NEAR(std::log(f.TetAl * f.OctFe2 / (f.TetFe2 * f.OctAl)), G2 / RT, 1e-10);
        EXPECT_NEAR(std::log(f.TetFe3 * f.OctFe2 / (f.TetFe2 * f.OctFe3)), G4 / RT, 1e-10);
    }
}

// A Mg-Ti spinel with almost no Fe2+ (1 + Xti - Xmg = 5e-4) has two ordered
// states near 1370 K, 0.4 kcal/mol apart. Its sweeps creep towards the
// higher one without settling, and Newton's method from where they stop
// landed on the higher state up to an Xti and on the lower one 1e-6 past
// it: the activities jumped inside the searches' difference quotients. The
// state is the lower one on both sides, and follows the composition.
TEST_F(SpinelOrderingTest, ASpinelWithTwoOrderedStatesTakesTheLowerOnBothSides) {
    const double Tk = 1368.31;
    const Composition at{1.4704878, 1.0103157e-05, 0.47095301, 0.0049124872};
    // The higher state, settled: where the sweeps creep to.
    const double high[3] = {0.526436644948, 0.524157665813, 0.00351366654345};
    ASSERT_NEAR(orderingEnergy(Tk, at, high[0], high[1], high[2]), -8.7535, 1e-4);
    std::vector<Ordering> along;
    for (int i = -3; i <= 3; ++i) {
        Composition y = at;
        y.Xti += i * 1e-6;
        along.push_back(order(Tk, y));
        SCOPED_TRACE(testing::Message() << "Xti moved by " << i << "e-6");
        const Ordering& o = along.back();
        ASSERT_EQ(o.flag, 0);
        EXPECT_LT(orderingEnergy(Tk, y, o.s.sMg, o.s.sAl, o.s.sFe3), -9.15);
        EXPECT_NEAR(o.s.sMg, 0.2545, 1e-3);
    }
    for (std::size_t k = 1; k < along.size(); ++k) {
        EXPECT_NEAR(along[k].s.sMg, along[k - 1].s.sMg, 1e-5);
        EXPECT_NEAR(along[k].s.sAl, along[k - 1].s.sAl, 1e-5);
        EXPECT_NEAR(along[k].s.sFe3, along[k - 1].s.sFe3, 1e-6);
    }
}

// Near absolute zero the Fe2+-Fe3+ exchange constant of magnetite overflows.
TEST_F(SpinelOrderingTest, FaultEndsTheRunWithoutWritingSiteFractions) {
    Ordering o = order(4.0, {0.0, 0.0, 0.0, 1.0}, -7.0);
    EXPECT_EQ(o.flag, -1);
    // The variables hold the state at the fault (start values, then the
    // first sweep's sMg and sAl), the fractions the caller's values.
    EXPECT_NEAR(o.s.sMg, 0.0, 1e-12);
    EXPECT_NEAR(o.s.sAl, 0.0, 1e-12);
    EXPECT_EQ(o.s.sCr, 0.0);
    EXPECT_EQ(o.s.sFe3, 0.0);
    EXPECT_EQ(o.f.TetMg, -7.0);
    EXPECT_EQ(o.f.TetFe3, -7.0);
    EXPECT_EQ(o.f.OctCr, -7.0);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);

    TrapErrors = false;
    try {
        order(4.0, {0.0, 0.0, 0.0, 1.0});
        ADD_FAILURE() << "fault not passed on";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind(), FaultKind::Overflow);
    }
}

}  // namespace
}  // namespace orva
