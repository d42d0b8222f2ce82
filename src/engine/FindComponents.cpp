#include "engine/FindComponents.h"

#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "engine/numerics/BrentMinimization.h"
#include "engine/numerics/Marquardt.h"
#include "engine/numerics/RayleighQuotient.h"
#include "models/ActivityDispatcher.h"

namespace orva {

namespace {

constexpr double kAcceptedSumOfSquares = 10.0;  // (J/mol)^2
constexpr double kNoActivity = 1e-16;            // end-member absent below this
constexpr double kCurvatureStep = 1e-6;
constexpr double kLineSumUpper = 0.9999;         // sum of the variables along the line
constexpr double kLineSumLower = 1e-7;
constexpr double kBrentTolerance = 1e-4;
constexpr double kBelowLowerBound = 0.0001;      // kept inside the bound while searching
constexpr double kFinalMargin = 0.01;            // of t inside the interval
constexpr double kMaximisingStart = 0.01;        // the maximising pass starts at 1.01 t
constexpr double kOthersAtUpperBound = 1e-6;
constexpr double kStartAffinity = 1e6;           // J/mol

using Vector = Array1<Real, 1, MaxPhaseComponents>;
using Square = Array2<Real, 1, MaxPhaseComponents, 1, MaxPhaseComponents>;

}  // namespace

void PhaseActivity(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act,
                   int& Flag) {
    // One thread only: the scratch texts grow once to the longest label and
    // are reused from then on.
    static std::string modelName;
    static std::string siteFormula;
    GetActivity(Phase, Tk, Pb, X, NComp, Act, Flag, modelName, siteFormula);
}

void FindComponents(int Phase, double Tk, double Pb, int& NVar, Vec<Real> EndAffinity,
                    Vec<Real> XStart, Vec<Real> XFree, int Status) {
    Vector s, P, a, d;
    Array2<Real, 1, MaxPhaseComponents, 1, 3> Bounds;

    auto errorExit = [&](const std::string& faultText) {
        if (Status != 0) AbortFlag = true;
        if (ReportErrors) ErrorReport(faultText + " error in subroutine FindComponents.");
    };

    auto activity = [](int phase, double tk, double pb, Vec<Real> x, int nComp, Vec<Real> act,
                       int& flag) { PhaseActivity(phase, tk, pb, x, nComp, act, flag); };

    Trapped(
        [&] {
            const double RT = mul(R, Tk);
            const bool pyroxene = Phase == LowCaPyroxenePhase || Phase == HiCaPyroxenePhase;

            // 1. Number of variables: trailing end-members absent from the
            // start drop out, except where the variables are transformed.
            NVar = NComponents(Phase) - 1;
            if (!((pyroxene || Phase == SpinelPhase) && PyxModel != 1)) {
                while (NVar >= 1 && XStart(NVar + 1) == 0.0) --NVar;
            }
            if (Phase == SpinelPhase) {
                NVar = 4;
            } else if (pyroxene) {
                if (PyxModel == 2) NVar = 2;
                if (PyxModel == 3) NVar = 6;
            }
            const int NP = NVar + 1;

            // 2. Start vector and bounds (lower, upper, mask), first from the
            // untransformed fractions.
            for (int k = 1; k <= NVar; ++k) {
                s(k) = XStart(k);
                const bool present = s(k) > 0.0;
                Bounds(k, 1) = present ? 1e-16 : 0.0;
                Bounds(k, 2) = present ? 1.0 : 0.0;
                Bounds(k, 3) = present ? 1.0 : 0.0;
            }
            Bounds(NP, 1) = -1e125;
            Bounds(NP, 2) = 1e125;
            Bounds(NP, 3) = 1.0;

            if (pyroxene && (PyxModel == 2 || PyxModel == 3)) {
                // The last end-member (fs) is folded into the first two
                // variables: y1 = di - 2 fs may be negative, y2 = hd + 2 fs
                // may exceed 1.
                const int last = PyxModel == 2 ? 4 : 8;
                const double s1 = XStart(1), s2 = XStart(2), sl = XStart(last);
                s(1) = s1 - 2.0 * sl;
                s(2) = s2 + 2.0 * sl;
                Bounds(1, 1) = -2.0;
                Bounds(2, 2) = 2.0;
                Bounds(1, 3) = (s1 == 0.0 && sl == 0.0) ? 0.0 : 1.0;
                Bounds(2, 3) = (s2 == 0.0 && sl == 0.0) ? 0.0 : 1.0;
                XStart(last) = 0.0;
            } else if (Phase == SpinelPhase) {
                // Site variables: Mg (counting Mg-titanate twice), Cr, Ti and
                // Fe3+ of the eight end-members.
                const double s1 = XStart(1), s2 = XStart(2), s3 = XStart(3), s4 = XStart(4);
                const double s6 = XStart(6), s7 = XStart(7), s8 = XStart(8);
                s(1) = s1 + 2.0 * s6 + s7 + s8;
                s(2) = s2 + s8;
                s(3) = s3 + s6;
                s(4) = s4 + s7;
                Bounds(1, 2) = 2.0;
                Bounds(1, 3) = (s1 == 0.0 && s6 == 0.0 && s7 == 0.0 && s8 == 0.0) ? 0.0 : 1.0;
                Bounds(2, 3) = (s2 == 0.0 && s8 == 0.0) ? 0.0 : 1.0;
                Bounds(3, 3) = (s3 == 0.0 && s6 == 0.0) ? 0.0 : 1.0;
                XStart(6) = 0.0;
                XStart(7) = 0.0;
                XStart(8) = 0.0;
            }
            auto lower = [&](int k) { return static_cast<double>(Bounds(k, 1)); };
            auto upper = [&](int k) { return static_cast<double>(Bounds(k, 2)); };

            int flag = 0;
            int NFixed = 0;
            double SumSq = 0.0;

            // Sum of squared residuals at the activities in a, over the
            // end-members present.
            auto sumOfSquares = [&] {
                double S = 0.0;
                for (int k = 1; k <= NP; ++k) {
                    if (a(k) > kNoActivity) {
                        const double r = mul(RT, ln(a(k))) - PhaseAffinity(Phase) + EndAffinity(k);
                        S = checked(S + mul(r, r));
                    }
                }
                return S;
            };

            // 3. First fit. XFree holds the NVar variables and nothing else.
            for (int k = XFree.lbound(); k <= XFree.ubound(); ++k) XFree(k) = 0.0;
            for (int k = 1; k <= NVar; ++k) {
                XFree(k) = s(k);
                P(k) = s(k);
            }
            P(NP) = kStartAffinity;
            Marquardt(P, Bounds, NP, NP, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity);
            for (int k = 1; k <= NVar; ++k) XFree(k) = P(k);

            // 4.
            DoEvents();
            if (HaltFlag) return;

            // 5. Acceptance test.
            flag = 0;
            PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
            PhaseAffinity(Phase) = P(NP);
            double S = sumOfSquares();
            if (S < kAcceptedSumOfSquares && flag == 0) return;

            // 6. Curvature of the mixing energy at the start; the
            // eigenvector of its smallest eigenvalue is the search line.
            {
                double sum = 0.0;
                for (int k = 1; k <= NVar; ++k) {
                    XStart(k) = s(k);
                    sum = checked(sum + s(k));
                }
                XStart(NP) = 1.0 - sum;
            }
            Square M, B;
            for (int k = 1; k <= NVar; ++k) {
                XFree(k) = s(k);
                d(k) = s(k);
                B(k, k) = 1.0;
            }
            const double h = kCurvatureStep;
            auto weightedLn = [&](int j) {
                flag = 0;
                PhaseActivity(Phase, Tk, Pb, XStart, NVar, a, flag);
                return a(j) > kNoActivity ? mul(mul(s(j), RT), ln(a(j))) : 0.0;
            };
            for (int j = 1; j <= NVar; ++j) {
                if (std::fabs(static_cast<double>(s(j))) <= 2.0 * h) continue;
                for (int i = 1; i <= NVar; ++i) {
                    if (std::fabs(static_cast<double>(s(i))) <= 2.0 * h) {
                        M(j, i) = 0.0;
                        continue;
                    }
                    XStart(i) = s(i) - h;
                    const double gMinus = weightedLn(j);
                    XStart(i) = s(i) + h;
                    const double gPlus = weightedLn(j);
                    XStart(i) = s(i);
                    // Divided by h, not 2h: the scale does not move the
                    // eigenvector.
                    M(j, i) = div(gPlus - gMinus, h);
                }
            }
            double lambda = 0.0;
            int limit = 4 * NVar * NVar;
            RQMinimization(d, M, B, lambda, NVar, limit);

            // 7. Interval of the line x(t) = s + t d: the sum of the
            // variables between 1e-7 and 0.9999, each within its bounds.
            double sigmaX = 0.0, sigmaD = 0.0;
            for (int k = 1; k <= NVar; ++k) {
                sigmaX = checked(sigmaX + s(k));
                sigmaD = checked(sigmaD + d(k));
            }
            double tMin = 0.0, tMax = 0.0;
            if (sigmaD != 0.0) {
                tMax = div(kLineSumUpper - sigmaX, sigmaD);
                tMin = div(kLineSumLower - sigmaX, sigmaD);
                if (tMin > tMax) std::swap(tMin, tMax);
            }
            for (int k = 1; k <= NVar; ++k) {
                if (s(k) == 0.0 || d(k) == 0.0) continue;
                const double tu = div(upper(k) - s(k), d(k));
                const double tl = div(lower(k) - s(k), d(k));
                if (d(k) > 0.0) {
                    tMax = std::min(tMax, tu);
                    tMin = std::max(tMin, tl);
                } else {
                    tMin = std::max(tMin, tu);
                    tMax = std::min(tMax, tl);
                }
            }
            double t = (tMin + tMax) / 2.0;
            int sigma = 1;

            // Mixing energy / RT, sum of x ln a, at x(t) (held in XFree),
            // times sigma. False when the remainder leaves [0, 1].
            auto mixingEnergy = [&](double tt, double& f) {
                for (int k = 1; k <= NVar; ++k) {
                    double x = s(k) + mul(tt, d(k));
                    if (x < lower(k) && s(k) != 0.0) x = lower(k) + kBelowLowerBound;
                    if (s(k) == 0.0) x = 0.0;
                    XFree(k) = x;
                }
                flag = 0;
                PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
                double rho = 1.0;
                f = 0.0;
                for (int k = 1; k <= NVar; ++k) {
                    if (a(k) > kNoActivity) {
                        rho -= XFree(k);
                        f = checked(f + mul(XFree(k), ln(a(k))));
                    }
                }
                if (rho > 1.0 || rho < 0.0) return false;
                if (a(NP) > kNoActivity) f = checked(f + mul(rho, ln(a(NP))));
                f = sigma * f;
                return true;
            };

            // 8. Minimise (sigma +1), and if that fit is poor, maximise
            // (sigma -1) along the line, fitting again from the point found.
            for (;;) {
                int brentFlag = 0;
                if (sigma == -1) t = t + kMaximisingStart * t;
                double f = 0.0, fBest = 0.0;
                if (!mixingEnergy(t, f)) {
                    errorExit("");
                    return;
                }
                BrentState brent;
                BrentMinimization(brent, tMin, t, tMax, f, kBrentTolerance, t, fBest, brentFlag);
                while (brentFlag == 1) {
                    if (!mixingEnergy(t, f)) {
                        errorExit("");
                        return;
                    }
                    BrentMinimization(brent, tMin, t, tMax, f, kBrentTolerance, t, fBest, brentFlag);
                }
                if (brentFlag == -2) {
                    errorExit("");
                    return;
                }

                if (t > tMax) t = tMax - kFinalMargin;
                if (t < tMin) t = tMin + kFinalMargin;
                for (int k = 1; k <= NVar; ++k) {
                    double x = s(k) + mul(t, d(k));
                    if (x < lower(k) && s(k) != 0.0) x = lower(k);
                    if (s(k) == 0.0) x = 0.0;
                    XFree(k) = x;
                    if (x > upper(k)) {
                        XFree(k) = upper(k);
                        for (int m = 1; m <= NVar; ++m)
                            if (m != k) XFree(m) = kOthersAtUpperBound;
                        break;
                    }
                }
                flag = 0;
                PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
                for (int k = 1; k <= NVar; ++k) P(k) = XFree(k);
                for (int k = 1; k <= NVar; ++k) {
                    if (P(k) < lower(k)) {
                        errorExit("");
                        return;
                    }
                }

                // The bound codes the last fit left are this fit's mask.
                Marquardt(P, Bounds, NP, NP, NFixed, SumSq, Phase, EndAffinity, Tk, Pb, activity);
                for (int k = 1; k <= NVar; ++k) XFree(k) = P(k);
                flag = 0;
                PhaseActivity(Phase, Tk, Pb, XFree, NVar, a, flag);
                PhaseAffinity(Phase) = P(NP);
                S = sumOfSquares();
                if (S < kAcceptedSumOfSquares) return;
                sigma = -sigma;
                if (sigma == 1) break;
            }

            // 9. Failure.
            PhaseAffinity(Phase) = AffinityNotEvaluated;
            if (ReportErrors) {
                const std::string text =
                    "Unable to find equilibrium components for the phase: " + PhaseName(Phase).str() +
                    "\nTry selecting a simple activity model from the menu item 'Options: "
                    "Solid Solution Models' or excluding this phase.\n   ... Continue?";
                if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Warning) == MsgResult::No)
                    HaltFlag = true;
            }
        },
        [&](const Fault& fault) { errorExit(fault.text()); });
}

}  // namespace orva
