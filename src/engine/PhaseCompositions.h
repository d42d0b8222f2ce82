// Phase saturation search: how far each phase is from saturation with the
// current silicate liquid, and at what composition it would form.
//
// For every end-member j of a phase the affinity against the liquid is
//   A_j = G0_j - sum_l nu(j, l) LiquidMu(l)   (J/mol),
// and the phase's affinity is that of one end-member in the phase,
// A_c + R Tk ln a_c; negative means supersaturated. The composition is a pure
// end-member, an ideal-mixing estimate X_j ~ exp(-A_j / (R Tk)), the
// equal-affinity composition of FindComponents, or a pair of compositions
// from the unmixing test. The results go to PhaseAffinity and the per-phase
// rows PhaseCompX, PhaseCompMu, PhaseCompH, PhaseCompS, PhaseCompV,
// PhaseCompCp and PhaseCompG0 (see Assemblage.h).
//
// Requires current standard states at (Tk, Pb) (Gibbs) and LiquidMu
// (u_Liquid on the liquid's composition).
#pragma once

#include "common/Constants.h"
#include "engine/FindComponents.h"

namespace orva {

// Where a composition search starts: the ideal estimate, a function of the
// end-member affinities A, or a listed phase's own composition.
enum class SearchStart { Estimate, Own };

// The composition searches that failed during one equilibrium call, each
// with the liquid it failed against and its start: T, P, the phase's
// end-member affinities A_j and, for a start from a listed phase's own
// composition, that composition, which with the model's options are all a
// search depends on. A listed phase whose search fails is evaluated again
// and again at the same liquid while the minimiser's iterations converge
// and at the cycle start after them (a non-ideal spinel in a rhyolite at
// 1 bar, whose failed searches from the composition it keeps took 2 s of
// one step). So a search that failed is taken as failing again, without a
// search, from the same start at the same T and P against the same
// end-member affinities, bit for bit: the search it stands for would fail
// again the same way. Not within a tolerance: a search is no smooth
// function of its liquid, and with 1 J/mol, and even 1e-6 J/mol, failures
// stood in for searches that would have found a composition and runs took
// other paths (a basaltic andesite near its solidus to a question and two
// leaps). The minimiser keeps one for the length of a call
// (MinimiserWork); nothing of it outlives the call.
class FailedSearchMemory {
public:
    // start: the start's fractions 1..nComponents, compared for a start
    // from the phase's own composition.
    bool Remembers(int phase, double Tk, double Pb, int nComponents, Vec<Real> A, SearchStart from,
                   Vec<Real> start) const;
    void Remember(int phase, double Tk, double Pb, int nComponents, Vec<Real> A, SearchStart from,
                  Vec<Real> start);

private:
    struct Failure {
        bool kept = false;
        double Tk = 0.0, Pb = 0.0;
        int nComponents = 0;
        double A[MaxPhaseComponents + 1] = {};
        double start[MaxPhaseComponents + 1] = {};
    };
    // By start (SearchStart) and phase.
    Failure failures_[2][NPhaseTypes + 1] = {};
};

// The listed fluid's species whose liquid components the minimiser holds at
// their floor: each at the fraction of the fluid that its amounts give it
// (0 where a species is not held).
struct HeldFluid {
    bool any = false;
    double fraction[MaxPhaseComponents + 1] = {};
};

// Phase 1..38 evaluates that phase; any other value all 38 in order. Tk in
// K, Pb in bar. The callers test HaltFlag and AbortFlag afterwards. mode:
// what a failed composition search does (SearchMode; the minimiser passes
// KeepListed, every other caller Asking).
//
// Side effects beyond the rows: NComponents of phases 4, 5 and 7 (reset to
// the activity model's count, then lowered after a successful composition
// search: spinel 8 -> 5 when non-ideal, pyroxenes 8 -> 7 under PyxModel 3),
// and the polymorph of lowest G in PhaseAbbrev(LowCaPyroxenePhase) with the
// low-Ca pyroxene's enstatite slot of PhaseCompIndex, and in
// PhaseAbbrev(SilicaPhase) with PhaseCompIndex(SilicaPhase, 1).
//
// failed, when given, is the calling equilibrium's memory of failed searches:
// a search it remembers failing from the same start at this liquid is taken
// as failing (SearchFailed: asked about as the search would be) without
// being made, and a failed search is remembered. (Not the searches of a
// pair's branches, nor those that hold the spinel's chromite.)
//
// HeldSpinelChromite, while the minimiser iterates with the liquid's
// chromium at its floor or a trace beside the spinel's: the fraction of
// chromite (end-member 2) that the listed non-ideal spinel's amounts hold,
// which its evaluation then gives it; 0 (the default) for the
// equal-affinity composition.
//
// heldFluid, while the minimiser holds a liquid component at its floor that
// a species of the listed fluid draws on: the fractions of those species
// that the fluid's amounts hold, which its evaluation then gives it, the
// other species taking the rest at equal affinity.
void PhaseCompositions(int Phase, double Tk, double Pb, SearchMode mode = SearchMode::Asking,
                       FailedSearchMemory* failed = nullptr, double HeldSpinelChromite = 0.0,
                       const HeldFluid& heldFluid = {});

// While the minimiser iterates: an end-member whose activity the model cuts
// to nothing at a fraction that is not 0 is written with fraction 0 (absent)
// rather than with a fraction and no potential.
bool CutEndmembersWrittenAbsent();

}  // namespace orva
