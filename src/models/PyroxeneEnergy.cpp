#include "models/PyroxeneEnergy.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/StandardStates.h"

namespace orva {

namespace {

// ---------------------------------------------------------------------------
// The 93 monomials. Variables are numbered X2..X7, S1, S2 = 0..7; each
// monomial lists up to three of them (a repeated variable is a power). The
// order is that of the coefficient blocks: GibbsCpxEx's own 36, then the
// blocks of GibbsCpxEx1, GibbsCpxEx2, CpxExTermsA and CpxExTermsB, each in its
// output order.

enum Var : int { vX2, vX3, vX4, vX5, vX6, vX7, vS1, vS2, kNVars, vNone = -1 };

#define ORVA_CPX_TERMS(T)                                                                  \
    /* GibbsCpxEx */                                                                       \
    T(One, vNone, vNone, vNone) T(X2, vX2, vNone, vNone) T(X3, vX3, vNone, vNone)          \
    T(X4, vX4, vNone, vNone) T(X5, vX5, vNone, vNone) T(X7, vX7, vNone, vNone)             \
    T(S1, vS1, vNone, vNone) T(S2, vS2, vNone, vNone)                                      \
    T(X2X2, vX2, vX2, vNone) T(X2X3, vX2, vX3, vNone) T(X2X4, vX2, vX4, vNone)             \
    T(X2X5, vX2, vX5, vNone) T(X2X7, vX2, vX7, vNone) T(X2S1, vX2, vS1, vNone)             \
    T(X2S2, vX2, vS2, vNone) T(X3X3, vX3, vX3, vNone) T(X3X4, vX3, vX4, vNone)             \
    T(X3X5, vX3, vX5, vNone) T(X3X7, vX3, vX7, vNone) T(X3S1, vX3, vS1, vNone)             \
    T(X3S2, vX3, vS2, vNone) T(X4X4, vX4, vX4, vNone) T(X4X5, vX4, vX5, vNone)             \
    T(X4X7, vX4, vX7, vNone) T(X4S1, vX4, vS1, vNone) T(X4S2, vX4, vS2, vNone)             \
    T(X5X5, vX5, vX5, vNone) T(X5X7, vX5, vX7, vNone) T(X5S1, vX5, vS1, vNone)             \
    T(X5S2, vX5, vS2, vNone) T(X7X7, vX7, vX7, vNone) T(X7S1, vX7, vS1, vNone)             \
    T(X7S2, vX7, vS2, vNone) T(S1S1, vS1, vS1, vNone) T(S1S2, vS1, vS2, vNone)             \
    T(S2S2, vS2, vS2, vNone)                                                               \
    /* GibbsCpxEx1 */                                                                      \
    T(X6, vX6, vNone, vNone) T(X2X6, vX2, vX6, vNone) T(X3X6, vX3, vX6, vNone)             \
    T(X4X6, vX4, vX6, vNone) T(X5X6, vX5, vX6, vNone) T(X6X6, vX6, vX6, vNone)             \
    T(X6X7, vX6, vX7, vNone) T(X6S1, vX6, vS1, vNone) T(X6S2, vX6, vS2, vNone)             \
    /* GibbsCpxEx2 */                                                                      \
    T(X4X4X7, vX4, vX4, vX7) T(X4X4S2, vX4, vX4, vS2) T(X4X5X7, vX4, vX5, vX7)             \
    T(X4X5S2, vX4, vX5, vS2) T(X4X7X7, vX4, vX7, vX7) T(X4X7S2, vX4, vX7, vS2)             \
    T(X4S2S2, vX4, vS2, vS2) T(X5X5X7, vX5, vX5, vX7) T(X5X5S2, vX5, vX5, vS2)             \
    T(X5X7X7, vX5, vX7, vX7) T(X5X7S2, vX5, vX7, vS2) T(X5S2S2, vX5, vS2, vS2)             \
    T(X7X7X7, vX7, vX7, vX7) T(X7X7S2, vX7, vX7, vS2) T(X7S2S2, vX7, vS2, vS2)             \
    /* CpxExTermsA */                                                                      \
    T(X2X6X7, vX2, vX6, vX7) T(X2X6S2, vX2, vX6, vS2) T(X3X6X7, vX3, vX6, vX7)             \
    T(X3X6S2, vX3, vX6, vS2) T(X4X6X7, vX4, vX6, vX7) T(X4X6S2, vX4, vX6, vS2)             \
    T(X5X6X7, vX5, vX6, vX7) T(X5X6S2, vX5, vX6, vS2) T(X6X6X7, vX6, vX6, vX7)             \
    T(X6X6S2, vX6, vX6, vS2) T(X6X7X7, vX6, vX7, vX7) T(X6X7S2, vX6, vX7, vS2)             \
    T(X6S2S2, vX6, vS2, vS2)                                                               \
    /* CpxExTermsB */                                                                      \
    T(X2X2X7, vX2, vX2, vX7) T(X2X2S2, vX2, vX2, vS2) T(X2X3X7, vX2, vX3, vX7)             \
    T(X2X3S2, vX2, vX3, vS2) T(X2X4X7, vX2, vX4, vX7) T(X2X4S2, vX2, vX4, vS2)             \
    T(X2X5X7, vX2, vX5, vX7) T(X2X5S2, vX2, vX5, vS2) T(X2X7X7, vX2, vX7, vX7)             \
    T(X2X7S2, vX2, vX7, vS2) T(X2S2S2, vX2, vS2, vS2) T(X3X3X7, vX3, vX3, vX7)             \
    T(X3X3S2, vX3, vX3, vS2) T(X3X4X7, vX3, vX4, vX7) T(X3X4S2, vX3, vX4, vS2)             \
    T(X3X5X7, vX3, vX5, vX7) T(X3X5S2, vX3, vX5, vS2) T(X3X7X7, vX3, vX7, vX7)             \
    T(X3X7S2, vX3, vX7, vS2) T(X3S2S2, vX3, vS2, vS2)

enum Term : int {
#define ORVA_CPX_ENUM(name, a, b, c) t##name,
    ORVA_CPX_TERMS(ORVA_CPX_ENUM)
#undef ORVA_CPX_ENUM
        kNTerms
};

struct Monomial {
    int v[3];
};

constexpr Monomial kMonomials[kNTerms] = {
#define ORVA_CPX_MONO(name, a, b, c) {{a, b, c}},
    ORVA_CPX_TERMS(ORVA_CPX_MONO)
#undef ORVA_CPX_MONO
};

static_assert(kNTerms == 93, "the energy polynomial has 93 terms");
static_assert(tX6 == 36 && tX4X4X7 == 45 && tX2X6X7 == 60 && tX2X2X7 == 73,
              "coefficient blocks in builder order");

using Coefficients = double[kNTerms];

// Interaction parameters w1..w12 (J) at T (K) and P (bar); w[0] unused.
struct Interactions {
    double w[13];
};

Interactions interactions(double Tk, double Pb) {
    Interactions p{};
    double* w = p.w;
    w[1] = -9205 + 0.04184 * Pb;
    w[2] = 6485 - 0.04184 * Pb;
    w[3] = -418;
    w[4] = -16466 + 4.321 * Tk - 0.03853 * Pb;
    w[5] = 8201 - 7.297 * Tk;
    w[6] = 28116 - 0.03766 * Pb;
    w[7] = -2929 + 0.03347 * Pb;
    w[8] = 18891 + 0.01255 * Pb;
    w[9] = -2249 + 0.01046 * Pb;
    w[10] = 4812 - 0.01464 * Pb;
    w[11] = 7029;
    w[12] = 21119 + 2 * Tk - 0.05129 * Pb;
    return p;
}

// Standard-state Gibbs energies (J) of the end-members and of the pigeonite
// references the polynomial is built on, at the T and P of the last Gibbs
// call.
struct StandardStates {
    double di, hd, abf, bf, es, jd, cen, dp, hp, ep;
};

StandardStates standardStates() {
    return {EndmemberG0(DiopsideSpecies),           EndmemberG0(HedenbergiteSpecies),
            EndmemberG0(AlBuffoniteSpecies),        EndmemberG0(BuffoniteSpecies),
            EndmemberG0(EsseniteSpecies),           EndmemberG0(JadeiteSpecies),
            EndmemberG0(ClinoenstatiteSpecies),     EndmemberG0(DiopsidePigeoniteSpecies),
            EndmemberG0(HedenbergitePigeoniteSpecies), EndmemberG0(EnstatitePigeoniteSpecies)};
}

// The builders' formulas, each block in its output order.

void jadeiteTerms(const Interactions& p, const StandardStates& g, double* c) {
    const double* w = p.w;
    c[0] = -13220.5 - 0.5 * g.di - 0.5 * g.abf + 0.5 * g.bf - 0.5 * g.es + g.jd;  // X6
    c[1] = -1910.25 - 0.5 * w[11];                                                // X2 X6
    c[2] = -1839.25;                                                              // X3 X6
    c[3] = 23252.5;                                                               // X4 X6
    c[4] = -16226.25;                                                             // X5 X6
    c[5] = 13735.875;                                                             // X6^2
    c[6] = -3371.5 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] - 0.25 * w[6] - 0.5 * w[7] -
           0.25 * w[8] + w[9] + 0.25 * w[11] + 0.5 * w[12] + 0.5 * g.di - 0.5 * g.dp;  // X6 X7
    c[7] = -7322;                                                                      // X6 S1
    c[8] = 7943.125 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] + 0.25 * w[6] + 0.5 * w[7] -
           0.25 * w[8] + w[9] + 0.25 * w[11];  // X6 S2
}

