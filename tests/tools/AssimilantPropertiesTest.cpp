#include "tools/AssimilantProperties.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "models/NaturalCompositions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

const std::string CRLF = "\r\n";
constexpr int Olivine = 1, Plagioclase = 2, Silica = 16;

// |a - b| within rel of |b|.
::testing::AssertionResult closeRel(double a, double b, double rel) {
    if (std::fabs(a - b) <= rel * std::fabs(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (rel " << (a - b) / b << ")";
}

class AssimilantPropertiesTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        SolAssimT = 1073.15;
        LiqAssimT = 1473.15;
    }
    static void phase(int p, double mass, std::vector<double> X) {
        AssimPhase(p) = true;
        AssimPhaseMass(p) = mass;
        for (std::size_t j = 0; j < X.size(); ++j) AssimPhaseX(p, int(j) + 1) = X[j];
    }
    struct Solid {
        double H, S, V;
        std::vector<double> oxides;
    };
    static Solid solid() {
        Solid s{SolAssimH, SolAssimS, SolAssimV, {}};
        for (int i = 1; i <= 15; ++i) s.oxides.push_back(SolAssimOxides(i));
        return s;
    }
};

// 100 g of a pure end-member is 100 / MW moles of it: H, S and V are its
// standard-state values times that, the mixing term vanishes (the absent
// fayalite adds nothing and no ln 0), and the oxides are its own.
TEST_F(AssimilantPropertiesTest, PureForsteriteIsItsStandardState) {
    phase(Olivine, 37.0, {1.0, 0.0});
    ASSERT_TRUE(SolidProperties(2000.0));
    EXPECT_FALSE(AbortFlag);
    Solid got = solid();

    Gibbs(SolAssimT, 2000.0);
    const int fo = PhaseCompIndex(Olivine, 1);
    const double n = 100.0 / PhaseCompMW(Olivine, 1);
    EXPECT_TRUE(closeRel(got.H, n * EndmemberH0(fo), 1e-4));
    EXPECT_TRUE(closeRel(got.S, n * EndmemberS0(fo), 1e-4));
    EXPECT_TRUE(closeRel(got.V, n * EndmemberV0(fo), 1e-4));
    // Mg2SiO4 = 2 MgO + SiO2.
    const double mgo = 2 * OxideMW(MgOOxide), sio2 = OxideMW(SiO2Oxide);
    EXPECT_NEAR(got.oxides[0], 100.0 * sio2 / (mgo + sio2), 1e-9);
    EXPECT_NEAR(got.oxides[7], 100.0 * mgo / (mgo + sio2), 1e-9);
    double total = 0.0;
    for (double w : got.oxides) total += w;
    EXPECT_NEAR(total, 100.0, 1e-9);
}

// The properties are per 100 g: the same assemblage in other masses gives
// the same values, and a mixture of two phases is the mass-weighted mean of
// each phase alone.
TEST_F(AssimilantPropertiesTest, MassesScaleOutAndPhasesAddByMass) {
    const std::vector<double> ol{0.9, 0.1}, pl{0.6, 0.4};
    phase(Olivine, 30.0, ol);
    phase(Plagioclase, 70.0, pl);
    ASSERT_TRUE(SolidProperties(1.0));
    Solid big = solid();

    phase(Olivine, 3.0, ol);
    phase(Plagioclase, 7.0, pl);
    ASSERT_TRUE(SolidProperties(1.0));
    Solid small = solid();
    EXPECT_TRUE(closeRel(small.H, big.H, 1e-12));
    EXPECT_TRUE(closeRel(small.S, big.S, 1e-12));
    EXPECT_TRUE(closeRel(small.V, big.V, 1e-12));
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(small.oxides[i], big.oxides[i], 1e-9) << i;

    AssimPhase.clear();
    phase(Olivine, 30.0, ol);
    ASSERT_TRUE(SolidProperties(1.0));
    Solid olOnly = solid();
    AssimPhase.clear();
    phase(Plagioclase, 70.0, pl);
    ASSERT_TRUE(SolidProperties(1.0));
    Solid plOnly = solid();
    EXPECT_TRUE(closeRel(big.H, 0.3 * olOnly.H + 0.7 * plOnly.H, 1e-4));
    EXPECT_TRUE(closeRel(big.S, 0.3 * olOnly.S + 0.7 * plOnly.S, 1e-4));
    EXPECT_TRUE(closeRel(big.V, 0.3 * olOnly.V + 0.7 * plOnly.V, 1e-4));
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(big.oxides[i], 0.3 * olOnly.oxides[i] + 0.7 * plOnly.oxides[i], 1e-3) << i;
}

