// The objects of the minimiser's Newton iteration, built from the current
// assemblage: the layout and seed amounts of the unknowns (SetNhat), the
// linear constraints (MakeMatrixC) and the gradient with the system sums
// (Make_Gv).
//
// Layout of a vector of unknowns: entries 1..15 the moles of the liquid
// components, then the end-members of the phases of PhaseList in list order,
// each phase's end-members in component order 1..NComponents. An end-member
// whose mole fraction PhaseCompX is 0 is no variable: seed 0, gradient 0 and
// an empty constraint column.
#pragma once

#include "common/Arrays.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "engine/PhaseCompositions.h"

namespace orva {

// Whether the bulk holds liquid component l, so that a liquid keeps at
// least the floor of it: an open system's bulk can hold the Fe2O3 component
// below nothing, where its fluid's CO and CH4 carry more reduced carbon than
// the rest of the system holds ferric iron (see NewtonStep's open system).
inline bool BulkHolds(int l) { return BulkComponents(l) != 0.0; }

// One listed phase's block of a vector of unknowns: its place in the list
// (1..PhaseCount), the phase, its count of end-members and the entry before
// its first end-member, so that end-member j is entry Unknown(j).
struct ListedBlock {
    int listed = 0;
    int phase = 0;
    int count = 0;
    int first = 0;
    int Unknown(int j) const { return first + j; }
};

// The blocks of the listed phases Phases(1..PhaseCount) in layout order,
// the first one after the liquid's NLiquidComponents entries:
//
//     for (const ListedBlock& b : ListedBlocks(PhaseList, NPhases))
//         for (int j = 1; j <= b.count; ++j) ... ComponentMoles(b.Unknown(j)) ...
//
// A block's count is its phase's NComponents, read as the walk reaches it;
// with Counts given it is Counts(listed), the count the vector was laid out
// with (the minimiser's LayoutCount, which lags NComponents until KeepLayout
// re-lays out the vectors).
class ListedBlocks {
public:
    ListedBlocks(Vec<int> Phases, int PhaseCount) : phases_(Phases), counts_(Phases), last_(PhaseCount) {}
    ListedBlocks(Vec<int> Phases, int PhaseCount, Vec<int> Counts)
        : phases_(Phases), counts_(Counts), last_(PhaseCount), laidOut_(true) {}

    class Iterator {
    public:
        const ListedBlock& operator*() const { return b_; }
        const ListedBlock* operator->() const { return &b_; }
        Iterator& operator++() {
            b_.first += b_.count;
            ++b_.listed;
            load();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return b_.listed != other.b_.listed; }
        bool operator==(const Iterator& other) const { return b_.listed == other.b_.listed; }

    private:
        friend class ListedBlocks;
        Iterator(const ListedBlocks* walk, int listed) : walk_(walk) {
            b_.listed = listed;
            b_.first = NLiquidComponents;
            load();
        }
        void load() {
            if (b_.listed > walk_->last_) return;
            b_.phase = walk_->phases_(b_.listed);
            b_.count = walk_->laidOut_ ? walk_->counts_(b_.listed) : NComponents(b_.phase);
        }
        const ListedBlocks* walk_;
        ListedBlock b_;
    };

