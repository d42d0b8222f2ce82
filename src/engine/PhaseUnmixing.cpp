#include "engine/PhaseUnmixing.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "engine/EndmemberStandardStates.h"
#include "engine/FindComponents.h"
#include "models/FeldsparModel.h"
#include "models/LiquidModel.h"
#include "numerics/VarMet.h"

namespace orva {

namespace {

constexpr double kReferenceStep = 1e-8;     // gradient of Gmix at the reference
constexpr double kDependentCutoff = 1e-8;   // of the dependent reference fraction
constexpr double kVarMetTolerance = 1e-4;
constexpr double kNoTrial = 1e12;           // G before any trial is accepted
constexpr double kStopDistance = 1e-7;      // an accepted D at or below ends the search
constexpr double kObjectiveStep = 1e-6;     // central differences in MinGrad
constexpr double kNoActivity = 1e-16;

using Vector = Array1<Real, 1, MaxPhaseComponents>;

// The logarithm of each slot's last activity. The unmixing search's
// difference quotients move two fractions at a time, so an ideal phase's
// other activities (and any activity that does not move) repeat from one
// evaluation to the next; a slot's logarithm is reused for that very
// activity only, bit for bit.
class SlotLogs {
public:
    double operator()(int i, double a) {
        const auto bits = std::bit_cast<std::uint64_t>(a);
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.known || s.bits != bits) {
            s.value = ln(a);
            s.bits = bits;
            s.known = true;
        }
        return s.value;
    }

private:
    struct Slot {
        bool known = false;
        std::uint64_t bits = 0;
        double value = 0.0;
    };
    std::array<Slot, MaxPhaseComponents + 1> slots_;
};

SlotLogs gmixingLogs;

// Phases whose activity model is a Gibbs energy's: the second liquid, and
// the feldspars under the ternary model.
bool slopesFromPotentials(int Phase) {
    if (Phase == Liquid2Phase) return true;
    return (Phase == PlagioclasePhase || Phase == AlkaliFeldsparPhase) && !IdealModel(Phase);
}

// A pyroxene under the quadrilateral model. Its activities are the partial
// derivatives of its Gibbs energy: the order parameters sit at the energy's
// minimum, where the energy does not move with them, and ferrosilite's
// potential is the reciprocal reaction's. Away from the edges, that is:
// where an end-member is absent its activity is left 0, and a pyroxene
// without calcium is the orthopyroxene model's.
bool quadrilateralPyroxene(int Phase) {
    if (PyxModel != 2) return false;
    if (Phase == HiCaPyroxenePhase) return !IdealModel(HiCaPyroxenePhase);
    return Phase == LowCaPyroxenePhase;
}

// Whether the activities of the phase at the full composition X (N
// fractions) are those of its model's Gibbs energy, a_i = exp((mu_i -
// G0_i)/RT) with mu_i its partial molar energies: the ternary feldspar away
// from the fractions where its activities are the fractions themselves,
// the quadrilateral pyroxene where every end-member is present. (The second
// liquid's always are.)
bool activitiesFromEnergy(int Phase, Vec<Real> X, int N) {
    if (quadrilateralPyroxene(Phase)) {
        for (int i = 1; i <= N; ++i)
            if (!(X(i) > 0.0 && X(i) < 1.0)) return false;
        return true;
    }
    if (Phase == Liquid2Phase || !slopesFromPotentials(Phase)) return false;
    // The ternary route of the activity model: an, ab and the rest as or.
    if (NComponents(Phase) != 3 || N < 2) return false;
    return TernaryFeldsparActivitiesFromEnergy(X(1), X(2), 1.0 - X(1) - X(2));
}

// The mixing energy Gmix at X over end-members 1..N into G. With rtLnA, and
// where the activities are those of the model's Gibbs energy, also RT ln a_i
// of each end-member of positive activity (0 for the others), and true:
// from these the slopes of the mixing energy follow exactly.
//
// The liquid model gives RT ln a_i of the second liquid as mu_i - G0_i
// itself: its activities' exponentials and their logarithms are left out.
// Like the activity model, it evaluates nothing at a point with a fraction
// outside [0, 1] unless the phase is marked ideal (G = 0, no terms).
bool mixingEnergy(int Phase, double Tk, double Pb, Vec<Real> X, int N, double& G, Vector* rtLnA) {
    G = 0.0;
    if (rtLnA) rtLnA->clear();
    if (Phase == Liquid2Phase) {
        if (!IdealModel(Liquid2Phase)) {
            for (int i = 1; i <= N; ++i)
                if (!(X(i) >= 0.0) || X(i) > 1.0) return false;
        }
        Array1<Real, 1, NLiquidComponents> mu, partialS, partialH;
        u_Liquid(0, X, mu, partialS, partialH, Tk, Pb);
        for (int i = 1; i <= N; ++i) {
            if (!(X(i) > 0.0)) continue;
            const double t = checked(mu(i) - LiquidG0(i));
            if (rtLnA) (*rtLnA)(i) = t;
            G = checked(G + mul(X(i), t));
        }
        return rtLnA != nullptr;
    }
    // Room for every end-member a model may write, whatever N is.
    Vector act;
    int flag = 0;
    PhaseActivity(Phase, Tk, Pb, X, N, act, flag);
    const double RT = mul(R, Tk);
    bool exact = rtLnA && activitiesFromEnergy(Phase, X, N);
    for (int i = 1; i <= N; ++i) {
        if (!(act(i) > 0.0)) {
            // An end-member present without an activity (the model did not
            // evaluate it) leaves no potential to take its slope from.
            if (X(i) > 0.0) exact = false;
            continue;
        }
        const double lnA = gmixingLogs(i, act(i));
        G = checked(G + mul(mul(RT, X(i)), lnA));
        if (exact) (*rtLnA)(i) = mul(RT, lnA);
    }
    return exact;
}

// Tangent-plane distance at the full composition Y (n + 1 fractions). With
// rtLnA, also the terms RT ln a of the end-members there, where the model
// gives them exactly (exact set true).
double tangentPlaneDistance(int Phase, double Tk, double Pb, int n, Vector& Y, Vec<Real> Params,
                            Vector* rtLnA = nullptr, bool* exact = nullptr) {
    double gmix = 0.0;
    bool terms = false;
    TrappedReport("Gmixing.", [&] { terms = mixingEnergy(Phase, Tk, Pb, Y, n + 1, gmix, rtLnA); });
    if (exact) *exact = terms;
    double plane = 0.0;
    for (int k = 1; k <= n; ++k) plane = checked(plane + mul(Y(k) - Params(k), Params(n + k)));
    return checked(gmix - Params(2 * n + 1) - plane);
}

// A partner phase that the unmixing does not form: as if it could not be
// made from the bulk (the rows cleared, affinity not evaluated).
void partnerNotFormed(int m) {
    PhaseAffinity(m) = AffinityNotEvaluated;
    Assemblage.rows(m).ClearForEvaluation();
}

}  // namespace