// An ideal solution's entropy carries -R sum X ln X per formula unit on top
// of its end-members' entropies; enthalpy and volume carry no mixing term.
TEST_F(AssimilantPropertiesTest, SolutionEntropyHasTheIdealMixingTerm) {
    phase(Olivine, 100.0, {0.9, 0.1});
    ASSERT_TRUE(SolidProperties(1000.0));
    Solid got = solid();

    Gibbs(SolAssimT, 1000.0);
    const int fo = PhaseCompIndex(Olivine, 1), fa = PhaseCompIndex(Olivine, 2);
    const double M = 0.9 * PhaseCompMW(Olivine, 1) + 0.1 * PhaseCompMW(Olivine, 2);
    const double units = 100.0 / M;  // mol of (Mg0.9Fe0.1)2SiO4 in 100 g
    const double mechanical = units * (0.9 * EndmemberS0(fo) + 0.1 * EndmemberS0(fa));
    const double mixing = -R * units * (0.9 * std::log(0.9) + 0.1 * std::log(0.1));
    EXPECT_GT(mixing, 0.0);
    EXPECT_TRUE(closeRel(got.S, mechanical + mixing, 1e-4));
    EXPECT_TRUE(closeRel(got.H, units * (0.9 * EndmemberH0(fo) + 0.1 * EndmemberH0(fa)), 1e-4));
    EXPECT_TRUE(closeRel(got.V, units * (0.9 * EndmemberV0(fo) + 0.1 * EndmemberV0(fa)), 1e-4));
}

// A flagged phase whose fractions do not sum to 1: the message names it with
// its 15-character name, AbortFlag is set, the oxides keep their old values
// and H holds the phases before it, unscaled.
TEST_F(AssimilantPropertiesTest, FractionSumFailureNamesThePhase) {
    phase(Olivine, 40.0, {1.0, 0.0});
    phase(Plagioclase, 60.0, {0.5, 0.49});
    for (int i = 1; i <= 15; ++i) SolAssimOxides(i) = i;
    EXPECT_FALSE(SolidProperties(1.0));
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Component mole fraction do not sum " + CRLF + "to 1.0 for phase : Plagioclase    ");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(SolAssimOxides(i), i);
    Gibbs(SolAssimT, 1.0);
    EXPECT_TRUE(closeRel(SolAssimH, 40.0 / PhaseCompMW(Olivine, 1) * EndmemberH0(PhaseCompIndex(Olivine, 1)), 1e-12));
}

TEST_F(AssimilantPropertiesTest, NoPhaseGivesNothing) {
    SolAssimH = SolAssimS = SolAssimV = 5.0;
    for (int i = 1; i <= 15; ++i) SolAssimOxides(i) = 1.0;
    AssimPhaseMass(Silica) = 10.0;  // a mass without the flag counts for nothing
    ASSERT_TRUE(SolidProperties(1.0));
    EXPECT_EQ(SolAssimH, 0.0);
    EXPECT_EQ(SolAssimS, 0.0);
    EXPECT_EQ(SolAssimV, 0.0);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(SolAssimOxides(i), 0.0);
}

// Both limits of each range are accepted; outside them a warning, nothing
// changed, AbortFlag as it was.
struct RangeCase {
    double T, P;
    bool accepted;
    const char* what;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }


class SolidAssimilantRange : public AssimilantPropertiesTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SolidAssimilantRange, LimitsAreInclusive) {
    const RangeCase c = GetParam();
    SolAssimT = c.T;
    phase(Silica, 10.0, {1.0});
    SolAssimH = 123.0;
    for (bool abort : {false, true}) {
        AbortFlag = abort;
        hostScript.messages.clear();
        bool ok = SolidProperties(c.P);
        EXPECT_EQ(ok, c.accepted && !abort) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(hostScript.messages.empty()) << c.what;
        } else {
            ASSERT_EQ(hostScript.messages.size(), 1u) << c.what;
            EXPECT_EQ(hostScript.messages[0].text, "Assimilant T or P not specified or out of range!");
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(SolAssimH, 123.0) << c.what;
            EXPECT_EQ(AbortFlag, abort) << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, SolidAssimilantRange,
                         ::testing::Values(RangeCase{273.15, 1.0, true, "lowest T, lowest P"},
                                           RangeCase{2000.0, 30000.0, true, "highest T, highest P"},
                                           RangeCase{2000.01, 1000.0, false, "T just above 2000 K"},
                                           RangeCase{273.14, 1000.0, false, "T below 0 C"},
                                           RangeCase{1000.0, 30000.5, false, "P above 30 kbar"},
                                           RangeCase{1000.0, 100000.0, false, "the liquid's top P"},
                                           RangeCase{1000.0, 0.5, false, "P below 1 bar"}));

// ---- the liquid assimilant

class LiquidAssimilantTest : public AssimilantPropertiesTest {
protected:
    void SetUp() override {
        AssimilantPropertiesTest::SetUp();
        setOxides(1.0);
    }
    static void setOxides(double scale) {
        for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = scale * test::kMorb.wt[std::size_t(i - 1)];
    }
};

// The oxides need not sum to 100: the properties are referred to 100 g of
// whatever was entered.
TEST_F(LiquidAssimilantTest, OxidesSummingTo50GiveThePer100gValuesOf100) {
    double total = 0.0;
    for (double w : test::kMorb.wt) total += w;
    setOxides(100.0 / total);
    ASSERT_TRUE(LiquidProperties(3000.0));
    const double H = LiqAssimH, S = LiqAssimS, V = LiqAssimV;
    setOxides(50.0 / total);
    ASSERT_TRUE(LiquidProperties(3000.0));
    EXPECT_TRUE(closeRel(LiqAssimH, H, 1e-10));
    EXPECT_TRUE(closeRel(LiqAssimS, S, 1e-10));
    EXPECT_TRUE(closeRel(LiqAssimV, V, 1e-10));
    // 100 g of basaltic liquid at 1200 C takes some 37 cm3 (2.7 g/cm3).
    EXPECT_GT(LiqAssimV, 3.3);
    EXPECT_LT(LiqAssimV, 4.2);
    EXPECT_LT(LiqAssimH, 0.0);
    EXPECT_GT(LiqAssimS, 0.0);
}

// The pressure given is the one used: a liquid is more compact at 10 kbar;
// and the run's liquid (its mass and working vectors) is left alone.
TEST_F(LiquidAssimilantTest, UsesThePressureGivenAndLeavesTheRunsLiquidAlone) {
    LiquidMass = 87.5;
    for (int i = 1; i <= 15; ++i) {
        LiquidMoles(i) = 0.01 * i;
        LiquidX(i) = 0.001 * i;
        OxideMoles(i) = 0.1 * i;
    }
    ASSERT_TRUE(LiquidProperties(1.0));
    const double V1 = LiqAssimV;
    ASSERT_TRUE(LiquidProperties(10000.0));
    EXPECT_LT(LiqAssimV, 0.97 * V1);
    EXPECT_EQ(LiquidMass, 87.5);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(LiquidMoles(i), 0.01 * i);
        EXPECT_EQ(LiquidX(i), 0.001 * i);
        EXPECT_EQ(OxideMoles(i), 0.1 * i);
    }
}