    Iterator begin() const { return Iterator(this, 1); }
    Iterator end() const { return Iterator(this, last_ + 1); }

private:
    Vec<int> phases_, counts_;
    int last_;
    bool laidOut_ = false;
};

// The grams a listed phase holds at its block of ComponentMoles (any phase
// but the second liquid, whose block holds liquid components).
double ListedPhaseMass(const ListedBlock& b);

// The Fe2O3 (mol) that the reduced carbon of the listed phases at a point
// holds as the liquid's components count it, below nothing: the fluid's CO
// and CH4 and graphite take Fe2SiO4 and give Fe2O3 and SiO2. On a reducing
// buffer it can hold more than the rest of the system's ferric iron, and an
// open system's bulk Fe2O3 then lies below nothing by the difference
// (BulkHolds). Counted for no more carbon than the bulk holds: an iterate
// that takes the fluid's CO2 below nothing can give the reduced species
// more (a phonolite on QFM-3 whose first cycle at 950 C held 0.089 mol of
// graphite beside 0.011 mol of carbon, its bulk followed to -0.18 mol of
// Fe2O3). End-members written absent hold nothing, as in the mass balance.
double ReducedCarbonFerricIron(const ListedBlocks& blocks, Vec<Real> point);

// Lays out the unknowns of the listed phases (Phases(1..PhaseCount), the
// assemblage's PhaseList and NPhases): sets n, and entries 16..n of
// Nhat (seed 1e-5 mol per unit mole fraction, drawn from the liquid entries,
// which are floored at 1e-8 mol for every component present in the bulk) and
// of NegativeAllowed (end-member 1 of the pyroxenes when the high-Ca pyroxene
// is not ideal, end-member 5 of the spinel when the spinel is not ideal). With
// PhaseCount = 0 nothing changes. A trapped fault is reported as "<fault> error
// in subroutine SetNhat, component: <n>.".
void SetNhat(int& n, Vec<Real> Nhat, Vec<int> Phases, int PhaseCount, Vec<bool> NegativeAllowed);

// Whether end-member j of phase p may take a negative amount (the rule
// SetNhat applies).
bool EndmemberMayGoNegative(int p, int j);

struct MinimiserWork;

// After an evaluation of the phases: when a listed phase's NComponents is no
// longer the count of the layout (w.LayoutCount), re-lays out w.Nhat,
// w.NhatOld, ComponentMoles and w.NegativeAllowed, the phase's total amount
// in each spread by its new PhaseCompX; n follows. True when anything moved.
bool KeepLayout(MinimiserWork& w);

// Fills MatrixC (0..m, 0..n, zero-filled by the caller): rows 1..15 the mass
// balance of the liquid components, row 15 + j the bound on liquid component
// LiqConstraint(j); and MatrixCT, its transpose (0..n, 0..m), when the count
// of unknowns agrees with n. A disagreement or a trapped fault is reported as
// "<fault> error in subroutine MakeMatrixC.". Phases(1..PhaseCount): the
// listed phases.
void MakeMatrixC(int m, int n, Mat<Real> MatrixC, Mat<Real> MatrixCT, Vec<int> Phases, int PhaseCount,
                 int Nconstraints, Vec<int> LiqConstraint);

// Gradient Gv (the chemical potential of every unknown, J/mol) at Point, and
// the sums SystemG, SystemMass, the liquid's LiquidGibbs, LiquidVolume,
// LiquidEnthalpy, LiquidEntropy and the volume, entropy, enthalpy and
// heat-capacity sums (the heat capacity without a liquid term). With phases
// listed it also writes SystemVolume, SystemEntropy and SystemEnthalpy,
// except the one the path holds at its target. ReEvaluate: the liquid model
// and PhaseCompositions are run at Point first, as the minimiser's
// evaluations (SearchMode::KeepListed: only the minimiser re-evaluates;
// the listed non-ideal spinel's chromite held at HeldSpinelChromite and the
// fluid's species at heldFluid, as in PhaseCompositions); otherwise the
// potentials in the tables are used as they are.
// LiquidHeatCapacity := 0.
// A trapped fault (more than MaxUnknowns unknowns among them) is reported as
// "<fault> error in subroutine Make_Gv.". Phases(1..PhaseCount): the listed
// phases.
void Make_Gv(double Tk, double Pb, Vec<Real> Gv, Vec<Real> Point, Vec<int> Phases, int PhaseCount,
             double& VolumeSum, double& EntropySum, double& EnthalpySum, double& CpSum, bool ReEvaluate,
             double HeldSpinelChromite = 0.0, const HeldFluid& heldFluid = {});

// SystemG at Point with the potentials as they are in the tables: the sum
// that Make_Gv without re-evaluation would give, to the last bit, and
// nothing else of its work (the line search reads G alone). Written to
// SystemG and returned; a trapped fault is reported as Make_Gv's.
double SystemGAt(Vec<Real> Point, Vec<int> Phases, int PhaseCount);

}  // namespace orva
