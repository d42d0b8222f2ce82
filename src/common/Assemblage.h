// The system's composition and the assemblage that the equilibrium engine
// keeps between calls, with the liquid's state and the system sums.
//
// Written by the input commands and the run driver (the system's
// composition), and by the engine (the assemblage, its unknowns and rows,
// the liquid's state and the sums); read by the run driver, output, trace
// and tools.
#pragma once

#include "common/Arrays.h"
#include "common/Constants.h"

namespace orva {

// Moles of the 15 liquid components in the whole system.
inline Array1<Real, 1, NLiquidComponents> BulkComponents;

// The standard liquid chain: oxide wt (or grams) -> oxide moles -> liquid
// component moles -> mole fractions -> chemical potentials.
inline Array1<Real, 1, NOxides> LiquidWt;    // oxide wt% as entered, grams during a run
// Oxide total (wt%) of the composition last normalised or entered.
inline Real OxideTotalWt;
inline Array1<Real, 1, NOxides> OxideMoles;  // mol
inline Array1<Real, 1, NLiquidComponents> LiquidMoles; // mol of liquid components
// (The mole fractions, chemical potentials and partial properties are the
// liquid's state in the assemblage below: LiquidX, LiquidMu, LiquidPartialH,
// LiquidPartialS.)
inline Real LiquidMass;                     // g

// Phases whose failed composition search the user chose to go on past
// (Yes to "Unable to find equilibrium components ...") in the current run or
// command: the question is not asked again for them, the search failing
// quietly as it does after that answer. Set by FindComponents; cleared when
// a run or a finder begins (the outermost ComputationHold).
inline Array1<bool, 1, NPhaseTypes> ContinuedPastFailedSearch;

// Set by the minimiser while it iterates (not for its exit computations):
// an end-member whose activity the model cuts to nothing is then written
// absent (PhaseCompositions), and the minimiser returns what such an
// end-member held to the liquid.
inline bool IteratingEquilibrium = false;

// The per-phase rows of one phase, indexed by end-member slot 1..15 (the
// phase's component order): what a phase evaluation (the saturation search
// and the unmixing test) writes for it. Units: X a mole fraction; mu, h and
// g0 J/mol; s and cp J/(mol K); v J/bar.
struct PhaseRows {
    Array1<Real, 1, MaxPhaseComponents> x, mu, h, s, v, cp, g0;

