#include "engine/PhaseCompositions.h"

#include <bit>
#include <cmath>
#include <cstdint>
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
#include "engine/EndmemberStandardStates.h"
#include "engine/FindComponents.h"
#include "engine/PhaseUnmixing.h"
#include "engine/SearchVariables.h"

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

void clearRows(int i) { Assemblage.rows(i).ClearForEvaluation(); }

bool isPyroxene(int i) { return i == LowCaPyroxenePhase || i == HiCaPyroxenePhase; }

// Standard-state G of end-member j of phase i (StandardStateOf). Read from
// the table, ferrosilite's would pair the database's value (some 10 kJ away)
// with the pyroxene model's activity in the first evaluation after a Gibbs
// call, until the model writes its own over it, and the end-member's
// potential would jump by that much between two evaluations at the same
// composition.
double endmemberG0(int i, int j) { return StandardStateOf(i, j, EndmemberG0); }

// A pure (or near-pure) phase in end-member c: its standard-state
// properties in c's own slot.
void writePure(int i, int c) {
    const EndmemberStandardState ss = StandardStateOf(i, c);
    PhaseCompX(i, c) = 1.0;
    PhaseCompMu(i, c) = ss.g0;
    PhaseCompH(i, c) = ss.h0;
    PhaseCompS(i, c) = ss.s0;
    PhaseCompV(i, c) = ss.v0;
    PhaseCompCp(i, c) = ss.cp0;
}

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

// Phases that take the unmixing test, or the search of a pair of phases
// that share a model with a miscibility gap (settlePair).
bool takesUnmixingTest(int i) {
    if (i == PlagioclasePhase || i == AlkaliFeldsparPhase) return !IdealModel(i);
    if (isPyroxene(i)) return PyxModel > 1;
    return i == Liquid2Phase;
}

// A phase on an ideal model cannot unmix: its mixing energy is convex. A
// saved-input file can leave the high-Ca pyroxene ideal beside the pyroxene
// model 2 or 3 (the dialog never does): evaluated on its own, it takes no
// unmixing test (under the model 3, whose test places both pyroxenes, it
// takes the ideal solution's composition instead), while the low-Ca
// pyroxene's test still places both.
bool cannotUnmix(int i) { return i == HiCaPyroxenePhase && IdealModel(i); }

// A phase's evaluation as it stood before the current one: what a listed
// phase keeps when its composition search fails. Its amounts are not part of
// it: an evaluation does not write them.
struct SavedEvaluation {
    bool saved = false;
    int nComponents = 0;
    double affinity = 0.0;
    PhaseRows rows;
};

void save(int i, SavedEvaluation& e, SearchMode mode) {
    e.saved = (mode == SearchMode::KeepListed || mode == SearchMode::Iterating) && PhaseListed(i);
    if (!e.saved) return;
    e.nComponents = NComponents(i);
    e.affinity = PhaseAffinity(i);
    e.rows = Assemblage.rows(i);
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
    const int folded = FirstFoldedSlot(i);
    for (int j = 1; j <= nc; ++j) {
        if (!std::isfinite(e.rows.x(j))) return false;
        if (j < folded && ideal(j) != 0.0 && e.rows.x(j) == 0.0) return false;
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
    Assemblage.rows(i) = e.rows;
}

// Standard states and end-member affinities of phase i against the
// liquid. An end-member that needs a liquid component absent from the bulk
// cannot form: affinity 0, left out of the usable list. Returns how many can.
// One that gives the liquid Fe2O3 does not need the bulk to hold it, only
// to hold some or less than none of it: the fluid's CO and CH4 and graphite
// give the liquid Fe2O3 and SiO2 as they take its Fe2SiO4 and CO2, and an
// open system's bulk can hold Fe2O3 below nothing (its reduced carbon's,
// its liquid holding the buffer's). A picrite on iron-wustite
// whose fluid had taken up the bulk's Fe2O3 as CO (the open system's bulk
// down to the floor of 1e-8 mol) had its CO and CH4 ruled out at the next
// evaluation and their amounts handed back to the liquid, which took its
// Fe2O3 below nothing; the fluid was removed at the cycle start and stayed
// out, 23 kJ supersaturated, for 28 steps.
int endmemberAffinities(int i, Vector& G0, Vector& A, Array1<int, 1, MaxPhaseComponents>& usable) {
    G0.clear();
    A.clear();
    usable.clear();
    int N = 0;
    for (int j = 1; j <= NComponents(i); ++j) {
        G0(j) = endmemberG0(i, j);
        double Aj = G0(j);
        bool canForm = true;
        for (int l = 1; l <= NLiquidComponents; ++l) {
            const double nu = EndmemberStoich(i, j, l);
            if (nu == 0.0) continue;
            const bool absent = nu < 0.0 && l == Fe2O3Liquid ? BulkComponents(l) == 0.0
                                                             : std::fabs(BulkComponents(l)) <= kAbsentFromBulk;
            if (absent) {
                Aj = 0.0;
                canForm = false;
                break;
            }
            Aj = checked(Aj - mul(nu, LiquidMu(l)));
        }
        A(j) = Aj;
        if (canForm) usable(++N) = j;
    }
    return N;
}

// The phase's mole fractions from the n variables of its composition search
// (the last end-member takes the rest). The quadrilateral pyroxene's four
// fractions di, hd, en, fs come from its two variables; n becomes 3.
void fractionsFromSearch(int i, int& n, const Vector& XFree, Vector& X) {
    X.clear();
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
        X(j) = XFree(j);
        sum = checked(sum + XFree(j));
    }
    X(n + 1) = 1.0 - sum;
    if (isPyroxene(i) && PyxModel == 2) {
        UnfoldQuadrilateralPyroxene(XFree(1), XFree(2), X);
        n = 3;
    }
}

// An end-member whose activity the model cuts to nothing at a fraction that
// is not 0 (the orthopyroxene's Cr-Tschermak below its cut-off, where the
// composition search leaves it at the edge) would be written with a
// fraction and no chemical potential: the minimiser, which takes the
// potential of every end-member present, would see it at 0 J/mol, millions
// of joules above its neighbours, and drive its amount below nothing, the
// phase's other amounts and the liquid's trace of the element with it.
// Beside the non-ideal spinel, which draws the liquid's chromium down to
// traces, that happens at every iteration near the solidus, and so it does
// with the default models when a buffer holds the liquid's iron reduced (a
// mid-ocean ridge basalt on quartz-fayalite-magnetite): the Newton
// iterations swing between two states until their limit, cycle after
// cycle, and the pyroxene leaves. So, while the minimiser iterates, the
// end-member is written absent, as its activity says
// (CutEndmembersWrittenAbsent). The rows of its exit computations, which the
// results show and the step's mass check reads, keep the fraction beside the
// amount it holds.

