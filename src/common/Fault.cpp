/*
 * Maps each fault kind to its fixed message and throws it. The one-argument constructor looks the
 * text up, so both raising helpers carry the standard wording.
 */
#include "common/Fault.h"

namespace orva {

const char* FaultText(FaultKind kind) {
    switch (kind) {
        case FaultKind::InvalidCall: return "Invalid procedure call or argument";
        case FaultKind::Overflow: return "Overflow";
        case FaultKind::SubscriptOutOfRange: return "Subscript out of range";
        case FaultKind::DivisionByZero: return "Division by zero";
        case FaultKind::TypeMismatch: return "Type mismatch";
        case FaultKind::FileNotFound: return "File not found";
        case FaultKind::InputPastEnd: return "Input past end of file";
        case FaultKind::PathNotFound: return "Path not found";
        case FaultKind::Other: return "Application-defined or object-defined error";
    }
    // Reached only by a value outside the listed kinds, since each case returns.
    return "";
}

Fault::Fault(FaultKind kind) : Fault(kind, FaultText(kind)) {}

// The text goes to the base class as well, so what() and text() agree.
Fault::Fault(FaultKind kind, const std::string& text)
    : std::runtime_error(text), kind_(kind), text_(text) {}

void RaiseFault(FaultKind kind) { throw Fault(kind); }

void RaiseSubscriptFault() { throw Fault(FaultKind::SubscriptOutOfRange); }

}  // namespace orva
