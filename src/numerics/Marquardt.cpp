#include "numerics/Marquardt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/CheckedMath.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"

namespace orva {

namespace {

// A phase has at most MaxPhaseComponents end-members, so at most as many
// parameters (the composition variables and the affinity) and residuals.
constexpr int kMaxParams = MaxPhaseComponents;
constexpr int kMaxPacked = kMaxParams * (kMaxParams + 1) / 2;
using ParamVector = Array1<Real, 1, kMaxParams>;
using PackedMatrix = Array1<Real, 1, kMaxPacked>;

constexpr double kJacobianStep = 1e-6;   // central-difference step of a composition variable
constexpr double kNoActivity = 1e-16;    // activities at or below: end-member absent
constexpr double kAffinityColumn = 1e-7; // activities above: -1 in the affinity column

constexpr double kStartLambda = 0.0001;
constexpr double kLambdaDecrease = 0.4;  // at the start of every iteration
constexpr double kLambdaIncrease = 10.0; // after every rejected trial
constexpr double kPhi = 1.0;             // added damping of the diagonal
constexpr double kLambdaFailure = 1e50;
constexpr double kUnchanged = 1e-8;      // a parameter moving less keeps its value
constexpr double kNegligibleStep = 1e-10;
constexpr double kSumLimit = 0.999999;   // of the composition variables
constexpr double kSumShare = 0.9;        // of the remaining room a limited step uses
constexpr int kIterationsPerComponent = 30;

inline int packed(int i, int j) { return i * (i - 1) / 2 + j; }

bool isPyroxeneOrSpinel(int Phase) { return Phase == 4 || Phase == 5 || Phase == 7; }

// The composition variables must describe a possible composition of the
// phase (the spinel's first variable counts two sites).
bool compositionInRange(int Phase, const ParamVector& X, int n) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum = checked(sum + X(i));
    if (Phase == 4 || Phase == 5) return sum >= 0.0 && sum <= 1.0;
    if (Phase == 7) {
        if (X(1) != 0.0 && (X(1) < 0.0 || X(1) > 2.0)) return false;
        for (int i = 2; i <= n; ++i)
            if (X(i) != 0.0 && (X(i) < 0.0 || X(i) > 1.0)) return false;
        return sum >= 0.0 && sum <= 2.0;
    }
    for (int i = 1; i <= n; ++i)
        if (X(i) != 0.0 && (X(i) < 0.0 || X(i) > 1.0)) return false;
    return sum >= 0.0 && sum <= 1.0;
}

double sumOfSquares(const ParamVector& Res, int NR) {
    double s = 0.0;
    for (int r = 1; r <= NR; ++r) s = checked(s + mul(Res(r), Res(r)));
    return s;
}

}  // namespace

namespace {

// The residuals at Params; where given, cutOff(r) tells whether end-member
// r's residual left the sum because the model itself put its activity at
// exactly zero (a documented cut-off of the model, such as the
// orthopyroxene's third activity below 1e-5), as opposed to an activity
// that merely fell to or below kNoActivity.
void residualsAt(int NR, int NP, Vec<Real> Res, Vec<Real> Params, int& Flag, int Phase,
                 Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity, bool* cutOff) {
    Trapped(
        [&] {
            Flag = 0;
            ParamVector X, a;
            for (int i = 1; i <= NP - 1; ++i) X(i) = Params(i);
            if (!compositionInRange(Phase, X, NP - 1)) {
                Flag = -1;
                return;
            }
            activity(Phase, Tk, Pb, X, NP - 1, a, Flag);
            if (Flag == -1) return;
            const double RT = mul(MarquardtGasConstant, Tk);
            for (int r = 1; r <= NR; ++r) {
                if (a(r) > kNoActivity)
                    Res(r) = checked(mul(RT, ln(a(r))) - Params(NP) + EndAffinity(r));
                else
                    Res(r) = 0.0;
                if (cutOff) cutOff[r] = a(r) == 0.0;
            }
        },
        [&](const Fault&) { Flag = -1; });
}

}  // namespace

