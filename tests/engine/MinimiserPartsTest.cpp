// The pieces of the minimiser's Newton iteration: the layout and seeds of the
// unknowns, the constraint matrix, the gradient with the system sums, and the
// finite-difference Hessian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/MinimiserWork.h"
#include "engine/SolutionHessian.h"
#include "engine/Unknowns.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class MinimiserParts : public test::CleanState {
protected:
    static constexpr double Tk = 1473.15, Pb = 1000.0;

    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        MachinePrecision();
        Gibbs(Tk, Pb);
        for (int k = 1; k <= 15; ++k) BulkComponents(k) = k <= 12 ? 0.05 * k : 0.0;
    }

    Array1<Real, 0, 65> Nhat;
    Array1<bool, 0, 65> negative;
    Array1<Real, 0, 55> Gv;
};

TEST_F(MinimiserParts, SetNhatLaysOutTheListedPhasesAndSeedsThemFromTheLiquid) {
    // Olivine (2 end-members, one absent) then silica.
    NPhases = 2;
    PhaseList(1) = OlivinePhase;
    PhaseList(2) = SilicaPhase;
    PhaseCompX(OlivinePhase, 1) = 0.8;
    PhaseCompX(OlivinePhase, 2) = 0.0;
    PhaseCompX(SilicaPhase, 1) = 1.0;
    for (int k = 1; k <= 15; ++k) Nhat(k) = BulkComponents(k);
    Nhat(8) = 5e-6;  // little Mg2SiO4 left: the forsterite seed floors it
    int n = 0;
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    EXPECT_EQ(n, 18);
    EXPECT_EQ(Nhat(16), 1e-5 * 0.8);
    EXPECT_EQ(Nhat(17), 0.0);
    EXPECT_EQ(Nhat(18), 1e-5);
    EXPECT_EQ(Nhat(8), 1e-8);                        // floored: present in the bulk
    EXPECT_DOUBLE_EQ(Nhat(1), 0.05 - 1e-5);          // silica drawn from SiO2
    EXPECT_EQ(Nhat(13), 0.0);                        // absent from the bulk: no floor
    for (int i = 16; i <= 18; ++i) EXPECT_FALSE(negative(i));

    // A fractionating system that has lost its MgO still lists olivine (the
    // liquid's Mg went with it): the seed leaves the liquid's Mg2SiO4 at
    // nothing, not below nothing, which no liquid is and whose mole
    // fractions stopped the run.
    BulkComponents(8) = 0.0;
    for (int k = 1; k <= 15; ++k) Nhat(k) = BulkComponents(k);
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    EXPECT_EQ(Nhat(8), 0.0);
    EXPECT_DOUBLE_EQ(Nhat(1), 0.05 - 1e-5);

    // Nothing listed: nothing changes.
    NPhases = 0;
    n = 42;
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    EXPECT_EQ(n, 42);
}

