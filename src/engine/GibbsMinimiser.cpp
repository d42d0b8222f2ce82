#include "engine/GibbsMinimiser.h"

#include <cmath>
#include <memory>
#include <string>

#include "common/Assemblage.h"
#include "common/CallCounters.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/Progress.h"
#include "common/Random.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/AssemblageSnapshot.h"
#include "engine/MinimiserWork.h"
#include "engine/NewtonStep.h"
#include "engine/PathConstraints.h"
#include "engine/PhaseCompositions.h"
#include "engine/Unknowns.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// A listed phase whose end-members sum to less than this (mol) is removed.
constexpr double kLeastPhaseAmount = 1e-7;
// Phases are removed only in the first 20 cycle starts after the start of
// the call or the last path step; from then on they are only added (but for
// a listed phase that an iteration leaves with no composition and nothing
// held, see cycleStart).
constexpr int kRemovalCycles = 20;
// Temperature offset of the liquid's heat capacity, K.
constexpr double kCpOffset = 0.1;

// The list index of phase c, 0 when it is not listed.
int listIndex(int c) {
    for (int i = 1; i <= NPhases; ++i)
        if (PhaseList(i) == c) return i;
    return 0;
}

// The non-ideal spinel's composition space holds the magnetite-ulvospinel
// join, which its model describes too; Mt-Usp beside it, under either of
// its models, would be the same mineral twice, under two models whose
// potentials differ by kilojoules. The minimiser would move matter from one
// to the other without end (the quadratic steps put no bound on the
// amounts), its targets running away by millions of moles. So the two do
// not stand side by side: Mt-Usp is not added beside the non-ideal spinel,
// and the spinel takes Mt-Usp's place when it qualifies beside it. (With
// both non-ideal, a shoshonite heated at 1.7 kbar listed Mt-Usp and took in
// the spinel, 15 kJ supersaturated, at every step: each step's cycles ran
// out of iterations six times, took out every phase one by one and put them
// back, some 5 s a step, and wrote the spinel left out as far as before.)
bool spinelsExcludeEachOther() { return !IdealModel(SpinelPhase); }

void evaluateLiquid(Vec<Real> point, double Tk, double Pb) {
    MoleFractions(point, LiquidX, NLiquidComponents);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
}

// The liquid's chromium at or below this (mol) is at the floor the
// iteration holds an exhausted liquid component at (1e-8 mol), or next to it.
constexpr double kChromiumAtFloor = 1e-7;
// Below this share of the spinel's chromium the liquid's is a trace whose
// errors within the iteration's tolerance (1e-8 mol moves the spinel's
// affinity by about 10 J) outweigh the spinel's own.
constexpr double kChromiumTraceShare = 0.01;

// The fraction of chromite the listed non-ideal spinel holds at the point,
// when the liquid's chromium is at its floor or a trace beside the
// spinel's; else 0 (MinimiserWork::HeldChromite).
double heldSpinelChromite(MinimiserWork& w, Vec<Real> point) {
    if (IdealModel(SpinelPhase)) return 0.0;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != SpinelPhase) continue;
        double amount = 0.0, chromium = 0.0;
        for (int j = 1; j <= b.count; ++j) {
            amount += point(b.Unknown(j));
            chromium += point(b.Unknown(j)) * EndmemberStoich(SpinelPhase, j, MgCr2O4Liquid);
        }
        if (!(amount > 0.0 && chromium > 0.0)) return 0.0;
        const double liquid = point(MgCr2O4Liquid);
        if (!(liquid <= kChromiumAtFloor || liquid <= kChromiumTraceShare * chromium)) return 0.0;
        return chromium / amount;
    }
    return 0.0;
}

// A liquid component at or below this (mol) is at the floor the iteration
// holds an exhausted liquid component at (1e-8 mol).
constexpr double kComponentAtFloor = 1.001 * LiquidComponentFloor;

// The fractions of the listed fluid's species that draw on a liquid
// component the bulk holds and the point's liquid has at its floor, as the
// fluid's amounts at the point give them (MinimiserWork::HeldFluidSpecies);
// none held otherwise.
HeldFluid heldFluidSpecies(MinimiserWork& w, Vec<Real> point) {
    HeldFluid held;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != GasPhase) continue;
        double amount = 0.0;
        for (int j = 1; j <= b.count; ++j)
            if (point(b.Unknown(j)) > 0.0) amount += point(b.Unknown(j));
        if (!(amount > 0.0)) return held;
        for (int j = 1; j <= b.count; ++j) {
            const double x = point(b.Unknown(j));
            if (!(x > 0.0)) continue;
            for (int l = 1; l <= NLiquidComponents; ++l) {
                if (EndmemberStoich(GasPhase, j, l) > 0.0 && BulkComponents(l) > LiquidComponentFloor &&
                    point(l) <= kComponentAtFloor) {
                    held.fraction[j] = x / amount;
                    held.any = true;
                    break;
                }
            }
        }
    }
    return held;
}

// The holds of the listed phases whose liquid components are at the floor
// at the point: the non-ideal spinel's chromite, the fluid's species.
void takeHolds(MinimiserWork& w, Vec<Real> point) {
    w.HeldChromite = heldSpinelChromite(w, point);
    w.HeldFluidSpecies = heldFluidSpecies(w, point);
}

// The minimiser's evaluations: a listed phase whose composition search fails
// keeps its last evaluation, and while the minimiser iterates a failed
// search asks the user nothing (SearchMode::Iterating); the evaluation at
// the exit asks (SearchMode::KeepListed).
// The listed non-ideal spinel's chromite is held at the call's
// HeldChromite, the fluid's species at its HeldFluidSpecies.
void evaluateAllPhases(MinimiserWork& w, double Tk, double Pb, SearchMode mode = SearchMode::Iterating) {
    const int all = 0;
    PhaseCompositions(all, Tk, Pb, mode, &w.FailedSearches, w.HeldChromite, w.HeldFluidSpecies);
}

