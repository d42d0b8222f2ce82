// Energy model of the multicomponent pyroxene (Sack & Ghiorso, 1989 form):
// the non-configurational Gibbs energy as a cubic polynomial in eight
// variables and the solver for the crystal's two order parameters.
//
// Variables (formula units per six oxygens): X2 Fe2+ atoms, X3 Al-buffonite,
// X4 buffonite, X5 essenite, X6 jadeite, X7 (Mg,Fe)2Si2O6, and the order
// parameters S1 (Al/Fe3+ exchange between T and M1) and S2 (Fe2+/Mg exchange
// between M1 and M2). X1, the diopside-type remainder, is passed along but
// never read here.
//
// G(X2..X7, S1, S2) = sum of c*m over 93 monomials: the constant, the eight
// linear terms, the 36 products of two variables and the 48 products of three
// variables that contain X7 or S2 but not S1 (S2^3 excepted). The four
// builders supply 57 of the coefficients; GibbsCpxEx computes the other 36.
// The interaction parameters w1..w12 (J) depend on T and P.
//
// Units: T in K, P in bar, energies in J, R = 8.3143 J/(mol K).
// Status: Flag is set to -1 on failure and otherwise left as the caller set
// it. GibbsCpxEx, GibbsCpxEx1 and GibbsCpxEx2 report a trapped fault as
// "<fault> error in subroutine <name>."; CpxExTermsA, CpxExTermsB and
// CpxOrderSolve fail silently.
#pragma once

namespace orva {

// Non-configurational Gibbs energy G (J) at (X2..X7, S1, S2), its eight
// partial derivatives and the chemical potentials mu' of diopside,
// hedenbergite, Al-buffonite, buffonite, essenite, jadeite and
// clinoenstatite. Reads EndmemberG0 (species 63, 64, 18, 19, 20, 58, 37, 60,
// 61, 62). The essenite potential is referred to the ordered essenite that
// CpxOrderSolve finds at the same T and P.
void GibbsCpxEx(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                double X6, double X7, double S1, double S2, double& dGdX2, double& dGdX3,
                double& dGdX4, double& dGdX5, double& dGdX6, double& dGdX7, double& dGdS1,
                double& dGdS2, double& G, double& muDi, double& muHd, double& muAlBuf,
                double& muBuf, double& muEss, double& muJd, double& muCen, int& Flag);

// The jadeite coefficients: X6, X2X6, X3X6, X4X6, X5X6, X6^2, X6X7, X6S1,
// X6S2. Reads EndmemberG0. The composition and order arguments are not read.
void GibbsCpxEx1(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                 double X6, double X7, double S1, double S2, double& cX6, double& cX2X6,
                 double& cX3X6, double& cX4X6, double& cX5X6, double& cX6X6, double& cX6X7,
                 double& cX6S1, double& cX6S2, int& Flag);

// Cubic coefficients of X4, X5 and X7 with X7 or S2: X4^2X7, X4^2S2, X4X5X7,
// X4X5S2, X4X7^2, X4X7S2, X4S2^2, X5^2X7, X5^2S2, X5X7^2, X5X7S2, X5S2^2,
// X7^3, X7^2S2, X7S2^2.
void GibbsCpxEx2(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                 double X6, double X7, double S1, double S2, double& cX4X4X7, double& cX4X4S2,
                 double& cX4X5X7, double& cX4X5S2, double& cX4X7X7, double& cX4X7S2,
                 double& cX4S2S2, double& cX5X5X7, double& cX5X5S2, double& cX5X7X7,
                 double& cX5X7S2, double& cX5S2S2, double& cX7X7X7, double& cX7X7S2,
                 double& cX7S2S2, int& Flag);

// Cubic coefficients with X6: X2X6X7, X2X6S2, X3X6X7, X3X6S2, X4X6X7, X4X6S2,
// X5X6X7, X5X6S2, X6^2X7, X6^2S2, X6X7^2, X6X7S2, X6S2^2.
void CpxExTermsA(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                 double X6, double X7, double S1, double S2, double& cX2X6X7, double& cX2X6S2,
                 double& cX3X6X7, double& cX3X6S2, double& cX4X6X7, double& cX4X6S2,
                 double& cX5X6X7, double& cX5X6S2, double& cX6X6X7, double& cX6X6S2,
                 double& cX6X7X7, double& cX6X7S2, double& cX6S2S2, int& Flag);

// Cubic coefficients with X2 or X3: X2^2X7, X2^2S2, X2X3X7, X2X3S2, X2X4X7,
// X2X4S2, X2X5X7, X2X5S2, X2X7^2, X2X7S2, X2S2^2, X3^2X7, X3^2S2, X3X4X7,
// X3X4S2, X3X5X7, X3X5S2, X3X7^2, X3X7S2, X3S2^2.
void CpxExTermsB(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                 double X6, double X7, double S1, double S2, double& cX2X2X7, double& cX2X2S2,
                 double& cX2X3X7, double& cX2X3S2, double& cX2X4X7, double& cX2X4S2,
                 double& cX2X5X7, double& cX2X5S2, double& cX2X7X7, double& cX2X7S2,
                 double& cX2S2S2, double& cX3X3X7, double& cX3X3S2, double& cX3X4X7,
                 double& cX3X4S2, double& cX3X5X7, double& cX3X5S2, double& cX3X7X7,
                 double& cX3X7S2, double& cX3S2S2, int& Flag);

// The order parameters S1 and S2 that make G - T Sconf stationary (Sconf the
// ideal mixing entropy of M1, M2 and the two T sites), by a secant iteration
// on S1 nested in one on S2, and the twelve site fractions at the solution:
// Al, Fe3+, Si on T; Al, Fe3+, Ti, Fe2+, Mg on M1; Na, Fe2+, Mg, Ca on M2.
// The Al fractions are 0 when X3 + X5 = 0, the Fe3+ fractions when
// X4 + X5 = 0, Mg on M2 when X7 = 0. Reaching an iteration cap is not a
// failure; a fault (a logarithm of zero or of a negative site fraction, a
// flat secant) leaves every output unwritten.
void CpxOrderSolve(double Tk, double Pb, double X1, double X2, double X3, double X4, double X5,
                   double X6, double X7, double& S1, double& S2, double& AlT, double& Fe3T,
                   double& SiT, double& AlM1, double& Fe3M1, double& TiM1, double& Fe2M1,
                   double& MgM1, double& NaM2, double& Fe2M2, double& MgM2, double& CaM2, int& Flag);

}  // namespace orva