void cubicTermsX4X5X7(const Interactions& p, double* c) {
    const double* w = p.w;
    c[0] = 0.5 * w[7];                                                   // X4^2 X7
    c[1] = -0.5 * w[7];                                                  // X4^2 S2
    c[2] = w[7] - 0.25 * w[9];                                           // X4 X5 X7
    c[3] = -w[7] - 0.25 * w[9];                                          // X4 X5 S2
    c[4] = -0.125 * w[2] + 0.125 * w[5] + 0.25 * w[7] + 0.625 * w[9];   // X4 X7^2
    c[5] = -0.125 * w[2] + 0.125 * w[5] - 1.5 * w[7] + 1.5 * w[9];      // X4 X7 S2
    c[6] = 1.25 * w[7] + 0.875 * w[9];                                   // X4 S2^2
    c[7] = 0.5 * w[7] - 0.5 * w[9];                                      // X5^2 X7
    c[8] = -0.5 * w[7] - 0.5 * w[9];                                     // X5^2 S2
    c[9] = -0.25 * w[2] + 0.25 * w[5] + 0.25 * w[7] - 0.25 * w[9];      // X5 X7^2
    c[10] = -0.25 * w[2] + 0.25 * w[5] - 1.5 * w[7] + 0.5 * w[9];       // X5 X7 S2
    c[11] = 1.25 * w[7] + 0.75 * w[9];                                   // X5 S2^2
    c[12] = 0.25 * w[2] - 0.25 * w[5] - 1.5 * w[7] + 1.5 * w[9];        // X7^3
    c[13] = 0.25 * w[2] - 0.25 * w[5] - w[7] + 3 * w[9];                // X7^2 S2
    c[14] = 2.5 * w[7] + 1.5 * w[9];                                     // X7 S2^2
}

