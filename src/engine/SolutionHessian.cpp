#include "engine/SolutionHessian.h"

#include <algorithm>
#include <cmath>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "engine/Unknowns.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// Finite-difference step: mol of a liquid component, or mole of end-member
// added to one mole of phase.
constexpr double kStep = 1e-7;
// A liquid component is never stepped by more than this share of its
// amount. The quadratic step targets absolute amounts and so leans on the
// liquid block times the amounts being zero (Gibbs-Duhem): a curvature that
// is off by a share e moves the component's potential, as the step sees
// it, by about e RT. A central difference over +-h of a component of d mol
// is too steep by (h/d)^2/3, a forward one too flat by about h/(2d): with
// h = 1e-7 mol and the chromium of a komatiite's last liquid at 2e-7 mol
// (its spinel holding nearly all of it) that is kilojoules, and the spinel
// is written tens of joules off saturation, listed yet not settled.
constexpr double kLeastStepShare = 1e-3;
// Liquid-block entries below this are rounding noise of the difference.
constexpr double kNegligibleCurvature = 1e-16;
// A phase holding less than this (mol) keeps the curvature of one mole: its
// amount is no guide to its curvature (a seed, or amounts cancelling
// through an end-member that may go negative).
constexpr double kLeastPhaseAmount = 1e-12;

}  // namespace

namespace HessianModule {

void Hessian(int Phase, double Tk, double Pb, Vec<Real> X, Mat<Real> Hp) {
    TrappedReport("Hessian.", [&] {
        const int nc = NComponents(Phase);
        Array1<Real, 0, MaxPhaseComponents> act, Xp;
        for (int a = Hp.lbound(1); a <= Hp.ubound(1); ++a)
            for (int i = Hp.lbound(2); i <= Hp.ubound(2); ++i) Hp(a, i) = 0.0;
        const double RT = mul(R, Tk);

        // The trial compositions are those of one mole of phase to which -h
        // or +h mol of end-member i has been added.
        auto lowerPoint = [&](int i, bool central) {
            const double xi = X(i);
            if (central) {
                X(i) = xi - kStep;
                for (int j = 1; j <= nc; ++j) Xp(j) = X(j) / (1.0 - kStep);
                X(i) = xi;
            } else {
                for (int j = 1; j <= nc; ++j) Xp(j) = X(j);
            }
        };
        auto upperPoint = [&](int i) {
            const double xi = X(i);
            X(i) = xi + kStep;
            for (int j = 1; j <= nc; ++j) Xp(j) = X(j) / (1.0 + kStep);
            X(i) = xi;
        };
        auto logActivity = [](double a) { return a > 0.0 ? ln(a) : 0.0; };
        auto entry = [&](double upper, double lower, bool central) {
            return mul(RT, upper - lower) / (central ? 2.0 * kStep : kStep);
        };

        // The trial compositions depend on i alone: one pair of evaluations
        // gives the activities of every end-member a at them.
        double lowerAct[MaxPhaseComponents + 1][MaxPhaseComponents + 1];
        double upperAct[MaxPhaseComponents + 1][MaxPhaseComponents + 1];
        double afterFirst[MaxPhaseComponents + 1];
        bool first = true;
        for (int i = 1; i <= nc; ++i) {
            if (X(i) == 0.0) continue;
            int flag = 0;
            lowerPoint(i, std::fabs(X(i)) > 2.0 * kStep);
            GetActivityValues(Phase, Tk, Pb, Xp, nc, act, flag);
            // A fault the evaluation reported ends the block: the trial
            // points after it would meet it again, each with its message.
            if (AbortFlag) return;
            for (int a = 1; a <= nc; ++a) lowerAct[a][i] = act(a);
            if (first) {
                for (int a = 1; a <= nc; ++a) afterFirst[a] = act(a);
                first = false;
            }
            upperPoint(i);
            GetActivityValues(Phase, Tk, Pb, Xp, nc, act, flag);
            if (AbortFlag) return;
            for (int a = 1; a <= nc; ++a) upperAct[a][i] = act(a);
        }

        // What a model leaves unwritten, the activity vector carries over
        // from the evaluation before. Row by row, every row after the first
        // starts from the vector as the previous row's last evaluation left
        // it: an entry that the first evaluation left at 0 (written or not)
        // while a later one set it could read differently there. Then the
        // block is formed row by row, evaluation by evaluation.
        bool carried = false;
        bool firstRow = true;
        for (int a = 1; a <= nc; ++a) {
            if (X(a) == 0.0) continue;
            if (!firstRow && afterFirst[a] == 0.0 && act(a) != 0.0) carried = true;
            firstRow = false;
        }
        if (!carried) {
            for (int a = 1; a <= nc; ++a) {
                if (X(a) == 0.0) continue;
                for (int i = 1; i <= nc; ++i) {
                    if (X(i) == 0.0) continue;
                    Hp(a, i) = entry(logActivity(upperAct[a][i]), logActivity(lowerAct[a][i]),
                                     std::fabs(X(i)) > 2.0 * kStep);
                }
            }
            return;
        }

        act.clear();
        for (int a = 1; a <= nc; ++a) {
            if (X(a) == 0.0) continue;
            for (int i = 1; i <= nc; ++i) {
                if (X(i) == 0.0) continue;
                int flag = 0;
                const bool central = std::fabs(X(i)) > 2.0 * kStep;
                lowerPoint(i, central);
                GetActivityValues(Phase, Tk, Pb, Xp, nc, act, flag);
                const double lower = logActivity(act(a));
                upperPoint(i);
                GetActivityValues(Phase, Tk, Pb, Xp, nc, act, flag);
                const double upper = logActivity(act(a));
                Hp(a, i) = entry(upper, lower, central);
            }
        }
    });
}

}  // namespace HessianModule