// The search lowers the non-ideal spinel's count from 8 to 5 after it
// succeeds and restores 8 when a later evaluation fails (or finds it pure).
// The point vectors laid out for 5 must follow: the phases after the spinel
// keep their amounts, the spinel keeps its total amount spread by its new
// composition, and nothing walks past the layout.
TEST_F(MinimiserParts, ALayoutFollowsAComponentCountThatChanged) {
    IdealModel(SpinelPhase) = false;
    NPhases = 2;
    PhaseList(1) = SpinelPhase;
    PhaseList(2) = OlivinePhase;
    NComponents(SpinelPhase) = 5;
    MinimiserWork w;
    for (int k = 1; k <= 15; ++k) {
        w.Nhat(k) = 0.1 * k;
        w.NhatOld(k) = 0.2 * k;
        ComponentMoles(k) = 0.3 * k;
    }
    const double spinel[5] = {0.004, 0.001, 0.002, 0.003, -0.002};  // sum 0.008 mol; hercynite negative
    for (int j = 1; j <= 5; ++j) {
        w.Nhat(15 + j) = spinel[j - 1];
        w.NhatOld(15 + j) = 2.0 * spinel[j - 1];
        ComponentMoles(15 + j) = 3.0 * spinel[j - 1];
    }
    w.Nhat(21) = 0.05;  // olivine
    w.Nhat(22) = 0.01;
    ComponentMoles(21) = 0.06;
    ComponentMoles(22) = 0.02;
    w.n = 22;
    w.LayoutCount(1) = 5;
    w.LayoutCount(2) = 2;
    EXPECT_FALSE(KeepLayout(w));  // nothing changed: nothing moves
    EXPECT_EQ(w.n, 22);

    // A failed search: eight end-members again, at the estimate's fractions.
    NComponents(SpinelPhase) = 8;
    const double x[8] = {0.3, 0.05, 0.1, 0.2, 0.1, 0.1, 0.1, 0.05};
    for (int j = 1; j <= 8; ++j) PhaseCompX(SpinelPhase, j) = x[j - 1];
    ASSERT_TRUE(KeepLayout(w));
    EXPECT_EQ(w.n, 25);
    EXPECT_EQ(w.LayoutCount(1), 8);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(w.Nhat(k), 0.1 * k);
    for (int j = 1; j <= 8; ++j) {
        EXPECT_NEAR(w.Nhat(15 + j), 0.008 * x[j - 1], 1e-15) << j;
        EXPECT_NEAR(w.NhatOld(15 + j), 0.016 * x[j - 1], 1e-15) << j;
        EXPECT_NEAR(ComponentMoles(15 + j), 0.024 * x[j - 1], 1e-15) << j;
        EXPECT_EQ(w.NegativeAllowed(15 + j), j == 5) << j;
    }
    EXPECT_EQ(w.Nhat(24), 0.05);
    EXPECT_EQ(w.Nhat(25), 0.01);
    EXPECT_EQ(ComponentMoles(24), 0.06);
    EXPECT_EQ(ComponentMoles(25), 0.02);
    EXPECT_FALSE(w.NegativeAllowed(24));
    // The layout now agrees with every routine that walks it.
    DynArray2<Real> C, CT;
    C.redim(0, 15, 0, w.n);
    CT.redim(0, w.n, 0, 15);
    MakeMatrixC(15, w.n, C, CT, PhaseList, NPhases, 0, w.LiqConstraint);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(MinimiserParts, NonIdealPyroxenesAndSpinelMayGoNegative) {
    IdealModel(HiCaPyroxenePhase) = false;
    IdealModel(SpinelPhase) = false;
    NPhases = 2;
    PhaseList(1) = HiCaPyroxenePhase;
    PhaseList(2) = SpinelPhase;
    NComponents(HiCaPyroxenePhase) = 2;
    NComponents(SpinelPhase) = 5;
    int n = 0;
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    ASSERT_EQ(n, 22);
    for (int i = 16; i <= 22; ++i) EXPECT_EQ(negative(i), i == 16 || i == 22) << i;
}

// Every routine that reads the point vectors walks the listed phases with
// ListedBlocks; it must find each end-member where SetNhat laid it out
// (the seeds tell them apart), and, with the counts of an older layout,
// follow those counts instead of NComponents.
TEST_F(MinimiserParts, ListedBlocksFindTheEntriesSetNhatLaysOut) {
    IdealModel(SpinelPhase) = false;
    NPhases = 3;
    PhaseList(1) = SpinelPhase;
    PhaseList(2) = Liquid2Phase;
    PhaseList(3) = OlivinePhase;
    NComponents(SpinelPhase) = 5;
    for (int i = 1; i <= NPhases; ++i)
        for (int j = 1; j <= NComponents(PhaseList(i)); ++j) PhaseCompX(PhaseList(i), j) = 0.01 * (10 * i + j);
    int n = 0;
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    ASSERT_EQ(n, 15 + 5 + 15 + 2);

    int listed = 0, last = NLiquidComponents;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases)) {
        ++listed;
        EXPECT_EQ(b.listed, listed);
        EXPECT_EQ(b.phase, PhaseList(listed));
        EXPECT_EQ(b.count, NComponents(b.phase));
        EXPECT_EQ(b.first, last);
        for (int j = 1; j <= b.count; ++j) {
            EXPECT_EQ(Nhat(b.Unknown(j)), 1e-5 * (0.01 * (10 * listed + j))) << listed << ", " << j;
            EXPECT_EQ(negative(b.Unknown(j)), EndmemberMayGoNegative(b.phase, j)) << listed << ", " << j;
        }
        last = b.Unknown(b.count);
    }
    EXPECT_EQ(listed, NPhases);
    EXPECT_EQ(last, n);

    // The spinel laid out with 8 end-members before its count fell to 5.
    Array1<int, 0, MaxSolidPhases> laidOut;
    laidOut(1) = 8;
    laidOut(2) = 15;
    laidOut(3) = 2;
    std::vector<int> firsts;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, laidOut)) {
        EXPECT_EQ(b.count, laidOut(b.listed));
        firsts.push_back(b.first);
    }
    EXPECT_EQ(firsts, (std::vector<int>{15, 23, 38}));

    // Nothing listed: no block.
    for (const ListedBlock& b : ListedBlocks(PhaseList, 0)) ADD_FAILURE() << "block of " << b.phase;
}