void Gmixing(int Phase, double Tk, double Pb, Vec<Real> X, double& G, int N) {
    TrappedReport("Gmixing.", [&] { mixingEnergy(Phase, Tk, Pb, X, N, G, nullptr); });
}

namespace {

// One evaluation of the distance at a point: its value and, where the model
// gives them exactly, RT ln a of the end-members there.
struct Evaluation {
    double F = 0.0;
    bool exact = false;
    Vector rtLnA;
};

// MinGrad. With known, the evaluation at X is taken from it instead of
// being made again; otherwise the one made is left in made, when given.
//
// Where the activities are those of the model's Gibbs energy (the second
// liquid; the ternary feldspar away from its trace and near-pure
// fractions; the quadrilateral pyroxene with every end-member present),
// the slopes are exact: along the composition space, where a
// step in X_l is taken up by the dependent fraction W, the mixing energy
// changes by RT ln a_l - RT ln a_W (the changes of the activities cancel,
// Gibbs-Duhem), which one evaluation of the model gives for every l.
// Elsewhere, and with the dependent end-member absent, central differences.
void minGrad(int Phase, double Tk, double Pb, int N, Vec<Real> X, double& F, Vec<Real> Grad,
             Vec<Real> Params, int Mode, int& Flag, const Evaluation* known, Evaluation* made) {
    TrappedReport("MinGrad.", [&] {
        Flag = 0;
        // Only a composition can be evaluated: every fraction, the last
        // (dependent) one included, in [0, 1].
        double sum = 0.0;
        for (int k = 1; k <= N; ++k) {
            if (!(X(k) >= 0.0 && X(k) <= 1.0)) {
                Flag = -1;
                return;
            }
            sum = checked(sum + X(k));
        }
        const double W = 1.0 - sum;
        if (!(W >= 0.0 && W <= 1.0 && sum >= 0.0 && sum <= 1.0)) {
            Flag = -1;
            return;
        }
        Vector Z, Y;
        for (int k = 1; k <= N; ++k) Z(k) = X(k);
        Z(N + 1) = W;

        Evaluation here;
        if (known) {
            here = *known;
        } else {
            here.F = tangentPlaneDistance(Phase, Tk, Pb, N, Z, Params, &here.rtLnA, &here.exact);
            if (made) *made = here;
        }
        F = here.F;
        if (Mode == -1) return;

        const double h = kObjectiveStep;
        if (here.exact && W > 0.0) {
            for (int l = 1; l <= N; ++l)
                Grad(l) = X(l) > 2.0 * h ? checked(here.rtLnA(l) - here.rtLnA(N + 1) - Params(N + l)) : 0.0;
            Flag = 0;
            return;
        }

        // The gradient of F as a function of X(1..N): each step in X_l is
        // taken up by the dependent fraction W, so every point evaluated is
        // a composition. Backward when W has no room for the forward step.
        for (int l = 1; l <= N; ++l) {
            Grad(l) = 0.0;
            if (!(X(l) > 2.0 * h)) continue;
            for (int k = 1; k <= N + 1; ++k) Y(k) = Z(k);
            Y(l) = X(l) - h;
            Y(N + 1) = W + h;
            const double fMinus = tangentPlaneDistance(Phase, Tk, Pb, N, Y, Params);
            if (W > h) {
                Y(l) = X(l) + h;
                Y(N + 1) = W - h;
                const double fPlus = tangentPlaneDistance(Phase, Tk, Pb, N, Y, Params);
                Grad(l) = (fPlus - fMinus) / (2.0 * h);
            } else {
                Grad(l) = (F - fMinus) / h;
            }
        }
        Flag = 0;
    });
}

// VarMet asks for the gradient at each point it accepts, right after
// evaluating the value there. The evaluation of the last point is kept for
// that request: the objective is a function of the point alone during one
// unmixing test. Not after a fault was reported (AbortFlag), which a second
// evaluation would report again.
class LastValue {
public:
    void objective(int index, double tk, double pb, int n, Vec<Real> x, double& f, Vec<Real> grad,
                   Vec<Real> params, int mode, int& flag) {
        const bool same = known_ && n == n_ && !AbortFlag && samePoint(n, x);
        if (mode != -1 && same) {
            minGrad(index, tk, pb, n, x, f, grad, params, mode, flag, &last_, nullptr);
            return;
        }
        minGrad(index, tk, pb, n, x, f, grad, params, mode, flag, nullptr, &last_);
        known_ = flag == 0 && !AbortFlag;
        if (known_) {
            n_ = n;
            for (int k = 1; k <= n; ++k) x_[static_cast<std::size_t>(k)] = std::bit_cast<std::uint64_t>(double(x(k)));
        }
    }

private:
    bool samePoint(int n, Vec<Real> x) const {
        for (int k = 1; k <= n; ++k)
            if (x_[static_cast<std::size_t>(k)] != std::bit_cast<std::uint64_t>(double(x(k)))) return false;
        return true;
    }
    bool known_ = false;
    int n_ = 0;
    std::array<std::uint64_t, MaxPhaseComponents + 1> x_{};
    Evaluation last_;
};

using PlaneParams = Array1<Real, 1, 2 * MaxPhaseComponents + 1>;

// The tangent plane of the mixing energy at the reference Xr, handed to the
// objective through the parameter vector: Params(1..n) the reference,
// Params(n + 1..2n) the slopes, Params(2n + 1) the energy there.
void tangentPlane(int Phase, double Tk, double Pb, int NC, int n, Vector& Xr, PlaneParams& Params) {
    double Gr = 0.0;
    // Exact slopes, as in the objective, where the reference is a
    // composition with its dependent end-member present.
    Vector rtLnA, Y;
    bool exactSlopes = false;
    bool composition = Xr(n + 1) > 0.0;
    for (int k = 1; k <= NC && composition; ++k) composition = Xr(k) >= 0.0 && Xr(k) <= 1.0;
    TrappedReport("Gmixing.",
                  [&] { exactSlopes = mixingEnergy(Phase, Tk, Pb, Xr, NC, Gr, composition ? &rtLnA : nullptr); });
    const double eps = kReferenceStep;
    // The plane's slopes are the derivatives of Gmix along the composition
    // space of the distance D, whose dependent fraction n + 1 takes up each
    // step.
    for (int k = 1; k <= n; ++k) {
        double g = 0.0;
        if (exactSlopes) {
            if (Xr(k) > 2.0 * eps) g = checked(rtLnA(k) - rtLnA(n + 1));
        } else if (std::fabs(static_cast<double>(Xr(k))) > 2.0 * eps) {
            for (int j = 1; j <= NC; ++j) Y(j) = Xr(j);
            double gMinus = 0.0, gPlus = 0.0;
            Y(k) = Xr(k) - eps;
            Y(n + 1) = Xr(n + 1) + eps;
            Gmixing(Phase, Tk, Pb, Y, gMinus, NC);
            Y(k) = Xr(k) + eps;
            Y(n + 1) = Xr(n + 1) - eps;
            Gmixing(Phase, Tk, Pb, Y, gPlus, NC);
            g = (gPlus - gMinus) / (2.0 * eps);
        }
        Params(k) = Xr(k);
        Params(n + k) = g;
    }
    Params(2 * n + 1) = Gr;
}

// The search for the second composition X2 furthest below the tangent
// plane: one variable-metric search from near each end-member present.
// G: the least distance accepted; Dist: the squared distance from the
// reference of the last search. False after a search's fault (reported).
bool searchBelowPlane(int Phase, double Tk, double Pb, int NC, int n, const Vector& Xr, PlaneParams& Params,
                      Vec<Real> X2, double& G, double& Dist, int& Flag) {
    const double RT = mul(R, Tk);
    Vector Xs;
    LastValue last;
    auto objective = [&last](int index, double tk, double pb, int nn, Vec<Real> x, double& f, Vec<Real> grad,
                             Vec<Real> params, int mode, int& flag) {
        last.objective(index, tk, pb, nn, x, f, grad, params, mode, flag);
    };
    const double acceptance = pow(0.1, n);
    // With exact slopes each line search tries the whole quasi-Newton step
    // first: the search then converges in tens of steps where 1 % steps take
    // hundreds, and it ends within the tolerance of the minimum instead of
    // where a 1 % step no longer moves a fraction by the tolerance, some
    // 1e-2 short of it.
    VarMetSteps steps;
    // The inverse of the ideal-mixing part of the distance's curvature,
    // (diag(x) - x x') / RT over the independent fractions: with it the
    // first steps of a search move each fraction in proportion to itself, as
    // the logarithmic terms of the energy want, where the identity would
    // move all by the same amount and, near a fraction of 1e-5, by too
    // little to leave the start.
    auto idealMetric = [RT](int nn, Vec<Real> x, Mat<Real> B) {
        for (int i = 1; i <= nn; ++i)
            for (int j = i; j <= nn; ++j)
                B(i, j) = div((i == j ? static_cast<double>(x(i)) : 0.0) - mul(x(i), x(j)), RT);
    };
    if (slopesFromPotentials(Phase)) {
        steps.FirstStep = 1.0;
        steps.Metric = idealMetric;
    }
    bool first = true;
    bool ended = false;
    for (int i = 1; i <= NC && !ended; ++i) {
        if (Xr(i) == 0.0) continue;
        const double startFraction = div(1.0, 10.0 * NC + n);
        double others = 0.0;
        for (int k = 1; k <= NC; ++k) {
            if (k == i) continue;
            X2(k) = Xr(k) != 0.0 ? startFraction : 0.0;
            others += X2(k);
        }
        X2(i) = 1.0 - others;

        double FMin = 0.0;
        double tol = kVarMetTolerance;
        VarMet(Phase, Tk, Pb, n, X2, FMin, Params, tol, Flag, objective, steps);
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s = checked(s + X2(k));
        X2(n + 1) = 1.0 - s;
        if (first) {
            for (int k = 1; k <= n + 1; ++k) Xs(k) = X2(k);
            first = false;
        }
        if (Flag == -1) {
            ErrorReport(" error in subroutine PhaseUnmixing.");
            return false;
        }
        double dist = 0.0;
        for (int k = 1; k <= n; ++k) {
            const double dk = Xr(k) - X2(k);
            dist = checked(dist + mul(dk, dk));
        }
        Dist = dist;
        if (Dist > acceptance && FMin < G) {
            G = FMin;
            if (FMin <= kStopDistance) {
                ended = true;
            } else {
                for (int k = 1; k <= n + 1; ++k) Xs(k) = X2(k);
            }
        }
    }
    // A search that ended within the stop distance keeps its composition;
    // otherwise the best one found (or the first) is taken.
    if (!ended)
        for (int k = 1; k <= NC; ++k) X2(k) = Xs(k);
    return true;
}

// The second liquid at composition X2 beside the reference Xr. Local
// arrays: the main liquid's potentials stay as they are for the rest of the
// sweep.
void writeSecondLiquid(double Tk, double Pb, const Vector& Xr, Vec<Real> X2, Vec<Real> G0, Vec<Real> A) {
    const double RT = mul(R, Tk);
    if (X2(1) == 0.0) {
        // No SiO2 in the second liquid: its affinity, measured by the SiO2
        // potential, has no meaning.
        partnerNotFormed(Liquid2Phase);
        return;
    }
    Vector act;
    int flag = 0;
    Array1<Real, 1, NLiquidComponents> mu, partialS, partialH;
    u_Liquid(0, X2, mu, partialS, partialH, Tk, Pb);
    PhaseActivity(Liquid2Phase, Tk, Pb, X2, NLiquidComponents, act, flag);
    // A second composition the liquid model cannot evaluate (a dependent
    // fraction a rounding below zero) gives no SiO2 activity: no second
    // liquid, rather than the logarithm of zero.
    if (flag != 0 || !(act(1) > 0.0)) {
        partnerNotFormed(Liquid2Phase);
        return;
    }
    PhaseAffinity(Liquid2Phase) = checked(mul(RT, ln(act(1))) + A(1));
    for (int g = 1; g <= NComponents(Liquid2Phase); ++g) {
        const int s = NSpecies - NLiquidComponents + g;
        PhaseCompX(Liquid2Phase, g) = X2(g);
        PhaseCompMu(Liquid2Phase, g) =
            (act(g) > kNoActivity && Xr(g) != 0.0) ? checked(G0(g) + mul(RT, ln(act(g)))) : 0.0;
        PhaseCompH(Liquid2Phase, g) = partialH(g);
        PhaseCompS(Liquid2Phase, g) = partialS(g);
        PhaseCompV(Liquid2Phase, g) = EndmemberV0(s);
        PhaseCompCp(Liquid2Phase, g) = EndmemberCp0(s);
        PhaseCompG0(Liquid2Phase, g) = G0(g);
    }
}

// Writes partner m of a pair at composition Yc; false, with nothing
// written, when the end-member that measures m's affinity (an or di: slot
// 1; or or cen: slot 3) is absent from it, so that the affinity has no
// meaning (its activity would be 0).
bool writePartner(int m, Vec<Real> Yc, int NC, double Tk, double Pb, Vec<Real> G0, Vec<Real> A, Vector& act) {
    const double RT = mul(R, Tk);
    const int c = (m == PlagioclasePhase || m == LowCaPyroxenePhase) ? 1 : 3;
    if (Yc(c) == 0.0) return false;
    act.clear();
    int flag = 0;
    PhaseActivity(m, Tk, Pb, Yc, NC, act, flag);
    // A model that cannot evaluate the partner (the pyroxene model near pure
    // enstatite returns no activities) leaves it unformed, like an absent
    // end-member, instead of a logarithm of zero.
    if (!(act(c) > 0.0)) return false;
    for (int f = 1; f <= NComponents(m); ++f) {
        const EndmemberStandardState ss = StandardStateOf(m, f);
        if (act(f) > kNoActivity && Yc(f) != 0.0) {
            const double lnA = ln(act(f));
            PhaseCompX(m, f) = Yc(f);
            PhaseCompMu(m, f) = checked(G0(f) + mul(RT, lnA));
            PhaseCompS(m, f) = checked(ss.s0 - mul(R, lnA));
        } else {
            PhaseCompX(m, f) = 0.0;
            PhaseCompMu(m, f) = 0.0;
            PhaseCompS(m, f) = 0.0;
        }
        PhaseCompH(m, f) = ss.h0;
        PhaseCompV(m, f) = ss.v0;
        PhaseCompCp(m, f) = ss.cp0;
        PhaseCompG0(m, f) = G0(f);
    }
    PhaseAffinity(m) = checked(mul(RT, ln(act(c))) + A(c));
    return true;
}

// The two partners of a pair at the reference Xr and the second
// composition X2. Feldspars: the composition richer in an + ab is the
// plagioclase (a tie sends the reference to the alkali feldspar).
// Pyroxenes: the one richer in di + hd is the high-Ca pyroxene (a tie sends
// the reference to it).
void writePair(int Phase, double Tk, double Pb, int NC, Vector& Xr, Vec<Real> X2, Vec<Real> G0, Vec<Real> A) {
    const bool feldspar = Phase == PlagioclasePhase || Phase == AlkaliFeldsparPhase;
    int refPhase, secondPhase;
    if (feldspar) {
        const bool secondRicher = X2(1) + X2(2) >= Xr(1) + Xr(2);
        refPhase = secondRicher ? AlkaliFeldsparPhase : PlagioclasePhase;
        secondPhase = secondRicher ? PlagioclasePhase : AlkaliFeldsparPhase;
    } else {
        const bool secondRicher = X2(1) + X2(2) > Xr(1) + Xr(2);
        refPhase = secondRicher ? LowCaPyroxenePhase : HiCaPyroxenePhase;
        secondPhase = secondRicher ? HiCaPyroxenePhase : LowCaPyroxenePhase;
    }
    Vector act;
    if (writePartner(refPhase, Xr, NC, Tk, Pb, G0, A, act)) {
        if (!writePartner(secondPhase, X2, NC, Tk, Pb, G0, A, act)) partnerNotFormed(secondPhase);
    } else {
        // The reference cannot be that partner (a K-free feldspar, say): the
        // phase does not unmix, and the reference composition is the other
        // partner's.
        partnerNotFormed(refPhase);
        if (!writePartner(secondPhase, Xr, NC, Tk, Pb, G0, A, act)) partnerNotFormed(secondPhase);
    }
}

}  // namespace

