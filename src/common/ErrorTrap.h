// Error traps and the shared error report.
//
// A routine with an error trap runs its body through Trapped: while
// TrapErrors is True a Fault ends the body at the faulting operation (writes
// made before it stay) and the routine's handler runs; with TrapErrors False
// the fault passes on to the caller. Handlers never pass a fault further up.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/Fault.h"
#include "common/Flags.h"

namespace orva {

// The main window's error report: sets AbortFlag, writes the text in the
// status line and shows it with "   ....Aborting" on a second line in a
// message box with an OK button and no icon.
void ErrorReport(const std::string& text);

// A run's step holds back the fault reports of its first equilibrium: the
// run driver tries a step that a fault ended again, as it tries one that
// broke, and shows the first report it held only when no try makes the step
// whole. While HoldFaultReports is set, ErrorReport and the other reports of
// a fault (the negative moles of MoleFractions) set AbortFlag as always and
// leave the first report's showing in HeldFaultReport instead of showing
// it. Written by the run driver; read by the reports. Questions are not
// held.
inline bool HoldFaultReports = false;
inline std::function<void()> HeldFaultReport;

// Shows a fault's report now, or holds it (the first one) while reports are
// held.
void ShowOrHoldFaultReport(const std::function<void()>& show);

// "<fault text> error in subroutine <routine>"; routine carries any full stop
// or suffix the report needs ("BrentMinimization.").
std::string FaultReportText(const Fault& fault, std::string_view routine);

// ErrorReport(FaultReportText(fault, routine)).
void ReportFault(const Fault& fault, std::string_view routine);

template <class Body, class OnFault>
void Trapped(Body&& body, OnFault&& onFault) {
    if (!TrapErrors) {
        std::forward<Body>(body)();
        return;
    }
    try {
        std::forward<Body>(body)();
    } catch (const Fault& fault) {
        std::forward<OnFault>(onFault)(fault);
    }
}

// The common trap: report the fault under the routine's name and return.
template <class Body>
void TrappedReport(std::string_view routine, Body&& body) {
    Trapped(std::forward<Body>(body), [routine](const Fault& f) { ReportFault(f, routine); });
}

}  // namespace orva