void Hessian(DynArray2<Real>& HMatrix, Vec<Real> X, int n, double Tk, double Pb) {
    HMatrix.redim(0, n, 0, n);
    TrappedReport("Hessian.", [&] {
        // Liquid block: dmu_b/dn_c by differences of the liquid model, one
        // component's moles perturbed at a time (so every mole fraction
        // changes with it). One evaluation of all potentials per perturbed
        // point serves every b: the model computes each component's
        // potential by the same formula whichever components it is asked
        // for, so the entries are those of perturbing and evaluating (b, c)
        // pair by pair.
        Array1<int, 1, NLiquidComponents> present;
        int np = 0;
        for (int c = 1; c <= NLiquidComponents; ++c)
            if (X(c) > 0.0) present(++np) = c;
        if (np > 0) {
            Array1<Real, 1, NLiquidComponents> frac0, mu0, s0, h0, frac, muLower, muUpper, sTrial, hTrial;
            MoleFractions(X, frac0, NLiquidComponents);
            u_Liquid(0, frac0, mu0, s0, h0, Tk, Pb);
            // A fault the liquid model reported ends the matrix: the trial
            // points after it would meet it again, each with its message.
            if (AbortFlag) return;
            for (int ic = 1; ic <= np; ++ic) {
                const int c = present(ic);
                const double d = X(c);
                // Central differences throughout: the step is at most a
                // thousandth of the amount.
                const double step = std::min(kStep, kLeastStepShare * d);
                X(c) = d - step;
                MoleFractions(X, frac, NLiquidComponents);
                u_Liquid(0, frac, muLower, sTrial, hTrial, Tk, Pb);
                if (AbortFlag) {
                    X(c) = d;
                    return;
                }
                X(c) = d + step;
                MoleFractions(X, frac, NLiquidComponents);
                u_Liquid(0, frac, muUpper, sTrial, hTrial, Tk, Pb);
                X(c) = d;
                if (AbortFlag) return;
                for (int ib = 1; ib <= np; ++ib) {
                    const int b = present(ib);
                    double h = checked(muUpper(b) - muLower(b)) / (2.0 * step);
                    if (std::fabs(h) < kNegligibleCurvature) h = 0.0;
                    HMatrix(b, c) = h;
                }
            }
            // The liquid is left as the model gives it at the point.
            for (int k = 1; k <= NLiquidComponents; ++k) LiquidX(k) = frac0(k);
            for (int i = 1; i <= np; ++i) {
                const int b = present(i);
                LiquidMu(b) = mu0(b);
                LiquidPartialS(b) = s0(b);
                LiquidPartialH(b) = h0(b);
            }
        }

        // Phase blocks.
        Array2<Real, 0, MaxPhaseComponents, 0, MaxPhaseComponents> Hp;
        Array1<Real, 0, MaxPhaseComponents> Xp;
        int k = NLiquidComponents;  // the last entry laid out so far
        for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases)) {
            const int p = b.phase;
            const int nc = b.count;
            k = b.Unknown(nc);
            if (nc == 1) continue;  // a pure phase has no curvature of mixing
            for (int j = 1; j <= nc; ++j) Xp(j) = PhaseCompX(p, j);
            HessianModule::Hessian(p, Tk, Pb, Xp, Hp);
            if (AbortFlag) return;
            // The block is the curvature of one mole of the phase; the
            // system's Gibbs energy curves as 1/N times it for N moles of
            // the phase (adding dn of an end-member to N moles changes the
            // mole fractions by dn/N). Taken for one mole whatever the
            // amount, it is 20 to 200 times too flat for a phase of a few
            // grams, and the Newton iteration then crawls linearly instead
            // of converging, running its cycles into their iteration limit.
            double amount = 0.0;
            for (int j = 1; j <= nc; ++j) amount = checked(amount + X(b.Unknown(j)));
            const double perMole = amount > kLeastPhaseAmount ? div(1.0, amount) : 1.0;
            for (int j = 1; j <= nc; ++j)
                for (int l = 1; l <= nc; ++l) HMatrix(b.Unknown(j), b.Unknown(l)) = mul(perMole, Hp(j, l));
        }
        if (k != n) ErrorReport(" error in subroutine Hessian.");
    });
}

}  // namespace orva