void evaluateListedPhases(MinimiserWork& w, double Tk, double Pb) {
    for (int i = 1; i <= NPhases; ++i)
        PhaseCompositions(PhaseList(i), Tk, Pb, SearchMode::Iterating, &w.FailedSearches, w.HeldChromite,
                          w.HeldFluidSpecies);
}

// Lays out the unknowns of the listed phases (SetNhat) and records the
// component counts of that layout.
void layOut(MinimiserWork& w) {
    SetNhat(w.n, w.Nhat, PhaseList, NPhases, w.NegativeAllowed);
    for (int i = 1; i <= NPhases; ++i) w.LayoutCount(i) = NComponents(PhaseList(i));
}

// A point's liquid holds nothing of a component the bulk has none of, and at
// least the floor of every other.
void keepLiquidFloors(Vec<Real> point) {
    for (int l = 1; l <= NLiquidComponents; ++l) {
        if (BulkComponents(l) == 0.0)
            point(l) = 0.0;
        else if (point(l) < LiquidComponentFloor)
            point(l) = LiquidComponentFloor;
    }
}

// An open system's bulk can hold Fe2O3 below nothing, where its fluid's CO
// and CH4, or its graphite, hold more than the rest of the system's ferric
// iron (the open Newton step's bulk). No liquid can hold such a bulk: the
// liquid of a point that its phases leave short of the floor of Fe2O3 (a
// liquid alone, or the rest of the bulk once the fluid is taken out) is
// brought to the floor along Fe2SiO4 + 1/2 O2 = Fe2O3 + SiO2, the bulk with
// it; the run books the oxygen as the buffer's.
void liftFerricToFloor(Vec<Real> point) {
    const double b = BulkComponents(Fe2O3Liquid);
    const double d = LiquidComponentFloor - point(Fe2O3Liquid);
    if (!(b < 0.0) || !(d > 0.0)) return;
    if (!(point(Fe2SiO4Liquid) - d >= LiquidComponentFloor)) return;
    BulkComponents(Fe2O3Liquid) = add(b, d);
    BulkComponents(SiO2Liquid) = add(BulkComponents(SiO2Liquid), d);
    BulkComponents(Fe2SiO4Liquid) = sub(BulkComponents(Fe2SiO4Liquid), d);
    point(Fe2O3Liquid) = add(point(Fe2O3Liquid), d);
    point(SiO2Liquid) = add(point(SiO2Liquid), d);
    point(Fe2SiO4Liquid) = sub(point(Fe2SiO4Liquid), d);
}

// The bulk as a liquid alone holds it (liftFerricToFloor), in the point.
void liquidAlone(Vec<Real> point) {
    for (int i = 1; i <= NLiquidComponents; ++i) point(i) = BulkComponents(i);
    liftFerricToFloor(point);
}

// Takes the i-th listed phase out of the assemblage and out of the point.
// The other phases keep their amounts, each in its place of the new layout,
// and the liquid takes the rest of the bulk; the point, the start of the
// next step segment and its target all become that state. Clearing the
// point and seeding every phase afresh instead leaves a system of almost no
// matter, whose curvature (that of a few 1e-5 mol per phase) makes the next
// quadratic steps meaningless, and reading the next segment's start from
// the target of the old layout would give the phases after the removed one
// the amounts of their neighbours.
void removeFromPoint(MinimiserWork& w, int i) {
    Array1<Real, 1, MaxUnknowns> point;
    int kOld = NLiquidComponents, kNew = NLiquidComponents;
    for (int ip = 1; ip <= NPhases; ++ip) {
        const int c = w.LayoutCount(ip);
        if (ip != i) {
            for (int j = 1; j <= c; ++j) point(kNew + j) = ComponentMoles(kOld + j);
            kNew += c;
        }
        kOld += c;
    }
    for (int ip = i; ip < NPhases; ++ip) {
        PhaseList(ip) = PhaseList(ip + 1);
        w.LayoutCount(ip) = w.LayoutCount(ip + 1);
    }
    PhaseList(NPhases) = 0;
    w.LayoutCount(NPhases) = 0;
    --NPhases;

    for (int l = 1; l <= NLiquidComponents; ++l) point(l) = BulkComponents(l);
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        const int q = b.phase;
        for (int j = 1; j <= b.count; ++j) {
            const int k = b.Unknown(j);
            w.NegativeAllowed(k) = EndmemberMayGoNegative(q, j);
            if (PhaseCompX(q, j) == 0.0) continue;
            for (int l = 1; l <= NLiquidComponents; ++l)
                point(l) = checked(point(l) - mul(EndmemberStoich(q, j, l), point(k)));
        }
    }
    liftFerricToFloor(point);
    keepLiquidFloors(point);
    w.n = kNew;
    for (int l = 1; l <= MaxUnknowns; ++l) {
        const double v = l <= kNew ? static_cast<double>(point(l)) : 0.0;
        w.Nhat(l) = v;
        w.NhatOld(l) = v;
        ComponentMoles(l) = v;
    }
}