void cubicTermsX6(const Interactions& p, double* c) {
    const double* w = p.w;
    c[0] = 0.5 * w[7] - 0.5 * w[9];                                      // X2 X6 X7
    c[1] = -0.5 * w[7] + 0.5 * w[9];                                     // X2 X6 S2
    c[2] = 0.5 * w[7];                                                   // X3 X6 X7
    c[3] = -0.5 * w[7];                                                  // X3 X6 S2
    c[4] = 0.5 * w[7] - 0.25 * w[9];                                     // X4 X6 X7
    c[5] = -0.5 * w[7] - 0.25 * w[9];                                    // X4 X6 S2
    c[6] = 0.5 * w[7] - 0.5 * w[9];                                      // X5 X6 X7
    c[7] = -0.5 * w[7] - 0.5 * w[9];                                     // X5 X6 S2
    c[8] = 0.125 * w[7] - 0.1875 * w[9];                                 // X6^2 X7
    c[9] = -0.125 * w[7] - 0.1875 * w[9];                                // X6^2 S2
    c[10] = -0.125 * w[2] + 0.125 * w[5] + 0.125 * w[7] - 0.125 * w[9]; // X6 X7^2
    c[11] = -0.125 * w[2] + 0.125 * w[5] - 0.75 * w[7] + 0.25 * w[9];   // X6 X7 S2
    c[12] = 0.625 * w[7] + 0.375 * w[9];                                 // X6 S2^2
}

void cubicTermsX2X3(const Interactions& p, double* c) {
    const double* w = p.w;
    c[0] = -0.5 * w[7] + 0.5 * w[9];                                     // X2^2 X7
    c[1] = 0.5 * w[7] - 0.5 * w[9];                                      // X2^2 S2
    c[2] = w[7] - w[9];                                                  // X2 X3 X7
    c[3] = -w[7] - w[9];                                                 // X2 X3 S2
    c[4] = w[7] - w[9];                                                  // X2 X4 X7
    c[5] = -w[7] - w[9];                                                 // X2 X4 S2
    c[6] = w[7] - w[9];                                                  // X2 X5 X7
    c[7] = -w[7] - w[9];                                                 // X2 X5 S2
    c[8] = -0.5 * w[2] + 0.5 * w[5] + 2.75 * w[7] - 2.75 * w[9];        // X2 X7^2
    c[9] = -2.5 * w[7] - 1.5 * w[9];                                     // X2 X7 S2
    c[10] = -0.25 * w[7] + 0.25 * w[9];                                  // X2 S2^2
    c[11] = 0.5 * w[7];                                                  // X3^2 X7
    c[12] = -0.5 * w[7];                                                 // X3^2 S2
    c[13] = w[7] + 0.25 * w[9];                                          // X3 X4 X7
    c[14] = -w[7] + 0.25 * w[9];                                         // X3 X4 S2
    c[15] = w[7] - 0.25 * w[9];                                          // X3 X5 X7
    c[16] = -w[7] - 0.25 * w[9];                                         // X3 X5 S2
    c[17] = -0.125 * w[2] + 0.125 * w[5] + 0.25 * w[7] + 0.625 * w[9];  // X3 X7^2
    c[18] = -0.125 * w[2] + 0.125 * w[5] - 1.5 * w[7] + 1.5 * w[9];     // X3 X7 S2
    c[19] = 1.25 * w[7] + 0.875 * w[9];                                  // X3 S2^2
}