void MarquardtResiduals(int NR, int NP, Vec<Real> Res, Vec<Real> Params, int& Flag, int Phase,
                        Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity) {
    residualsAt(NR, NP, Res, Params, Flag, Phase, EndAffinity, Tk, Pb, activity, nullptr);
}

void MarquardtJacobian(int Phase, double Tk, double Pb, Vec<Real> Params, Mat<Real> Jac,
                       Vec<Real> /*EndAffinity*/, int NR, int NP, int& Flag,
                       ActivityModel activity) {
    Trapped(
        [&] {
            Flag = 0;
            ParamVector X, a0, a;
            double sum = 0.0;
            for (int k = 1; k <= NP - 1; ++k) {
                X(k) = Params(k);
                sum = checked(sum + Params(k));
            }
            // The perturbed evaluations pass all NP fractions; the last one
            // stays the unperturbed remainder.
            X(NP) = 1.0 - sum;
            activity(Phase, Tk, Pb, X, NP - 1, a0, Flag);
            if (Flag == -1) return;
            const double RT = mul(MarquardtGasConstant, Tk);
            auto lnActivity = [&](int r) { return a(r) > kNoActivity ? ln(a(r)) : 0.0; };
            auto small = [&](int k) { return std::fabs(static_cast<double>(Params(k))) <= 2.0 * kJacobianStep; };

            // The trial compositions depend on k alone: one pair of
            // evaluations per variable gives every row its entries.
            int firstRow = 0;
            for (int r = 1; r <= NR && firstRow == 0; ++r)
                if (a0(r) > kNoActivity) firstRow = r;
            double lower[kMaxParams + 1][kMaxParams + 1], upper[kMaxParams + 1][kMaxParams + 1];
            double afterFirst[kMaxParams + 1] = {};
            bool first = true;
            int failedAt = 0;
            for (int k = 1; k <= NP - 1 && firstRow != 0; ++k) {
                if (small(k)) continue;
                X(k) = Params(k) - kJacobianStep;
                activity(Phase, Tk, Pb, X, NP, a, Flag);
                if (Flag == -1) {
                    failedAt = k;
                    break;
                }
                for (int r = 1; r <= NR; ++r) lower[r][k] = a(r);
                if (first) {
                    for (int r = 1; r <= NR; ++r) afterFirst[r] = a(r);
                    first = false;
                }
                X(k) = Params(k) + kJacobianStep;
                activity(Phase, Tk, Pb, X, NP, a, Flag);
                if (Flag == -1) {
                    failedAt = k;
                    break;
                }
                for (int r = 1; r <= NR; ++r) upper[r][k] = a(r);
                X(k) = Params(k);
            }
            auto lnOf = [](double x) { return x > kNoActivity ? ln(x) : 0.0; };
            if (failedAt != 0) {
                // Row by row, the first row meets the failure at this
                // variable and the fit returns there.
                for (int r = 1; r < firstRow; ++r) Jac(r, NP) = a0(r) > kAffinityColumn ? -1.0 : 0.0;
                for (int k = 1; k < failedAt; ++k)
                    Jac(firstRow, k) = small(k) ? 0.0
                                                : mul(RT, lnOf(upper[firstRow][k]) - lnOf(lower[firstRow][k])) /
                                                      (2.0 * kJacobianStep);
                return;
            }
            // What a model leaves unwritten, the activity vector carries
            // over from the evaluation before. Row by row, every row after
            // the first starts from the vector as the previous row's last
            // evaluation left it: an entry that the first evaluation left at
            // 0 (written or not) while a later one set it could read
            // differently there. Then the rows are formed one by one,
            // evaluation by evaluation.
            bool carried = false;
            for (int r = firstRow + 1; r <= NR; ++r)
                if (a0(r) > kNoActivity && afterFirst[r] == 0.0 && a(r) != 0.0) carried = true;
            if (!carried) {
                for (int r = 1; r <= NR; ++r) {
                    if (a0(r) > kNoActivity)
                        for (int k = 1; k <= NP - 1; ++k)
                            Jac(r, k) = small(k) ? 0.0
                                                 : mul(RT, lnOf(upper[r][k]) - lnOf(lower[r][k])) /
                                                       (2.0 * kJacobianStep);
                    Jac(r, NP) = a0(r) > kAffinityColumn ? -1.0 : 0.0;
                }
                return;
            }
            a.clear();
            for (int r = 1; r <= NR; ++r) {
                if (a0(r) > kNoActivity) {
                    for (int k = 1; k <= NP - 1; ++k) {
                        if (std::fabs(static_cast<double>(Params(k))) <= 2.0 * kJacobianStep) {
                            Jac(r, k) = 0.0;
                            continue;
                        }
                        X(k) = Params(k) - kJacobianStep;
                        activity(Phase, Tk, Pb, X, NP, a, Flag);
                        if (Flag == -1) return;
                        const double lminus = lnActivity(r);
                        X(k) = Params(k) + kJacobianStep;
                        activity(Phase, Tk, Pb, X, NP, a, Flag);
                        if (Flag == -1) return;
                        const double lplus = lnActivity(r);
                        X(k) = Params(k);
                        Jac(r, k) = mul(RT, lplus - lminus) / (2.0 * kJacobianStep);
                    }
                }
                Jac(r, NP) = a0(r) > kAffinityColumn ? -1.0 : 0.0;
            }
        },
        [&](const Fault&) { Flag = -1; });
}

