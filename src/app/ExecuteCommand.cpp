#include "app/ExecuteCommand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/PathStep.h"
#include "app/RunDriver.h"
#include "app/files/ProgramDirectoryLock.h"
#include "app/inputs/RunInputs.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/CheckedMath.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

// The range of conditions the models are fitted for.
constexpr double MinRunT = 573.15, MaxRunT = 3273.15;  // K
constexpr double MinRunP = 1.0, MaxRunP = 100000.0;    // bar
// Liquid2 holds every oxide but is never a host of its own.
constexpr int LastHostPhase = Liquid2Phase - 1;
// The results writer counts its calls, the initial state's included, in a
// 16-bit integer: a run can make at most this many steps.
constexpr long double MaxRunSteps = 32766;

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

// One variable of the path: where it starts, where its range stops, the
// stop tests' floor under it, and how far it moves at each step.
struct PathMove {
    double start, stop, floor;
    long double step;
};

// Whether the variable stays inside its range (both bounds included) for
// more steps than a run can count: k steps after the start it has moved k
// times its step, and the run ends at the first step that leaves the range.
// The arithmetic is done in long double, whose range holds any product or
// quotient of two doubles, so that no value of the inputs can overflow here.
bool outlastsTheCount(const PathMove& m) {
    long double room = m.step > 0 ? static_cast<long double>(m.stop) - m.start
                                  : static_cast<long double>(m.start) - std::max(m.stop, m.floor);
    // Moving away from the stop, or no room at all: the first step leaves.
    if (room <= 0) return false;
    return room / std::fabs(m.step) >= MaxRunSteps;
}

// Whether the chosen path would need more steps than a run can count. The
// run ends when the first of its moving variables leaves its range, so only
// a path whose every moving variable outlasts the count is refused. The
// variable the engine solves for (T, or P on the isochoric path) is judged
// by its first guess, as the stop tests see it. An assimilation run ends by
// its own count of steps, and a path on which nothing moves ends after one
// step.
bool pathNeedsTooManySteps() {
    if (AssimilateFlag) return false;
    using LD = long double;
    std::vector<PathMove> moves;
    if (IsobaricFlag) {
        moves.push_back({TStart, TStop, StopFloorT, TInc});
        moves.push_back({PStart, PStop, StopFloorP, PInc != 0.0 ? LD(PInc) : LD(dPdT) * TInc});
    } else if (IsenthalpicFlag) {
        moves.push_back({TStart, TStop, StopFloorT, LD(HInc) / JoulesPerKelvinGuess});
        moves.push_back({PStart, PStop, StopFloorP, dPdH != 0.0 ? LD(dPdH) * HInc : LD(PInc)});
    } else if (IsentropicFlag) {
        moves.push_back({TStart, TStop, StopFloorT, LD(SInc) * KelvinPerEntropyGuess});
        moves.push_back({PStart, PStop, StopFloorP, dPdS != 0.0 ? LD(dPdS) * SInc : LD(PInc)});
    } else if (IsochoricFlag) {
        moves.push_back({TStart, TStop, StopFloorT, dTdV != 0.0 ? LD(dTdV) * VInc : LD(TInc)});
        moves.push_back({PStart, PStop, StopFloorP, -LD(BarPerVolumeGuess) * VInc});
    }
    bool anyMoves = false;
    for (const PathMove& m : moves) {
        if (m.step == 0) continue;
        anyMoves = true;
        if (!outlastsTheCount(m)) return false;
    }
    return anyMoves;
}

// The assimilants get the checks the magma gets: no negative oxide, which
// would take matter out of the system while the tables book it as added,
// and something entered in an assimilant that a mass per step adds. The
// solid assimilant's oxides come from its phases and their masses.
bool assimilantChecks() {
    if (!AssimilateFlag) return true;
    struct Assimilant {
        const char* name;
        const Array1<Real, 1, NOxides>& oxides;
        double massPerStep;
        const char* checkLine;
    } assimilants[] = {
        {"liquid assimilant", LiqAssimOxides, LiqAssimMass, "Check all assimilant oxide values!"},
        {"solid assimilant", SolAssimOxides, SolAssimMass, "Check the assimilant's phases and their masses!"},
    };
    for (const Assimilant& a : assimilants) {
        bool entered = false;
        for (int i = 1; i <= NOxides; ++i) {
            if (!(a.oxides(i) >= 0.0)) {
                warn("Negative " + OxideName(i).trimmed() + " entered for the " + a.name + "..." + CRLF +
                     "            " + a.checkLine);
                return false;
            }
            entered = entered || a.oxides(i) > 0.0;
        }
        if (a.massPerStep > 0.0 && !entered) {
            warn(std::string("There are no elements entered for the ") + a.name + "!" + CRLF +
                 "            Enter its composition or set its mass added per step to 0!");
            return false;
        }
    }
    return true;
}

}  // namespace


