#include "models/RhombOxideOrdering.h"

#include <algorithm>
#include <cmath>

#include "common/Constants.h"
#include "common/ErrorTrap.h"

namespace orva {

namespace {

// The model's fixed energies, positions 6..29 of the parameter vector
// (J per formula unit; positions 7, 9 and 11 are entropies in J/K).
constexpr int kFirstFixed = 6;
constexpr double kFixedEnergies[RhombParamsSize - kFirstFixed + 1] = {
    17000.0, 0.0,               //  6,  7  W1: ordering of ilmenite
    17000.0, 0.0,               //  8,  9  W2: ordering of geikielite
    17000.0, 0.0,               // 10, 11  W3: ordering of pyrophanite
    -19000.0, -19000.0, -19000.0,  // 12..14  K1, K2, K3: order against hematite
    5000.0, 5000.0, 5000.0,     // 15..17  V1, V2, V3: titanate-hematite
    12000.0,                    // 18  Q12: Fe2+ order against geikielite
    8000.0,                     // 19  Q21: Mg order against ilmenite
    17000.0,                    // 20  Q13: Fe2+ order against pyrophanite
    17000.0,                    // 21  Q31: Mn order against ilmenite
    8000.0,                     // 22  Q23: Mg order against pyrophanite
    12000.0,                    // 23  Q32: Mn order against geikielite
    25000.0, 5000.0,            // 24, 25  U12, L12: ilmenite-geikielite
    2200.0, 2200.0,             // 26, 27  U13, L13: ilmenite-pyrophanite
    25000.0, 5000.0,            // 28, 29  U23, L23: geikielite-pyrophanite
};

}  // namespace

void FillRhombParams(Vec<Real> P, double Tk, double X1, double X2, double X3) {
    P(1) = Tk;
    P(2) = 1.0;
    P(3) = X1;
    P(4) = X2;
    P(5) = X3;
    for (int i = kFirstFixed; i <= RhombParamsSize; ++i) P(i) = kFixedEnergies[i - kFirstFixed];
}

RhombOrderEnergy::RhombOrderEnergy(Vec<Real> Params) {
    for (int i = 1; i <= RhombParamsSize; ++i) P_[i] = Params(i);
    P_[0] = 0.0;
    T_ = P_[1];
    // Titanates 1..3 (ilmenite, geikielite, pyrophanite); element 0 unused.
    Xgiven_[0] = 0.0;
    for (int i = 1; i <= 3; ++i) Xgiven_[i] = P_[2 + i];
    const double sumX = Xgiven_[1] + Xgiven_[2] + Xgiven_[3];
    sumInside_ = !(sumX < 0.0 || sumX > 1.0);
    Xh_ = 1.0 - sumX;

    // One threshold splits present from absent, so that exactly one of the
    // fifteen presence patterns applies to every point of the domain.
    nPresent_ = 0;
    present_[0] = false;
    for (int i = 1; i <= 3; ++i) {
        present_[i] = Xgiven_[i] > RhombPresentFraction;
        if (present_[i]) ++nPresent_;
    }
    hemPresent_ = Xh_ > RhombPresentFraction;

    for (int i = 0; i <= 3; ++i) X_[i] = Xgiven_[i];
    if (!hemPresent_ && nPresent_ == 1) {
        // A single titanate: taken as exactly pure, so that traces of the
        // others below the threshold do not leave a sum short of 1.
        for (int i = 1; i <= 3; ++i)
            if (present_[i]) X_[i] = 1.0;
    }
}

void RhombOrderEnergy::prepare() {
    // Energy variables: an absent species carries neither amount nor order.
    double x[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
        if (present_[i]) x[i] = X_[i];
    const double xh = hemPresent_ ? 1.0 - x[1] - x[2] - x[3] : 0.0;

    const double T = T_;
    const double* P = P_;
    const double W1 = P[6] - mul(T, P[7]);
    const double W2 = P[8] - mul(T, P[9]);
    const double W3 = P[10] - mul(T, P[11]);
    const double K1 = P[12], K2 = P[13], K3 = P[14];
    const double V1 = P[15], V2 = P[16], V3 = P[17];
    const double Q12 = P[18], Q21 = P[19], Q13 = P[20];
    const double Q31 = P[21], Q23 = P[22], Q32 = P[23];
    const double U12 = P[24], L12 = P[25];
    const double U13 = P[26], L13 = P[27];
    const double U23 = P[28], L23 = P[29];

    // Coefficients of s_i^2 and of the order cross terms (J).
    c_[0] = 0.0;
    c_[1] = checked(2 * W1 * x[1] - 3 * W1 - 2 * K1 * xh + 2 * Q12 * x[2] + 2 * Q13 * x[3]);
    c_[2] = checked(2 * W2 * x[2] - 3 * W2 - 2 * K2 * xh + 2 * Q21 * x[1] + 2 * Q23 * x[3]);
    c_[3] = checked(2 * W3 * x[3] - 3 * W3 - 2 * K3 * xh + 2 * Q31 * x[1] + 2 * Q32 * x[2]);
    const double M12 = L12 - U12 - Q12 - Q21;
    const double M13 = L13 - U13 - Q13 - Q31;
    const double M23 = L23 - U23 - Q23 - Q32;
    const double M[4][4] = {
        {0.0, 0.0, 0.0, 0.0},
        {0.0, 0.0, M12, M13},
        {0.0, M12, 0.0, M23},
        {0.0, M13, M23, 0.0},
    };
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) M_[i][j] = M[i][j];

    // Energy of mixing, J, the part of the energy without order (the
    // order's terms are added to it in this order at each evaluation).
    E0_ = W1 * x[1] + W2 * x[2] + W3 * x[3] + V1 * x[1] * xh + V2 * x[2] * xh + V3 * x[3] * xh +
          U12 * x[1] * x[2] + U13 * x[1] * x[3] + U23 * x[2] * x[3];

    // Fe3+ sits with fraction X_h on each sublattice.
    double C = 0.0;
    if (hemPresent_) C += 2 * Xh_ * ln(Xh_);
    C0_ = C;
    prepared_ = true;
}

void RhombOrderEnergy::compute(const double s[4], double& G, Vec<Real> Grad, int& Flag) {
    if (!sumInside_) {
        Flag = -1;
        return;
    }
    for (int i = 1; i <= 3; ++i) {
        if (s[i] < 0.0 || s[i] > Xgiven_[i]) {
            Flag = -1;
            return;
        }
    }
    // The energy is defined where every site fraction it takes the logarithm
    // of is positive. With s_i >= 0 that holds for all of them as long as
    // each present titanate keeps some of its cation on sublattice B:
    // (X_i - s_i)/2 > 0. Full order of a present titanate, s_i = X_i, lies on
    // the boundary, outside; an absent titanate has no site of its own.
    for (int i = 1; i <= 3; ++i) {
        if (present_[i] && !((X_[i] - s[i]) / 2 > 0.0)) {
            Flag = -1;
            return;
        }
    }

    if (nPresent_ == 0) {
        // Hematite alone: the reference of the energy, with nothing to order.
        G = 0.0;
        Grad(1) = 0.0;
        Grad(2) = 0.0;
        Grad(3) = 0.0;
        Flag = 0;
        return;
    }
    if (!prepared_) prepare();

    double sg[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
        if (present_[i]) sg[i] = s[i];
    const double* c = c_;

    // Energy of mixing and ordering, J. For a pure titanate it reduces to
    // W_i (1 - s_i^2): W_i is disorder over full order.
    const double E = checked(E0_ + sg[1] * sg[1] * c[1] + sg[2] * sg[2] * c[2] + sg[3] * sg[3] * c[3] +
                             M_[1][2] * sg[1] * sg[2] + M_[1][3] * sg[1] * sg[3] +
                             M_[2][3] * sg[2] * sg[3]);

    // Configurational part, sum of y ln y over both sublattices (present
    // species only).
    double C = C0_;
    double lnA[4] = {0.0, 0.0, 0.0, 0.0};
    double lnB[4] = {0.0, 0.0, 0.0, 0.0};
    double tA = 0.0, tB = 0.0;
    for (int i = 1; i <= 3; ++i) {
        if (!present_[i]) continue;
        const double a = (X_[i] + s[i]) / 2;
        const double b = (X_[i] - s[i]) / 2;
        lnA[i] = ln(a);
        lnB[i] = ln(b);
        C += a * lnA[i] + b * lnB[i];
        tA += (X_[i] - s[i]) / 2;
        tB += (X_[i] + s[i]) / 2;
    }
    const double lnTA = ln(tA);
    const double lnTB = ln(tB);
    C += tA * lnTA + tB * lnTB;

    const double RT = mul(R, T_);
    G = checked(E + mul(RT, C)) / 1000.0;

    for (int i = 1; i <= 3; ++i) {
        if (!present_[i]) {
            Grad(i) = 0.0;
            continue;
        }
        double dE = 2 * sg[i] * c[i];
        for (int j = 1; j <= 3; ++j) dE += M_[i][j] * sg[j];
        const double dC = (lnA[i] - lnB[i] + lnTB - lnTA) / 2;
        Grad(i) = checked(dE + mul(RT, dC)) / 1000.0;
    }
    Flag = 0;
}

void RhombOrderEnergy::evaluate(Vec<Real> S, double& G, Vec<Real> Grad, int& Flag) {
    const double s[4] = {0.0, S(1), S(2), S(3)};
    if (haveLast_ && SameBits(s[1], lastS_[1]) && SameBits(s[2], lastS_[2]) &&
        SameBits(s[3], lastS_[3])) {
        if (lastFlag_ == 0) {
            G = lastG_;
            for (int i = 1; i <= 3; ++i) Grad(i) = lastGrad_[i];
        }
        Flag = lastFlag_;
        return;
    }
    // A fault leaves the last completed evaluation as it was.
    compute(s, G, Grad, Flag);
    haveLast_ = true;
    for (int i = 1; i <= 3; ++i) lastS_[i] = s[i];
    lastFlag_ = Flag;
    if (Flag == 0) {
        lastG_ = G;
        for (int i = 1; i <= 3; ++i) lastGrad_[i] = Grad(i);
    }
}

void RhombOrderEnergy::curvature(const double s[4], double H[4][4]) {
    if (!prepared_) prepare();
    // Ti on the two sublattices, as the energy forms them.
    double tA = 0.0, tB = 0.0;
    for (int i = 1; i <= 3; ++i) {
        if (!present_[i]) continue;
        tA += (X_[i] - s[i]) / 2;
        tB += (X_[i] + s[i]) / 2;
    }
    // d(ln y)/ds of a site fraction y = (X +- s)/2 is +-1/(2y), and the
    // configurational gradient is half a sum of such logarithms: every pair
    // of present titanates shares the Ti sites' 1/(4 tA) + 1/(4 tB), and
    // each titanate adds its own sites' 1/(4 a_i) + 1/(4 b_i).
    const double shared = div(1.0, 4 * tA) + div(1.0, 4 * tB);
    const double RT = mul(R, T_);
    for (int i = 0; i <= 3; ++i) {
        for (int j = 0; j <= 3; ++j) {
            if (!present_[i] || !present_[j]) {
                H[i][j] = 0.0;
                continue;
            }
            double d2E = M_[i][j];
            double d2C = shared;
            if (i == j) {
                d2E = 2 * c_[i];
                d2C += div(1.0, 2 * (X_[i] + s[i])) + div(1.0, 2 * (X_[i] - s[i]));
            }
            H[i][j] = checked(d2E + mul(RT, d2C)) / 1000.0;
        }
    }
}

void RhombOrder(RhombOrderEnergy& energy, Vec<Real> S, double& G, Vec<Real> Grad, int& Flag) {
    TrappedReport("RhombOrder.", [&] { energy.evaluate(S, G, Grad, Flag); });
}

void RhombOrder(Vec<Real> S, double& G, Vec<Real> Grad, Vec<Real> Params, int& Flag) {
    RhombOrderEnergy energy(Params);
    RhombOrder(energy, S, G, Grad, Flag);
}

namespace {

// A Newton step may cover at most this share of the way to full order, so
// that every present titanate keeps some of its cation on sublattice B.
constexpr double kShareToFullOrder = 0.99;
// Sufficient decrease of the line search: the energy must fall by at least
// this share of what its slope promises.
constexpr double kSufficientDecrease = 1e-4;
// Near the minimum a Newton step promises a fall of the energy below the
// rounding of its value (its terms reach some 10 kJ), while the gradient,
// formed from differences of logarithms, still shows the order short of
// the minimum: where the energy is convex and the promised fall is below
// this share of 1 kJ + |G|, the step is taken without the test of decrease.
constexpr double kBelowRounding = 1e-12;
// Done when a step moves each order parameter by no more than this share of
// its titanate's B-site fraction: Newton's convergence is quadratic, so the
// order is then exact to the arithmetic's precision.
constexpr double kConvergedStep = 1e-10;
// Bounds on the work, never reached on compositions of the solution: a
// Newton search converges in a few steps, a line search in a few halvings.
constexpr int kMaxNewtonSteps = 100;
constexpr int kMaxHalvings = 60;

// Solves (A + mu I) d = -g for the m titanates listed in moving[], with
// mu = 0 when A is positive definite there and otherwise the smallest of
// 1e-8, 1e-7, ... times A's largest diagonal element that makes it so: a
// descent direction however the energy curves. d gets 0 elsewhere. Returns
// whether A itself was positive definite (mu = 0).
bool newtonDirection(const double A[4][4], const double g[4], const int moving[3], int m, double d[4]) {
    double scale = 0.0;
    for (int a = 0; a < m; ++a) scale = std::max(scale, std::fabs(A[moving[a]][moving[a]]));
    if (scale == 0.0) scale = 1.0;
    double mu = 0.0;
    double L[3][3] = {};
    for (;;) {
        bool definite = true;
        for (int a = 0; a < m && definite; ++a) {
            for (int b = 0; b <= a; ++b) {
                double v = A[moving[a]][moving[b]] + (a == b ? mu : 0.0);
                for (int k = 0; k < b; ++k) v -= mul(L[a][k], L[b][k]);
                if (a == b) {
                    if (!(v > 0.0)) {
                        definite = false;
                        break;
                    }
                    L[a][a] = sqrt(v);
                } else {
                    L[a][b] = div(v, L[b][b]);
                }
            }
        }
        if (definite) break;
        mu = mu == 0.0 ? 1e-8 * scale : mul(10.0, mu);
    }
    // L y = -g, then L' x = y.
    double y[3];
    for (int a = 0; a < m; ++a) {
        double v = -g[moving[a]];
        for (int k = 0; k < a; ++k) v -= mul(L[a][k], y[k]);
        y[a] = div(v, L[a][a]);
    }
    for (int i = 0; i <= 3; ++i) d[i] = 0.0;
    for (int a = m - 1; a >= 0; --a) {
        double v = y[a];
        for (int k = a + 1; k < m; ++k) v -= mul(L[k][a], d[moving[k]]);
        d[moving[a]] = div(v, L[a][a]);
    }
    return mu == 0.0;
}

void findEquilibriumOrder(RhombOrderEnergy& energy, Vec<Real> S, int& Flag) {
    double G = 0.0;
    Array1<Real, 1, 3> grad;
    Flag = 0;
    energy.evaluate(S, G, grad, Flag);
    if (Flag == -1) return;

    // An absent titanate has no order of its own.
    double s[4] = {0.0, S(1), S(2), S(3)};
    int present[3], n = 0;
    for (int i = 1; i <= 3; ++i) {
        if (energy.present(i)) {
            present[n++] = i;
        } else {
            s[i] = 0.0;
            S(i) = 0.0;
        }
    }
    double g[4] = {0.0, grad(1), grad(2), grad(3)};

    for (int step = 0; step < kMaxNewtonSteps && n > 0; ++step) {
        // Order parameters held at disorder by the domain's bound: those at
        // 0 whose energy would fall only below it.
        int moving[3], m = 0;
        for (int a = 0; a < n; ++a) {
            const int i = present[a];
            if (!(s[i] == 0.0 && g[i] > 0.0)) moving[m++] = i;
        }
        if (m == 0) break;
        double H[4][4], d[4];
        energy.curvature(s, H);
        const bool convex = newtonDirection(H, g, moving, m, d);

        // A full step within the tolerance is the last: the order is then
        // exact, and the energy's change below its rounding, so it is taken
        // without the test of decrease; so is a step whose promised fall is
        // below that rounding where the energy is convex.
        bool small = true;
        double alpha = 1.0, fall = 0.0;
        for (int a = 0; a < m; ++a) {
            const int i = moving[a];
            if (std::fabs(d[i]) > kConvergedStep * (energy.fraction(i) - s[i])) small = false;
            if (d[i] > 0.0)
                alpha = std::min(alpha, div(kShareToFullOrder * (energy.fullOrder(i) - s[i]), d[i]));
            fall -= mul(g[i], d[i]);
        }
        const bool untestable = small || (convex && fall <= kBelowRounding * (1.0 + std::fabs(G)));

        bool accepted = false;
        for (int h = 0; h < kMaxHalvings && !accepted; ++h, alpha /= 2) {
            Array1<Real, 1, 3> trial;
            double t[4] = {0.0, s[1], s[2], s[3]};
            double slope = 0.0;
            for (int a = 0; a < m; ++a) {
                const int i = moving[a];
                // Below disorder lies outside the domain: the step stops at 0.
                t[i] = std::max(0.0, s[i] + mul(alpha, d[i]));
                slope += mul(g[i], t[i] - s[i]);
            }
            for (int i = 1; i <= 3; ++i) trial(i) = t[i];
            double Gt = 0.0;
            int flag = 0;
            energy.evaluate(trial, Gt, grad, flag);
            if (flag != 0) continue;
            if (!untestable && !(Gt <= G + kSufficientDecrease * slope)) continue;
            accepted = true;
            G = Gt;
            for (int i = 1; i <= 3; ++i) {
                s[i] = t[i];
                S(i) = t[i];
                g[i] = grad(i);
            }
        }
        // No step lowers the energy: the minimum to the energy's precision.
        if (!accepted || small) break;
    }
    Flag = 0;
}

}  // namespace

void RhombEquilibriumOrder(RhombOrderEnergy& energy, Vec<Real> S, int& Flag) {
    Trapped([&] { findEquilibriumOrder(energy, S, Flag); },
            [&](const Fault& f) {
                Flag = -1;
                ReportFault(f, "RhombEquilibriumOrder.");
            });
}

}  // namespace orva
