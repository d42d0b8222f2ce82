/*
 * Turns a fault into its message, raises the abort flag, then shows, holds or drops that message.
 */
#include "common/ErrorTrap.h"

#include "common/Host.h"

namespace orva {

void ShowOrHoldFaultReport(const std::function<void()>& show) {
    if (!HoldFaultReports)
        show();
    else if (!HeldFaultReport)
        HeldFaultReport = show;
}

void ErrorReport(const std::string& text) {
    AbortFlag = true;
    // Comes after the flag is set, so a retried step still registers its failure.
    if (RetryingStep) return;
    // The text is captured by value because a held report outlives this call.
    ShowOrHoldFaultReport([text] {
        SetStatus(text);
        MsgBox(text + "\n   ....Aborting", MsgButtons::OK, MsgIcon::None);
    });
}

std::string FaultReportText(const Fault& fault, std::string_view routine) {
    std::string s = fault.text();
    s += " error in subroutine ";
    s += routine;
    return s;
}

void ReportFault(const Fault& fault, std::string_view routine) {
    ErrorReport(FaultReportText(fault, routine));
}

}  // namespace orva