// The 36 coefficients that GibbsCpxEx computes itself.
void ownTerms(const Interactions& p, const StandardStates& g, Coefficients& c) {
    const double* w = p.w;
    c[tOne] = g.di;
    c[tX2] = w[11] - g.di + g.hd;
    c[tX3] = 16318 - g.di + g.abf;
    c[tX4] = 18828 - g.di + g.bf;
    c[tX5] = 23597 - g.di + g.es;
    c[tX7] = 0.25 * w[1] + 0.25 * w[3] + 0.25 * w[4] + 0.5 * w[6] + 0.5 * w[7] + 0.5 * w[8] -
             1.5 * w[9] - 0.5 * w[11] - 2 * g.di + g.cen + g.dp;
    c[tS1] = -2677;
    c[tS2] = 0.25 * w[1] + 0.25 * w[3] + 0.25 * w[4] - 0.5 * w[6] - 0.5 * w[7] + 0.5 * w[8] -
             1.5 * w[9] - 0.5 * w[11];
    c[tX2X2] = -w[11];
    c[tX2X3] = -5434 - 0.5 * w[11];
    c[tX2X4] = -14734 - 0.5 * w[11];
    c[tX2X5] = -13118.5 - w[11];
    c[tX2X7] = -0.5 * w[1] + 0.5 * w[4] - 2 * w[7] + 2 * w[9] + w[11] + g.di - g.hd - g.dp + g.hp;
    c[tX2S1] = -3819.5;
    c[tX2S2] = -0.5 * w[3] + 2 * w[7] + 2 * w[9] + w[11];
    c[tX3X3] = -16318;
    c[tX3X4] = -18357;
    c[tX3X5] = -5465.5;
    c[tX3X7] = 19533.5 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] - 0.5 * w[6] - w[7] -
               0.5 * w[8] + w[9] + 0.25 * w[11] + w[12] + g.di - g.dp;
    c[tX3S1] = -19744.5;
    c[tX3S2] = 7200.5 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] + 0.5 * w[6] + w[7] -
               0.5 * w[8] + w[9] + 0.25 * w[11];
    c[tX4X4] = -18828;
    c[tX4X5] = -15952;
    c[tX4X7] = 24185.5 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] - 0.5 * w[6] - w[7] -
               0.5 * w[8] + w[9] + 0.25 * w[11] + w[12] + g.di - g.dp;
    c[tX4S1] = 3347;
    c[tX4S2] = 7632.5 - 0.125 * w[1] - 0.125 * w[3] + 0.125 * w[4] + 0.5 * w[6] + w[7] -
               0.5 * w[8] + w[9] + 0.25 * w[11];
    c[tX5X5] = -9937;
    c[tX5X7] = 16052.25 - 0.25 * w[1] - 0.25 * w[3] + 0.25 * w[4] - 0.5 * w[6] - w[7] -
               0.5 * w[8] + 2 * w[9] + 0.5 * w[11] + w[12] + g.di - g.dp;
    c[tX5S1] = -2065.5;
    c[tX5S2] = 155.25 - 0.25 * w[1] - 0.25 * w[3] + 0.25 * w[4] + 0.5 * w[6] + w[7] -
               0.5 * w[8] + 2 * w[9] + 0.5 * w[11];
    c[tX7X7] = 0.25 * w[1] + 0.25 * w[2] - 0.25 * w[4] + 0.25 * w[5] - 0.5 * w[6] + 0.75 * w[7] -
               0.5 * w[8] + 0.25 * w[9] + 0.25 * w[10] - 0.25 * w[11] + g.di - g.cen - g.dp + g.ep;
    c[tX7S1] = 4240.75;
    c[tX7S2] = 0.25 * w[1] + 0.25 * w[2] + 0.25 * w[3] - 0.25 * w[4] + 0.25 * w[5] + 0.5 * w[6] +
               1.5 * w[7] - 0.5 * w[8] - 1.5 * w[9] - 0.5 * w[11];
    c[tS1S1] = -8917.5;
    c[tS1S2] = -669.5;
    c[tS2S2] = 0.25 * w[3] - 2.25 * w[7] - 1.75 * w[9] - 0.25 * w[10] - 0.25 * w[11];
}

// Every coefficient, without the builders' traps: for the order solve, whose
// faults are silent.
void allTerms(double Tk, double Pb, Coefficients& c) {
    const Interactions p = interactions(Tk, Pb);
    const StandardStates g = standardStates();
    ownTerms(p, g, c);
    jadeiteTerms(p, g, &c[tX6]);
    cubicTermsX4X5X7(p, &c[tX4X4X7]);
    cubicTermsX6(p, &c[tX2X6X7]);
    cubicTermsX2X3(p, &c[tX2X2X7]);
}

// Everything the model derives from T, P and the ten standard states alone:
// the 93 coefficients and the order of the essenite reference. A run asks for
// thousands of activities at one T and P, and each used to rebuild all of it
// (and solve the essenite's order again). The table is kept for the last
// inputs seen and rebuilt when any of them differs, compared bit for bit, so
// a call gets exactly what a fresh computation gives, whatever came before.
struct TPTerms {
    bool valid = false;
    std::uint64_t key[12] = {};
    Coefficients c = {};
    // The essenite reference's S1 once solved (a failed solve is not kept:
    // it is repeated, and fails again, at each call).
    bool esseniteKnown = false;
    double esseniteS1 = 0.0;
};

