#include "output/CIPWNorm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "common/Flags.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using test::CleanState;

// The norm's own molar masses by OxideIndex (0 where the norm ignores the
// oxide), so that a recipe of minerals turns into exactly the oxides whose
// norm it is.
constexpr double NormMW[16] = {0,     60.09, 79.9,  101.96, 159.7,  0,      71.85, 70.94,
                               40.32, 56.08, 61.982, 94.2,  141.95, 0,      44.011, 0};

// A mineral as oxide moles per formula unit, by OxideIndex.
using Recipe = std::initializer_list<std::pair<int, double>>;
const Recipe Albite = {{10, 1}, {3, 1}, {1, 6}};      // Na2O Al2O3 6SiO2
const Recipe Nepheline = {{10, 1}, {3, 1}, {1, 2}};   // Na2O Al2O3 2SiO2
const Recipe Forsterite = {{8, 2}, {1, 1}};           // 2MgO SiO2
const Recipe Quartz = {{1, 1}};
const Recipe Orthoclase = {{11, 1}, {3, 1}, {1, 6}};  // K2O Al2O3 6SiO2
const Recipe Anorthite = {{9, 1}, {3, 1}, {1, 2}};    // CaO Al2O3 2SiO2
const Recipe Diopside = {{9, 1}, {8, 1}, {1, 2}};     // CaO MgO 2SiO2

struct Liquid {
    Array1<Real, 1, 15> wt;
    Liquid() = default;
    // Weight percents of the oxides of the given minerals in grams.
    Liquid(std::initializer_list<std::pair<const Recipe*, double>> minerals) {
        for (const auto& [recipe, grams] : minerals) {
            double formulaWeight = 0;
            for (const auto& [oxide, n] : *recipe) formulaWeight += n * NormMW[oxide];
            for (const auto& [oxide, n] : *recipe) wt(oxide) += grams / formulaWeight * n * NormMW[oxide];
        }
    }
    Liquid& set(int oxide, double w) {
        wt(oxide) = w;
        return *this;
    }
    std::string norm() {
        std::string text = "(unchanged)";
        CIPW(wt, text);
        return text;
    }
};

std::string block(const std::string& labels, const std::string& weights) {
    return "CIPW WEIGHT NORM (DRY LIQUID):\r\n" + labels + "\r\n" + weights;
}

class CIPWTest : public CleanState {};

