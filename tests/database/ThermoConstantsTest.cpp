#include "common/Constants.h"
#include "database/ThermoConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class ThermoConstantsTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        LoadThermoConstants();
    }
};

// Oxide indices, for building molar masses from oxides.
enum Oxide : int { SiO2 = 1, TiO2, Al2O3, Fe2O3, Cr2O3, FeO, MnO, MgO, CaO, Na2O, K2O, P2O5, H2O, CO2 };

TEST_F(ThermoConstantsTest, RowsOneToFifteenAreTheLiquidComponents) {
    for (int k = 1; k <= 15; ++k) {
        EXPECT_FALSE(LiqCompName(k).empty()) << k;
        EXPECT_EQ(MnrlFormula(k), LiqCompName(k)) << "row " << k;
    }
}

// Molar masses rebuilt from the oxide table: a mistyped digit in either table
// shows up here. The stored masses carry four decimals, so a rebuilt mass
// that ends in 5 at the fifth decimal differs by half a unit.
TEST_F(ThermoConstantsTest, MolarMassesAgreeWithTheirOxides) {
    struct Case {
        int row;
        std::vector<std::pair<Oxide, double>> oxides;
        const char* guards;
    };
    const Case cases[] = {
        {1, {{SiO2, 1}}, "amorphous silica is the oxide itself"},
        {2, {{TiO2, 1}}, "rutile"},
        {3, {{Al2O3, 1}}, "corundum"},
        {4, {{Fe2O3, 1}}, "hematite"},
        {5, {{MgO, 1}, {Cr2O3, 1}}, "picrochromite, the only row with Cr2O3"},
        {6, {{FeO, 2}, {SiO2, 1}}, "fayalite"},
        {7, {{MnO, 1}, {SiO2, 0.5}}, "half-formula Mn-olivine"},
        {8, {{MgO, 2}, {SiO2, 1}}, "forsterite"},
        {9, {{CaO, 1}, {SiO2, 1}}, "wollastonite"},
        {10, {{Na2O, 1}, {SiO2, 1}}, "Na-metasilicate"},
        {11, {{K2O, 0.5}, {Al2O3, 0.5}, {SiO2, 1}}, "kalsilite"},
        {12, {{CaO, 3}, {P2O5, 1}}, "whitlockite, the only row with P2O5"},
        {13, {{H2O, 1}}, "water"},
        {14, {{CO2, 1}}, "carbon dioxide"},
        // Rows that no phase component reaches, so the stoichiometry test
        // cannot see them.
        {18, {{CaO, 1}, {TiO2, 0.5}, {MgO, 0.5}, {Al2O3, 0.5}, {SiO2, 1}}, "Al-buffonite"},
        {19, {{CaO, 1}, {TiO2, 0.5}, {MgO, 0.5}, {Fe2O3, 0.5}, {SiO2, 1}}, "buffonite"},
        {20, {{CaO, 1}, {Fe2O3, 0.5}, {Al2O3, 0.5}, {SiO2, 1}}, "essenite"},
        {27, {{SiO2, 1}}, "tridymite"},
        {28, {{SiO2, 1}}, "cristobalite"},
        {38, {{MgO, 2}, {SiO2, 2}}, "protoenstatite"},
        {58, {{Na2O, 0.5}, {Al2O3, 0.5}, {SiO2, 2}}, "jadeite: NaAlSi2O6 whatever its formula text"},
        {60, {{CaO, 1}, {MgO, 1}, {SiO2, 2}}, "pigeonite diopside"},
        {61, {{CaO, 1}, {FeO, 1}, {SiO2, 2}}, "pigeonite hedenbergite"},
        {62, {{MgO, 2}, {SiO2, 2}}, "pigeonite enstatite: Mg2Si2O6 whatever its formula text"},
    };
    for (const Case& c : cases) {
        double mass = 0.0;
        for (const auto& [oxide, n] : c.oxides) mass += n * OxideMW(oxide);
        EXPECT_NEAR(MnrlMW(c.row), mass, 0.00006) << "row " << c.row << ": " << c.guards;
    }
}