// Capacities: 65 entries in the point vectors, 55 in the gradient. Going
// beyond them is a reported fault, never a write outside the arrays.
TEST_F(MinimiserParts, CapacitiesEndInReportedFaults) {
    NPhases = 5;
    for (int i = 1; i <= 5; ++i) PhaseList(i) = Liquid2Phase;  // 15 unknowns each
    int n = 0;
    SetNhat(n, Nhat, PhaseList, NPhases, negative);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Subscript out of range error in subroutine SetNhat, component: 66.\n   ....Aborting");

    AbortFlag = false;
    hostScript.messages.clear();
    NPhases = 3;  // 60 unknowns: fits the point, not the gradient
    for (int j = 1; j <= 15; ++j) PhaseCompX(Liquid2Phase, j) = 1.0 / 15.0;
    double v, s, h, cp;
    Make_Gv(Tk, Pb, Gv, Nhat, PhaseList, NPhases, v, s, h, cp, false);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Subscript out of range error in subroutine Make_Gv.\n   ....Aborting");
}

TEST_F(MinimiserParts, ConstraintColumnsFollowTheStoichiometry) {
    NPhases = 2;
    PhaseList(1) = OlivinePhase;
    PhaseList(2) = Liquid2Phase;
    PhaseCompX(OlivinePhase, 1) = 1.0;  // fayalite absent: empty column
    for (int j = 1; j <= 15; ++j) PhaseCompX(Liquid2Phase, j) = 1.0 / 15.0;
    const int n = 32, m = 16;
    DynArray2<Real> C(0, m, 0, n), CT(0, n, 0, m);
    Array1<int, 0, 15> bound;
    bound(1) = 13;
    MakeMatrixC(m, n, C, CT, PhaseList, NPhases, 1, bound);
    for (int i = 1; i <= 15; ++i) {
        for (int j = 1; j <= 15; ++j) EXPECT_EQ(C(i, j), i == j ? 1.0 : 0.0);
        EXPECT_EQ(C(i, 16), EndmemberStoich(OlivinePhase, 1, i));
        EXPECT_EQ(C(i, 17), 0.0);
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(C(i, 17 + k), i == k ? 1.0 : 0.0);
    }
    for (int j = 1; j <= n; ++j) EXPECT_EQ(C(16, j), j == 13 ? 1.0 : 0.0);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) EXPECT_EQ(CT(j, i), C(i, j));
    EXPECT_TRUE(hostScript.messages.empty());

    // A count of unknowns that disagrees with the layout is reported.
    DynArray2<Real> C2(0, m, 0, n + 1), CT2(0, n + 1, 0, m);
    MakeMatrixC(m, n + 1, C2, CT2, PhaseList, NPhases, 1, bound);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, " error in subroutine MakeMatrixC.\n   ....Aborting");
}

