// The spinel activity model's energy polynomial, which the activities and
// the ordering's energy both read.
#pragma once

namespace orva {

// End-members in the component order of the spinel phase and of the outputs
// of ActSpinel: spn MgAl2O4, cmt FeCr2O4, usp Fe2TiO4, mt Fe3O4, hrcn FeAl2O4,
// mgtnt Mg2TiO4, mgfer MgFe2O4, mgcmt MgCr2O4.
inline constexpr int NSpinelEndmembers = 8;

// Variables of the energy polynomial, in this order: Xmg, Xcr, Xti, Xfe3,
// sMg, sAl, sCr, sFe3.
inline constexpr int NSpinelVariables = 8;

// The energy polynomial M_i(v) = c_i + sum_k l_ik v_k + q(v), kcal/mol, with
// q(v) = sum over j <= k of Q_jk v_j v_k, the same for every end-member.
// i is the end-member (1..8), j and k the variables (1..8).
double SpinelConstantCoef(int i);
double SpinelLinearCoef(int i, int k);
double SpinelQuadraticCoef(int j, int k);  // 0 for j > k

// The tables themselves, 0-based, for the model's inner loops.
// c_i, kcal/mol.
inline constexpr double kSpinelConstant[NSpinelEndmembers] = {-6.45, -8.7, 20.8, 10.0, -4.2, 20.55, 12.0, -10.95};

// l_ik, kcal/mol; rows spn..mgcmt, columns Xmg, Xcr, Xti, Xfe3, sMg, sAl, sCr, sFe3.
// Each row is -H n_i, H the Hessian of q and n_i the end-member's coordinates.
inline constexpr double kSpinelLinear[NSpinelEndmembers][NSpinelVariables] = {
    {4.1, -3.6, -2.7, 8.85, 0.45, -0.45, 4.85, -12.7},          // spn
    {9.55, -14.3, -22.1, -11.3, 1.6, -9.9, -8.3, -11.7},        // cmt
    {9.875, -18.3, -41.6, -24.8, 0.325, -12.9, -3.8, -5.7},     // usp
    {8.5, -20.0, -24.8, -20.0, 0.45, -0.1, 8.7, -1.7},          // mt
    {7.3, 0.7, -12.9, -0.1, 1.25, -9.0, -10.6, -9.1},           // hrcn
    {3.475, -22.6, -21.85, -7.8, 0.325, 1.7, 19.6, -10.0},      // mgtnt
    {5.3, -20.0, -15.25, -11.95, 1.25, 5.95, 16.65, -2.4},      // mgfer
    {6.35, -18.6, -11.9, -2.35, 0.8, -1.35, 7.15, -15.3},       // mgcmt
};

// Q_jk, kcal/mol, upper triangle (a diagonal entry multiplies the square).
inline constexpr double kSpinelQuadratic[NSpinelVariables][NSpinelVariables] = {
    // Xmg   Xcr    Xti     Xfe3   sMg     sAl    sCr    sFe3
    {1.6, 2.15, -9.875, -8.5, 0.0, -7.3, -11.7, 2.15},  // Xmg
    {0.0, 10.0, 18.3, 20.0, 2.15, -0.7, -5.7, -6.3},    // Xcr
    {0.0, 0.0, 20.8, 24.8, -0.325, 12.9, 3.8, 5.7},     // Xti
    {0.0, 0.0, 0.0, 10.0, -0.45, 0.1, -8.7, 1.7},       // Xfe3
    {0.0, 0.0, 0.0, 0.0, 0.4, -1.25, -3.75, 1.45},      // sMg
    {0.0, 0.0, 0.0, 0.0, 0.0, 4.5, 10.6, 9.1},          // sAl
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7.0, 18.0},          // sCr
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},           // sFe3
};

// q(v) at the variables v, in the order above.
inline double SpinelQuadraticPart(const double (&v)[NSpinelVariables]) {
    double q = 0.0;
    for (int j = 0; j < NSpinelVariables; ++j)
        for (int k = j; k < NSpinelVariables; ++k) q += kSpinelQuadratic[j][k] * v[j] * v[k];
    return q;
}

}  // namespace orva
