/*
 * Turns the text typed in an input box into a stored run value, and turns stored values back into
 * box text. An entry is parsed, converted to the unit it is kept in, checked, and written to
 * shared program-wide variables. The box text is then formatted from those variables rather than
 * echoed, so a fallback or a retained old value shows up at once. The validators only describe
 * focus moves, messages and dependent boxes in an EntryResult, which the caller has to carry out.
 * A full refresh takes the same formatting route, so the stored values must be settled before the
 * window hooks run.
 */
#include "app/inputs/RunInputs.h"

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/CheckedMath.h"
#include "common/Constants.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "tools/LiquidCalculator.h"

namespace orva {

namespace {

// Accepted entries: T 400..2500 °C, P 1..30000 bar; outside them the box
// falls back to 1000 °C or 1 bar.
constexpr double TMinK = 673.15, TMaxK = 2773.15, TFallbackK = 1273.15;
constexpr double PMin = 1.0, PMax = 30000.0, PFallback = 1.0;

// The literal is split before the C because C is a hexadecimal digit and would otherwise be read
// as part of the \xB0 escape.
const char* const TRangeMessage = "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!";
const char* const PRangeMessage = "P outside of permissible values 0f 1 to 30,000 bars!";

std::string fixed(double v) { return Format(v, "fixed"); }

// The text box k shows right after an entry (boxes 8 and 11 in four
// decimals, the others in "fixed").
std::string enteredText(int k) {
    // Undoes the unit conversions made on entry: kelvin back to °C, and the volume boxes by the
    // factor of ten. An entry of 5 in box 11 is stored as 0.5 and shown as 5.0000; an entry of 2
    // in box 12 is stored as 20 and shown as 2.
    switch (k) {
        case 0: return fixed(TStart - ZeroCelsius);
        case 1: return fixed(TStop - ZeroCelsius);
        case 2: return fixed(TInc);
        case 3: return fixed(PStart);
        case 4: return fixed(PStop);
        case 5: return fixed(PInc);
        case 6: return fixed(dPdT);
        case 7: return fixed(HInc);
        case 8: return Format(dPdH, "0.0000");
        case 9: return fixed(SInc);
        case 10: return fixed(dPdS);
        case 11: return Format(VInc * Cm3PerJoulePerBar, "0.0000");
        case 12: return fixed(dTdV / Cm3PerJoulePerBar);
    }
    RaiseSubscriptFault();
}

BoxRef nextIntensive(int k) {
    // Together with nextOxide this closes a ring for Enter: intensive box 12 leads to oxide box 1,
    // and the last oxide box leads back to intensive box 0.
    return k == NIntensiveBoxes - 1 ? BoxRef{BoxFamily::Oxide, 1} : BoxRef{BoxFamily::Intensive, k + 1};
}

BoxRef nextOxide(int i) {
    return i == NOxides ? BoxRef{BoxFamily::Intensive, 0} : BoxRef{BoxFamily::Oxide, i + 1};
}

}  // namespace

int IntensiveBoxMaxLength(int k) { return k == 2 ? 0 : 8; }

// Both limits are included. A NaN fails these comparisons and is therefore refused, as it is in
// the two checks below.
bool TemperatureBoxAccepts(double Tk) { return Tk >= TMinK && Tk <= TMaxK; }
bool PressureBoxAccepts(double Pb) { return Pb >= PMin && Pb <= PMax; }
bool OxideBoxAccepts(double wt) { return wt >= 0.0; }

bool IsOxygenBufferName(const std::string& name) {
    // The match is exact, so case and blanks count: "QFM+1" is found, "qfm+1" is not.
    for (const auto& b : OxygenBufferNames)
        if (b == name) return true;
    return false;
}

// Copies the usable characters into a clean string and converts that. For example " 1 2.5d2 bar"
// is collected as "12.5e2" and gives 1250, while "1.2.3" stops at the second point and gives 1.2.
double BoxValue(const std::string& text) {
    // The longest leading run of characters that reads as a number; blanks
    // anywhere among them are skipped.
    std::string digits;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    // The cast matters because isdigit is undefined for negative char values, which bytes such as
    // those of the degree sign can be.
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
    // A lone sign or point has been collected by now but holds no digit, so it counts as no
    // number.
    if (!any) return 0.0;
    skipBlanks();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // The exponent is read ahead with its own index and joined on only if a digit follows, so
        // "5e+" still gives 5. A d or D is written as e, the form strtod reads. Blanks are not
        // skipped inside the exponent: "1e 5" gives 1.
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

EntryResult ValidateIntensiveEntry(int k, const std::string& text, int KeyCode) {
    if (k < 0 || k > 12) RaiseSubscriptFault();
    EntryResult r;
    // An emptied box counts as zero, not as an illegal value. For box 0 that means 0 °C, which is
    // out of range and brings the warning and 1000 °C; for box 5 it simply stores a zero
    // increment.
    std::string t = text.empty() ? std::string("0.00") : text;
    double value = 0.0;
    bool numeric = IsNumericEntry(t, value);
    // dT/dV is held per J/bar, ten times the entered K per cm3: a value that
    // would overflow there is no number either.
    if (numeric && k == 12 && std::fabs(value) > DBL_MAX / Cm3PerJoulePerBar) numeric = false;

    if (!numeric) {
        r.beep = true;
        r.message = "illegal value entered!";
        r.icon = MsgIcon::Warning;
        // The rejected text never reaches the stored value. The box gets its previous value back,
        // raised first to a floor in boxes 0, 1, 3 and 4 if it lies below it.
        switch (k) {
            case 0:
                if (TStart < 573.15) TStart = 573.15;
                break;
            case 1:
                if (TStop < ZeroCelsius) TStop = ZeroCelsius;
                break;
            case 3:
                if (PStart < 1.0) PStart = 1.0;
                CurrentP = PStart;
                break;
            case 4:
                if (PStop < 1.0) PStop = 1.0;
                break;
            default:
                break;
        }
        r.boxText = enteredText(k);
        r.keepFocus = true;
        return r;
    }

    auto rangeWarning = [&r](const char* warning) {
        r.message = warning;
        r.icon = MsgIcon::Warning;
    };
    switch (k) {
        case 0:
        case 1: {
            // The reference lets one branch serve both boxes, and the value is stored before it is
            // checked. Typing 300 in box 0 stores 573.15 K, fails the check and leaves 1273.15 K,
            // so the box reads 1000. This warns without a beep, and Enter still moves on, unlike
            // an illegal value.
            double& T = k == 0 ? TStart : TStop;
            T = value + ZeroCelsius;
            if (!TemperatureBoxAccepts(T)) {
                rangeWarning(TRangeMessage);
                T = TFallbackK;
            }
            break;
        }
        case 2:
            TInc = value;
            // The T increment and dT/dV exclude each other: a non-zero entry in box 2 or 12 clears
            // the other value and its box. Entering zero clears nothing.
            if (TInc != 0.0) {
                dTdV = 0.0;
                r.rewritten.emplace_back(12, "0.00");
            }
            break;
        case 3:
        case 4: {
            double& P = k == 3 ? PStart : PStop;
            P = value;
            if (!PressureBoxAccepts(P)) {
                rangeWarning(PRangeMessage);
                P = PFallback;
            }
            break;
        }
        case 5:
            PInc = value;
            // A non-zero P increment clears all three P gradients. The rewritten list must name
            // the same boxes, or the window would go on showing the old numbers.
            if (PInc != 0.0) {
                dPdT = dPdH = dPdS = 0.0;
                r.rewritten.emplace_back(6, "0.00");
                r.rewritten.emplace_back(8, "0.00");
                r.rewritten.emplace_back(10, "0.00");
            }
            break;
        case 6:
            dPdT = value;
            break;
        case 7:
            HInc = value;
            break;
        case 8:
        case 10:
            (k == 8 ? dPdH : dPdS) = value;
            if (value != 0.0) {
                PInc = 0.0;
                r.rewritten.emplace_back(5, "0.00");
            }
            break;
        case 9:
            SInc = value;
            break;
        case 11:
            VInc = value / Cm3PerJoulePerBar;
            break;
        case 12:
            dTdV = value * Cm3PerJoulePerBar;
            if (dTdV != 0.0) {
                TInc = 0.0;
                r.rewritten.emplace_back(2, "0.00");
            }
            break;
    }
    r.boxText = enteredText(k);
    // The current pressure follows the start pressure, after any fallback to 1 bar has been
    // applied.
    if (k == 3) CurrentP = PStart;
    if (KeyCode == KeyEnter) r.nextFocus = nextIntensive(k);
    return r;
}

EntryResult ValidateOxideEntry(int i, const std::string& text, int KeyCode) {
    if (i < 1 || i > NOxides) RaiseSubscriptFault();
    EntryResult r;
    std::string t = text.empty() ? std::string("0.000") : text;
    double value = 0.0;
    // The range check runs only once the text has parsed, and a negative number takes the same
    // rejection path as unreadable text.
    if (IsNumericEntry(t, value) && OxideBoxAccepts(value)) {
        LiquidWt(i) = value;
        r.boxText = Format(LiquidWt(i), "0.000");
        OxideTotal();
        r.totalText = Format(OxideTotalWt, "fixed");
        if (KeyCode == KeyEnter) r.nextFocus = nextOxide(i);
        return r;
    }
    r.beep = true;
    r.message = "Illegal value entered!";
    r.icon = MsgIcon::Warning;
    // The old value survives a rejected entry: typing -2 over a stored 48.5 brings 48.500 back.
    // Only a stored value that is itself negative is cleared.
    if (LiquidWt(i) < 0.0) LiquidWt(i) = 0.0;
    r.boxText = Format(LiquidWt(i), "0.000");
    // The Total box shows the total of what is stored, a value cleared
    // just now included.
    OxideTotal();
    r.totalText = Format(OxideTotalWt, "fixed");
    r.keepFocus = true;
    return r;
}

// The validators have already changed the stored values by the time this runs; it only informs the
// user and alters nothing.
void ShowEntryFeedback(const EntryResult& r) {
    if (r.beep) Beep();
    if (!r.message.empty()) MsgBox(r.message, MsgButtons::OK, r.icon);
}

void OxideTotal() {
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) sum = addSaturating(sum, LiquidWt(i));
    OxideTotalWt = sum;
}

std::string Caption() { return "Orva - " + UserFileTitle; }

std::string IntensiveBoxText(int k) {
    switch (k) {
        // Box 11 drops from four decimals to the "fixed" format on a refresh; box 8 keeps its four
        // decimals through enteredText.
        case 11: return fixed(VInc * Cm3PerJoulePerBar);
        default: return enteredText(k);
    }
}

InputDisplay MakeInputDisplay() {
    InputDisplay d;
    d.caption = Caption();
    for (int k = 0; k < NIntensiveBoxes; ++k) d.intensive[static_cast<std::size_t>(k)] = IntensiveBoxText(k);
    for (int i = 1; i <= NOxides; ++i) d.oxide[static_cast<std::size_t>(i)] = Format(LiquidWt(i), "0.000");
    d.tStatus = " T: " + fixed(CurrentT - ZeroCelsius) + " \xC2\xB0" "C";
    d.pStatus = " P: " + fixed(CurrentP) + " bar";
    double total = 0.0;
    for (int i = 1; i <= NOxides; ++i) total += LiquidWt(i);
    d.oxideTotal = fixed(total);

    // The fill must come first: the array has no initial values, and the table below has no rows
    // for boxes 0, 1, 3 and 4.
    d.colour.fill(BoxColour::Unchanged);
    // Boxes used by each path (white); boxes 0, 1, 3 and 4 keep their colour.
    // Columns: isobaric, isenthalpic, isentropic, isochoric.
    struct Row {
        int box;
        bool used[4];
    };
    static const Row rows[] = {
        {2, {true, false, false, true}},   {5, {true, true, true, false}},
        {6, {true, false, false, false}},  {7, {false, true, false, false}},
        {8, {false, true, false, false}},  {9, {false, false, true, false}},
        {10, {false, false, true, false}}, {11, {false, false, false, true}},
        {12, {false, false, false, true}},
    };
    // If several path flags were set, the first in this order would win. With none set, path is -1
    // and the colours all stay Unchanged.
    int path = IsobaricFlag ? 0 : IsenthalpicFlag ? 1 : IsentropicFlag ? 2 : IsochoricFlag ? 3 : -1;
    if (path >= 0) {
        for (const Row& row : rows)
            d.colour[static_cast<std::size_t>(row.box)] = row.used[path] ? BoxColour::White : BoxColour::Grey;
        // The assimilation step replaces the path's own step.
        if (AssimilateFlag) {
            // Runs after the table because it overrides white boxes. On the isobaric path box 2
            // turns grey while 5 and 6 stay white; on the isochoric path 11 and 12 turn grey while
            // 2 stays white.
            static const std::vector<int> stepBoxes[4] = {{2}, {7, 8}, {9, 10}, {11, 12}};
            for (int b : stepBoxes[path]) d.colour[static_cast<std::size_t>(b)] = BoxColour::Grey;
        }
    }
    return d;
}

MainWindowBoxTexts StoredMainWindowBoxes() {
    MainWindowBoxTexts t;
    // Taking the texts from the display builder gives them the same rounding and units as a
    // refreshed window.
    const InputDisplay d = MakeInputDisplay();
    for (int i = 1; i <= NOxides; ++i) t.oxide[static_cast<std::size_t>(i)] = d.oxide[static_cast<std::size_t>(i)];
    t.tStart = d.intensive[0];
    t.pStart = d.intensive[3];
    return t;
}

void UpdateDisplay() {
    // Nepheline and leucite solid solutions are always excluded.
    PhaseExcluded(NephelineSSPhase) = true;
    PhaseExcluded(LeuciteSSPhase) = true;
    // The exclusions and the total are set before the hooks are called, because the window redraws
    // from the stored values.
    OxideTotal();
    CallHook(WindowHooks.SetCaption, Caption());
    CallHook(WindowHooks.RefreshControls);
}

}  // namespace orva
