// Garnet (phase 11: grossular, pyrope, almandine) by the asymmetric
// quaternary Margules model of Ganguly et al. (1996). The routine is written
// for four components; the fourth has no end-member in the database and is
// always passed as 0. Activities are a = X^3 * gamma (three dodecahedral
// sites per formula unit, the cube on the fraction alone).
//
// Units: T in K, P in bar, energies in J (interaction parameters in J/mol,
// their pressure terms in J/bar), R = 8.3143 J/(mol K).
// Status: Flag is set to 0 on entry and to -1 when the fractions sum above
// 1.01, with every activity 0. There is no error trap: an arithmetic fault
// (Tk = 0, an overflowing exponential) passes to the caller's trap.
//
// Beside the activities, each modelled component (fraction above 0, no end-
// member above 0.99) gets its partial molar enthalpy, entropy and volume in
// the garnet rows of PhaseCompH, PhaseCompS and PhaseCompV: the standard
// state of its species (EndmemberH0/S0/V0 of the last Gibbs call) plus its
// excess terms, the entropy also with its configurational part -3R ln X.
#pragma once

namespace orva {

void ActGarnet(double Tk, double Pb, double X1, double X2, double X3, double X4, double& A1, double& A2,
               double& A3, double& A4, int& Flag);

}  // namespace orva
