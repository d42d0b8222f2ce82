#include "common/Constants.h"
#include "models/CompositionConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "database/ThermoConstants.h"
#include "models/NaturalCompositions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using test::NaturalComposition;
using test::ToArray;

const std::string kAborting = "\n   ....Aborting";

class CompositionConversionsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
    }
};

// Oxide masses -> moles -> components -> oxide masses gives the masses back,
// and the components carry the same mass as the oxides (sulfur counted as the
// element on one side and inside FeS + Fe2O3 on the other). A mistyped
// coefficient in either direction breaks one or the other.
TEST_F(CompositionConversionsTest, NaturalCompositionsComeBackFromTheirComponents) {
    const NaturalComposition cases[] = {test::kMorb,          test::kAndesite,     test::kRhyolite,
                                        test::kHydrousBasalt, test::kSulfurBasalt, test::kUltrapotassic,
                                        test::kChromian};
    for (const NaturalComposition& c : cases) {
        SCOPED_TRACE(c.name);
        Array1<Real, 1, 15> wt = ToArray(c), moles, comps, back;
        OxideWtToMoles(wt, moles);
        MolesComponents(moles, comps);
        ASSERT_FALSE(AbortFlag);
        ComponentsToOxideWt(comps, back);

        double oxideMass = 0.0, componentMass = 0.0;
        for (int i = 1; i <= 15; ++i) {
            EXPECT_NEAR(back(i), wt(i), 1e-12) << OxideName(i);
            oxideMass += wt(i);
            componentMass += comps(i) * MnrlMW(i);
        }
        EXPECT_NEAR(componentMass, oxideMass, 0.005);
    }
}

// Only SiO2, Fe2SiO4 and CaSiO3 are tested: an excess of K2O over Al2O3 or of
// Cr2O3 over MgO leaves a negative component and still converts back.
TEST_F(CompositionConversionsTest, UntestedComponentsMayComeOutNegative) {
    struct Case {
        NaturalComposition composition;
        int negative;
    };
    const Case cases[] = {{test::kUltrapotassic, 3}, {test::kChromian, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.composition.name);
        Array1<Real, 1, 15> wt = ToArray(c.composition), moles, comps;
        OxideWtToMoles(wt, moles);
        MolesComponents(moles, comps);
        EXPECT_FALSE(AbortFlag);
        EXPECT_TRUE(hostScript.messages.empty());
        EXPECT_LT(comps(c.negative), 0.0);
    }
}

TEST_F(CompositionConversionsTest, MolesAreMassesOverMolarMasses) {
    Array1<Real, 1, 15> wt = ToArray(test::kSulfurBasalt), moles;
    OxideWtToMoles(wt, moles);
    for (int i = 1; i <= 15; ++i) EXPECT_DOUBLE_EQ(moles(i) * OxideMW(i), wt(i)) << i;
    EXPECT_NEAR(moles(1), 49.0 / 60.0843, 1e-15);
}

// Sulfur: 3 FeO + S = FeS + Fe2O3.
TEST_F(CompositionConversionsTest, SulfurMakesFeSAndFe2O3FromFeO) {
    Array1<Real, 1, 15> n, comps;
    n(1) = 1.0;   // SiO2
    n(6) = 0.9;   // FeO
    n(15) = 0.1;  // S
    MolesComponents(n, comps);
    ASSERT_FALSE(AbortFlag);
    EXPECT_DOUBLE_EQ(comps(15), 0.1);         // FeS
    EXPECT_DOUBLE_EQ(comps(4), 0.1);          // Fe2O3
    EXPECT_DOUBLE_EQ(comps(6), 0.3);          // Fe2SiO4: (0.9 - 0.3) / 2
    EXPECT_DOUBLE_EQ(comps(1), 1.0 - 0.3);    // the silica that Fe2SiO4 takes
}

TEST_F(CompositionConversionsTest, NormalizeOxides) {
    // Binary fractions: the total is exactly 50 and the factor exactly 2.
    const double half[15] = {25.0, 0.5, 12.25, 1.0, 0.0, 4.5, 0.125, 3.0, 2.5, 1.0, 0.125, 0, 0, 0, 0};
    Array1<Real, 1, 15> wt;
    for (int i = 1; i <= 15; ++i) wt(i) = half[i - 1];
    NormalizeOxides(wt);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(wt(i), 2.0 * half[i - 1]) << i;
    EXPECT_EQ(OxideTotalWt, 100.0);

    // The total is set to 100 exactly, whatever the rescaled entries add to.
    wt = ToArray(test::kAndesite);
    NormalizeOxides(wt);
    EXPECT_EQ(OxideTotalWt, 100.0);
    double sum = 0.0;
    for (int i = 1; i <= 15; ++i) sum += wt(i);
    EXPECT_NEAR(sum, 100.0, 1e-12);
    EXPECT_NEAR(wt(1), 59.5 * 100.0 / 99.93, 1e-12);

    // Nothing to scale by: the vector stays and the total keeps the sum.
    Array1<Real, 1, 15> zero;
    NormalizeOxides(zero);
    EXPECT_EQ(OxideTotalWt, 0.0);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(zero(i), 0.0);

    Array1<Real, 1, 15> negative;
    negative(1) = 2.0;
    negative(3) = -3.5;
    NormalizeOxides(negative);
    EXPECT_EQ(OxideTotalWt, -1.5);
    EXPECT_EQ(negative(1), 2.0);
    EXPECT_EQ(negative(3), -3.5);
}

