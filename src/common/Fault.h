// Run-time faults.
//
// An arithmetic fault (overflow, division by zero, an invalid argument) or an
// index outside an array's declared bounds stops the computation at the
// faulting operation: nothing infinite or undefined travels on. The fault is
// thrown as a Fault carrying the text the user sees; the routine that traps it
// composes "<text> error in subroutine <name>" (see ErrorTrap.h). Writes made
// before the fault stay where they are.
#pragma once

#include <stdexcept>
#include <string>

namespace orva {

enum class FaultKind {
    InvalidCall = 5,           // "Invalid procedure call or argument"
    Overflow = 6,              // "Overflow"
    SubscriptOutOfRange = 9,   // "Subscript out of range"
    DivisionByZero = 11,       // "Division by zero"
    TypeMismatch = 13,         // "Type mismatch"
    FileNotFound = 53,         // "File not found"
    InputPastEnd = 62,         // "Input past end of file"
    PathNotFound = 76,         // "Path not found"
    Other = 0,                 // text supplied by the thrower
};

class Fault : public std::runtime_error {
public:
    explicit Fault(FaultKind kind);
    Fault(FaultKind kind, const std::string& text);

    FaultKind kind() const { return kind_; }
    // The fault's own text, as shown to the user ("Overflow", ...).
    const std::string& text() const { return text_; }
    // The numeric code of the fault (5, 6, 9, 11, ...).
    int number() const { return static_cast<int>(kind_); }

private:
    FaultKind kind_;
    std::string text_;
};

// The standard text of a fault kind.
const char* FaultText(FaultKind kind);

[[noreturn]] void RaiseFault(FaultKind kind);
[[noreturn]] void RaiseSubscriptFault();

}  // namespace orva