TPTerms& termsAt(double Tk, double Pb) {
    static TPTerms table;
    const StandardStates g = standardStates();
    const double in[12] = {Tk, Pb, g.di, g.hd, g.abf, g.bf, g.es, g.jd, g.cen, g.dp, g.hp, g.ep};
    std::uint64_t key[12];
    for (int i = 0; i < 12; ++i) key[i] = std::bit_cast<std::uint64_t>(in[i]);
    if (!table.valid || !std::equal(std::begin(key), std::end(key), std::begin(table.key))) {
        table.valid = false;
        allTerms(Tk, Pb, table.c);
        std::copy(std::begin(key), std::end(key), std::begin(table.key));
        table.esseniteKnown = false;
        table.valid = true;
    }
    return table;
}

// G and its exact gradient at v (X2..X7, S1, S2).
void evaluate(const Coefficients& c, const double (&v)[kNVars], double& G, double (&g)[kNVars]) {
    G = 0.0;
    std::fill(std::begin(g), std::end(g), 0.0);
    for (int t = 0; t < kNTerms; ++t) {
        const int a = kMonomials[t].v[0], b = kMonomials[t].v[1], d = kMonomials[t].v[2];
        const double ct = c[t];
        if (a == vNone) {
            G += ct;
        } else if (b == vNone) {
            G += ct * v[a];
            g[a] += ct;
        } else if (d == vNone) {
            G += ct * v[a] * v[b];
            g[a] += ct * v[b];
            g[b] += ct * v[a];
        } else {
            G += ct * v[a] * v[b] * v[d];
            g[a] += ct * v[b] * v[d];
            g[b] += ct * v[a] * v[d];
            g[d] += ct * v[a] * v[b];
        }
    }
}

// dG/dS1 and dG/dS2 at fixed X2..X7 as polynomials in the order parameters:
// d[r][i][j] multiplies S1^i S2^j in dG/dS(r+1). No monomial holds S1 with a
// third variable and S2^3 has no term, so both derivatives are linear in S1
// and S2.
struct OrderGradient {
    double d[2][2][2];

    double at(int r, double s1, double s2) const {
        return d[r][0][0] + d[r][0][1] * s2 + s1 * (d[r][1][0] + d[r][1][1] * s2);
    }
};

// One contribution to dG/dS1 or dG/dS2: coefficient t, times the
// composition variables f[0..nf-1] (in the monomial's order), adds to the
// entry of S1^p1 S2^p2 of derivative r.
struct OrderTerm {
    int t, r, p1, p2, nf, f[2];
};

// Differentiates each monomial by S1 (r = 0) and S2 (r = 1), factor by
// factor; the remaining factors split into the composition and powers of S1
// and S2. Writes the contributions in term order into out (when given) and
// returns their number.
constexpr int orderTerms(OrderTerm* out) {
    int n = 0;
    for (int t = 0; t < kNTerms; ++t) {
        const int* m = kMonomials[t].v;
        for (int r = 0; r < 2; ++r) {
            const int s = r == 0 ? vS1 : vS2;
            for (int p = 0; p < 3; ++p) {
                if (m[p] != s) continue;
                OrderTerm e{t, r, 0, 0, 0, {0, 0}};
                for (int q = 0; q < 3; ++q) {
                    if (q == p || m[q] == vNone) continue;
                    if (m[q] == vS1)
                        ++e.p1;
                    else if (m[q] == vS2)
                        ++e.p2;
                    else
                        e.f[e.nf++] = m[q];
                }
                if (out) out[n] = e;
                ++n;
            }
        }
    }
    return n;
}

constexpr int kNOrderTerms = orderTerms(nullptr);

constexpr std::array<OrderTerm, kNOrderTerms> kOrderTerms = [] {
    std::array<OrderTerm, kNOrderTerms> a{};
    orderTerms(a.data());
    return a;
}();

OrderGradient orderGradient(const Coefficients& c, const double (&x)[kNVars]) {
    OrderGradient og{};
    for (const OrderTerm& e : kOrderTerms) {
        double f = c[e.t];
        for (int j = 0; j < e.nf; ++j) f *= x[e.f[j]];
        og.d[e.r][e.p1][e.p2] += f;
    }
    return og;
}

// Variables of the end-members at which the chemical potentials are taken:
// diopside, hedenbergite, Al-buffonite, buffonite, essenite, jadeite,
// clinoenstatite.
constexpr double kEndmemberPoints[7][kNVars] = {
    {0, 0, 0, 0, 0, 0, 0, 0},          // di
    {1, 0, 0, 0, 0, 0, 0, 0},          // hd
    {0, 1, 0, 0, 0, 0, 0, 0},          // Al-bf
    {0, 0, 1, 0, 0, 0, 0, 0},          // bf
    {0, 0, 0, 1, 0, 0, 1, 0},          // ess: all Fe3+ on M1, all Al on T
    {0, 0.5, -0.5, 0.5, 1, 0, -1, 0},  // jd
    {0, 0, 0, 0, 0, 1, 0, -1},         // cen: Mg on both octahedral sites
};

// Energy (J/mol) of the Al-Fe3+ disorder that refers essenite to its ordered
// state: - R T ln((1+s)^2/2) - 35670 s^2 at its order parameter s.
constexpr double kEsseniteOrderEnergy = 35670;