void CholeskiDecomp(Vec<Real> A, Mat<Real> Bounds, int N, int& Flag) {
    Flag = 0;
    for (int j = 1; j <= N; ++j) {
        const int q = j * (j + 1) / 2;
        if (j > 1) {
            for (int i = j; i <= N; ++i) {
                const int m = packed(i, j);
                double s = A(m);
                for (int k = 1; k <= j - 1; ++k) s = checked(s - mul(A(q - k), A(m - k)));
                A(m) = s;
            }
        }
        double c;
        if (Bounds(j, 3) > 0.0) {
            if (A(q) <= 0.0) {
                Flag = -1;
                return;
            }
            c = div(1.0, sqrt(A(q)));
        } else {
            // A fixed or held parameter: zero column, zero solution component.
            A(q) = 0.0;
            c = 0.0;
        }
        for (int i = j; i <= N; ++i) A(packed(i, j)) = mul(c, A(packed(i, j)));
    }
}

void CholeskiSolve(Vec<Real> A, Vec<Real> X, Mat<Real> Bounds, int N) {
    // Division by a diagonal element of the factor, or 0 for a parameter
    // that is not free.
    auto inverse = [&](int row, int diag) { return Bounds(row, 3) > 0.0 ? div(1.0, A(diag)) : 0.0; };
    if (N < 1) return;
    X(1) = mul(X(1), inverse(1, 1));
    for (int i = 2; i <= N; ++i) {
        double s = X(i);
        for (int j = 1; j < i; ++j) s = checked(s - mul(A(packed(i, j)), X(j)));
        X(i) = mul(s, inverse(i, i * (i + 1) / 2));
    }
    X(N) = mul(X(N), inverse(N, N * (N + 1) / 2));
    for (int i = N; i >= 2; --i) {
        for (int j = 1; j <= i - 1; ++j) X(j) = X(j) - mul(X(i), A(packed(i, j)));
        X(i - 1) = mul(X(i - 1), inverse(i - 1, i * (i - 1) / 2));
    }
}