// The rows of a solution phase at composition X with the activities act:
// fractions, potentials, partial entropies where the end-member is present,
// and the standard-state properties.
void writeSolutionRows(int i, const Vector& X, const Vector& G0, const Vector& act, double Tk) {
    const double RT = mul(R, Tk);
    const bool dropCut = CutEndmembersWrittenAbsent();
    for (int j = 1; j <= NComponents(i); ++j) {
        const EndmemberStandardState ss = StandardStateOf(i, j);
        PhaseCompX(i, j) = dropCut && !(act(j) > kNoActivity) ? 0.0 : static_cast<double>(X(j));
        if (act(j) > kNoActivity && X(j) != 0.0) {
            const double lnA = ln(act(j));
            PhaseCompMu(i, j) = checked(G0(j) + mul(RT, lnA));
            PhaseCompS(i, j) = checked(ss.s0 - mul(R, lnA));
        }
        PhaseCompG0(i, j) = G0(j);
        PhaseCompH(i, j) = ss.h0;
        PhaseCompV(i, j) = ss.v0;
        PhaseCompCp(i, j) = ss.cp0;
    }
}

// The pyroxene model cannot be evaluated near the edges of its composition
// space: with almost no Mg and Fe2+ on M2 (a pyroxene all but saturated in
// Ca) or almost no Fe2+ its order parameter steps out of the site
// fractions. A composition search that starts there fails at once; its
// start is moved toward the middle of the quadrilateral (equal shares of
// di, hd, en and fs) until the model can evaluate it.
void startInsideModel(int i, double Tk, double Pb, Vector& X) {
    if (!isPyroxene(i) || PyxModel == 1) return;
    constexpr double kShares[] = {0.02, 0.05, 0.1, 0.2, 0.5};
    const int nc = NComponents(i);
    const int fs = PyroxeneFsSlot(), en = PyroxeneEnSlot();
    Vector act, trial = X;
    int flag = 0;
    PhaseActivity(i, Tk, Pb, trial, nc, act, flag);
    if (flag == 0) return;
    for (const double t : kShares) {
        trial = X;
        for (int j = 1; j <= nc; ++j) {
            const double middle = (j == 1 || j == 2 || j == en || j == fs) ? 0.25 : 0.0;
            trial(j) = (1.0 - t) * X(j) + t * middle;
        }
        flag = 0;
        Vector x = trial;
        PhaseActivity(i, Tk, Pb, x, nc, act, flag);
        if (flag == 0) {
            X = trial;
            return;
        }
    }
}

// Whether each phase of phase i's pair takes a search of its own (see
// settlePair). Under the eight-component pyroxene model it does not: its
// search ends, from either side's starts, on compositions whose affinities
// lie tens or hundreds of kilojoules from those of its neighbours (a
// high-Ca pyroxene written 17 kJ supersaturated beside a low-Ca one 760 kJ
// undersaturated), so the pair keeps the unmixing test's compositions.
bool searchesEachSide(int i) { return !(isPyroxene(i) && PyxModel == 3); }

// One branch of a pair of phases that share a model with a miscibility gap
// (plagioclase and alkali feldspar, low- and high-Ca pyroxene): an
// equal-affinity composition of one phase's model and its affinity.
struct Branch {
    Vector x;
    double affinity = 0.0;
    int nIndependent = 0;  // the search's count of independent fractions
};

// The start of phase m's search from composition Y: the fractions of the
// end-members that can form, scaled to a sum of 1, and the end-member
// affinities. False when fewer than two can form or none of them is in Y.
bool branchStart(int m, const Vector& Y, Vector& X, Vector& A) {
    Vector G0;
    Array1<int, 1, MaxPhaseComponents> usable;
    if (isPyroxene(m)) NComponents(m) = PyxModel == 2 ? 4 : 8;
    const int N = endmemberAffinities(m, G0, A, usable);
    if (N < 2) return false;
    X.clear();
    double sum = 0.0;
    for (int k = 1; k <= N; ++k) {
        const int j = usable(k);
        X(j) = Y(j);
        sum = checked(sum + Y(j));
    }
    if (!(sum > 0.0)) return false;
    for (int j = 1; j <= NComponents(m); ++j) X(j) = div(X(j), sum);
    return true;
}

// The equal-affinity composition of phase m from the start X that
// branchStart formed, with its end-member affinities A. False when the
// search fails (HaltFlag or AbortFlag may then be set: the caller tests
// them).
bool searchBranchFrom(int m, double Tk, double Pb, Vector X, Vector& A, Branch& b) {
    Vector XFree;
    startInsideModel(m, Tk, Pb, X);
    int n = 0;
    // A side of the gap may hold no equal-affinity composition at this
    // liquid: a failed search here is an answer, not a fault of the model.
    // The caller tries its next start and then keeps a listed phase's last
    // evaluation or leaves the phase not formed, so the search asks nothing.
    FindComponents(m, Tk, Pb, n, A, X, XFree, SearchMode::Quiet);
    if (HaltFlag || AbortFlag || PhaseAffinity(m) == AffinityNotEvaluated) return false;
    b.x.clear();
    fractionsFromSearch(m, n, XFree, b.x);
    // A composition the activity model cannot evaluate is no branch: written,
    // it would give the phase the search's affinity and no rows (activities
    // 0), so that the phase is added with nothing to grow by, removed, and
    // left over as a problem phase (a high-Ca pyroxene of almost no Mg under
    // the quadrilateral model, some 8 kJ "supersaturated").
    {
        Vector x = b.x, act;
        int flag = 0;
        PhaseActivity(m, Tk, Pb, x, NComponents(m), act, flag);
        bool anyActivity = false;
        for (int j = 1; j <= NComponents(m); ++j) anyActivity = anyActivity || act(j) > kNoActivity;
        if (flag != 0 || !anyActivity) return false;
    }
    b.affinity = PhaseAffinity(m);
    b.nIndependent = n;
    if (isPyroxene(m) && PyxModel == 3) {
        NComponents(LowCaPyroxenePhase) = 7;
        NComponents(HiCaPyroxenePhase) = 7;
    }
    return true;
}

