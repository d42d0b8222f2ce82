// The BigD model (Nielsen, 1992): mineral/liquid partition coefficients of
// trace elements from a two-lattice description of the silicate liquid.
//
// The liquid's cations are split between a network-former lattice (Si, Na, K)
// and a network-modifier lattice (everything else, less the Na and K that
// charge-balance tetrahedral Al). A trace element's coefficient is
// exp(A/T + B) (T in kelvin, A and B from BigDCoefA and BigDCoefB) times its
// share of the modifier lattice 1/NM; some minerals replace rows by their own
// rules (olivine Ni, plagioclase Sr and Ba, the pyroxenes' Ti-dependent Sc, Y
// and REE, the oxides' fixed Y and REE). The pyroxenes and magnetite are
// represented by simple model compositions built from the ratios X1, X3, X4
// and the typical pyroxene TiO2 (PyxTiO2).
//
// Coefficients are dimensionless. The results go into PartitionCoef, bounded
// to 0..10000; faults are reported with the model's own two-line message.
#include "trace/BigDModel.h"

#include <cfloat>
#include <cstddef>
#include <iterator>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/TraceTables.h"

namespace orva {

namespace {

// Cation slots of the liquid and of the model compositions.
namespace slot {
constexpr int Na = 1, Mg = 2, Al = 3, Si = 4, P = 5, K = 6, Ca = 7, Ti = 8, Mn = 9, Fe2 = 10, Fe3 = 11;
}
constexpr int kSlots = 11;

// OxideIndex read by each slot, and the oxide's molar mass per cation (g/mol)
// that turns its amount into moles of cations.
constexpr int kSlotOxide[kSlots + 1] = {0, 10, 8, 3, 1, 12, 11, 9, 2, 7, 6, 4};
constexpr double kCationMass[kSlots + 1] = {0.0,   31.0,  40.305, 50.98, 60.08, 70.974,
                                            47.098, 56.08, 79.9,   70.94, 71.84, 79.84};

// Mineral columns of the coefficient tables.
namespace col {
constexpr int Olivine = 1, Opx = 2, Augite = 3, Plagioclase = 4, Magnetite = 5, Ilmenite = 6, Apatite = 8;
}

// Trace rows of the coefficient tables.
namespace row {
constexpr int Co = 12, Sc = 13, V = 14, Cr = 15, Ni = 16, Zn = 17, Rb = 18, Sr = 19, Y = 20, Zr = 21,
              Nb = 22, Cs = 23, Ba = 24, La = 25, Ce = 26, Nd = 27, Sm = 28, Eu1 = 29, Eu2 = 30, Gd = 31,
              Dy = 32, Ho = 33, Er = 34, Tm = 35, Yb = 36, Lu = 37, Hf = 38, Ta = 39;
constexpr int First = 12, Last = 42;
}  // namespace row

// TraceElementIndex filled by each trace row (both Eu rows fill Eu).
constexpr int kRowElement[row::Last + 1] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  7,  3,  5,
                                            6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
static_assert(kRowElement[row::Last] == 34, "row 42 is U");
constexpr int kTi = 4, kEu = 21, kGd = 22, kTb = 23, kDy = 24;

// The REE rows that follow the pyroxenes' Ti and the oxides' fixed values
// (the first Eu row keeps its generic value everywhere).
constexpr int kReeRows[] = {row::La, row::Ce, row::Nd, row::Sm, row::Eu2, row::Gd,
                            row::Dy, row::Ho, row::Er, row::Tm, row::Yb,  row::Lu};

// Orthopyroxene: Y and REE coefficients as multiples of its Ti coefficient.
constexpr double kOpxYFactor = 0.99;
constexpr double kOpxReeFactor[std::size(kReeRows)] = {0.08, 0.11, 0.2, 0.28, 0.33, 0.45, 0.68, 0.96, 1.02, 1.04, 1.11, 1.15};

// Augite with the entered TiO2: D = a Dti + b Dti^2 + c for Sc, Y and REE.
struct Quadratic {
    int row;
    double a, b, c;
};
constexpr Quadratic kAugiteFromTi[] = {
    {row::Sc, 9.02, -0.6798, -0.156},   {row::Y, 1.13, 0.0, 0.0},
    {row::La, 0.2112, -0.0396, -0.004}, {row::Ce, 0.3816, -0.0606, -0.0083},
    {row::Nd, 0.7125, -0.0727, -0.0158}, {row::Sm, 0.9552, -0.0692, -0.0219},
    {row::Eu2, 1.0616, -0.0726, -0.022}, {row::Gd, 1.1217, -0.0521, -0.022},
    {row::Dy, 1.1846, -0.0191, -0.0156}, {row::Ho, 1.2161, -0.0026, -0.0126},
    {row::Er, 1.1808, 0.0002, -0.0069}, {row::Tm, 1.1632, 0.0016, -0.004},
    {row::Yb, 1.1104, 0.0059, 0.0046},  {row::Lu, 1.0732, 0.0104, 0.0086},
};

// Minerals written by the copy-out: the selecting option, the table column
// and the target phase.
struct Target {
    int option, column, phase;
};
constexpr Target kTargets[] = {
    {1, col::Olivine, 1},   {2, col::Plagioclase, 2}, {3, col::Opx, 4},     {5, col::Augite, 5},
    {6, col::Ilmenite, 6},  {7, col::Magnetite, 7},   {8, col::Apatite, 25},
};

constexpr double kMaxCoef = 10000.0;
constexpr double kMinCoef = 1e-6;

const char* const kFaultText =
    "Unexpected error in subroutine BigD.\nTry disabling BigD through the Trace Element Menu.";

using Cations = Array1<double, 1, kSlots>;

// Oxide amounts by slot -> cation fractions.
void toCationFractions(const Cations& oxides, Cations& M) {
    Cations n;
    double sum = 0.0;
    for (int j = 1; j <= kSlots; ++j) {
        n(j) = oxides(j) / kCationMass[j];
        sum += n(j);
    }
    for (int j = 1; j <= kSlots; ++j) M(j) = div(n(j), sum);
}

class Model {
public:
    Model(double Tk, const Array1<Real, 1, NOxides>& liq, double X1, double X3, double X4) : T_(Tk) {
        liquidFractions(liq);
        latticeFractions();
        olivine();
        orthopyroxene(X1);
        augite(X3);
        plagioclase();
        magnetite(X4);
        ilmenite();
        apatite();
    }

