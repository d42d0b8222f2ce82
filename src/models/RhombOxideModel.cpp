#include "models/RhombOxideModel.h"

#include "common/Arrays.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "models/RhombOxideOrdering.h"

namespace orva {

namespace {

// Every search for an order starts from 90% of full order, on the ordered
// side of disorder (always a stationary point of the energy).
constexpr double kStartFraction = 0.9;
// Ordering energy of each pure titanate (J): its RT ln gamma is
// W (1 - s)^2 at order s.
constexpr double kPureOrderingEnergy = 17000.0;

// RT ln gamma (J) of hematite, ilmenite, geikielite and pyrophanite, as
// polynomials in the fractions X1..X3 and the order parameters s1..s3: one
// row per term, in the order the monomials are formed below. They are the
// chemical potentials of the ordering energy at its equilibrium order, less
// the configurational part, with the ordered pure end-members at zero.
constexpr int kTerms = 37;
constexpr double kGammaCoef[kTerms][4] = {
    //  hem       ilm       gkl       pph
    {0.0, 22000.0, 22000.0, 22000.0},         // 1
    {0.0, -10000.0, 15000.0, -7800.0},        // X1
    {0.0, 15000.0, -10000.0, 15000.0},        // X2
    {0.0, -7800.0, 15000.0, -10000.0},        // X3
    {0.0, -26000.0, -40000.0, -34000.0},      // s1
    {0.0, -40000.0, -26000.0, -40000.0},      // s2
    {0.0, -34000.0, -40000.0, -26000.0},      // s3
    {5000.0, 5000.0, 5000.0, 5000.0},         // X1^2
    {5000.0, 5000.0, 5000.0, 5000.0},         // X2^2
    {5000.0, 5000.0, 5000.0, 5000.0},         // X3^2
    {-15000.0, -15000.0, -15000.0, -15000.0}, // X1 X2
    {7800.0, 7800.0, 7800.0, 7800.0},         // X1 X3
    {-15000.0, -15000.0, -15000.0, -15000.0}, // X2 X3
    {0.0, -8000.0, 0.0, 0.0},                 // X1 s1
    {0.0, -28000.0, 0.0, 0.0},                // X2 s1
    {0.0, -8000.0, 0.0, 0.0},                 // X3 s1
    {0.0, 0.0, -44000.0, 0.0},                // X1 s2
    {0.0, 0.0, -8000.0, 0.0},                 // X2 s2
    {0.0, 0.0, -44000.0, 0.0},                // X3 s2
    {0.0, 0.0, 0.0, -8000.0},                 // X1 s3
    {0.0, 0.0, 0.0, -28000.0},                // X2 s3
    {0.0, 0.0, 0.0, -8000.0},                 // X3 s3
    {13000.0, 9000.0, -1000.0, 9000.0},       // s1^2
    {13000.0, -9000.0, 9000.0, -9000.0},      // s2^2
    {13000.0, 9000.0, -1000.0, 9000.0},       // s3^2
    {40000.0, 40000.0, 40000.0, 40000.0},     // s1 s2
    {34000.0, 34000.0, 34000.0, 34000.0},     // s1 s3
    {40000.0, 40000.0, 40000.0, 40000.0},     // s2 s3
    {8000.0, 8000.0, 8000.0, 8000.0},         // X1 s1^2
    {28000.0, 28000.0, 28000.0, 28000.0},     // X2 s1^2
    {8000.0, 8000.0, 8000.0, 8000.0},         // X3 s1^2
    {44000.0, 44000.0, 44000.0, 44000.0},     // X1 s2^2
    {8000.0, 8000.0, 8000.0, 8000.0},         // X2 s2^2
    {44000.0, 44000.0, 44000.0, 44000.0},     // X3 s2^2
    {8000.0, 8000.0, 8000.0, 8000.0},         // X1 s3^2
    {28000.0, 28000.0, 28000.0, 28000.0},     // X2 s3^2
    {8000.0, 8000.0, 8000.0, 8000.0},         // X3 s3^2
};
enum { kHem = 0, kIlm = 1, kGkl = 2, kPph = 3 };

// The activities of the three titanates pure, each in its own equilibrium
// order at the last temperature: the references of their activities in the
// solution. They depend on T alone (the energy has no pressure term) and
// every activity evaluation needs all three, so they are found once per
// temperature. Only a set found without any fault reported is kept (a
// report sets AbortFlag); one that failed is found again, with the same
// outcome.
struct PureTitanates {
    bool known = false;
    double Tk = 0.0;
    double aPure[4] = {};
};
PureTitanates pureTitanates;

// The outcomes of the last compositions ordered. Within one equilibrium the
// engine asks for the same composition at the same temperature again a few
// calls later (its searches come back to their base point), about every
// second call; each minimisation costs hundreds of evaluations of the
// ordering energy. An outcome is kept with every input it depends on (the
// objective index and the pressure do not enter it) and given back only for
// the same bits of all of them, so a kept outcome is the one a new
// minimisation would give. Only outcomes computed without any fault reported
// are kept (a report sets AbortFlag). Replaced first in, first out.
constexpr int kKeptOutcomes = 32;
struct Outcome {
    int N = 0;
    double Tk = 0.0, X1 = 0.0, X2 = 0.0, X3 = 0.0;
    int flag = 0;
    bool activities = false;  // the activities were written (else they are not given back)
    double s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double aIlm = 0.0, aGkl = 0.0, aPph = 0.0, aHem = 0.0;
};
struct KeptOutcomes {
    Outcome entry[kKeptOutcomes];
    int count = 0;  // entries in use
    int next = 0;   // the entry replaced next
};
KeptOutcomes keptOutcomes;

const Outcome* findOutcome(int N, double Tk, double X1, double X2, double X3) {
    const KeptOutcomes& k = keptOutcomes;
    for (int i = 0; i < k.count; ++i) {
        const Outcome& o = k.entry[i];
        if (o.N == N && SameBits(o.Tk, Tk) && SameBits(o.X1, X1) && SameBits(o.X2, X2) &&
            SameBits(o.X3, X3))
            return &o;
    }
    return nullptr;
}

void keepOutcome(const Outcome& o) {
    KeptOutcomes& k = keptOutcomes;
    k.entry[k.next] = o;
    k.next = (k.next + 1) % kKeptOutcomes;
    if (k.count < kKeptOutcomes) ++k.count;
}

}  // namespace

void RhombOxideActivitiesAtOrder(double Tk, double X1, double X2, double X3, double s1, double s2,
                                 double s3, double& aIlm, double& aGkl, double& aPph, double& aHem) {
    const double m[kTerms] = {
        1.0,     X1,      X2,      X3,      s1,           s2,           s3,           X1 * X1,
        X2 * X2, X3 * X3, X1 * X2, X1 * X3, X2 * X3,      X1 * s1,      X2 * s1,      X3 * s1,
        X1 * s2, X2 * s2, X3 * s2, X1 * s3, X2 * s3,      X3 * s3,      s1 * s1,      s2 * s2,
        s3 * s3, s1 * s2, s1 * s3, s2 * s3, X1 * s1 * s1, X2 * s1 * s1, X3 * s1 * s1, X1 * s2 * s2,
        X2 * s2 * s2, X3 * s2 * s2, X1 * s3 * s3, X2 * s3 * s3, X3 * s3 * s3,
    };
    double RTlnGamma[4] = {0.0, 0.0, 0.0, 0.0};
    for (int t = 0; t < kTerms; ++t)
        for (int k = 0; k < 4; ++k) RTlnGamma[k] += kGammaCoef[t][k] * m[t];
    for (double& g : RTlnGamma) checked(g);

    const double RT = mul(R, Tk);
    const double sumX = X1 + X2 + X3;
    const double sumS = s1 + s2 + s3;
    const double Xh = 1.0 - sumX;
    // Fe3+ on both sublattices.
    aHem = mul(Xh * Xh, exp(div(RTlnGamma[kHem], RT)));
    // Divalent cation on sublattice A, (X_i + s_i)/2, times Ti on B,
    // (sumX + sumS)/2.
    aIlm = mul((sumX + sumS) * (X1 + s1) / 4, exp(div(RTlnGamma[kIlm], RT)));
    aGkl = mul((sumX + sumS) * (X2 + s2) / 4, exp(div(RTlnGamma[kGkl], RT)));
    aPph = mul((sumX + sumS) * (X3 + s3) / 4, exp(div(RTlnGamma[kPph], RT)));
}

void ActRhombOxide(int /*Index*/, double Tk, double /*Pb*/, int N, double X1, double X2, double X3,
                   double& s1, double& s2, double& s3, double& aIlm, double& aGkl, double& aPph,
                   double& aHem, int& Flag) {
    TrappedReport("ActRhombOxide.", [&] {
        if (const Outcome* o = findOutcome(N, Tk, X1, X2, X3)) {
            s1 = o->s1;
            s2 = o->s2;
            s3 = o->s3;
            if (o->activities) {
                aIlm = o->aIlm;
                aGkl = o->aGkl;
                aPph = o->aPph;
                aHem = o->aHem;
            }
            Flag = o->flag;
            return;
        }
        const bool noFaultBefore = !AbortFlag;
        auto keep = [&](bool activities) {
            if (!noFaultBefore || AbortFlag) return;
            keepOutcome(
                Outcome{N, Tk, X1, X2, X3, Flag, activities, s1, s2, s3, aIlm, aGkl, aPph, aHem});
        };

        RhombParams P;
        FillRhombParams(P, Tk, X1, X2, X3);
        Array1<Real, 1, 3> S;
        S(1) = kStartFraction * X1;
        S(2) = kStartFraction * X2;
        S(3) = kStartFraction * X3;
        RhombOrderEnergy mixture(P);
        RhombEquilibriumOrder(mixture, S, Flag);
        s1 = S(1);
        s2 = S(2);
        s3 = S(3);

        if (Flag == -1) {
            // No order was found. Order parameters within their bounds (the
            // last order accepted before a trapped fault) are still usable;
            // none are for a composition outside the solution, whose start
            // point the ordering energy rejects: negative fractions fail the
            // bounds, titanates summing above 1 (negative hematite) are
            // caught here.
            const bool withinBounds =
                -X1 <= s1 && s1 <= X1 && -X2 <= s2 && s2 <= X2 && -X3 <= s3 && s3 <= X3;
            if (!withinBounds || X1 + X2 + X3 > 1.0) {
                Flag = -1;
                keep(false);
                return;
            }
        }

        RhombOxideActivitiesAtOrder(Tk, X1, X2, X3, s1, s2, s3, aIlm, aGkl, aPph, aHem);

        // Standard states: each titanate pure and in its own equilibrium
        // order at Tk. Hematite needs none: its activity is 1 when pure.
        double* const titanateActivity[4] = {nullptr, &aIlm, &aGkl, &aPph};
        PureTitanates& pure = pureTitanates;
        if (pure.known && SameBits(pure.Tk, Tk)) {
            for (int k = 1; k <= 3; ++k)
                *titanateActivity[k] = div(*titanateActivity[k], pure.aPure[k]);
            Flag = 0;
            keep(true);
            return;
        }
        double aPure[4] = {};
        const double RT = mul(R, Tk);
        for (int k = 1; k <= 3; ++k) {
            for (int j = 1; j <= 3; ++j) {
                P(2 + j) = j == k ? 1.0 : 0.0;
                S(j) = j == k ? kStartFraction : 0.0;
            }
            RhombOrderEnergy titanate(P);
            RhombEquilibriumOrder(titanate, S, Flag);
            // No order for the pure titanate (a fault, which the search has
            // reported): no standard state to refer the activities to.
            if (Flag == -1) return;
            const double so = S(k);
            aPure[k] =
                mul((1 + so) * (1 + so) / 4, exp(div(kPureOrderingEnergy * (1 - so) * (1 - so), RT)));
            *titanateActivity[k] = div(*titanateActivity[k], aPure[k]);
        }
        if (noFaultBefore && !AbortFlag) {
            pure.known = true;
            pure.Tk = Tk;
            for (int k = 1; k <= 3; ++k) pure.aPure[k] = aPure[k];
        }
        Flag = 0;
        keep(true);
    });
}

}  // namespace orva
