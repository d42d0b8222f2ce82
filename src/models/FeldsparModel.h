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

// A feldspar composition: the independent fractions x_ab = Xab, x_or = Xor
// and the three further components X4..X6; x_an = 1 - Xab - Xor - X4 - X5 -
// X6 is dependent.
struct FeldsparComposition {
    double Xab = 0.0, Xor = 0.0, X4 = 0.0, X5 = 0.0, X6 = 0.0;
};

// What GibbsFeldspar gives (J/mol): G, its partial derivatives dGab..dG6
// with respect to the five independent fractions, and the potentials of
// anorthite, albite, orthoclase, the three further components and the
// combinations ab+4 (Mu7) and or+4 (Mu8).
struct FeldsparEnergy {
    double G = 0.0, dGab = 0.0, dGor = 0.0, dG4 = 0.0, dG5 = 0.0, dG6 = 0.0;
    double MuAn = 0.0, MuAb = 0.0, MuOr = 0.0, Mu4 = 0.0, Mu5 = 0.0, Mu6 = 0.0, Mu7 = 0.0, Mu8 = 0.0;
};

// Molar Gibbs energy of the feldspar of composition x (standard states plus
// excess, no ideal mixing term), its derivatives and by the tangent
// construction the potentials, into E.
void GibbsFeldspar(double Tk, double Pb, const FeldsparComposition& x, FeldsparEnergy& E);

// Activities of anorthite, albite and orthoclase. Near a pure end-member
// (any fraction above 0.99999) the activities are the fractions; a fraction
// at or below 1e-6 (1e-7 for orthoclase) has its fraction as activity.
void TernaryFeldsparActivity(double Tk, double Pb, double Xan, double Xab, double Xor, double& aAn,
                             double& aAb, double& aOr);

// Whether the activities at these fractions are the model's own for every
// end-member present (fraction above 0): exp((mu - G0)/RT) with mu the
// partial molar Gibbs energies, which holds unless an end-member is nearly
// pure or present only at a trace, where the activities are the fractions.
bool TernaryFeldsparActivitiesFromEnergy(double Xan, double Xab, double Xor);

}  // namespace orva
