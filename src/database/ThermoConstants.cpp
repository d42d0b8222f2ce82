// The built-in thermodynamic database, part one: oxides, the 76 end-member
// rows, the 15 liquid components and the parameters of the mixed-fluid
// equation of state.
//
// End-member rows hold Berman-form data: H0 (J/mol) and S0 (J/(mol K)) at
// 298.15 K and 1 bar, V0 (J/bar; ten times the value is cm3/mol), the heat
// capacity Cp = K0 + K1 T^-1/2 + K2 T^-2 + K3 T^-3, the volume
// V = V0 [1 + V1 (P-1) + V2 (P-1)^2 + V3 (T-298.15) + V4 (T-298.15)^2] and,
// for rows with a lambda transition, TLambda (K), the enthalpy step at the
// transition and the lambda heat-capacity coefficients L1, L2. Rows 1..15 are
// the solid or fluid counterparts of the liquid components 1..15, and their
// molar masses serve as the liquid components' molar masses. Rows 7, 16 and
// 17 (olivine end-members written MnSi.5O2, NiSi.5O2, CoSi.5O2) hold every
// value per half formula unit, and so does liquid component 7.
//
// The formula and name texts are display texts, shown exactly as they have
// always been shown (some contain historic misspellings); no number is ever
// derived from them.
#include "database/ThermoConstants.h"

#include "common/DatabaseTables.h"