bool HostPhaseCheck(double& Total) {
    Total = 0.0;
    for (int i = 1; i <= NOxides; ++i) {
        if (!(LiquidWt(i) > 0.0)) continue;
        // The total only tells an empty composition from one with something
        // in it.
        Total = addSaturating(Total, LiquidWt(i));
        bool hosted = false;
        for (int j = 1; j <= LastHostPhase && !hosted; ++j) {
            if (PhaseExcluded(j)) continue;
            for (int k = 1; k <= NComponents(j); ++k) {
                if (EndmemberStoich(j, k, i) > 0.0) {
                    hosted = true;
                    break;
                }
            }
        }
        if (hosted) continue;
        MsgResult answer =
            MsgBox("The is no active (not excluded) phase that will accept " + OxideName(i).str() +
                       "." + CRLF + CRLF + "You may want to set the oxide to zero or allow a phase" + CRLF +
                       "that includes this oxide to precipitate." + CRLF + CRLF +
                       "Do you wish to continue with the execution?",
                   MsgButtons::YesNo, MsgIcon::Warning);
        return answer == MsgResult::Yes;
    }
    return true;
}

bool ExecuteChecks(const std::string& TStartBoxText, const std::string& PStartBoxText) {
    CurrentT = BoxValue(TStartBoxText) + ZeroCelsius;
    CurrentP = BoxValue(PStartBoxText);
    if (CurrentP < MinRunP || CurrentP > MaxRunP || CurrentT < MinRunT || CurrentT > MaxRunT) {
        warn("No valid T and/or P specified!");
        return false;
    }
    if (IsobaricFlag || IsochoricFlag) {
        if (TStart - TStop > 0.0 && TInc > 0.0) {
            warn(std::string("A positive T increment will cause temperature to increase after each step...") + CRLF +
                 "This is inconsistent with entered start and stop temperatures!");
            return false;
        }
        if (TStart - TStop < 0.0 && TInc < 0.0) {
            warn(std::string("A negative T increment will cause temperature to decrease after each step...") + CRLF +
                 "This is inconsistent with entered start and stop temperatures!");
            return false;
        }
    }
    if (IsobaricFlag || IsentropicFlag || IsenthalpicFlag) {
        if (PStart - PStop > 0.0 && PInc > 0.0) {
            warn(std::string("A positive p increment will cause pressure to increase after each step...") + CRLF +
                 "This is inconsistent with entered start and stop pressures!");
            return false;
        }
        if (PStart - PStop < 0.0 && PInc < 0.0) {
            warn(std::string("A negative P increment will cause pressure to decrease after each step...") + CRLF +
                 "This is inconsistent with entered start and stop presssures!");
            return false;
        }
    }
    if (pathNeedsTooManySteps()) {
        warn(std::string("The increment is too small for the range...") + CRLF +
             "The path would need more than 32766 steps!");
        return false;
    }
    double total = 0.0;
    if (!HostPhaseCheck(total)) return false;
    if (total == 0.0) {
        warn("There are no elements entered!");
        return false;
    }
    if (!(LiquidWt(SiO2Oxide) > 0.0)) {
        warn(std::string("No silica entered...") + CRLF + "            Check all oxide input values!");
        return false;
    }
    return assimilantChecks();
}

void StartStopClick(const std::string& TStartBoxText, const std::string& PStartBoxText) {
    // A finder yielding under this click holds the liquid and the standard
    // states; a run started here would rewrite them under it.
    if (RefuseWhileComputing()) return;
    if (!ExecuteChecks(TStartBoxText, PStartBoxText)) return;
    // Another program running in the same directory would write the same
    // files: the run refuses before it writes anything.
    ProgramDirectoryLock directory;
    if (!HoldProgramDirectory(directory)) return;
    host().LockForRun();
    HaltFlag = false;
    AbortFlag = false;
    SetStatus(" Finding stable assemblage...");
    {
        // The run owns the shared tables until it ends: dialogs and
        // commands that would rewrite them refuse or wait meanwhile.
        ComputationHold hold;
        Crystallize();
    }
    if (AbortFlag || HaltFlag)
        SetStatus(" Calculation aborted.");
    else if (UnconvergedSteps > 0)
        SetStatus(" Finding stable assemblage... Done. Equilibrium not converged in " +
                  std::to_string(UnconvergedSteps) + (UnconvergedSteps == 1 ? " step." : " steps."));
    else
        SetStatus(" Finding stable assemblage... Done.");
    HaltFlag = false;
    AbortFlag = false;
    host().UnlockAfterRun();
}

}  // namespace orva
