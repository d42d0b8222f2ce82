// Melt viscosity by the Giordano et al. (2007) model, a Vogel-Fulcher-Tammann
// law
//   log10 eta = A + B / (T - C),   eta in Pa s, T in K, A = -4.55,
// whose B and C are linear and cross terms in the oxide mole percentages, all
// iron counted as FeO. Water lowers both B and C; it enters with the amount
// given, not with its share of the normalised total. The result is returned
// as ln eta with eta in poise (1 Pa s = 10 P), with 2.303 standing for ln 10
// (Ln10Rounded).
#include "models/LiquidViscosity.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "models/CompositionConversions.h"

namespace orva {

namespace {

constexpr double kA = -4.55;  // log10 Pa s
// Mass of FeO per unit mass of Fe2O3, to one decimal.
constexpr double kFe2O3AsFeO = 0.9;

}  // namespace

void LiquidViscosity(Vec<Real> Oxides, double Tk, double& LnEta, std::string& Method) {
    Method = "Giordano et al. (2007) LPSI";

    Array1<Real, 0, NOxides> W;
    for (int i = 1; i <= H2OOxide; ++i) W(i) = Oxides(i);
    W(CO2Oxide) = 0.0;
    W(SOxide) = 0.0;
    W(FeOOxide) = W(FeOOxide) + kFe2O3AsFeO * W(Fe2O3Oxide);
    W(Fe2O3Oxide) = 0.0;
    NormalizeOxides(W);
    W(H2OOxide) = Oxides(H2OOxide);

    Array1<Real, 0, NOxides> m;
    OxideWtToMoles(W, m);
    MoleFractions(m, m, NOxides);
    for (int i = 1; i <= NOxides; ++i) m(i) = 100.0 * m(i);  // mole percent

    const double lnWater = ln(1.0 + m(H2OOxide));
    const double silicaTitania = m(SiO2Oxide) + m(TiO2Oxide);
    const double femic = m(FeOOxide) + m(MnOOxide) + m(MgOOxide);
    const double alkalis = m(Na2OOxide) + m(K2OOxide);

    const double B = 159.6 * silicaTitania - 173.3 * m(Al2O3Oxide) +
                     72.1 * (m(FeOOxide) + m(MnOOxide) + m(P2O5Oxide)) + 75.7 * m(MgOOxide) - 39.0 * m(CaOOxide) -
                     84.1 * (m(Na2OOxide) + m(H2OOxide)) + 141.5 * (m(H2OOxide) + lnWater) -
                     2.43 * silicaTitania * femic -
                     0.91 * (silicaTitania + m(Al2O3Oxide) + m(P2O5Oxide)) * (alkalis + m(H2OOxide)) +
                     17.6 * m(Al2O3Oxide) * alkalis;
    const double C = 2.75 * m(SiO2Oxide) + 15.7 * (m(TiO2Oxide) + m(Al2O3Oxide)) + 8.3 * femic + 10.2 * m(CaOOxide) -
                     12.3 * alkalis - 99.5 * lnWater +
                     0.3 * (m(Al2O3Oxide) + femic + m(CaOOxide) - m(P2O5Oxide)) * (alkalis + m(H2OOxide));

    const double log10Eta = kA + div(B, Tk - C);
    LnEta = Ln10Rounded * (log10Eta + 1.0);
}

}  // namespace orva
