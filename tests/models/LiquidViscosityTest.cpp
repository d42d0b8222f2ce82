#include "common/Constants.h"
#include "models/LiquidViscosity.h"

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

using Vec15 = Array1<Real, 1, 15>;

class LiquidViscosityTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
    }

    double LnEtaOf(Vec15 oxides, double T) {
        double lnEta = 0.0;
        LiquidViscosity(oxides, T, lnEta, method);
        return lnEta;
    }

    std::string method;
};

// ln(eta / poise) from the model's log10(eta / Pa s) = -4.55 + B / (T - C).
double Expected(double B, double C, double T) { return 2.303 * (-4.55 + B / (T - C) + 1.0); }

// Melts of one oxide, and of two oxides in equal moles (masses in the ratio
// of the molar masses), have mole percentages known in advance, so B and C
// follow from the published coefficients by hand. Each row pins a linear
// coefficient or a cross term.
TEST_F(LiquidViscosityTest, SimpleMeltsWorkedByHand) {
    struct Case {
        const char* what;
        int a, b;  // oxides (b = 0 for a one-oxide melt)
        double B, C;
    };
    const Case cases[] = {
        {"SiO2", 1, 0, 15960, 275},
        {"TiO2", 2, 0, 15960, 1570},
        {"Al2O3", 3, 0, -17330, 1570},
        {"Fe2O3 counts as FeO", 4, 0, 7210, 830},
        {"Cr2O3 takes no part", 5, 0, 0, 0},
        {"FeO", 6, 0, 7210, 830},
        {"MnO", 7, 0, 7210, 830},
        {"MgO", 8, 0, 7570, 830},
        {"CaO", 9, 0, -3900, 1020},
        {"Na2O", 10, 0, -8410, -1230},
        {"K2O only in the cross terms and C", 11, 0, 0, -1230},
        {"P2O5", 12, 0, 7210, 0},
        {"SiO2-MgO: -2.43 (SiO2+TiO2)(FeO+MnO+MgO)", 1, 8, 7980 + 3785 - 6075, 137.5 + 415},
        {"SiO2-K2O: -0.91 (SiO2+TiO2+Al2O3+P2O5)(Na2O+K2O+H2O)", 1, 11, 7980 - 2275, 137.5 - 615},
        {"Al2O3-Na2O: 17.6 Al2O3 (Na2O+K2O) and 0.3 in C", 3, 10, -8665 - 4205 - 2275 + 44000, 785 - 615 + 750},
        {"CaO-P2O5: P2O5 with FeO and MnO in B", 9, 12, -1950 + 3605, 510},
    };
    const double T = 2500.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec15 ox;
        // Any amount of one oxide is 100 mole percent; equal moles of two
        // weigh their molar masses.
        ox(c.a) = OxideMW(c.a);
        if (c.b) ox(c.b) = OxideMW(c.b);
        EXPECT_NEAR(LnEtaOf(ox, T), Expected(c.B, c.C, T), 1e-9);
    }
    EXPECT_EQ(method, "Giordano et al. (2007) LPSI");
    EXPECT_EQ(OxideTotalWt, 100.0);
}

