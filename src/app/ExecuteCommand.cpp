#include "app/ExecuteCommand.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/LiquidCommands.h"
#include "app/RunDriver.h"
#include "common/Assemblage.h"
#include "common/ComputationGuard.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Host.h"
#include "common/MinimiserOutcome.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

constexpr const char* CRLF = "\r\n";
constexpr double ZeroCelsius = 273.15;  // K
// The range of conditions the models are fitted for.
constexpr double MinRunT = 573.15, MaxRunT = 3273.15;  // K
constexpr double MinRunP = 1.0, MaxRunP = 100000.0;    // bar
// Liquid2 (phase 38) holds every oxide but is never a host of its own.
constexpr int LastHostPhase = 37;

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

}  // namespace

double BoxValue(const std::string& text) {
    // The longest leading run of characters that reads as a number; blanks
    // anywhere among them are skipped.
    std::string digits;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto isDigit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool any = false, point = false;
    for (;;) {
        skipBlanks();
        if (isDigit(i)) {
            digits += text[i++];
            any = true;
        } else if (i < text.size() && text[i] == '.' && !point) {
            digits += text[i++];
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    skipBlanks();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
        if (isDigit(k)) {
            while (isDigit(k)) exponent += text[k++];
            digits += exponent;
        }
    }
    double value = std::strtod(digits.c_str(), nullptr);
    // A number beyond the range of a double is no start point either.
    return std::isfinite(value) ? value : 0.0;
}

bool HostPhaseCheck(double& Total) {
    Total = 0.0;
    for (int i = 1; i <= 15; ++i) {
        if (!(LiquidWt(i) > 0.0)) continue;
        Total += LiquidWt(i);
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
    double total = 0.0;
    if (!HostPhaseCheck(total)) return false;
    if (total == 0.0) {
        warn("There are no elements entered!");
        return false;
    }
    if (!(LiquidWt(1) > 0.0)) {
        warn(std::string("No silica entered...") + CRLF + "            Check all oxide input values!");
        return false;
    }
    return true;
}

void StartStopClick(const std::string& TStartBoxText, const std::string& PStartBoxText) {
    // A finder yielding under this click holds the liquid and the standard
    // states; a run started here would rewrite them under it.
    if (RefuseWhileComputing()) return;
    if (!ExecuteChecks(TStartBoxText, PStartBoxText)) return;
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

void HaltClick() { HaltFlag = true; }

void ContinueClick() {
    ContinueFlag = true;
    host().EnableContinue(false);
}

bool StepPause() {
    if (!host().PauseAfterEachStep()) {
        host().EnableContinue(false);
        return false;
    }
    host().EnableContinue(true);
    host().SetBusyPointer(false);
    SetStatus(" Calculation paused... Press 'Continue' to resume, 'Halt' to end");
    while (!HaltFlag && !ContinueFlag) DoEvents();
    if (HaltFlag) return true;
    host().SetBusyPointer(true);
    SetStatus(" Finding stable assemblage....");
    return false;
}

}  // namespace orva
