#include "models/Redox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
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

using test::NaturalComposition;
using Vec15 = Array1<Real, 1, 15>;

const char* const kBuffers[] = {"Q-Fa-Mt", "QFM+1", "QFM+2", "QFM+3", "QFM-1",
                                "QFM-2",   "QFM-3", "Hm-Mt", "Ni-NiO", "Fe-FeO"};

class RedoxTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
    }

    // Buffer mode on a copy of the composition; returns the buffered copy.
    Vec15 Buffered(const NaturalComposition& c, const std::string& buffer, double T, double P, double& logfO2) {
        Vec15 wt = test::ToArray(c);
        FeRedox(T, P, buffer, wt, logfO2);
        return wt;
    }

    double LogfO2Of(Vec15 wt, double T, double P) {
        double logfO2 = 99.0;
        FeRedox(T, P, "Get LogfO2", wt, logfO2);
        return logfO2;
    }
};

double FeOEquivalentMoles(const Vec15& wt) { return wt(6) / OxideMW(FeOOxide) + 2.0 * wt(4) / OxideMW(Fe2O3Oxide); }

// Buffering a liquid and then asking its own iron ratio for the fO2 gives
// the buffer back: the two modes invert one relation. They differ in the
// total over which the oxide mole fractions are taken: all iron as FeO when
// buffering, split when asking, a total smaller by the moles of Fe2O3. The
// answer is off by less than half that share of Fe2O3 in log units: a few
// thousandths up to QFM+1, about 0.017 at Hm-Mt, where nearly all the iron
// is ferric.
TEST_F(RedoxTest, TheLiquidsOwnRatioGivesTheBufferBack) {
    const NaturalComposition liquids[] = {test::kMorb, test::kAndesite, test::kHydrousBasalt, test::kSulfurBasalt};
    for (const NaturalComposition& c : liquids) {
        for (const char* buffer : kBuffers) {
            for (double T : {1073.15, 1273.15, 1473.15, 1673.15}) {
                for (double P : {1.0, 5000.0}) {
                    SCOPED_TRACE(std::string(c.name) + ", " + buffer + ", T " + std::to_string(T) + ", P " +
                                 std::to_string(P));
                    double buffered = 0.0;
                    Vec15 wt = Buffered(c, buffer, T, P, buffered);
                    ASSERT_FALSE(AbortFlag);
                    ASSERT_TRUE(hostScript.messages.empty());
                    // An oxide below the 0.01 cut-off leaves no ratio to ask.
                    if (wt(4) == 0.0 || wt(6) == 0.0) continue;
                    double moles = 0.0;
                    for (int i = 1; i <= 15; ++i) moles += wt(i) / OxideMW(i);
                    const double ferricShare = wt(4) / OxideMW(Fe2O3Oxide) / moles;
                    EXPECT_NEAR(LogfO2Of(wt, T, P), buffered, 0.0005 + 0.5 * ferricShare);
                    ASSERT_TRUE(hostScript.messages.empty());
                }
            }
        }
    }
}

// The split keeps the iron: FeO + 2 Fe2O3 in moles is what came in, to the
// rounding of the mass factor 0.8998121 that recasts Fe2O3 as FeO.
TEST_F(RedoxTest, BufferingKeepsTheTotalIron) {
    for (const char* buffer : kBuffers) {
        SCOPED_TRACE(buffer);
        double logfO2 = 0.0;
        Vec15 in = test::ToArray(test::kSulfurBasalt);
        Vec15 wt = Buffered(test::kSulfurBasalt, buffer, 1473.15, 1000.0, logfO2);
        ASSERT_GT(wt(4), 0.0);
        EXPECT_NEAR(FeOEquivalentMoles(wt), FeOEquivalentMoles(in), 1e-6 * FeOEquivalentMoles(in));
        for (int i = 1; i <= 15; ++i) {
            if (i == 4 || i == 6) continue;
            EXPECT_EQ(wt(i), in(i)) << i;
        }
    }
}