TEST_F(MinimiserParts, GradientAndSumsKeepThePathTarget) {
    NPhases = 1;
    PhaseList(1) = OlivinePhase;
    PhaseCompX(OlivinePhase, 1) = 0.9;
    PhaseCompX(OlivinePhase, 2) = 0.1;
    for (int j = 1; j <= 2; ++j) {
        PhaseCompMu(OlivinePhase, j) = -2.0e6 - j;
        PhaseCompH(OlivinePhase, j) = -2.1e6;
        PhaseCompS(OlivinePhase, j) = 100.0 * j;
        PhaseCompV(OlivinePhase, j) = 4.0;
        PhaseCompCp(OlivinePhase, j) = 150.0;
        PhaseCompMW(OlivinePhase, j) = 140.0 + 60.0 * j;
    }
    for (int k = 1; k <= 15; ++k) Nhat(k) = BulkComponents(k);
    Nhat(16) = 0.3;
    Nhat(17) = 0.2;
    MoleFractions(Nhat, LiquidX, 15);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);

    IsobaricFlag = false;
    IsenthalpicFlag = true;
    SystemEnthalpy = 1234.5;
    double v, s, h, cp;
    Make_Gv(Tk, Pb, Gv, Nhat, PhaseList, NPhases, v, s, h, cp, false);
    double g = 0.0, mass = 0.0;
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(Gv(k), LiquidMu(k));
        g += LiquidMu(k) * Nhat(k);
        mass += MnrlMW(k) * Nhat(k);
    }
    EXPECT_NEAR(LiquidGibbs, g, 1e-9 * std::fabs(g));
    EXPECT_EQ(Gv(16), PhaseCompMu(OlivinePhase, 1));
    g += Gv(16) * 0.3 + Gv(17) * 0.2;
    mass += 200.0 * 0.3 + 260.0 * 0.2;
    EXPECT_NEAR(SystemG, g, 1e-9 * std::fabs(g));
    EXPECT_NEAR(SystemMass, mass, 1e-9 * mass);
    EXPECT_NEAR(cp, 150.0 * 0.5, 1e-9);  // no liquid term
    EXPECT_EQ(SystemEnthalpy, 1234.5);    // the path holds it
    EXPECT_EQ(SystemEntropy, s);
    EXPECT_EQ(SystemVolume, v);
    EXPECT_EQ(LiquidHeatCapacity, 0.0);
}

// The Hessian against what the models say it must be: the liquid block
// symmetric and annihilating the liquid's own amounts (its potentials are
// homogeneous of degree 0 in the amounts); an ideal phase's block
// R T (delta_ai / X_i - 1) / N for N moles of it; a pure phase's diagonal 0.
TEST_F(MinimiserParts, HessianBlocksFollowTheModels) {
    for (int k = 1; k <= 15; ++k) Nhat(k) = k <= 12 ? 0.01 + 0.03 * k : 0.0;
    // A trace, as the chromium of a liquid beside a spinel that holds
    // nearly all of it: a difference over 1e-7 mol would be most of it.
    Nhat(5) = 1.5e-7;
    NPhases = 2;
    PhaseList(1) = 13;  // Mt-Usp, ideal by default
    PhaseList(2) = SilicaPhase;
    PhaseCompX(MtUspPhase, 1) = 0.3;
    PhaseCompX(MtUspPhase, 2) = 0.7;
    PhaseCompX(SilicaPhase, 1) = 1.0;
    const int n = 18;
    DynArray2<Real> H;
    Hessian(H, Nhat, n, Tk, Pb);
    EXPECT_TRUE(hostScript.messages.empty());

    for (int b = 1; b <= 15; ++b) {
        double rowDotN = 0.0, scale = 0.0;
        for (int c = 1; c <= 15; ++c) {
            if (Nhat(b) <= 0.0 || Nhat(c) <= 0.0) {
                EXPECT_EQ(H(b, c), 0.0);
                continue;
            }
            // The trace's column comes from a step of 1.5e-10 mol: its
            // cross terms carry rounding of a few parts in 1e4.
            const double share = b == 5 || c == 5 ? 1e-3 : 1e-4;
            EXPECT_NEAR(H(b, c), H(c, b), share * std::fabs(H(b, c)) + 1.0) << b << ", " << c;
            rowDotN += H(b, c) * Nhat(c);
            scale += std::fabs(H(b, c) * Nhat(c));
        }
        if (Nhat(b) > 0.0) {
            EXPECT_NEAR(rowDotN, 0.0, 1e-5 * scale) << b;
        }
    }
    const double RT = R * Tk;
    const double X[3] = {0, 0.3, 0.7};
    for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(H(15 + a, 15 + i), RT * ((a == i ? 1.0 / X[i] : 0.0) - 1.0), 1e-5 * RT);
    EXPECT_EQ(H(18, 18), 0.0);
    for (int j = 16; j <= 18; ++j)
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(H(j, k), 0.0);

    // The block is that of one mole of the phase while the phase holds
    // (next to) nothing; for N moles the system's G curves as 1/N times it.
    Nhat(16) = 0.03;
    Nhat(17) = 0.07;
    Hessian(H, Nhat, n, Tk, Pb);
    for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 2; ++i)
            EXPECT_NEAR(H(15 + a, 15 + i), RT * ((a == i ? 1.0 / X[i] : 0.0) - 1.0) / 0.1, 1e-4 * RT);

    // The liquid's state is left at the point.
    Array1<Real, 1, 15> x, mu, s, h;
    MoleFractions(Nhat, x, 15);
    u_Liquid(0, x, mu, s, h, Tk, Pb);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(LiquidX(k), x(k));
        EXPECT_EQ(LiquidMu(k), mu(k));
    }
}