// The composition searches of the phase being evaluated made before its
// pair is settled (from its estimate or its own composition): each start
// (before startInsideModel) and outcome. A search is a function of its start
// at one liquid, so a search of that phase from the same start, bit for bit,
// would repeat one of them.
struct OwnSearch {
    struct Known {
        Vector start;
        bool found = false;
        Branch result;
    };
    int made = 0;
    Known known[2];

    void add(const Vector& start, bool found, const Branch& result) {
        if (made < 2) known[made++] = Known{start, found, result};
    }
    const Known* find(const Vector& start) const;
};

bool sameBits(const Vector& a, const Vector& b) {
    for (int j = 1; j <= MaxPhaseComponents; ++j)
        if (std::bit_cast<std::uint64_t>(static_cast<double>(a(j))) !=
            std::bit_cast<std::uint64_t>(static_cast<double>(b(j))))
            return false;
    return true;
}

const OwnSearch::Known* OwnSearch::find(const Vector& start) const {
    for (int k = 0; k < made; ++k)
        if (sameBits(known[k].start, start)) return &known[k];
    return nullptr;
}

// Writes branch b as phase m's composition and affinity.
void writeBranch(int m, const Branch& b, double Tk, double Pb) {
    Vector G0, A, act;
    Array1<int, 1, MaxPhaseComponents> usable;
    endmemberAffinities(m, G0, A, usable);
    clearRows(m);
    int flag = 0;
    Vector x = b.x;
    PhaseActivity(m, Tk, Pb, x, NComponents(m), act, flag);
    writeSolutionRows(m, b.x, G0, act, Tk);
    PhaseAffinity(m) = b.affinity;
}

double squaredDistance(const Vector& a, const Vector& b) {
    double d = 0.0;
    for (int j = 1; j <= MaxPhaseComponents; ++j) d = checked(d + mul(a(j) - b(j), a(j) - b(j)));
    return d;
}

// Two equal-affinity compositions closer than this (squared distance of the
// fractions) are one branch.
constexpr double kSameBranch = 1e-4;

// How calcic a composition of the pair is: di + hd (the Ca on M2) of a
// pyroxene, an + ab of a feldspar. The more calcic branch is the high-Ca
// pyroxene or the plagioclase.
double calcic(const Vector& x) { return x(1) + x(2); }
constexpr double kCalcicHalf = 0.5;

// Whether composition x lies on phase q's side of its pair's gap: the
// high-Ca pyroxene and the plagioclase on the calcic side.
bool onSideOf(int q, const Vector& x) {
    const bool calcicSide = calcic(x) >= kCalcicHalf;
    return calcicSide == (q == HiCaPyroxenePhase || q == PlagioclasePhase);
}

bool savedCompositionUsable(const SavedEvaluation& e) {
    if (!e.saved || e.affinity == AffinityNotEvaluated) return false;
    double sum = 0.0;
    for (int j = 1; j <= MaxPhaseComponents; ++j) {
        if (!std::isfinite(e.rows.x(j))) return false;
        sum += std::fabs(e.rows.x(j));
    }
    return sum > 0.0;
}

Vector savedComposition(const SavedEvaluation& e) { return e.rows.x; }

// A listed pyroxene of the quadrilateral model moves, per evaluation, only
// this share of the way from its composition to the new branch. The
// Newton step holds a pyroxene in the proportions of its composition and
// knows nothing of how that composition follows the liquid, so the
// evaluation between two steps is a fixed-point iteration of its own.
// Beside the non-ideal spinel, with both pyroxenes listed (a tholeiite on
// quartz-fayalite-magnetite from 1060 °C), the whole move overshoots: the
// compositions swing from one iteration to the next (di 0.581 and 0.579,
// a period of three iterations), each swing spreads the pyroxenes' amounts
// by a composition the step did not reckon with, the start of the segment
// leaves the bulk (by up to 3e-3 mol), the line search keeps only some
// 1e-13 of the step, the cycle runs out of iterations and the cycle starts
// remove both pyroxenes. A third of the way damps the swing; a composition
// that stands still is written as it is, so the converged point is the
// branch itself.
constexpr double kPyroxeneCompositionShare = 0.3;

// The branch phase q is written with: under the quadrilateral pyroxene
// model, a listed pyroxene whose composition is at hand moves only
// kPyroxeneCompositionShare of the way to it (a composition the model
// cannot evaluate is replaced by the branch).
Branch dampedBranch(int q, const Branch& b, const SavedEvaluation& own, double Tk, double Pb) {
    if (!isPyroxene(q) || PyxModel != 2 || !savedCompositionUsable(own)) return b;
    Branch d = b;
    const Vector& from = own.rows.x;
    for (int j = 1; j <= NComponents(q); ++j) d.x(j) = from(j) + kPyroxeneCompositionShare * (b.x(j) - from(j));
    Vector x = d.x, act;
    int flag = 0;
    PhaseActivity(q, Tk, Pb, x, NComponents(q), act, flag);
    bool anyActivity = false;
    for (int j = 1; j <= NComponents(q); ++j) anyActivity = anyActivity || act(j) > kNoActivity;
    return flag == 0 && anyActivity ? d : b;
}

// A start on the other side of the gap, made from composition x: its Fe/Mg
// (pyroxenes) or an/ab (feldspars) ratio kept, its Ca on M2 (di + hd) or
// an + ab set to the given share.
Vector sideStart(int i, const Vector& xIn, double share) {
    Vector x = xIn, y;
    if (isPyroxene(i)) {
        // Fold fs into the first two variables (FoldPyroxene); X7 = en + fs
        // (Mg and Fe2+ on M2).
        const int en = PyroxeneEnSlot(), fs = PyroxeneFsSlot();
        const PyroxeneFold folded = FoldPyroxene(x(1), x(2), x(fs));
        double X1 = folded.y1, X2 = folded.y2;
        double others = 0.0;  // the eight-component model's Al, Fe3+, Ti and Na end-members
        for (int j = 3; j <= 6 && PyxModel == 3; ++j) others += x(j);
        const double ca = X1 + X2;
        const double feShare = X2 / std::max(2.0 - ca - others, 1e-9);
        const double ca2 = share * (1.0 - others);
        X2 = feShare * (2.0 - ca2 - others);
        const double X7 = 1.0 - others - ca2;
        X1 = ca2 - X2;
        if (PyxModel == 2) {
            // The four quadrilateral fractions of (X1, X2), as the search
            // gives them.
            Vector v;
            v(1) = X1;
            v(2) = X2;
            int n = 2;
            fractionsFromSearch(i, n, v, y);
        } else {
            y = x;
            y(1) = X1;
            y(2) = X2;
            y(en) = X7;
            y(fs) = 0.0;
        }
        return y;
    }
    // Feldspars: an, ab, or.
    const double anab = x(1) + x(2);
    const double anShare = anab > 0.0 ? x(1) / anab : 0.5;
    y(1) = share * anShare;
    y(2) = share * (1.0 - anShare);
    y(3) = 1.0 - share;
    return y;
}