// With cut end-members written absent, an end-member that the last
// evaluation wrote absent holds nothing in any point vector (the current
// point, the segment's start and the target). Its column of the mass
// balance is empty from then on, so an amount left in its unknown would be
// matter the balance no longer counts, and the step's check, which counts
// every unknown, would find the system's mass off by it. What it held goes
// back to the liquid, in each vector: dropped, the call that ends at the
// next cycle start (no Newton step after it to restore the balance) left
// its phases and liquid short of the bulk by it (0.07 g of a 99.3 g basalt
// at 17 kbar, whose eight-component pyroxene cut an end-member at the last
// evaluation).
void dropAbsentAmounts(MinimiserWork& w) {
    if (!CutEndmembersWrittenAbsent()) return;
    // Where the liquid cannot take it back (an end-member counted below
    // nothing, or one whose formula takes a component the liquid is short
    // of), the amount is dropped as before and the next Newton step
    // restores the balance.
    auto giveToLiquid = [](Vec<Real> v, int p, int j, int k) {
        const double x = v(k);
        v(k) = 0.0;
        if (x == 0.0) return;
        double back[NLiquidComponents + 1];
        for (int l = 1; l <= NLiquidComponents; ++l) {
            back[l] = checked(v(l) + mul(EndmemberStoich(p, j, l), x));
            if (EndmemberStoich(p, j, l) != 0.0 && !(back[l] >= LiquidComponentFloor)) return;
        }
        for (int l = 1; l <= NLiquidComponents; ++l) v(l) = back[l];
    };
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        const int p = b.phase;
        for (int j = 1; j <= b.count; ++j) {
            const int k = b.Unknown(j);
            if (PhaseCompX(p, j) != 0.0) continue;
            giveToLiquid(w.Nhat, p, j, k);
            giveToLiquid(w.NhatOld, p, j, k);
            giveToLiquid(ComponentMoles, p, j, k);
        }
    }
}

// A listed phase that its last evaluation left without a composition (no
// composition found, none of its own to keep) and that holds nothing, or 0:
// its unknowns have no column in the mass balance, so no iteration can give
// it an amount. Iterating the cycle on to its end only repeats its failing
// searches (under the eight-component pyroxene model, a search and an
// unmixing test of tens of ms each, for up to 5 n iterations).
int listedPhaseWithoutComposition(MinimiserWork& w) {
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (PhaseAffinity(b.phase) != AffinityNotEvaluated) continue;
        double S = 0.0;
        for (int j = 1; j <= b.count; ++j) S = checked(S + ComponentMoles(b.Unknown(j)));
        if (!(S >= kLeastPhaseAmount)) return b.phase;
    }
    return 0;
}

// Whether the target holds the listed second liquid at a negative amount.
bool secondLiquidRunningAway(MinimiserWork& w) {
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != Liquid2Phase) continue;
        double S = 0.0;
        for (int j = 1; j <= b.count; ++j) S = checked(S + ComponentMoles(b.Unknown(j)));
        return S < -kLeastPhaseAmount;
    }
    return false;
}

// A listed phase whose amounts sum below nothing at a cycle start, or 0.
// Past the removal cycles nothing else takes it out, and the call would end
// with it at a negative mass.
int listedPhaseGoneNegative() {
    for (int i = 1; i <= NPhases; ++i) {
        const int p = PhaseList(i);
        double S = 0.0;
        for (int j = 1; j <= NComponents(p); ++j) S = checked(S + PhaseCompMoles(p, j));
        if (S < 0.0) return p;
    }
    return 0;
}

// The point taken from the target at a converged cycle. The target can hold
// a liquid component below its floor, or below nothing where the bulk has
// none of it and a listed phase some (an oxide a fractionating system has
// lost, still held by a phase's end-member); the point keeps the floor, or
// nothing, there, as every move of the Newton step does. A point below
// nothing is no liquid the model can evaluate.
void pointFromTarget(MinimiserWork& w) {
    for (int i = 1; i <= w.n; ++i) w.Nhat(i) = ComponentMoles(i);
    keepLiquidFloors(w.Nhat);
}

// The converged liquid's distance from the buffer that counts, as the change
// of ln(Fe2O3 / Fe2SiO4) in the liquid that the buffer asks for: 0.01, some
// 0.004 log units of f(O2), below what the report's two decimals show.
constexpr double kBufferedLnRatio = 0.01;

// At a converged cycle that changes nothing, whether the liquid is off the
// buffer the call is open to. A liquid alone takes no Newton iteration and
// its bulk is moved onto the buffer here, along
// Fe2O3 + SiO2 = Fe2SiO4 + 1/2 O2; with phases listed the iterations hold
// the liquid on the buffer, and this only catches one they left off it.
bool offTheBuffer(MinimiserWork& w) {
    const int made = NPhases == 0 && !IsobaricFlag ? w.LiquidAloneExchanges : w.Exchanges;
    if (!w.Exchange || made >= MaxOxygenExchanges) return false;
    const double need = w.Exchange(ComponentMoles);
    if (!std::isfinite(need)) return false;
    const double n4 = ComponentMoles(Fe2O3Liquid), n6 = ComponentMoles(Fe2SiO4Liquid);
    if (!(n4 > 0.0 && n6 > 0.0)) return false;
    if (!(std::fabs(need) * (1.0 / n4 + 1.0 / n6) > kBufferedLnRatio)) return false;
    if (NPhases > 0) return true;
    const double b1 = BulkComponents(SiO2Liquid) - need, b4 = BulkComponents(Fe2O3Liquid) - need;
    const double b6 = BulkComponents(Fe2SiO4Liquid) + need;
    if (!(b1 > LiquidComponentFloor && b4 > LiquidComponentFloor && b6 > LiquidComponentFloor)) return false;
    BulkComponents(SiO2Liquid) = b1;
    BulkComponents(Fe2O3Liquid) = b4;
    BulkComponents(Fe2SiO4Liquid) = b6;
    for (int i = 1; i <= NLiquidComponents; ++i) {
        ComponentMoles(i) = BulkComponents(i);
        w.NhatOld(i) = BulkComponents(i);
    }
    return true;
}

// What a cycle start decided.
enum class CycleOutcome { Changed, Unchanged, Overflow };

