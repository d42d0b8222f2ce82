#include "engine/Unknowns.h"

#include <algorithm>
#include <string>

#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "engine/MinimiserWork.h"
#include "engine/PhaseCompositions.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// A new end-member starts at 1e-5 mol per unit mole fraction, so that a new
// assemblage begins with almost all matter in the liquid; no liquid
// component present in the bulk is drawn below 1e-8 mol.
constexpr double kSeedAmount = 1e-5;

}  // namespace

bool EndmemberMayGoNegative(int p, int j) {
    // The non-ideal pyroxene and spinel models describe compositions in
    // which these end-members count negative.
    if (!IdealModel(HiCaPyroxenePhase) && (p == LowCaPyroxenePhase || p == HiCaPyroxenePhase) && j == 1) return true;
    return !IdealModel(SpinelPhase) && p == SpinelPhase && j == 5;
}

void SetNhat(int& n, Vec<Real> Nhat, Vec<int> Phases, int PhaseCount, Vec<bool> NegativeAllowed) {
    if (PhaseCount == 0) return;
    Trapped(
        [&] {
            n = NLiquidComponents;
            for (int i = 1; i <= PhaseCount; ++i) {
                const int p = Phases(i);
                for (int j = 1; j <= NComponents(p); ++j) {
                    n = AddInt16(n, 1);
                    NegativeAllowed(n) = EndmemberMayGoNegative(p, j);
                    if (PhaseCompX(p, j) != 0.0) {
                        Nhat(n) = mul(kSeedAmount, PhaseCompX(p, j));
                        // A component the bulk does not hold (an oxide a
                        // fractionating system has lost, still in another
                        // component's formula) stays at nothing in the
                        // liquid: the seed would leave it below nothing,
                        // which no liquid is.
                        for (int k = 1; k <= NLiquidComponents; ++k) {
                            Nhat(k) -= mul(EndmemberStoich(p, j, k), Nhat(n));
                            if (BulkComponents(k) == 0.0)
                                Nhat(k) = 0.0;
                            else if (Nhat(k) < LiquidComponentFloor && BulkHolds(k))
                                Nhat(k) = LiquidComponentFloor;
                        }
                    } else {
                        Nhat(n) = 0.0;
                    }
                }
            }
        },
        [&](const Fault& f) {
            ErrorReport(f.text() + " error in subroutine SetNhat, component: " + std::to_string(n) + ".");
        });
}

// An evaluation of the phases may change a listed phase's component count
// (the search lowers the spinel's from 8 to 5 after it succeeds and resets it
// when it fails; likewise the eight-component pyroxenes). The point vectors
// must then follow, or every routine that walks them by NComponents would
// read the wrong entries and overrun them. A phase whose count changed keeps
// its total amount in each vector, spread by its new composition; the next
// quadratic step restores the mass balance. Returns whether anything moved.
bool KeepLayout(MinimiserWork& w) {
    bool changed = false;
    for (int i = 1; i <= NPhases; ++i)
        if (NComponents(PhaseList(i)) != w.LayoutCount(i)) changed = true;
    if (!changed) return false;
    Array1<Real, 0, MaxUnknowns> nhat, nhatOld;
    Array1<Real, 1, MaxUnknowns> target;
    for (int k = 1; k <= NLiquidComponents; ++k) {
        nhat(k) = w.Nhat(k);
        nhatOld(k) = w.NhatOld(k);
        target(k) = ComponentMoles(k);
    }
    int kOld = NLiquidComponents, kNew = NLiquidComponents;
    for (int i = 1; i <= NPhases; ++i) {
        const int p = PhaseList(i);
        const int cOld = w.LayoutCount(i), cNew = NComponents(p);
        if (cOld == cNew) {
            for (int j = 1; j <= cNew; ++j) {
                nhat(kNew + j) = w.Nhat(kOld + j);
                nhatOld(kNew + j) = w.NhatOld(kOld + j);
                target(kNew + j) = ComponentMoles(kOld + j);
            }
        } else {
            double sNhat = 0.0, sOld = 0.0, sTarget = 0.0;
            for (int j = 1; j <= cOld; ++j) {
                sNhat = checked(sNhat + w.Nhat(kOld + j));
                sOld = checked(sOld + w.NhatOld(kOld + j));
                sTarget = checked(sTarget + ComponentMoles(kOld + j));
            }
            for (int j = 1; j <= cNew; ++j) {
                nhat(kNew + j) = mul(sNhat, PhaseCompX(p, j));
                nhatOld(kNew + j) = mul(sOld, PhaseCompX(p, j));
                target(kNew + j) = mul(sTarget, PhaseCompX(p, j));
            }
        }
        for (int j = 1; j <= cNew; ++j) w.NegativeAllowed(kNew + j) = EndmemberMayGoNegative(p, j);
        kOld += cOld;
        kNew += cNew;
        w.LayoutCount(i) = cNew;
    }
    w.n = kNew;
    for (int k = 1; k <= kNew; ++k) {
        w.Nhat(k) = nhat(k);
        w.NhatOld(k) = nhatOld(k);
        ComponentMoles(k) = target(k);
    }
    return true;
}