    double D(int column, int r) const { return D_(column, r); }
    double DTi(int column) const { return DTi_(column); }

private:
    double A(int c, int r) const { return BigDCoefA(c, r); }
    double B(int c, int r) const { return BigDCoefB(c, r); }
    // exp(A/T + B) of a cell.
    double arrhenius(int c, int r) const { return exp(div(A(c, r), T_) + B(c, r)); }

    void liquidFractions(const Array1<Real, 1, NOxides>& liq) {
        Cations n;
        double S = 0.0;
        for (int j = 1; j <= kSlots; ++j) {
            double w = liq(kSlotOxide[j]);
            // An absent oxide still counts for a little, so that every
            // lattice fraction is defined.
            if (w == 0.0) w = 0.1;
            n(j) = w / kCationMass[j];
            S = add(S, n(j));
        }
        for (int j = 1; j <= kSlots; ++j) X_(j) = div(n(j), S);
    }

    void latticeFractions() {
        using namespace slot;
        const double NF = X_(Si) + X_(Na) + X_(K);
        const double NM = X_(Mg) + X_(Al) + X_(P) + X_(Ca) + X_(Ti) + X_(Mn) + X_(Fe2) + X_(Fe3) - X_(Na) - X_(K);
        // Aluminium beyond what charge-balances Na and K sits among the
        // modifiers; negative in a peralkaline liquid.
        LAl_ = div(X_(Al) - X_(Na) - X_(K), NM);
        LMg_ = div(X_(Mg), NM);
        LCa_ = div(X_(Ca), NM);
        LFe2_ = div(X_(Fe2), NM);
        LSi_ = div(X_(Si), NF);
        Ltrace_ = div(1.0, NM);
    }

    // Every row of a column by the generic rule.
    void generic(int c) {
        for (int r = row::First; r <= row::Last; ++r) D_(c, r) = mul(arrhenius(c, r), Ltrace_);
    }

    // The pyroxene's Ti cation fraction from the liquid's composition (the
    // bracket is a partition coefficient on the cation-fraction scale).
    double pyroxeneTi(double CaPx) const {
        using namespace slot;
        const double bracket = 105.6881 * mul(X_(Al), X_(Al)) + div(4934.0, T_) - 23.7 * X_(Al) +
                               div(0.7897 * (2.0 * X_(Ca) + X_(Na) + X_(K)), X_(Si)) + 0.3799 * CaPx - 2.4404;
        return mul(bracket, X_(Ti));
    }

    void olivine() {
        generic(col::Olivine);
        // Ni enters olivine's tetrahedrally linked sites in proportion to
        // the square root of the former lattice's silica.
        D_(col::Olivine, row::Ni) = mul(D_(col::Olivine, row::Ni), sqrt(LSi_));
    }

