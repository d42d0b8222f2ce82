#include "engine/SolutionHessian.h"

#include <cmath>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// Finite-difference step: mol of a liquid component, or mole of end-member
// added to one mole of phase.
constexpr double kStep = 1e-7;
// Liquid-block entries below this are rounding noise of the difference.
constexpr double kNegligibleCurvature = 1e-16;

// GetActivity without the model name and site formula, which the Hessian
// never reads: scratch texts that keep their storage from call to call.
void activities(int Phase, double Tk, double Pb, Vec<Real> X, int NComp, Vec<Real> Act, int& Flag) {
    static std::string modelName, siteFormula;
    GetActivity(Phase, Tk, Pb, X, NComp, Act, Flag, modelName, siteFormula);
}

}  // namespace

namespace HessianModule {

void Hessian(int Phase, double Tk, double Pb, Vec<Real> X, Vec<Real> /*G0*/, Mat<Real> Hp, bool /*Flag*/) {
    TrappedReport("Hessian.", [&] {
        const int nc = NComponents(Phase);
        Array1<Real, 0, MaxPhaseComponents> act, Xp;
        for (int a = Hp.lbound(1); a <= Hp.ubound(1); ++a)
            for (int i = Hp.lbound(2); i <= Hp.ubound(2); ++i) Hp(a, i) = 0.0;
        const double RT = mul(R, Tk);

        for (int a = 1; a <= nc; ++a) {
            if (X(a) == 0.0) continue;
            for (int i = 1; i <= nc; ++i) {
                const double xi = X(i);
                if (xi == 0.0) continue;
                int flag = 0;
                // The trial compositions are those of one mole of phase to
                // which -h or +h mol of end-member i has been added.
                const bool central = std::fabs(xi) > 2.0 * kStep;
                if (central) {
                    X(i) = xi - kStep;
                    for (int j = 1; j <= nc; ++j) Xp(j) = X(j) / (1.0 - kStep);
                    X(i) = xi;
                } else {
                    for (int j = 1; j <= nc; ++j) Xp(j) = X(j);
                }
                activities(Phase, Tk, Pb, Xp, nc, act, flag);
                const double lower = act(a) > 0.0 ? ln(act(a)) : 0.0;

                X(i) = xi + kStep;
                for (int j = 1; j <= nc; ++j) Xp(j) = X(j) / (1.0 + kStep);
                X(i) = xi;
                activities(Phase, Tk, Pb, Xp, nc, act, flag);
                const double upper = act(a) > 0.0 ? ln(act(a)) : 0.0;

                Hp(a, i) = mul(RT, upper - lower) / (central ? 2.0 * kStep : kStep);
            }
        }
    });
}

}  // namespace HessianModule

void Hessian(DynArray2<Real>& HMatrix, Vec<Real> X, int n, double Tk, double Pb) {
    HMatrix.redim(0, n, 0, n);
    TrappedReport("Hessian.", [&] {
        // Liquid block: the perturbation changes one component's moles, so
        // every mole fraction changes with it.
        for (int b = 1; b <= NLiquidComponents; ++b) {
            if (!(X(b) > 0.0)) continue;
            for (int c = 1; c <= NLiquidComponents; ++c) {
                const double d = X(c);
                if (!(d > 0.0)) continue;
                const bool central = d > 2.0 * kStep;
                double lower;
                if (central) {
                    X(c) = d - kStep;
                    MoleFractions(X, LiquidX, 15);
                    u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
                }
                lower = LiquidMu(b);
                X(c) = d + kStep;
                MoleFractions(X, LiquidX, 15);
                u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
                const double upper = LiquidMu(b);
                X(c) = d;
                MoleFractions(X, LiquidX, 15);
                u_Liquid(b, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
                double h = checked(upper - lower) / (central ? 2.0 * kStep : kStep);
                if (std::fabs(h) < kNegligibleCurvature) h = 0.0;
                HMatrix(b, c) = h;
            }
        }

        // Phase blocks.
        Array2<Real, 0, 15, 0, 15> Hp;
        Array1<Real, 0, MaxPhaseComponents> Xp, G0;
        int k = 15;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            const int nc = NComponents(p);
            if (nc == 1) {
                ++k;  // a pure phase has no curvature of mixing
                continue;
            }
            for (int j = 1; j <= nc; ++j) {
                Xp(j) = PhaseCompX(p, j);
                G0(j) = PhaseCompG0(p, j);
            }
            HessianModule::Hessian(p, Tk, Pb, Xp, G0, Hp, true);
            for (int j = 1; j <= nc; ++j)
                for (int l = 1; l <= nc; ++l) HMatrix(k + j, k + l) = Hp(j, l);
            k += nc;
        }
        if (k != n) ErrorReport(" error in subroutine Hessian.");
    });
}

}  // namespace orva
