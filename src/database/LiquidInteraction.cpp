// Parameters of the silicate-liquid model: a regular solution of the 15
// liquid components (interaction energies W(i, j), J/mol) with extra terms
// for dissolved CO2 (a_k + b_k ln P, P in bar) and for the FeS component.
#include "database/LiquidInteraction.h"

#include <string>

#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Host.h"

namespace orva {

void CheckLiqWSymmetry() {
    // Every ordered pair is compared, so one unequal pair is reported twice.
    for (int j = 1; j <= NLiquidComponents; ++j) {
        for (int k = 1; k <= NLiquidComponents; ++k) {
            if (LiqW(j, k) != LiqW(k, j)) {
                Beep();
                MsgBox(std::string("Problem loading liquid interaction parameters!") + "\n" +
                           "Subroutine ThermodynamicData",
                       MsgButtons::OK, MsgIcon::Warning);
            }
        }
    }
}

void ThermodynamicData() {
    // Upper triangle among components 1..13. CO2 (14) and FeS (15) have no W
    // of their own except H2O-CO2: they enter through the CO2 and FeS terms.
    for (int i = 1; i <= H2OLiquid; ++i) LiqW(i, i) = 0.0;

    // SiO2 (1) with components 2..13
    LiqW(1, 2) = 26267;
    LiqW(1, 3) = -39120;
    LiqW(1, 4) = 8110;
    LiqW(1, 5) = 27886;
    LiqW(1, 6) = 23661;
    LiqW(1, 7) = 18394;
    LiqW(1, 8) = 3421;
    LiqW(1, 9) = -864;
    LiqW(1, 10) = -99039;
    LiqW(1, 11) = -33922;
    LiqW(1, 12) = 61892;
    LiqW(1, 13) = 30967;

    // TiO2 (2) with components 3..13
    LiqW(2, 3) = -29450;
    LiqW(2, 4) = -84757;
    LiqW(2, 5) = -72303;
    LiqW(2, 6) = 5209;
    LiqW(2, 7) = -16124;
    LiqW(2, 8) = -4178;
    LiqW(2, 9) = -35373;
    LiqW(2, 10) = -15416;
    LiqW(2, 11) = -48095;
    LiqW(2, 12) = 25939;
    LiqW(2, 13) = 81879;

    // Al2O3 (3) with components 4..13
    LiqW(3, 4) = -17089;
    LiqW(3, 5) = -31770;
    LiqW(3, 6) = -30509;
    LiqW(3, 7) = -53875;
    LiqW(3, 8) = -32880;
    LiqW(3, 9) = -57918;
    LiqW(3, 10) = -130785;
    LiqW(3, 11) = -25859;
    LiqW(3, 12) = 52221;
    LiqW(3, 13) = -16098;

    // Fe2O3 (4) with components 5..13
    LiqW(4, 5) = 21606;
    LiqW(4, 6) = -179065;
    LiqW(4, 7) = 3908;
    LiqW(4, 8) = -71519;
    LiqW(4, 9) = 12077;
    LiqW(4, 10) = -149662;
    LiqW(4, 11) = 57556;
    LiqW(4, 12) = -4214;
    LiqW(4, 13) = 31406;

    // MgCr2O4 (5) with components 6..13
    LiqW(5, 6) = -82972;
    LiqW(5, 7) = 182;
    LiqW(5, 8) = 46049;
    LiqW(5, 9) = 30705;
    LiqW(5, 10) = 113646;
    LiqW(5, 11) = 75709;
    LiqW(5, 12) = 5342;
    LiqW(5, 13) = 0;  // start-up replaces it with 60000 once loading is done

    // Fe2SiO4 (6) with components 7..13
    LiqW(6, 7) = -6824;
    LiqW(6, 8) = -37257;
    LiqW(6, 9) = -12971;
    LiqW(6, 10) = -90534;
    LiqW(6, 11) = 23649;
    LiqW(6, 12) = 87410;
    LiqW(6, 13) = 28874;

    // MnSi.5O2 (7) with components 8..13
    LiqW(7, 8) = -13040;
    LiqW(7, 9) = 2935;
    LiqW(7, 10) = -15781;
    LiqW(7, 11) = 23727;
    LiqW(7, 12) = 0;
    LiqW(7, 13) = 0;

    // Mg2SiO4 (8) with components 9..13
    LiqW(8, 9) = -31732;
    LiqW(8, 10) = -41877;
    LiqW(8, 11) = 22323;
    LiqW(8, 12) = -23209;
    LiqW(8, 13) = 35634;

    // CaSiO3 (9) with components 10..13
    LiqW(9, 10) = -13247;
    LiqW(9, 11) = 17111;
    LiqW(9, 12) = 37070;
    LiqW(9, 13) = 20375;

    // Na2SiO3 (10) with components 11..13
    LiqW(10, 11) = 6523;
    LiqW(10, 12) = 15572;
    LiqW(10, 13) = -96938;

    // KAlSiO4 (11) with components 12..13
    LiqW(11, 12) = 17101;
    LiqW(11, 13) = 10374;

    // Ca3(PO4)2 (12) with H2O (13)
    LiqW(12, 13) = 43451;

    // The matrix is symmetric: mirror the upper triangle into the lower one.
    for (int i = 1; i < NLiquidComponents; ++i) {
        for (int j = i + 1; j <= NLiquidComponents; ++j) LiqW(j, i) = LiqW(i, j);
    }

    CheckLiqWSymmetry();

    // Interaction of the FeS component with each liquid component.
    LiqFeSTerms(0, 1) = 55400;  // SiO2
    LiqFeSTerms(0, 2) = 27800;  // TiO2
    LiqFeSTerms(0, 3) = 13200;  // Al2O3
    LiqFeSTerms(0, 4) = -360000;  // Fe2O3
    LiqFeSTerms(0, 5) = 0;  // MgCr2O4
    LiqFeSTerms(0, 6) = -90000;  // Fe2SiO4
    LiqFeSTerms(0, 7) = 0;  // MnSi.5O2
    LiqFeSTerms(0, 8) = 66900;  // Mg2SiO4
    LiqFeSTerms(0, 9) = 43800;  // CaSiO3
    LiqFeSTerms(0, 10) = -7790;  // Na2SiO3
    LiqFeSTerms(0, 11) = 4500;  // KAlSiO4
    LiqFeSTerms(0, 12) = 0;  // Ca3(PO4)2
    LiqFeSTerms(0, 13) = 0;  // H2O
    LiqFeSTerms(0, 14) = 0;  // CO2
    LiqFeSTerms(0, 15) = 0;  // FeS

    // H2O-CO2, written in both orders after the check.
    LiqW(H2OLiquid, CO2Liquid) = 9210;
    LiqW(CO2Liquid, H2OLiquid) = 9210;

    // Dissolved CO2: a_k (row 0) and b_k (row 1, multiplies ln P) for the
    // anhydrous components.
    LiqCO2Terms(0, 1) = -1640;  // SiO2
    LiqCO2Terms(1, 1) = 723;
    LiqCO2Terms(0, 2) = 0;  // TiO2
    LiqCO2Terms(1, 2) = 0;
    LiqCO2Terms(0, 3) = -423000;  // Al2O3
    LiqCO2Terms(1, 3) = 36400;
    LiqCO2Terms(0, 4) = -600000;  // Fe2O3
    LiqCO2Terms(1, 4) = 193000;
    LiqCO2Terms(0, 5) = 0;  // MgCr2O4
    LiqCO2Terms(1, 5) = 0;
    LiqCO2Terms(0, 6) = -270000;  // Fe2SiO4
    LiqCO2Terms(1, 6) = 64000;
    LiqCO2Terms(0, 7) = 0;  // MnSi.5O2
    LiqCO2Terms(1, 7) = 0;
    LiqCO2Terms(0, 8) = 175000;  // Mg2SiO4
    LiqCO2Terms(1, 8) = -24600;
    LiqCO2Terms(0, 9) = 177000;  // CaSiO3
    LiqCO2Terms(1, 9) = -24900;
    LiqCO2Terms(0, 10) = 269000;  // Na2SiO3
    LiqCO2Terms(1, 10) = -32100;
    LiqCO2Terms(0, 11) = 231000;  // KAlSiO4
    LiqCO2Terms(1, 11) = -23400;
    LiqCO2Terms(0, 12) = 0;  // Ca3(PO4)2
    LiqCO2Terms(1, 12) = 0;
}

}  // namespace orva
