#include "common/Constants.h"
#include "engine/PhaseCompositions.h"
#include "engine/FindComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SaturationFixture.h"
#include "common/CallCounters.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "engine/AssemblageSnapshot.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {
namespace {

constexpr int kRhombOxide = 6, kMtUsp = 13, kRutile = 21, kGas = 29;

class Saturation : public test::SaturationState {
protected:
    // Fills every row of phase i with a marker value.
    static void Scribble(int i, double v) {
        PhaseAffinity(i) = v;
        for (int j = 1; j <= 15; ++j) {
            PhaseCompX(i, j) = PhaseCompMu(i, j) = PhaseCompH(i, j) = v;
            PhaseCompS(i, j) = PhaseCompV(i, j) = PhaseCompCp(i, j) = PhaseCompG0(i, j) = v;
        }
    }
    static void ExpectRowsCleared(int i, const char* what) {
        for (int j = 1; j <= 15; ++j) {
            EXPECT_EQ(PhaseCompX(i, j), 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompMu(i, j), 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompH(i, j), 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompS(i, j), 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompV(i, j), 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompCp(i, j), 0.0) << what << " slot " << j;
        }
    }
    // The standard-state properties of end-member j of phase i in its slot
    // (a pure phase), everything else of the five rows 0.
    static void ExpectPure(int i, int c, const char* what) {
        const int s = PhaseCompIndex(i, c);
        for (int j = 1; j <= 15; ++j) {
            const bool own = j == c;
            EXPECT_EQ(PhaseCompX(i, j), own ? 1.0 : 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompMu(i, j), own ? double(EndmemberG0(s)) : 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompH(i, j), own ? double(EndmemberH0(s)) : 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompS(i, j), own ? double(EndmemberS0(s)) : 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompV(i, j), own ? double(EndmemberV0(s)) : 0.0) << what << " slot " << j;
            EXPECT_EQ(PhaseCompCp(i, j), own ? double(EndmemberCp0(s)) : 0.0) << what << " slot " << j;
        }
    }
};

TEST_F(Saturation, IdealSolutionsTakeTheirClosedForm) {
    // Ideal mixing: X_j = exp(-A_j / RT) / sum, and every end-member in the
    // phase has the affinity -RT ln sum exp(-A_k / RT).
    struct Case {
        const char* what;
        int phase;
        int n;
        double A[4];
        double X[4];
    };
    const Case cases[] = {
        {"binary", kMtUsp, 2, {-4000, -4000 + RT * std::log(3.0)}, {0.75, 0.25}},
        {"binary with equal affinities", kMtUsp, 2, {2500, 2500}, {0.5, 0.5}},
        {"four end-members", kRhombOxide, 4,
         {1000, 1000 + RT * std::log(2.0), 1000 + RT * std::log(4.0), 1000 + RT * std::log(4.0)},
         {0.5, 0.25, 0.125, 0.125}},
        {"three gas species", kGas, 3, {-RT * std::log(2.0), 0, 0}, {0.5, 0.25, 0.25}},
    };
    for (const auto& c : cases) {
        for (int j = 1; j <= c.n; ++j) SetEndmemberAffinity(c.phase, j, c.A[j - 1]);
        Scribble(c.phase, 99.0);
        PhaseCompositions(c.phase, Tk, Pb);
        const double affinity = IdealAffinity(c.A, c.n);
        EXPECT_NEAR(PhaseAffinity(c.phase), affinity, 1e-6) << c.what;
        for (int j = 1; j <= c.n; ++j) {
            const int s = PhaseCompIndex(c.phase, j);
            EXPECT_NEAR(PhaseCompX(c.phase, j), c.X[j - 1], 1e-12) << c.what << " X" << j;
            EXPECT_NEAR(RowAffinity(c.phase, j), affinity, 1e-6) << c.what << " mu" << j;
            EXPECT_NEAR(PhaseCompS(c.phase, j), EndmemberS0(s) - R * std::log(c.X[j - 1]), 1e-9) << c.what;
            EXPECT_EQ(PhaseCompH(c.phase, j), EndmemberH0(s)) << c.what;
            EXPECT_EQ(PhaseCompV(c.phase, j), EndmemberV0(s)) << c.what;
            EXPECT_EQ(PhaseCompCp(c.phase, j), EndmemberCp0(s)) << c.what;
            EXPECT_EQ(PhaseCompG0(c.phase, j), EndmemberG0(s)) << c.what;
        }
        for (int j = c.n + 1; j <= 15; ++j) EXPECT_EQ(PhaseCompX(c.phase, j), 0.0) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// A listed fluid whose CO2 the minimiser holds at the liquid's floor keeps
// the CO2 fraction its amounts give it; water and H2S share the rest at
// equal affinity. Against the floor the equal-affinity composition would
// be nearly all CO2 (its affinity 5 kJ below the others) and the fluid
// 5 kJ supersaturated. Held, the free species' affinity is the phase's:
// RT ln(1 - x_CO2) - RT ln sum exp(-A_j / RT) over the free ones. Not held
// when the fluid is not listed, nor when every usable species is held.
TEST_F(Saturation, AListedFluidKeepsTheFractionsItsAmountsGiveSpeciesHeldAtTheFloor) {
    const double A[3] = {0.0, -5000.0, 2000.0};
    for (int j = 1; j <= 3; ++j) SetEndmemberAffinity(kGas, j, A[j - 1]);
    struct Case {
        const char* what;
        bool listed;
        double held[3];
        double X[3];
    };
    const double free13 = std::exp(-A[0] / RT) + std::exp(-A[2] / RT);
    const Case cases[] = {
        {"CO2 held", true, {0.0, 0.05, 0.0},
         {0.95 * std::exp(-A[0] / RT) / free13, 0.05, 0.95 * std::exp(-A[2] / RT) / free13}},
        {"not listed", false, {0.0, 0.05, 0.0}, {}},
        {"every species held", true, {0.5, 0.3, 0.2}, {}},
    };
    for (const Case& c : cases) {
        NPhases = c.listed ? 1 : 0;
        PhaseList(1) = c.listed ? kGas : 0;
        HeldFluid held;
        held.any = true;
        for (int j = 1; j <= 3; ++j) held.fraction[j] = c.held[j - 1];
        Scribble(kGas, 99.0);
        PhaseCompositions(kGas, Tk, Pb, SearchMode::KeepListed, nullptr, 0.0, held);
        if (c.X[0] == 0.0) {
            // The equal-affinity composition.
            const double z = std::exp(-A[0] / RT) + std::exp(-A[1] / RT) + std::exp(-A[2] / RT);
            EXPECT_NEAR(PhaseAffinity(kGas), IdealAffinity(A, 3), 1e-6) << c.what;
            for (int j = 1; j <= 3; ++j)
                EXPECT_NEAR(PhaseCompX(kGas, j), std::exp(-A[j - 1] / RT) / z, 1e-12) << c.what << " X" << j;
            continue;
        }
        const double affinity = RT * std::log(0.95) - RT * std::log(free13);
        EXPECT_NEAR(PhaseAffinity(kGas), affinity, 1e-6) << c.what;
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(PhaseCompX(kGas, j), c.X[j - 1], 1e-12) << c.what << " X" << j;
        EXPECT_NEAR(RowAffinity(kGas, 1), affinity, 1e-6) << c.what;
        EXPECT_NEAR(RowAffinity(kGas, 3), affinity, 1e-6) << c.what;
        // The CO2 row keeps its potential at the fraction held, below the
        // phase's by what the floor holds the liquid above.
        EXPECT_NEAR(RowAffinity(kGas, 2), A[1] + RT * std::log(0.05), 1e-6) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// Biotite (a = X^3) and cummingtonite (a = X^7) mix on m sites: the estimate
// X_j ~ exp(-A_j / (m RT)) is their equilibrium composition, so both
// end-members have the phase's affinity -m RT ln sum exp(-A_k / (m RT)).
TEST_F(Saturation, MultiSiteIdealSolutionsTakeTheirClosedForm) {
    struct Case {
        const char* what;
        int phase;
        double m;
        double A[2];
    };
    const Case cases[] = {
        {"biotite", 18, 3.0, {-2000.0, 3000.0}},
        // (an end-member with activity above 0.1 gives the affinity: X1 = 0.8)
        {"cummingtonite", 19, 7.0, {-100000.0, 20000.0}},
        // X1 = 0.6: activities 0.028 and 0.0016, none above 0.1; the most
        // active end-member gives the affinity, which is the phase's.
        {"cummingtonite of 60 %", 19, 7.0, {-100000.0, -100000.0 + 7.0 * RT * std::log(1.5)}},
    };
    for (const auto& c : cases) {
        for (int j = 1; j <= 2; ++j) SetEndmemberAffinity(c.phase, j, c.A[j - 1]);
        PhaseCompositions(c.phase, Tk, Pb);
        const double mRT = c.m * RT;
        const double z = std::exp(-c.A[0] / mRT) + std::exp(-c.A[1] / mRT);
        const double affinity = -mRT * std::log(z);
        EXPECT_NEAR(PhaseCompX(c.phase, 1), std::exp(-c.A[0] / mRT) / z, 1e-12) << c.what;
        EXPECT_NEAR(PhaseAffinity(c.phase), affinity, 1e-6) << c.what;
        for (int j = 1; j <= 2; ++j) EXPECT_NEAR(RowAffinity(c.phase, j), affinity, 1e-6) << c.what << " " << j;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(Saturation, EdgeCases) {
    // Mt-Usp (mt from Fe2O3 and Fe2SiO4, usp from TiO2 and Fe2SiO4) unless
    // said otherwise. dA is A(usp) - A(mt); the near-pure threshold of
    // 0.9999999 lies at dA = RT ln(1e7 - 1) = 16.118 RT.
    struct Case {
        const char* what;
        int phase;
        double dA;
        double tio2, fe2o3;  // moles in the bulk
        bool excluded;
        int pureIn;          // 0: a solution; -1: not evaluated
    };
    const Case cases[] = {
        {"excluded phase", kMtUsp, 0, 1, 1, true, -1},
        {"no usp: Ti at the threshold of 1e-7 mol", kMtUsp, 0, 1e-7, 1, false, 1},
        {"usp just above the threshold", kMtUsp, 0, 1.1e-7, 1, false, 0},
        {"no end-member can be made", kMtUsp, 0, 1e-7, 0, false, -1},
        {"X(mt) above 0.9999999: pure magnetite", kMtUsp, 16.2 * RT, 1, 1, false, 1},
        {"X(mt) just below: still a solution", kMtUsp, 16.0 * RT, 1, 1, false, 0},
        {"X(usp) above 0.9999999: pure ulvospinel", kMtUsp, -16.2 * RT, 1, 1, false, 2},
        {"a one-component phase", kRutile, 0, 1, 1, false, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        BulkComponents(TiO2Liquid) = c.tio2;
        BulkComponents(Fe2O3Liquid) = c.fe2o3;
        PhaseExcluded(c.phase) = c.excluded;
        const double Amt = -6000.0;
        SetEndmemberAffinity(c.phase, 1, Amt);
        if (c.phase == kMtUsp) SetEndmemberAffinity(c.phase, 2, Amt + c.dA);
        Scribble(c.phase, 55.0);
        PhaseCompositions(c.phase, Tk, Pb);
        if (c.pureIn == -1) {
            EXPECT_EQ(PhaseAffinity(c.phase), AffinityNotEvaluated) << c.what;
            ExpectRowsCleared(c.phase, c.what);
        } else if (c.pureIn > 0) {
            ExpectPure(c.phase, c.pureIn, c.what);
            EXPECT_NEAR(PhaseAffinity(c.phase), c.pureIn == 1 ? Amt : Amt + c.dA, 1e-6) << c.what;
            // A pure phase keeps the G0 row of its last solution result.
            EXPECT_EQ(PhaseCompG0(c.phase, 1), 55.0) << c.what;
        } else {
            const double Xmt = 1.0 / (1.0 + std::exp(-c.dA / RT));
            EXPECT_NEAR(PhaseCompX(c.phase, 1), Xmt, 1e-12) << c.what;
            EXPECT_GT(PhaseCompX(c.phase, 2), 0.0) << c.what;
            EXPECT_NE(PhaseCompMu(c.phase, 2), 0.0) << c.what;
            EXPECT_NEAR(PhaseAffinity(c.phase), Amt + RT * std::log(Xmt), 1e-6) << c.what;
        }
        EXPECT_TRUE(hostScript.messages.empty()) << c.what;
    }
}

TEST_F(Saturation, NegligibleFractionsAreDropped) {
    // Two of four end-members at exp(-19) / 2 ~ 2.8e-9: below 1e-8, so 0,
    // and they get no potential; their standard-state rows are still filled.
    const double A[4] = {-700, -700, -700 + 19 * RT, -700 + 19 * RT};
    for (int j = 1; j <= 4; ++j) SetEndmemberAffinity(kRhombOxide, j, A[j - 1]);
    PhaseCompositions(kRhombOxide, Tk, Pb);
    EXPECT_NEAR(PhaseCompX(kRhombOxide, 1), 0.5, 1e-8);
    for (int j = 3; j <= 4; ++j) {
        const int s = PhaseCompIndex(kRhombOxide, j);
        EXPECT_EQ(PhaseCompX(kRhombOxide, j), 0.0) << j;
        EXPECT_EQ(PhaseCompMu(kRhombOxide, j), 0.0) << j;
        EXPECT_EQ(PhaseCompS(kRhombOxide, j), 0.0) << j;
        EXPECT_EQ(PhaseCompH(kRhombOxide, j), EndmemberH0(s)) << j;
        EXPECT_EQ(PhaseCompG0(kRhombOxide, j), EndmemberG0(s)) << j;
    }
    EXPECT_NEAR(PhaseAffinity(kRhombOxide), -700 + RT * std::log(0.5), 1e-4);
}

TEST_F(Saturation, PolymorphOfLowestEnergy) {
    // At 1 bar quartz gives way to tridymite at 867 C and tridymite to
    // cristobalite at 1470 C; orthoenstatite to protoenstatite near 1000 C.
    struct Case {
        double tc;
        int silica;
        const char* silicaAbbrev;
        int enstatite;
        const char* enstatiteAbbrev;
    };
    const Case cases[] = {
        {600, 26, "qtz", 36, "oen"},
        {1100, 27, "trd", 38, "pen"},
        {1700, 28, "crs", 38, "pen"},
    };
    for (const auto& c : cases) {
        const double T = c.tc + 273.15;
        Gibbs(T, 1.0);
        PhaseCompositions(16, T, 1.0);
        EXPECT_EQ(PhaseCompIndex(SilicaPhase, 1), c.silica) << c.tc;
        EXPECT_EQ(PhaseAbbrev(SilicaPhase).str(), c.silicaAbbrev) << c.tc;
        // The chosen polymorph is the one whose energy makes the affinity.
        EXPECT_NEAR(PhaseAffinity(SilicaPhase), EndmemberG0(c.silica) - LiquidMu(SiO2Liquid), 1e-6) << c.tc;
        // Evaluating the high-Ca pyroxene writes the low-Ca pyroxene's
        // enstatite; the high-Ca pyroxene's own table is untouched.
        PhaseCompositions(5, T, 1.0);
        EXPECT_EQ(PhaseCompIndex(LowCaPyroxenePhase, 1), c.enstatite) << c.tc;
        EXPECT_EQ(PhaseAbbrev(LowCaPyroxenePhase).str(), c.enstatiteAbbrev) << c.tc;
        EXPECT_EQ(PhaseCompIndex(HiCaPyroxenePhase, 3), 37) << c.tc;
    }
}

TEST_F(Saturation, EnstatiteSlotFollowsTheLowCaPyroxeneModel) {
    // Clinoenstatite made the lowest; the slot of phase 4 that receives it
    // depends on phase 4's current count. A bulk without SiO2 stops the
    // evaluation right after the choice.
    EndmemberG0(OrthoenstatiteSpecies) = -1.0e6;
    EndmemberG0(ClinoenstatiteSpecies) = -2.0e6;
    EndmemberG0(ProtoenstatiteSpecies) = -1.5e6;
    BulkComponents(SiO2Liquid) = 0.0;
    struct Case {
        int n4, slot;
    };
    for (const auto& c : {Case{2, 1}, Case{3, 1}, Case{4, 3}, Case{7, 7}, Case{8, 7}, Case{5, 0}}) {
        for (int j = 1; j <= 8; ++j) PhaseCompIndex(LowCaPyroxenePhase, j) = 60 + j;
        NComponents(LowCaPyroxenePhase) = c.n4;
        PhaseCompositions(5, Tk, Pb);
        EXPECT_EQ(PhaseAbbrev(LowCaPyroxenePhase).str(), "cen");
        for (int j = 1; j <= 8; ++j)
            EXPECT_EQ(PhaseCompIndex(LowCaPyroxenePhase, j), j == c.slot ? 37 : 60 + j) << "count " << c.n4 << " slot " << j;
        EXPECT_EQ(PhaseAffinity(HiCaPyroxenePhase), AffinityNotEvaluated);
    }
}

TEST_F(Saturation, ComponentCountsAreResetBeforeTheExclusionTest) {
    // The minimiser's lowered counts do not survive the next evaluation,
    // even of an excluded phase.
    struct Case {
        int phase, pyx, before, after;
    };
    for (const auto& c : {Case{4, 1, 7, 3}, Case{4, 2, 7, 4}, Case{4, 3, 7, 8}, Case{5, 1, 7, 2},
                          Case{5, 2, 7, 4}, Case{5, 3, 7, 8}, Case{7, 1, 5, 8}}) {
        PyxModel = c.pyx;
        PhaseExcluded(c.phase) = true;
        NComponents(c.phase) = c.before;
        PhaseCompositions(c.phase, Tk, Pb);
        EXPECT_EQ(NComponents(c.phase), c.after) << c.phase << " model " << c.pyx;
    }
}

TEST_F(Saturation, PhaseNumberSelectsOneOrAll) {
    // Rutile alone, or every phase (all excluded here, so each just resets).
    for (int i = 1; i <= 38; ++i) PhaseExcluded(i) = true;
    for (int phase : {0, 39, -1}) {
        for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
        PhaseCompositions(phase, Tk, Pb);
        for (int i = 1; i <= 38; ++i) EXPECT_EQ(PhaseAffinity(i), AffinityNotEvaluated) << phase << " " << i;
    }
    for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
    PhaseCompositions(kGas, Tk, Pb);
    for (int i = 1; i <= 38; ++i)
        EXPECT_EQ(PhaseAffinity(i), i == kGas ? AffinityNotEvaluated : 5.0) << i;
}

TEST_F(Saturation, NonIdealSpinelLowersItsCount) {
    // End-member affinities made by the spinel model itself at a known
    // composition, so that the composition search has an answer: the phase
    // then counts five unknowns (four site variables and the last
    // end-member), the ideal spinel eight.
    Gibbs(Tk, Pb);
    IdealModel(SpinelPhase) = false;
    // spn cmt usp mt hrcn mgtnt mgfer; mgcmt the rest.
    const double z[7] = {0.3, 0.2, 0.05, 0.2, 0.15, 0.03, 0.04};
    Array1<Real, 1, 15> Z, act;
    double sum = 0;
    for (int j = 1; j <= 7; ++j) {
        Z(j) = z[j - 1];
        sum += z[j - 1];
    }
    Z(8) = 1 - sum;
    int flag = 0;
    PhaseActivity(7, Tk, Pb, Z, 8, act, flag);
    const double A = -1500.0;
    for (int j = 1; j <= 8; ++j) SetEndmemberAffinity(7, j, A - RT * std::log(double(act(j))));
    // Site variables: Mg (Mg-titanate twice), Cr, Ti, Fe3+.
    const double y[4] = {Z(1) + 2 * Z(6) + Z(7) + Z(8), Z(2) + Z(8), Z(3) + Z(6), Z(4) + Z(7)};

    for (int pass = 1; pass <= 2; ++pass) {
        PhaseCompositions(7, Tk, Pb);
        EXPECT_EQ(NComponents(SpinelPhase), 5) << pass;
        EXPECT_NEAR(PhaseAffinity(SpinelPhase), A, 5.0) << pass;
        for (int k = 1; k <= 4; ++k) EXPECT_NEAR(PhaseCompX(SpinelPhase, k), y[k - 1], 1e-4) << pass << " variable " << k;
        for (int j = 6; j <= 8; ++j) EXPECT_EQ(PhaseCompX(SpinelPhase, j), 0.0) << pass << " slot " << j;
    }
    IdealModel(SpinelPhase) = true;
    PhaseCompositions(7, Tk, Pb);
    EXPECT_EQ(NComponents(SpinelPhase), 8);
    EXPECT_TRUE(hostScript.messages.empty());
}

// A listed non-ideal spinel searches from its own composition, so that it
// keeps its branch. Where that branch has gone (here a Ti-magnetite whose
// liquid now wants an aluminous spinel: end-member affinities of a hydrous
// basalt at 1050 C, 5 kbar), the search from there finds nothing; the one
// from the ideal estimate finds the spinel the liquid holds, and that is
// what the phase gets, not its last evaluation.
TEST_F(Saturation, ListedSpinelWhoseBranchHasGoneSearchesFromTheEstimate) {
    const double T = 1323.15;
    IdealModel(SpinelPhase) = false;
    const double A[8] = {5377.7008605275769, 71480.540279440582, 21489.755779427709, 14954.838481495157,
                         14191.82143864152,  3861.5146232005209, 6140.7179033812135, 62666.419701327104};
    for (int j = 1; j <= 8; ++j) SetEndmemberAffinity(SpinelPhase, j, A[j - 1]);
    // The last evaluation of the listed phase: four site variables and
    // hercynite, and an affinity of 243 J.
    const double last[5] = {0.53389419478863642, 0.013977383095654839, 0.1098618592663225, 0.33017422196177831,
                            0.012092340887607911};
    NPhases = 1;
    PhaseList(1) = SpinelPhase;
    NComponents(SpinelPhase) = 5;
    for (int j = 1; j <= 5; ++j) PhaseCompX(SpinelPhase, j) = last[j - 1];
    PhaseAffinity(SpinelPhase) = 243.0;
    PhaseCompositions(SpinelPhase, T, Pb, SearchMode::KeepListed);
    EXPECT_FALSE(AbortFlag);
    EXPECT_NEAR(PhaseAffinity(SpinelPhase), -52.08, 1.0);
    EXPECT_EQ(NComponents(SpinelPhase), 5);
    EXPECT_NEAR(PhaseCompX(SpinelPhase, 1), 0.679, 1e-3);  // Mg
    EXPECT_NEAR(PhaseCompX(SpinelPhase, 4), 0.149, 1e-3);  // Fe3+
    IdealModel(SpinelPhase) = true;
    EXPECT_TRUE(hostScript.messages.empty());
}

// The orthopyroxene's Cr-Tschermak activity is cut to nothing below a
// fraction of 2e-5. Where its equal-affinity fraction lies below that, the
// composition search leaves it at the cut-off, a fraction with no activity:
// its row would hold a fraction and no potential, which the minimiser reads
// as a potential of 0 J/mol. While the minimiser iterates the end-member is
// written absent, with the default models as beside the non-ideal spinel; the
// rows of any other evaluation (the minimiser's exit computations, the
// finders) keep the fraction.
TEST_F(Saturation, CutEndmemberIsWrittenAbsentWhileTheMinimiserIterates) {
    Gibbs(Tk, Pb);
    Array1<Real, 1, 15> Z, act;
    Z(1) = 0.7;
    Z(2) = 0.3 - 1e-6;
    Z(3) = 1e-6;
    int flag = 0;
    PhaseActivity(LowCaPyroxenePhase, Tk, Pb, Z, 3, act, flag);
    ASSERT_EQ(flag, 0);
    const double A = -800.0;
    // The search takes the enstatite polymorph of lowest energy: all three
    // alike.
    SetEndmemberAffinity(LowCaPyroxenePhase, 1, A - RT * std::log(double(act(1))));
    for (int sp : {OrthoenstatiteSpecies, ClinoenstatiteSpecies, ProtoenstatiteSpecies})
        EndmemberG0(sp) = EndmemberG0(PhaseCompIndex(LowCaPyroxenePhase, 1));
    SetEndmemberAffinity(LowCaPyroxenePhase, 2, A - RT * std::log(double(act(2))));
    // At the phase's affinity the Cr-Tschermak's activity would be 6e-6, its
    // fraction 1.2e-5: below the cut-off.
    SetEndmemberAffinity(LowCaPyroxenePhase, 3, A + 12.0 * RT);
    for (const bool idealSpinel : {true, false}) {
        SCOPED_TRACE(idealSpinel ? "ideal spinel" : "non-ideal spinel");
        IdealModel(SpinelPhase) = idealSpinel;
        double x[2][4] = {}, mu[2][4] = {};
        for (int iterating = 0; iterating <= 1; ++iterating) {
            IteratingEquilibrium = iterating == 1;
            PhaseCompositions(LowCaPyroxenePhase, Tk, Pb);
            IteratingEquilibrium = false;
            EXPECT_NEAR(PhaseAffinity(LowCaPyroxenePhase), A, 5.0) << iterating;
            for (int j = 1; j <= 3; ++j) {
                x[iterating][j] = PhaseCompX(LowCaPyroxenePhase, j);
                mu[iterating][j] = PhaseCompMu(LowCaPyroxenePhase, j);
            }
        }
        // Outside the iterations: the fraction stays, with no potential.
        EXPECT_GT(x[0][3], 0.0);
        EXPECT_LT(x[0][3], 2e-5);
        EXPECT_EQ(mu[0][3], 0.0);
        // While iterating: absent. Enstatite and ferrosilite are as they were.
        EXPECT_EQ(x[1][3], 0.0);
        EXPECT_EQ(mu[1][3], 0.0);
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(x[1][j], x[0][j]) << j;
            EXPECT_EQ(mu[1][j], mu[0][j]) << j;
            EXPECT_NE(mu[1][j], 0.0) << j;
        }
    }
    IdealModel(SpinelPhase) = true;
    EXPECT_TRUE(hostScript.messages.empty());
}

// A basalt at 1200 C and 1 kbar: the standard states from Gibbs, the liquid's
// potentials from the liquid model, every phase evaluated.
class BasaltSaturation : public Saturation {
protected:
    void SetUp() override {
        Saturation::SetUp();
        PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = true;
        Array1<Real, 1, 15> wt, oxides;
        // SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O P2O5 H2O CO2 S
        const double basalt[15] = {48.7, 1.5, 15.2, 1.5, 0.05, 8.6, 0.17, 9.5, 11.5, 2.4, 0.3, 0.15, 0.5, 0, 0};
        for (int k = 1; k <= 15; ++k) wt(k) = basalt[k - 1];
        OxideWtToMoles(wt, oxides);
        MolesComponents(oxides, LiquidMoles);
        for (int l = 1; l <= 15; ++l) BulkComponents(l) = LiquidMoles(l);
        MoleFractions(LiquidMoles, LiquidX, 15);
        Gibbs(Tk, Pb);
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
        ASSERT_FALSE(AbortFlag);
    }
};

TEST_F(BasaltSaturation, EveryPhaseIsEvaluatedWithEqualAffinities) {
    for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
    const Array1<Real, 1, 15> mu = LiquidMu;
    PhaseCompositions(0, Tk, Pb);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    EXPECT_FALSE(HaltFlag);
    for (int l = 1; l <= 15; ++l) EXPECT_EQ(LiquidMu(l), mu(l)) << "liquid potential " << l;
    for (int i = 1; i <= 38; ++i) {
        if (PhaseExcluded(i)) continue;
        EXPECT_NE(PhaseAffinity(i), 5.0) << PhaseName(i).str();
        // Biotite and cummingtonite mix on several sites (a = X^3, X^7), so
        // the ideal-mixing estimate is not their equal-affinity point; the
        // second liquid is the unmixing test's partner, not a saturation.
        if (PhaseAffinity(i) == AffinityNotEvaluated || i == 18 || i == 19 || i == 38) continue;
        // Every end-member present has the phase's affinity (solution
        // phases: by the composition found; pure ones trivially).
        double sum = 0;
        for (int j = 1; j <= NComponents(i); ++j) sum += PhaseCompX(i, j);
        EXPECT_NEAR(sum, 1.0, 1e-9) << PhaseName(i).str();
        for (int j = 1; j <= NComponents(i); ++j) {
            if (PhaseCompX(i, j) == 0.0 || PhaseCompMu(i, j) == 0.0) continue;
            EXPECT_NEAR(RowAffinity(i, j), PhaseAffinity(i), 5.0) << PhaseName(i).str() << " end-member " << j;
        }
    }
    // The non-ideal models that take the composition search.
    EXPECT_EQ(NComponents(SpinelPhase), 8) << "ideal spinel keeps its count";
}

TEST_F(BasaltSaturation, HaltDuringTheSearchEndsTheSweep) {
    // Halt pressed while olivine's composition search yields: nothing more
    // is evaluated and nothing is said.
    for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
    hostScript.onDoEvents = [] { HaltFlag = true; };
    PhaseCompositions(0, Tk, Pb);
    EXPECT_EQ(hostScript.yields, 1);
    EXPECT_TRUE(hostScript.messages.empty());
    for (int i = 2; i <= 38; ++i) EXPECT_EQ(PhaseAffinity(i), 5.0) << i;
}

TEST_F(BasaltSaturation, EarlierAbortEndsTheSweepWithAReport) {
    for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
    AbortFlag = true;
    PhaseCompositions(0, Tk, Pb);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              " Error in subroutine PhaseCompositions; phase: Olivine        \n   ....Aborting");
    EXPECT_NE(PhaseAffinity(OlivinePhase), 5.0);
    for (int i = 2; i <= 38; ++i) EXPECT_EQ(PhaseAffinity(i), 5.0) << i;
}

TEST_F(BasaltSaturation, PotassiumFreeFeldsparsDoNotAbort) {
    // Non-ideal feldspars in a bulk without K2O: plagioclase is evaluated,
    // the alkali feldspar cannot form, and stale values of the latter go.
    IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = false;
    UpdatePhaseConstants();
    BulkComponents(KAlSiO4Liquid) = 0.0;
    for (int i = 1; i <= 38; ++i) PhaseAffinity(i) = 5.0;
    PhaseAffinity(AlkaliFeldsparPhase) = -800.0;
    for (int j = 1; j <= 15; ++j) PhaseCompX(AlkaliFeldsparPhase, j) = 0.2;
    // The composition search of the K-free binary under the ternary model
    // may fail its fit and ask; the unmixing test's own reports do not
    // depend on ReportErrors, so they would still show here.
    ReportErrors = false;
    PhaseCompositions(0, Tk, Pb);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(PhaseAffinity(AlkaliFeldsparPhase), AffinityNotEvaluated);
    for (int j = 1; j <= 15; ++j) EXPECT_EQ(PhaseCompX(AlkaliFeldsparPhase, j), 0.0) << j;
    EXPECT_NE(PhaseAffinity(PlagioclasePhase), AffinityNotEvaluated);
    EXPECT_EQ(PhaseCompX(PlagioclasePhase, 3), 0.0);
    EXPECT_NEAR(PhaseCompX(PlagioclasePhase, 1) + PhaseCompX(PlagioclasePhase, 2), 1.0, 1e-12);
    // The other phases of the sweep were evaluated after the feldspars.
    EXPECT_NE(PhaseAffinity(LowCaPyroxenePhase), 5.0);
    EXPECT_NE(PhaseAffinity(SilicaPhase), 5.0);
}

TEST_F(BasaltSaturation, QuadrilateralPyroxenesAreWrittenTogether) {
    // Under the quadrilateral model the low-Ca pyroxene's unmixing test
    // writes both pyroxenes; the high-Ca one gets no evaluation of its own.
    // At 1200 C protoenstatite is the enstatite of lowest G0, but the model
    // refers its enstatite to clinoenstatite, which the slot keeps. (This
    // liquid, far from its pyroxenes' saturation, gives the low-Ca side no
    // equal-affinity composition at 1150 C and below; with protoenstatite's
    // standard state beside the model's activity it had one at 1100 C.)
    const double T = 1473.15;  // 1200 C
    Gibbs(T, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
    PyxModel = 2;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    PhaseAffinity(HiCaPyroxenePhase) = 5.0;
    PhaseCompositions(0, T, Pb);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 4);
    EXPECT_EQ(NComponents(HiCaPyroxenePhase), 4);
    EXPECT_LT(EndmemberG0(ProtoenstatiteSpecies), EndmemberG0(ClinoenstatiteSpecies));
    EXPECT_EQ(PhaseCompIndex(LowCaPyroxenePhase, 3), ClinoenstatiteSpecies)
        << "the model's own clinoenstatite in the enstatite slot";
    EXPECT_NE(PhaseAffinity(LowCaPyroxenePhase), AffinityNotEvaluated);
    EXPECT_NE(PhaseAffinity(HiCaPyroxenePhase), 5.0);
    double sum4 = 0, sum5 = 0;
    for (int j = 1; j <= 4; ++j) {
        sum4 += PhaseCompX(LowCaPyroxenePhase, j);
        sum5 += PhaseCompX(HiCaPyroxenePhase, j);
    }
    EXPECT_NEAR(sum4, 1.0, 1e-9);
    EXPECT_NEAR(sum5, 1.0, 1e-9);
    // The composition richer in di + hd is the high-Ca pyroxene.
    EXPECT_GE(PhaseCompX(HiCaPyroxenePhase, 1) + PhaseCompX(HiCaPyroxenePhase, 2), PhaseCompX(LowCaPyroxenePhase, 1) + PhaseCompX(LowCaPyroxenePhase, 2));
}

TEST_F(BasaltSaturation, QuadrilateralPyroxenesKeepTheirEqualAffinityCompositions) {
    // Settling the pair, the unmixing test (which writes both pyroxenes'
    // rows at its own compositions) can come after one pyroxene is decided,
    // when only the other side lacks a start. Each pyroxene formed is
    // written with its own equal-affinity composition all the same. The fit
    // holds di, hd and en at the phase's affinity, and ferrosilite, whose
    // potential is their reciprocal combination, is there too: the low-Ca
    // pyroxene's en slot holds the model's clinoenstatite, whatever
    // polymorph is lowest (with protoenstatite there, from 1100 C here, its
    // ferrosilite stood off by the polymorphs' difference, 1.4 kJ/mol at
    // 1145 C).
    PyxModel = 2;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    for (const double tc : {1000.0, 1050.0, 1100.0, 1300.0, 1350.0}) {
        const double T = 273.15 + tc;
        Gibbs(T, Pb);
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
        PhaseCompositions(0, T, Pb);
        EXPECT_FALSE(AbortFlag) << tc;
        for (const int p : {LowCaPyroxenePhase, HiCaPyroxenePhase}) {
            if (PhaseAffinity(p) == AffinityNotEvaluated) continue;
            double sum = 0;
            for (int j = 1; j <= 4; ++j) sum += PhaseCompX(p, j);
            EXPECT_NEAR(sum, 1.0, 1e-9) << tc << " " << PhaseName(p).str();
            for (int j = 1; j <= 4; ++j) {
                if (PhaseCompX(p, j) == 0.0 || PhaseCompMu(p, j) == 0.0) continue;
                EXPECT_NEAR(RowAffinity(p, j), PhaseAffinity(p), 5.0)
                    << tc << " " << PhaseName(p).str() << " end-member " << j;
            }
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(BasaltSaturation, ListedPyroxeneAloneSettlesItsPartnerOnlyWhenListed) {
    // The minimiser's iterations evaluate the listed phases one by one. A
    // quadrilateral pyroxene evaluated on its own then leaves a partner that
    // is not listed as it stands (nothing reads it before the next sweep of
    // all phases), and finds the branch it finds with the partner listed and
    // settled beside it: the same affinity. With the partner listed, the
    // pair's compositions follow the liquid from one iteration to the next
    // coupled through it, and each moves only part of the way to its branch
    // (the same share in every slot); alone, it takes its branch.
    const double T = 1473.15;  // 1200 C: both sides have a composition
    Gibbs(T, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
    PyxModel = 2;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    PhaseCompositions(0, T, Pb);
    ASSERT_NE(PhaseAffinity(LowCaPyroxenePhase), AffinityNotEvaluated);
    ASSERT_NE(PhaseAffinity(HiCaPyroxenePhase), AffinityNotEvaluated);
    // The liquid moves a little, as between two iterations.
    for (int l = 1; l <= 15; ++l) LiquidMu(l) = LiquidMu(l) + 20.0 * std::sin(l);
    const AssemblageSnapshot start = AssemblageSnapshot::Take();
    double startX[5] = {};
    for (int j = 1; j <= 4; ++j) startX[j] = PhaseCompX(HiCaPyroxenePhase, j);

    struct Evaluation {
        double affinity;
        double x[5];
        double mu[5];
        std::uint64_t activityCalls;
    };
    auto evaluateHighCa = [&](bool partnerListed) {
        start.Restore();
        NPhases = partnerListed ? 2 : 1;
        PhaseList(1) = HiCaPyroxenePhase;
        PhaseList(2) = partnerListed ? LowCaPyroxenePhase : 0;
        if (!partnerListed) Scribble(LowCaPyroxenePhase, 7.0);
        Calls = CallCounters{};
        PhaseCompositions(HiCaPyroxenePhase, T, Pb, SearchMode::KeepListed);
        Evaluation e{double(PhaseAffinity(HiCaPyroxenePhase)), {}, {}, Calls.GetActivity};
        for (int j = 1; j <= 4; ++j) {
            e.x[j] = PhaseCompX(HiCaPyroxenePhase, j);
            e.mu[j] = PhaseCompMu(HiCaPyroxenePhase, j);
        }
        return e;
    };
    const Evaluation alone = evaluateHighCa(false);
    for (int j = 1; j <= 15; ++j) EXPECT_EQ(PhaseCompX(LowCaPyroxenePhase, j), 7.0) << "partner untouched, slot " << j;
    EXPECT_EQ(PhaseAffinity(LowCaPyroxenePhase), 7.0);
    const Evaluation paired = evaluateHighCa(true);
    EXPECT_NE(PhaseAffinity(LowCaPyroxenePhase), double(start.affinity(LowCaPyroxenePhase))) << "partner settled";
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_NE(alone.affinity, double(start.affinity(HiCaPyroxenePhase))) << "evaluated at the new liquid";
    EXPECT_EQ(alone.affinity, paired.affinity);
    const double share = (paired.x[1] - startX[1]) / (alone.x[1] - startX[1]);
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 1.0);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_NE(alone.x[j], startX[j]) << "slot " << j;
        EXPECT_NEAR(paired.x[j], startX[j] + share * (alone.x[j] - startX[j]), 1e-12) << "slot " << j;
        EXPECT_NE(alone.mu[j], paired.mu[j]) << "slot " << j;
    }
    EXPECT_LT(alone.activityCalls, paired.activityCalls);
}

// A saved-input file can set the pyroxene model 2 or 3 and leave the high-Ca
// pyroxene on its ideal model (the dialog never does). An ideal solution
// cannot unmix: evaluated on its own (as a listed phase is in every Newton
// iteration), the high-Ca pyroxene takes no unmixing test, which the same
// evaluation on the dialog's setting makes. Under the model 2 the pair's
// own searches place both pyroxenes as before; under the model 3, whose test
// alone places the pair, the ideal high-Ca pyroxene takes its ideal
// composition, every end-member at the phase's affinity, and leaves the
// low-Ca pyroxene as it was.
TEST_F(BasaltSaturation, AHighCaPyroxeneOnTheIdealModelTakesNoUnmixingTest) {
    const double T = 1373.15;  // 1100 C
    Gibbs(T, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
    const double rt = R * T;
    for (const int model : {2, 3}) {
        for (const bool ideal : {false, true}) {
            SCOPED_TRACE(testing::Message() << "model " << model << (ideal ? ", ideal" : ", the dialog's"));
            PyxModel = model;
            IdealModel(LowCaPyroxenePhase) = false;
            IdealModel(HiCaPyroxenePhase) = ideal;
            UpdatePhaseConstants();
            Scribble(LowCaPyroxenePhase, 7.0);
            const auto tests = Calls.UnmixingTests;
            PhaseCompositions(HiCaPyroxenePhase, T, Pb);
            EXPECT_TRUE(hostScript.messages.empty());
            EXPECT_FALSE(AbortFlag);
            // The dialog's model 3 places its pair by the test; its model 2
            // settles a pyroxene evaluated alone by the pair's own searches,
            // with or without it.
            if (ideal) {
                EXPECT_EQ(Calls.UnmixingTests - tests, 0u);
            } else if (model == 3) {
                EXPECT_EQ(Calls.UnmixingTests - tests, 1u);
            }
            if (!ideal || model == 2) continue;
            EXPECT_EQ(PhaseAffinity(LowCaPyroxenePhase), 7.0);
            for (int j = 1; j <= 15; ++j) EXPECT_EQ(PhaseCompX(LowCaPyroxenePhase, j), 7.0) << j;
            // The ideal solution's equilibrium: X_j = exp(-A_j / RT) / sum
            // over the end-members that can form, each at the phase's
            // affinity -RT ln sum exp(-A_j / RT).
            const int n = NComponents(HiCaPyroxenePhase);
            double sum = 0.0, z = 0.0;
            for (int j = 1; j <= n; ++j) {
                sum += PhaseCompX(HiCaPyroxenePhase, j);
                // The end-member's affinity in its pure state.
                if (PhaseCompX(HiCaPyroxenePhase, j) > 0.0)
                    z += std::exp(-(RowAffinity(HiCaPyroxenePhase, j) - rt * std::log(PhaseCompX(HiCaPyroxenePhase, j))) / rt);
            }
            EXPECT_NEAR(sum, 1.0, 1e-9);
            EXPECT_NEAR(PhaseAffinity(HiCaPyroxenePhase), -rt * std::log(z), 1e-6);
            for (int j = 1; j <= n; ++j) {
                if (PhaseCompX(HiCaPyroxenePhase, j) == 0.0) continue;
                EXPECT_NEAR(RowAffinity(HiCaPyroxenePhase, j), PhaseAffinity(HiCaPyroxenePhase), 1e-6) << j;
            }
        }
    }
}

// A failed composition search asks the user whether to go on, except where
// the failure says nothing of the phase's model: for a listed phase (which
// keeps its last evaluation) and while the second liquid is listed, whose
// cycles draw the liquid to compositions no magma has. Here the non-ideal
// spinel's search cannot meet the affinities given (its first end-member
// 30 kJ below the others): it fails, and the spinel is not evaluated.
TEST_F(BasaltSaturation, AFailedSearchAsksNothingWhileTheSecondLiquidIsListed) {
    struct Case {
        const char* what;
        int listed;  // 0: the liquid alone
        bool asks;
    };
    const Case cases[] = {
        {"the liquid alone", 0, true},
        {"olivine listed", OlivinePhase, true},
        {"the second liquid listed", Liquid2Phase, false},
    };
    IdealModel(SpinelPhase) = false;
    UpdatePhaseConstants();
    for (int j = 1; j <= NComponents(SpinelPhase); ++j) SetEndmemberAffinity(SpinelPhase, j, j == 1 ? -30000.0 : 0.0);
    for (const auto& c : cases) {
        hostScript.messages.clear();
        ContinuedPastFailedSearch.clear();
        if (c.asks) hostScript.Answer(MsgResult::Yes);
        NPhases = c.listed == 0 ? 0 : 1;
        PhaseList(1) = c.listed;
        PhaseCompositions(SpinelPhase, Tk, Pb);
        int questions = 0;
        for (const auto& m : hostScript.messages) questions += m.buttons == MsgButtons::YesNo;
        EXPECT_EQ(questions, c.asks ? 1 : 0) << c.what;
        EXPECT_EQ(PhaseAffinity(SpinelPhase), AffinityNotEvaluated) << c.what;
        EXPECT_FALSE(HaltFlag) << c.what;
    }
}

// An equilibrium call remembers the composition searches that failed
// (FailedSearchMemory): from the same start, at the same T and P, against
// the same end-member affinities to the last bit, the phase is taken as
// failing without a search, and written as a
// failed search writes it, the question included (a listed phase keeps its
// last evaluation and is asked nothing). The non-ideal spinel cannot meet
// these affinities (its first end-member 30 kJ below the others); listed
// with no composition of its own, it searches from the ideal estimate, as
// it did when absent.
TEST_F(BasaltSaturation, AFailedSearchIsNotRepeatedFromItsStartAtTheSameLiquid) {
    struct Case {
        const char* what;
        double shift;     // J/mol, added to the second end-member's affinity
        double dT;        // K
        int listed;       // a phase listed beside the liquid, or 0
        bool memory;      // the call's memory given
        bool searched;    // the second evaluation searches
    };
    const Case cases[] = {
        {"the same liquid", 0.0, 0.0, 0, true, false},
        {"a liquid moved by 1e-6 J/mol", 1e-6, 0.0, 0, true, true},
        {"another temperature", 0.0, 1e-6, 0, true, true},
        {"the spinel listed", 0.0, 0.0, SpinelPhase, true, false},
        {"the spinel listed, the liquid moved by 5 J/mol", 5.0, 0.0, SpinelPhase, true, true},
        {"no memory given", 0.0, 0.0, 0, false, true},
    };
    IdealModel(SpinelPhase) = false;
    UpdatePhaseConstants();
    auto setAffinities = [](double shift) {
        for (int j = 1; j <= NComponents(SpinelPhase); ++j)
            SetEndmemberAffinity(SpinelPhase, j, j == 1 ? -30000.0 : j == 2 ? shift : 0.0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailedSearchMemory memory;
        FailedSearchMemory* given = c.memory ? &memory : nullptr;
        setAffinities(0.0);
        NPhases = 0;
        Calls = CallCounters{};
        PhaseCompositions(SpinelPhase, Tk, Pb, SearchMode::Iterating, given);
        ASSERT_EQ(PhaseAffinity(SpinelPhase), AffinityNotEvaluated);
        ASSERT_GT(Calls.ComponentSearches, 0u);

        // Evaluated again, at the exit of the call: a failure is asked about.
        setAffinities(c.shift);
        NPhases = c.listed == 0 ? 0 : 1;
        PhaseList(1) = c.listed;
        if (c.listed == 0) Scribble(SpinelPhase, 7.0);
        hostScript.messages.clear();
        ContinuedPastFailedSearch.clear();
        if (c.listed == 0) hostScript.Answer(MsgResult::Yes);
        Calls = CallCounters{};
        PhaseCompositions(SpinelPhase, Tk + c.dT, Pb, SearchMode::KeepListed, given);
        EXPECT_EQ(Calls.ComponentSearches > 0, c.searched);
        EXPECT_EQ(Calls.GetActivity > 0, c.searched);
        int questions = 0;
        for (const auto& m : hostScript.messages) questions += m.buttons == MsgButtons::YesNo;
        if (c.listed == 0) {
            EXPECT_EQ(PhaseAffinity(SpinelPhase), AffinityNotEvaluated);
            ExpectRowsCleared(SpinelPhase, "not evaluated");
            EXPECT_EQ(questions, 1);
            EXPECT_TRUE(ContinuedPastFailedSearch(SpinelPhase));
        } else {
            EXPECT_EQ(questions, 0) << "a listed phase keeps its last evaluation";
        }
        EXPECT_FALSE(HaltFlag);
    }
    IdealModel(SpinelPhase) = true;
    UpdatePhaseConstants();
}

// A listed phase searches from its own composition, and when that fails,
// from the ideal estimate, before it keeps its last evaluation. Each failure
// is remembered with its start: at the same liquid neither search is made
// again, and from another composition of its own only that one is.
TEST_F(BasaltSaturation, AListedPhaseRemembersEachStartThatFailed) {
    IdealModel(SpinelPhase) = false;
    UpdatePhaseConstants();
    for (int j = 1; j <= NComponents(SpinelPhase); ++j) SetEndmemberAffinity(SpinelPhase, j, j == 1 ? -30000.0 : 0.0);
    auto ownComposition = [](double first) {
        Assemblage.rows(SpinelPhase).ClearForEvaluation();
        PhaseAffinity(SpinelPhase) = 0.0;
        PhaseCompX(SpinelPhase, 1) = first;
        for (int j = 2; j <= 5; ++j) PhaseCompX(SpinelPhase, j) = (1.0 - first) / 4.0;
    };
    NPhases = 1;
    PhaseList(1) = SpinelPhase;
    FailedSearchMemory memory;
    struct Case {
        const char* what;
        double first;   // the fraction of the first end-member in the spinel's own composition
        unsigned searches;
    };
    const Case cases[] = {
        {"first evaluation: own composition and estimate", 0.2, 2},
        {"the same composition and liquid", 0.2, 0},
        {"another composition of its own", 0.25, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ownComposition(c.first);
        Calls = CallCounters{};
        PhaseCompositions(SpinelPhase, Tk, Pb, SearchMode::Iterating, &memory);
        EXPECT_EQ(Calls.ComponentSearchesOf[SpinelPhase], c.searches);
        EXPECT_EQ(PhaseAffinity(SpinelPhase), 0.0) << "keeps its last evaluation";
        EXPECT_EQ(PhaseCompX(SpinelPhase, 1), c.first);
    }
    EXPECT_TRUE(hostScript.messages.empty());
    IdealModel(SpinelPhase) = true;
    UpdatePhaseConstants();
}

// The answer No to the question about a remembered failure halts the sweep,
// as it does after a search.
TEST_F(BasaltSaturation, NoToARememberedFailureHalts) {
    IdealModel(SpinelPhase) = false;
    UpdatePhaseConstants();
    for (int j = 1; j <= NComponents(SpinelPhase); ++j) SetEndmemberAffinity(SpinelPhase, j, j == 1 ? -30000.0 : 0.0);
    FailedSearchMemory memory;
    NPhases = 0;
    PhaseCompositions(SpinelPhase, Tk, Pb, SearchMode::Iterating, &memory);
    ASSERT_EQ(PhaseAffinity(SpinelPhase), AffinityNotEvaluated);
    ContinuedPastFailedSearch.clear();
    hostScript.Answer(MsgResult::No);
    PhaseAffinity(RutilePhase) = 5.0;
    PhaseCompositions(0, Tk, Pb, SearchMode::KeepListed, &memory);
    EXPECT_TRUE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(RutilePhase), 5.0) << "nothing after the spinel is evaluated";
    EXPECT_FALSE(AbortFlag);
    IdealModel(SpinelPhase) = true;
    UpdatePhaseConstants();
}

}  // namespace
}  // namespace orva