    // The rows as a phase's evaluation starts them, and as a phase that is
    // not formed is left: every row 0, but the standard-state G. Only a
    // solution result or the unmixing test writes g0, so a phase that ends
    // pure or near-pure keeps the g0 of its last solution evaluation. Nothing
    // in the engine reads g0 back (the phase Hessian is handed it and does
    // not use it); it is kept as it stands, not cleared.
    void ClearForEvaluation() {
        const auto kept = g0;
        *this = PhaseRows{};
        g0 = kept;
    }
};

// The assemblage the engine keeps between calls: the listed phases, the
// minimiser's unknowns, the per-phase amounts, rows and affinities, and the
// system and liquid sums. Declared once, so that a copy of it is a snapshot
// (engine/AssemblageSnapshot.h), an assignment a restore and its default
// value a fresh start (ClearEngineTables). The shared names below refer into
// it, so the code reads and writes them as it always has.
// The liquid as the liquid model last evaluated it (u_Liquid).
struct LiquidState {
    Array1<Real, 1, NLiquidComponents> x;         // mole fractions
    Array1<Real, 1, NLiquidComponents> mu;        // J/mol
    Array1<Real, 1, NLiquidComponents> partialH;  // J/mol
    Array1<Real, 1, NLiquidComponents> partialS;  // J/(mol K)
};

struct AssemblageState {
    // Phases besides the liquid, in the order they were added.
    int nPhases = 0;
    Array1<int, 0, MaxSolidPhases> phaseList;
    // The minimiser's unknowns: 1..15 liquid components, then the
    // end-members of each listed phase in phaseList order.
    Array1<Real, 1, MaxUnknowns> componentMoles;
    Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents> compMoles;
    Array1<Real, 1, NLiquidComponents> solidComponents;
    // Per-phase affinities and rows, filled by the saturation search.
    Array1<Real, 1, NPhaseTypes> affinity;  // J; 1e6 not evaluated, 100 barred
    Array1<PhaseRows, 1, NPhaseTypes> rows;
    // System sums (J, g, J/bar, J, J/K, J/K). On a path that fixes H, S or V
    // the fixed one holds the target.
    Real systemG, systemMass, systemVolume, systemEnthalpy, systemEntropy, systemCp;
    // The liquid's share of the sums.
    Real liquidGibbs, liquidVolume, liquidEnthalpy, liquidEntropy, liquidHeatCapacity;
    LiquidState liquid;
};

inline AssemblageState Assemblage;

// The assemblage's tables under the names the engine gives them.
inline int& NPhases = Assemblage.nPhases;
inline Array1<int, 0, MaxSolidPhases>& PhaseList = Assemblage.phaseList;
inline Array1<Real, 1, MaxUnknowns>& ComponentMoles = Assemblage.componentMoles;
inline Array2<Real, 1, NPhaseTypes, 1, MaxPhaseComponents>& PhaseCompMoles = Assemblage.compMoles;
inline Array1<Real, 1, NLiquidComponents>& SolidComponents = Assemblage.solidComponents;
inline Array1<Real, 1, NPhaseTypes>& PhaseAffinity = Assemblage.affinity;
inline Real& SystemG = Assemblage.systemG;
inline Real& SystemMass = Assemblage.systemMass;
inline Real& SystemVolume = Assemblage.systemVolume;
inline Real& SystemEnthalpy = Assemblage.systemEnthalpy;
inline Real& SystemEntropy = Assemblage.systemEntropy;
inline Real& SystemCp = Assemblage.systemCp;
inline Real& LiquidGibbs = Assemblage.liquidGibbs;
inline Real& LiquidVolume = Assemblage.liquidVolume;
inline Real& LiquidEnthalpy = Assemblage.liquidEnthalpy;
inline Real& LiquidEntropy = Assemblage.liquidEntropy;
inline Real& LiquidHeatCapacity = Assemblage.liquidHeatCapacity;
inline Array1<Real, 1, NLiquidComponents>& LiquidX = Assemblage.liquid.x;
inline Array1<Real, 1, NLiquidComponents>& LiquidMu = Assemblage.liquid.mu;
inline Array1<Real, 1, NLiquidComponents>& LiquidPartialH = Assemblage.liquid.partialH;
inline Array1<Real, 1, NLiquidComponents>& LiquidPartialS = Assemblage.liquid.partialS;

// Whether phase p is in the assemblage's list.
inline bool PhaseListed(int p) {
    for (int k = 1; k <= NPhases; ++k)
        if (PhaseList(k) == p) return true;
    return false;
}

// One row of every phase as a (phase, slot) table: PhaseCompX(i, j) is
// Assemblage.rows(i).x(j). Both subscripts are checked ("Subscript out of
// range").
class PhaseRowTable {
public:
    using Row = Array1<Real, 1, MaxPhaseComponents> PhaseRows::*;
    explicit constexpr PhaseRowTable(Row row) : row_(row) {}
    Real& operator()(int i, int j) const { return (Assemblage.rows(i).*row_)(j); }

private:
    Row row_;
};

inline constexpr PhaseRowTable PhaseCompX{&PhaseRows::x};
inline constexpr PhaseRowTable PhaseCompMu{&PhaseRows::mu};
inline constexpr PhaseRowTable PhaseCompH{&PhaseRows::h};
inline constexpr PhaseRowTable PhaseCompS{&PhaseRows::s};
inline constexpr PhaseRowTable PhaseCompV{&PhaseRows::v};
inline constexpr PhaseRowTable PhaseCompCp{&PhaseRows::cp};
inline constexpr PhaseRowTable PhaseCompG0{&PhaseRows::g0};

}  // namespace orva