// More oxidising buffers leave more ferric iron; the fixed fits and the QFM
// offsets come back as the log10 fO2 they stand for.
TEST_F(RedoxTest, BufferValuesAndTheirOrder) {
    for (double T : {973.15, 1273.15, 1573.15, 1873.15}) {
        SCOPED_TRACE(T);
        double qfm = 0, nno = 0, iw = 0, hm = 0, other = 0;
        Buffered(test::kMorb, "Q-Fa-Mt", T, 1.0, qfm);
        Buffered(test::kMorb, "Ni-NiO", T, 1.0, nno);
        Buffered(test::kMorb, "Fe-FeO", T, 1.0, iw);
        Buffered(test::kMorb, "Hm-Mt", T, 1.0, hm);
        Buffered(test::kMorb, "NNO", T, 1.0, other);  // not a buffer name: acts as Q-Fa-Mt
        EXPECT_NEAR(nno, -24930.0 / T + 9.36, 1e-12);
        EXPECT_NEAR(iw, -26834.7 / T + 6.471, 1e-12);
        EXPECT_EQ(other, qfm);
        EXPECT_LT(iw, qfm);
        EXPECT_LT(qfm, hm);
        // QFM within half a log unit of the usual one-bar fit.
        EXPECT_NEAR(qfm, -25096.3 / T + 8.735, 0.5);

        const struct {
            const char* name;
            double offset;
        } offsets[] = {{"QFM+1", 1}, {"QFM+2", 2}, {"QFM+3", 3}, {"QFM-1", -1}, {"QFM-2", -2}, {"QFM-3", -3}};
        double previousFe2O3 = -1.0;
        for (const auto& o : offsets) {
            double v = 0.0;
            Buffered(test::kMorb, o.name, T, 1.0, v);
            EXPECT_NEAR(v - qfm, o.offset, 1e-12) << o.name;
        }
        for (const char* b : {"QFM-3", "QFM-2", "QFM-1", "Q-Fa-Mt", "QFM+1", "QFM+2", "QFM+3"}) {
            double v = 0.0;
            Vec15 wt = Buffered(test::kMorb, b, T, 1.0, v);
            EXPECT_GT(wt(4), previousFe2O3) << b;
            previousFe2O3 = wt(4);
        }
    }
    EXPECT_FALSE(AbortFlag);
}

// QFM takes whichever silica polymorph is stable (lowest G) at T and P, and
// the standard states stay at the buffer's T and P after the call.
TEST_F(RedoxTest, QFMUsesTheStableSilicaAndLeavesTheStandardStatesAtItsTP) {
    for (double T : {900.0, 1300.0, 1900.0}) {
        SCOPED_TRACE(T);
        double logfO2 = 0.0;
        Buffered(test::kMorb, "Q-Fa-Mt", T, 1000.0, logfO2);
        const double g26 = EndmemberG0(QuartzSpecies), g40 = EndmemberG0(MagnetiteSpecies);
        const double silica = std::min({g26, double(EndmemberG0(TridymiteSpecies)), double(EndmemberG0(CristobaliteSpecies))});
        EXPECT_NEAR(logfO2, (3 * silica + 2 * g40 - 3 * EndmemberG0(FayaliteSpecies) - GO2) / (R * T) / 2.303, 1e-9);
        Gibbs(T, 1000.0);
        EXPECT_EQ(EndmemberG0(QuartzSpecies), g26);
        EXPECT_EQ(EndmemberG0(MagnetiteSpecies), g40);
    }
}