// Orthosilicates lie exactly on zero free silica: their normalised wt% give
// a remainder of rounding size, which is no deficit.
TEST_F(CompositionConversionsTest, OrthosilicatesHaveNoFreeSilica) {
    enum { SiO2 = 1, TiO2 = 2, FeO = 6, MgO = 8, CaO = 9 };
    struct Case {
        const char* what;
        int oxide[3];
        double moles[3];  // oxide moles of one formula unit
    } const cases[] = {
        {"forsterite Mg2SiO4", {SiO2, MgO, 0}, {1, 2, 0}},
        {"fayalite Fe2SiO4", {SiO2, FeO, 0}, {1, 2, 0}},
        {"wollastonite CaSiO3", {SiO2, CaO, 0}, {1, 1, 0}},
        {"sphene CaTiSiO5", {SiO2, TiO2, CaO}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        Array1<Real, 1, 15> wt, moles, comps;
        for (int j = 0; j < 3; ++j)
            if (c.oxide[j]) wt(c.oxide[j]) = c.moles[j] * OxideMW(c.oxide[j]);
        NormalizeOxides(wt);
        OxideWtToMoles(wt, moles);
        MolesComponents(moles, comps);
        EXPECT_FALSE(AbortFlag) << c.what;
        EXPECT_GE(comps(1), 0.0) << c.what;
        EXPECT_LT(comps(1), 1e-15) << c.what;
    }
    EXPECT_TRUE(hostScript.messages.empty());
}

// A component the oxides cannot make: the message names its end-member row,
// the entries up to it are written (the failing one negative) and the later
// ones keep what they held.
TEST_F(CompositionConversionsTest, MolesComponentsFailsOnTheTestedComponents) {
    struct Case {
        const char* what;
        double wt[15];
        int failing;
        const char* row;
    };
    const Case cases[] = {
        {"too little silica for MgO and CaO", {10, 0, 5, 0, 0, 10, 0, 40, 10, 1, 0, 0, 0, 0, 0}, 1,
         "Amorph Silica, (SiO2)"},
        {"sulfur with too little FeO", {50, 0, 15, 0, 0, 0.5, 0, 8, 10, 3, 0, 0, 0, 0, 1.0}, 6,
         "Fayalite, (Fe2SiO4)"},
        {"P2O5 with too little CaO", {50, 0, 15, 0, 0, 5, 0, 8, 1, 3, 0, 5, 0, 0, 0}, 9,
         "p-Wollastonite, (CaSiO3)"},
    };
    for (bool report : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (report ? ", reported" : ", silent"));
            AbortFlag = false;
            ReportErrors = report;
            hostScript.messages.clear();
            Array1<Real, 1, 15> wt, moles, comps;
            for (int i = 1; i <= 15; ++i) wt(i) = c.wt[i - 1];
            comps.fill(999.0);
            OxideWtToMoles(wt, moles);
            MolesComponents(moles, comps);

            EXPECT_TRUE(AbortFlag);
            if (report) {
                ASSERT_EQ(hostScript.messages.size(), 1u);
                EXPECT_EQ(hostScript.messages[0].text,
                          std::string(" error in subroutine MolesComponents.\r\n"
                                      "Oxide concentration too low to make system components: ") +
                              c.row + "." + kAborting);
            } else {
                EXPECT_TRUE(hostScript.messages.empty());
            }
            for (int k = 1; k < c.failing; ++k) EXPECT_NE(comps(k), 999.0) << k;
            EXPECT_LT(comps(c.failing), 0.0);
            for (int k = c.failing + 1; k <= 15; ++k) EXPECT_EQ(comps(k), 999.0) << k;
        }
    }
}

