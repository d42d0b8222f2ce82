/*
 * Checks how assimilant phases are added, normalised, listed and removed, by calling those
 * functions and reading the shared tables back. Each test starts from a reset state with the
 * database loaded, and the scripted host collects the warnings. The refusals share one
 * parameterised test that runs once for each row of a table of bad inputs.
 */
#include "tools/AssimilantPhases.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/AssimilantTables.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

const std::string CRLF = "\r\n";
// Phase numbers, used as the first index of the Assim tables. The tests give Olivine and
// Plagioclase two fractions, Garnet three and Silica one.
constexpr int Olivine = 1, Plagioclase = 2, Garnet = 11, Silica = 16;

// Moves a zero-based list into the one-based array and leaves the remaining entries at 0: {0.9,
// 0.1} gives X(1) = 0.9, X(2) = 0.1. The list must not be longer than the array.
PhaseFractions fractions(std::vector<double> x) {
    PhaseFractions X;
    X.fill(0.0);
    for (std::size_t j = 0; j < x.size(); ++j) X(int(j) + 1) = x[j];
    return X;
}

class AssimilantPhasesTest : public test::CleanState {
protected:
    // The base class resets the shared state, so it has to run before the tables are loaded.
    void SetUp() override {
        CleanState::SetUp();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& m : hostScript.messages) t.push_back(m.text);
        return t;
    }
};

// A pure phase takes X = 1 whatever the boxes hold; a second Add updates it.
TEST_F(AssimilantPhasesTest, PurePhaseIsStoredAndUpdated) {
    // The rest of the test relies on a single component, so it stops here if the database says
    // otherwise.
    ASSERT_EQ(NComponents(Silica), 1);
    EXPECT_TRUE(AddAssimilantPhase(Silica, 10.0, fractions({0.0})));
    EXPECT_TRUE(AssimPhase(Silica));
    EXPECT_EQ(AssimPhaseX(Silica, 1), 1.0);
    EXPECT_EQ(AssimPhaseMass(Silica), 10.0);
    EXPECT_TRUE(AddAssimilantPhase(Silica, 5.0, fractions({0.0})));
    // The second mass replaces the first, giving 5 and not 15, and the phase is still listed once.
    EXPECT_EQ(AssimPhaseMass(Silica), 5.0);
    EXPECT_EQ(AssimilantPhaseList(), std::vector<int>{Silica});
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(AssimilantPhasesTest, SolutionIsStoredWithItsFractions) {
    // Garnet goes in before Olivine, yet the list below comes out by phase number, 1 then 11.
    EXPECT_TRUE(AddAssimilantPhase(Garnet, 20.0, fractions({0.2, 0.5, 0.3})));
    EXPECT_TRUE(AddAssimilantPhase(Olivine, 50.0, fractions({0.9, 0.1})));
    EXPECT_EQ(AssimPhaseX(Olivine, 1), 0.9);
    EXPECT_EQ(AssimPhaseX(Olivine, 2), 0.1);
    EXPECT_EQ(AssimPhaseX(Garnet, 3), 0.3);
    EXPECT_EQ(SolidMassSum(), 70.0);
    EXPECT_EQ(AssimilantPhaseList(), (std::vector<int>{Olivine, Garnet}));
}

// Every refusal is a warning and changes nothing; only the fraction sum
// also sets AbortFlag.
struct Refusal {
    int p;
    double mass;
    std::vector<double> X;
    std::string message;
    bool aborts;
};
// GoogleTest finds this by argument-dependent lookup and shows the message as the parameter's
// value.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.message; }


class AddRefusal : public AssimilantPhasesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AddRefusal, ChangesNothing) {
    const Refusal r = GetParam();
    // Seeds values that no case passes in, so a partial write before the refusal would show up in
    // the checks at the end.
    AssimPhaseMass(r.p) = 3.0;
    AssimPhaseX(r.p, 1) = 0.25;
    EXPECT_FALSE(AddAssimilantPhase(r.p, r.mass, fractions(r.X)));
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, r.message);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(AbortFlag, r.aborts);
    EXPECT_FALSE(AssimPhase(r.p));
    EXPECT_EQ(AssimPhaseMass(r.p), 3.0);
    EXPECT_EQ(AssimPhaseX(r.p, 1), 0.25);
}

// The mass cases carry fractions that sum to 1, which leaves the mass as the one fault. All-zero
// fractions get a message of their own, although their sum is wrong too. The last two rows sum to
// 0.9 and 0.99.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRefusal,
    ::testing::Values(Refusal{Olivine, 0.0, {0.9, 0.1}, "Please specify a mass for this phase!", false},
                      Refusal{Olivine, -5.0, {0.9, 0.1}, "Phase mass cannot be negative!", false},
                      Refusal{Silica, -5.0, {1.0}, "Phase mass cannot be negative!", false},
                      Refusal{Olivine, 5.0, {0.0, 0.0}, "Please specify endmember mole fractions for this phase!", false},
                      Refusal{Olivine, 5.0, {0.6, 0.3},
                              "Phase components do not sum to 1.0" + CRLF + "Press \"Normalize to 1.0\" to correct",
                              true},
                      // Two-decimal boxes cannot hold thirds: 0.33 three times is refused.
                      Refusal{Garnet, 5.0, {0.33, 0.33, 0.33},
                              "Phase components do not sum to 1.0" + CRLF + "Press \"Normalize to 1.0\" to correct",
                              true}));

// Only the first two fractions count: their sum is 0.9, so 0.6 becomes 2/3 and 0.3 becomes 1/3.
// Had the 7.0 been included, the divisor would be 7.9.
TEST_F(AssimilantPhasesTest, NormalizeScalesTheShownFractions) {
    PhaseFractions X = fractions({0.6, 0.3, 7.0});
    EXPECT_TRUE(NormalizePhaseFractions(2, X));
    EXPECT_DOUBLE_EQ(X(1), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(X(2), 1.0 / 3.0);
    EXPECT_EQ(X(3), 7.0);  // beyond the phase's end-members: untouched
    // The normalised thirds pass the sum check that refuses rounded ones.
    EXPECT_TRUE(AddAssimilantPhase(Olivine, 5.0, X));

    PhaseFractions zero = fractions({0.0, 0.0});
    // A zero sum cannot be divided by, so the call reports failure. The single message also shows
    // that the earlier calls gave no warning.
    EXPECT_FALSE(NormalizePhaseFractions(2, zero));
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "All components are zero, cannot normalize!");
}

// Removal resets the flag, the mass and both fractions, and leaves the other phase alone: the mass
// sum drops from 50 to 10.
TEST_F(AssimilantPhasesTest, RemoveClearsThePhase) {
    ASSERT_TRUE(AddAssimilantPhase(Plagioclase, 40.0, fractions({0.6, 0.4})));
    ASSERT_TRUE(AddAssimilantPhase(Silica, 10.0, fractions({1.0})));
    RemoveAssimilantPhase(Plagioclase);
    EXPECT_FALSE(AssimPhase(Plagioclase));
    EXPECT_EQ(AssimPhaseMass(Plagioclase), 0.0);
    EXPECT_EQ(AssimPhaseX(Plagioclase, 1), 0.0);
    EXPECT_EQ(AssimPhaseX(Plagioclase, 2), 0.0);
    EXPECT_EQ(AssimilantPhaseList(), std::vector<int>{Silica});
    EXPECT_EQ(SolidMassSum(), 10.0);
}

}  // namespace
}  // namespace orva