// The second liquid on trial. The liquid model gives an ordinary basalt an
// iron-rich second liquid, kilojoules below the first near its solidus
// (a tholeiite at 1 bar with the quadrilateral pyroxenes and the non-ideal
// spinel from 1085 °C), but the iteration does not converge once it is
// listed: its cycle runs out of iterations with amounts below nothing, the
// removals that follow strip the assemblage phase by phase, and the step is
// written as whatever the liquid alone comes back to, or diverges. So the
// state before its addition is kept, and when the cycle that follows it
// runs out of iterations the second liquid is taken out again, that state
// restored, and it stays out for the rest of the call. Open to a buffer's
// oxygen, the cycle on trial moves the bulk as well (the open Newton step's
// exchange), and the state before it is the bulk's too: a boninite on QFM+2
// whose second liquid's cycle had taken 0.04 g of oxygen went back to the
// liquid and spinel before it with that oxygen still in the bulk, and the
// exit handed it to the liquid, 0.47 log units above the buffer.
struct Liquid2Trial {
    struct Before {
        AssemblageSnapshot state;
        MinimiserWork work;
        Array1<Real, 1, NLiquidComponents> bulk;
    };
    int addedAt = 0;  // the cycle start that added it; 0: not on trial
    bool refused = false;
    std::unique_ptr<Before> before;  // made at the first addition only

    void keep(const MinimiserWork& w) {
        addedAt = w.CycleCount;
        if (!before) before = std::make_unique<Before>();
        before->state = AssemblageSnapshot::Take();
        before->work = w;
        before->bulk = BulkComponents;
    }
};

// At the cycle start after the second liquid's addition: true when its
// cycle ran out of iterations and the state before it is back.
bool liquid2Refused(MinimiserWork& w, Liquid2Trial& t) {
    if (t.addedAt == 0 || w.CycleCount != t.addedAt + 1) return false;
    t.addedAt = 0;
    if (!w.LastCycleCapped || !PhaseListed(Liquid2Phase)) return false;
    const int cycles = w.CycleCount;
    FailedSearchMemory failed = w.FailedSearches;
    t.before->state.Restore();
    BulkComponents = t.before->bulk;
    w = t.before->work;
    w.CycleCount = cycles;
    w.FailedSearches = failed;
    t.refused = true;
    return true;
}

// Whether the addition test may take phase c, whatever its affinity: not
// excluded, barred for the call, listed, or a second liquid refused; and
// not Mt-Usp beside the non-ideal spinel, nor that spinel in
// Mt-Usp's place once removals have ended (a replacement removes a phase).
// Silica, ilmenite and biotite stand beside one another: they share no
// end-member and no reaction among them alone, and a granitic liquid
// beside biotite saturates in quartz.
bool mayBeAdded(const MinimiserWork& w, const Liquid2Trial& trial, int c) {
    if (PhaseExcluded(c) || w.BarredForCall(c) || PhaseListed(c) || (c == Liquid2Phase && trial.refused))
        return false;
    if (spinelsExcludeEachOther()) {
        if (c == MtUspPhase && PhaseListed(SpinelPhase)) return false;
        if (c == SpinelPhase && PhaseListed(MtUspPhase) && w.CycleCount > kRemovalCycles) return false;
    }
    return true;
}

// Adds phase c to the assemblage (the non-ideal spinel in Mt-Usp's place).
CycleOutcome addPhase(MinimiserWork& w, Liquid2Trial& trial, int c) {
    if (spinelsExcludeEachOther() && c == SpinelPhase && PhaseListed(MtUspPhase)) {
        // Mt-Usp then stays out for the rest of the step as a removed phase
        // does.
        int i = 1;
        while (PhaseList(i) != MtUspPhase) ++i;
        w.LastRemovedPhase = MtUspPhase;
        w.LastRemovedHeldNothing = false;
        for (int j = 1; j <= MaxPhaseComponents; ++j) PhaseCompMoles(MtUspPhase, j) = 0.0;
        removeFromPoint(w, i);
    }
    // The assemblage holds at most MaxSolidPhases besides the liquid. A
    // sixteenth candidate means the iteration ran away: the call ends
    // there, its outcome saying so, with NPhases left at the limit.
    if (NPhases >= MaxSolidPhases) {
        EquilibriumRanAway = true;
        RunawayCause = "more than " + std::to_string(MaxSolidPhases) +
                       " phases besides the liquid qualified for its assemblage";
        return CycleOutcome::Overflow;
    }
    if (c == Liquid2Phase) trial.keep(w);
    ++NPhases;
    PhaseList(NPhases) = c;
    // The new phase's entries of the target start at nothing: beyond the old
    // layout the target holds what an earlier layout left.
    const int nBefore = w.n;
    layOut(w);
    for (int l = nBefore + 1; l <= w.n; ++l) ComponentMoles(l) = 0.0;
    return CycleOutcome::Changed;
}

// Under the ternary feldspar model plagioclase and alkali feldspar are one
// mineral with the same three end-members; only the side of the gap a
// composition lies on (an + ab at least one half for the plagioclase) tells
// them apart. Where the iterations bring the two listed feldspars to one
// composition they are one mineral twice, and the Newton step, which nothing
// binds between them, moves matter from one to the other without end: a
// trachyte at 2.5 kbar whose feldspar had come to Or 50 on cooling held 8.8
// mol of plagioclase beside -8.7 mol of alkali feldspar, both at an 0.05,
// ab 0.45, or 0.50, its cycles ran out of iterations, and the run stopped
// on a leap at 930 °C. Two listed feldspars whose compositions differ by no
// more than kSameFeldspar (the sum of the three fractions' differences) are
// taken as one: the one on whose side their joint amounts lie keeps both,
// and the other leaves the assemblage as the removal test takes a phase out.
constexpr double kSameFeldspar = 0.01;

