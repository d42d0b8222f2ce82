#include "models/FeldsparModel.h"

#include "common/CheckedMath.h"
#include "common/StandardStates.h"

namespace orva {

namespace {

// The gas constant as this model writes it, J/(mol K).
constexpr double RFeldspar = 8.3143;

// Fitted constants (J) of the three further components; each multiplies the
// product of fractions named after it.
constexpr double c_ab4 = -884.726291;    // x_ab x4
constexpr double c_or4 = -46010.17984;   // x_or x4
constexpr double c_ab5 = 25975.13317;    // x_ab x5
constexpr double c_or5 = 83855.35422;    // x_or x5
constexpr double c_45 = 149036.3584;     // x4 x5
constexpr double c_ab6 = 63004.34417;    // x_ab x6
constexpr double c_or6 = 83855.35422;    // x_or x6
constexpr double c_46 = 149036.3584;     // x4 x6
constexpr double c_56 = 217278.462545;   // x5 x6
constexpr double e_4 = 36989.61056;      // x4 (1 - x4 - x5 - x6)
constexpr double e_5 = 20644.22359;      // x5 x_an
constexpr double e_6 = 65572.52159;      // x6 x_an

// Thresholds below which a fraction is its own activity (the orthoclase one
// is ten times smaller).
constexpr double kPureEndmember = 0.99999;
constexpr double kTraceAnAb = 0.000001;
constexpr double kTraceOr = 0.0000001;

}  // namespace

void GibbsFeldspar(double Tk, double Pb, const FeldsparComposition& x, FeldsparEnergy& E) {
    const double Xab = x.Xab, Xor = x.Xor, X4 = x.X4, X5 = x.X5, X6 = x.X6;
    // Margules parameters (J); W_ij multiplies x_i x_j^2 on the i-j edge.
    const double W_AbOr = 18810.0 - 10.3 * Tk + 0.4602 * Pb;
    const double W_OrAb = 27320.0 - 10.3 * Tk + 0.3264 * Pb;
    const double W_AbAn = 7924.0;
    const double W_OrAn = 40317.0;
    const double W_AnOr = 38974.0 - 0.1037 * Pb;
    const double W_AbOrAn = 12545.0 - 1.095 * Pb;

    const double G0ab = EndmemberG0(AlbiteSpecies);
    const double G0an = EndmemberG0(AnorthiteSpecies);
    const double G0or = EndmemberG0(SanidineSpecies);

    const double a = Xab;
    const double o = Xor;
    const double y = 1.0 - a - o;              // an + x4 + x5 + x6
    const double xan = y - X4 - X5 - X6;
    const double x56 = X5 + X6;

    // Cubic factors of the three An-bearing Margules terms and their
    // derivatives with respect to x_ab and x_or (y falls with both).
    const double fAbAn = a * y * (2.0 - 2.0 * a - o);
    const double fAbAn_a = (y - a) * (2.0 - 2.0 * a - o) - 2.0 * a * y;
    const double fAbAn_o = -a * (2.0 - 2.0 * a - o + y);
    const double fAnOr = o * y * (a + 2.0 * o);
    const double fAnOr_a = o * (y - a - 2.0 * o);
    const double fAnOr_o = (y - o) * (a + 2.0 * o) + 2.0 * o * y;
    const double fOrAn = o * y * (2.0 - a - 2.0 * o);
    const double fOrAn_a = -o * (2.0 - a - 2.0 * o + y);
    const double fOrAn_o = (y - o) * (2.0 - a - 2.0 * o) - 2.0 * o * y;

    double g = xan * G0an + a * G0ab + o * G0or;
    g += W_AbOrAn * a * o * y;
    g += W_OrAb * 0.5 * a * o * (1.0 + a - o);
    g += W_AbOr * 0.5 * a * o * (1.0 - a + o);
    g += W_AbAn * (0.5 * fAbAn - 0.5 * a * X5 - 0.5 * a * X6);
    g += W_AnOr * (0.5 * fAnOr - 0.5 * o * X5 - 0.5 * o * X6);
    g += W_OrAn * (0.5 * fOrAn - 0.5 * o * X5 - 0.5 * o * X6);
    g += c_ab4 * a * X4 + c_or4 * o * X4 + c_ab5 * a * X5 + c_or5 * o * X5 + c_45 * X4 * X5;
    g += c_ab6 * a * X6 + c_or6 * o * X6 + c_46 * X4 * X6 + c_56 * X5 * X6;
    g += e_4 * X4 * (1.0 - X4 - X5 - X6) + e_5 * X5 * xan + e_6 * X6 * xan;

    // Exact partial derivatives, x_an dependent (it falls by one with each
    // independent fraction).
    double ga = G0ab - G0an;
    ga += W_AbOrAn * o * (y - a);
    ga += W_OrAb * 0.5 * o * (1.0 + 2.0 * a - o);
    ga += W_AbOr * 0.5 * o * (1.0 - 2.0 * a + o);
    ga += W_AbAn * (0.5 * fAbAn_a - 0.5 * x56);
    ga += W_AnOr * 0.5 * fAnOr_a;
    ga += W_OrAn * 0.5 * fOrAn_a;
    ga += c_ab4 * X4 + c_ab5 * X5 + c_ab6 * X6 - e_5 * X5 - e_6 * X6;

    double go = G0or - G0an;
    go += W_AbOrAn * a * (y - o);
    go += W_OrAb * 0.5 * a * (1.0 + a - 2.0 * o);
    go += W_AbOr * 0.5 * a * (1.0 - a + 2.0 * o);
    go += W_AbAn * 0.5 * fAbAn_o;
    go += W_AnOr * (0.5 * fAnOr_o - 0.5 * x56);
    go += W_OrAn * (0.5 * fOrAn_o - 0.5 * x56);
    go += c_or4 * X4 + c_or5 * X5 + c_or6 * X6 - e_5 * X5 - e_6 * X6;

    // The further components carry no standard state of their own.
    double g4 = -G0an;
    g4 += c_ab4 * a + c_or4 * o + c_45 * X5 + c_46 * X6;
    g4 += e_4 * (1.0 - 2.0 * X4 - X5 - X6) - e_5 * X5 - e_6 * X6;

    double g5 = -G0an;
    g5 += -0.5 * W_AbAn * a - 0.5 * W_AnOr * o - 0.5 * W_OrAn * o;
    g5 += c_ab5 * a + c_or5 * o + c_45 * X4 + c_56 * X6;
    g5 += -e_4 * X4 + e_5 * (xan - X5) - e_6 * X6;

    double g6 = -G0an;
    g6 += -0.5 * W_AbAn * a - 0.5 * W_AnOr * o - 0.5 * W_OrAn * o;
    g6 += c_ab6 * a + c_or6 * o + c_46 * X4 + c_56 * X5;
    g6 += -e_4 * X4 - e_5 * X5 + e_6 * (xan - X6);

    E.G = checked(g);
    E.dGab = checked(ga);
    E.dGor = checked(go);
    E.dG4 = checked(g4);
    E.dG5 = checked(g5);
    E.dG6 = checked(g6);

    // Tangent construction.
    E.MuAn = checked(E.G - Xab * E.dGab - Xor * E.dGor - X4 * E.dG4 - X5 * E.dG5 - X6 * E.dG6);
    E.MuAb = E.MuAn + E.dGab;
    E.MuOr = E.MuAn + E.dGor;
    E.Mu4 = E.MuAn + E.dG4;
    E.Mu5 = E.MuAn + E.dG5;
    E.Mu6 = E.MuAn + E.dG6;
    E.Mu7 = E.MuAn + E.dGab + E.dG4;
    E.Mu8 = E.MuAn + E.dGor + E.dG4;
}

void TernaryFeldsparActivity(double Tk, double Pb, double Xan, double Xab, double Xor, double& aAn,
                             double& aAb, double& aOr) {
    if (Xan > kPureEndmember || Xab > kPureEndmember || Xor > kPureEndmember) {
        aAn = Xan;
        aAb = Xab;
        aOr = Xor;
        return;
    }

    FeldsparEnergy E;
    GibbsFeldspar(Tk, Pb, FeldsparComposition{Xab, Xor}, E);

    aAn = 0.0;
    aAb = 0.0;
    aOr = 0.0;
    const double RT = mul(RFeldspar, Tk);

    // The anorthite fraction is taken as the remainder 1 - Xab - Xor, not the
    // Xan passed in; callers always pass that remainder (or 0).
    if (Xan > kTraceAnAb)
        aAn = exp(div(RT * ln(1.0 - Xab - Xor) + E.MuAn - EndmemberG0(AnorthiteSpecies), RT));
    else
        aAn = Xan;

    if (Xab > kTraceAnAb)
        aAb = exp(div(RT * ln(Xab) + E.MuAb - EndmemberG0(AlbiteSpecies), RT));
    else
        aAb = Xab;

    if (Xor > kTraceOr)
        aOr = exp(div(RT * ln(Xor) + E.MuOr - EndmemberG0(SanidineSpecies), RT));
    else
        aOr = Xor;
}

bool TernaryFeldsparActivitiesFromEnergy(double Xan, double Xab, double Xor) {
    if (Xan > kPureEndmember || Xab > kPureEndmember || Xor > kPureEndmember) return false;
    auto ownActivity = [](double x, double trace) { return x == 0.0 || x > trace; };
    return ownActivity(Xan, kTraceAnAb) && ownActivity(Xab, kTraceAnAb) && ownActivity(Xor, kTraceOr);
}

}  // namespace orva