namespace orva {

namespace {

// H0, S0, V0, the heat-capacity terms K0..K3 and the volume terms V1..V4 of
// end-member row k.
void bermanRow(int k, double h0, double s0, double v0, double k0, double k1, double k2, double k3,
               double v1, double v2, double v3, double v4) {
    MnrlH0(k) = h0;
    MnrlS0(k) = s0;
    MnrlV0(k) = v0;
    MnrlK0(k) = k0;
    MnrlK1(k) = k1;
    MnrlK2(k) = k2;
    MnrlK3(k) = k3;
    MnrlV1(k) = v1;
    MnrlV2(k) = v2;
    MnrlV3(k) = v3;
    MnrlV4(k) = v4;
}

// A lambda transition of row k at tLambda (K) with the enthalpy step transH
// (J/mol) there; the lambda heat capacity is T (L1 + L2 T)^2 below tLambda.
void lambdaTransition(int k, double tLambda, double transH, double l1, double l2) {
    MnrlTLambda(k) = tLambda;
    MnrlTransH(k) = transH;
    MnrlL1(k) = l1;
    MnrlL2(k) = l2;
}

// Liquid component k: volume at 1673 K and 1 bar (J/bar), fusion temperature
// (K) and entropy of fusion (J/(mol K)) of its end-member row, the liquid's
// constant heat capacity (J/(mol K)) and the volume derivatives dV/dT,
// dV/dP, d2V/dTdP and d2V/dP2 at 1673 K and 1 bar.
void liquidComponent(int k, double v, double tfus, double sfus, double cp, double dvdt, double dvdp,
                     double d2vdtdp, double d2vdp2) {
    LiqCompV(k) = v;
    LiqCompTfus(k) = tfus;
    LiqCompSfus(k) = sfus;
    LiqCompCp(k) = cp;
    LiqCompDVDT(k) = dvdt;
    LiqCompDVDP(k) = dvdp;
    LiqCompD2VDTDP(k) = d2vdtdp;
    LiqCompD2VDP2(k) = d2vdp2;
}

}  // namespace

void LoadThermoConstants() {
    // Oxides
    OxideName(1) = "SiO2";
    OxideMW(1) = 60.0843;
    OxideName(2) = "TiO2";
    OxideMW(2) = 79.8788;
    OxideName(3) = "Al2O3";
    OxideMW(3) = 101.9612;
    OxideName(4) = "Fe2O3";
    OxideMW(4) = 159.6922;
    OxideName(5) = "Cr2O3";
    OxideMW(5) = 151.9902;
    OxideName(6) = "FeO";
    OxideMW(6) = 71.8464;
    OxideName(7) = "MnO";
    OxideMW(7) = 70.9374;
    OxideName(8) = "MgO";
    OxideMW(8) = 40.3044;
    OxideName(9) = "CaO";
    OxideMW(9) = 56.0794;
    OxideName(10) = "Na2O";
    OxideMW(10) = 61.9789;
    OxideName(11) = "K2O";
    OxideMW(11) = 94.196;
    OxideName(12) = "P2O5";
    OxideMW(12) = 141.9445;
    OxideName(13) = "H2O";
    OxideMW(13) = 18.0152;
    OxideName(14) = "CO2";
    OxideMW(14) = 44.01;
    OxideName(15) = "S";
    OxideMW(15) = 32.057;

    // End-member rows: name, formula, the numeric columns, the molar mass.
    MnrlName(1) = "Amorph Silica";
    MnrlFormula(1) = "SiO2";
    bermanRow(1, -901554, 48.475, 2.73, 83.51, -374.7, -2455400, 2.8007e8, -1.1e-6, 5.5535e-12, 3.189e-6, 0);
    MnrlMW(1) = 60.0843;

    MnrlName(2) = "Rutile";
    MnrlFormula(2) = "TiO2";
    bermanRow(2, -944750, 50.46, 1.882, 77.84, 0, -3367800, 4.0294e8, -4.54e-7, 5.84e-13, 2.5716e-5, 1.5409e-9);
    MnrlMW(2) = 79.8788;

    MnrlName(3) = "Corundum";
    MnrlFormula(3) = "Al2O3";
    bermanRow(3, -1675700, 50.82, 2.558, 155.02, -828.4, -3861400, 4.0908e8, -3.85e-7, 3.75e-13, 2.1342e-5, 4.718e-9);
    MnrlMW(3) = 101.9612;

    MnrlName(4) = "Hematite";
    MnrlFormula(4) = "Fe2O3";
    bermanRow(4, -822000, 87.4, 3.027, 146.86, 0, -5576800, 5.2563e8, -4.79e-7, 3.04e-13, 3.831e-5, 1.65e-10);
    lambdaTransition(4, 955, 1287, -0.07403, 2.7921e-4);
    MnrlMW(4) = 159.6922;

    MnrlName(5) = "Picrochromite";
    MnrlFormula(5) = "MgCr2O4";
    bermanRow(5, -1783640, 106.02, 4.356, 201.981, -551.9, -5784400, 5.7729e8, -4.89e-7, 0, 2.1691e-5, 5.0528e-9);
    MnrlMW(5) = 192.2946;

    MnrlName(6) = "Fayalite";
    MnrlFormula(6) = "Fe2SiO4";
    bermanRow(6, -1479360, 150.93, 4.63, 248.93, -1923.9, 0, -1.391e8, -7.3e-7, 0, 2.6546e-5, 7.9482e-9);
    MnrlMW(6) = 203.7771;

    // Per half formula unit (MnSi0.5O2). K2 really is -10.248, not of order 1e6.
    MnrlName(7) = "Mn - Olivine";
    MnrlFormula(7) = "MnSi.5O2";
    bermanRow(7, -866000, 77.95, 2.4445, 109.945, -635.5, -10.248, 8.826e7, -7.84e-7, 0, 2.514e-5, 6.47e-9);
    MnrlMW(7) = 100.9796;

    MnrlName(8) = "Forsterite";
    MnrlFormula(8) = "Mg2SiO4";
    bermanRow(8, -2174420, 94.01, 4.366, 238.64, -2001.3, 0, -1.1624e8, -7.91e-7, 1.351e-12, 2.9464e-5, 8.8633e-9);
    MnrlMW(8) = 140.6931;

    MnrlName(9) = "p-Wollastonite";
    MnrlFormula(9) = "CaSiO3";
    bermanRow(9, -1627427, 85.279, 4.016, 141.16, -417.2, -5857600, 9.4074e8, -1.245e-6, 3.113e-12, 2.818e-5, 0);
    MnrlMW(9) = 116.1637;

    MnrlName(10) = "Na-Metasilicate";
    MnrlFormula(10) = "Na2SiO3";
    bermanRow(10, -1561427, 113.847, 5.568, 234.77, -2218.9, 0, 1.353e8, 0, 0, 0, 0);
    MnrlMW(10) = 122.0632;

    MnrlName(11) = "Kalsilite";
    MnrlFormula(11) = "KAlSiO4";
    bermanRow(11, -2111813.55, 133.965, 5.989, 186, 0, -1.31067e7, 2.13893e9, -1.567e-6, 0, 2.3487e-5, 1.40257e-8);
    lambdaTransition(11, 800.15, 1154, -0.070965, 2.1682e-4);
    MnrlMW(11) = 158.1629;

    MnrlName(12) = "Whitlockite";
    MnrlFormula(12) = "Ca3(PO4)2";
    bermanRow(12, -4097169, 235.978, 9.762, 402.997, -2808.4, 0, -3.2623e8, 0, 0, 0, 0);
    lambdaTransition(12, 1373, 14059, 0.025427, 1.9255e-4);
    MnrlMW(12) = 310.1827;

    MnrlName(13) = "H20";
    MnrlFormula(13) = "H2O";
    // Numeric columns unused: water comes from the fluid equation of state.
    MnrlMW(13) = 18.0152;

    MnrlName(14) = "CO2";
    MnrlFormula(14) = "CO2";
    // Numeric columns unused: CO2 comes from the fluid equation of state.
    MnrlMW(14) = 44.01;

    MnrlName(15) = "Troilite";
    MnrlFormula(15) = "FeS";
    bermanRow(15, -100960, 60.33, 1.82, 73.5, -380, 1.68e-8, 0.000188, -4.79e-7, 3.04e-13, 3.831e-5, 1.65e-10);
    MnrlMW(15) = 87.904;

    // Per half formula unit (NiSi0.5O2).
    MnrlName(16) = "Ni-Olivine";
    MnrlFormula(16) = "NiSi.5O2";
    bermanRow(16, -1395300, 128.1, 4.259, 215, -1030.8, -4944500, 6.237e8, -6.71e-7, 0, 2.8422e-5, 3.5355e-9);
    MnrlMW(16) = 209.51 / 2.0;

    // Per half formula unit (CoSi0.5O2).
    MnrlName(17) = "Co-Olivine";
    MnrlFormula(17) = "CoSi.5O2";
    bermanRow(17, -1414100, 142.6, 4.459, 201.05, -36.9, -7181000, 9.005e8, -6.4e-7, 0, 2.8422e-5, 3.5355e-9);
    MnrlMW(17) = 209.97 / 2.0;

    MnrlName(18) = "Al-Buffonite";
    MnrlFormula(18) = "CaTi.5Mg.5AlSiO6";
    bermanRow(18, -3283830, 143.745, 6.356, 297.5, -1355.96, -6702200, 7.5908e8, -8.7e-7, 2.171e-12, 2.225e-5, 5.2863e-9);
    MnrlMW(18) = 227.2359;

    MnrlName(19) = "Buffonite";
    MnrlFormula(19) = "CaTi.5Mg.5FeSiO6";
    bermanRow(19, -2828777, 180.741, 6.7217, 303.91, -1417.67, -4356500, 3.5252e8, -8.7e-7, 2.171e-12, 2.225e-5, 5.2863e-9);
    MnrlMW(19) = 256.1014;

    MnrlName(20) = "Essenite";
    MnrlFormula(20) = "CaFeAlSiO6";
    bermanRow(20, -2867478, 177.747, 6.722, 317.11, -1733.3, -5109700, 5.4222e8, -8.7e-7, 2.171e-12, 2.225e-5, 5.2863e-9);
    MnrlMW(20) = 246.9904;

    MnrlName(21) = "Albite(mon)";
    MnrlFormula(21) = "NaAlSi3O8";
    bermanRow(21, -3921618, 224.412, 10.083, 393.64, -2415.5, -7892800, 1.07064e9, -1.945e-6, 4.861e-12, 2.6307e-5, 3.2407e-9);
    MnrlMW(21) = 262.223;

    MnrlName(22) = "Anorthite";
    MnrlFormula(22) = "CaAl2Si2O8";
    bermanRow(22, -4213249, 207.223, 10.075, 439.37, -3734.1, 0, -3.1702e8, -1.272e-6, 3.176e-12, 1.0918e-5, 6.297e-9);
    MnrlMW(22) = 278.2092;

    MnrlName(23) = "Sanidine";
    MnrlFormula(23) = "KAlSi3O8";
    bermanRow(23, -3970791, 214.145, 10.869, 381.37, -1941, -1.20373e7, 1.83643e9, -1.805e-6, 5.112e-12, 1.5145e-5, 5.485e-9);
    MnrlMW(23) = 278.3315;

    MnrlName(24) = "Nepheline";
    MnrlFormula(24) = "NaAlSiO4";
    bermanRow(24, -2087976, 124.2, 5.422, 205.24, -759.9, -1.08383e7, 2.08182e9, -2.221e-6, 6e-10, 3.1552e-5, 2e-11);
    lambdaTransition(24, 467.15, 241.835, -1.02784, 3.39448e-3);
    MnrlMW(24) = 142.0544;

    MnrlName(25) = "Leucite";
    MnrlFormula(25) = "KAlSi2O6";
    bermanRow(25, -3012026.03, 210.704, 9.263, 271.14, -944.1, -7857200, 9.592e8, -1.557e-6, 1.274e-12, 1.2517e-5, 0);
    MnrlMW(25) = 218.2472;

    MnrlName(26) = "a-Quartz";
    MnrlFormula(26) = "SiO2";
    bermanRow(26, -910700, 41.46, 2.269, 80.01, -240.3, -3546700, 4.9157e8, -2.434e-6, 1.0137e-11, 2.3895e-5, 0);
    lambdaTransition(26, 848, 0, -0.09187, 2.4607e-4);
    MnrlMW(26) = 60.0843;

    // Its transition enthalpy is kept for completeness; the silica routine never reads it.
    MnrlName(27) = "a-Tridymite";
    MnrlFormula(27) = "SiO2";
    bermanRow(27, -907750, 43.77, 2.675, 75.37, 0, -5958100, 9.5824e8, -2.508e-6, 0, 1.9339e-5, 0);
    lambdaTransition(27, 383, 130, 0.4267, -1.44575e-3);
    MnrlMW(27) = 60.0843;

    MnrlName(28) = "a-Cristobalite";
    MnrlFormula(28) = "SiO2";
    bermanRow(28, -907753, 43.394, 2.587, 83.51, -374.7, -2455400, 2.8007e8, -2.515e-6, 0, 2.0824e-5, 0);
    lambdaTransition(28, 535, 0, -0.14216, 4.4142e-4);
    MnrlMW(28) = 60.0843;

    MnrlName(29) = "Perovskite";
    MnrlFormula(29) = "CaTiO3";
    bermanRow(29, -1660630, 93.64, 3.363, 150.49, -621.3, 0, -4.301e8, 0, 0, 0, 0);
    lambdaTransition(29, 1530, 2301.2, 0, 0);
    MnrlMW(29) = 135.9582;

    MnrlName(30) = "Chromite";
    MnrlFormula(30) = "FeCr2O4";
    bermanRow(30, -1445490, 142.676, 4.401, 236.874, -1679.6, 0, -1.6765e8, -4.89e-7, 0, 2.1691e-5, 5.0528e-9);
    MnrlMW(30) = 223.8366;

    MnrlName(31) = "Hercynite";
    MnrlFormula(31) = "FeAl2O4";
    bermanRow(31, -1947681, 115.362, 4.075, 235.19, -1437, -4691300, 6.4564e8, -4.89e-7, 0, 2.1691e-5, 5.0528e-9);
    MnrlMW(31) = 173.8076;

    MnrlName(32) = "Ulvospinel";
    MnrlFormula(32) = "Fe2TiO4";
    bermanRow(32, -1488500, 185.447, 4.682, 249.63, -1817.4, 0, -5.453e7, -5.82e-7, 1.751e-12, 3.0291e-5, 1.3847e-8);
    MnrlMW(32) = 223.5716;

    MnrlName(33) = "Geikielite";
    MnrlFormula(33) = "MgTiO3";
    bermanRow(33, -1572560, 74.56, 3.086, 146.2, -416, -3999800, 4.0233e8, -5.84e-7, 1.23e-12, 2.7248e-5, 2.9968e-9);
    MnrlMW(33) = 120.1832;

    MnrlName(34) = "Pyrophanite";
    MnrlFormula(34) = "MnTiO3";
    bermanRow(34, -1350707, 104.935, 3.17, 150, -441.6, -3323700, 3.4815e8, -5.84e-7, 1.23e-12, 2.7248e-5, 2.9968e-9);
    MnrlMW(34) = 150.8162;

    MnrlName(35) = "OH-Apatite";
    MnrlFormula(35) = "Ca5(PO4)3OH";
    bermanRow(35, -6694689, 398.74, 16.403, 758.81, -6480.6, 0, 4.4794e8, 0, 0, 0, 0);
    MnrlMW(35) = 502.3214;

    MnrlName(36) = "Orthoenstatite";
    MnrlFormula(36) = "Mg2Si2O6";
    bermanRow(36, -3091104, 132.34, 6.266, 333.16, -2401.2, -4541200, 5.583e8, -7.49e-7, 4.47e-13, 2.4656e-5, 7.467e-9);
    MnrlMW(36) = 200.7774;

    // The formula is a display text; the molar mass is that of Mg2Si2O6.
    MnrlName(37) = "Clinoenstatite";
    MnrlFormula(37) = "Mg2S2iO6";
    bermanRow(37, -3086083, 135.164, 6.328, 333.16, -2401.2, -4541200, 5.583e8, -7.5e-7, 4.48e-13, 2.1915e-5, 7.492e-9);
    MnrlMW(37) = 200.7774;

    MnrlName(38) = "Protoenstatite";
    MnrlFormula(38) = "Mg2Si2O6";
    bermanRow(38, -3087918, 134.876, 6.484, 333.16, -2401.2, -4541200, 5.583e8, -7.5e-7, 4.48e-13, 1.6832e-5, 1.1665e-8);
    MnrlMW(38) = 200.7774;

    MnrlName(39) = "Ferrosilite";
    MnrlFormula(39) = "Fe2Si2O6";
    bermanRow(39, -2388750, 191.764, 6.592, 338.12, -2386, -4194200, 5.8506e8, -7.91e-7, 1.351e-12, 2.9464e-5, 8.8633e-9);
    MnrlMW(39) = 263.8614;

    MnrlName(40) = "Magnetite";
    MnrlFormula(40) = "Fe3O4";
    bermanRow(40, -1117403, 146.114, 4.452, 207.93, 0, -7243300, 6.6436e8, -5.82e-7, 1.751e-12, 3.0291e-5, 1.3847e-8);
    lambdaTransition(40, 848, 1565, -0.19502, 6.1037e-4);
    MnrlMW(40) = 231.5386;

    // The formula is a display text; the molar mass is that of CaTiSiO5.
    MnrlName(41) = "Sphene";
    MnrlFormula(41) = "CaTiSiO4";
    bermanRow(41, -2596652, 129.29, 5.565, 234.62, -1040.3, -5118300, 5.9146e8, -5.9e-7, 0, 2.52e-5, 0);
    MnrlMW(41) = 196.0425;

    MnrlName(42) = "Akermanite";
    MnrlFormula(42) = "Ca2MgSi2O7";
    bermanRow(42, -3860441, 212, 9.252, 387.06, -2938.8, 0, -4.079e7, -7.85e-7, 0, 2.5011e-5, 6.7224e-9);
    MnrlMW(42) = 272.6318;

    MnrlName(43) = "Gehlenite";
    MnrlFormula(43) = "Ca2Al2SiO7";
    bermanRow(43, -3988158, 198.6, 9.033, 373.09, -2276.8, -4778500, 4.7791e8, -9.96e-7, 2.488e-12, 2.4926e-5, 5.664e-10);
    MnrlMW(43) = 274.2043;

    MnrlName(44) = "Grossular";
    MnrlFormula(44) = "Ca3Al2Si3O12";
    bermanRow(44, -6632859, 255.15, 12.538, 573.43, -2039.4, -1.88872e7, 2.31931e9, -6.54e-7, 1.635e-12, 1.8994e-5, 7.9756e-9);
    MnrlMW(44) = 450.4523;

    MnrlName(45) = "Spinel";
    MnrlFormula(45) = "MgAl2O4";
    bermanRow(45, -2300313, 84.535, 3.977, 235.9, -1766.6, -1710400, 4.062e7, -4.89e-7, 0, 2.1691e-5, 5.0528e-9);
    MnrlMW(45) = 142.2656;

    MnrlName(46) = "Muscovite";
    MnrlFormula(46) = "KAl3Si3O10(OH)2";
    bermanRow(46, -5976740, 293.157, 14.087, 651.49, -3873.2, -1.85232e7, 2.74247e9, -1.717e-6, 4.295e-12, 3.3527e-5, 0);
    MnrlMW(46) = 398.3079;

    MnrlName(47) = "Phlogophite";
    MnrlFormula(47) = "KMg3Si3AlO10(OH)2";
    bermanRow(47, -6210391, 334.346, 14.977, 610.379, -2083.78, -2.1533e7, 2.84104e9, -1.697e-6, 0, 3.4447e-5, 0);
    MnrlMW(47) = 417.2599;

    MnrlName(48) = "Annite";
    MnrlFormula(48) = "KFe3Si3AlO10(OH)2";
    bermanRow(48, -5142000, 421.01, 15.483, 727.208, -4775.04, -1.38319e7, 2.11906e9, -1.697e-6, 0, 3.4447e-5, 0);
    MnrlMW(48) = 511.8859;

    MnrlName(49) = "Cummingtonite";
    MnrlFormula(49) = "Mg7Si8O22(OH)2";
    bermanRow(49, -12067517, 540.259, 26.33, 1233.792, -7133.98, -2.21638e7, 2.33394e9, -1.139e-6, 0, 2.8105e-5, 6.2894e-9);
    MnrlMW(49) = 780.8204;

    MnrlName(50) = "Grunerite";
    MnrlFormula(50) = "Fe7Si8O22(OH)2";
    bermanRow(50, -9623300, 725, 27.84, 1347.83, -9356.91, -2.02285e7, 3.03919e9, -1.67e-6, 8.6892e-12, 2.84e-5, 0);
    MnrlMW(50) = 1001.614;

    MnrlName(51) = "Ilmenite";
    MnrlFormula(51) = "FeTiO3";
    bermanRow(51, -1231947, 108.628, 3.17, 150, -441.6, -3323700, 3.4815e8, -5.84e-7, 1.23e-12, 2.7248e-5, 2.9968e-9);
    MnrlMW(51) = 151.7252;

    MnrlName(52) = "Monticellite";
    MnrlFormula(52) = "CaMgSiO4";
    bermanRow(52, -2250027, 108.3, 5.148, 226.34, -1542.7, -1179700, -2.329e7, -9.04e-7, 2e-12, 2.7863e-5, 7.6339e-9);
    MnrlMW(52) = 156.4681;

    MnrlName(53) = "Pyrope";
    MnrlFormula(53) = "Mg3Al2Si3O12";
    bermanRow(53, -6286548, 266.359, 11.316, 640.72, -4542.1, -4701900, 0, -5.76e-7, 4.42e-13, 2.2519e-5, 3.7044e-9);
    MnrlMW(53) = 403.1273;

    MnrlName(54) = "Almandine";
    MnrlFormula(54) = "Fe3Al2Si3O12";
    bermanRow(54, -5267216, 340.007, 11.511, 573.96, -1483.1, -2.9292e7, 5.02208e9, -5.58e-7, 3.21e-13, 1.8613e-5, 7.4539e-9);
    MnrlMW(54) = 497.7533;

    MnrlName(55) = "Aenigmatite";
    MnrlFormula(55) = "Na2Fe5TiSi6O20";
    bermanRow(55, -8472805, 740.23, 22.855, 1092.073, -6159.81, -2.25268e7, 3.26866e9, 0, 0, 0, 0);
    MnrlMW(55) = 861.5955;

    MnrlName(56) = "MgTitanate";
    MnrlFormula(56) = "Mg2TiO4";
    // Numeric columns unused: Gibbs builds MgTitanate from other species.
    MnrlMW(56) = 160.4876;

    MnrlName(57) = "MgFerrite";
    MnrlFormula(57) = "MgFe2O4";
    // Numeric columns unused: Gibbs builds MgFerrite from other species.
    MnrlMW(57) = 199.9966;

    // The formula is a display text; the molar mass is that of NaAlSi2O6.
    MnrlName(58) = "Jadeite";
    MnrlFormula(58) = "NaAlSi204";
    bermanRow(58, -3025118, 133.574, 6.034, 311.29, -2005.1, -5350300, 6.6257e8, -8.6e-7, 2.149e-12, 2.3118e-5, 2.5785e-9);
    MnrlMW(58) = 202.1387;

    MnrlName(59) = "Cr-Diopside";
    MnrlFormula(59) = "CaCr2SiO6";
    bermanRow(59, -2790583, 142.5, 6.62, 305.41, -1604.9, -7166000, 9.2184e8, -8.72e-7, 1.707e-12, 2.7795e-5, 8.3082e-9);
    MnrlMW(59) = 268.1539;

    MnrlName(60) = "c-Diopside-Pig";
    MnrlFormula(60) = "CaMgSi2O6";
    bermanRow(60, -3204349, 139.605, 6.62, 305.41, -1604.9, -7166000, 9.2184e8, -8.72e-7, 1.707e-12, 2.7795e-5, 8.3082e-9);
    MnrlMW(60) = 216.5524;

    MnrlName(61) = "c-Heden'ite-Pig";
    MnrlFormula(61) = "CaFeSi2O6";
    bermanRow(61, -2850087, 167.656, 6.7894, 307.89, -1597.3, -6992500, 9.3522e8, -1.113e-6, 1.26e-12, 3.4947e-5, 8.4262e-9);
    MnrlMW(61) = 248.0944;

    // The formula is a display text; the molar mass is that of Mg2Si2O6.
    MnrlName(62) = "c-Enstatite-Pig";
    MnrlFormula(62) = "Mg2SiO6";
    bermanRow(62, -3086083, 135.164, 6.3279, 333.16, -2401.2, -4541200, 5.583e8, -7.49e-7, 4.47e-13, 2.4656e-5, 7.467e-9);
    MnrlMW(62) = 200.7774;

    MnrlName(63) = "Diopside";
    MnrlFormula(63) = "CaMgSi2O6";
    bermanRow(63, -3200583, 142.5, 6.62, 305.41, -1604.9, -7166000, 9.2184e8, -8.72e-7, 1.707e-12, 2.7795e-5, 8.3082e-9);
    MnrlMW(63) = 216.5524;

    MnrlName(64) = "Hedenbergite";
    MnrlFormula(64) = "CaFeSi2O6";
    bermanRow(64, -2842221, 174.2, 6.7894, 307.89, -1597.3, -6992500, 9.3522e8, -9.93e-7, 1.4835e-12, 3.1371e-5, 8.3672e-9);
    MnrlMW(64) = 248.0944;

    MnrlName(65) = "Pyrrhotite";
    MnrlFormula(65) = "FeS";
    // Numeric columns unused: pyrrhotite has its own model.
    MnrlMW(65) = 87.904;

    MnrlName(66) = "Pyrite";
    MnrlFormula(66) = "FeS2";
    bermanRow(66, -171544, 52.93, 2.394, 92.9, -413, -554000, -2590, 0, 0, 0, 0);
    MnrlMW(66) = 119.961;

    MnrlName(67) = "FeS-Liq";
    MnrlFormula(67) = "FeS";
    // Numeric columns unused: taken from liquid component FeS.
    MnrlMW(67) = 87.904;

    MnrlName(68) = "FeO";
    MnrlFormula(68) = "FeO";
    // Numeric columns unused: taken from the liquid components.
    MnrlMW(68) = 71.8464;

    MnrlName(69) = "H2S";
    MnrlFormula(69) = "H2S";
    // Numeric columns unused: H2S comes from the fluid equation of state.
    MnrlMW(69) = 34.0728;

    MnrlName(70) = "SO2";
    MnrlFormula(70) = "SO2";
    // Numeric columns unused: SO2 comes from the fluid equation of state.
    MnrlMW(70) = 64.0558;

    MnrlName(71) = "CO";
    MnrlFormula(71) = "CO";
    // Numeric columns unused: CO comes from the fluid equation of state.
    MnrlMW(71) = 28.0106;

    MnrlName(72) = "Graphite";
    MnrlFormula(72) = "C";
    bermanRow(72, 0, 5.74, 0.5298, 34.2, -0.0399, -320000, -1420, 0, 0, 0, 0);
    MnrlMW(72) = 12.011;

    MnrlName(73) = "CH4";
    MnrlFormula(73) = "CH4";
    // Numeric columns unused: CH4 comes from the fluid equation of state.
    MnrlMW(73) = 16.0428;

    MnrlName(74) = "Calcite";
    MnrlFormula(74) = "CaCO3";
    bermanRow(74, -1206819, 91.725, 3.69, 178.19, -1657.7, -482700, 1.666e8, -1.4e-6, 0, 8.907e-6, 2.27402e-8);
    MnrlMW(74) = 100.1794;

    MnrlName(75) = "Dolomite";
    MnrlFormula(75) = "CaMg(CO3)2";
    bermanRow(75, -2325248, 154.89, 6.432, 328.48, -2554.4, -4688500, 7.9038e8, -1.07e-6, 0, 1.423e-5, 3.63778e-8);
    MnrlMW(75) = 184.5838;

    MnrlName(76) = "Anhydrite";
    MnrlFormula(76) = "CaSO4";
    bermanRow(76, -1434110, 106.7, 4.61473, 253, -3070, 2010000, 11900, 0, 0, 1.423e-5, 3.63778e-8);
    MnrlMW(76) = 136.1346;

    // Liquid components. Component 7 is per half formula unit like row 7: its
    // volume, entropy of fusion and heat capacity are half those of Mn2SiO4
    // liquid, its volume derivatives half those of Fe2SiO4 liquid. FeS melts
    // at 1468 K with a fusion enthalpy of 32342 J.
    LiqCompName(1) = "SiO2";
    liquidComponent(1, 2.69, 1999, 4.46, 81.373, 0, -1.89e-5, 1.3e-8, 3.6e-10);
    LiqCompName(2) = "TiO2";
    liquidComponent(2, 2.316, 1870, 35.824, 109.2, 0.0007246, -2.31e-5, 0, 5e-10);
    LiqCompName(3) = "Al2O3";
    liquidComponent(3, 3.711, 2319.65, 48.61, 170.3, 0.000262, -2.26e-5, 2.7e-8, 4e-10);
    LiqCompName(4) = "Fe2O3";
    liquidComponent(4, 4.213, 1895, 60.41, 240.9, 0.000909, -2.53e-5, 3.1e-8, 4.4e-10);
    LiqCompName(5) = "MgCr2O4";
    liquidComponent(5, 5.358, 2673, 73.22, 335.1, 0.0001171, -2.26e-5, 1.8e-8, 4.7e-10);
    LiqCompName(6) = "Fe2SiO4";
    liquidComponent(6, 5.42, 1490, 59.9, 240.2, 0.000584, -2.79e-5, -2.3e-8, 1.46e-9);
    LiqCompName(7) = "MnSi.5O2";
    liquidComponent(7, 5.688 / 2.0, 1620, 55.2 / 2.0, 243.1 / 2.0, 0.000584 / 2.0, -2.79e-5 / 2.0, -2.3e-8 / 2.0, 1.46e-9 / 2.0);
    LiqCompName(8) = "Mg2SiO4";
    liquidComponent(8, 4.98, 2163, 57.2, 271, 0.000524, -1.35e-5, -1.3e-8, 4.1e-10);
    LiqCompName(9) = "CaSiO3";
    liquidComponent(9, 4.347, 1817, 31.5, 172.4, 0.000292, -1.55e-5, -1.6e-8, 3.9e-10);
    LiqCompName(10) = "Na2SiO3";
    liquidComponent(10, 5.568, 1361, 38.34, 180.2, 0.000741, -4.29e-5, -5.3e-8, 8.4e-10);
    LiqCompName(11) = "KAlSiO4";
    liquidComponent(11, 6.838, 2023, 24.5, 217, 0.000727, -6.4e-5, -4.6e-8, 1.21e-9);
    LiqCompName(12) = "Ca3(PO4)2";
    liquidComponent(12, 10.7382, 1943, 35.69, 574.7, 0, 0, 0, 0);
    LiqCompName(13) = "H2O";
    liquidComponent(13, 0, 0, 0, 0, 0, 0, 0, 0);
    LiqCompName(14) = "CO2";
    liquidComponent(14, 0, 0, 0, 0, 0, 0, 0, 0);
    LiqCompName(15) = "FeS";
    liquidComponent(15, 1.82, 1468, 32342.0 / 1468.0, 65.66, 0, 0, 0, 0);

    // Mixed-fluid equation of state: potential depth eps/k (K) and molecular
    // diameter (angstrom) of H2O, CO2, H2S, SO2, CO and CH4.
    DuanEps(1) = 510;  // H2O
    DuanSigma(1) = 2.88;
    DuanEps(2) = 235;  // CO2
    DuanSigma(2) = 3.69;
    DuanEps(3) = 289.5;  // H2S
    DuanSigma(3) = 3.693;
    DuanEps(4) = 200;  // SO2
    DuanSigma(4) = 3.69;
    DuanEps(5) = 98;  // CO
    DuanSigma(5) = 3.66;
    DuanEps(6) = 154;  // CH4
    DuanSigma(6) = 3.691;

    // Pair factors on the mixing rules for eps (K1) and sigma (K2): unity for
    // every pair, with the fitted H2O-CO2 and CO2-CH4 corrections.
    for (int i = 1; i <= NFluidSlots; ++i) {
        for (int j = 1; j <= NFluidSlots; ++j) {
            DuanK1(i, j) = 1.0;
            DuanK1(j, i) = 1.0;
            DuanK2(i, j) = 1.0;
            DuanK2(j, i) = 1.0;
        }
    }
    DuanK1(1, 2) = 0.84;
    DuanK1(2, 1) = 0.84;
    DuanK1(2, 6) = 0.8563;
    DuanK1(6, 2) = 0.8563;
    DuanK2(1, 2) = 1.03;
    DuanK2(2, 1) = 1.03;
}

}  // namespace orva
