// Error traps and the shared error report.
//
// A routine with an error trap runs its body through Trapped: while
// TrapErrors is True a Fault ends the body at the faulting operation (writes
// made before it stay) and the routine's handler runs; with TrapErrors False
// the fault passes on to the caller. Handlers never pass a fault further up.
#pragma once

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
