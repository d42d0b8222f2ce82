/*
 * Turns the text of calculator boxes into checked numbers and back into display text, and keeps an
 * oxide column's amounts, box texts and total in step. An entry is parsed first and then tested
 * against its limits. A good number is stored or returned in its display format; a bad one gives
 * way to a replacement or to the amount stored before.
 */
#include "tools/CalculatorBoxes.h"

#include "common/Assemblage.h"
#include "common/BoxKeys.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/Fault.h"
#include "common/Format.h"
#include "common/Host.h"

namespace orva {

double BoxNumber(const std::string& text) {
    double value = 0.0;
    switch (ParseNumber(text, value)) {
        case NumberParse::Ok: return value;
        case NumberParse::OutOfRange: RaiseFault(FaultKind::Overflow);
        case NumberParse::NotNumber: break;
    }
    // Nothing is returned after this call, and the overflow case above has no break, so RaiseFault
    // must not come back.
    RaiseFault(FaultKind::TypeMismatch);
}

std::string PlainNumber(double value) {
    // NumberText writes the same digits with a sign column and no zero
    // before the point; the general form has neither.
    std::string s = NumberText(value);
    // The sign column goes first, since the next test looks for the point at the start: " .5"
    // becomes ".5" and then "0.5", while "-.5" becomes "-0.5".
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    if (!s.empty() && s[0] == '.') s.insert(0, "0");
    if (s.size() > 1 && s[0] == '-' && s[1] == '.') s.insert(1, "0");
    return s;
}

namespace {

constexpr double TMinK = 673.15, TMaxK = 2773.15, TFallbackK = 1273.15;
constexpr double PMinBar = 1.0, PMaxBar = 30000.0, PFallbackBar = 1.0;
constexpr const char* TRangeMessage = "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!";
constexpr const char* PRangeMessage = "P outside of permissible values 0f 1 to 30,000 bars!";
constexpr const char* XRangeMessage = "X outside of permissible values 0f 0 to 1!";

void rangeWarning(const char* text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

}  // namespace

std::string StoreCalcEntry(CalcBoxKind kind, double value, double& CalcT, double& CalcP) {
    switch (kind) {
        case CalcBoxKind::Temperature:
            // Both limits count as valid. An entry of 3000 gives 3273.15 K, above 2773.15, so
            // 1273.15 K is stored and the box shows 1000.
            CalcT = value + ZeroCelsius;
            if (CalcT < TMinK || CalcT > TMaxK) {
                rangeWarning(TRangeMessage);
                CalcT = TFallbackK;
            }
            return Format(CalcT - ZeroCelsius, "fixed");
        case CalcBoxKind::Pressure:
            CalcP = value;
            if (CalcP < PMinBar || CalcP > PMaxBar) {
                rangeWarning(PRangeMessage);
                CalcP = PFallbackBar;
            }
            return Format(CalcP, "fixed");
        case CalcBoxKind::Fraction:
            // The fraction is not stored here; only the returned text carries it, rounded to four
            // decimals, so 0.123456 comes back as 0.1235.
            if (value < 0.0 || value > 1.0) {
                rangeWarning(XRangeMessage);
                value = 0.0;
            }
            return Format(value, "0.0000");
    }
    return std::string();
}

void CalculatorOxides::OxideTotal() {
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) sum += CalcOxides(i);
    OxideTotalWt = sum;
}

void CalculatorOxides::NormOxides(Vec<Real> Oxides) {
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) sum += Oxides(i);
    // Written as a negation so that a NaN sum also leaves the amounts alone.
    if (!(sum > 0.0)) return;
    const double factor = div(100.0, sum);
    for (int i = 1; i <= NOxides; ++i) Oxides(i) = mul(Oxides(i), factor);
}

void CalculatorOxides::ShowOxides() {
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) {
        oxideText(i) = Format(CalcOxides(i), "fixed");
        sum += CalcOxides(i);
    }
    oxTotalText = Format(sum, "fixed");
}

void CalculatorOxides::Normalize_Click() {
    NormOxides(CalcOxides);
    ShowOxides();
}

CalcEntryOutcome CalculatorOxides::ValidateOxideEntry(int i, int KeyCode, int tBox) {
    if (i < 1 || i > 15) RaiseSubscriptFault();
    CalcEntryOutcome r;
    if (oxideText(i).empty()) oxideText(i) = Format(0.0, "fixed");
    double value = 0.0;
    if (IsNumericEntry(oxideText(i), value) && value >= 0.0) {
        CalcOxides(i) = value;
        oxideText(i) = Format(CalcOxides(i), "fixed");
        OxideTotal();
        oxTotalText = Format(OxideTotalWt, "fixed");
        if (KeyCode == KeyEnter)
            r.nextFocus = i == NOxides ? CalcFocus{CalcControl::Input, tBox} : CalcFocus{CalcControl::Oxide, i + 1};
        return r;
    }
    Beep();
    MsgBox("Illegal value entered!", MsgButtons::OK, MsgIcon::Warning);
    // The amount stored before returns to the box. It can be negative, because TakeMainOxides
    // takes numbers without a sign check, and is then raised to 0.
    if (CalcOxides(i) < 0.0) CalcOxides(i) = 0.0;
    oxideText(i) = Format(CalcOxides(i), "fixed");
    r.keepFocus = true;
    return r;
}

}  // namespace orva