// The liquid block as its definition reads, pair by pair: for each b and c
// present, perturb c by h = min(1e-7 mol, a thousandth of its amount) either
// way, evaluate the liquid and read mu_b, restore and evaluate again. The
// Hessian evaluates each perturbed point once for all b; its entries and the
// liquid's state it leaves must be these, bit for bit.
void literalLiquidBlock(DynArray2<Real>& H, Vec<Real> X, double Tk, double Pb) {
    for (int b = 1; b <= 15; ++b) {
        if (!(X(b) > 0.0)) continue;
        for (int c = 1; c <= 15; ++c) {
            const double d = X(c);
            if (!(d > 0.0)) continue;
            const double h = std::min(1e-7, 1e-3 * d);
            X(c) = d - h;
            MoleFractions(X, LiquidX, 15);
            u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
            const double lower = LiquidMu(b);
            X(c) = d + h;
            MoleFractions(X, LiquidX, 15);
            u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
            const double upper = LiquidMu(b);
            X(c) = d;
            MoleFractions(X, LiquidX, 15);
            u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
            double e = (upper - lower) / (2.0 * h);
            if (std::fabs(e) < 1e-16) e = 0.0;
            H(b, c) = e;
        }
    }
}

TEST_F(MinimiserParts, LiquidBlockIsThePairByPairDifferenceBitForBit) {
    // Every branch of the liquid model: water, CO2 and FeS present, one
    // component of a trace (stepped by a thousandth of its amount), one
    // absent.
    const double amounts[16] = {0, 1.5e-7, 0.02, 0.15, 0.007, 0.0003, 0.06, 0.002, 0.09, 0.19, 0.04,
                                0.004, 0.0, 0.01, 0.001, 0.0005};
    for (int k = 1; k <= 15; ++k) Nhat(k) = amounts[k];
    NPhases = 0;
    // Potentials on entry that are not those of the point, as after a
    // re-seeding: the block and the state it leaves are those of the point.
    for (int k = 1; k <= 15; ++k) {
        LiquidMu(k) = -1.0e5 * k;
        LiquidPartialS(k) = 3.0 * k;
        LiquidPartialH(k) = -2.0e5 * k;
        LiquidX(k) = 0.5;
    }
    auto entryMu = LiquidMu;
    auto entryS = LiquidPartialS;
    auto entryH = LiquidPartialH;
    auto entryX = LiquidX;
    DynArray2<Real> fast;
    Hessian(fast, Nhat, 15, Tk, Pb);
    const auto fastX = LiquidX, fastMu = LiquidMu, fastS = LiquidPartialS, fastH = LiquidPartialH;

    LiquidMu = entryMu;
    LiquidPartialS = entryS;
    LiquidPartialH = entryH;
    LiquidX = entryX;
    DynArray2<Real> literal(0, 15, 0, 15);
    literalLiquidBlock(literal, Nhat, Tk, Pb);
    for (int b = 1; b <= 15; ++b) {
        for (int c = 1; c <= 15; ++c) EXPECT_EQ(fast(b, c), literal(b, c)) << b << ", " << c;
        EXPECT_EQ(fastX(b), LiquidX(b)) << b;
        EXPECT_EQ(fastMu(b), LiquidMu(b)) << b;
        EXPECT_EQ(fastS(b), LiquidPartialS(b)) << b;
        EXPECT_EQ(fastH(b), LiquidPartialH(b)) << b;
    }
    EXPECT_NE(fast(1, 1), 0.0);
    EXPECT_TRUE(hostScript.messages.empty());
}