// Where the two listed feldspars are one mineral, gives the amounts of one to
// the other in the point and returns the one to take out; 0 where they are
// not.
int joinFeldsparsListedTwice(MinimiserWork& w) {
    if (IdealModel(PlagioclasePhase) || NComponents(PlagioclasePhase) != NComponents(AlkaliFeldsparPhase))
        return 0;
    if (!PhaseListed(PlagioclasePhase) || !PhaseListed(AlkaliFeldsparPhase)) return 0;
    const int n = NComponents(PlagioclasePhase);
    double distance = 0.0;
    for (int j = 1; j <= n; ++j)
        distance += std::fabs(PhaseCompX(PlagioclasePhase, j) - PhaseCompX(AlkaliFeldsparPhase, j));
    if (!(distance <= kSameFeldspar)) return 0;
    double joint[MaxPhaseComponents + 1] = {}, total = 0.0;
    for (int j = 1; j <= n; ++j) {
        joint[j] = checked(PhaseCompMoles(PlagioclasePhase, j) + PhaseCompMoles(AlkaliFeldsparPhase, j));
        total += joint[j];
    }
    // an + ab of the joint amounts, the plagioclase's from one half.
    const bool calcic = !(total > 0.0) || joint[1] + joint[2] >= 0.5 * total;
    const int keep = calcic ? PlagioclasePhase : AlkaliFeldsparPhase;
    for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases, w.LayoutCount)) {
        if (b.phase != keep) continue;
        for (int j = 1; j <= n; ++j) {
            ComponentMoles(b.Unknown(j)) = joint[j];
            PhaseCompMoles(keep, j) = joint[j];
        }
    }
    return calcic ? AlkaliFeldsparPhase : PlagioclasePhase;
}

// Takes listed phase p out of the assemblage at a cycle start, its amounts
// left to the liquid, and evaluates what remains.
void takeOut(MinimiserWork& w, int p, bool heldNothing, double Tk, double Pb) {
    w.LastRemovedPhase = p;
    w.LastRemovedHeldNothing = heldNothing;
    for (int j = 1; j <= MaxPhaseComponents; ++j) PhaseCompMoles(p, j) = 0.0;
    removeFromPoint(w, listIndex(p));

    evaluateLiquid(w.Nhat, Tk, Pb);
    if (NPhases > 0) {
        takeHolds(w, w.Nhat);
        evaluateListedPhases(w, Tk, Pb);
        KeepLayout(w);
        Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum, w.CpSum,
                false);
    }
    // With the assemblage empty the liquid alone holds the bulk again. The
    // affinities of this cycle were taken against the liquid the removed
    // phase left, which can be another liquid altogether (a second liquid
    // takes part of it with it); the addition test waits for the next
    // cycle's evaluation against the liquid as it now is.
}

// A cycle start: one removal or one addition at most.
CycleOutcome cycleStart(MinimiserWork& w, Liquid2Trial& trial, double Tk, double Pb) {
    ++w.CycleCount;
    const bool backedOut = liquid2Refused(w, trial);
    w.BarredAffinity = w.LastRemovedPhase > 0 ? double(PhaseAffinity(w.LastRemovedPhase)) : 0.0;

    if (NPhases > 0) {
        PhaseCompMoles.clear();
        int k = NLiquidComponents;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            for (int j = 1; j <= NComponents(p); ++j) PhaseCompMoles(p, j) = ComponentMoles(++k);
        }
    }

    // Two feldspars listed at one composition are one, at any cycle start.
    if (NPhases > 0 && !backedOut) {
        if (const int twice = joinFeldsparsListedTwice(w)) {
            takeOut(w, twice, false, Tk, Pb);
            return CycleOutcome::Changed;
        }
    }

    // Removal test (none when the second liquid was taken back: the state it
    // was added to had nothing to remove). A phase the iterations cannot
    // settle (PhaseToDrop) is removed at any cycle start, whatever its
    // evaluation here, and stays out for the rest of the call: listed again it would come to the same
    // (a pyroxene pair under the eight-component model, each found 16 kJ
    // supersaturated from its ideal estimate and with no composition from
    // its own, took turns for all 20 removal cycles, some 10 s, and the one
    // added after them stayed listed with nothing).
    int toDrop = w.PhaseToDrop;
    w.PhaseToDrop = 0;
    if (toDrop == 0 && w.CycleCount > kRemovalCycles) toDrop = listedPhaseGoneNegative();
    if (NPhases > 0 && (w.CycleCount <= kRemovalCycles || toDrop != 0) && !backedOut) {
        const bool removals = w.CycleCount <= kRemovalCycles;
        if (removals && w.LastRemovedPhase > 0) PhaseAffinity(w.LastRemovedPhase) = AffinityBarred;
        for (int i = 1; i <= NPhases; ++i) {
            const int p = PhaseList(i);
            double S = 0.0;
            for (int j = 1; j <= NComponents(p); ++j) S = checked(S + PhaseCompMoles(p, j));
            const bool dropped = p == toDrop && !(S >= kLeastPhaseAmount);
            if (!dropped && !removals) continue;
            // A listed phase is unstable when it lies AffinityBarred or more
            // above saturation. One as far below it after a cycle that
            // converged is supersaturated, not unstable: that cycle's liquid
            // asks for more of it, and it stays (removed, it was kept out for
            // the rest of the call and the step written kilojoules from
            // equilibrium: 48 g of plagioclase gone from a phonolite, its
            // liquid from 37 to 94 g on a 5-degree cooling step, the
            // plagioclase 5 kJ supersaturated). After a cycle that ran out of
            // iterations it goes, as one the iterations could not settle;
            // beside the last grams of a liquid, neither goes then
            // (KeepPhasesAfterCappedCycle).
            bool unstable = PhaseAffinity(p) >= AffinityBarred ||
                            (w.LastCycleCapped && PhaseAffinity(p) <= -AffinityBarred);
            if (w.KeepPhasesAfterCappedCycle && w.LastCycleCapped) unstable = false;
            if (!(dropped || unstable || !(S >= kLeastPhaseAmount))) continue;

            if (dropped) w.BarredForCall(p) = true;
            takeOut(w, p, !(S >= kLeastPhaseAmount), Tk, Pb);
            return CycleOutcome::Changed;
        }
    }

    // Addition test: phases by ascending affinity, equal affinities in
    // phase-number order (a stable bubble sort).
    for (int k = 1; k <= NPhaseTypes; ++k) w.AffinityOrder(k) = k;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int k = 2; k <= NPhaseTypes; ++k) {
            if (PhaseAffinity(w.AffinityOrder(k - 1)) > PhaseAffinity(w.AffinityOrder(k))) {
                const int t = w.AffinityOrder(k - 1);
                w.AffinityOrder(k - 1) = w.AffinityOrder(k);
                w.AffinityOrder(k) = t;
                swapped = true;
            }
        }
    }
    const double threshold = w.EveryPhaseSupersaturated ? 0.0 : AffinityAddThreshold;
    for (int k = 1; k <= NPhaseTypes; ++k) {
        const int c = w.AffinityOrder(k);
        if (!(PhaseAffinity(c) < threshold) || c == w.LastRemovedPhase || !mayBeAdded(w, trial, c)) continue;
        return addPhase(w, trial, c);
    }
    return CycleOutcome::Unchanged;
}