class LiquidAssimilantRange : public LiquidAssimilantTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LiquidAssimilantRange, LimitsAreInclusive) {
    const RangeCase c = GetParam();
    LiqAssimT = c.T;
    LiqAssimH = 321.0;
    AbortFlag = true;  // cleared before the tests
    bool ok = LiquidProperties(c.P);
    EXPECT_EQ(ok, c.accepted) << c.what;
    EXPECT_EQ(AbortFlag, !c.accepted) << c.what;
    if (c.accepted) {
        EXPECT_TRUE(hostScript.messages.empty()) << c.what;
        EXPECT_NE(LiqAssimH, 321.0);
    } else {
        ASSERT_EQ(hostScript.messages.size(), 1u) << c.what;
        EXPECT_EQ(hostScript.messages[0].text, "No valid T and/or P specified!");
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(LiqAssimH, 321.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, LiquidAssimilantRange,
                         ::testing::Values(RangeCase{573.15, 1.0, true, "lowest T, lowest P"},
                                           RangeCase{3273.15, 100000.0, true, "highest T, highest P"},
                                           RangeCase{573.1, 1000.0, false, "T below 300 C"},
                                           RangeCase{3273.2, 1000.0, false, "T above 3000 C"},
                                           RangeCase{1473.15, 0.99, false, "P below 1 bar"},
                                           RangeCase{1473.15, 100000.5, false, "P above 100 kbar"}));

TEST_F(LiquidAssimilantTest, NoSilicaIsRefused) {
    LiqAssimOxides(SiO2Oxide) = 0.0;
    LiqAssimH = LiqAssimS = LiqAssimV = 7.0;
    EXPECT_FALSE(LiquidProperties(1000.0));
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "No silica entered...  A liquid assimilant must look like a reasonable liquid!" + CRLF +
                  "            Check all oxide input values or use a solid assimilant!");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(LiqAssimH, 7.0);
    EXPECT_EQ(LiqAssimS, 7.0);
    EXPECT_EQ(LiqAssimV, 7.0);
}

// A composition the conversion cannot make into liquid components (too
// little SiO2 for the MgO): the conversion's own report and AbortFlag, the
// properties unchanged, and no fault from the components it left unwritten.
TEST_F(LiquidAssimilantTest, ConversionProblemIsReportedNotFaulted) {
    LiqAssimH = 11.0;
    for (int i = 1; i <= 15; ++i) LiqAssimOxides(i) = 0.0;
    LiqAssimOxides(SiO2Oxide) = 5.0;
    LiqAssimOxides(MgOOxide) = 60.0;
    LiqAssimOxides(CaOOxide) = 35.0;
    EXPECT_FALSE(LiquidProperties(1000.0));
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_NE(hostScript.messages[0].text.find("MolesComponents"), std::string::npos);
    EXPECT_EQ(LiqAssimH, 11.0);
}

// ---- normalising the solid

TEST_F(AssimilantPropertiesTest, NormalizeSolidScalesMassesTo100) {
    phase(Olivine, 30.0, {0.9, 0.1});
    phase(Silica, 10.0, {1.0});
    NormalizeSolid(1.0, 40.0);
    EXPECT_NEAR(AssimPhaseMass(Olivine), 75.0, 1e-12);
    EXPECT_NEAR(AssimPhaseMass(Silica), 25.0, 1e-12);
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(AssimilantPropertiesTest, NormalizeSolidRefusesWithoutMassOrWithBadFractions) {
    phase(Olivine, 30.0, {0.9, 0.1});
    NormalizeSolid(1.0, 0.0);  // the window showed 0.00
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Either no mineral phases have been entered or total mass <= 0!" + CRLF +
                                               "Enter phases or, if phases present, enter a normalization number "
                                               "between 1 - 100");
    EXPECT_EQ(AssimPhaseMass(Olivine), 30.0);

    AssimPhaseX(Olivine, 2) = 0.2;
    NormalizeSolid(1.0, 30.0);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(AssimPhaseMass(Olivine), 30.0);
}

}  // namespace
}  // namespace orva