// A phase's block as its definition reads, pair by pair: for each a and i
// with nonzero fractions, the activities at the lower and the upper trial
// composition of i, two evaluations per entry, the activity vector carried
// from evaluation to evaluation as one local array.
void literalPhaseBlock(int phase, Vec<Real> X, Mat<Real> Hp, double Tk, double Pb) {
    const double h = 1e-7;
    const int nc = NComponents(phase);
    Array1<Real, 0, 15> act, Xp;
    std::string model, formula;
    for (int a = 1; a <= nc; ++a) {
        if (X(a) == 0.0) continue;
        for (int i = 1; i <= nc; ++i) {
            const double xi = X(i);
            if (xi == 0.0) continue;
            int flag = 0;
            const bool central = std::fabs(xi) > 2.0 * h;
            X(i) = central ? xi - h : xi;
            for (int j = 1; j <= nc; ++j) Xp(j) = central ? X(j) / (1.0 - h) : double(X(j));
            X(i) = xi;
            GetActivity(phase, Tk, Pb, Xp, nc, act, flag, model, formula);
            const double lower = act(a) > 0.0 ? std::log(act(a)) : 0.0;
            X(i) = xi + h;
            for (int j = 1; j <= nc; ++j) Xp(j) = X(j) / (1.0 + h);
            X(i) = xi;
            GetActivity(phase, Tk, Pb, Xp, nc, act, flag, model, formula);
            const double upper = act(a) > 0.0 ? std::log(act(a)) : 0.0;
            Hp(a, i) = R * Tk * (upper - lower) / (central ? 2.0 * h : h);
        }
    }
}

TEST_F(MinimiserParts, PhaseBlockIsThePairByPairDifferenceBitForBit) {
    // The Hessian evaluates each trial composition once for all rows.
    struct Case {
        const char* what;
        int phase;
        std::vector<double> x;
        bool curved = true;
    };
    const Case cases[] = {
        {"olivine", OlivinePhase, {0.85, 0.15}},
        {"olivine, one end-member below 2h", OlivinePhase, {0.99999985, 1.5e-7}},
        // The first lower trial lies outside the model's range (Fo > 1): the
        // model writes nothing there, and the rows after the first read what
        // the previous row's last evaluation left.
        {"olivine, first trial out of range", OlivinePhase, {3e-7, 0.99999995}},
        // Alone, the end-member's trial compositions are both pure: no curvature.
        {"olivine, one end-member absent", OlivinePhase, {1.0, 0.0}, false},
        {"plagioclase", PlagioclasePhase, {0.55, 0.45}},
        {"non-ideal spinel", SpinelPhase, {0.3, 0.05, 0.1, 0.25, 0.1, 0.05, 0.1, 0.05}},
    };
    IdealModel(SpinelPhase) = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int nc = NComponents(c.phase);
        ASSERT_GE(nc, static_cast<int>(c.x.size()));
        Array1<Real, 0, 15> X;
        for (int j = 1; j <= nc; ++j) X(j) = j <= static_cast<int>(c.x.size()) ? c.x[j - 1] : 0.0;
        Array2<Real, 0, 15, 0, 15> fast, literal;
        HessianModule::Hessian(c.phase, Tk, Pb, X, fast);
        literalPhaseBlock(c.phase, X, literal, Tk, Pb);
        bool curved = false;
        for (int a = 0; a <= 15; ++a)
            for (int i = 0; i <= 15; ++i) {
                EXPECT_EQ(fast(a, i), literal(a, i)) << a << ", " << i;
                curved = curved || fast(a, i) != 0.0;
            }
        EXPECT_EQ(curved, c.curved);
        for (int j = 1; j <= nc; ++j) EXPECT_EQ(X(j), j <= static_cast<int>(c.x.size()) ? c.x[j - 1] : 0.0);
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
