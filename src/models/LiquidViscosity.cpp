// Melt viscosity by the Giordano et al. (2007) model, a Vogel-Fulcher-Tammann
// law
//   log10 eta = A + B / (T - C),   eta in Pa s, T in K, A = -4.55,
// whose B and C are linear and cross terms in the oxide mole percentages, all
// iron counted as FeO. Water lowers both B and C; it enters with the amount
// given, not with its share of the normalised total. The result is returned
// as ln eta with eta in poise (1 Pa s = 10 P), with 2.303 standing for ln 10.
#include "models/LiquidViscosity.h"

#include "common/CheckedMath.h"
#include "models/CompositionConversions.h"

namespace orva {

namespace {

enum Oxide {
    SiO2 = 1, TiO2, Al2O3, Fe2O3, Cr2O3, FeO, MnO, MgO, CaO, Na2O, K2O, P2O5, H2O, CO2, S
};

constexpr double kA = -4.55;  // log10 Pa s
// Mass of FeO per unit mass of Fe2O3, to one decimal.
constexpr double kFe2O3AsFeO = 0.9;
constexpr double kLn10 = 2.303;

}  // namespace

void LiquidViscosity(Vec<Real> Oxides, double Tk, double& LnEta, std::string& Method) {
    Method = "Giordano et al. (2007) LPSI";

    Array1<Real, 0, 15> W;
    for (int i = 1; i <= 13; ++i) W(i) = Oxides(i);
    W(CO2) = 0.0;
    W(S) = 0.0;
    W(FeO) = W(FeO) + kFe2O3AsFeO * W(Fe2O3);
    W(Fe2O3) = 0.0;
    NormalizeOxides(W);
    W(H2O) = Oxides(H2O);

    Array1<Real, 0, 15> m;
    OxideWtToMoles(W, m);
    MoleFractions(m, m, 15);
    for (int i = 1; i <= 15; ++i) m(i) = 100.0 * m(i);  // mole percent

    const double lnWater = ln(1.0 + m(H2O));
    const double silicaTitania = m(SiO2) + m(TiO2);
    const double femic = m(FeO) + m(MnO) + m(MgO);
    const double alkalis = m(Na2O) + m(K2O);

    const double B = 159.6 * silicaTitania - 173.3 * m(Al2O3) + 72.1 * (m(FeO) + m(MnO) + m(P2O5)) +
                     75.7 * m(MgO) - 39.0 * m(CaO) - 84.1 * (m(Na2O) + m(H2O)) + 141.5 * (m(H2O) + lnWater) -
                     2.43 * silicaTitania * femic -
                     0.91 * (silicaTitania + m(Al2O3) + m(P2O5)) * (alkalis + m(H2O)) +
                     17.6 * m(Al2O3) * alkalis;
    const double C = 2.75 * m(SiO2) + 15.7 * (m(TiO2) + m(Al2O3)) + 8.3 * femic + 10.2 * m(CaO) -
                     12.3 * alkalis - 99.5 * lnWater +
                     0.3 * (m(Al2O3) + femic + m(CaO) - m(P2O5)) * (alkalis + m(H2O));

    const double log10Eta = kA + div(B, Tk - C);
    LnEta = kLn10 * (log10Eta + 1.0);
}

}  // namespace orva