void MinGrad(int Phase, double Tk, double Pb, int N, Vec<Real> X, double& F, Vec<Real> Grad,
             Vec<Real> Params, int Mode, int& Flag) {
    minGrad(Phase, Tk, Pb, N, X, F, Grad, Params, Mode, Flag, nullptr, nullptr);
}

void PhaseUnmixing(int Phase, double Tk, double Pb, Vec<Real> X1, Vec<Real> X2, double& G, int N,
                   double& Dist, Vec<Real> G0, Vec<Real> A, int& Flag) {
    ++Calls.UnmixingTests;
    TrappedReport("PhaseUnmixing.", [&] {
        const int NC = Phase == Liquid2Phase ? NLiquidComponents : NComponents(Phase);
        int n = N;
        for (int k = 1; k <= NC; ++k) X2(k) = 0.0;

        // Reference composition; the dependent fraction is the last.
        Vector Xr;
        double sum = 0.0;
        for (int k = 1; k <= n; ++k) {
            Xr(k) = X1(k);
            sum = checked(sum + X1(k));
        }
        double dependent = 1.0 - sum;
        if (std::fabs(dependent) < kDependentCutoff) dependent = 0.0;
        Xr(n + 1) = dependent;
        G = kNoTrial;

        // The last end-member present carries the dependent fraction.
        int lastPresent = 0;
        for (int k = 1; k <= NC; ++k)
            if (Xr(k) != 0.0) lastPresent = k;
        if (lastPresent > 0) n = lastPresent - 1;

        PlaneParams Params;
        tangentPlane(Phase, Tk, Pb, NC, n, Xr, Params);
        if (!searchBelowPlane(Phase, Tk, Pb, NC, n, Xr, Params, X2, G, Dist, Flag)) return;

        // Results.
        if (Phase == Liquid2Phase)
            writeSecondLiquid(Tk, Pb, Xr, X2, G0, A);
        else
            writePair(Phase, Tk, Pb, NC, Xr, X2, G0, A);
    });
}

}  // namespace orva
