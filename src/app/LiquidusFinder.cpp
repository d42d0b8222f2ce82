#include "app/LiquidusFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/FinderSupport.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/Random.h"
#include "common/RunOptions.h"
#include "database/Gibbs.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "numerics/FindMinimum.h"
#include "output/ProgressGauge.h"

namespace orva {

namespace {

// Search bounds (K) and the value below every |affinity| the search meets.
constexpr double kLowestT = 400.0;
constexpr double kHighestT = 2500.0;
constexpr double kFStart = 30000.0;
constexpr double kFirstStep = 10.0;    // K
constexpr double kRecheckStep = 15.0;  // K, after a re-check found another phase
constexpr double kRecheckBackOff = 10.0;
constexpr int kPassLimit = 100;
// A liquidus below 400 °C means a minor-phase oxide (CO2, S) far too high.
constexpr double kLowestLiquidus = 673.15;
// An affinity within 1 J of zero is saturation.
constexpr double kSaturated = 1.0;
// The check of an answer: 1 K above it no phase may be supersaturated, and
// 1 K below it one must be.
constexpr double kAboveCheck = 1.0;  // K
// The scan that recovers when the search's answer fails the check: down in
// 25 K steps to the first temperature at which a phase is supersaturated,
// then bisection of that step. It starts at 2000 K (1727 °C), above the
// liquidus of any magma (a komatiite's lies near 1650 °C); the grid also
// serves the check that no phase saturates far above an answer.
constexpr double kScanTop = 2000.0;        // K
constexpr double kScanStep = 25.0;         // K
constexpr double kScanResolution = 1e-4;   // K
// The start temperature is drawn from a sequence seeded alike at every call,
// so that the same liquid gives the same answer every time.
constexpr std::uint64_t kStartSeed = 20070;

const char* const kSearchText = " Finding liquidus temperature... ";
const char* const kAbortedText = " Calculation aborted";

bool tracks(int i) { return i != GasPhase && !PhaseExcluded(i); }

// The bar's target for an affinity A: M - (ln|A| + 3). An exact zero is
// saturation itself: a full bar rather than a logarithm fault.
double barTarget(int M, double A) {
    double a = std::fabs(A);
    if (a == 0.0) return M;
    return M - (ln(a) + 3.0);
}

std::string affinityTable(int first) {
    std::string t = std::string(" PHASE                 AFFINITY (J)") + CRLF + std::string(66, '-');
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (PhaseExcluded(i)) continue;
        t += CRLF;
        t += ' ';
        t += PhaseName(i).str();
        t += '\t';
        t += RightField(Format(PhaseAffinity(i), "###,###,##0.00"), 14);
        if (i == first) t += " ...First phase on liquidus";
        if (PhaseAffinity(i) == AffinityNotEvaluated) t += " ...Component-deficient phase";
    }
    return t;
}

// The lowest affinity among the phases the finder tracks, every phase
// evaluated against the liquid at T (AffinityNotEvaluated when none is).
double lowestTrackedAffinity(double T, double Pb) {
    Gibbs(T, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, Pb);
    EvaluatePhases(0, T, Pb);
    double lowest = AffinityNotEvaluated;
    for (int i = 1; i <= NPhaseTypes; ++i)
        if (tracks(i) && PhaseAffinity(i) < lowest) lowest = PhaseAffinity(i);
    return lowest;
}

// A liquidus is where the most stable phase has an affinity within 1 J of
// zero, no phase is supersaturated just above it, and one is just below it
// (a composition search that fails at one temperature can give a phase a
// negative affinity there alone; that is no saturation). The search
// minimises the absolute affinity of the phase it tracks: it can settle on
// a minimum that is no zero, or on a crossing below a phase that saturates
// higher.
bool isLiquidus(double T, double Pb) {
    if (!(std::fabs(lowestTrackedAffinity(T, Pb)) <= kSaturated)) return false;
    if (AbortFlag || HaltFlag) return false;
    if (lowestTrackedAffinity(T + kAboveCheck, Pb) < -kSaturated) return false;
    return lowestTrackedAffinity(T - kAboveCheck, Pb) < -kSaturated;
}

// Whether some phase is supersaturated at a temperature of the scan's grid
// above T: the search follows one phase down from where it starts and
// cannot see a phase that saturates far above it.
bool supersaturatedAbove(double T, double Pb) {
    for (double Tg = kScanTop; Tg > T + kAboveCheck; Tg -= kScanStep) {
        DoEvents();
        if (AbortFlag || HaltFlag) return false;
        if (lowestTrackedAffinity(Tg, Pb) < -kSaturated) return true;
    }
    return false;
}

// The liquidus by a scan from the top of the grid: the highest
// temperature at which the most stable phase's affinity crosses zero. False
// when no phase saturates above 400 °C (or on Halt or an error).
bool scanForLiquidus(double& Tk, double Pb) {
    double above = kScanTop;
    if (lowestTrackedAffinity(above, Pb) < 0.0) {
        Tk = above;
        return true;
    }
    for (double T = kScanTop - kScanStep; T >= kLowestLiquidus - kScanStep; T -= kScanStep) {
        DoEvents();
        if (AbortFlag || HaltFlag) return false;
        if (lowestTrackedAffinity(T, Pb) < 0.0) {
            double hi = above, below = T;
            while (hi - below > kScanResolution) {
                const double mid = 0.5 * (hi + below);
                (lowestTrackedAffinity(mid, Pb) < 0.0 ? below : hi) = mid;
                if (AbortFlag || HaltFlag) return false;
            }
            const double crossing = 0.5 * (hi + below);
            // Saturation goes on below a true crossing; a lone negative value
            // is a failed composition search, and the scan goes on.
            if (lowestTrackedAffinity(crossing - kAboveCheck, Pb) < -kSaturated) {
                Tk = crossing;
                return Tk >= kLowestLiquidus;
            }
        }
        above = T;
    }
    return false;
}

FinderOutcome search(std::string& Text, double& Tk, double Pb, double TEntry) {
    AbortFlag = false;
    HaltFlag = false;

    if (!FinderEngine.StartDraw) Randomize(kStartSeed);
    const double r = FinderEngine.StartDraw ? FinderEngine.StartDraw() : Rnd();
    Tk = 1273.0 + 30.0 * r;

    OxideWtToMoles(LiquidWt, OxideMoles);
    if (OxideMoles(SiO2Oxide) == 0.0) {
        MsgBox(std::string("No silica entered...") + CRLF + "            Check all oxide input values!", MsgButtons::OK,
               MsgIcon::Warning);
        SetStatus(kAbortedText);
        Tk = TEntry;
        return FinderOutcome::NoSilica;
    }
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
    Gibbs(Tk, Pb);
    DoEvents();
    if (HaltFlag) {
        SetStatus(kAbortedText);
        return FinderOutcome::Halted;
    }
    for (int k = 1; k <= NLiquidComponents; ++k) BulkComponents(k) = LiquidMoles(k);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
    EvaluatePhases(0, Tk, Pb);
    if (AbortFlag) return FinderOutcome::Aborted;

    int tracked = 0;
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (!tracks(i) || !(PhaseAffinity(i) < AffinityNotEvaluated)) continue;
        if (tracked == 0 || PhaseAffinity(i) < PhaseAffinity(tracked)) tracked = i;
    }
    if (tracked == 0) {
        MsgBox("All phases are excluded!", MsgButtons::OK, MsgIcon::Warning);
        SetStatus(kAbortedText);
        Tk = TEntry;
        return FinderOutcome::AllExcluded;
    }

