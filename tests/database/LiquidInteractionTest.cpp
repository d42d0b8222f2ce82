/*
 * Loads the liquid interaction tables afresh for each test, then checks them from two sides. The
 * first tests read the loaded matrix and the CO2 and FeS term tables directly: symmetry, zero
 * diagonal, chosen values, a count of non-zero entries and the places that must stay zero. The
 * last two spoil single entries of the matrix and run the symmetry check, reading its reports from
 * the recorded host events and messages. Those two depend on order, since the tables must be
 * loaded before an entry is changed and the check run after it.
 */
#include "common/Constants.h"
#include "database/LiquidInteraction.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/DatabaseTables.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

const std::string kSymmetryMessage =
    "Problem loading liquid interaction parameters!\nSubroutine ThermodynamicData";

class LiquidInteractionTest : public test::CleanState {
protected:
    // The base set-up runs first, so the tables are loaded into an already reset state and a test
    // that alters the matrix cannot affect the next one.
    void SetUp() override {
        CleanState::SetUp();
        ThermodynamicData();
    }
};

TEST_F(LiquidInteractionTest, LoadedMatrixIsSymmetricWithZeroDiagonalAndNoMessage) {
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(LiqW(i, i), 0.0) << i;
        // Exact equality is intended: a mirrored entry is the same number, so no rounding
        // tolerance is needed.
        for (int j = 1; j <= 15; ++j) EXPECT_EQ(LiqW(i, j), LiqW(j, i)) << i << "," << j;
    }
    EXPECT_TRUE(hostScript.events.empty());
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(LiquidInteractionTest, SpotChecksAndCountOfNonZeroParameters) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const Case cases[] = {
        {"SiO2-TiO2, first entry", LiqW(SiO2Liquid, TiO2Liquid), 26267},
        {"TiO2-SiO2, its mirror", LiqW(TiO2Liquid, SiO2Liquid), 26267},
        {"Na2SiO3-SiO2, large negative, mirrored", LiqW(Na2SiO3Liquid, SiO2Liquid), -99039},
        {"MgCr2O4-MnSi.5O2, smallest non-zero", LiqW(MgCr2O4Liquid, MnSi05O2Liquid), 182},
        {"Fe2O3-Fe2SiO4", LiqW(Fe2SiO4Liquid, Fe2O3Liquid), -179065},
        {"MnSi.5O2-Ca3(PO4)2 is zero", LiqW(MnSi05O2Liquid, Ca3P2O8Liquid), 0},
        {"H2O-Ca3(PO4)2, last entry of the triangle", LiqW(H2OLiquid, Ca3P2O8Liquid), 43451},
        {"a_k of SiO2", LiqCO2Terms(0, 1), -1640},
        {"b_k of SiO2", LiqCO2Terms(1, 1), 723},
        {"b_k of KAlSiO4, last CO2 column", LiqCO2Terms(1, 11), -23400},
        {"FeS with Fe2O3", LiqFeSTerms(0, 4), -360000},
        {"FeS with Na2SiO3", LiqFeSTerms(0, 10), -7790},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // 78 entries in the triangle among 1..13, three of them zero, both
    // orders, plus the H2O-CO2 pair: a dropped or stray entry changes this.
    int nonZero = 0;
    for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 15; ++j)
            if (LiqW(i, j) != 0.0) ++nonZero;
    // 13 * 12 / 2 = 78 pairs, less 3 zeros, leaves 75; both orders give 150 and the H2O-CO2 pair
    // adds 2, so 152.
    EXPECT_EQ(nonZero, 2 * 75 + 2);
}

TEST_F(LiquidInteractionTest, CO2AndFeSRowsOfTheMatrix) {
    // H2O-CO2 is set after the mirror step has written 0 into W(14, 13).
    EXPECT_EQ(LiqW(H2OLiquid, CO2Liquid), 9210.0);
    EXPECT_EQ(LiqW(CO2Liquid, H2OLiquid), 9210.0);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(LiqW(i, 15), 0.0) << i;
        EXPECT_EQ(LiqW(15, i), 0.0) << i;
        // Index 13 is the one partner with a non-zero CO2 entry, 9210 in both orders; i = 14 also
        // covers the CO2 diagonal.
        if (i != 13) {
            EXPECT_EQ(LiqW(14, i), 0.0) << i;
            EXPECT_EQ(LiqW(i, 14), 0.0) << i;
        }
    }
}

TEST_F(LiquidInteractionTest, UnreadRowsOfTheTermTablesStayZero) {
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(LiqCO2Terms(2, k), 0.0) << k;
        EXPECT_EQ(LiqFeSTerms(1, k), 0.0) << k;
    }
    for (int k = 13; k <= 15; ++k) {
        EXPECT_EQ(LiqCO2Terms(0, k), 0.0) << k;
        EXPECT_EQ(LiqCO2Terms(1, k), 0.0) << k;
    }
}

TEST_F(LiquidInteractionTest, UnequalPairIsReportedOnceInEachOrder) {
    // Only one order is raised, from -32880 to -32879, so the pair differs by 1 and is found once
    // as (i, j) and once as (j, i).
    LiqW(Al2O3Liquid, Mg2SiO4Liquid) = LiqW(Al2O3Liquid, Mg2SiO4Liquid) + 1.0;
    const double changed = LiqW(Al2O3Liquid, Mg2SiO4Liquid);
    CheckLiqWSymmetry();
    const std::vector<std::string> expected = {"beep", "msg:" + kSymmetryMessage, "beep",
                                               "msg:" + kSymmetryMessage};
    EXPECT_EQ(hostScript.events, expected);
    ASSERT_EQ(hostScript.messages.size(), 2u);
    for (const auto& m : hostScript.messages) {
        EXPECT_EQ(m.text, kSymmetryMessage);
        EXPECT_EQ(m.buttons, MsgButtons::OK);
        EXPECT_EQ(m.icon, MsgIcon::Warning);
    }
    // The report changes nothing.
    EXPECT_EQ(LiqW(Al2O3Liquid, Mg2SiO4Liquid), changed);
    EXPECT_EQ(LiqW(Mg2SiO4Liquid, Al2O3Liquid), -32880.0);
}

TEST_F(LiquidInteractionTest, SymmetryMessagesCountTwicePerUnequalPair) {
    struct Case {
        std::vector<std::pair<int, int>> bumped;
        std::size_t messages;
        const char* guards;
    };
    const Case cases[] = {
        {{}, 0, "a symmetric table is silent"},
        {{{7, 7}}, 0, "a diagonal entry equals itself"},
        {{{1, 15}}, 2, "pairs involving the last component are checked"},
        {{{2, 9}, {14, 13}}, 4, "each unequal pair reported on its own"},
    };
    for (const Case& c : cases) {
        ThermodynamicData();
        // Cleared after the reload, so that only what the check itself reports is counted.
        hostScript.events.clear();
        hostScript.messages.clear();
        for (const auto& [i, j] : c.bumped) LiqW(i, j) = LiqW(i, j) + 100.0;
        CheckLiqWSymmetry();
        EXPECT_EQ(hostScript.messages.size(), c.messages) << c.guards;
        // Each report records two events, a beep and its message, so two unequal pairs give 4
        // messages and 8 events.
        EXPECT_EQ(hostScript.events.size(), 2 * c.messages) << c.guards;
    }
}

}  // namespace
}  // namespace orva