// Shares of the two sides' starts: a typical augite and pigeonite, a
// plagioclase and an alkali feldspar.
constexpr double kCalcicStart[] = {0.8, 0.95};  // pyroxene, feldspar
constexpr double kOtherStart[] = {0.1, 0.3};

// The compositions of a pair of phases that share a model with a
// miscibility gap. The unmixing test gives the second phase the composition
// furthest below the tangent plane of the reference and as its affinity that
// of one end-member there. That is the partner's affinity only where the
// search of the tangent plane ended on an equal-affinity composition inside
// the composition space; where it ends on a boundary (an end-member at 0),
// or returns near the reference when there is no gap, the partner is
// written kilojoules supersaturated or undersaturated while it is neither.
// Which phase gets the reference depends on that stray composition too, so
// that a listed phase's composition, and the meaning of its amounts, can
// jump from one side of the gap to the other between two iterations.
//
// Here each phase of the pair takes an equal-affinity composition of its own
// model on its own side of the gap: the high-Ca pyroxene or the plagioclase
// on the calcic side (di + hd, or an + ab, at least one half), the low-Ca
// pyroxene or the alkali feldspar on the other. Its search starts from the
// first at hand of: its own composition (a listed phase keeps its branch),
// the reference (the search of phase i), the second composition of the
// unmixing test, and a start made from the reference with the calcium of
// its side; a search that ends on the other side tries the next. A phase
// with no composition on its side is not formed; a listed one keeps its last
// evaluation, as after a failed search, for its branch can vanish at the
// wild liquid of an iteration far from equilibrium and come back at the
// next.
//
// With settlePartner false only phase i is settled and the partner m keeps
// its rows as they stand: the minimiser's iterations evaluate the listed
// phases alone, and read nothing of a phase that is not listed until the
// next evaluation of all phases settles it again. The unmixing test, which
// gives a start only, is made when a phase's search comes to need that
// start (it writes both phases' rows, and every phase settled here is
// written afterwards). ownSearch holds phase i's own searches: an attempt
// of phase i from the start one of them took is that search.
void settlePair(int i, int m, double Tk, double Pb, const Branch* ref, Vector& Xref, int nIndependent,
                Vector& G0, Vector& A, const SavedEvaluation& before, const SavedEvaluation& partnerBefore,
                const OwnSearch& ownSearch, bool settlePartner) {
    const bool pyroxene = isPyroxene(i);
    const int calcicPhase = pyroxene ? HiCaPyroxenePhase : PlagioclasePhase;
    const int otherPhase = pyroxene ? LowCaPyroxenePhase : AlkaliFeldsparPhase;
    const int kind = pyroxene ? 0 : 1;
    auto savedOf = [&](int q) -> const SavedEvaluation& { return q == i ? before : partnerBefore; };
    auto interrupted = [] { return HaltFlag || AbortFlag; };
    auto onSide = [](int q, const Vector& x) { return onSideOf(q, x); };
    auto ownStart = [&](int q) {
        const SavedEvaluation& own = savedOf(q);
        return savedCompositionUsable(own) && onSide(q, savedComposition(own));
    };

    // The unmixing test, only where a side has no start of its own.
    const bool calcicStarted = ownStart(calcicPhase) || (ref && onSide(calcicPhase, ref->x));
    const bool otherStarted = ownStart(otherPhase) || (ref && onSide(otherPhase, ref->x));
    const bool unmixingTest = ref && !PhaseExcluded(m) && !cannotUnmix(i) && !(calcicStarted && otherStarted);
    bool unmixed = false;
    Vector second;
    auto unmix = [&] {
        if (unmixed) return;
        unmixed = true;
        double G = 0.0, Dist = 0.0;
        int unmixFlag = 0;
        PhaseUnmixing(i, Tk, Pb, Xref, second, G, nIndependent, Dist, G0, A, unmixFlag);
    };

    // What each phase comes to; both are written once both are decided,
    // after the unmixing test (which writes both) wherever it came.
    struct Outcome {
        bool decided = false;
        bool settled = false;
        Branch b;
    };
    Outcome outcome[2];
    const int pairOf[2] = {calcicPhase, otherPhase};
    for (int side = 0; side < 2; ++side) {
        const int q = pairOf[side];
        if (q == m && (!settlePartner || PhaseExcluded(m))) continue;
        Vector tried[4];
        int nTried = 0;
        bool settled = false;
        Branch& b = outcome[side].b;
        auto attempt = [&](const Vector& start, bool isRef) {
            if (settled || interrupted()) return;
            for (int k = 0; k < nTried; ++k)
                if (squaredDistance(tried[k], start) <= kSameBranch) return;
            if (nTried < 4) tried[nTried++] = start;
            if (isRef && q == i) {
                b = *ref;
            } else {
                Vector X, AX;
                if (!branchStart(q, start, X, AX)) return;
                const OwnSearch::Known* known = q == i ? ownSearch.find(X) : nullptr;
                if (known) {
                    if (!known->found) return;
                    b = known->result;
                } else if (!searchBranchFrom(q, Tk, Pb, X, AX, b)) {
                    return;
                }
            }
            settled = onSide(q, b.x);
        };
        if (ownStart(q)) attempt(savedComposition(savedOf(q)), false);
        if (ref && onSide(q, ref->x)) attempt(ref->x, true);
        if (unmixingTest && !settled && !interrupted()) {
            unmix();
            if (interrupted()) return;
            if (onSide(q, second)) attempt(second, false);
        }
        if (ref) attempt(sideStart(i, ref->x, q == calcicPhase ? kCalcicStart[kind] : kOtherStart[kind]), false);
        if (interrupted()) return;
        outcome[side].decided = true;
        outcome[side].settled = settled;
    }
    for (int side = 0; side < 2; ++side) {
        const int q = pairOf[side];
        if (q == m && settlePartner && PhaseExcluded(m)) {
            clearRows(q);
            PhaseAffinity(q) = AffinityNotEvaluated;
        } else if (!outcome[side].decided) {
            continue;
        } else if (outcome[side].settled) {
            writeBranch(q, dampedBranch(q, outcome[side].b, savedOf(q), Tk, Pb), Tk, Pb);
        } else if (savedOf(q).saved) {
            restoreOrClear(q, savedOf(q));
        } else {
            clearRows(q);
            PhaseAffinity(q) = AffinityNotEvaluated;
        }
    }
}

