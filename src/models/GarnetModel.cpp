#include "models/GarnetModel.h"

#include "common/CheckedMath.h"
#include "common/Constants.h"

namespace orva {

namespace {

constexpr int NGarnet = 4;

// The gas constant as this model writes it, J/(mol K).
constexpr double RGarnet = 8.3143;

// Sum of the fractions above which the composition is refused, and the
// fraction above which one end-member is taken as ideal.
constexpr double kMaxFractionSum = 1.01;
constexpr double kNearlyPure = 0.99;

// W_ij = WH + WS*T + WV*(P - 1): the interaction parameter that multiplies
// X_i X_j^2 in the excess energy (J/mol, J/(mol K), J/(mol bar)). Rows and
// columns 1..4: grossular, pyrope, almandine, the fourth component.
struct Interaction {
    double WH, WS, WV;
};
// clang-format off
constexpr Interaction kW[NGarnet + 1][NGarnet + 1] = {
    {},
    {{}, {0, 0, 0},         {21627, 5.78, 0.012}, {873, 1.69, 0},  {0, 0, 0}},
    {{}, {9834, 5.78, 0.058}, {0, 0, 0},          {2117, 0, 0.07}, {12083, 7.67, 0.04}},
    {{}, {6773, 1.69, 0.03}, {695, 0, 0},          {0, 0, 0},       {539, 0, 0.04}},
    {{}, {0, 0, 0},         {12083, 7.67, 0.04},  {539, 0, 0.01},  {0, 0, 0}},
};
// clang-format on

using WMatrix = double[NGarnet + 1][NGarnet + 1];

// Ternary coefficient of the triple i, j, k: half the sum of the six binary
// parameters among them.
double ternary(const WMatrix& W, int i, int j, int k) {
    return (W[i][j] + W[j][i] + W[i][k] + W[k][i] + W[j][k] + W[k][j]) / 2.0;
}

// d(n G_ex)/dn_m for the excess energy built on W, at the fractions x(1..4):
//   (1 - 2 x_m) sum_j W_mj x_j^2 + 2 x_m (1 - x_m) sum_i W_im x_i
//   - 2 sum over ordered pairs of the others W_ij x_i x_j^2
//   + (1 - 2 x_m) sum over pairs j<k of the others C_mjk x_j x_k
//   - 2 C_ijk x_i x_j x_k for the three others.
double excessPotential(const WMatrix& W, const double (&x)[NGarnet + 1], int m) {
    int o[3];
    int n = 0;
    for (int i = 1; i <= NGarnet; ++i)
        if (i != m) o[n++] = i;

    double toM = 0.0;    // sum_j W_mj x_j^2
    double fromM = 0.0;  // sum_i W_im x_i
    for (int j = 1; j <= NGarnet; ++j) {
        if (j == m) continue;
        toM += W[m][j] * x[j] * x[j];
        fromM += W[j][m] * x[j];
    }
    double others = 0.0;  // ordered pairs among the other three
    for (int i = 1; i <= NGarnet; ++i) {
        if (i == m) continue;
        for (int j = 1; j <= NGarnet; ++j) {
            if (j == m || j == i) continue;
            others += W[i][j] * x[i] * x[j] * x[j];
        }
    }
    double withM = ternary(W, m, o[0], o[1]) * x[o[0]] * x[o[1]] +
                   ternary(W, m, o[1], o[2]) * x[o[1]] * x[o[2]] +
                   ternary(W, m, o[0], o[2]) * x[o[0]] * x[o[2]];
    double withoutM = ternary(W, o[0], o[1], o[2]) * x[o[0]] * x[o[1]] * x[o[2]];

    const double xm = x[m];
    return checked(toM * (1.0 - 2.0 * xm) + 2.0 * xm * (1.0 - xm) * fromM - 2.0 * others +
                   (1.0 - 2.0 * xm) * withM - 2.0 * withoutM);
}

}  // namespace

void ActGarnet(double Tk, double Pb, double X1, double X2, double X3, double X4, double& A1, double& A2,
               double& A3, double& A4, int& Flag) {
    Flag = 0;
    A1 = 0.0;
    A2 = 0.0;
    A3 = 0.0;
    A4 = 0.0;

    if (X1 + X2 + X3 + X4 > kMaxFractionSum) {
        Flag = -1;
        return;
    }
    // Near a pure end-member the activities are the fractions (a jump at the
    // threshold: just below it the model gives X^3 * gamma).
    if (X1 > kNearlyPure || X2 > kNearlyPure || X3 > kNearlyPure || X4 > kNearlyPure) {
        A1 = X1;
        A2 = X2;
        A3 = X3;
        A4 = X4;
        return;
    }

    const double dP = Pb - 1.0;
    WMatrix W{};
    for (int i = 1; i <= NGarnet; ++i) {
        for (int j = 1; j <= NGarnet; ++j) {
            const Interaction& p = kW[i][j];
            W[i][j] = p.WH + p.WS * Tk + p.WV * dP;
        }
    }

    const double x[NGarnet + 1] = {0.0, X1, X2, X3, X4};
    double* const act[NGarnet + 1] = {nullptr, &A1, &A2, &A3, &A4};
    const double RT = mul(RGarnet, Tk);

    // The fourth component's activity is not modelled and stays 0.
    for (int m = 1; m <= 3; ++m) {
        const double xm = x[m];
        if (!(xm > 0.0)) continue;
        const double RTlnGamma = excessPotential(W, x, m);
        *act[m] = pow(xm, 3.0) * exp(div(RTlnGamma, RT));

    }
}

}  // namespace orva