    void orthopyroxene(double X1) {
        // One formula unit of (Mg, Fe)SiO3, rescaled with the typical TiO2
        // to 100 wt%; the TiO2 itself enters only with option 10.
        Cations ox;
        const double SiO2 = 60.08, MgO = 40.305 * X1, FeO = 71.84 * (1.0 - X1);
        const double total = MgO + SiO2 + FeO + PyxTiO2(1);
        ox(slot::Si) = div(100.0 * SiO2, total);
        ox(slot::Mg) = div(100.0 * MgO, total);
        ox(slot::Fe2) = div(100.0 * FeO, total);
        if (BigDOption(10)) ox(slot::Ti) = PyxTiO2(1);
        toCationFractions(ox, Mopx_);

        const int c = col::Opx;
        generic(c);
        if (BigDOption(9)) Mopx_(slot::Ti) = pyroxeneTi(0.0);
        const double DTi = div(Mopx_(slot::Ti), X_(slot::Ti));
        DTi_(c) = DTi;
        if (BigDOption(10)) {
            D_(c, row::Sc) = mul(7.1, DTi) + 0.35;
            D_(c, row::Y) = mul(DTi, kOpxYFactor);
            for (std::size_t k = 0; k < std::size(kReeRows); ++k) D_(c, kReeRows[k]) = mul(DTi, kOpxReeFactor[k]);
        } else {
            // The model orthopyroxene has no Ca, and these coefficients
            // scale with the mineral's Ca.
            D_(c, row::Sc) = 0.0;
            D_(c, row::Y) = 0.0;
            for (int r : kReeRows) D_(c, r) = 0.0;
        }
        D_(c, row::Zr) = mul(0.255, DTi);
        D_(c, row::Nb) = mul(0.0188, DTi);
        D_(c, row::Hf) = mul(0.51, DTi);
        D_(c, row::Ta) = mul(0.071, DTi);
    }

    void augite(double X3) {
        // One formula unit of Ca(Mg, Fe)Si2O6, rescaled as orthopyroxene.
        Cations ox;
        const double SiO2 = 120.16, CaO = 56.08, MgO = 40.305 * X3, FeO = 71.84 * (1.0 - X3);
        const double total = CaO + SiO2 + MgO + FeO + PyxTiO2(3);
        ox(slot::Si) = div(100.0 * SiO2, total);
        ox(slot::Ca) = div(100.0 * CaO, total);
        ox(slot::Mg) = div(100.0 * MgO, total);
        ox(slot::Fe2) = div(100.0 * FeO, total);
        if (BigDOption(14)) ox(slot::Ti) = PyxTiO2(3);
        toCationFractions(ox, Maug_);

        const int c = col::Augite;
        generic(c);
        if (BigDOption(13)) Maug_(slot::Ti) = pyroxeneTi(Maug_(slot::Ca));
        const double D = div(Maug_(slot::Ti), X_(slot::Ti));
        DTi_(c) = D;

        // Exchange of Ca, Mg and Fe2+ between the modifier lattice and the
        // augite's M2 site, with the Al-Si coupling.
        const double Q = div(mul(mul(mul(Maug_(slot::Ca), Maug_(slot::Mg)), LAl_), LFe2_),
                             mul(mul(mul(LCa_, LMg_), LSi_), Maug_(slot::Fe2)));
        const double D2 = mul(D, D);
        if (!BigDOption(14)) {
            D_(c, row::Sc) = mul(mul(arrhenius(c, row::Sc), Q), Ltrace_);
            D_(c, row::Y) = mul(mul(arrhenius(c, row::Y), Q), Ltrace_);
            for (int r : kReeRows) D_(c, r) = mul(mul(arrhenius(c, r), Q), Ltrace_);
        } else {
            for (const Quadratic& q : kAugiteFromTi) D_(c, q.row) = add(add(mul(q.a, D), mul(q.b, D2)), q.c);
        }
        D_(c, row::Zr) = add(add(mul(0.5335, D), mul(-0.0058, D2)), -0.023);
        // The Nb, Hf and Ta cells hold a slope and an intercept in Ti's D.
        D_(c, row::Nb) = add(mul(A(c, row::Nb), D), B(c, row::Nb));
        D_(c, row::Hf) = add(mul(A(c, row::Hf), D), B(c, row::Hf));
        D_(c, row::Ta) = add(mul(A(c, row::Ta), D), B(c, row::Ta));
    }

    void plagioclase() {
        const int c = col::Plagioclase;
        generic(c);
        // The large divalent cations follow the framework's Si and Al.
        const double q = mul(LSi_, LAl_);
        const double q2 = mul(q, q);
        D_(c, row::Sr) = mul(D_(c, row::Sr), q2);
        D_(c, row::Ba) = mul(D_(c, row::Ba), q2);
    }