// Secant iteration controls of the order solve.
constexpr int kMaxS1Steps = 100;
constexpr int kMaxS2Steps = 10;
constexpr double kS1Tolerance = 1e-6;
constexpr double kS2Tolerance = 1e-5;
constexpr double kS1FirstStepFromZero = -0.0005;
constexpr double kS1FirstStepFromMiddle = 0.0001;
constexpr double kS2StartOffset = 0.0005;
constexpr double kS2FirstStep = 0.002;

}  // namespace

// ---------------------------------------------------------------------------
// Coefficient builders. Each fills its block, in output order, and on a
// fault leaves it as it was.

void GibbsCpxEx1(double Tk, double Pb, CpxJadeiteTerms& c, int& Flag) {
    Trapped(
        [&] {
            CpxJadeiteTerms t;
            jadeiteTerms(interactions(Tk, Pb), standardStates(), t.data());
            c = t;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "GibbsCpxEx1.");
        });
}

void GibbsCpxEx2(double Tk, double Pb, CpxCubicX4X5X7Terms& c, int& Flag) {
    Trapped(
        [&] {
            CpxCubicX4X5X7Terms t;
            cubicTermsX4X5X7(interactions(Tk, Pb), t.data());
            c = t;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "GibbsCpxEx2.");
        });
}

void CpxExTermsA(double Tk, double Pb, CpxCubicX6Terms& c, int& Flag) {
    Trapped(
        [&] {
            CpxCubicX6Terms t;
            cubicTermsX6(interactions(Tk, Pb), t.data());
            c = t;
        },
        [&](const Fault&) { Flag = -1; });
}

void CpxExTermsB(double Tk, double Pb, CpxCubicX2X3Terms& c, int& Flag) {
    Trapped(
        [&] {
            CpxCubicX2X3Terms t;
            cubicTermsX2X3(interactions(Tk, Pb), t.data());
            c = t;
        },
        [&](const Fault&) { Flag = -1; });
}

// ---------------------------------------------------------------------------
// Energy and chemical potentials.

void GibbsCpxEx(double Tk, double Pb, const PyroxeneComposition& X, const PyroxeneOrder& S,
                PyroxeneEnergyTerms& E, int& Flag) {
    Trapped(
        [&] {
            // The builders fail only on a flag the caller already set; their
            // blocks are those of the table.
            if (Flag == -1) return;
            const Coefficients& c = termsAt(Tk, Pb).c;

            const double v[kNVars] = {X.X2, X.X3, X.X4, X.X5, X.X6, X.X7, S.S1, S.S2};
            double energy;
            double grad[kNVars];
            evaluate(c, v, energy, grad);
            E.dGdX2 = grad[vX2];
            E.dGdX3 = grad[vX3];
            E.dGdX4 = grad[vX4];
            E.dGdX5 = grad[vX5];
            E.dGdX6 = grad[vX6];
            E.dGdX7 = grad[vX7];
            E.dGdS1 = grad[vS1];
            E.dGdS2 = grad[vS2];
            E.G = energy;

            // mu'(i) = G + sum over v of (v at end-member i - v) dG/dv: the
            // tangent plane of G at the composition, read at each end-member.
            double* mu[7] = {&E.muDi, &E.muHd, &E.muAlBuf, &E.muBuf, &E.muEss, &E.muJd, &E.muCen};
            for (int i = 0; i < 7; ++i) {
                double m = energy;
                for (int k = 0; k < kNVars; ++k) m += (kEndmemberPoints[i][k] - v[k]) * grad[k];
                *mu[i] = m;
            }

            // Essenite's reference: the ordered crystal at this T and P,
            // solved once per table.
            double s = 0.0;
            if (termsAt(Tk, Pb).esseniteKnown) {
                s = termsAt(Tk, Pb).esseniteS1;
            } else {
                PyroxeneComposition essenite;
                essenite.X5 = 1.0;
                PyroxeneOrder order;
                PyroxeneSites sites;
                int solved = 0;
                CpxOrderSolve(Tk, Pb, essenite, order, sites, solved);
                s = order.S1;
                if (solved == -1) {
                    Flag = -1;
                } else {
                    TPTerms& t = termsAt(Tk, Pb);
                    t.esseniteS1 = s;
                    t.esseniteKnown = true;
                }
            }
            E.muEss = E.muEss - R * Tk * ln((1.0 + s) * (1.0 + s) / 2.0) - kEsseniteOrderEnergy * s * s;
        },
        [&](const Fault& f) {
            Flag = -1;
            ReportFault(f, "GibbsCpxEx.");
        });
}

// ---------------------------------------------------------------------------
// Order parameters.