// The buffer's oxygen potential, RT ln fO2 + G(O2), is the G of its
// reaction: on QFM 3 G(SiO2) + 2 G(Mt) - 3 G(Fa), the stable silica's,
// whose slope in T is -(3 S(SiO2) + 2 S(Mt) - 3 S(Fa)); an offset of n log units adds n RT ln 10.
// Asked at another T and P, it leaves the standard states where they were.
TEST_F(RedoxTest, TheBuffersOxygenPotentialFollowsItsReactionAndLeavesTheStandardStates) {
    for (const double P : {1.0, 5000.0}) {
        SCOPED_TRACE(P);
        const double T = 1300.0, h = 0.01;
        Gibbs(T, P);
        int silica = QuartzSpecies;  // the stable polymorph
        for (const int k : {TridymiteSpecies, CristobaliteSpecies})
            if (EndmemberG0(k) < EndmemberG0(silica)) silica = k;
        const double reaction = -(3.0 * EndmemberS0(silica) + 2.0 * EndmemberS0(MagnetiteSpecies) -
                                  3.0 * EndmemberS0(FayaliteSpecies));
        Gibbs(900.0, 1.0);
        const double g = EndmemberG0(FayaliteSpecies), gO2 = GO2;
        const double slope =
            (BufferOxygenPotential("Q-Fa-Mt", T + h, P) - BufferOxygenPotential("Q-Fa-Mt", T - h, P)) / (2.0 * h);
        EXPECT_NEAR(slope, reaction, 0.01);
        EXPECT_NEAR(BufferOxygenPotential("QFM-3", T, P) - BufferOxygenPotential("Q-Fa-Mt", T, P),
                    -3.0 * R * T * std::log(10.0), 0.01 * R * T);
        EXPECT_EQ(EndmemberG0(FayaliteSpecies), g);
        EXPECT_EQ(GO2, gO2);
    }
}

// Quartz, the stable polymorph beside fayalite and magnetite, changes form
// at Tl(P) = 848 K + 0.0237 K/bar (P - 1); its two forms meet there, so the
// buffer goes on without a step (over 2e-4 K it moves by some 1e-5).
TEST_F(RedoxTest, QFMHasNoStepAtTheQuartzTransition) {
    for (double P : {1.0, 1000.0, 5000.0, 10000.0, 15000.0}) {
        SCOPED_TRACE(P);
        const double tl = MnrlTLambda(QuartzSpecies) + 0.0237 * (P - 1.0);
        double below = 0.0, above = 0.0;
        Buffered(test::kMorb, "Q-Fa-Mt", tl - 1e-4, P, below);
        const double gQuartz = EndmemberG0(QuartzSpecies);
        EXPECT_LT(gQuartz, EndmemberG0(TridymiteSpecies)) << "the premise: quartz is the stable polymorph";
        EXPECT_LT(gQuartz, EndmemberG0(CristobaliteSpecies)) << "the premise: quartz is the stable polymorph";
        Buffered(test::kMorb, "Q-Fa-Mt", tl + 1e-4, P, above);
        EXPECT_NEAR(above, below, 1e-4);
    }
    EXPECT_FALSE(AbortFlag);
}

