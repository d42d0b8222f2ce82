#include "tools/CalculatorBoxes.h"

#include "app/RunInputs.h"
#include "common/Fault.h"
#include "common/Format.h"

namespace orva {

double BoxNumber(const std::string& text) {
    double value = 0.0;
    switch (ParseNumber(text, value)) {
        case NumberParse::Ok: return value;
        case NumberParse::OutOfRange: RaiseFault(FaultKind::Overflow);
        case NumberParse::NotNumber: break;
    }
    RaiseFault(FaultKind::TypeMismatch);
}

std::string PlainNumber(double value) {
    // NumberText writes the same digits with a sign column and no zero
    // before the point; the general form has neither.
    std::string s = NumberText(value);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    if (!s.empty() && s[0] == '.') s.insert(0, "0");
    if (s.size() > 1 && s[0] == '-' && s[1] == '.') s.insert(1, "0");
    return s;
}

}  // namespace orva