// The working values of a sweep, rebuilt for every phase: fixed storage, so
// that a sweep allocates nothing.
struct SweepWork {
    double Tk = 0.0, Pb = 0.0, RT = 0.0;
    SearchMode mode = SearchMode::Asking;
    bool single = false;  // one phase evaluated on its own
    FailedSearchMemory* failed = nullptr;  // the calling equilibrium's, or none
    // The chromium the listed non-ideal spinel holds, as a fraction of its
    // chromite end-member, while the liquid's chromium is at the
    // minimiser's floor or a trace; 0 when it is not held.
    double heldChromite = 0.0;
    const HeldFluid* heldFluid = nullptr;  // the listed fluid's held species
    Array1<int, 1, MaxPhaseComponents> usable{};
    Vector G0{}, A{}, X{}, act{}, XFree{}, X2{};

    void clear() {
        usable.clear();
        G0.clear();
        A.clear();
        X.clear();
        act.clear();
        XFree.clear();
        X2.clear();
    }
};

// One phase's evaluation: the phase, its partner in a pair (0 for none),
// both phases' evaluations as they stood before, and the phase's own
// composition searches.
struct PhaseEvaluation {
    int i = 0;
    int partner = 0;
    bool settlePartner = false;
    int nc = 0;  // the phase's component count once reset
    int n = 0;   // the search's count of independent fractions
    SavedEvaluation before, partnerBefore;
    OwnSearch own;
};

// How far a step of a phase's evaluation took it.
enum class Step {
    Next,      // the evaluation goes on to its next step
    Done,      // the phase is written
    PairDone,  // the phase and its partner are written (or left as they were)
    Stopped,   // Halt or a fault (HaltFlag or AbortFlag): the sweep ends
};

// The partner a phase's unmixing test writes beside it, or 0.
int partnerOf(int i) {
    if (!takesUnmixingTest(i) || i == Liquid2Phase) return 0;
    return i == PlagioclasePhase      ? AlkaliFeldsparPhase
           : i == AlkaliFeldsparPhase ? PlagioclasePhase
           : i == LowCaPyroxenePhase  ? HiCaPyroxenePhase
                                      : LowCaPyroxenePhase;
}

// Clears the phase's rows and the working values; the pyroxenes and the
// spinel get their activity model's component count back.
void resetPhase(int i, SweepWork& w) {
    PhaseAffinity(i) = AffinityNotEvaluated;
    if (i == LowCaPyroxenePhase) NComponents(i) = PyxModel == 1 ? 3 : PyxModel == 2 ? 4 : 8;
    if (i == HiCaPyroxenePhase) NComponents(i) = PyxModel == 1 ? 2 : PyxModel == 2 ? 4 : 8;
    if (i == SpinelPhase) NComponents(i) = 8;
    clearRows(i);
    w.clear();
}