    const double A0 = PhaseAffinity(tracked);
    const int M = CInt32(ln(std::fmax(std::fabs(A0), 1.0)) + 3.0);
    HGauge gauge;
    gauge.Max(M);
    gauge.Min(0);
    gauge.Setup();
    int barValue = 0;
    if (std::fabs(A0) < kSaturated) {
        gauge.Paint(M - 1);
        return FinderOutcome::Found;
    }

    FindMinimumState state;
    int mode = 0;
    double Step = kFirstStep;
    int passes = 0;
    int searchStartPhase = tracked;
    double recheckT = 0.0;
    bool unsettled = false;  // the search ran out of passes or evaluations

    for (;;) {
        // One search: a pass per evaluation of the tracked phase.
        while (true) {
            ++passes;
            DoEvents();
            if (AbortFlag || HaltFlag) {
                SetStatus(kAbortedText);
                return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
            }
            if (passes > kPassLimit) {
                unsettled = true;
                break;
            }
            double FX = std::fabs(PhaseAffinity(tracked));
            const double TBefore = Tk;
            FindMinimum(state, Tk, FX, mode, kLowestT, kHighestT, Step, kFStart);
            // Kept apart: the move test below can turn the mode into -1.
            const bool evaluationLimit = mode == -2;
            Tk = std::fmin(std::fmax(Tk, kLowestT), kHighestT);
            Gibbs(Tk, Pb);
            if (AbortFlag) {
                SetStatus("Error: Calculation aborted");
                return FinderOutcome::Aborted;
            }
            u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
            EvaluatePhases(tracked, Tk, Pb);
            if (AbortFlag) {
                SetStatus(kAbortedText);
                return FinderOutcome::Aborted;
            }
            const double v = barTarget(M, PhaseAffinity(tracked));
            if (v > barValue) barValue = CInt32(std::fmin(v, M));
            gauge.Paint(barValue);
            gauge.Print(kSearchText);
            if (std::fabs(TBefore - Tk) < 0.0001) mode = -1;
            if (evaluationLimit) {
                // A hundred evaluations without converging: the point reached
                // is no saturation temperature.
                unsettled = true;
                break;
            }
            if (mode < 0) break;
        }
        if (unsettled) break;

        // Re-check: has another phase become more stable on the way?
        double lowest = PhaseAffinity(tracked);
        EvaluatePhases(0, Tk, Pb);
        for (int i = 1; i <= NPhaseTypes; ++i) {
            if (!tracks(i)) continue;
            if (PhaseAffinity(i) < lowest) {
                lowest = PhaseAffinity(i);
                tracked = i;
            }
        }
        if (Tk > recheckT && tracked != searchStartPhase) {
            // Search again for the new phase from a little below; its first
            // trial is 15 K above that. The start value handed over is the new
            // phase's affinity at the previous temperature.
            recheckT = Tk;
            Tk -= kRecheckBackOff;
            searchStartPhase = tracked;
            mode = 0;
            passes = 0;
            Step = kRecheckStep;
            continue;
        }
        break;
    }

