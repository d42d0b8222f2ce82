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
#include "common/Host.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "engine/numerics/FindMinimum.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "output/ProgressGauge.h"

namespace orva {

namespace {

constexpr const char* CRLF = "\r\n";

constexpr double kLowestT = 673.15, kHighestT = 2773.15;  // K
constexpr double kLowestP = 1.0, kHighestP = 30000.0;     // bar
// The search's H2O range (wt%, before normalisation), its first step and
// the value below every |affinity| it meets.
constexpr double kLowestH2O = 0.01, kHighestH2O = 15.0;
constexpr double kFirstStep = 0.1;
constexpr double kFStart = 300000.0;
constexpr int kPassLimit = 100;

const char* const kAbortedText = " Calculation aborted";

constexpr int H2O = 13, CO2 = 14, S = 15;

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
    MoleFractions(LiquidMoles, LiquidX, 15);
}

FinderOutcome search() {
    const int status = StopOnProblem ? -1 : 0;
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
    LiquidWt(H2O) = kLowestH2O;
    LiquidWt(CO2) = 0.0;
    LiquidWt(S) = 0.0;

    OxideWtToMoles(LiquidWt, OxideMoles);
    if (!(OxideMoles(1) > 0.0)) {
        MsgBox(std::string("No silica entered...") + CRLF + "       Check all oxide input values!", MsgButtons::OK,
               MsgIcon::Warning);
        return FinderOutcome::NoSilica;
    }
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, 15);
    Gibbs(CurrentT, CurrentP, CurrentP);
    for (int k = 1; k <= NLiquidComponents; ++k) BulkComponents(k) = LiquidMoles(k);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CurrentT, CurrentP);
    EvaluatePhases(GasPhase, CurrentT, CurrentP, status);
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
        if (mode < 0) {
            if (evaluationLimit) {
                // A hundred evaluations without converging: no saturation
                // content to offer.
                SetStatus(kAbortedText);
                return FinderOutcome::PassLimit;
            }
            SetStatus(" Finding water saturation concentration .... Done!");
            return FinderOutcome::Found;
        }
        ++passes;
        DoEvents();
        if (AbortFlag || HaltFlag || passes > kPassLimit) {
            SetStatus(kAbortedText);
            if (AbortFlag) return FinderOutcome::Aborted;
            if (HaltFlag) return FinderOutcome::Halted;
            return FinderOutcome::PassLimit;
        }
        double FX = std::fabs(PhaseAffinity(GasPhase));
        const double before = LiquidWt(H2O);
        double w = before;
        FindMinimum(state, w, FX, mode, kLowestH2O, kHighestH2O, Step, kFStart);
        LiquidWt(H2O) = w;
        // Kept apart: the move test below can turn the mode into -1.
        if (mode == -2) evaluationLimit = true;

        convertLiquid();
        // Only the H2O potential follows the changed water content.
        u_Liquid(H2O, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CurrentT, CurrentP);
        EvaluatePhases(GasPhase, CurrentT, CurrentP, status);
        DoEvents();
        if (AbortFlag) return FinderOutcome::Aborted;
        if (HaltFlag) return FinderOutcome::Halted;

        const double A = std::fabs(PhaseAffinity(GasPhase));
        // An exact zero is saturation itself: a full bar.
        const double v = A == 0.0 ? M : M - ln(A);
        if (v > barValue) barValue = CInt32(std::fmin(v, M));
        gauge.Paint(barValue);
        gauge.Print(" Finding water saturation concentration ....");
        if (std::fabs(LiquidWt(H2O) - before) < 0.0001) mode = -1;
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
