#include "app/WaterSaturationFinder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/FinderSupport.h"
#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "numerics/FindMinimum.h"
#include "output/ProgressGauge.h"

namespace orva {

namespace {

constexpr double kLowestT = 673.15, kHighestT = 2773.15;  // K
constexpr double kLowestP = 1.0, kHighestP = 30000.0;     // bar
// The search's H2O range (wt%, before normalisation), its first step and
// the value below every |affinity| it meets.
constexpr double kLowestH2O = 0.01, kHighestH2O = 15.0;
constexpr double kFirstStep = 0.1;
constexpr double kFStart = 300000.0;
constexpr int kPassLimit = 100;
// The search minimises the absolute affinity of the fluid; its answer is
// saturation only where that affinity is within 1 J of zero. Otherwise a
// scan of the H2O range in 0.25 wt% steps finds the content at which the
// affinity falls through zero, refined by bisection, or shows there is none.
constexpr double kSaturated = 1.0;       // J
constexpr double kScanStep = 0.25;       // wt%
constexpr double kScanResolution = 1e-6; // wt%

const char* const kAbortedText = " Calculation aborted";

// Puts the user's exclusion of Gas back however the search ends.
class GasAllowed {
public:
    GasAllowed() : saved_(PhaseExcluded(GasPhase)) { PhaseExcluded(GasPhase) = false; }
    ~GasAllowed() { PhaseExcluded(GasPhase) = saved_; }
    GasAllowed(const GasAllowed&) = delete;
    GasAllowed& operator=(const GasAllowed&) = delete;

private:
    bool saved_;
};

void convertLiquid() {
    OxideWtToMoles(LiquidWt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
}

// The fluid's affinity with the liquid holding w wt% H2O.
double gasAffinityAt(double w) {
    LiquidWt(H2OOxide) = w;
    convertLiquid();
    // Only the H2O potential follows the changed water content.
    u_Liquid(H2OLiquid, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CurrentT, CurrentP);
    EvaluatePhases(GasPhase, CurrentT, CurrentP);
    return PhaseAffinity(GasPhase);
}

// The lowest H2O content of the range at which the fluid saturates; false
// when it saturates nowhere in it (or on Halt or an error).
bool scanForSaturation() {
    double below = kLowestH2O;
    if (gasAffinityAt(below) <= 0.0) return true;
    for (double w = kLowestH2O + kScanStep;; w += kScanStep) {
        const double above = std::min(w, kHighestH2O);
        DoEvents();
        if (AbortFlag || HaltFlag) return false;
        if (gasAffinityAt(above) <= 0.0) {
            double hi = above, lo = below;
            while (hi - lo > kScanResolution) {
                const double mid = 0.5 * (lo + hi);
                (gasAffinityAt(mid) <= 0.0 ? hi : lo) = mid;
                if (AbortFlag || HaltFlag) return false;
            }
            gasAffinityAt(hi);
            return true;
        }
        if (above >= kHighestH2O) return false;
        below = above;
    }
}

// The search's answer when it is a zero of the fluid's affinity; otherwise
// the scan's, or the news that the fluid does not saturate in the range.
FinderOutcome checkedAnswer() {
    if (std::fabs(PhaseAffinity(GasPhase)) <= kSaturated) {
        SetStatus(" Finding water saturation concentration .... Done!");
        return FinderOutcome::Found;
    }
    if (scanForSaturation()) {
        SetStatus(" Finding water saturation concentration .... Done!");
        return FinderOutcome::Found;
    }
    if (AbortFlag || HaltFlag) {
        SetStatus(kAbortedText);
        return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
    }
    SetStatus(" Water saturation not found");
    return FinderOutcome::NotFound;
}

FinderOutcome search() {
    AbortFlag = false;
    HaltFlag = false;

    CurrentT = TStart;
    if (!(CurrentT >= kLowestT && CurrentT <= kHighestT)) {
        MsgBox("No valid temperature specified", MsgButtons::OK, MsgIcon::Warning);
        return FinderOutcome::InvalidInput;
    }
    CurrentP = PStart;
    if (!(CurrentP >= kLowestP && CurrentP <= kHighestP)) {
        MsgBox("No valid pressure specified!", MsgButtons::OK, MsgIcon::Warning);
        return FinderOutcome::InvalidInput;
    }

    GasAllowed gas;
    LiquidWt(H2OOxide) = kLowestH2O;
    LiquidWt(CO2Oxide) = 0.0;
    LiquidWt(SOxide) = 0.0;

    OxideWtToMoles(LiquidWt, OxideMoles);
    if (!(OxideMoles(SiO2Oxide) > 0.0)) {
        MsgBox(std::string("No silica entered...") + CRLF + "       Check all oxide input values!", MsgButtons::OK,
               MsgIcon::Warning);
        return FinderOutcome::NoSilica;
    }
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
    Gibbs(CurrentT, CurrentP);
    for (int k = 1; k <= NLiquidComponents; ++k) BulkComponents(k) = LiquidMoles(k);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CurrentT, CurrentP);
    EvaluatePhases(GasPhase, CurrentT, CurrentP);
    DoEvents();
    if (AbortFlag || HaltFlag) {
        SetStatus(kAbortedText);
        return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
    }

    const double A0 = PhaseAffinity(GasPhase);
    // An exact zero is saturation itself, like any |A0| near 1 J below.
    const double lnA0 = A0 == 0.0 ? 0.0 : std::fabs(ln(std::fabs(A0)));
    HGauge gauge;
    // A bar of at least one unit: |ln|A0|| rounds to 0 for |A0| near 1 J.
    const int M = std::max(CInt32(lnA0), 1);
    gauge.Max(M);
    gauge.Min(0);
    gauge.Setup();
    int barValue = 0;
    if (lnA0 < 1.0) {
        // |A0| between 1/e and e J: saturated at the lowest content.
        gauge.Paint(M - 1);
        return FinderOutcome::Found;
    }

    FindMinimumState state;
    double Step = A0 > 0.0 ? kFirstStep : -kFirstStep;  // undersaturated: add water
    int mode = 0;
    int passes = 0;
    bool evaluationLimit = false;
    for (;;) {
        // A search that ended, converged or not (a hundred evaluations or
        // passes): its answer is checked.
        if (mode < 0 || evaluationLimit) return checkedAnswer();
        ++passes;
        DoEvents();
        if (AbortFlag || HaltFlag) {
            SetStatus(kAbortedText);
            return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
        }
        if (passes > kPassLimit) return checkedAnswer();
        double FX = std::fabs(PhaseAffinity(GasPhase));
        const double before = LiquidWt(H2OOxide);
        double w = before;
        FindMinimum(state, w, FX, mode, kLowestH2O, kHighestH2O, Step, kFStart);
        LiquidWt(H2OOxide) = w;
        // Kept apart: the move test below can turn the mode into -1.
        if (mode == -2) evaluationLimit = true;

        convertLiquid();
        // Only the H2O potential follows the changed water content.
        u_Liquid(H2OLiquid, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CurrentT, CurrentP);
        EvaluatePhases(GasPhase, CurrentT, CurrentP);
        DoEvents();
        if (AbortFlag) return FinderOutcome::Aborted;
        if (HaltFlag) return FinderOutcome::Halted;

        const double A = std::fabs(PhaseAffinity(GasPhase));
        // An exact zero is saturation itself: a full bar.
        const double v = A == 0.0 ? M : M - ln(A);
        if (v > barValue) barValue = CInt32(std::fmin(v, M));
        gauge.Paint(barValue);
        gauge.Print(" Finding water saturation concentration ....");
        if (std::fabs(LiquidWt(H2OOxide) - before) < 0.0001) mode = -1;
    }
}

}  // namespace

FinderOutcome FindVaporSaturation() {
    RunActiveHold hold;
    FinderOutcome outcome = FinderOutcome::Fault;
    Trapped([&] { outcome = search(); },
            [&](const Fault& fault) {
                // The Gas exclusion is already back: its guard ended with the
                // search's frame.
                Beep();
                MsgBox(fault.text() + " error finding vapor saturation..." + CRLF + "   Check all input values",
                       MsgButtons::OK, MsgIcon::Warning);
                outcome = FinderOutcome::Fault;
            });
    return outcome;
}

}  // namespace orva
