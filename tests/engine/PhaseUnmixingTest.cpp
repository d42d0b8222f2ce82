#include "common/Constants.h"
#include "engine/PhaseUnmixing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "SaturationFixture.h"
#include "common/CallCounters.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"
#include "models/FeldsparModel.h"
#include "models/LiquidModel.h"

namespace orva {
namespace {

using Vector = Array1<Real, 1, 15>;

// Finds the root of f on [a, b] (f(a) and f(b) of opposite signs).
double Bisect(const std::function<double(double)>& f, double a, double b) {
    double fa = f(a);
    for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (a + b);
        const double fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// The second liquid of a liquid made of SiO2 (x) and TiO2 (1 - x) alone, with
// the interaction W between them and nothing else: a symmetric regular
// binary solution, Gmix(x) = RT [x ln x + (1-x) ln(1-x)] + W x (1-x).
class RegularBinaryLiquid : public test::SaturationState {
protected:
    static constexpr double W = 3.0 * RT;  // a miscibility gap

    void SetUp() override {
        SaturationState::SetUp();
        LiqW(SiO2Liquid, TiO2Liquid) = W;
        LiqW(TiO2Liquid, SiO2Liquid) = W;
        for (int l = 1; l <= NLiquidComponents; ++l) {
            BulkComponents(l) = l <= 2 ? 1.0 : 0.0;
            LiquidG0(l) = -1.0e6 + 5.0e4 * l;
            EndmemberG0(76 + l) = LiquidG0(l);
        }
    }

    static double Gmix(double x) { return RT * (x * std::log(x) + (1 - x) * std::log(1 - x)) + W * x * (1 - x); }
    static double dGmix(double x) { return RT * std::log(x / (1 - x)) + W * (1 - 2 * x); }
    // Chemical potential of SiO2 less its standard state.
    static double MuSiO2(double x) { return RT * std::log(x) + W * (1 - x) * (1 - x); }

    // The two compositions of the gap: RT ln(x / (1-x)) = W (2x - 1).
    static double Binodal() {
        return Bisect([](double x) { return RT * std::log(x / (1 - x)) - W * (2 * x - 1); }, 1e-9, 0.2);
    }
    // Where the tangent at xr touches the energy curve again beyond the gap:
    // the minimum of the tangent-plane distance on the far side.
    static double FarTangentPoint(double xr) {
        return Bisect([xr](double y) { return dGmix(y) - dGmix(xr); }, 0.8, 1 - 1e-12);
    }

    // The main liquid at x, its potentials in LiquidMu; G0 and A of
    // Liquid2's components against it.
    void LiquidAt(double x) {
        LiquidX.clear();
        LiquidX(SiO2Liquid) = x;
        LiquidX(TiO2Liquid) = 1 - x;
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
        for (int g = 1; g <= 15; ++g) {
            G0(g) = EndmemberG0(76 + g);
            A(g) = G0(g) - LiquidMu(g);
        }
    }

    // Runs the unmixing test on Liquid2 from the reference composition x.
    void UnmixFrom(double x) {
        X1.clear();
        X1(1) = x;
        X1(2) = 1 - x;
        X2.clear();
        Flag = 0;
        PhaseUnmixing(38, Tk, Pb, X1, X2, G, 14, Dist, G0, A, Flag);
    }

    Vector X1, X2, G0, A;
    double G = 0, Dist = 0;
    int Flag = 0;
};

TEST_F(RegularBinaryLiquid, GmixingIsTheRegularSolutionEnergy) {
    for (double x : {0.05, 0.3, 0.5, 0.9}) {
        Vector X;
        X(1) = x;
        X(2) = 1 - x;
        double g = 0;
        Gmixing(38, Tk, Pb, X, g, 15);
        EXPECT_NEAR(g, Gmix(x), 1e-6 * RT) << x;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

using IdealPhase = test::SaturationState;

TEST_F(IdealPhase, GmixingAnswersAsIfEachCallWereTheFirst) {
    // The fluid mixes ideally (a = X). Successive compositions share some
    // fractions, as the unmixing search's difference quotients do, and the
    // logarithms of repeated activities are kept between calls: each energy
    // must be the plain sum, bit for bit, in slot order.
    const double compositions[][4] = {{0.1, 0.2, 0.3, 0.4},   {0.1, 0.25, 0.3, 0.35}, {0.15, 0.2, 0.3, 0.35},
                                      {0.1, 0.2, 0.3, 0.4},   {0.4, 0.3, 0.2, 0.1},   {0.1, 0.2, 0.3, 0.4}};
    NComponents(GasPhase) = 6;
    const double rt = R * Tk;
    for (const auto& x : compositions) {
        Vector X;
        double expected = 0.0;
        for (int i = 1; i <= 4; ++i) {
            X(i) = x[i - 1];
            expected = expected + rt * x[i - 1] * std::log(x[i - 1]);
        }
        double g = 0;
        Gmixing(GasPhase, Tk, Pb, X, g, 4);
        EXPECT_EQ(g, expected) << x[0] << " " << x[1] << " " << x[2] << " " << x[3];
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RegularBinaryLiquid, MinGradIsTheTangentPlaneDistance) {
    const double xr = 0.15;
    Vector P;
    P(1) = xr;
    P(2) = dGmix(xr);
    P(3) = Gmix(xr);
    for (double x : {0.05, 0.5, 0.93}) {
        Vector X, Grad;
        X(1) = x;
        double F = 0;
        Flag = 0;
        MinGrad(38, Tk, Pb, 1, X, F, Grad, P, -1, Flag);
        EXPECT_EQ(Flag, 0);
        EXPECT_NEAR(F, Gmix(x) - Gmix(xr) - (x - xr) * dGmix(xr), 1e-6 * RT) << x;
        EXPECT_EQ(Grad(1), 0.0) << "Mode -1: no gradient";
    }
    // A fraction of 2h = 2e-6 or less gets no gradient.
    Vector X, Grad;
    X(1) = 2e-6;
    Grad(1) = 5.0;
    double F = 0;
    Flag = 0;
    MinGrad(38, Tk, Pb, 1, X, F, Grad, P, 0, Flag);
    EXPECT_EQ(Flag, 0);
    EXPECT_EQ(Grad(1), 0.0);
}

TEST_F(RegularBinaryLiquid, MinGradRejectsWhatIsNoComposition) {
    struct Case {
        const char* what;
        int N;
        double x1, x2;
    };
    const Case cases[] = {
        {"negative fraction", 1, -0.01, 0},
        {"fraction above 1", 1, 1.01, 0},
        {"fractions summing above 1", 2, 0.7, 0.5},
    };
    Vector P;
    for (const auto& c : cases) {
        Vector X, Grad;
        X(1) = c.x1;
        X(2) = c.x2;
        Grad(1) = 7.0;
        double F = 42.0;
        Flag = 0;
        MinGrad(38, Tk, Pb, c.N, X, F, Grad, P, 0, Flag);
        EXPECT_EQ(Flag, -1) << c.what;
        EXPECT_EQ(F, 42.0) << c.what;
        EXPECT_EQ(Grad(1), 7.0) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(RegularBinaryLiquid, FindsThePartnerAcrossTheGap) {
    const double xb = Binodal();
    ASSERT_NEAR(xb, 0.0707, 1e-3);
    struct Case {
        const char* what;
        double xr, partner;
    };
    const Case cases[] = {
        {"from one side of the gap the other", xb, 1 - xb},
        {"from the other side back", 1 - xb, xb},
        {"from a metastable liquid, the tangent point", 0.15, FarTangentPoint(0.15)},
    };
    for (const auto& c : cases) {
        LiquidAt(c.xr);
        UnmixFrom(c.xr);
        EXPECT_EQ(Flag, 0) << c.what;
        // Exact slopes and whole first steps take the search to the
        // partner; 1 % first steps stopped some 7e-5 short of it.
        EXPECT_NEAR(X2(1), c.partner, 1e-5) << c.what;
        EXPECT_NEAR(X2(1) + X2(2), 1.0, 1e-12) << c.what;
        const double D = Gmix(c.partner) - Gmix(c.xr) - (c.partner - c.xr) * dGmix(c.xr);
        EXPECT_NEAR(G, D, 0.1) << c.what;
        // Liquid2 is the partner, its affinity the SiO2 potential there less
        // the liquid's.
        EXPECT_NEAR(PhaseCompX(Liquid2Phase, 1), X2(1), 0) << c.what;
        EXPECT_NEAR(PhaseAffinity(Liquid2Phase), MuSiO2(X2(1)) - MuSiO2(c.xr), 1e-6 * RT) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(RegularBinaryLiquid, Liquid2RowsComeFromTheLiquidModel) {
    LiquidAt(0.15);
    const Vector mainMu = LiquidMu;
    UnmixFrom(0.15);
    // The main liquid's potentials are left as they were.
    for (int g = 1; g <= 15; ++g) EXPECT_EQ(LiquidMu(g), mainMu(g)) << g;

    Vector mu, s, h;
    u_Liquid(0, X2, mu, s, h, Tk, Pb);
    for (int g = 1; g <= 2; ++g) {
        EXPECT_EQ(PhaseCompX(Liquid2Phase, g), X2(g));
        EXPECT_NEAR(PhaseCompMu(Liquid2Phase, g), mu(g), 1e-6 * RT) << g;
        EXPECT_EQ(PhaseCompH(Liquid2Phase, g), h(g));
        EXPECT_EQ(PhaseCompS(Liquid2Phase, g), s(g));
    }
    for (int g = 1; g <= 15; ++g) {
        EXPECT_EQ(PhaseCompV(Liquid2Phase, g), EndmemberV0(76 + g)) << g;
        EXPECT_EQ(PhaseCompCp(Liquid2Phase, g), EndmemberCp0(76 + g)) << g;
        EXPECT_EQ(PhaseCompG0(Liquid2Phase, g), G0(g)) << g;
        if (g > 2) {
            EXPECT_EQ(PhaseCompMu(Liquid2Phase, g), 0.0) << "absent component " << g;
        }
    }
}

TEST_F(RegularBinaryLiquid, PureReferenceEndsWithTheSearchesReport) {
    // A reference with one end-member leaves nothing to vary: the search
    // refuses, the test reports and writes nothing.
    LiquidAt(0.5);
    PhaseAffinity(Liquid2Phase) = -123.0;
    PhaseCompX(Liquid2Phase, 1) = 0.25;
    UnmixFrom(1.0);
    EXPECT_EQ(Flag, -1);
    ASSERT_FALSE(hostScript.messages.empty());
    EXPECT_EQ(hostScript.messages.back().text, " error in subroutine PhaseUnmixing.\n   ....Aborting");
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(PhaseAffinity(Liquid2Phase), -123.0);
    EXPECT_EQ(PhaseCompX(Liquid2Phase, 1), 0.25);
}

TEST_F(RegularBinaryLiquid, NoSecondLiquidWithoutSilica) {
    // A TiO2-Al2O3 liquid: the second liquid's affinity is measured by its
    // SiO2, which it cannot have; it is not formed (instead of the logarithm
    // of a zero activity ending the run).
    LiqW(TiO2Liquid, Al2O3Liquid) = W;
    LiqW(Al2O3Liquid, TiO2Liquid) = W;
    LiquidX.clear();
    LiquidX(TiO2Liquid) = 0.3;
    LiquidX(Al2O3Liquid) = 0.7;
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
    for (int g = 1; g <= 15; ++g) {
        G0(g) = EndmemberG0(76 + g);
        A(g) = G0(g) - LiquidMu(g);
    }
    PhaseAffinity(Liquid2Phase) = -50.0;
    PhaseCompX(Liquid2Phase, 2) = 0.4;
    X1.clear();
    X1(2) = 0.3;
    X1(3) = 0.7;
    X2.clear();
    PhaseUnmixing(38, Tk, Pb, X1, X2, G, 14, Dist, G0, A, Flag);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(X2(1), 0.0);
    EXPECT_EQ(PhaseAffinity(Liquid2Phase), AffinityNotEvaluated);
    EXPECT_EQ(PhaseCompX(Liquid2Phase, 2), 0.0);
}

// The objective's slopes against central differences of its own values: the
// second liquid of a hydrous basalt (exact slopes from the liquid model's
// potentials), the ternary feldspars (exact from the model's activities;
// differences where a fraction is a trace, whose activity is the fraction)
// and the quadrilateral pyroxenes (exact from the activities, which the
// ordering at its minimum leaves those of the energy; differences where an
// end-member is absent).
class UnmixingSlopes : public test::SaturationState {
protected:
    void SetUp() override {
        SaturationState::SetUp();
        IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = false;
        PyxModel = 2;
        IdealModel(HiCaPyroxenePhase) = false;
        UpdatePhaseConstants();
    }

    // A liquid from oxide wt% (SiO2 .. H2O), as mole fractions of the 15
    // liquid components.
    static Vector LiquidFromOxides(const std::array<double, 13>& wt) {
        Vector w, oxides, moles;
        for (int i = 1; i <= 13; ++i) w(i) = wt[i - 1];
        OxideWtToMoles(w, oxides);
        MolesComponents(oxides, moles);
        double total = 0.0;
        for (int i = 1; i <= 15; ++i) total += moles(i);
        for (int i = 1; i <= 15; ++i) moles(i) /= total;
        return moles;
    }

    int Flag = 0;
};

TEST_F(UnmixingSlopes, MinGradSlopesAreThoseOfItsValues) {
    const Vector basalt = LiquidFromOxides({49.5, 0.9, 16.5, 2.5, 0.03, 6.8, 0.17, 7.5, 10.5, 2.6, 0.6, 0.15, 3.0});
    const Vector ironRich = LiquidFromOxides({30.0, 2.0, 3.0, 20.0, 0.05, 35.0, 0.4, 2.0, 4.0, 0.5, 0.05, 1.0, 2.0});
    const Vector silicic = LiquidFromOxides({75.0, 0.1, 12.5, 0.5, 0.01, 0.8, 0.05, 0.1, 0.6, 3.8, 4.7, 0.02, 3.5});
    auto feldspar = [](double an, double ab) {
        Vector x;
        x(1) = an;
        x(2) = ab;
        x(3) = 1.0 - an - ab;
        return x;
    };
    // di, hd, cen and fs (the high-Ca pyroxene's four end-members).
    auto pyroxene = [](double di, double hd, double cen) {
        Vector x;
        x(1) = di;
        x(2) = hd;
        x(3) = cen;
        x(4) = 1.0 - di - hd - cen;
        return x;
    };
    // Exact slopes cost the one evaluation of the model the value takes.
    struct Case {
        const char* what;
        int phase, N;
        Vector reference, point;
        bool exact = false;
    };
    const Case cases[] = {
        {"basalt liquid at itself", Liquid2Phase, 12, basalt, basalt},
        {"iron-rich liquid from the basalt", Liquid2Phase, 12, basalt, ironRich},
        {"rhyolite liquid from the basalt", Liquid2Phase, 12, basalt, silicic},
        {"plagioclase from a plagioclase", PlagioclasePhase, 2, feldspar(0.6, 0.3), feldspar(0.55, 0.35)},
        {"alkali feldspar from a plagioclase", PlagioclasePhase, 2, feldspar(0.6, 0.3), feldspar(0.05, 0.25)},
        {"sanidine from an anorthoclase", AlkaliFeldsparPhase, 2, feldspar(0.1, 0.6), feldspar(0.02, 0.2)},
        {"ab at a trace: central differences", PlagioclasePhase, 2, feldspar(0.3, 0.4), feldspar(0.5, 5e-7)},
        {"augite from an augite", HiCaPyroxenePhase, 3, pyroxene(0.5, 0.2, 0.2), pyroxene(0.45, 0.25, 0.2), true},
        {"pigeonite from an augite", HiCaPyroxenePhase, 3, pyroxene(0.5, 0.2, 0.2), pyroxene(0.1, 0.05, 0.6), true},
        {"orthopyroxene from an augite", HiCaPyroxenePhase, 3, pyroxene(0.7, 0.1, 0.1), pyroxene(0.02, 0.03, 0.7), true},
        {"no hd: central differences", HiCaPyroxenePhase, 3, pyroxene(0.5, 0.2, 0.2), pyroxene(0.4, 0.0, 0.4)},
    };
    for (const auto& c : cases) {
        const int N = c.N;
        Array1<Real, 1, 31> P;
        for (int k = 1; k <= N; ++k) {
            P(k) = c.reference(k);
            P(N + k) = 900.0 * k - 4000.0;  // any plane: the slopes are compared with the values
        }
        P(2 * N + 1) = -3000.0;
        auto value = [&](const Vector& x) {
            Vector grad;
            double F = 0.0;
            Flag = 0;
            Vector X = x;
            MinGrad(c.phase, Tk, Pb, N, X, F, grad, P, -1, Flag);
            EXPECT_EQ(Flag, 0) << c.what;
            return F;
        };
        Vector X = c.point, grad;
        double F = 0.0;
        Flag = 0;
        const auto evaluations = Calls.GetActivity;
        MinGrad(c.phase, Tk, Pb, N, X, F, grad, P, 0, Flag);
        ASSERT_EQ(Flag, 0) << c.what;
        if (c.exact) {
            EXPECT_EQ(Calls.GetActivity - evaluations, 1u) << c.what;
        }
        EXPECT_EQ(F, value(c.point)) << c.what;
        const double d = 1e-7;
        for (int l = 1; l <= N; ++l) {
            if (!(c.point(l) > 2e-6)) {
                EXPECT_EQ(grad(l), 0.0) << c.what << ", fraction " << l;
                continue;
            }
            Vector up = c.point, down = c.point;
            up(l) += d;
            down(l) -= d;
            const double slope = (value(up) - value(down)) / (2.0 * d);
            EXPECT_NEAR(grad(l), slope, 1e-6 * std::fabs(slope) + 0.02) << c.what << ", fraction " << l;
        }
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The second liquid's mixing energy, taken from the liquid model's
// potentials without exponentials and logarithms, is that of its activities.
TEST_F(UnmixingSlopes, Liquid2MixingEnergyIsThatOfItsActivities) {
    for (const auto& wt : {std::array<double, 13>{49.5, 0.9, 16.5, 2.5, 0.03, 6.8, 0.17, 7.5, 10.5, 2.6, 0.6, 0.15, 3.0},
                           std::array<double, 13>{30.0, 2.0, 3.0, 20.0, 0.0, 35.0, 0.4, 2.0, 4.0, 0.5, 0.0, 1.0, 0.0}}) {
        Vector X = LiquidFromOxides(wt), act;
        int flag = 0;
        GetActivityValues(Liquid2Phase, Tk, Pb, X, 15, act, flag);
        double expected = 0.0;
        for (int i = 1; i <= 15; ++i)
            if (act(i) > 0.0) expected += R * Tk * X(i) * std::log(act(i));
        double g = 0.0;
        Gmixing(Liquid2Phase, Tk, Pb, X, g, 15);
        EXPECT_NEAR(g, expected, 1e-10 * std::fabs(expected));
    }
}

// Plagioclase and alkali feldspar under the ternary model: both an, ab, or.
class TernaryFeldspar : public test::SaturationState {
protected:
    void SetUp() override {
        SaturationState::SetUp();
        IdealModel(PlagioclasePhase) = IdealModel(AlkaliFeldsparPhase) = false;
        UpdatePhaseConstants();
        for (int j = 1; j <= 3; ++j) {
            G0(j) = EndmemberG0(PhaseCompIndex(PlagioclasePhase, j));
            A(j) = -1000.0 * j;
        }
        // Stale results of an earlier evaluation.
        for (int i : {2, 3}) {
            PhaseAffinity(i) = -500.0;
            for (int j = 1; j <= 15; ++j) PhaseCompX(i, j) = PhaseCompMu(i, j) = PhaseCompS(i, j) = 0.3;
        }
    }

    void Unmix(double xan, double xab, int N) {
        X1.clear();
        X1(1) = xan;
        X1(2) = xab;
        X2.clear();
        PhaseUnmixing(2, Tk, Pb, X1, X2, G, N, Dist, G0, A, Flag);
    }

    static void ExpectNotFormed(int i) {
        EXPECT_EQ(PhaseAffinity(i), AffinityNotEvaluated) << i;
        for (int j = 1; j <= 15; ++j) {
            EXPECT_EQ(PhaseCompX(i, j), 0.0) << i << "," << j;
            EXPECT_EQ(PhaseCompMu(i, j), 0.0) << i << "," << j;
            EXPECT_EQ(PhaseCompS(i, j), 0.0) << i << "," << j;
        }
    }

    Vector X1, X2, G0, A;
    double G = 0, Dist = 0;
    int Flag = 0;
};

TEST_F(TernaryFeldspar, PotassiumFreeFeldsparDoesNotUnmix) {
    // No orthoclase: the alkali feldspar, whose affinity is measured by its
    // orthoclase, cannot form; plagioclase keeps the reference composition.
    Unmix(0.6, 0.4, 1);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    ExpectNotFormed(3);
    EXPECT_EQ(PhaseCompX(PlagioclasePhase, 1), 0.6);
    EXPECT_NEAR(PhaseCompX(PlagioclasePhase, 2), 0.4, 1e-15);
    EXPECT_EQ(PhaseCompX(PlagioclasePhase, 3), 0.0);
    double aAn, aAb, aOr;
    TernaryFeldsparActivity(Tk, Pb, 0.6, PhaseCompX(PlagioclasePhase, 2), 0.0, aAn, aAb, aOr);
    EXPECT_NEAR(PhaseAffinity(PlagioclasePhase), RT * std::log(aAn) + A(1), 1e-6);
    EXPECT_NEAR(PhaseCompMu(PlagioclasePhase, 2), G0(2) + RT * std::log(aAb), 1e-6);
}

TEST_F(TernaryFeldspar, CalciumFreeFeldsparIsTheAlkaliFeldspar) {
    // No anorthite: the plagioclase, measured by its anorthite, cannot form;
    // the reference composition is the alkali feldspar's.
    Unmix(0.0, 0.7, 2);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    ExpectNotFormed(2);
    EXPECT_EQ(PhaseCompX(AlkaliFeldsparPhase, 1), 0.0);
    EXPECT_EQ(PhaseCompX(AlkaliFeldsparPhase, 2), 0.7);
    EXPECT_NEAR(PhaseCompX(AlkaliFeldsparPhase, 3), 0.3, 1e-15);
    EXPECT_NE(PhaseAffinity(AlkaliFeldsparPhase), AffinityNotEvaluated);
}

TEST_F(TernaryFeldspar, BothPartnersAreWritten) {
    // A ternary feldspar in the solvus at 900 C: a plagioclase and an alkali
    // feldspar, the one richer in an + ab being the plagioclase.
    const double T = 1173.15;
    X1.clear();
    X1(1) = 0.25;
    X1(2) = 0.45;
    X2.clear();
    PhaseUnmixing(2, T, Pb, X1, X2, G, 2, Dist, G0, A, Flag);
    EXPECT_EQ(Flag, 0);
    EXPECT_TRUE(hostScript.messages.empty());
    double sum2 = 0, sum3 = 0;
    for (int j = 1; j <= 3; ++j) {
        sum2 += PhaseCompX(PlagioclasePhase, j);
        sum3 += PhaseCompX(AlkaliFeldsparPhase, j);
    }
    EXPECT_NEAR(sum2, 1.0, 1e-12);
    EXPECT_NEAR(sum3, 1.0, 1e-12);
    EXPECT_GE(PhaseCompX(PlagioclasePhase, 1) + PhaseCompX(PlagioclasePhase, 2), PhaseCompX(AlkaliFeldsparPhase, 1) + PhaseCompX(AlkaliFeldsparPhase, 2));
    // One partner is the reference itself.
    const bool refIsPlag = PhaseCompX(PlagioclasePhase, 1) == 0.25 && PhaseCompX(PlagioclasePhase, 2) == 0.45;
    const bool refIsAlk = PhaseCompX(AlkaliFeldsparPhase, 1) == 0.25 && PhaseCompX(AlkaliFeldsparPhase, 2) == 0.45;
    EXPECT_TRUE(refIsPlag != refIsAlk);
    for (int i : {2, 3}) {
        const double RTx = R * T;
        double aAn, aAb, aOr;
        TernaryFeldsparActivity(T, Pb, PhaseCompX(i, 1), PhaseCompX(i, 2), PhaseCompX(i, 3), aAn, aAb, aOr);
        const int c = i == 2 ? 1 : 3;
        EXPECT_NEAR(PhaseAffinity(i), RTx * std::log(c == 1 ? aAn : aOr) + A(c), 1e-6) << i;
        EXPECT_NEAR(PhaseCompMu(i, 2), G0(2) + RTx * std::log(aAb), 1e-6) << i;
        EXPECT_EQ(PhaseCompG0(i, 3), G0(3)) << i;
    }
}

}  // namespace
}  // namespace orva

namespace orva {
namespace {

using Vector = Array1<Real, 1, 15>;

// A reference composition that the pyroxene model cannot evaluate (no Fe2+:
// the configurational logarithm of its empty site fails, so the model returns
// no activities): the pyroxenes are not formed, with no fault and no report.
class QuadrilateralPyroxene : public test::SaturationState {};

TEST_F(QuadrilateralPyroxene, UnevaluableReferenceDoesNotUnmix) {
    PyxModel = 2;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    Vector X1, X2, G0, A;
    for (int j = 1; j <= 4; ++j) {
        G0(j) = EndmemberG0(PhaseCompIndex(LowCaPyroxenePhase, j));
        A(j) = -1000.0 * j;
    }
    X1(1) = 0.6;
    X1(3) = 0.4;
    double G = 0, Dist = 0;
    int Flag = 0;
    PhaseUnmixing(4, Tk, Pb, X1, X2, G, 3, Dist, G0, A, Flag);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(PhaseAffinity(LowCaPyroxenePhase), AffinityNotEvaluated);
    EXPECT_EQ(PhaseAffinity(HiCaPyroxenePhase), AffinityNotEvaluated);
}

}  // namespace
}  // namespace orva