    // The highest saturation temperature found wins.
    if (Tk < recheckT) Tk = recheckT;

    // The answer is checked; when it is none (or the search did not settle),
    // the scan finds the liquidus, or that there is none above 400 °C. The
    // same grid serves the check above the answer and the scan, so the
    // answer does not depend on where the search started.
    if (unsettled || Tk < kLowestLiquidus || !isLiquidus(Tk, Pb) || supersaturatedAbove(Tk, Pb)) {
        if (AbortFlag || HaltFlag) {
            SetStatus(kAbortedText);
            return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
        }
        gauge.Print(kSearchText);
        if (!scanForLiquidus(Tk, Pb)) {
            if (AbortFlag || HaltFlag) {
                SetStatus(kAbortedText);
                return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Halted;
            }
            Tk = kLowestLiquidus - kScanStep;  // no saturation above 400 °C
        }
    }
    Gibbs(Tk, Pb);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, Pb);
    EvaluatePhases(0, Tk, Pb);

    int first = tracked;
    double lowest = PhaseAffinity(tracked);
    for (int i = 1; i <= NPhaseTypes; ++i) {
        if (!tracks(i)) continue;
        if (PhaseAffinity(i) < lowest) {
            lowest = PhaseAffinity(i);
            first = i;
        }
    }

    if (Tk < kLowestLiquidus) {
        Tk = TEntry;
        CallHook(WindowHooks.ShowOutputText, std::string("Liquidus below 400 °C!") + CRLF +
                                                 "An oxide concentrated in a minor phase (e.g., CO2) is probably too high.");
        return FinderOutcome::BelowRange;
    }
    CallHook(WindowHooks.ShowOutputText, affinityTable(first));
    Text += CRLF;
    Text += LiquidusClosingLine;
    SetStatus(" Finding liquidus temperature... Done!");
    // An error reported by the last evaluations leaves its flag: the table
    // shows what they left, but the temperature is no liquidus.
    return AbortFlag ? FinderOutcome::Aborted : FinderOutcome::Found;
}

}  // namespace

FinderOutcome FindLiquidus(std::string& Text, double& Tk, double& Pb) {
    RunActiveHold hold;
    const double TEntry = Tk;
    FinderOutcome outcome = FinderOutcome::Fault;
    Trapped([&] { outcome = search(Text, Tk, Pb, TEntry); },
            [&](const Fault& fault) {
                Beep();
                MsgBox(fault.text() + " error finding liquidus" + CRLF + "            Check all input values",
                       MsgButtons::OK, MsgIcon::Warning);
                outcome = FinderOutcome::Fault;
            });
    return outcome;
}

}  // namespace orva
