#include "engine/FindComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SaturationFixture.h"
#include "common/Flags.h"
#include "common/RunOptions.h"

namespace orva {
namespace {

class FindComponentsTest : public test::SaturationState {
protected:
    using Vector = Array1<Real, 1, 15>;

    // Runs the search on phase i from the fractions x with affinities A.
    int Run(int i, std::initializer_list<double> x, std::initializer_list<double> A) {
        int j = 1;
        for (double v : x) XStart(j++) = v;
        j = 1;
        for (double v : A) EndAffinity(j++) = v;
        int NVar = -99;
        FindComponents(i, Tk, Pb, NVar, EndAffinity, XStart, XFree, 0);
        return NVar;
    }

    Vector XStart, XFree, EndAffinity;
};

constexpr int kMtUsp = 13, kRhombOxide = 6;

TEST_F(FindComponentsTest, IdealBinaryFitsItsClosedForm) {
    // Ideal Mt-Usp: a = X, so equal affinities need X_j ~ exp(-A_j / RT).
    const double A[] = {-3000.0, -3000.0 + RT * std::log(3.0)};
    const int NVar = Run(kMtUsp, {0.6, 0.4}, {A[0], A[1]});
    EXPECT_EQ(NVar, 1);
    EXPECT_NEAR(XFree(1), 0.75, 1e-6);
    EXPECT_NEAR(PhaseAffinity(kMtUsp), IdealAffinity(A, 2), 0.01);
    EXPECT_EQ(hostScript.yields, 1);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(FindComponentsTest, TrailingAbsentEndmembersLowerTheCount) {
    // Ideal rhombohedral oxide (four end-members). Equal affinities: the
    // present end-members share the composition equally.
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
                EXPECT_NEAR(XFree(k), c.expected[k - 1], 1e-6) << c.what << " variable " << k;
        }
        const int present = c.x[1] == 0.0 ? 2 : NVar + 1;
        EXPECT_NEAR(PhaseAffinity(kRhombOxide), -500.0 - RT * std::log(static_cast<double>(present)), 0.01)
            << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(FindComponentsTest, TransformedVariablesFoldTheirEndmembersIn) {
    // Spinel: always four site variables, the three fractions folded into
    // them cleared. Pyroxenes under the quadrilateral model: two variables,
    // fs folded into them.
    IdealModel(7) = false;
    for (int j = 1; j <= 8; ++j) EndAffinity(j) = -2000.0;
    const double spinel[8] = {0.3, 0.2, 0.05, 0.2, 0.1, 0.05, 0.05, 0.05};
    for (int j = 1; j <= 8; ++j) XStart(j) = spinel[j - 1];
    int NVar = 0;
    hostScript.Answer(MsgResult::Yes);  // should the fit fail, carry on
    FindComponents(7, Tk, Pb, NVar, EndAffinity, XStart, XFree, 0);
    EXPECT_EQ(NVar, 4);
    EXPECT_EQ(XStart(6), 0.0);
    EXPECT_EQ(XStart(7), 0.0);
    EXPECT_EQ(XStart(8), 0.0);
    // Whether it converged or not, the question was at most the one scripted.
    hostScript.messages.clear();
    while (!hostScript.AllAnswersUsed()) hostScript.MessageBox("", MsgButtons::YesNo, MsgIcon::None);

    PyxModel = 2;
    NComponents(4) = 4;
    const double pyroxene[4] = {0.1, 0.1, 0.6, 0.2};
    XStart.clear();
    for (int j = 1; j <= 4; ++j) {
        XStart(j) = pyroxene[j - 1];
        EndAffinity(j) = -2000.0;
    }
    hostScript.Answer(MsgResult::Yes);
    FindComponents(4, Tk, Pb, NVar, EndAffinity, XStart, XFree, 0);
    EXPECT_EQ(NVar, 2);
    EXPECT_EQ(XStart(4), 0.0);
    while (!hostScript.AllAnswersUsed()) hostScript.MessageBox("", MsgButtons::YesNo, MsgIcon::None);
}

// The equal-affinity point of an ideal binary whose end-member affinities
// differ by 1e6 J lies at a fraction of exp(-1e6 / RT) ~ 1e-36, below the
// 1e-16 bound of the fit: every fit fails.
class FindComponentsFailure : public FindComponentsTest {
protected:
    int RunUnreachable() { return Run(kMtUsp, {0.5, 0.5}, {0.0, 1.0e6}); }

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
    hostScript.Answer(MsgResult::No);
    RunUnreachable();
    const auto* q = FindQuestion();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text, Question());
    EXPECT_EQ(q->icon, MsgIcon::Warning);
    EXPECT_TRUE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

TEST_F(FindComponentsFailure, YesToTheQuestionCarriesOn) {
    hostScript.Answer(MsgResult::Yes);
    RunUnreachable();
    ASSERT_NE(FindQuestion(), nullptr);
    EXPECT_FALSE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

TEST_F(FindComponentsFailure, SilentWithoutErrorReports) {
    ReportErrors = false;
    RunUnreachable();
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(HaltFlag);
    EXPECT_EQ(PhaseAffinity(kMtUsp), AffinityNotEvaluated);
}

TEST_F(FindComponentsTest, HaltAtTheYieldReturnsTheFirstFit) {
    hostScript.onDoEvents = [] { HaltFlag = true; };
    PhaseAffinity(kMtUsp) = 777.0;
    const int NVar = Run(kMtUsp, {0.6, 0.4}, {-3000.0, -3000.0 + RT * std::log(3.0)});
    EXPECT_EQ(NVar, 1);
    EXPECT_NEAR(XFree(1), 0.75, 1e-6);  // the first fit's variables
    EXPECT_EQ(PhaseAffinity(kMtUsp), 777.0);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
