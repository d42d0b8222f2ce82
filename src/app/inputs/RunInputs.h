// The run inputs of the main window and the validation of its input boxes.
//
// The boxes come in two families: the 13 intensive boxes txtbxInput(0..12)
// (temperatures and pressures, increments and gradients) and the 15 oxide
// boxes TextboxOxLiq(1..15) (wt%). Enter or leaving a box validates it: the
// functions below take the box, its text and the key that triggered the
// check, update the stored value (the truth) and return what the window must
// do: the box's new text, boxes rewritten by an interlock, the beep and the
// message, and where the focus goes. The window applies the result; it holds
// no values of its own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/BoxKeys.h"  // KeyEnter, KeyLeave
#include "common/Constants.h"
#include "common/Format.h"   // IsNumericEntry, ParseNumber
#include "common/Host.h"

namespace orva {

inline constexpr int NIntensiveBoxes = 13;  // txtbxInput(0..12)
inline constexpr int OxideBoxMaxLength = 6;
// Characters a box accepts: 8, except box 2 (T increment), which has no
// limit (0).
int IntensiveBoxMaxLength(int k);

// The entries of the oxygen-buffer list, in list order.
inline const std::array<std::string, 11> OxygenBufferNames = {
    "Absent", "Fe-FeO", "Hm-Mt", "Ni-NiO", "Q-Fa-Mt", "QFM+3", "QFM+2", "QFM+1", "QFM-1", "QFM-2", "QFM-3",
};
bool IsOxygenBufferName(const std::string& name);

// The numeric value of a box: its leading number (blanks skipped, an
// optional sign, digits with one decimal point, an optional exponent), 0
// when there is none.
double BoxValue(const std::string& text);

enum class BoxFamily { Intensive, Oxide };
struct BoxRef {
    BoxFamily family;
    int index;  // 0..12 intensive, 1..15 oxide
    friend bool operator==(const BoxRef&, const BoxRef&) = default;
};

struct EntryResult {
    std::string boxText;  // the validated box's text afterwards
    // Other intensive boxes rewritten by an interlock: (box, text).
    std::vector<std::pair<int, std::string>> rewritten;
    std::string totalText;  // oxide boxes: the Total box's text
    bool beep = false;
    std::string message;  // empty: no message box
    MsgIcon icon = MsgIcon::None;
    // The focus goes back into the box with its whole text selected.
    bool keepFocus = false;
    // Enter on an accepted entry: the box that receives the focus.
    std::optional<BoxRef> nextFocus;
};

// What the boxes accept, judged on the value as it is kept (K for the
// temperatures). The entry checks below and the saved-input file's reader
// both ask these, so that a file holds nothing a box would refuse. The
// other intensive boxes take any number.
// Boxes 0 and 1 (T start and stop): 400 to 2500 °C.
bool TemperatureBoxAccepts(double Tk);
// Boxes 3 and 4 (P start and stop): 1 to 30000 bar.
bool PressureBoxAccepts(double Pb);
// The oxide boxes (wt%): 0 or more.
bool OxideBoxAccepts(double wt);

// Validation of intensive box k (0..12) and oxide box i (1..15); KeyCode is
// KeyEnter or KeyLeave.
EntryResult ValidateIntensiveEntry(int k, const std::string& text, int KeyCode);
EntryResult ValidateOxideEntry(int i, const std::string& text, int KeyCode);
// The beep and the message box of a result, through the host.
void ShowEntryFeedback(const EntryResult& r);

// OxideTotalWt := sum of LiquidWt(1..15).
void OxideTotal();

// What UpdateDisplay puts into the main window's boxes.
enum class BoxColour { Unchanged, White, Grey };
inline constexpr unsigned BoxWhite = 0xFFFFFF;  // RGB 255, 255, 255: used by the path
inline constexpr unsigned BoxGrey = 0xC0C0C0;   // RGB 192, 192, 192: not used
struct InputDisplay {
    std::string caption;
    std::array<std::string, NIntensiveBoxes> intensive;
    std::array<BoxColour, NIntensiveBoxes> colour;
    std::array<std::string, NOxides + 1> oxide;  // 1..NOxides
    std::string oxideTotal, tStatus, pStatus;
};
// "Orva - " followed by UserFileTitle.
std::string Caption();
// Box k's text after a refresh.
std::string IntensiveBoxText(int k);
InputDisplay MakeInputDisplay();

// The main window's boxes as its stored values write them, in the form the
// Liquid Calculator takes them over (tools/LiquidCalculator.h).
struct MainWindowBoxTexts;
MainWindowBoxTexts StoredMainWindowBoxes();

// Rewrites every input control from the stored values: keeps the nepheline
// and leucite solid solutions excluded, recomputes the oxide total, then
// has the window redraw (its caption, boxes, buttons, checks and dialogs).
void UpdateDisplay();

}  // namespace orva
