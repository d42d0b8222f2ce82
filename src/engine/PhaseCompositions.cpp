#include "engine/PhaseCompositions.h"

#include <cmath>
#include <string>

#include "common/Arrays.h"
#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "engine/FindComponents.h"
#include "engine/PhaseUnmixing.h"

namespace orva {

namespace {

// Mixing sites of a phase whose activity model is a = X^m (biotite and
// cummingtonite); 1 for every other phase.
double mixingSites(int phase) {
    if (phase == BiotitePhase) return 3.0;
    if (phase == CummingtonitePhase) return 7.0;
    return 1.0;
}

}  // namespace

namespace {

constexpr double kAbsentFromBulk = 1e-7;     // mol of a liquid component
constexpr double kNearPure = 0.9999999;
constexpr double kNegligibleFraction = 1e-8;
constexpr double kAffinityActivity = 0.1;    // an end-member this abundant gives the affinity
constexpr double kNoActivity = 1e-16;

using Vector = Array1<Real, 1, MaxPhaseComponents>;

// The candidate of lowest standard-state G; on an exact tie the first of the
// lowest in the order given.
int lowestEnergySpecies(int a, int b, int c) {
    const double ga = EndmemberG0(a), gb = EndmemberG0(b), gc = EndmemberG0(c);
    if (ga <= gb && ga <= gc) return a;
    if (gb <= gc) return b;
    return c;
}

void clearRows(int i) {
    for (int j = 1; j <= MaxPhaseComponents; ++j) {
        PhaseCompX(i, j) = 0.0;
        PhaseCompMu(i, j) = 0.0;
        PhaseCompH(i, j) = 0.0;
        PhaseCompS(i, j) = 0.0;
        PhaseCompV(i, j) = 0.0;
        PhaseCompCp(i, j) = 0.0;
    }
}

// A pure (or near-pure) phase in end-member c: its standard-state
// properties in c's own slot.
void writePure(int i, int c) {
    const int s = PhaseCompIndex(i, c);
    PhaseCompX(i, c) = 1.0;
    PhaseCompMu(i, c) = EndmemberG0(s);
    PhaseCompH(i, c) = EndmemberH0(s);
    PhaseCompS(i, c) = EndmemberS0(s);
    PhaseCompV(i, c) = EndmemberV0(s);
    PhaseCompCp(i, c) = EndmemberCp0(s);
}

bool isPyroxene(int i) { return i == LowCaPyroxenePhase || i == HiCaPyroxenePhase; }

// Phases whose composition comes from the equal-affinity search.
bool takesComponentSearch(int i) {
    switch (i) {
        case OlivinePhase:
        case PlagioclasePhase:
        case LowCaPyroxenePhase:
            return true;
        case AlkaliFeldsparPhase:
        case HiCaPyroxenePhase:
        case RhombOxidePhase:
        case SpinelPhase:
        case GarnetPhase:
        case MtUspPhase:
            return !IdealModel(i);
        default:
            return false;
    }
}

// Phases that take the unmixing test.
bool takesUnmixingTest(int i) {
    if (i == PlagioclasePhase || i == AlkaliFeldsparPhase) return !IdealModel(i);
    if (isPyroxene(i)) return PyxModel > 1;
    return i == Liquid2Phase;
}

// A phase's evaluation as it stood before the current one: what a listed
// phase keeps when its composition search fails.
struct SavedEvaluation {
    bool saved = false;
    int nComponents = 0;
    double affinity = 0.0;
    double x[MaxPhaseComponents + 1], mu[MaxPhaseComponents + 1], h[MaxPhaseComponents + 1],
        s[MaxPhaseComponents + 1], v[MaxPhaseComponents + 1], cp[MaxPhaseComponents + 1],
        g0[MaxPhaseComponents + 1];
};

bool isListed(int phase) {
    for (int k = 1; k <= NPhases; ++k)
        if (PhaseList(k) == phase) return true;
    return false;
}

void save(int i, SavedEvaluation& e) {
    e.saved = KeepListedOnFailedSearch && isListed(i);
    if (!e.saved) return;
    e.nComponents = NComponents(i);
    e.affinity = PhaseAffinity(i);
    for (int j = 1; j <= MaxPhaseComponents; ++j) {
        e.x[j] = PhaseCompX(i, j);
        e.mu[j] = PhaseCompMu(i, j);
        e.h[j] = PhaseCompH(i, j);
        e.s[j] = PhaseCompS(i, j);
        e.v[j] = PhaseCompV(i, j);
        e.cp[j] = PhaseCompCp(i, j);
        e.g0[j] = PhaseCompG0(i, j);
    }
}

// Phases whose model is one of the options that replace the simple models:
// the ones whose composition search can find more than one branch.
bool underModelOption(int i) {
    switch (i) {
        case OlivinePhase:
            return false;
        case PlagioclasePhase:
            return !IdealModel(PlagioclasePhase);
        case LowCaPyroxenePhase:
            return PyxModel > 1;
        default:
            return !IdealModel(i);
    }
}

// The last composition of a listed phase can start its search when it has
// every end-member the ideal estimate has (fractions the search folds into
// others, the spinel's last three and the eight-component pyroxene's eighth,
// are 0 in it).
bool warmStartUsable(int i, const SavedEvaluation& e, const Array1<Real, 1, MaxPhaseComponents>& ideal) {
    if (!e.saved || e.affinity == AffinityNotEvaluated || !underModelOption(i)) return false;
    const int nc = NComponents(i);
    int folded = nc + 1;
    if (i == SpinelPhase) folded = 6;
    if ((i == LowCaPyroxenePhase || i == HiCaPyroxenePhase) && PyxModel == 3) folded = 8;
    for (int j = 1; j <= nc; ++j) {
        if (!std::isfinite(e.x[j])) return false;
        if (j < folded && ideal(j) != 0.0 && e.x[j] == 0.0) return false;
    }
    return true;
}

// After a failed search: the listed phase gets its last evaluation back;
// any other phase is left not evaluated, rows cleared.
void restoreOrClear(int i, const SavedEvaluation& e) {
    if (!e.saved) {
        clearRows(i);
        PhaseAffinity(i) = AffinityNotEvaluated;
        return;
    }
    NComponents(i) = e.nComponents;
    PhaseAffinity(i) = e.affinity;
    for (int j = 1; j <= MaxPhaseComponents; ++j) {
        PhaseCompX(i, j) = e.x[j];
        PhaseCompMu(i, j) = e.mu[j];
        PhaseCompH(i, j) = e.h[j];
        PhaseCompS(i, j) = e.s[j];
        PhaseCompV(i, j) = e.v[j];
        PhaseCompCp(i, j) = e.cp[j];
        PhaseCompG0(i, j) = e.g0[j];
    }
}

}  // namespace

void PhaseCompositions(int Phase, double Tk, double Pb) {
    int first = 1, last = NPhaseTypes;
    if (Phase >= 1 && Phase <= NPhaseTypes) first = last = Phase;
    int i = first;

    auto report = [&](const std::string& faultText) {
        if (ReportErrors)
            ErrorReport(faultText + " Error in subroutine PhaseCompositions; phase: " + PhaseName(i).str());
    };

    Trapped(
        [&] {
            const double RT = mul(R, Tk);
            // Working values, rebuilt for every phase: fixed storage, so that
            // a sweep allocates nothing.
            Array1<int, 1, MaxPhaseComponents> usable;
            Vector G0, A, X, act, XFree, X2;

            for (i = first; i <= last; ++i) {
                // The unmixing test writes both partners of a pair.
                int partner = 0;
                if (takesUnmixingTest(i) && i != Liquid2Phase)
                    partner = i == PlagioclasePhase      ? AlkaliFeldsparPhase
                              : i == AlkaliFeldsparPhase ? PlagioclasePhase
                              : i == LowCaPyroxenePhase  ? HiCaPyroxenePhase
                                                         : LowCaPyroxenePhase;
                SavedEvaluation before, partnerBefore;
                save(i, before);
                if (partner != 0) save(partner, partnerBefore);

                // Clear the phase's rows; the pyroxenes and the spinel get
                // their activity model's component count back.
                PhaseAffinity(i) = AffinityNotEvaluated;
                if (i == LowCaPyroxenePhase) NComponents(i) = PyxModel == 1 ? 3 : PyxModel == 2 ? 4 : 8;
                if (i == HiCaPyroxenePhase) NComponents(i) = PyxModel == 1 ? 2 : PyxModel == 2 ? 4 : 8;
                if (i == SpinelPhase) NComponents(i) = 8;
                clearRows(i);
                usable.clear();
                G0.clear();
                A.clear();
                X.clear();
                act.clear();
                XFree.clear();
                X2.clear();

                if (PhaseExcluded(i)) continue;

                // Polymorph of lowest standard-state energy. Either
                // pyroxene sets low-Ca pyroxene's enstatite; the high-Ca
                // pyroxene keeps its clinoenstatite.
                if (isPyroxene(i)) {
                    const int sp =
                        lowestEnergySpecies(OrthoenstatiteSpecies, ClinoenstatiteSpecies, ProtoenstatiteSpecies);
                    PhaseAbbrev(LowCaPyroxenePhase) =
                        sp == OrthoenstatiteSpecies ? "oen" : sp == ClinoenstatiteSpecies ? "cen" : "pen";
                    const int n4 = NComponents(LowCaPyroxenePhase);
                    int slot = 0;
                    if (n4 == 2 || n4 == 3) slot = 1;
                    if (n4 == 4) slot = 3;
                    if (n4 == 7 || n4 == 8) slot = 7;
                    if (slot != 0) PhaseCompIndex(LowCaPyroxenePhase, slot) = sp;
                } else if (i == SilicaPhase) {
                    const int sp = lowestEnergySpecies(QuartzSpecies, TridymiteSpecies, CristobaliteSpecies);
                    PhaseAbbrev(SilicaPhase) = sp == QuartzSpecies ? "qtz" : sp == TridymiteSpecies ? "trd" : "crs";
                    PhaseCompIndex(SilicaPhase, 1) = sp;
                }

                // End-member affinities against the liquid; an end-member
                // needing a liquid component absent from the bulk cannot form.
                const int nc = NComponents(i);
                int N = 0;
                for (int j = 1; j <= nc; ++j) {
                    G0(j) = EndmemberG0(PhaseCompIndex(i, j));
                    double Aj = G0(j);
                    bool canForm = true;
                    for (int l = 1; l <= NLiquidComponents; ++l) {
                        const double nu = EndmemberStoich(i, j, l);
                        if (nu == 0.0) continue;
                        if (BulkComponents(l) <= kAbsentFromBulk) {
                            Aj = 0.0;
                            canForm = false;
                            break;
                        }
                        Aj = checked(Aj - mul(nu, LiquidMu(l)));
                    }
                    A(j) = Aj;
                    if (canForm) usable(++N) = j;
                }

                // No end-member can form: the phase stays not evaluated.
                if (N == 0) continue;

                // Pure phase.
                if (N == 1) {
                    const int c = usable(1);
                    writePure(i, c);
                    PhaseAffinity(i) = A(c);
                    continue;
                }

                // Ideal mixing, X_u ~ exp(-A_u / (m RT)), by ratios to the
                // last usable end-members so that the exponentials stay small.
                // m is the number of mixing sites of the phase's activity
                // model (a = X^m): 3 for biotite, 7 for cummingtonite, else 1.
                // With m = 1 for those two the estimate would not be their
                // equilibrium composition, its end-members' affinities would
                // differ by kJ, and once listed they would be removed at once.
                const double mRT = mul(mixingSites(i), RT);
                if (N == 2) {
                    const int u1 = usable(1), u2 = usable(2);
                    const double r = exp(div(-(A(u1) - A(u2)), mRT));
                    X(u1) = div(r, r + 1.0);
                    X(u2) = 1.0 - X(u1);
                } else {
                    const int uPenult = usable(N - 1), uLast = usable(N);
                    double S = 1.0;
                    for (int k = 1; k <= N - 2; ++k) {
                        // r_k parked in X until X_u(N-1) is known.
                        X(usable(k)) = exp(div(-(A(usable(k)) - A(uPenult)), mRT));
                        S = checked(S + X(usable(k)));
                    }
                    const double rPenult = exp(div(-(A(uPenult) - A(uLast)), mRT));
                    X(uPenult) = div(rPenult, mul(S, rPenult) + 1.0);
                    for (int k = 1; k <= N - 2; ++k) X(usable(k)) = mul(X(uPenult), X(usable(k)));
                    double sum = 0.0;
                    for (int k = 1; k <= N - 1; ++k) sum = checked(sum + X(usable(k)));
                    X(uLast) = 1.0 - sum;
                }

                // Near-pure phase.
                int nearPure = 0;
                for (int k = 1; k <= N; ++k) {
                    if (X(usable(k)) > kNearPure) {
                        nearPure = usable(k);
                        break;
                    }
                }
                if (nearPure != 0) {
                    writePure(i, nearPure);
                    PhaseAffinity(i) = A(nearPure);
                    continue;
                }

                // Solution phase: fractions too small to matter are dropped.
                for (int j = 1; j <= nc; ++j)
                    if (X(j) < kNegligibleFraction) X(j) = 0.0;

                int flag = 0;
                auto affinityFromActivities = [&] {
                    for (int j = 1; j <= NComponents(i); ++j) {
                        if (act(j) > kAffinityActivity) {
                            PhaseAffinity(i) = checked(mul(RT, ln(act(j))) + A(j));
                            return;
                        }
                    }
                };

                // Equal-affinity composition.
                const bool searched = takesComponentSearch(i);
                int n = 0;
                if (searched) {
                    // A listed phase's search starts from the composition it
                    // has: the assemblage holds its amounts in that
                    // composition, and a start from the ideal estimate can
                    // land on another branch of a model with a miscibility
                    // gap (a spinel between a chromite and a Ti-magnetite),
                    // giving the phase another composition, and its amounts
                    // another meaning, from one iteration to the next.
                    if (warmStartUsable(i, before, X))
                        for (int j = 1; j <= nc; ++j) X(j) = before.x[j];
                    flag = 0;
                    PhaseActivity(i, Tk, Pb, X, NComponents(i), act, flag);
                    affinityFromActivities();
                    QuietFailedSearch = before.saved;
                    FindComponents(i, Tk, Pb, n, A, X, XFree);
                    QuietFailedSearch = false;
                    if (HaltFlag) return;
                    if (AbortFlag) {
                        report("");
                        return;
                    }
                    // A failed search found no composition: nothing of its
                    // last trial is installed.
                    if (PhaseAffinity(i) == AffinityNotEvaluated) {
                        restoreOrClear(i, before);
                        if (partner != 0) {
                            restoreOrClear(partner, partnerBefore);
                            if (i == PlagioclasePhase || i == LowCaPyroxenePhase) ++i;
                        }
                        continue;
                    }
                    double sum = 0.0;
                    for (int j = 1; j <= n; ++j) {
                        X(j) = XFree(j);
                        sum = checked(sum + XFree(j));
                    }
                    X(n + 1) = 1.0 - sum;
                    if (isPyroxene(i) && PyxModel == 2) {
                        // The quadrilateral fractions di, hd, en, fs from the
                        // two variables of the search.
                        const double R1 = XFree(1), R2 = XFree(2);
                        const double t1 = (R1 + R2) / 2.0;
                        const double t2 = (R1 + 2.0 * (1.0 - R1 - R2)) / 2.0;
                        const double t3 = 1.0 - t1 - t2;
                        const double t4 = div(t2, t2 + t3);
                        X(1) = mul(2.0 * t1, t4);
                        X(2) = mul(2.0 * t1, 1.0 - t4);
                        X(3) = mul(1.0 - 2.0 * t1, t4);
                        X(4) = 1.0 - X(1) - X(2) - X(3);
                        n = 3;
                    }
                    if (isPyroxene(i) && PyxModel == 3) {
                        NComponents(LowCaPyroxenePhase) = 7;
                        NComponents(HiCaPyroxenePhase) = 7;
                    }
                    if (i == SpinelPhase) NComponents(SpinelPhase) = 5;
                }

                // Unmixing test; it writes both partner phases (or
                // Liquid2), so the partner gets no evaluation of its own.
                if (takesUnmixingTest(i)) {
                    const int nIndependent = searched ? n : NComponents(i) - 1;
                    double G = 0.0, Dist = 0.0;
                    int unmixFlag = 0;
                    PhaseUnmixing(i, Tk, Pb, X, X2, G, nIndependent, Dist, G0, A, unmixFlag);
                    if (i == PlagioclasePhase || i == LowCaPyroxenePhase) ++i;
                    continue;
                }

                // Solution result.
                flag = 0;
                PhaseActivity(i, Tk, Pb, X, NComponents(i), act, flag);
                affinityFromActivities();
                for (int j = 1; j <= NComponents(i); ++j) {
                    const int s = PhaseCompIndex(i, j);
                    PhaseCompX(i, j) = X(j);
                    if (act(j) > kNoActivity && X(j) != 0.0) {
                        const double lnA = ln(act(j));
                        PhaseCompMu(i, j) = checked(G0(j) + mul(RT, lnA));
                        PhaseCompS(i, j) = checked(EndmemberS0(s) - mul(R, lnA));
                    }
                    PhaseCompG0(i, j) = G0(j);
                    PhaseCompH(i, j) = EndmemberH0(s);
                    PhaseCompV(i, j) = EndmemberV0(s);
                    PhaseCompCp(i, j) = EndmemberCp0(s);
                }
            }
        },
        [&](const Fault& fault) { report(fault.text()); });
}

}  // namespace orva