// Polymorph of lowest standard-state energy. Either pyroxene sets low-Ca
// pyroxene's enstatite; the high-Ca pyroxene keeps its clinoenstatite.
//
// Under the pyroxene models 2 and 3 the low-Ca pyroxene keeps
// clinoenstatite too. Those models give both pyroxenes one solution whose
// enstatite activity is referred to clinoenstatite (and its ferrosilite,
// through the reciprocal reaction, likewise): an end-member potential
// formed from another polymorph's standard state and that activity is off
// by the polymorphs' difference. At 1145 °C and 1 bar, where
// protoenstatite is the lowest, the low-Ca pyroxene's enstatite then stood
// 1.4 kJ/mol below its ferrosilite and its own partner's enstatite: its
// equal-affinity composition was no equilibrium of its model, and once
// listed the minimiser could not bring it to saturation (a tholeiite at
// 1 bar kept it "Possible trace phase", hundreds of joules supersaturated,
// on every step from 1145 °C).
void choosePolymorph(int i) {
    if (isPyroxene(i)) {
        const int sp = PyxModel > 1 ? static_cast<int>(ClinoenstatiteSpecies)
                                    : lowestEnergySpecies(OrthoenstatiteSpecies, ClinoenstatiteSpecies,
                                                          ProtoenstatiteSpecies);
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
}

// Ideal mixing, X_u ~ exp(-A_u / (m RT)), of the N usable end-members into
// w.X, by ratios to the last usable end-members so that the exponentials
// stay small. m is the number of mixing sites of the phase's activity model
// (a = X^m): 3 for biotite, 7 for cummingtonite, else 1. With m = 1 for
// those two the estimate would not be their equilibrium composition, its
// end-members' affinities would differ by kJ, and once listed they would be
// removed at once. Returns the end-member of a near-pure estimate, else 0.
int idealEstimate(int i, int N, SweepWork& w) {
    const Array1<int, 1, MaxPhaseComponents>& usable = w.usable;
    const Vector& A = w.A;
    Vector& X = w.X;
    const double mRT = mul(mixingSites(i), w.RT);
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
    for (int k = 1; k <= N; ++k)
        if (X(usable(k)) > kNearPure) return usable(k);
    return 0;
}

// The phase's affinity from the activities in w.act: that of the first
// end-member abundant enough to give it. Where none is, the most active
// one gives it: a solution of many sites mixes to activities below the
// bound over most of its range (cummingtonite's are its fractions to the
// seventh power, both under 0.1 from 72 to 28 % cummingtonite), and an
// affinity left unevaluated took a listed amphibole out of the assemblage
// as unstable, at 5 kJ supersaturated, and gave 2 g of liquid back to a
// basalt cooled 10 degrees below 621 °C. Left as it is when no end-member
// has an activity at all.
void affinityFromActivities(int i, const SweepWork& w) {
    int most = 0;
    for (int j = 1; j <= NComponents(i); ++j) {
        if (w.act(j) > kAffinityActivity) {
            PhaseAffinity(i) = checked(mul(w.RT, ln(w.act(j))) + w.A(j));
            return;
        }
        if (w.act(j) > kNoActivity && (most == 0 || w.act(j) > w.act(most))) most = j;
    }
    if (most != 0) PhaseAffinity(i) = checked(mul(w.RT, ln(w.act(most))) + w.A(most));
}

// A listed phase of a pair evaluated on its own, its partner left as it
// stands, settles from its own composition first: that is the first start
// its pair tries, and a search from it that ends on its own side of the gap
// is its result, whatever the search from the estimate would find. Next
// when this search does not settle it; the search is kept in e.own.
Step settleFromOwnComposition(PhaseEvaluation& e, const SweepWork& w) {
    Vector XOwn, AOwn;
    if (!branchStart(e.i, savedComposition(e.before), XOwn, AOwn)) return Step::Next;
    Branch b;
    const bool found = searchBranchFrom(e.i, w.Tk, w.Pb, XOwn, AOwn, b);
    if (HaltFlag || AbortFlag) return Step::Stopped;
    e.own.add(XOwn, found, b);
    if (!(found && onSideOf(e.i, b.x))) return Step::Next;
    writeBranch(e.i, b, w.Tk, w.Pb);
    return Step::PairDone;
}

// A failed search asks nothing for a listed phase (it keeps its last
// evaluation), nor while the second liquid is listed: the liquid it has
// drawn from is then no magma's, and the failure says nothing of the
// phase's model.
SearchMode searchMode(const PhaseEvaluation& e, const SweepWork& w) {
    const bool quiet = e.before.saved || PhaseListed(Liquid2Phase) || w.mode == SearchMode::Iterating;
    return quiet ? SearchMode::Quiet : SearchMode::Asking;
}

// The composition search from w.X, moved inside the model's range first,
// the phase's affinity estimated from the activities there.
void searchFrom(PhaseEvaluation& e, SweepWork& w) {
    const int i = e.i;
    startInsideModel(i, w.Tk, w.Pb, w.X);
    int flag = 0;
    PhaseActivity(i, w.Tk, w.Pb, w.X, NComponents(i), w.act, flag);
    affinityFromActivities(i, w);
    FindComponents(i, w.Tk, w.Pb, e.n, w.A, w.X, w.XFree, searchMode(e, w));
}

// The search from w.X, a start of the given kind, unless the call's memory
// has it failing from there at this liquid (FailedSearchMemory); a failure
// is remembered.
void searchRemembering(PhaseEvaluation& e, SweepWork& w, SearchStart from) {
    const int i = e.i;
    Vector start = w.X;
    if (w.failed && w.failed->Remembers(i, w.Tk, w.Pb, e.nc, w.A, from, start)) {
        SearchFailed(i, searchMode(e, w));
        return;
    }
    searchFrom(e, w);
    if (w.failed && PhaseAffinity(i) == AffinityNotEvaluated && !HaltFlag && !AbortFlag)
        w.failed->Remember(i, w.Tk, w.Pb, e.nc, w.A, from, start);
}

constexpr int kChromiteSlot = 2;
constexpr int kHoldRounds = 6;
constexpr double kHoldTolerance = 1e-3;  // in ln(fraction found / fraction held)

// The spinel takes up all the liquid's chromium near the solidus, and the
// minimiser holds the liquid's chromium at its floor of 1e-8 mol, above
// the trace the spinel would leave it. Against that floor the
// equal-affinity composition puts more chromite in the spinel than the
// system holds (twice as much at 1035 C in a basanite on
// quartz-fayalite-magnetite), and every end-member of it gets the
// affinity of that excess: the minimiser cannot grow the phase along that
// composition (the liquid has no chromium to give), so it converges with
// the listed spinel 100 J and more supersaturated; the next cycle start
// removes it as drifted off equilibrium and bars it for the step, the
// liquid takes up its ferric iron and the exchange with the buffer reduces
// the system's ferric iron away. A trace of chromium left in the liquid
// does the same on a smaller scale: 1e-8 mol of it, within the iteration's
// tolerance, moves the spinel's affinity by some 10 J, and a tholeiite's
// spinel stayed 20 to 30 J supersaturated step after step. So while the
// liquid's chromium is at its floor or a trace beside the spinel's
// (the search's HeldSpinelChromite) the chromite fraction is the one the spinel's
// amounts hold, and its affinity against the liquid, which the floor or
// the trace fixes, is taken as the one that gives that fraction: the search's chromite affinity is moved
// (secants on ln X) until the search finds the fraction held, the other
// end-members keeping their affinities against the liquid. If a search
// from there fails, the first search's composition stands.
void holdChromite(PhaseEvaluation& e, SweepWork& w) {
    const double heldChromite = w.heldChromite;
    if (!(heldChromite > 0.0) || !e.before.saved) return;
    const Vector X0 = w.X, XFree0 = w.XFree, A0 = w.A;
    const int n0 = e.n;
    const double affinity0 = PhaseAffinity(e.i);
    double lastA = 0.0, lastMiss = 0.0;
    for (int round = 0; round < kHoldRounds; ++round) {
        const double x = w.X(kChromiteSlot);
        if (!(x > 0.0)) break;
        const double miss = ln(div(x, heldChromite));
        if (std::fabs(miss) <= kHoldTolerance) return;
        // X ~ exp(-A / RT) at first; then the secant through the last two
        // searches, where it falls as A rises.
        double next = w.A(kChromiteSlot) + mul(w.RT, miss);
        if (round > 0 && miss != lastMiss) {
            const double slope = div(w.A(kChromiteSlot) - lastA, miss - lastMiss);
            if (std::isfinite(slope) && slope < 0.0) next = w.A(kChromiteSlot) - mul(slope, miss);
        }
        lastA = w.A(kChromiteSlot);
        lastMiss = miss;
        w.A(kChromiteSlot) = next;
        searchFrom(e, w);
        if (HaltFlag || AbortFlag) return;
        if (PhaseAffinity(e.i) == AffinityNotEvaluated) break;
        fractionsFromSearch(e.i, e.n, w.XFree, w.X);
        if (round == kHoldRounds - 1) return;
    }
    w.X = X0;
    w.XFree = XFree0;
    w.A = A0;
    e.n = n0;
    PhaseAffinity(e.i) = affinity0;
}

// A failed search found no composition: nothing of its last trial is
// installed. A listed phase keeps its last evaluation; the partner of a
// pair may still have its own branch.
Step searchFailed(PhaseEvaluation& e, SweepWork& w, bool known, const Vector& refStart) {
    const int i = e.i;
    if (!known) e.own.add(refStart, false, Branch{});
    restoreOrClear(i, e.before);
    if (e.partner == 0) return Step::Done;
    if (searchesEachSide(i)) {
        settlePair(i, e.partner, w.Tk, w.Pb, nullptr, w.X, 0, w.G0, w.A, e.before, e.partnerBefore, e.own,
                   e.settlePartner);
        if (HaltFlag || AbortFlag) return Step::Stopped;
    } else if (e.settlePartner) {
        restoreOrClear(e.partner, e.partnerBefore);
    }
    return Step::PairDone;
}

// The equal-affinity composition of a phase that takes the search, from its
// ideal estimate in w.X or, for a listed phase, the composition it has. Next
// with the composition in w.X and e.n set.
Step searchComposition(PhaseEvaluation& e, SweepWork& w) {
    const int i = e.i;
    // A listed phase's search starts from the composition it has: the
    // assemblage holds its amounts in that composition, and a start from the
    // ideal estimate can land on another branch of a model with a
    // miscibility gap (a spinel between a chromite and a Ti-magnetite),
    // giving the phase another composition, and its amounts another meaning,
    // from one iteration to the next.
    const Vector estimate = w.X;
    const bool warm = warmStartUsable(i, e.before, w.X);
    if (warm)
        for (int j = 1; j <= e.nc; ++j) w.X(j) = e.before.rows.x(j);
    if (e.partner != 0 && searchesEachSide(i) && !e.settlePartner && savedCompositionUsable(e.before) &&
        onSideOf(i, savedComposition(e.before))) {
        const Step own = settleFromOwnComposition(e, w);
        if (own != Step::Next) return own;
    }
    // The search from the start, unless it was just made from the same
    // start.
    const Vector refStart = w.X;
    const OwnSearch::Known* known = e.own.find(refStart);
    if (known) {
        PhaseAffinity(i) = known->found ? known->result.affinity : AffinityNotEvaluated;
    } else {
        searchRemembering(e, w, warm ? SearchStart::Own : SearchStart::Estimate);
        if (HaltFlag || AbortFlag) return Step::Stopped;
        // The branch the phase had can vanish as the liquid moves (a
        // spinel's Ti-magnetite side of its gap, at a liquid that wants an
        // aluminous spinel): the search from the phase's own composition
        // then finds nothing, while the one from the ideal estimate finds
        // the composition the phase now has. A phase without a partner (the
        // pairs settle their branches below) searches again from the
        // estimate before it keeps its last evaluation; kept, a stale
        // affinity removes it at the next cycle start and bars it for the
        // rest of the step, however supersaturated it is.
        if (warm && e.partner == 0 && PhaseAffinity(i) == AffinityNotEvaluated) {
            w.X = estimate;
            searchRemembering(e, w, SearchStart::Estimate);
            if (HaltFlag || AbortFlag) return Step::Stopped;
        }
    }
    if (PhaseAffinity(i) == AffinityNotEvaluated) return searchFailed(e, w, known != nullptr, refStart);
    if (known) {
        w.X = known->result.x;
        e.n = known->result.nIndependent;
    } else {
        fractionsFromSearch(i, e.n, w.XFree, w.X);
        if (i == SpinelPhase) {
            holdChromite(e, w);
            if (HaltFlag || AbortFlag) return Step::Stopped;
        }
        Branch found;
        found.x = w.X;
        found.affinity = PhaseAffinity(i);
        found.nIndependent = e.n;
        e.own.add(refStart, true, found);
    }
    if (isPyroxene(i) && PyxModel == 3) {
        NComponents(LowCaPyroxenePhase) = 7;
        NComponents(HiCaPyroxenePhase) = 7;
    }
    if (i == SpinelPhase) NComponents(SpinelPhase) = 5;
    return Step::Next;
}

// Unmixing test; it writes both partner phases (or Liquid2), so the partner
// gets no evaluation of its own.
Step unmixingTest(PhaseEvaluation& e, SweepWork& w, bool searched) {
    const int i = e.i;
    const int nIndependent = searched ? e.n : NComponents(i) - 1;
    if (e.partner != 0 && searchesEachSide(i)) {
        // The reference: the search's composition and affinity, or for a
        // phase under a simple model (no search) its estimate, an
        // equal-affinity composition of that model.
        Branch ref;
        ref.x = w.X;
        ref.affinity = PhaseAffinity(i);
        if (!searched) {
            int flag = 0;
            PhaseActivity(i, w.Tk, w.Pb, w.X, NComponents(i), w.act, flag);
            affinityFromActivities(i, w);
            ref.affinity = PhaseAffinity(i);
        }
        const bool haveRef = ref.affinity != AffinityNotEvaluated;
        settlePair(i, e.partner, w.Tk, w.Pb, haveRef ? &ref : nullptr, w.X, nIndependent, w.G0, w.A, e.before,
                   e.partnerBefore, e.own, e.settlePartner);
        if (HaltFlag || AbortFlag) return Step::Stopped;
    } else {
        double G = 0.0, Dist = 0.0;
        int unmixFlag = 0;
        PhaseUnmixing(i, w.Tk, w.Pb, w.X, w.X2, G, nIndependent, Dist, w.G0, w.A, unmixFlag);
    }
    return Step::PairDone;
}

// Past the few parts per million of CO2 a liquid dissolves at low pressure
// (and of water or sulfur where the liquid has given up nearly all of it)
// the minimiser holds the liquid's component at its floor of 1e-8 mol,
// above what it would keep beside the fluid, and the fluid holds the rest
// of the bulk's. Against that floor the equal-affinity composition of the
// fluid is richer in the species than its amounts, and every species gets
// the affinity of that excess: a hydrous basalt at 1 bar beside a fluid of
// 5 % CO2 had its fluid listed 73 J supersaturated at 1085 C and 15 kJ at
// 960 C, its composition and amount frozen, and its water potential, which
// the iterations equalise with the liquid's, taken at a composition the
// fluid did not have. So the held species keep the fractions the fluid's
// amounts give them, and the others share the rest at equal affinity: for
// an ideal fluid, x_j = exp((A - A_j) / RT), the held species' A_j set to
// give their fractions. Not when every usable species is held.
void holdFluidSpecies(int N, SweepWork& w) {
    const HeldFluid& held = *w.heldFluid;
    double heldSum = 0.0, lowest = 0.0;
    int free = 0;
    for (int k = 1; k <= N; ++k) {
        const int j = w.usable(k);
        if (held.fraction[j] > 0.0) {
            heldSum += held.fraction[j];
        } else if (free++ == 0 || w.A(j) < lowest) {
            lowest = w.A(j);
        }
    }
    if (free == 0 || !(heldSum > 0.0 && heldSum < 1.0)) return;
    double sum = 0.0;
    for (int k = 1; k <= N; ++k) {
        const int j = w.usable(k);
        if (!(held.fraction[j] > 0.0)) sum = checked(sum + exp(div(-(w.A(j) - lowest), w.RT)));
    }
    const double affinity = checked(lowest + mul(w.RT, ln(1.0 - heldSum) - ln(sum)));
    for (int k = 1; k <= N; ++k) {
        const int j = w.usable(k);
        if (held.fraction[j] > 0.0) w.A(j) = checked(affinity - mul(w.RT, ln(held.fraction[j])));
    }
}

// The evaluation of phase i in a sweep.
Step evaluatePhase(int i, SweepWork& w) {
    PhaseEvaluation e;
    e.i = i;
    // The unmixing test writes both partners of a pair.
    e.partner = partnerOf(i);
    save(i, e.before, w.mode);
    if (e.partner != 0) save(e.partner, e.partnerBefore, w.mode);
    // Evaluated on its own (the minimiser's iterations evaluate the listed
    // phases one by one), a phase of a pair settles its partner only when
    // the partner is listed too.
    e.settlePartner = e.partner != 0 && (!w.single || PhaseListed(e.partner));

    resetPhase(i, w);
    if (PhaseExcluded(i)) return Step::Done;
    choosePolymorph(i);

    // End-member affinities against the liquid; an end-member needing a
    // liquid component absent from the bulk cannot form.
    e.nc = NComponents(i);
    const int N = endmemberAffinities(i, w.G0, w.A, w.usable);

    // No end-member can form: the phase stays not evaluated.
    if (N == 0) return Step::Done;
    if (i == GasPhase && w.heldFluid && w.heldFluid->any && PhaseListed(i)) holdFluidSpecies(N, w);

    // Pure phase, or near-pure by the ideal estimate.
    const int pure = N == 1 ? w.usable(1) : idealEstimate(i, N, w);
    if (pure != 0) {
        writePure(i, pure);
        PhaseAffinity(i) = w.A(pure);
        return Step::Done;
    }

    // Solution phase: fractions too small to matter are dropped.
    for (int j = 1; j <= e.nc; ++j)
        if (w.X(j) < kNegligibleFraction) w.X(j) = 0.0;

    // Equal-affinity composition.
    const bool searched = takesComponentSearch(i);
    if (searched) {
        const Step step = searchComposition(e, w);
        if (step != Step::Next) return step;
    }

    // A phase that cannot unmix, where the test alone would place the pair,
    // takes the solution result below.
    if (takesUnmixingTest(i) && !(cannotUnmix(i) && !searchesEachSide(i))) return unmixingTest(e, w, searched);

    // Solution result.
    int flag = 0;
    PhaseActivity(i, w.Tk, w.Pb, w.X, NComponents(i), w.act, flag);
    affinityFromActivities(i, w);
    writeSolutionRows(i, w.X, w.G0, w.act, w.Tk);
    return Step::Done;
}

}  // namespace

