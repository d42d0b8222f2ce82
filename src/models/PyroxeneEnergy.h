// Energy model of the multicomponent pyroxene (Sack & Ghiorso, 1989 form):
// the non-configurational Gibbs energy as a cubic polynomial in eight
// variables and the solver for the crystal's two order parameters.
//
// Variables (formula units per six oxygens): X2 Fe2+ atoms, X3 Al-buffonite,
// X4 buffonite, X5 essenite, X6 jadeite, X7 (Mg,Fe)2Si2O6, and the order
// parameters S1 (Al/Fe3+ exchange between T and M1) and S2 (Fe2+/Mg exchange
// between M1 and M2). X1, the diopside-type remainder, is not read here.
//
// G(X2..X7, S1, S2) = sum of c*m over 93 monomials: the constant, the eight
// linear terms, the 36 products of two variables and the 48 products of three
// variables that contain X7 or S2 but not S1 (S2^3 excepted). The four
// builders supply 57 of the coefficients; GibbsCpxEx computes the other 36.
// The interaction parameters w1..w12 (J) depend on T and P.
//
// Units: T in K, P in bar, energies in J, R = 8.3143 J/(mol K).
// What depends on T, P and the standard states alone (the coefficients, the
// essenite reference's order) is kept from one call to the next and rebuilt
// whenever one of those inputs changes, so repeated calls at one T and P do
// not repeat it; a call's results do not depend on the calls before it.
//
// Status: Flag is set to -1 on failure and otherwise left as the caller set
// it. GibbsCpxEx, GibbsCpxEx1 and GibbsCpxEx2 report a trapped fault as
// "<fault> error in subroutine <name>."; CpxExTermsA, CpxExTermsB and
// CpxOrderSolve fail silently.
#pragma once

#include <array>

namespace orva {

// A pyroxene composition in formula units per six oxygens: X1 the
// diopside-type remainder 1 - (X2 + ... + X7), X2 the Fe2+ atoms, X3
// Al-buffonite, X4 buffonite, X5 essenite, X6 jadeite (Na on M2), X7
// (Mg,Fe)2Si2O6 (Mg + Fe2+ on M2).
struct PyroxeneComposition {
    double X1 = 0, X2 = 0, X3 = 0, X4 = 0, X5 = 0, X6 = 0, X7 = 0;
};

// The crystal's two order parameters: S1 the Al/Fe3+ exchange between T and
// M1, S2 the Fe2+/Mg exchange between M1 and M2.
struct PyroxeneOrder {
    double S1 = 0, S2 = 0;
};

// What GibbsCpxEx gives: G (J), its partial derivatives along X2..X7, S1, S2,
// and the chemical potentials mu' (J/mol) of diopside, hedenbergite,
// Al-buffonite, buffonite, essenite, jadeite and clinoenstatite.
struct PyroxeneEnergyTerms {
    double dGdX2 = 0, dGdX3 = 0, dGdX4 = 0, dGdX5 = 0, dGdX6 = 0, dGdX7 = 0, dGdS1 = 0, dGdS2 = 0;
    double G = 0;
    double muDi = 0, muHd = 0, muAlBuf = 0, muBuf = 0, muEss = 0, muJd = 0, muCen = 0;
};

// The twelve site fractions: Al, Fe3+, Si on T; Al, Fe3+, Ti, Fe2+, Mg on M1;
// Na, Fe2+, Mg, Ca on M2.
struct PyroxeneSites {
    double AlT = 0, Fe3T = 0, SiT = 0;
    double AlM1 = 0, Fe3M1 = 0, TiM1 = 0, Fe2M1 = 0, MgM1 = 0;
    double NaM2 = 0, Fe2M2 = 0, MgM2 = 0, CaM2 = 0;
};

// The coefficient blocks of the four builders, each in the order its
// comment below lists.
using CpxJadeiteTerms = std::array<double, 9>;
using CpxCubicX4X5X7Terms = std::array<double, 15>;
using CpxCubicX6Terms = std::array<double, 13>;
using CpxCubicX2X3Terms = std::array<double, 20>;

// Non-configurational Gibbs energy G (J) at (X2..X7, S1, S2), its eight
// partial derivatives and the chemical potentials mu' of diopside,
// hedenbergite, Al-buffonite, buffonite, essenite, jadeite and
// clinoenstatite. Reads EndmemberG0 (species 63, 64, 18, 19, 20, 58, 37, 60,
// 61, 62). The essenite potential is referred to the ordered essenite that
// CpxOrderSolve finds at the same T and P.
void GibbsCpxEx(double Tk, double Pb, const PyroxeneComposition& X, const PyroxeneOrder& S,
                PyroxeneEnergyTerms& E, int& Flag);

// The jadeite coefficients: X6, X2X6, X3X6, X4X6, X5X6, X6^2, X6X7, X6S1,
// X6S2. Reads EndmemberG0.
void GibbsCpxEx1(double Tk, double Pb, CpxJadeiteTerms& c, int& Flag);

// Cubic coefficients of X4, X5 and X7 with X7 or S2: X4^2X7, X4^2S2, X4X5X7,
// X4X5S2, X4X7^2, X4X7S2, X4S2^2, X5^2X7, X5^2S2, X5X7^2, X5X7S2, X5S2^2,
// X7^3, X7^2S2, X7S2^2.
void GibbsCpxEx2(double Tk, double Pb, CpxCubicX4X5X7Terms& c, int& Flag);

// Cubic coefficients with X6: X2X6X7, X2X6S2, X3X6X7, X3X6S2, X4X6X7, X4X6S2,
// X5X6X7, X5X6S2, X6^2X7, X6^2S2, X6X7^2, X6X7S2, X6S2^2.
void CpxExTermsA(double Tk, double Pb, CpxCubicX6Terms& c, int& Flag);

// Cubic coefficients with X2 or X3: X2^2X7, X2^2S2, X2X3X7, X2X3S2, X2X4X7,
// X2X4S2, X2X5X7, X2X5S2, X2X7^2, X2X7S2, X2S2^2, X3^2X7, X3^2S2, X3X4X7,
// X3X4S2, X3X5X7, X3X5S2, X3X7^2, X3X7S2, X3S2^2.
void CpxExTermsB(double Tk, double Pb, CpxCubicX2X3Terms& c, int& Flag);

// The order parameters S that make G - T Sconf stationary (Sconf the ideal
// mixing entropy of M1, M2 and the two T sites), by a secant iteration on S1
// nested in one on S2, and the twelve site fractions at the solution. The Al
// fractions are 0 when X3 + X5 = 0, the Fe3+ fractions when X4 + X5 = 0, Mg
// on M2 when X7 = 0. Reaching an iteration cap is not a failure; a fault (a
// logarithm of zero or of a negative site fraction, a flat secant) leaves S
// and Sites unwritten.
void CpxOrderSolve(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S,
                   PyroxeneSites& Sites, int& Flag);

}  // namespace orva