namespace {

// Corrections of the Jacobian at fractions near zero.
void jacobianNearZero(int Phase, double Tk, double Pb, Vec<Real> Params, Mat<Real> Bounds,
                      Array2<Real, 1, kMaxParams, 1, kMaxParams>& Jac, Vec<Real> EndAffinity, int NR, int NP,
                      ActivityModel activity) {
    auto lower = [&](int i) { return static_cast<double>(Bounds(i, 1)); };
    auto upper = [&](int i) { return static_cast<double>(Bounds(i, 2)); };
    auto code = [&](int i) -> Real& { return Bounds(i, 3); };
    // The central differences give a fraction within two steps
    // of zero a zero column, yet there RT ln a changes like
    // RT/x: a fraction that a cut step put on its lower bound
    // would never move again and the fit would stop far from
    // its solution. Such a fraction gets a forward difference
    // of the residuals instead, so the fit (and the release
    // test below) sees the way back into the interval.
    for (int i = 1; i <= NP - 1; ++i) {
        const double x = Params(i);
        if (code(i) == 0.0 || x < 0.0 || x > 2.0 * kJacobianStep ||
            x + kJacobianStep > upper(i))
            continue;
        ParamVector shifted, base, ahead;
        for (int k = 1; k <= NP; ++k) shifted(k) = Params(k);
        int baseFlag = 0, aheadFlag = 0;
        MarquardtResiduals(NR, NP, base, shifted, baseFlag, Phase, EndAffinity, Tk, Pb,
                           activity);
        shifted(i) = x + kJacobianStep;
        MarquardtResiduals(NR, NP, ahead, shifted, aheadFlag, Phase, EndAffinity, Tk,
                           Pb, activity);
        if (baseFlag == -1 || aheadFlag == -1) continue;
        for (int r = 1; r <= NR; ++r)
            if (base(r) != 0.0 && ahead(r) != 0.0)
                Jac(r, i) = (ahead(r) - base(r)) / kJacobianStep;
    }
    // A variable that may be negative (the pyroxenes' di - 2 fs)
    // has no boundary at zero: its activities go smoothly
    // through it, and a zero column would hold it at zero for
    // the rest of the fit, however far its solution lies
    // beyond. It gets central differences of the residuals.
    for (int i = 1; i <= NP - 1; ++i) {
        const double x = Params(i);
        if (code(i) == 0.0 || !(lower(i) < 0.0) || std::fabs(x) > 2.0 * kJacobianStep) continue;
        ParamVector shifted, below, above;
        for (int k = 1; k <= NP; ++k) shifted(k) = Params(k);
        int belowFlag = 0, aboveFlag = 0;
        shifted(i) = x - kJacobianStep;
        MarquardtResiduals(NR, NP, below, shifted, belowFlag, Phase, EndAffinity, Tk, Pb,
                           activity);
        shifted(i) = x + kJacobianStep;
        MarquardtResiduals(NR, NP, above, shifted, aboveFlag, Phase, EndAffinity, Tk, Pb,
                           activity);
        if (belowFlag == -1 || aboveFlag == -1) continue;
        for (int r = 1; r <= NR; ++r)
            if (below(r) != 0.0 && above(r) != 0.0)
                Jac(r, i) = (above(r) - below(r)) / (2.0 * kJacobianStep);
    }
}

// The gradient g = J' Res and the packed normal matrix J'J.
void normalEquations(ParamVector& Res, Array2<Real, 1, kMaxParams, 1, kMaxParams>& Jac, int NR, int NP,
                     ParamVector& g, PackedMatrix& JTJ) {
    const int np2 = NP * (NP + 1) / 2;
    for (int p = 1; p <= NP; ++p) g(p) = 0.0;
    for (int k = 1; k <= np2; ++k) JTJ(k) = 0.0;
    for (int r = 1; r <= NR; ++r) {
        for (int p = 1; p <= NP; ++p) {
            g(p) = g(p) + mul(Res(r), Jac(r, p));
            for (int k = 1; k <= p; ++k)
                JTJ(packed(p, k)) = JTJ(packed(p, k)) + mul(Jac(r, k), Jac(r, p));
        }
    }
}

// Bound codes (column 3 of Bounds): 1 free, 0 fixed, -2 held at the lower
// bound, -1 at the upper one.
void releaseBounds(Mat<Real> Bounds, int NP, ParamVector& g) {
    auto code = [&](int i) -> Real& { return Bounds(i, 3); };
    // A parameter held at a bound is released when the descent
    // direction -g points back into its interval; otherwise it
    // stays on the bound with a zero gradient component.
    for (int i = 1; i <= NP; ++i) {
        if (code(i) == -2.0) {
            if (g(i) < 0.0)
                code(i) = 1.0;
            else
                g(i) = 0.0;
        } else if (code(i) == -1.0) {
            if (g(i) > 0.0)
                code(i) = 1.0;
            else
                g(i) = 0.0;
        }
    }
}

// The length of the trial step Delta from P0: to the first bound reached
// and, for mole fractions, within the room left for the last end-member.
double stepLength(int Phase, int NP, Mat<Real> Bounds, ParamVector& P0, ParamVector& Delta) {
    auto lower = [&](int i) { return static_cast<double>(Bounds(i, 1)); };
    auto upper = [&](int i) { return static_cast<double>(Bounds(i, 2)); };
    // Step length: stop on the first bound reached.
    double s = 1.0;
    for (int i = 1; i <= NP; ++i) {
        if (std::fabs(static_cast<double>(Delta(i))) <= kNegligibleStep) continue;
        if (Delta(i) > 0.0)
            s = std::min(s, div(upper(i) - P0(i), Delta(i)));
        else
            s = std::min(s, div(lower(i) - P0(i), Delta(i)));
    }
    if (!isPyroxeneOrSpinel(Phase)) {
        // Keep room for the last end-member.
        double sum = 0.0, sum0 = 0.0;
        for (int i = 1; i <= NP - 1; ++i) {
            sum = checked(sum + mul(s, Delta(i)));
            sum0 = checked(sum0 + P0(i));
        }
        // The limit only ever shortens a step: from a
        // start already past 0.999999 the rescaling
        // would stretch a step shrunk by the damping
        // to 0.9 of the room left, whatever the
        // damping, and no trial could be accepted.
        if (sum0 + sum > kSumLimit && sum != 0.0)
            s = std::min(s, div(mul(kSumShare * s, 1.0 - sum0), sum));
    }
    return s;
}

// The fit; false when the damping passed its limit without an accepted
// trial or a fault was trapped. A trapped fault is always reported; the
// divergence only when reportDivergence is set.
bool fit(Vec<Real> Params, Mat<Real> Bounds, int NP, int NR, int& NFixed, double& SumSq, int Phase,
         Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity, bool reportDivergence) {
    bool diverged = false;
    auto report = [](const std::string& faultText) {
        AbortFlag = true;
        if (ReportErrors)
            MsgBox(faultText + " error in subroutine Marquardt\nTry modifying input parameters",
                   MsgButtons::OK, MsgIcon::Warning);
    };
    auto fail = [&](const std::string& faultText) {
        diverged = true;
        if (reportDivergence) report(faultText);
    };
    Trapped(
        [&] {
            ParamVector Res, g, Delta, P0;
            Array2<Real, 1, kMaxParams, 1, kMaxParams> Jac;
            PackedMatrix JTJ, C, W;
            bool counted[kMaxParams + 1] = {};
            bool cutOff[kMaxParams + 1] = {};
            auto lower = [&](int i) { return static_cast<double>(Bounds(i, 1)); };
            auto upper = [&](int i) { return static_cast<double>(Bounds(i, 2)); };
            auto code = [&](int i) -> Real& { return Bounds(i, 3); };

            int flag = 0;
            MarquardtResiduals(NR, NP, Res, Params, flag, Phase, EndAffinity, Tk, Pb, activity);
            double S = sumOfSquares(Res, NR);
            int e = 1;
            int n = 0;
            double lambda = kStartLambda;

            NFixed = NP;
            for (int i = 1; i <= NP; ++i) {
                if (code(i) == 0.0) continue;
                code(i) = 1.0;
                --NFixed;
                if (Params(i) <= lower(i)) {
                    Params(i) = lower(i);
                    code(i) = -2.0;
                }
                // Coinciding bounds (or a start above the upper one) fix
                // the parameter for the whole fit.
                if (Params(i) >= upper(i)) code(i) = 0.0;
            }
            for (int i = 1; i <= NP; ++i) P0(i) = Params(i);
            e = 2;

            const int iterationLimit = kIterationsPerComponent * NComponents(Phase);
            const int np2 = NP * (NP + 1) / 2;
            for (;;) {
                ++n;
                lambda *= kLambdaDecrease;
                SumSq = S;

                MarquardtJacobian(Phase, Tk, Pb, Params, Jac, EndAffinity, NR, NP, flag, activity);
                jacobianNearZero(Phase, Tk, Pb, Params, Bounds, Jac, EndAffinity, NR, NP, activity);
                normalEquations(Res, Jac, NR, NP, g, JTJ);
                for (int k = 1; k <= np2; ++k) C(k) = JTJ(k);
                // The residuals counted at the point the trials start from.
                for (int r = 1; r <= NR; ++r) counted[r] = Res(r) != 0.0;
                for (int i = 1; i <= NP; ++i) P0(i) = Params(i);

                releaseBounds(Bounds, NP, g);

                for (;;) {
                    bool accepted = false;
                    for (int k = 1; k <= np2; ++k) W(k) = C(k);
                    for (int i = 1; i <= NP; ++i) {
                        const int d = i * (i + 1) / 2;
                        W(d) = mul(1.0 + lambda, C(d)) + mul(lambda, kPhi);
                        Delta(i) = -g(i);
                    }
                    CholeskiDecomp(W, Bounds, NP, flag);
                    if (flag != -1) {
                        CholeskiSolve(W, Delta, Bounds, NP);
                        double dg = 0.0;
                        for (int i = 1; i <= NP; ++i) {
                            if (code(i) != 1.0) Delta(i) = 0.0;
                            dg = checked(dg + mul(Delta(i), g(i)));
                        }
                        if (!(dg > 0.0)) {
                            const double s = stepLength(Phase, NP, Bounds, P0, Delta);
                            double D = 0.0;
                            int U = 0;
                            for (int i = 1; i <= NP; ++i) {
                                if (code(i) == 0.0) continue;
                                Params(i) = P0(i) + mul(s, Delta(i));
                                const double moved = Params(i) - P0(i);
                                D = checked(D + mul(moved, moved));
                                if (std::fabs(moved) < kUnchanged) {
                                    Params(i) = P0(i);
                                    ++U;
                                }
                            }
                            if (U == NP - NFixed) return;
                            if (D < sqrt(MachEps) && e > 2) return;
                            ++e;
                            residualsAt(NR, NP, Res, Params, flag, Phase, EndAffinity, Tk, Pb,
                                        activity, cutOff);
                            if (flag != -1) {
                                S = sumOfSquares(Res, NR);
                                accepted = S < SumSq;
                                // A trial that only looks better because it
                                // pushed an end-member's activity below the
                                // cut-off, so that its residual left the sum,
                                // is no better fit: compare like with like.
                                // An activity that the model itself sets to
                                // zero below its own cut-off is the model's
                                // answer, not an artefact of the trial: the
                                // fit must be free to cross that cut-off,
                                // or a pyroxene whose third end-member is
                                // scarce could never reach its solution.
                                for (int r = 1; r <= NR; ++r)
                                    if (counted[r] && Res(r) == 0.0 && !cutOff[r]) accepted = false;
                            }
                        }
                    }
                    if (accepted) break;
                    lambda *= kLambdaIncrease;
                    if (lambda > kLambdaFailure) {
                        fail("");
                        return;
                    }
                    if (lambda <= MachEps / 100.0) lambda = MachEps;
                }

                for (int i = 1; i <= NP; ++i) {
                    if (code(i) <= 0.0) continue;
                    if (Params(i) - lower(i) <= mul(std::fabs(lower(i)) + MachEps, MachEps)) code(i) = -2.0;
                    if (upper(i) - Params(i) <= mul(std::fabs(upper(i)), MachEps * MachEps)) code(i) = -1.0;
                }
                for (int i = 1; i <= NP; ++i) P0(i) = Params(i);
                if (n > iterationLimit) return;
            }
        },
        [&](const Fault& f) {
            diverged = true;
            report(f.text());
        });
    return !diverged;
}

}  // namespace

void Marquardt(Vec<Real> Params, Mat<Real> Bounds, int NP, int NR, int& NFixed, double& SumSq,
               int Phase, Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity) {
    fit(Params, Bounds, NP, NR, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity, true);
}

bool MarquardtFit(Vec<Real> Params, Mat<Real> Bounds, int NP, int NR, int& NFixed, double& SumSq,
                  int Phase, Vec<Real> EndAffinity, double Tk, double Pb, ActivityModel activity) {
    return fit(Params, Bounds, NP, NR, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity, false);
}

}  // namespace orva