bool CutEndmembersWrittenAbsent() { return IteratingEquilibrium; }


bool FailedSearchMemory::Remembers(int phase, double Tk, double Pb, int nComponents, Vec<Real> A, SearchStart from,
                                   Vec<Real> start) const {
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    const Failure& f = failures_[static_cast<int>(from)][phase];
    if (!f.kept || !same(f.Tk, Tk) || !same(f.Pb, Pb) || f.nComponents != nComponents) return false;
    for (int j = 1; j <= nComponents; ++j) {
        if (!same(A(j), f.A[j])) return false;
        if (from == SearchStart::Own && !same(start(j), f.start[j])) return false;
    }
    return true;
}

void FailedSearchMemory::Remember(int phase, double Tk, double Pb, int nComponents, Vec<Real> A, SearchStart from,
                                  Vec<Real> start) {
    Failure& f = failures_[static_cast<int>(from)][phase];
    f.kept = true;
    f.Tk = Tk;
    f.Pb = Pb;
    f.nComponents = nComponents;
    for (int j = 1; j <= nComponents; ++j) {
        f.A[j] = A(j);
        f.start[j] = start(j);
    }
}

void PhaseCompositions(int Phase, double Tk, double Pb, SearchMode mode, FailedSearchMemory* failed,
                       double HeldSpinelChromite, const HeldFluid& heldFluid) {
    int first = 1, last = NPhaseTypes;
    if (Phase >= 1 && Phase <= NPhaseTypes) first = last = Phase;
    int i = first;

    auto report = [&](const std::string& faultText) {
        if (ReportErrors)
            ErrorReport(faultText + " Error in subroutine PhaseCompositions; phase: " + PhaseName(i).str());
    };

    Trapped(
        [&] {
            SweepWork w;
            w.Tk = Tk;
            w.Pb = Pb;
            w.RT = mul(R, Tk);
            w.mode = mode;
            w.failed = failed;
            w.heldChromite = HeldSpinelChromite;
            w.heldFluid = &heldFluid;
            w.single = first == last;
            // The partner a pair's evaluation has written beside its phase:
            // it takes no evaluation of its own.
            int written = 0;
            for (i = first; i <= last; ++i) {
                if (i == written) continue;
                const Step step = evaluatePhase(i, w);
                if (step == Step::Stopped) {
                    if (!HaltFlag) report("");
                    return;
                }
                if (step == Step::PairDone) written = partnerOf(i);
            }
        },
        [&](const Fault& fault) { report(fault.text()); });
}

}  // namespace orva