// The phase the last cycle start kept out as the one it last removed, added
// when the iterations had driven its amount below the least a listed phase
// holds (not when its affinity had gone far from zero), it was
// supersaturated at the cycle start and it may be added otherwise. The
// call's removals end after kRemovalCycles cycle starts, so the phase cannot
// be taken out and let back in without end.
CycleOutcome readmitBarred(MinimiserWork& w, Liquid2Trial& trial) {
    const int c = w.LastRemovedPhase;
    if (c == 0 || !w.LastRemovedHeldNothing || !(w.BarredAffinity < AffinityAddThreshold) ||
        !mayBeAdded(w, trial, c))
        return CycleOutcome::Unchanged;
    PhaseAffinity(c) = w.BarredAffinity;
    w.LastRemovedPhase = 0;
    return addPhase(w, trial, c);
}

// The path target is not met when the call ran out of path steps with the
// residual still above the tolerance (typically T or P held at a range
// limit). The achieved values replace the targets at the exit all the same;
// the miss is recorded with the target and the residual, shown in the status
// line and, through the count label, in the progress panel. The first
// judgement, from the sums the path step sees, colours the final progress
// report; the achieved values after the exit computations decide.
bool pathTargetRecorded(const MinimiserWork& w) {
    return !IsobaricFlag && w.Target != 0.0 && (w.ConstraintCount > 0 || w.PathSettled);
}

void judgePathBeforeExit(const MinimiserWork& w) {
    if (!pathTargetRecorded(w) || w.PathSettled) return;
    const double R = ConstraintResidual(w.EnthalpySum, w.EntropySum, w.VolumeSum);
    PathTargetMissed = std::fabs(R) > w.PathTol;
}

void judgePathAfterExit(const MinimiserWork& w) {
    if (!pathTargetRecorded(w)) return;
    double achieved = SystemVolume;
    const char* what = "volume";
    const char* unit = " J/bar";
    if (IsenthalpicFlag) {
        achieved = SystemEnthalpy;
        what = "enthalpy";
        unit = " J";
    } else if (IsentropicFlag) {
        achieved = SystemEntropy;
        what = "entropy";
        unit = " J/K";
    }
    PathTarget = w.Target;
    PathResidual = achieved - w.Target;
    PathTargetMissed = std::fabs(PathResidual) > w.PathTol;
    if (PathTargetMissed)
        SetStatus(std::string(" Path target not met: ") + what + " differs from its target by " +
                  NumberText(PathResidual) + unit);
}

// The liquid holds what the listed phases (SolidComponents) leave of the
// bulk. The Newton steps' targets meet the mass balance, but the
// evaluations after the last of them re-spread a pyroxene held in its
// composition by the composition they find, and a cycle that ran out of
// iterations ends off the balance: the phases then held up to grams more
// or less than the system (a basalt at 17 kbar under the eight-component
// pyroxene model, 1.5 to 4.9 g at its first step; a tholeiite, 0.0002 g of
// 101 g), and the step was refused. The liquid takes the difference, where
// every component it holds stays at or above its floor; true when it moved.
bool liquidTakesTheRest() {
    double total = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) total += BulkComponents(i);
    Array1<Real, 1, NLiquidComponents> rest;
    bool off = false;
    for (int i = 1; i <= NLiquidComponents; ++i) {
        if (BulkComponents(i) == 0.0) {
            rest(i) = ComponentMoles(i);
            continue;
        }
        rest(i) = sub(BulkComponents(i), SolidComponents(i));
        if (!(rest(i) >= LiquidComponentFloor)) return false;
        off = off || std::fabs(rest(i) - ComponentMoles(i)) > BulkRoundingShare * total;
    }
    if (!off) return false;
    for (int i = 1; i <= NLiquidComponents; ++i) ComponentMoles(i) = rest(i);
    return true;
}

