// Ternary feldspar solution (anorthite, albite, orthoclase) for plagioclase
// (phase 2) and alkali feldspar (phase 3): the asymmetric ternary Margules
// model of Elkins & Grove (1990), with fitted terms for three further
// components that the running system always passes as zero.
//
// Units: T in K, P in bar, energies in J, R = 8.3143 J/(mol K). Standard
// states: EndmemberG0 of species 21 (albite, monoclinic), 22 (anorthite) and
// 23 (sanidine), as the last Gibbs call left them; they cancel from the
// activities.
// Status: neither routine flags or reports anything and neither traps faults:
// a logarithm of a non-positive fraction or an overflowing exponential
// passes as a Fault to the caller's trap.
#pragma once

namespace orva {

// Molar Gibbs energy of the feldspar (standard states plus excess, no ideal
// mixing term) at x_ab = Xab, x_or = Xor and the further fractions X4..X6,
// with x_an = 1 - Xab - Xor - X4 - X5 - X6 dependent; its partial derivatives
// dGab..dG6 with respect to the five independent fractions; and by the
// tangent construction the potentials of anorthite, albite, orthoclase, the
// three further components and the combinations ab+4 (Mu7) and or+4 (Mu8).
void GibbsFeldspar(double Tk, double Pb, double Xab, double Xor, double X4, double X5, double X6,
                   double& G, double& dGab, double& dGor, double& dG4, double& dG5, double& dG6,
                   double& MuAn, double& MuAb, double& MuOr, double& Mu4, double& Mu5, double& Mu6,
                   double& Mu7, double& Mu8);

// Activities of anorthite, albite and orthoclase. Near a pure end-member
// (any fraction above 0.99999) the activities are the fractions; a fraction
// at or below 1e-6 (1e-7 for orthoclase) has its fraction as activity.
void TernaryFeldsparActivity(double Tk, double Pb, double Xan, double Xab, double Xor, double& aAn,
                             double& aAb, double& aOr);

}  // namespace orva