// Water: its own B and C terms, and it enters with the amount given while the
// other oxides are normalised with it to 100.
TEST_F(LiquidViscosityTest, WaterEntersWithItsGivenAmount) {
    const double T = 1100.0;
    Vec15 ox;
    ox(1) = 96.0;
    ox(13) = 4.0;  // total 100: normalisation changes nothing here
    const double mS = 96.0 / OxideMW(SiO2Oxide), mW = 4.0 / OxideMW(H2OOxide);
    const double s = 100.0 * mS / (mS + mW), w = 100.0 * mW / (mS + mW);
    const double B = 159.6 * s - 84.1 * w + 141.5 * (w + std::log(1.0 + w)) - 0.91 * s * w;
    const double C = 2.75 * s - 99.5 * std::log(1.0 + w);
    EXPECT_NEAR(LnEtaOf(ox, T), Expected(B, C, T), 1e-9);

    // Twice the silica with the same water is not the same melt scaled: the
    // silica is normalised to 96 x 200/196 and the water stays at 4.
    Vec15 more;
    more(1) = 192.0;
    more(13) = 4.0;
    const double mS2 = 96.0 * 200.0 / 196.0 / OxideMW(SiO2Oxide);
    const double s2 = 100.0 * mS2 / (mS2 + mW), w2 = 100.0 * mW / (mS2 + mW);
    const double B2 = 159.6 * s2 - 84.1 * w2 + 141.5 * (w2 + std::log(1.0 + w2)) - 0.91 * s2 * w2;
    const double C2 = 2.75 * s2 - 99.5 * std::log(1.0 + w2);
    EXPECT_NEAR(LnEtaOf(more, T), Expected(B2, C2, T), 1e-9);
}

TEST_F(LiquidViscosityTest, WhatDoesNotChangeTheResult) {
    const double T = 1473.15;
    Vec15 dry = test::ToArray(test::kMorb);
    dry(13) = 0.0;
    const double base = LnEtaOf(dry, T);

    Vec15 scaled = dry;
    for (int i = 1; i <= 15; ++i) scaled(i) = 3.0 * dry(i);
    EXPECT_NEAR(LnEtaOf(scaled, T), base, 1e-12) << "a dry melt does not depend on its total";

    Vec15 volatiles = dry;
    volatiles(14) = 5.0;
    volatiles(15) = 1.0;
    EXPECT_EQ(LnEtaOf(volatiles, T), base) << "CO2 and S take no part";

    Vec15 ferric = dry;
    ferric(6) = 0.0;
    ferric(4) = dry(6) / 0.9 + dry(4);
    EXPECT_NEAR(LnEtaOf(ferric, T), base, 1e-12) << "Fe2O3 counts as 0.9 times its mass of FeO";

    Vec15 wet = test::ToArray(test::kHydrousBasalt), wetScaled;
    for (int i = 1; i <= 15; ++i) wetScaled(i) = 3.0 * wet(i);
    EXPECT_GT(std::fabs(LnEtaOf(wetScaled, T) - LnEtaOf(wet, T)), 0.1)
        << "the water amount is not renormalised";
}

// Orders of magnitude a petrologist knows: a basalt near 1200 C flows at
// about 10 to 100 Pa s, a dry rhyolite at 900 C is some eight orders
// stiffer, and a few per cent of water lowers that by orders of magnitude.
TEST_F(LiquidViscosityTest, NaturalMeltsHaveTheirKnownViscosities) {
    auto log10PaS = [](double lnEtaPoise) { return lnEtaPoise / 2.303 - 1.0; };
    const double basalt = log10PaS(LnEtaOf(test::ToArray(test::kMorb), 1473.15));
    Vec15 dryRhyolite = test::ToArray(test::kRhyolite);
    dryRhyolite(13) = 0.0;
    const double rhyolite = log10PaS(LnEtaOf(dryRhyolite, 1173.15));
    EXPECT_GT(basalt, 0.5);
    EXPECT_LT(basalt, 2.5);
    EXPECT_GT(rhyolite, 8.0);
    EXPECT_LT(rhyolite, 11.5);

    Vec15 wetter = dryRhyolite;
    wetter(13) = 4.0;
    EXPECT_LT(log10PaS(LnEtaOf(wetter, 1173.15)), rhyolite - 2.0);
}

// No error trap: T = C is a fault for the caller's trap.
TEST_F(LiquidViscosityTest, TemperatureAtCPassesTheFaultOn) {
    Vec15 silica;
    silica(1) = 100.0;
    double lnEta = 17.0;
    EXPECT_THROW(LiquidViscosity(silica, 275.0, lnEta, method), Fault);
    EXPECT_EQ(lnEta, 17.0);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(hostScript.messages.empty());
}

}  // namespace
}  // namespace orva