TEST_F(CompositionConversionsTest, MolesComponentsTrapsAFaultWithoutTheSecondLine) {
    DynArray1<Real> shortMoles(1, 10);  // no entries for H2O, CO2, S
    shortMoles(1) = 1.0;
    Array1<Real, 1, 15> comps;
    comps.fill(7.0);
    MolesComponents(shortMoles, comps);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Subscript out of range error in subroutine MolesComponents." + kAborting);
    EXPECT_EQ(comps(1), 7.0);

    AbortFlag = false;
    ReportErrors = false;
    MolesComponents(shortMoles, comps);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(hostScript.messages.size(), 1u);

    TrapErrors = false;
    EXPECT_THROW(MolesComponents(shortMoles, comps), Fault);
}

TEST_F(CompositionConversionsTest, MoleFractionsOverTheFirstCountEntries) {
    Array1<Real, 1, 15> n, x;
    for (int i = 1; i <= 15; ++i) n(i) = i;
    x.fill(-5.0);
    EXPECT_TRUE(MoleFractions(n, x, 5));
    for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(x(i), i / 15.0) << i;
    for (int i = 6; i <= 15; ++i) EXPECT_EQ(x(i), -5.0) << i;
    EXPECT_FALSE(AbortFlag);

    // In place, as the viscosity model uses it.
    EXPECT_TRUE(MoleFractions(n, n, 15));
    double sum = 0.0;
    for (int i = 1; i <= 15; ++i) sum += n(i);
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(n(15), 15.0 / 120.0);
}

// The first negative entry stops the sum: it is zeroed in the caller's array,
// the later entries are neither summed nor tested, X is not written.
TEST_F(CompositionConversionsTest, MoleFractionsStopsAtANegativeEntry) {
    for (bool report : {true, false}) {
        SCOPED_TRACE(report ? "reported" : "silent");
        AbortFlag = false;
        ReportProblemPhases = report;
        hostScript.events.clear();
        hostScript.messages.clear();
        Array1<Real, 1, 15> n, x;
        const double v[6] = {0.5, 0.25, -0.125, 0.5, -1.0, 0.25};
        for (int i = 1; i <= 6; ++i) n(i) = v[i - 1];
        x.fill(3.0);

        EXPECT_FALSE(MoleFractions(n, x, 6));
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(n(3), 0.0);
        EXPECT_EQ(n(5), -1.0);
        for (int i = 1; i <= 15; ++i) EXPECT_EQ(x(i), 3.0) << i;
        if (report) {
            ASSERT_EQ(hostScript.events.size(), 2u);
            EXPECT_EQ(hostScript.events[0], "beep");
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text,
                      "Problem in computation!\r\nNegative moles in Subroutine MoleFractions");
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::OK);
        } else {
            EXPECT_TRUE(hostScript.events.empty());
        }
    }
}

// An all-zero vector (and no entries at all) leaves X as it was and sets no
// flag: the minimiser clears its working point and relies on the liquid's
// fractions staying. The failure shows in the result alone.
TEST_F(CompositionConversionsTest, MoleFractionsOfNothingLeavesXAndSaysSo) {
    Array1<Real, 1, 15> wt, moles, comps, x;
    x.fill(0.0625);
    NormalizeOxides(wt);
    OxideWtToMoles(wt, moles);
    MolesComponents(moles, comps);
    EXPECT_FALSE(AbortFlag);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(comps(i), 0.0) << i;

    EXPECT_FALSE(MoleFractions(comps, x, 15));
    EXPECT_FALSE(MoleFractions(comps, x, 0));
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(x(i), 0.0625) << i;
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.events.empty());
}

// K2O in excess of Al2O3 passes MolesComponents with a negative Al2O3
// component, which MoleFractions then refuses at entry 3.
TEST_F(CompositionConversionsTest, ExcessPotassiumIsCaughtByMoleFractions) {
    Array1<Real, 1, 15> wt = ToArray(test::kUltrapotassic);
    OxideWtToMoles(wt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    ASSERT_FALSE(AbortFlag);
    LiquidX.fill(0.5);
    EXPECT_FALSE(MoleFractions(LiquidMoles, LiquidX, 15));
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(LiquidMoles(Al2O3Liquid), 0.0);
    EXPECT_EQ(LiquidX(SiO2Liquid), 0.5);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Problem in computation!\r\nNegative moles in Subroutine MoleFractions");
}

TEST_F(CompositionConversionsTest, MoleFractionsTrapsAFault) {
    Array1<Real, 1, 15> n;
    for (int i = 1; i <= 15; ++i) n(i) = 1.0;
    DynArray1<Real> shortX(1, 3);
    EXPECT_FALSE(MoleFractions(n, shortX, 5));
    EXPECT_TRUE(AbortFlag);
    EXPECT_DOUBLE_EQ(shortX(3), 0.2);  // written up to the fault
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Subscript out of range error in subroutine MoleFractions." + kAborting);

    hostScript.messages.clear();
    ReportErrors = false;
    EXPECT_FALSE(MoleFractions(n, shortX, 5));
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