TEST_F(ThermoConstantsTest, HalfFormulaRowsAndQuotientsAreExact) {
    EXPECT_DOUBLE_EQ(MnrlMW(NiOlivineSpecies), 104.755);
    EXPECT_DOUBLE_EQ(MnrlMW(CoOlivineSpecies), 104.985);
    EXPECT_EQ(MnrlMW(NiOlivineSpecies), 209.51 / 2);
    EXPECT_EQ(MnrlMW(CoOlivineSpecies), 209.97 / 2);
    EXPECT_EQ(MnrlMW(CH4Species), 16.0428);
    // Row 7's K2 is small on purpose; a value of order 1e6 would be a typo.
    EXPECT_EQ(MnrlK2(7), -10.248);
    // FeS: a fusion enthalpy of 32342 J at 1468 K, to full precision.
    EXPECT_EQ(LiqCompSfus(FeSLiquid), 32342.0 / 1468.0);
    EXPECT_EQ(LiqCompTfus(FeSLiquid), 1468.0);
    // Liquid component 7 is per half formula unit: half of Mn2SiO4 liquid,
    // with half the volume derivatives of Fe2SiO4 liquid.
    EXPECT_EQ(LiqCompSfus(MnSi05O2Liquid), 55.2 / 2);
    EXPECT_EQ(LiqCompCp(MnSi05O2Liquid), 243.1 / 2);
    EXPECT_EQ(LiqCompV(MnSi05O2Liquid), 5.688 / 2);
    EXPECT_EQ(LiqCompDVDT(7), LiqCompDVDT(6) / 2);
    EXPECT_EQ(LiqCompDVDP(7), LiqCompDVDP(6) / 2);
    EXPECT_EQ(LiqCompD2VDTDP(7), LiqCompD2VDTDP(6) / 2);
    EXPECT_EQ(LiqCompD2VDP2(7), LiqCompD2VDP2(6) / 2);
}

TEST_F(ThermoConstantsTest, NamesAreStoredAsDisplayed) {
    // Fixed-length oxide names read back blank-padded.
    EXPECT_EQ(OxideName(SOxide).str(), "S     ");
    EXPECT_EQ(OxideName(SiO2Oxide).str(), "SiO2  ");
    struct Case {
        int row;
        const char* name;
        const char* formula;
        const char* guards;
    };
    const Case cases[] = {
        {1, "Amorph Silica", "SiO2", "first row"},
        {7, "Mn - Olivine", "MnSi.5O2", "blanks inside a name"},
        {13, "H20", "H2O", "name with a zero, formula with an O"},
        {37, "Clinoenstatite", "Mg2S2iO6", "misprinted formula kept"},
        {41, "Sphene", "CaTiSiO4", "formula text short of one O"},
        {58, "Jadeite", "NaAlSi204", "formula with a zero"},
        {61, "c-Heden'ite-Pig", "CaFeSi2O6", "apostrophe in a name"},
        {62, "c-Enstatite-Pig", "Mg2SiO6", "formula text short of one Si"},
        {75, "Dolomite", "CaMg(CO3)2", "parentheses in a formula"},
        {76, "Anhydrite", "CaSO4", "last row"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MnrlName(c.row), c.name) << c.guards;
        EXPECT_EQ(MnrlFormula(c.row), c.formula) << c.guards;
    }
    for (int k = 1; k <= 76; ++k) {
        EXPECT_FALSE(MnrlName(k).empty()) << k;
        EXPECT_GT(MnrlMW(k), 0.0) << k;
    }
}

