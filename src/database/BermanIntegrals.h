// Berman-form heat capacity and its integrals from the reference temperature
// 298.15 K, shared by the end-member route and the liquid components.
//
//   Cp(T)   = K0 + K1 T^-1/2 + K2 T^-2 + K3 T^-3            J/(mol K)
//   I_H(Tu) = integral of Cp from 298.15 K to Tu              J/mol
//   I_S(Tu) = integral of Cp/T from 298.15 K to Tu            J/(mol K)
//
// and the lambda heat capacity T (L1 + L2 T)^2 of a row with a transition,
// integrated the same way. The integrals run backwards (and are negative)
// below 298.15 K; nothing is clamped.
#pragma once

#include <cmath>

#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"

namespace orva {

// The powers of one temperature that the integrals need, computed once with
// checked arithmetic: a zero temperature is a division by zero, a negative
// one an invalid square root.
struct TemperaturePowers {
    double t = 0.0;
    double invT = 0.0;      // 1/T
    double sqrtT = 0.0;     // T^1/2
    double invSqrtT = 0.0;  // T^-1/2
    double invT2 = 0.0;     // T^-2
    double invT3 = 0.0;     // T^-3
    double lnRatio = 0.0;   // ln(T / 298.15)

    explicit TemperaturePowers(double T) : t(T) {
        invT = div(1.0, T);
        sqrtT = orva::sqrt(T);
        invSqrtT = div(1.0, sqrtT);
        invT2 = invT * invT;
        invT3 = invT2 * invT;
        lnRatio = ln(div(T, TRef));
    }
};

// The same powers of the reference temperature.
inline const double kSqrtTRef = std::sqrt(TRef);
inline const double kInvTRef = 1.0 / TRef;
inline const double kInvSqrtTRef = 1.0 / std::sqrt(TRef);
inline const double kInvTRef2 = kInvTRef * kInvTRef;
inline const double kInvTRef3 = kInvTRef2 * kInvTRef;

// The numeric columns of one end-member row, read from the tables once.
struct BermanRow {
    double H0, S0, V0;
    double K0, K1, K2, K3;
    double V1, V2, V3, V4;
    double TL, Ht, L1, L2;
};

inline BermanRow LoadBermanRow(int k) {
    return BermanRow{MnrlH0(k), MnrlS0(k), MnrlV0(k), MnrlK0(k), MnrlK1(k),
                     MnrlK2(k), MnrlK3(k), MnrlV1(k), MnrlV2(k), MnrlV3(k),
                     MnrlV4(k), MnrlTLambda(k), MnrlTransH(k), MnrlL1(k), MnrlL2(k)};
}

inline double BermanCp(const BermanRow& r, const TemperaturePowers& p) {
    return r.K0 + r.K1 * p.invSqrtT + r.K2 * p.invT2 + r.K3 * p.invT3;
}

inline double BermanEnthalpyIntegral(const BermanRow& r, const TemperaturePowers& p) {
    return r.K0 * (p.t - TRef) + 2.0 * r.K1 * (p.sqrtT - kSqrtTRef) - r.K2 * (p.invT - kInvTRef) -
           (r.K3 / 2.0) * (p.invT2 - kInvTRef2);
}

inline double BermanEntropyIntegral(const BermanRow& r, const TemperaturePowers& p) {
    return r.K0 * p.lnRatio - 2.0 * r.K1 * (p.invSqrtT - kInvSqrtTRef) -
           (r.K2 / 2.0) * (p.invT2 - kInvTRef2) - (r.K3 / 3.0) * (p.invT3 - kInvTRef3);
}

// Integral from 298.15 K to Tu of the lambda heat capacity T (L1 + L2 T)^2.
inline double LambdaEnthalpyIntegral(const BermanRow& r, double Tu) {
    const double u2 = Tu * Tu, u3 = u2 * Tu, u4 = u3 * Tu;
    const double r2 = TRef * TRef, r3 = r2 * TRef, r4 = r3 * TRef;
    return r.L1 * r.L1 * (u2 - r2) / 2.0 + (2.0 / 3.0) * r.L1 * r.L2 * (u3 - r3) +
           r.L2 * r.L2 * (u4 - r4) / 4.0;
}

// Integral from 298.15 K to Tu of (L1 + L2 T)^2, the lambda heat capacity over T.
inline double LambdaEntropyIntegral(const BermanRow& r, double Tu) {
    const double u2 = Tu * Tu, u3 = u2 * Tu;
    const double r2 = TRef * TRef, r3 = r2 * TRef;
    return r.L1 * r.L1 * (Tu - TRef) + r.L1 * r.L2 * (u2 - r2) + r.L2 * r.L2 * (u3 - r3) / 3.0;
}

}  // namespace orva