TEST_F(CIPWTest, PureMineralsAndMixturesGiveBackTheirWeights) {
    struct Case {
        const char* guards;
        Liquid liquid;
        std::string expected;
    } cases[] = {
        {"albite: all Na and Al into ab", Liquid{{&Albite, 100}},
         block("\tab\tplag is An 0.00", "\t100.00\ttotal: 100.00")},
        {"nepheline: ab desilicated to ne", Liquid{{&Nepheline, 100}},
         block("\tne\tplag is An 0.00", "\t100.00\ttotal: 100.00")},
        {"forsterite: hy desilicated to ol, M = 40.32", Liquid{{&Forsterite, 100}},
         block("\tol\tplag is An 0.00", "\t100.00\ttotal: 100.00")},
        // an weighs 278.221 per unit against its oxides' 278.22, ab 524.48
        // against 524.482: W(an) = 25.00009, W(ab) = 29.99989, An = 45.4547.
        {"quartz-normative five-mineral mixture; CaO = FM gives di alone",
         Liquid{{&Quartz, 10}, {&Orthoclase, 20}, {&Albite, 30}, {&Anorthite, 25}, {&Diopside, 15}},
         block("\tQ\tor\tab\tan\tdi\tplag is An 45.45", "\t10.00\t20.00\t30.00\t25.00\t15.00\ttotal: 100.00")},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.liquid.norm(), c.expected) << c.guards;
    }
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(CIPWTest, BranchCases) {
    struct Case {
        const char* guards;
        Liquid liquid;
        std::string expected;
    } cases[] = {
        // 0.009 wt% TiO2 counts as none: no il although FeO is there.
        // SiO2 1 mol, FeO 0.2 mol: hy = 0.2 at 60.09 + 71.85, Q = 0.8.
        {"TiO2 below 0.01 wt% is dropped", Liquid().set(1, 60.09).set(2, 0.009).set(6, 14.37),
         block("\tQ\thy\tplag is An 0.00", "\t48.07\t26.39\ttotal: 74.46")},
        // 0.01 wt% is kept: il = 0.01 / 79.9 = 0.000125 mol, 0.019 g, taken
        // from the hy, whose silica goes to Q.
        {"TiO2 of 0.01 wt% is kept", Liquid().set(1, 60.09).set(2, 0.01).set(6, 14.37),
         block("\tQ\thy\til\tplag is An 0.00", "\t48.08\t26.37\t0.02\ttotal: 74.47")},
        // hem = 0.001 exactly: counted in the total, not printed; C = 0.002
        // is printed as 0.00.
        {"a weight of exactly 0.001 is not printed", Liquid().set(1, 50).set(3, 0.002).set(4, 0.001),
         block("\tQ\tC\tplag is An 0.00", "\t50.00\t0.00\ttotal: 50.00")},
        // TiO2 moles equal FeO + MnO moles (0.2 = 0.1 + 0.1): il takes both
        // whole; no ti, ru or hy; the CaO is all wo.
        {"TiO2 equal to FeO + MnO", Liquid().set(1, 60.09).set(2, 15.98).set(6, 7.185).set(7, 7.094).set(9, 5.608),
         block("\tQ\two\til\tplag is An 0.00", "\t54.08\t11.62\t30.35\ttotal: 96.05")},
        // K2O = Al2O3 (0.1 mol): or takes all the alumina, no ab; Na2O (0.1)
        // goes to ac (0.05, all the Fe2O3) and NMS (0.05); Q = 1 - 0.25 - 0.6.
        {"K2O equal to Al2O3", Liquid().set(1, 60.09).set(3, 10.196).set(4, 7.985).set(10, 6.1982).set(11, 9.42),
         block("\tQ\tor\tac\tNMS\tplag is An 0.00", "\t9.01\t55.67\t23.10\t6.10\ttotal: 93.89")},
        // K2O 0.1, Al2O3 0.1, MgO 1.0, SiO2 0.3 mol: every conversion runs;
        // kal = 0.1, ol = SiO2 - 2 kal = 0.1, wus = MgO - 2 ol = 0.8.
        {"desilication to the end", Liquid().set(1, 18.027).set(3, 10.196).set(8, 40.32).set(11, 9.42),
         block("\tkal\tol\twus\tplag is An 0.00", "\t31.63\t14.07\t32.26\ttotal: 77.96")},
        // SiO2 0.16 mol: ol = -0.04 (-5.63 g) is not printed but lowers the
        // total; wus = 1.08.
        {"desilication leaves ol negative", Liquid().set(1, 9.6144).set(3, 10.196).set(8, 40.32).set(11, 9.42),
         block("\tkal\twus\tplag is An 0.00", "\t31.63\t43.55\ttotal: 69.55")},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.liquid.norm(), c.expected) << c.guards;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(CIPWTest, TooLittleSilicaForTheAlkaliSilicatesSaysTheNormIsIncomplete) {
    // K2O 0.1 mol without alumina needs 0.1 SiO2 as KMS; there is 0.05. The
    // MgO never reaches a mineral, so the total falls short of the oxides.
    Liquid liquid = Liquid().set(1, 3.0045).set(8, 4.032).set(11, 9.42);
    EXPECT_EQ(liquid.norm(), std::string(CIPWIncompleteHeading) + "\r\n\tKMS\tplag is An 0.00\r\n\t15.43\ttotal: 15.43");
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);
}

TEST_F(CIPWTest, NoSilicaWarnsAndLeavesTheTextAlone) {
    Liquid liquid = Liquid().set(8, 40.0).set(9, 10.0);
    EXPECT_EQ(liquid.norm(), "(unchanged)");
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "No silica entered...\r\n            Check all oxide input values!");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(AbortFlag);
}

TEST_F(CIPWTest, AFaultBeepsWarnsAndSetsTheAbortFlag) {
    // 1e308 g of K2O and Al2O3 as orthoclase weigh more than a double holds.
    Liquid liquid = Liquid().set(1, 1e308).set(3, 1e308).set(11, 1e308);
    EXPECT_EQ(liquid.norm(), "(unchanged)");
    EXPECT_EQ(hostScript.beeps, 1);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Overflow error in subroutine CIPW\r\nTry modifying input parameters");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(AbortFlag);
}

}  // namespace
}  // namespace orva