// The exit computations.
void finish(MinimiserWork& w, double Tk, double Pb) {
    IteratingEquilibrium = false;
    judgePathBeforeExit(w);
    // A liquid alone needs no iteration, whatever a cycle of an assemblage
    // that was later removed came to.
    EquilibriumConverged = NPhases == 0 || !w.LastCycleCapped;
    ShowProgress("", w.Count, w.DJ(1), w.NormNmN, NPhases, w.n, PhaseList, w.Alpha, w.Nconstraints,
                 w.LiqConstraint, w.ConstraintCount);

    // A target with a negative liquid component is no state of the system:
    // the iteration ran away, and the call ends there for the caller to
    // judge, rather than have the exit computations fault on it.
    for (int i = 1; i <= NLiquidComponents; ++i) {
        if (ComponentMoles(i) < 0.0) {
            EquilibriumRanAway = true;
            RunawayCause = "it left the liquid a negative amount of " + LiqCompName(i);
            return;
        }
    }
    SolidComponents.clear();
    MoleFractions(ComponentMoles, LiquidX, NLiquidComponents);
    Gibbs(Tk, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);

    if (NPhases > 0) {
        takeHolds(w, ComponentMoles);
        evaluateAllPhases(w, Tk, Pb, SearchMode::KeepListed);
        w.HeldChromite = 0.0;
        w.HeldFluidSpecies = HeldFluid{};
        if (KeepLayout(w)) {
            // The amounts the results read per phase follow the new layout.
            PhaseCompMoles.clear();
            int k = NLiquidComponents;
            for (int i = 1; i <= NPhases; ++i) {
                const int p = PhaseList(i);
                for (int j = 1; j <= NComponents(p); ++j) PhaseCompMoles(p, j) = ComponentMoles(++k);
            }
        }
        const int m = NLiquidComponents;
        w.MatrixC.redim(0, m, 0, w.n);
        w.MatrixCT.redim(0, w.n, 0, m);
        MakeMatrixC(m, w.n, w.MatrixC, w.MatrixCT, PhaseList, NPhases, 0, w.LiqConstraint);
        for (int i = 1; i <= NLiquidComponents; ++i) {
            double s = 0.0;
            for (int k = NLiquidComponents + 1; k <= w.n; ++k) s = checked(s + mul(w.MatrixC(i, k), ComponentMoles(k)));
            SolidComponents(i) = s;
        }
        const bool liquidMoved = liquidTakesTheRest();
        if (liquidMoved) {
            MoleFractions(ComponentMoles, LiquidX, NLiquidComponents);
            u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
        }
        // The step writes the mass and G of the amounts it writes, at the
        // exit evaluation's potentials: the iterations' last point lies part
        // of a segment short of the final amounts, off them by up to a
        // hundredth of a gram (a fractional trachyte at 18 kbar), and open
        // to oxygen that part moved oxygen too (0.004 to 0.08 g); either
        // way the step was refused. So are its V, H and S in a system open
        // to oxygen or where the liquid took the rest. A closed system on a
        // constrained path keeps the V, H and S of the iterations' last
        // point, which the path's search judged: the exit evaluation
        // re-spreads a phase whose composition it searches (a fluid at 1
        // bar; 0.007 J/K in a shoshonite cooled at constant entropy), and
        // those sums would miss the target the search had met. At constant
        // T and P the step writes the V, H and S of the evaluation whose G
        // it writes: a fluid whose iterations had held its potentials at
        // another composition than its amounts' (1 bar, its CO2 at a
        // twentieth of the amounts' fraction) gave a ridge basalt an
        // entropy 0.09 J/K above the one of its G, and the next step, 133 J
        // above that state carried to it, was refused as a leap.
        const double v = w.VolumeSum, s = w.EntropySum, h = w.EnthalpySum, cp = w.CpSum;
        Make_Gv(Tk, Pb, w.Gv, ComponentMoles, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum, w.CpSum,
                false);
        if (!w.Exchange && !liquidMoved && !IsobaricFlag) {
            w.VolumeSum = v;
            w.EntropySum = s;
            w.EnthalpySum = h;
            w.CpSum = cp;
        }
        SystemVolume = w.VolumeSum;
        SystemEnthalpy = w.EnthalpySum;
        SystemEntropy = w.EntropySum;
        SystemCp = w.CpSum;
    } else {
        ComponentMoles.clear();
        liquidAlone(ComponentMoles);
        Make_Gv(Tk, Pb, w.Gv, ComponentMoles, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum,
                w.CpSum, true);
        SystemVolume = w.VolumeSum;
        SystemEnthalpy = w.EnthalpySum;
        SystemEntropy = w.EntropySum;
        SystemCp = 0.0;
    }

    // The liquid's heat capacity: a centred difference of its enthalpy at
    // fixed composition over T +- 0.1 K.
    auto liquidEnthalpy = [&](double T) {
        Gibbs(T, Pb);
        u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
        double h = 0.0;
        for (int i = 1; i <= NLiquidComponents; ++i) h = checked(h + mul(LiquidPartialH(i), ComponentMoles(i)));
        return h;
    };
    const double hMinus = liquidEnthalpy(Tk - kCpOffset);
    const double hPlus = liquidEnthalpy(Tk + kCpOffset);
    LiquidHeatCapacity = (hPlus - hMinus) / (2.0 * kCpOffset);
    SystemCp += LiquidHeatCapacity;
    Gibbs(Tk, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
    judgePathAfterExit(w);

    for (int i = 1; i <= NLiquidComponents; ++i) {
        if (ComponentMoles(i) < 0.0) {
            AbortFlag = true;
            ErrorReport(std::string("Negative liquid component found in computation!") + "\r\n" +
                        "At exit of subroutine MimimizeG.");
            return;
        }
    }
}

void minimise(MinimiserWork& w, double& Tk, double& Pb) {
    Liquid2Trial trial;
    // Standard states at the start conditions, then the unknowns: the bulk
    // for a fresh start, the previous call's amounts otherwise.
    Randomize();
    w.MachEps = MachEps;
    w.n = NLiquidComponents;
    w.m = NLiquidComponents;
    w.ConstraintCount = 0;
    w.PathStepLimit = PathStepsPerSearch;
    w.CycleCount = 0;
    w.LastRemovedPhase = 0;
    Gibbs(Tk, Pb);
    if (NPhases < 1 || (FractionateFlag && !ResumeFractionalStep)) {
        // Fractional crystallisation starts afresh from the liquid, but for
        // the later parts of a step tried again in shorter steps.
        NPhases = 0;
        liquidAlone(w.Nhat);
        for (int i = 1; i <= NLiquidComponents; ++i) {
            w.NhatOld(i) = w.Nhat(i);
            ComponentMoles(i) = w.Nhat(i);
        }
        w.n = NLiquidComponents;
    } else {
        // The previous assemblage is resumed: the first iteration is a Newton
        // iteration of it, not a cycle start.
        for (int i = 1; i <= NLiquidComponents; ++i) {
            w.Nhat(i) = ComponentMoles(i);
            w.NhatOld(i) = ComponentMoles(i);
        }
        layOut(w);
        if (w.n > NLiquidComponents) w.Count = 2;
        w.KeepPhasesAfterCappedCycle = KeepPhasesAfterCappedCycle;
    }

    // A resumed assemblage goes straight to a Newton iteration; anything
    // else begins with a cycle start.
    if (w.Count != 2) w.Count = 1;
    for (;;) {
        // Every iteration: yield, test the flags, evaluate the liquid and the
        // phases (all of them at a cycle start or with none listed).
        DoEvents();
        if (HaltFlag || AbortFlag) return;
        evaluateLiquid(w.Nhat, Tk, Pb);
        takeHolds(w, w.Nhat);
        if (w.Count != 1 && NPhases != 0)
            evaluateListedPhases(w, Tk, Pb);
        else
            evaluateAllPhases(w, Tk, Pb);
        KeepLayout(w);
        dropAbsentAmounts(w);
        if (w.Count != 1 && NPhases != 0) {
            // The cycle start removes such a phase: the iterations cannot
            // give it an amount.
            w.PhaseToDrop = listedPhaseWithoutComposition(w);
            if (w.PhaseToDrop != 0) {
                w.Count = 1;
                w.LastCycleCapped = false;
                continue;
            }
        }

        if (w.Count == 1) {
            // Cycle start: remove or add one phase. A cycle that changes
            // nothing ends the call on an isobaric path, or makes a path step.
            ++Calls.CycleStarts;
            CycleOutcome outcome = cycleStart(w, trial, Tk, Pb);
            if (outcome == CycleOutcome::Overflow) return;
            // A path's target is met at an equilibrium. A cycle start that
            // changes nothing only because the phase it last removed is
            // barred from coming back, while that phase is supersaturated,
            // has not reached one: off the isobaric path (on the first step
            // too, whose H, S or V the next step's target builds on) the
            // phase comes back, rather than the path's search taking that
            // state's H, S or V for the equilibrium's.
            if (outcome == CycleOutcome::Unchanged && !IsobaricFlag) {
                outcome = readmitBarred(w, trial);
                if (outcome == CycleOutcome::Overflow) return;
            }
            // A new assemblage starts a new cycle: whether an earlier one ran
            // out of iterations says nothing about it.
            if (outcome == CycleOutcome::Changed) w.LastCycleCapped = false;
            if (outcome == CycleOutcome::Unchanged && !w.LastCycleCapped && offTheBuffer(w)) {
                // A liquid alone was moved onto the buffer: the phases are
                // tested against it again. An assemblage whose liquid the
                // iterations left off the buffer (the system closed while its
                // liquid held too little iron for a ratio) iterates on, open,
                // with whole steps from the converged point.
                ++w.Exchanges;
                if (NPhases == 0) ++w.LiquidAloneExchanges;
                pointFromTarget(w);
                w.Count = NPhases == 0 ? 1 : kDampedIterations + 1;
                continue;
            }
            if (outcome == CycleOutcome::Unchanged) {
                if (!IsobaricFlag && w.ConstraintCount >= w.PathStepLimit && PathTransitionSuspected(w, Tk, Pb))
                    GiveShareSteps(w);
                if (!IsobaricFlag && w.ConstraintCount >= w.PathStepLimit && PathJumpSuspected(w)) {
                    // The cycle start tries the assemblage again with every
                    // supersaturated phase.
                    TakeEveryPhaseSupersaturated(w);
                    w.Count = 1;
                    continue;
                }
                if (!IsobaricFlag && w.ConstraintCount >= w.PathStepLimit && PathSearchStillClosingIn(w, Tk, Pb))
                    GiveMorePathSteps(w);
                if (IsobaricFlag || w.ConstraintCount >= w.PathStepLimit) {
                    finish(w, Tk, Pb);
                    return;
                }
                w.LastRemovedPhase = 0;
                w.CycleCount = 0;
                pointFromTarget(w);
                // The path's residual is taken from the sums of the point. A
                // liquid alone that no iteration has moved (a call that starts
                // from the liquid and adds nothing) has had none taken yet.
                if (NPhases == 0)
                    Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum, w.EnthalpySum,
                            w.CpSum, false);
                if (PathStep(w, Tk, Pb)) {
                    finish(w, Tk, Pb);
                    return;
                }
                // The path step evaluated the listed phases at the new T or
                // P; its gradient and sums need the layout they found.
                if (KeepLayout(w))
                    Make_Gv(Tk, Pb, w.Gv, w.Nhat, PhaseList, NPhases, w.VolumeSum, w.EntropySum,
                            w.EnthalpySum, w.CpSum, false);
                if (NPhases == 0) {
                    // A liquid alone after the path step: the next iteration
                    // starts a cycle from the bulk at the new conditions.
                    w.AffinityOrder.clear();
                    PhaseList.clear();
                    w.Nhat.clear();
                    w.NhatOld.clear();
                    NPhases = 0;
                    liquidAlone(w.Nhat);
                    for (int i = 1; i <= NLiquidComponents; ++i) w.NhatOld(i) = w.Nhat(i);
                    w.LiquidAloneExchanges = 0;
                    w.Count = 1;
                    continue;
                }
            }
            w.Count = 1;
        }

        // One Newton iteration of the assemblage.
        NewtonIteration(w, Tk, Pb);
        // The second liquid that the damped iterations have driven to a
        // negative amount does not come back: its cycle runs on to the
        // iteration limit (5 n, some 190 iterations) with every listed
        // phase's amount swinging, and the cycle starts after it remove the
        // other phases before it. The cycle ends there, unconverged, and
        // the cycle start removes the second liquid.
        if (w.Count > kDampedIterations + 1 && secondLiquidRunningAway(w)) {
            w.PhaseToDrop = Liquid2Phase;
            w.Count = 1;
            w.LastCycleCapped = true;
        }
    }
}

}  // namespace

void CalcStablePhases(double& Tk, double& Pb, OxygenExchange Exchange) {
    EquilibriumOutcome = MinimiserOutcome{};
    MinimiserWork w;
    w.Exchange = Exchange;
    IteratingEquilibrium = true;
    TrappedReport("CalcStablePhases.", [&] { minimise(w, Tk, Pb); });
    IteratingEquilibrium = false;
}

}  // namespace orva