    void magnetite(double X4) {
        // Fe3O4 with a share 1 - X4 of ulvospinel: Fe2O3 + X4 FeO + (1 - X4)
        // TiO2, not rescaled.
        Cations ox;
        ox(slot::Fe3) = 159.86;
        ox(slot::Fe2) = 71.84 * X4;
        ox(slot::Ti) = 79.9 * (1.0 - X4);
        toCationFractions(ox, Mmag_);

        const int c = col::Magnetite;
        generic(c);
        const double D = div(Mmag_(slot::Ti), X_(slot::Ti));
        DTi_(c) = D;
        D_(c, row::Cr) = mul(mul(arrhenius(c, row::Cr), 0.2), Ltrace_);
        D_(c, row::Y) = B(c, row::Y);
        for (int r = row::La; r <= row::Lu; ++r) D_(c, r) = B(c, r);
        const double D2 = mul(D, D);
        D_(c, row::Zr) = add(add(mul(0.004, D2), mul(0.0267, D)), -0.0209);
        D_(c, row::Nb) = add(add(mul(0.0037, D2), mul(0.0332, D)), -0.0204);
        D_(c, row::Hf) = add(add(mul(0.0046, D2), mul(0.0381, D)), -0.034);
        D_(c, row::Ta) = add(add(mul(0.0045, D2), mul(0.0491, D)), -0.035);
    }

    void ilmenite() {
        const int c = col::Ilmenite;
        generic(c);
        D_(c, row::Y) = B(c, row::Y);
        for (int r = row::La; r <= row::Lu; ++r) D_(c, r) = B(c, r);
        D_(c, row::Cr) = mul(11.0, Ltrace_);
    }

    void apatite() { generic(col::Apatite); }

    double T_;
    Cations X_;                          // the liquid's cation fractions
    Cations Mopx_, Maug_, Mmag_;         // model minerals' cation fractions
    double LAl_ = 0, LMg_ = 0, LCa_ = 0, LFe2_ = 0, LSi_ = 0, Ltrace_ = 0;
    Array2<double, 1, 8, row::First, row::Last> D_;
    Array1<double, 1, 8> DTi_;
};

// X1 of orthopyroxene is held to 0.1..0.9; the others only from above.
void clampRatios(double& X1, double& X2, double& X3, double& X4) {
    if (X1 == 0.0) X1 = 0.6;
    if (X1 > 0.9) X1 = 0.9;
    if (X1 < 0.1) X1 = 0.1;
    for (double* x : {&X2, &X3, &X4}) {
        if (*x == 0.0) *x = 0.6;
        if (*x > 0.9) *x = 0.9;
    }
}

void copyOut(const Model& m) {
    for (const Target& t : kTargets) {
        if (!BigDOption(t.option)) continue;
        const int p = t.phase;
        for (int r = row::First; r <= row::Last; ++r) {
            if (r == row::Eu1 || r == row::Eu2) continue;
            PartitionCoef(kRowElement[r], p) = m.D(t.column, r);
        }
        const double eu1 = m.D(t.column, row::Eu1), eu2 = m.D(t.column, row::Eu2);
        PartitionCoef(kEu, p) = eu1 > eu2 ? eu1 : eu2;
        // Tb has no row of its own: the mean of its neighbours Gd and Dy.
        PartitionCoef(kTb, p) = add(PartitionCoef(kGd, p), PartitionCoef(kDy, p)) / 2.0;
        if (t.column == col::Opx || t.column == col::Augite) PartitionCoef(kTi, p) = m.DTi(t.column);
    }
}

}  // namespace

void BigD(double Tk, double /*Pb*/, const Array1<Real, 1, NOxides>& LiqOxides, double& X1, double& X2, double& X3,
          double& X4) {
    Trapped(
        [&] {
            clampRatios(X1, X2, X3, X4);
            const Model model(Tk, LiqOxides, X1, X3, X4);
            copyOut(model);

            // Mt-Usp takes Spinel's coefficients; Hem-Ilm and Ilmenite take
            // Rhomb Oxide's.
            for (int e = 1; e <= NTraceElements; ++e) {
                PartitionCoef(e, 13) = PartitionCoef(e, 7);
                PartitionCoef(e, 12) = PartitionCoef(e, 6);
                PartitionCoef(e, 17) = PartitionCoef(e, 6);
            }
            for (int e = 1; e <= NTraceElements; ++e) {
                for (int p = 1; p <= NPhaseTypes; ++p) {
                    Real& d = PartitionCoef(e, p);
                    if (d > kMaxCoef) d = kMaxCoef;
                    if (d < kMinCoef) d = 0.0;
                }
            }
        },
        [](const Fault&) { ErrorReport(kFaultText); });
}

}  // namespace orva