namespace {

// The logarithms of the secant on S1 at its two start points, for the last
// X3..X6 seen (bit for bit).
struct S1Start {
    bool valid = false;
    std::uint64_t key[4] = {};
    double logs[2] = {};
};
S1Start s1Start;

// A site fraction or a secant that ends the order solve: the composition
// searches meet them at every other trial point near the edges of the
// model's range, so they are a status of the solve, not faults. A logarithm
// is taken of a finite positive fraction only (positive), and a quotient
// only where div of the checked arithmetic would not fault (quotient).
bool positive(double x) { return x > 0.0 && x <= DBL_MAX; }

bool quotient(double a, double b, double& q) {
    if (!(std::fabs(a) <= DBL_MAX && std::fabs(b) <= DBL_MAX) || b == 0.0 ||
        (std::fabs(b) < 1.0 && std::fabs(a) > DBL_MAX * std::fabs(b)))
        return false;
    q = a / b;
    return true;
}

// The logarithms of the stationarity in S1: ln of the Al and Fe3+ fractions
// of T and M1 at S1, which enter by absolute value. False at an empty site.
bool alFe3Logs(double s1, double X3, double X4, double X5, double X6, double& logs) {
    const double a = std::fabs(2 * s1 + 4 * X3 + 2 * X5 - X6) / 8;
    const double b = std::fabs(-2 * s1 + 4 * X4 + 2 * X5 - X6) / 8;
    const double c = std::fabs(-2 * s1 + 2 * X5 + X6) / 4;
    const double d = std::fabs(2 * s1 + 2 * X5 + X6) / 4;
    if (!(positive(a) && positive(b) && positive(c) && positive(d))) return false;
    logs = std::log(a) - std::log(b) - std::log(c) + std::log(d);
    return true;
}

// The logarithms of the stationarity in S2: ln of the Mg and Fe2+ fractions
// of M1 and M2 at S2. False where one is zero or below.
bool mgFe2Logs(double s2, const PyroxeneComposition& X, double& logs) {
    const double mgM1 = 1 - X.X2 - X.X5 - (X.X3 + X.X4 + X.X6 - X.X7 - s2) / 2;
    const double feM1 = (2 * X.X2 - X.X7 - s2) / 2;
    const double mgM2 = (X.X7 - s2) / 2;
    const double feM2 = (X.X7 + s2) / 2;
    if (!(positive(mgM1) && positive(feM1) && positive(mgM2) && positive(feM2))) return false;
    logs = std::log(mgM1) - std::log(feM1) - std::log(mgM2) + std::log(feM2);
    return true;
}

}  // namespace