// Rows measured or fitted together share columns; a digit mistyped in one of
// them breaks the equality.
TEST_F(ThermoConstantsTest, RowsThatShareDataAgree) {
    struct Case {
        std::vector<int> rows;
        bool heatCapacity;  // K0..K3, else V1..V4
        const char* guards;
    };
    const Case cases[] = {
        {{1, 28}, true, "cristobalite has the heat capacity of amorphous silica"},
        {{34, 51}, true, "pyrophanite and ilmenite"},
        {{36, 37, 38, 62}, true, "the enstatite polymorphs"},
        {{59, 60, 63}, true, "the diopside-like clinopyroxenes"},
        {{61, 64}, true, "the hedenbergites"},
        {{4, 15}, false, "troilite borrows hematite's volume terms"},
        {{5, 30, 31, 45}, false, "the spinels"},
        {{8, 39}, false, "ferrosilite borrows forsterite's volume terms"},
        {{18, 19, 20}, false, "the Ca-Tschermak-like pyroxenes"},
        {{32, 40}, false, "ulvospinel and magnetite"},
        {{33, 34, 51}, false, "the rhombohedral oxides"},
        {{36, 62}, false, "ortho- and pigeonite enstatite"},
        {{47, 48}, false, "the micas"},
        {{59, 60, 63}, false, "the diopside-like clinopyroxenes"},
    };
    for (const Case& c : cases) {
        const int first = c.rows.front();
        for (int row : c.rows) {
            if (c.heatCapacity) {
                EXPECT_EQ(MnrlK0(row), MnrlK0(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlK1(row), MnrlK1(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlK2(row), MnrlK2(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlK3(row), MnrlK3(first)) << row << ": " << c.guards;
            } else {
                EXPECT_EQ(MnrlV1(row), MnrlV1(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlV2(row), MnrlV2(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlV3(row), MnrlV3(first)) << row << ": " << c.guards;
                EXPECT_EQ(MnrlV4(row), MnrlV4(first)) << row << ": " << c.guards;
            }
        }
    }
}

// Physical sense of every row whose numeric columns are used: a misplaced
// exponent in a heat-capacity term turns Cp negative somewhere between room
// temperature and magmatic temperatures.
TEST_F(ThermoConstantsTest, UsedRowsHavePositiveEntropyVolumeAndHeatCapacity) {
    const std::initializer_list<int> unused = {13, 14, 56, 57, 65, 67, 68, 69, 70, 71, 73};
    for (int k = 1; k <= 76; ++k) {
        if (std::find(unused.begin(), unused.end(), k) != unused.end()) continue;
        EXPECT_GT(MnrlS0(k), 0.0) << k;
        EXPECT_GT(MnrlV0(k), 0.0) << k;
        if (k != 72) {  // graphite is the reference state of carbon
            EXPECT_LT(MnrlH0(k), 0.0) << k;
        }
        for (double t : {298.15, 500.0, 1000.0, 1500.0, 2000.0}) {
            double cp = MnrlK0(k) + div(MnrlK1(k), sqrt(t)) + div(MnrlK2(k), t * t) +
                        div(MnrlK3(k), t * t * t);
            EXPECT_GT(cp, 0.0) << "row " << k << " at " << t << " K";
        }
    }
    EXPECT_EQ(MnrlH0(GraphiteSpecies), 0.0);
}

TEST_F(ThermoConstantsTest, TransitionsOnlyWhereListedAndAboveRoomTemperature) {
    const std::initializer_list<int> withTransition = {4, 11, 12, 24, 26, 27, 28, 29, 40};
    for (int k = 1; k <= 76; ++k) {
        bool listed = std::find(withTransition.begin(), withTransition.end(), k) != withTransition.end();
        if (listed) {
            EXPECT_GT(MnrlTLambda(k), 298.15) << k;
        } else {
            EXPECT_EQ(MnrlTLambda(k), 0.0) << k;
            EXPECT_EQ(MnrlTransH(k), 0.0) << k;
            EXPECT_EQ(MnrlL1(k), 0.0) << k;
            EXPECT_EQ(MnrlL2(k), 0.0) << k;
        }
    }
    // Quartz and cristobalite have a lambda heat capacity but no enthalpy step;
    // perovskite has a step but no lambda heat capacity.
    EXPECT_EQ(MnrlTransH(26), 0.0);
    EXPECT_EQ(MnrlTransH(28), 0.0);
    EXPECT_EQ(MnrlTransH(29), 2301.2);
    EXPECT_EQ(MnrlL1(29), 0.0);
    EXPECT_EQ(MnrlL2(29), 0.0);
}

TEST_F(ThermoConstantsTest, LiquidComponentsSpotChecks) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const Case cases[] = {
        {"SiO2 fusion temperature (first row)", LiqCompTfus(SiO2Liquid), 1999},
        {"Al2O3 fusion temperature, a fractional kelvin", LiqCompTfus(Al2O3Liquid), 2319.65},
        {"TiO2 dV/dT, a four-digit mantissa", LiqCompDVDT(2), 0.0007246},
        {"Ca3(PO4)2 volume", LiqCompV(Ca3P2O8Liquid), 10.7382},
        {"Ca3(PO4)2 has no volume derivatives", LiqCompDVDP(12), 0},
        {"KAlSiO4 d2V/dP2 (last full row)", LiqCompD2VDP2(11), 1.21e-9},
        {"FeS heat capacity (last row)", LiqCompCp(FeSLiquid), 65.66},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Water and CO2 get their properties elsewhere: all eight numbers are 0.
    for (int k : {13, 14}) {
        for (double v : {double(LiqCompV(k)), double(LiqCompTfus(k)), double(LiqCompSfus(k)),
                         double(LiqCompCp(k)), double(LiqCompDVDT(k)), double(LiqCompDVDP(k)),
                         double(LiqCompD2VDTDP(k)), double(LiqCompD2VDP2(k))})
            EXPECT_EQ(v, 0.0) << k;
    }
    // Every other component melts at a real temperature above room temperature.
    for (int k = 1; k <= 15; ++k) {
        if (k == 13 || k == 14) continue;
        EXPECT_GT(LiqCompTfus(k), 298.15) << k;
        EXPECT_GT(LiqCompV(k), 0.0) << k;
        EXPECT_GT(LiqCompCp(k), 0.0) << k;
    }
}

TEST_F(ThermoConstantsTest, FluidPairFactorsAreSymmetricAndUnitExceptThreePairs) {
    int nonUnitK1 = 0, nonUnitK2 = 0;
    for (int i = 1; i <= 10; ++i) {
        for (int j = 1; j <= 10; ++j) {
            EXPECT_EQ(DuanK1(i, j), DuanK1(j, i)) << i << "," << j;
            EXPECT_EQ(DuanK2(i, j), DuanK2(j, i)) << i << "," << j;
            if (DuanK1(i, j) != 1.0) ++nonUnitK1;
            if (DuanK2(i, j) != 1.0) ++nonUnitK2;
        }
    }
    EXPECT_EQ(nonUnitK1, 4);  // H2O-CO2 and CO2-CH4, both orders
    EXPECT_EQ(nonUnitK2, 2);  // H2O-CO2, both orders
    EXPECT_EQ(DuanK1(2, 1), 0.84);
    EXPECT_EQ(DuanK1(6, 2), 0.8563);
    EXPECT_EQ(DuanK2(2, 1), 1.03);
    // Species 1..6 are H2O, CO2, H2S, SO2, CO, CH4.
    EXPECT_EQ(DuanEps(1), 510.0);
    EXPECT_EQ(DuanSigma(1), 2.88);
    EXPECT_EQ(DuanEps(3), 289.5);
    EXPECT_EQ(DuanSigma(6), 3.691);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_GT(DuanEps(i), 0.0) << i;
        EXPECT_GT(DuanSigma(i), 0.0) << i;
    }
}

}  // namespace
}  // namespace orva