double ReducedCarbonFerricIron(const ListedBlocks& blocks, Vec<Real> point) {
    double held = 0.0, carbon = 0.0;
    for (const ListedBlock& b : blocks) {
        for (int j = 1; j <= b.count; ++j) {
            const double nu = EndmemberStoich(b.phase, j, Fe2O3Liquid);
            if (!(nu < 0.0) || PhaseCompX(b.phase, j) == 0.0) continue;
            const double x = point(b.Unknown(j));
            held = checked(held + mul(nu, x));
            carbon = checked(carbon + mul(EndmemberStoich(b.phase, j, CO2Liquid), x));
        }
    }
    const double bulkCarbon = BulkComponents(CO2Liquid);
    return carbon > bulkCarbon ? mul(held, div(std::max(bulkCarbon, 0.0), carbon)) : held;
}

void MakeMatrixC(int m, int n, Mat<Real> MatrixC, Mat<Real> MatrixCT, Vec<int> Phases, int PhaseCount,
                 int Nconstraints, Vec<int> LiqConstraint) {
    TrappedReport("MakeMatrixC.", [&] {
        for (int i = 1; i <= NLiquidComponents; ++i)
            for (int j = 1; j <= NLiquidComponents; ++j) MatrixC(i, j) = i == j ? 1.0 : 0.0;
        for (int j = 1; j <= Nconstraints; ++j) MatrixC(NLiquidComponents + j, LiqConstraint(j)) = 1.0;
        if (PhaseCount == 0) {
            for (int j = 1; j <= NLiquidComponents; ++j)
                for (int i = 1; i <= m; ++i) MatrixCT(j, i) = MatrixC(i, j);
            return;
        }
        int k = NLiquidComponents;  // the last entry laid out so far
        for (const ListedBlock& b : ListedBlocks(Phases, PhaseCount)) {
            const int p = b.phase;
            for (int l = 1; l <= b.count; ++l)
                if (PhaseCompX(p, l) != 0.0)
                    for (int i = 1; i <= NLiquidComponents; ++i) MatrixC(i, b.Unknown(l)) = EndmemberStoich(p, l, i);
            k = b.Unknown(b.count);
        }
        if (k == n) {
            for (int l = 1; l <= n; ++l)
                for (int i = 1; i <= m; ++i) MatrixCT(l, i) = MatrixC(i, l);
            return;
        }
        // The three layout routines disagree on the count of unknowns: no
        // fault is pending, so the report carries no fault text.
        ErrorReport(" error in subroutine MakeMatrixC.");
    });
}