void CpxOrderSolve(double Tk, double Pb, const PyroxeneComposition& X, PyroxeneOrder& S,
                   PyroxeneSites& Sites, int& Flag) {
    const double X2 = X.X2, X3 = X.X3, X4 = X.X4, X5 = X.X5, X6 = X.X6, X7 = X.X7;
    // A site fraction at zero or below, or a flat secant, ends the solve at
    // once, S, Sites and the kept secant start untouched (failSolve).
    bool failed = false;
    auto failSolve = [&failed] { failed = true; };
    Trapped(
        [&] {
            const double x[kNVars] = {X2, X3, X4, X5, X6, X7, 0.0, 0.0};
            const OrderGradient dG = orderGradient(termsAt(Tk, Pb).c, x);
            const double halfRT = 0.5 * R * Tk;

            // Stationarity of G - T Sconf in S1: dG/dS1 + RT/2 times the
            // logarithms below, which depend on S1 and X3..X6 alone. The T
            // and M1 fractions of Al and Fe3+ enter by absolute value, so
            // only an exactly empty site fails.
            auto logsS1 = [&](double s1, double& logs) { return alFe3Logs(s1, X3, X4, X5, X6, logs); };
            auto F1 = [&](double s1, double s2, double logs) { return dG.at(0, s1, s2) + halfRT * logs; };
            // Stationarity in S2, from the Mg and Fe2+ fractions of M1 and M2.
            auto F2 = [&](double s1, double s2, double& f) {
                double logs = 0.0;
                if (!mgFe2Logs(s2, X, logs)) return false;
                f = dG.at(1, s1, s2) + halfRT * logs;
                return true;
            };

            // S1 at a given S2, by secant steps; false where the solve ends.
            auto solveS1 = [&](double s2, double& s1) {
                s1 = 0.0;
                if (!(X5 + X3 != 0 && X5 + X4 != 0)) return true;
                double step;
                if (2 * s1 + 4 * X3 + 2 * X5 - X6 >= 0 && -2 * s1 + 4 * X4 + 2 * X5 - X6 >= 0 &&
                    -2 * s1 + 2 * X5 + X6 >= 0 && 2 * s1 + 2 * X5 + X6 >= 0) {
                    step = kS1FirstStepFromZero;
                } else {
                    // Middle of the interval on which all four fractions are
                    // non-negative.
                    const double lo = std::max(-(2 * X5 + 4 * X3 - X6) / 2, -(2 * X5 + X6) / 2);
                    const double hi = std::min((2 * X5 + 4 * X4 - X6) / 2, (2 * X5 + X6) / 2);
                    s1 = (lo + hi) / 2;
                    step = kS1FirstStepFromMiddle;
                }
                // Every S2 pass (and every call with these X3..X6) starts
                // from the same two points: their logarithms are kept.
                const std::uint64_t key[4] = {std::bit_cast<std::uint64_t>(X3), std::bit_cast<std::uint64_t>(X4),
                                              std::bit_cast<std::uint64_t>(X5), std::bit_cast<std::uint64_t>(X6)};
                if (!s1Start.valid || !std::equal(std::begin(key), std::end(key), std::begin(s1Start.key))) {
                    S1Start fresh;
                    if (!logsS1(s1, fresh.logs[0]) || !logsS1(s1 + step, fresh.logs[1])) return false;
                    std::copy(std::begin(key), std::end(key), std::begin(fresh.key));
                    fresh.valid = true;
                    s1Start = fresh;
                }
                double prevS1 = s1;
                double prevF = F1(s1, s2, s1Start.logs[0]);
                s1 += step;
                for (int n = 0; n < kMaxS1Steps; ++n) {
                    double logs = s1Start.logs[1];
                    if (n != 0 && !logsS1(s1, logs)) return false;
                    const double f = F1(s1, s2, logs);
                    double slope = 0.0, move = 0.0;
                    if (!quotient(f - prevF, s1 - prevS1, slope)) return false;
                    prevS1 = s1;
                    prevF = f;
                    if (!quotient(f, slope, move)) return false;
                    s1 -= move;
                    if (std::fabs(s1 - prevS1) < kS1Tolerance) break;
                }
                return true;
            };

            // S2 starts 0.0005 above -min(X7, ...), just inside its lower
            // limit -X7 where M2 holds almost no Fe2+, and its first step
            // (+0.002) moves inwards. Started at +min(X7, ...) instead, the
            // Mg fraction of M2 would be negative under the first logarithm
            // for every pyroxene with 0 < X7 < 1.
            double s2 = X7 == 0 ? 0.0 : -std::min(X7, 2 + X3 - X4 - 2 * X5 + X6 - X7) + kS2StartOffset;
            // A secant step can leave the interval of S2 in which the four
            // Mg and Fe2+ fractions of M1 and M2 are positive (a pyroxene with
            // more than one Fe2+ per formula unit, or with almost no Mg and
            // Fe2+ on M2), and the next evaluation would take the logarithm
            // of a negative fraction. Such a step goes half way to the end of
            // the interval instead. (Moving the start into the interval as
            // well let the composition searches into compositions where
            // they failed, and asked the user about them, in runs that went
            // through before.)
            const double lowS2 = std::max(-X7, X3 + X4 + X6 - X7 - 2 * (1 - X2 - X5));
            const double highS2 = std::min(X7, 2 * X2 - X7);
            const bool s2Interval = X7 != 0 && highS2 > lowS2;
            double s1 = 0.0;
            double prevS2 = 0.0, prevF2 = 0.0;
            bool first = true;
            int steps = 0;
            for (;;) {
                if (!solveS1(s2, s1)) return failSolve();
                if (X7 == 0) {
                    s2 = 0.0;
                    break;
                }
                if (X7 == 1) {
                    s2 = -1.0;
                    break;
                }
                double f = 0.0;
                if (!F2(s1, s2, f)) return failSolve();
                if (first) {
                    prevS2 = s2;
                    prevF2 = f;
                    s2 += kS2FirstStep;
                    first = false;
                    continue;
                }
                double slope = 0.0, move = 0.0;
                if (!quotient(f - prevF2, s2 - prevS2, slope)) return failSolve();
                prevS2 = s2;
                prevF2 = f;
                if (!quotient(f, slope, move)) return failSolve();
                s2 -= move;
                if (s2Interval && !(s2 > lowS2 && s2 < highS2)) s2 = (prevS2 + (s2 <= lowS2 ? lowS2 : highS2)) / 2;
                ++steps;
                if (std::fabs(s2 - prevS2) < kS2Tolerance || steps >= kMaxS2Steps) break;
            }

            S.S1 = s1;
            S.S2 = s2;
            const bool noAl = X3 + X5 == 0;
            const bool noFe3 = X4 + X5 == 0;
            Sites.AlT = noAl ? 0.0 : (2 * s1 + 4 * X3 + 2 * X5 - X6) / 8;
            Sites.Fe3T = noFe3 ? 0.0 : (-2 * s1 + 4 * X4 + 2 * X5 - X6) / 8;
            Sites.SiT = (4 - 2 * X3 - 2 * X4 - 2 * X5 + X6) / 4;
            Sites.AlM1 = noAl ? 0.0 : (-2 * s1 + 2 * X5 + X6) / 4;
            Sites.Fe3M1 = noFe3 ? 0.0 : (2 * s1 + 2 * X5 + X6) / 4;
            Sites.TiM1 = (X3 + X4) / 2;
            Sites.Fe2M1 = (2 * X2 - X7 - s2) / 2;
            Sites.MgM1 = 1 - X2 - X5 - (X3 + X4 + X6 - X7 - s2) / 2;
            Sites.NaM2 = X6;
            Sites.Fe2M2 = (X7 + s2) / 2;
            Sites.MgM2 = X7 == 0 ? 0.0 : (X7 - s2) / 2;
            Sites.CaM2 = 1 - X6 - X7;
        },
        [&](const Fault&) { Flag = -1; });
    if (failed) Flag = -1;
}

}  // namespace orva
