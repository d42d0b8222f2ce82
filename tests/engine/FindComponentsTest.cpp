#include "common/Constants.h"
#include "engine/FindComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SaturationFixture.h"
#include "common/ComputationGuard.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"

namespace orva {
namespace {

class FindComponentsTest : public test::SaturationState {
protected:
    using Vector = Array1<Real, 1, 15>;

    // Runs the search on phase i from the fractions x with affinities A.
    int Run(int i, std::initializer_list<double> x, std::initializer_list<double> A,
            SearchMode mode = SearchMode::Asking) {
        int j = 1;
        for (double v : x) XStart(j++) = v;
        j = 1;
        for (double v : A) EndAffinity(j++) = v;
        int NVar = -99;
        FindComponents(i, Tk, Pb, NVar, EndAffinity, XStart, XFree, mode);
        return NVar;
    }

    Vector XStart, XFree, EndAffinity;
};

constexpr int kMtUsp = 13, kRhombOxide = 6;

TEST_F(FindComponentsTest, RecoversTheCompositionThatMadeTheAffinities) {
    // End-member affinities built from the model's own activities at a
    // composition y: A_k = A - RT ln a_k(y). The search must come back to y
    // and A from a start elsewhere. Absent end-members get A_k = 0, as the
    // saturation search gives them.
    Gibbs(Tk, Pb);
    struct Case {
        const char* what;
        int phase, pyx, count;
        std::vector<double> start;  // fractions, slot order
        std::vector<double> y;      // the composition variables sought
        std::vector<int> cleared;   // start fractions folded into the variables
    };
    const Case cases[] = {
        {"olivine", 1, 1, 2, {0.5, 0.5}, {0.82}, {}},
        {"ternary plagioclase", 2, 1, 3, {0.4, 0.4, 0.2}, {0.55, 0.4}, {}},
        {"Na-free plagioclase: the zero inside is held", 2, 1, 3, {0.6, 0.0, 0.4}, {0.7, 0.0}, {}},
        {"garnet", 11, 1, 3, {0.3, 0.3, 0.4}, {0.15, 0.45}, {}},
        {"spinel: four site variables", 7, 1, 8, {0.3, 0.2, 0.1, 0.2, 0.1, 0.05, 0.03, 0.02},
         {0.5, 0.2, 0.12, 0.25}, {6, 7, 8}},
        {"quadrilateral pyroxene: fs folded in", 4, 2, 4, {0.6, 0.2, 0.1, 0.1}, {0.6, 0.3}, {4}},
    };
    const double A = -4000.0;
    for (const auto& c : cases) {
        IdealModel(c.phase) = false;
        PyxModel = c.pyx;
        UpdatePhaseConstants();
        ASSERT_EQ(NComponents(c.phase), c.count) << c.what;
        const int n = static_cast<int>(c.y.size());
        Vector y, act;
        for (int k = 1; k <= n; ++k) y(k) = c.y[k - 1];
        int flag = 0;
        PhaseActivity(c.phase, Tk, Pb, y, n, act, flag);
        ASSERT_EQ(flag, 0) << c.what;
        EndAffinity.clear();
        for (int k = 1; k <= n + 1; ++k)
            EndAffinity(k) = act(k) > 1e-16 ? A - RT * std::log(static_cast<double>(act(k))) : 0.0;
        XStart.clear();
        XFree.clear();
        for (int j = 1; j <= c.count; ++j) XStart(j) = c.start[j - 1];
        int NVar = -9;
        FindComponents(c.phase, Tk, Pb, NVar, EndAffinity, XStart, XFree);
        EXPECT_EQ(NVar, n) << c.what;
        for (int k = 1; k <= n; ++k) {
            if (c.y[k - 1] == 0.0)
                EXPECT_EQ(XFree(k), 0.0) << c.what << " variable " << k;
            else
                EXPECT_NEAR(XFree(k), c.y[k - 1], 1e-4) << c.what << " variable " << k;
        }
        EXPECT_NEAR(PhaseAffinity(c.phase), A, 5.0) << c.what;
        for (int j : c.cleared) EXPECT_EQ(XStart(j), 0.0) << c.what << " fraction " << j;
        EXPECT_TRUE(hostScript.messages.empty()) << c.what;
        EXPECT_FALSE(AbortFlag) << c.what;
    }
}

TEST_F(FindComponentsTest, TrailingAbsentEndmembersLowerTheCount) {
    // Ideal rhombohedral oxide (four end-members; the ideal activities take
    // the count they are given). Equal affinities: the present end-members
    // share the composition equally. (The ideal activities reach the fit's
    // acceptance of 10 (J/mol)^2 only from starts near the answer: the fit's
    // perturbed evaluations leave the last fraction as passed.)
    struct Case {
        const char* what;
        double x[4];
        int NVar;
        double expected[3];
    };
    const Case cases[] = {
        {"two trailing zeros: one variable", {0.3, 0.7, 0, 0}, 1, {0.5, 0, 0}},
        {"a zero inside stays held at exactly 0", {0.3, 0, 0.7, 0}, 2, {0.5, 0, 0}},
        {"nothing absent", {0.4, 0.3, 0.2, 0.1}, 3, {0.25, 0.25, 0.25}},
    };
    for (const auto& c : cases) {
        XFree.clear();
        const int NVar = Run(kRhombOxide, {c.x[0], c.x[1], c.x[2], c.x[3]}, {-500, -500, -500, -500});
        EXPECT_EQ(NVar, c.NVar) << c.what;
        for (int k = 1; k <= NVar; ++k) {
            if (c.expected[k - 1] == 0.0)
                EXPECT_EQ(XFree(k), 0.0) << c.what << " variable " << k;
            else
                EXPECT_NEAR(XFree(k), c.expected[k - 1], 1e-5) << c.what << " variable " << k;
        }
        const int present = c.x[1] == 0.0 ? 2 : NVar + 1;
        EXPECT_NEAR(PhaseAffinity(kRhombOxide), -500.0 - RT * std::log(static_cast<double>(present)), 1.0)
            << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// The equal-affinity point of an ideal binary whose end-member affinities
// differ by 1e6 J lies at a fraction of exp(-1e6 / RT) ~ 1e-36, beyond the
// 1e-16 bound of the fit: the first fit and both refits along the search
// line end with large residuals.
class FindComponentsFailure : public FindComponentsTest {
protected:
    int RunUnreachable(SearchMode mode = SearchMode::Asking) { return Run(kMtUsp, {0.5, 0.5}, {0.0, 1.0e6}, mode); }

    static std::string Question() {
        return "Unable to find equilibrium components for the phase: Mt-Usp         \n"
               "Try selecting a simple activity model from the menu item 'Options: Solid Solution "
               "Models' or excluding this phase.\n   ... Continue?";
    }
    // The question, whatever else the fits said on the way.
    const test::RecordedMessage* FindQuestion() const {
        for (const auto& m : hostScript.messages)
            if (m.buttons == MsgButtons::YesNo) return &m;
        return nullptr;
    }
};

TEST_F(FindComponentsFailure, NoToTheQuestionHalts) {
    IdealModel(kMtUsp) = false;  // the non-ideal model, which has a simpler one
    hostScript.Answer(MsgResult::No);
    RunUnreachable();
    const auto* q = FindQuestion();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text, Question());
    EXPECT_EQ(q->icon, MsgIcon::Warning);
    EXPECT_TRUE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

// The question advises the simple model only to a phase that has one and is
// not using it; a phase on its simplest model, or with only one (olivine), is
// advised to be excluded.
TEST_F(FindComponentsFailure, TheAdviceFitsThePhasesModel) {
    struct Case {
        const char* what;
        int phase;
        bool ideal;
        std::initializer_list<double> x, A;  // a start and affinities no fit can meet
        const char* advice;
    };
    const Case cases[] = {
        {"Mt-Usp on the non-ideal model", kMtUsp, false, {0.5, 0.5}, {0.0, 1.0e6},
         "Try selecting a simple activity model from the menu item 'Options: Solid Solution Models' or "
         "excluding this phase."},
        {"Mt-Usp on the ideal model", kMtUsp, true, {0.5, 0.5}, {0.0, 1.0e6}, "Try excluding this phase."},
        {"olivine, which has one model (a start outside it)", 1, false, {1.5, -0.5}, {0.0, 0.0},
         "Try excluding this phase."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        ContinuedPastFailedSearch.clear();
        IdealModel(c.phase) = c.ideal;
        hostScript.Answer(MsgResult::Yes);
        Run(c.phase, c.x, c.A);
        const auto* q = FindQuestion();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->text, "Unable to find equilibrium components for the phase: " + PhaseName(c.phase).str() +
                               "\n" + c.advice + "\n   ... Continue?");
        EXPECT_EQ(PhaseAffinity(c.phase), AffinityNotEvaluated);
    }
}

TEST_F(FindComponentsFailure, YesToTheQuestionCarriesOn) {
    hostScript.Answer(MsgResult::Yes);
    RunUnreachable();
    ASSERT_NE(FindQuestion(), nullptr);
    EXPECT_FALSE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

TEST_F(FindComponentsFailure, YesIsAskedOncePerRunOrCommand) {
    // A run evaluates the phases hundreds of times: after Yes the same
    // phase's failure goes on quietly until the next run or command.
    hostScript.Answer(MsgResult::Yes);
    auto questions = [&] {
        int n = 0;
        for (const auto& m : hostScript.messages) n += m.buttons == MsgButtons::YesNo;
        return n;
    };
    {
        ComputationHold run;
        RunUnreachable();
        RunUnreachable();
        RunUnreachable();
        EXPECT_EQ(questions(), 1);
        EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
        {
            ComputationHold nested;  // a liquidus search inside the run's melting pre-pass
            RunUnreachable();
        }
        EXPECT_EQ(questions(), 1);
    }
    ComputationHold next;
    hostScript.Answer(MsgResult::Yes);
    RunUnreachable();
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(HaltFlag);
}

// Only a search whose caller leaves the failure to the user asks: a caller
// with its own answer (Quiet: another start; KeepListed: the listed phase's
// last evaluation) gets the phase not evaluated and no question, and no
// answer is recorded for the phase.
TEST_F(FindComponentsFailure, OnlyAnAskingSearchAsks) {
    struct Case {
        const char* what;
        SearchMode mode;
        bool asks;
    };
    const Case cases[] = {
        {"quiet", SearchMode::Quiet, false},
        {"keep listed", SearchMode::KeepListed, false},
        {"asking", SearchMode::Asking, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        ContinuedPastFailedSearch.clear();
        if (c.asks) hostScript.Answer(MsgResult::Yes);
        RunUnreachable(c.mode);
        EXPECT_EQ(FindQuestion() != nullptr, c.asks);
        EXPECT_EQ(bool(ContinuedPastFailedSearch(kMtUsp)), c.asks);
        EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
        EXPECT_FALSE(HaltFlag);
    }
}

TEST_F(FindComponentsFailure, SilentWithoutErrorReports) {
    ReportErrors = false;
    RunUnreachable();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

// Orthopyroxene (the simple model: en, fs and a Cr-Tschermak end-member
// whose activity the model cuts to zero below 1e-5) as basalts cooling at
// 1 kbar met it: the Cr-Tschermak fraction of the start sits near that
// cut-off and the equal-affinity point needs it just above or below. The
// fit alone stalls there (its scarce residual dominates and its end test
// takes a move of 1e-5 for convergence); the search must still find the
// point, with every end-member present on its equal-affinity condition.
TEST_F(FindComponentsTest, OrthopyroxeneNearItsCrTschermakCutOffIsFound) {
    struct Case {
        const char* what;
        double Tk;
        double A[3];  // end-member affinities, J
        double x[2];  // starting en and fs; CCrTs the rest
    };
    const Case cases[] = {
        {"CCrTs below the cut-off at the start", 1308.15, {7051.8826899956912, 19023.36666973005, 124241.45594047592},
         {0.75037746039986986, 0.24960684027057167}},
        {"CCrTs just above it", 1379.8787165839815, {4458.0823352411389, 29105.27382121468, 126829.47596215596},
         {0.8954938448214862, 0.10448527411297127}},
        {"fs scarce as well", 1293.15, {10399.166195247322, 88841.426708573708, 131912.53058528248},
         {0.99930977411479316, 0.00067788432561628959}},
        {"en-rich, 1147 C", 1420.15, {4160.7248894064687, 36430.975276215002, 127681.31312071555},
         {0.93892181328383018, 0.061051307934770156}},
    };
    PyxModel = 1;
    UpdatePhaseConstants();
    ASSERT_EQ(NComponents(LowCaPyroxenePhase), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Gibbs(c.Tk, Pb);
        XStart.clear();
        XFree.clear();
        EndAffinity.clear();
        XStart(1) = c.x[0];
        XStart(2) = c.x[1];
        XStart(3) = 1.0 - c.x[0] - c.x[1];
        for (int k = 1; k <= 3; ++k) EndAffinity(k) = c.A[k - 1];
        int NVar = -9;
        FindComponents(LowCaPyroxenePhase, c.Tk, Pb, NVar, EndAffinity, XStart, XFree);
        EXPECT_TRUE(hostScript.messages.empty());
        ASSERT_EQ(NVar, 2);
        const double A = PhaseAffinity(LowCaPyroxenePhase);
        ASSERT_NE(A, AffinityNotEvaluated);
        Vector act;
        int flag = 0;
        PhaseActivity(LowCaPyroxenePhase, c.Tk, Pb, XFree, 2, act, flag);
        ASSERT_EQ(flag, 0);
        double S = 0.0;
        for (int k = 1; k <= 3; ++k) {
            if (!(act(k) > 1e-16)) continue;
            const double r = R * c.Tk * std::log(static_cast<double>(act(k))) + c.A[k - 1] - A;
            S += r * r;
        }
        EXPECT_LT(S, 10.0);
        EXPECT_GT(act(1), 1e-16);
        EXPECT_GT(act(2), 1e-16);
    }
}

// A nearly pure forsterite (fayalite 1e-6, its end-member affinity 147 kJ
// above forsterite's), as a basalt's iterate far from equilibrium gave it:
// the fit's step towards the pure end-member meets the limit of the sum of
// the fractions, which may shorten a trial but never stretch one, or no
// trial could ever be accepted and the fit would end in its damping fault.
TEST_F(FindComponentsTest, ANearlyPureOlivineIsFitWithoutAFault) {
    const double T = 1283.15;
    Gibbs(T, Pb);
    XStart.clear();
    XFree.clear();
    EndAffinity.clear();
    XStart(1) = 0.99999899882325693;
    XStart(2) = 1.0 - XStart(1);
    EndAffinity(1) = 17770.263298000675;
    EndAffinity(2) = 165148.39803749649;
    int NVar = -9;
    FindComponents(OlivinePhase, T, Pb, NVar, EndAffinity, XStart, XFree);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty()) << hostScript.messages.front().text;
    EXPECT_NE(PhaseAffinity(OlivinePhase), AffinityNotEvaluated);
}

TEST_F(FindComponentsTest, HaltAtTheYieldReturnsTheFirstFit) {
    // Halt pressed during the yield after the first fit: the fit's
    // variables are returned and nothing else is written.
    hostScript.onDoEvents = [] { HaltFlag = true; };
    PhaseAffinity(OlivinePhase) = 777.0;
    const int NVar = Run(1, {0.5, 0.5}, {-2000.0, 9000.0});
    EXPECT_EQ(NVar, 1);
    EXPECT_EQ(hostScript.yields, 1);
    EXPECT_GT(XFree(1), 0.5);  // moved towards forsterite, the end-member of lower A
    EXPECT_EQ(PhaseAffinity(OlivinePhase), 777.0);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