void Make_Gv(double Tk, double Pb, Vec<Real> Gv, Vec<Real> Point, Vec<int> Phases, int PhaseCount,
             double& VolumeSum, double& EntropySum, double& EnthalpySum, double& CpSum, bool ReEvaluate,
             double HeldSpinelChromite, const HeldFluid& heldFluid) {
    TrappedReport("Make_Gv.", [&] {
        for (int i = Gv.lbound(); i <= Gv.ubound(); ++i) Gv(i) = 0.0;
        SystemMass = 0.0;
        SystemG = 0.0;
        LiquidHeatCapacity = 0.0;
        VolumeSum = EntropySum = EnthalpySum = CpSum = 0.0;

        if (ReEvaluate) {
            MoleFractions(Point, LiquidX, NLiquidComponents);
            u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
            for (int i = 1; i <= PhaseCount; ++i)
                PhaseCompositions(Phases(i), Tk, Pb, SearchMode::KeepListed, nullptr, HeldSpinelChromite, heldFluid);
        }

        double g = 0.0, mass = 0.0, v = 0.0, h = 0.0, s = 0.0, cp = 0.0;
        for (int i = 1; i <= NLiquidComponents; ++i) {
            const double x = Point(i);
            Gv(i) = LiquidMu(i);
            g = checked(g + mul(Gv(i), x));
            mass = checked(mass + mul(x, MnrlMW(i)));
            v = checked(v + mul(x, LiquidV(i)));
            h = checked(h + mul(x, LiquidPartialH(i)));
            s = checked(s + mul(x, LiquidPartialS(i)));
        }
        SystemG = g;
        SystemMass = mass;
        VolumeSum = v;
        EnthalpySum = h;
        EntropySum = s;
        LiquidGibbs = g;
        LiquidVolume = v;
        LiquidEnthalpy = h;
        LiquidEntropy = s;

        if (PhaseCount == 0) return;

        for (const ListedBlock& b : ListedBlocks(Phases, PhaseCount)) {
            const int p = b.phase;
            for (int j = 1; j <= b.count; ++j) {
                const int k = b.Unknown(j);
                if (PhaseCompX(p, j) != 0.0) {
                    const double x = Point(k);
                    Gv(k) = PhaseCompMu(p, j);
                    mass = checked(mass + mul(PhaseCompMW(p, j), x));
                    v = checked(v + mul(PhaseCompV(p, j), x));
                    s = checked(s + mul(PhaseCompS(p, j), x));
                    h = checked(h + mul(PhaseCompH(p, j), x));
                    cp = checked(cp + mul(PhaseCompCp(p, j), x));
                    g = checked(g + mul(Gv(k), x));
                } else {
                    Gv(k) = 0.0;
                }
            }
        }
        SystemMass = mass;
        SystemG = g;
        VolumeSum = v;
        EntropySum = s;
        EnthalpySum = h;
        CpSum = cp;

        // The quantity that the path fixes keeps its target.
        if (!IsochoricFlag) SystemVolume = VolumeSum;
        if (!IsentropicFlag) SystemEntropy = EntropySum;
        if (!IsenthalpicFlag) SystemEnthalpy = EnthalpySum;
    });
}

double SystemGAt(Vec<Real> Point, Vec<int> Phases, int PhaseCount) {
    TrappedReport("Make_Gv.", [&] {
        SystemG = 0.0;
        double g = 0.0;
        for (int i = 1; i <= NLiquidComponents; ++i) g = checked(g + mul(LiquidMu(i), Point(i)));
        for (const ListedBlock& b : ListedBlocks(Phases, PhaseCount))
            for (int j = 1; j <= b.count; ++j)
                if (PhaseCompX(b.phase, j) != 0.0) g = checked(g + mul(PhaseCompMu(b.phase, j), Point(b.Unknown(j))));
        SystemG = g;
    });
    return SystemG;
}

double ListedPhaseMass(const ListedBlock& b) {
    double mass = 0.0;
    for (int j = 1; j <= b.count; ++j) mass += mul(PhaseCompMW(b.phase, j), ComponentMoles(b.Unknown(j)));
    return mass;
}

}  // namespace orva