// "Get LogfO2" reads the composition only and does not touch the standard
// states.
TEST_F(RedoxTest, AskingTheRatioChangesNothing) {
    EndmemberG0(QuartzSpecies) = -123.0;
    Vec15 wt = test::ToArray(test::kAndesite);
    double logfO2 = 0.0;
    FeRedox(1273.15, 1000.0, "Get LogfO2", wt, logfO2);
    EXPECT_EQ(EndmemberG0(QuartzSpecies), -123.0);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(wt(i), test::kAndesite.wt[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_LT(logfO2, 0.0);
    EXPECT_GT(logfO2, -20.0);
    EXPECT_NEAR(OxideMoles(SiO2Oxide), 59.5 / OxideMW(SiO2Oxide), 1e-15);
}

// Refusals: a warning box, and neither Wt nor LogfO2 is written (the ratio
// that cannot be formed gives LogfO2 = 0).
TEST_F(RedoxTest, InvalidInputsAreRefusedWithAWarning) {
    const std::string noBuffer = "No oxygen buffer specified....\r\n     Select a buffer from the drop-down list";
    const std::string noTP = "No valid T and/or P specified!";
    const std::string badOxides =
        "Redox module: apparent error in oxide amounts...\r\n            Check all oxide input values!";
    struct Case {
        const char* what;
        const char* buffer;
        double T, P;
        double silica, fe2o3, feo;
        const std::string* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"no buffer", "Absent", 1473.15, 1000, 50, 1, 9, &noBuffer},
        {"T just below 573.15 K", "Q-Fa-Mt", 573.14, 1000, 50, 1, 9, &noTP},
        {"T = 573.15 K is accepted", "Q-Fa-Mt", 573.15, 1000, 50, 1, 9, nullptr},
        {"T = 3273.15 K is accepted", "Q-Fa-Mt", 3273.15, 1000, 50, 1, 9, nullptr},
        {"T just above 3273.15 K", "Q-Fa-Mt", 3273.16, 1000, 50, 1, 9, &noTP},
        {"P below 1 bar", "Q-Fa-Mt", 1473.15, 0.99, 50, 1, 9, &noTP},
        {"P = 1 bar is accepted", "Q-Fa-Mt", 1473.15, 1, 50, 1, 9, nullptr},
        {"P = 100000 bar is accepted", "Q-Fa-Mt", 1473.15, 100000, 50, 1, 9, nullptr},
        {"P above 100000 bar", "Q-Fa-Mt", 1473.15, 100000.5, 50, 1, 9, &noTP},
        {"SiO2 at 0.01", "Q-Fa-Mt", 1473.15, 1000, 0.01, 1, 9, &badOxides},
        {"no iron above 0.01", "Q-Fa-Mt", 1473.15, 1000, 50, 0.01, 0.01, &badOxides},
        {"Fe2O3 alone is enough", "Q-Fa-Mt", 1473.15, 1000, 50, 0.02, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        Vec15 wt = test::ToArray(test::kMorb);
        wt(1) = c.silica;
        wt(4) = c.fe2o3;
        wt(6) = c.feo;
        Vec15 in = wt;
        double logfO2 = 77.0;
        FeRedox(c.T, c.P, c.buffer, wt, logfO2);
        EXPECT_FALSE(AbortFlag);
        if (c.message) {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, *c.message);
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::OK);
            EXPECT_EQ(logfO2, 77.0);
            for (int i = 1; i <= 15; ++i) EXPECT_EQ(wt(i), in(i)) << i;
        } else {
            EXPECT_TRUE(hostScript.messages.empty());
            EXPECT_NE(logfO2, 77.0);
        }
    }
}

TEST_F(RedoxTest, NoRatioToAskGivesZero) {
    struct Case {
        const char* what;
        double fe2o3, feo, s;
    };
    const Case cases[] = {
        {"no Fe2O3", 0.0, 9.0, 0.0},
        {"no FeO", 1.0, 0.0, 0.0},
        {"more sulfur than FeO", 1.0, 0.3, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        Vec15 wt = test::ToArray(test::kMorb);
        wt(4) = c.fe2o3;
        wt(6) = c.feo;
        wt(15) = c.s;
        double logfO2 = 77.0;
        FeRedox(1473.15, 1000.0, "Get LogfO2", wt, logfO2);
        EXPECT_EQ(logfO2, 0.0);
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, "Unable to calculate log f(O2) from components");
        EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    }
}

// A fault is reported with "Error in subroutine FeRedox." right after its
// text, and the caller's composition is left as it was, also in buffer mode
// once the iron has been recast (here an oxide vector too short for the
// conversions).
TEST_F(RedoxTest, AFaultLeavesTheCompositionAlone) {
    Vec15 wt = test::ToArray(test::kMorb);
    double logfO2 = 77.0;
    FeRedox(0.0, 1000.0, "Get LogfO2", wt, logfO2);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Division by zeroError in subroutine FeRedox.\n   ....Aborting");
    EXPECT_EQ(logfO2, 77.0);

    AbortFlag = false;
    hostScript.messages.clear();
    DynArray1<Real> shortWt(1, 12);
    for (int i = 1; i <= 12; ++i) shortWt(i) = wt(i);
    FeRedox(1473.15, 1000.0, "Q-Fa-Mt", shortWt, logfO2);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Subscript out of rangeError in subroutine FeRedox.\n   ....Aborting");
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(shortWt(i), wt(i)) << i;
    EXPECT_EQ(logfO2, 77.0);

    TrapErrors = false;
    EXPECT_THROW(FeRedox(0.0, 1000.0, "Get LogfO2", wt, logfO2), Fault);
}

}  // namespace
}  // namespace orva
