/*
 * Typed box entries are checked here against the global run inputs, with no real window involved.
 * ValidateIntensiveEntry and ValidateOxideEntry write the accepted or corrected value into those
 * globals and return an EntryResult, which tells the window what to show, whether to warn or beep,
 * and where the focus goes. ShowEntryFeedback turns that result into host events, while
 * MakeInputDisplay and UpdateDisplay go the other way, from the globals to texts and colours.
 * Because everything meets in shared globals, each table row has to start from a freshly reset
 * fixture.
 */
#include "app/inputs/RunInputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Supplies a full set of nonzero inputs, apart from PInc, so that a box zeroed as a side effect
// shows up as a change. Temperatures are held in kelvin, so 1273.15 is displayed as 1000.00.
class RunInputsTest : public test::CleanState {
protected:
    // The base reset has to come first, or it could undo the values set below. The tables call
    // this again for every row, so it must stay repeatable within one test.
    void SetUp() override {
        CleanState::SetUp();
        // Inputs as after a few entries: every gradient and increment set.
        TStart = 1273.15;
        TStop = 1073.15;
        TInc = -20.0;
        PStart = 500.0;
        PStop = 500.0;
        // Zero here, so rows that test whether a gradient clears the P increment first set it to
        // 50 in their before step.
        PInc = 0.0;
        dPdT = 0.5;
        HInc = -4000.0;
        dPdH = 0.001;
        SInc = -1.0;
        dPdS = 2.0;
        // Held in J/bar but shown in cm3, ten times as large: -0.1 appears as -1.00.
        VInc = -0.1;
        dTdV = 30.0;
        // With fifteen oxides at 1.0 the total is 15; changing one of them to x gives 14 + x,
        // which is where the expected totals come from.
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = 1.0;
    }
};

// Intensive boxes count from 0 to 12, in the order of the expected texts in the display test.
const BoxRef Box(int k) { return {BoxFamily::Intensive, k}; }
// Oxide boxes count from 1 to 15, so index 0 is not used for them.
const BoxRef Oxide(int i) { return {BoxFamily::Oxide, i}; }

// Differs in its first letter from the message expected for oxide boxes, which begins with a
// capital; the comparisons are exact, so the two can't share a constant.
constexpr const char* Illegal = "illegal value entered!";
// The literal is split before the C because C is a hex digit and would otherwise be read as part
// of the \xB0 escape. The two bytes are the UTF-8 degree sign.
constexpr const char* TRange = "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!";
constexpr const char* PRange = "P outside of permissible values 0f 1 to 30,000 bars!";

// Covers accepted, out-of-range and non-numeric entries. A range failure stores a replacement,
// warns without a beep and lets the focus move on; non-numeric text restores the stored value,
// beeps and holds the focus.
TEST_F(RunInputsTest, EntryValidationTable) {
    using Rewritten = std::vector<std::pair<int, std::string>>;
    // One entry with everything it should cause. The fields up to before are the input, the rest
    // the expected outcome.
    struct Row {
        const char* guards;
        BoxRef box;
        std::string text;
        int key;
        std::function<void()> before;  // changes to the fixture's inputs
        // Points at a global, so the address stays valid when SetUp resets the value between rows.
        double* stored;                // the value the entry writes
        double expected;
        std::string boxText;
        // Other boxes whose text changes because of this entry, as pairs of box index and new
        // text; empty when the entry has no side effect.
        Rewritten rewritten;
        std::string message;
        bool beep, keepFocus;
        // Set only when Enter is pressed and the focus is free to move. Leaving the box by other
        // means gives no target, since the user has already chosen one.
        std::optional<BoxRef> next;
        std::function<void()> after;  // further checks
    };
    std::function<void()> none;
    // Copies of the oxide weights that the second table uses, so its rows can hold plain double
    // pointers. They are stale until readOxides runs.
    double oxide1 = 0, oxide3 = 0, oxide4 = 0, oxide15 = 0;
    auto readOxides = [&] {
        oxide1 = LiquidWt(SiO2Oxide);
        oxide3 = LiquidWt(Al2O3Oxide);
        oxide4 = LiquidWt(Fe2O3Oxide);
        oxide15 = LiquidWt(SOxide);
    };
    // Units are converted on the way in: 1200 degC is stored as 1473.15 K, -0.5 cm3 as -0.05
    // J/bar, and a dT/dV of 5 per cm3 as 50 per J/bar. The last explains why 1E308 is refused for
    // dT/dV: it parses, but ten times it exceeds the double range. A non-numeric entry can still
    // change a stored value that lies below a floor, as when a T start of 300 K becomes 573.15 K.
    // Stored values keep full precision, so 0.00123 is shown as 0.0012.
    Row rows[] = {
        {"T start in degC, stored in K", Box(0), "1200", KeyEnter, none, &TStart, 1473.15, "1200.00", {}, "", false, false, Box(1), none},
        {"empty T start is 0 degC: out of range, 1000 degC", Box(0), "", KeyLeave, none, &TStart, 1273.15, "1000.00", {}, TRange, false, false, std::nullopt, none},
        {"400 degC is accepted", Box(0), "400", KeyEnter, none, &TStart, 673.15, "400.00", {}, "", false, false, Box(1), none},
        {"2500 degC is accepted", Box(1), "2500", KeyLeave, none, &TStop, 2773.15, "2500.00", {}, "", false, false, std::nullopt, none},
        {"range failure moves on with Enter", Box(1), "399.99", KeyEnter, none, &TStop, 1273.15, "1000.00", {}, TRange, false, false, Box(2), none},
        {"not numeric: stored value back, focus kept", Box(0), "abc", KeyEnter, none, &TStart, 1273.15, "1000.00", {}, Illegal, true, true, std::nullopt, none},
        {"not numeric raises T start to 300 degC", Box(0), "12a", KeyLeave, [] { TStart = 300.0; }, &TStart, 573.15, "300.00", {}, Illegal, true, true, std::nullopt, none},
        {"not numeric raises T stop to 0 degC", Box(1), "x", KeyLeave, [] { TStop = 200.0; }, &TStop, 273.15, "0.00", {}, Illegal, true, true, std::nullopt, none},
        {"T increment zeroes dT/dV", Box(2), "-10", KeyEnter, none, &TInc, -10.0, "-10.00", {{12, "0.00"}}, "", false, false, Box(3), [] { EXPECT_EQ(dTdV, 0.0); }},
        {"zero T increment leaves dT/dV", Box(2), "0", KeyLeave, none, &TInc, 0.0, "0.00", {}, "", false, false, std::nullopt, [] { EXPECT_EQ(dTdV, 30.0); }},
        {"thousands separator is no number", Box(2), "1,000", KeyLeave, none, &TInc, -20.0, "-20.00", {}, Illegal, true, true, std::nullopt, none},
        {"empty P start: 1 bar, current P follows", Box(3), "", KeyLeave, none, &PStart, 1.0, "1.00", {}, PRange, false, false, std::nullopt, [] { EXPECT_EQ(CurrentP, 1.0); }},
        {"P start sets current P", Box(3), "2000", KeyEnter, none, &PStart, 2000.0, "2000.00", {}, "", false, false, Box(4), [] { EXPECT_EQ(CurrentP, 2000.0); }},
        {"not numeric raises P start to 1 bar", Box(3), "bad", KeyLeave, [] { PStart = 0.5; }, &PStart, 1.0, "1.00", {}, Illegal, true, true, std::nullopt, [] { EXPECT_EQ(CurrentP, 1.0); }},
        {"P stop above 30000 bar", Box(4), "30001", KeyLeave, none, &PStop, 1.0, "1.00", {}, PRange, false, false, std::nullopt, none},
        {"P increment zeroes the three gradients", Box(5), "100", KeyLeave, none, &PInc, 100.0, "100.00", {{6, "0.00"}, {8, "0.00"}, {10, "0.00"}}, "", false, false, std::nullopt,
         [] { EXPECT_EQ(dPdT + dPdH + dPdS, 0.0); }},
        {"dP/dT leaves the P increment", Box(6), "3", KeyLeave, [] { PInc = 50.0; }, &dPdT, 3.0, "3.00", {}, "", false, false, std::nullopt, [] { EXPECT_EQ(PInc, 50.0); }},
        {"dP/dH in four decimals zeroes the P increment", Box(8), "0.00123", KeyLeave, [] { PInc = 50.0; }, &dPdH, 0.00123, "0.0012", {{5, "0.00"}}, "", false, false, std::nullopt,
         [] { EXPECT_EQ(PInc, 0.0); }},
        {"dP/dS zeroes the P increment", Box(10), "-2", KeyLeave, [] { PInc = 50.0; }, &dPdS, -2.0, "-2.00", {{5, "0.00"}}, "", false, false, std::nullopt, [] { EXPECT_EQ(PInc, 0.0); }},
        {"H increment with an exponent", Box(7), "1e3", KeyLeave, none, &HInc, 1000.0, "1000.00", {}, "", false, false, std::nullopt, none},
        {"blanks around a number", Box(9), " -2.5 ", KeyLeave, none, &SInc, -2.5, "-2.50", {}, "", false, false, std::nullopt, none},
        {"V step entered in cm3, held in J/bar", Box(11), "-0.5", KeyLeave, none, &VInc, -0.05, "-0.5000", {}, "", false, false, std::nullopt, none},
        {"dT/dV entered per cm3, held per J/bar; zeroes T inc", Box(12), "5", KeyLeave, none, &dTdV, 50.0, "5.00", {{2, "0.00"}}, "", false, false, std::nullopt,
         [] { EXPECT_EQ(TInc, 0.0); }},
        {"zero dT/dV leaves T inc", Box(12), "0", KeyLeave, none, &dTdV, 0.0, "0.00", {}, "", false, false, std::nullopt, [] { EXPECT_EQ(TInc, -20.0); }},
        {"Enter in box 12 moves to the SiO2 box", Box(12), "1", KeyEnter, none, &dTdV, 10.0, "1.00", {{2, "0.00"}}, "", false, false, Oxide(1), none},
        {"dT/dV that would overflow is no number", Box(12), "1E308", KeyLeave, none, &dTdV, 30.0, "3.00", {}, Illegal, true, true, std::nullopt, none},
        {"not numeric dP/dH in four decimals", Box(8), "x", KeyLeave, none, &dPdH, 0.001, "0.0010", {}, Illegal, true, true, std::nullopt, none},
        {"not numeric V step in four decimals", Box(11), "x", KeyLeave, none, &VInc, -0.1, "-1.0000", {}, Illegal, true, true, std::nullopt, none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        // Undoes the previous row's entry and its side effects; without it, a dT/dV zeroed by one
        // row would still be zero in the next.
        SetUp();
        // Runs after the reset, which would otherwise overwrite the row's own starting values.
        if (r.before) r.before();
        EntryResult e = ValidateIntensiveEntry(r.box.index, r.text, r.key);
        // Compares within a few units in the last place, because adding 273.15 or scaling by ten
        // can round.
        EXPECT_DOUBLE_EQ(*r.stored, r.expected);
        EXPECT_EQ(e.boxText, r.boxText);
        EXPECT_EQ(e.rewritten, r.rewritten);
        EXPECT_EQ(e.message, r.message);
        // The icon is derived from the message: a warning whenever there is a text, none
        // otherwise.
        EXPECT_EQ(e.icon, r.message.empty() ? MsgIcon::None : MsgIcon::Warning);
        EXPECT_EQ(e.beep, r.beep);
        EXPECT_EQ(e.keepFocus, r.keepFocus);
        EXPECT_EQ(e.nextFocus, r.next);
        if (r.after) r.after();
    }

    // Like Row, with the running total added. Box texts carry three decimals and the total two.
    struct OxideRow {
        const char* guards;
        int box;
        std::string text;
        int key;
        std::function<void()> before;
        // Points at one of the local copies, not at the stored weight itself.
        double* stored;
        double expected;
        std::string boxText, totalText, message;
        bool keepFocus;
        std::optional<BoxRef> next;
    } oxideRows[] = {
        {"accepted, total follows", 1, "49.5", KeyEnter, none, &oxide1, 49.5, "49.500", "63.50", "", false, Oxide(2)},
        {"empty is 0; Enter in box 15 moves to T start", 15, "", KeyEnter, none, &oxide15, 0.0, "0.000", "14.00", "", false, Box(0)},
        {"no upper bound", 3, "150", KeyLeave, none, &oxide3, 150.0, "150.000", "164.00", "", false, std::nullopt},
        {"negative keeps the previous value; total of the stored values", 3, "-1", KeyEnter, none, &oxide3, 1.0, "1.000", "15.00", "Illegal value entered!", true, std::nullopt},
        {"not numeric clears a negative stored value; the total without it", 4, "abc", KeyLeave, [] { LiquidWt(Fe2O3Oxide) = -2.0; }, &oxide4, 0.0, "0.000", "14.00", "Illegal value entered!", true, std::nullopt},
    };
    // The totals can be traced from the fixture: 49.5 in box 1 gives 49.5 + 14 = 63.50, and an
    // empty box 15 gives 14.00. A refused -1 leaves the old 1.0 and so 15.00, while a stored -2 is
    // cleared to 0 by a non-numeric entry, giving 14.00.
    for (const OxideRow& r : oxideRows) {
        SCOPED_TRACE(r.guards);
        SetUp();
        if (r.before) r.before();
        EntryResult e = ValidateOxideEntry(r.box, r.text, r.key);
        // Has to follow the entry and precede the comparison, since the row's pointer sees only
        // the copies.
        readOxides();
        EXPECT_EQ(*r.stored, r.expected);
        EXPECT_EQ(e.boxText, r.boxText);
        EXPECT_EQ(e.totalText, r.totalText);
        EXPECT_EQ(e.message, r.message);
        // Every refused oxide entry beeps, unlike a range failure in an intensive box.
        EXPECT_EQ(e.beep, !r.message.empty());
        EXPECT_EQ(e.keepFocus, r.keepFocus);
        EXPECT_EQ(e.nextFocus, r.next);
    }
}

// The order matters: the event list must show the beep before the message box.
TEST_F(RunInputsTest, FeedbackBeepsThenShowsTheWarning) {
    ShowEntryFeedback(ValidateIntensiveEntry(4, "oops", KeyLeave));
    ASSERT_EQ(hostScript.events.size(), 2u);
    EXPECT_EQ(hostScript.events[0], "beep");
    EXPECT_EQ(hostScript.events[1], std::string("msg:") + Illegal);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    // A range failure warns without a beep.
    ShowEntryFeedback(ValidateIntensiveEntry(0, "3000", KeyLeave));
    // Still one, from the first entry, so the range failure added a message but no sound.
    EXPECT_EQ(hostScript.beeps, 1);
    EXPECT_EQ(hostScript.messages.back().text, TRange);
}

// Entry and refresh use different patterns for the same box: -0.5 is stored as -0.05, echoed as
// -0.5000, and shown as -0.50 once the display is rebuilt.
TEST_F(RunInputsTest, VolumeStepShowsFourDecimalsAfterEntryAndTwoAfterRefresh) {
    ValidateIntensiveEntry(11, "-0.5", KeyLeave);
    EXPECT_EQ(MakeInputDisplay().intensive[11], "-0.50");
}

TEST_F(RunInputsTest, DisplayShowsStoredValuesInTheirFormats) {
    UserFileTitle = "basalt.orv";
    dPdH = 0.00123;
    dTdV = 50.0;
    LiquidWt(SiO2Oxide) = 49.5;
    InputDisplay d = MakeInputDisplay();
    EXPECT_EQ(d.caption, "Orva - basalt.orv");
    // In box order. The last two are converted back from J/bar: -0.1 becomes -1.00 and a dT/dV of
    // 50 becomes 5.00.
    const char* expected[13] = {"1000.00", "800.00", "-20.00", "500.00", "500.00", "0.00", "0.50",
                                "-4000.00", "0.0012", "-1.00", "2.00", "-1.00", "5.00"};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(d.intensive[static_cast<std::size_t>(k)], expected[k]) << "box " << k;
    EXPECT_EQ(d.oxide[1], "49.500");
    EXPECT_EQ(d.oxide[15], "1.000");
    EXPECT_EQ(d.oxideTotal, "63.50");
    // The current state starts at 0 K and 0 bar.
    EXPECT_EQ(d.tStatus, " T: -273.15 \xC2\xB0" "C");
    EXPECT_EQ(d.pStatus, " P: 0.00 bar");
}

// White and grey mark the boxes that the chosen path does or doesn't use. Boxes 0, 1, 3 and 4, the
// start and stop values, keep their colour in every case.
TEST_F(RunInputsTest, BoxColoursFollowThePathAndAssimilation) {
    using C = BoxColour;
    const C W = C::White, G = C::Grey, U = C::Unchanged;
    struct Case {
        const char* path;
        // The path's flag to switch on, or null for a state in which no path is chosen.
        bool* flag;
        bool assimilate;
        // Indexed by intensive box number. Assimilation greys the boxes of the path's own
        // variable, for example 7 and 8 on the isenthalpic path, but leaves the T increment white
        // on the isochoric one.
        std::array<C, 13> colours;
    } cases[] = {
        {"isobaric", &IsobaricFlag, false, {U, U, W, U, U, W, W, G, G, G, G, G, G}},
        {"isenthalpic", &IsenthalpicFlag, false, {U, U, G, U, U, W, G, W, W, G, G, G, G}},
        {"isentropic", &IsentropicFlag, false, {U, U, G, U, U, W, G, G, G, W, W, G, G}},
        {"isochoric", &IsochoricFlag, false, {U, U, W, U, U, G, G, G, G, G, G, W, W}},
        {"isobaric, assimilating", &IsobaricFlag, true, {U, U, G, U, U, W, W, G, G, G, G, G, G}},
        {"isenthalpic, assimilating", &IsenthalpicFlag, true, {U, U, G, U, U, W, G, G, G, G, G, G, G}},
        {"isentropic, assimilating", &IsentropicFlag, true, {U, U, G, U, U, W, G, G, G, G, G, G, G}},
        {"isochoric, assimilating", &IsochoricFlag, true, {U, U, W, U, U, G, G, G, G, G, G, G, G}},
        {"no path", nullptr, false, {U, U, U, U, U, U, U, U, U, U, U, U, U}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The paths are four independent flags, so all must be cleared or the previous case's path
        // would remain set beside the new one.
        IsobaricFlag = IsenthalpicFlag = IsentropicFlag = IsochoricFlag = false;
        if (c.flag) *c.flag = true;
        AssimilateFlag = c.assimilate;
        EXPECT_EQ(MakeInputDisplay().colour, c.colours);
    }
}

TEST_F(RunInputsTest, UpdateDisplayKeepsNephelineAndLeuciteExcludedAndRefreshesTheWindow) {
    int refreshes = 0;
    std::string caption;
    // The hooks are global and capture locals by reference, so they must be cleared before this
    // test returns.
    WindowHooks.RefreshControls = [&refreshes] { ++refreshes; };
    WindowHooks.SetCaption = [&caption](const std::string& c) { caption = c; };
    UserFileTitle = "Reset.orv";
    // Starts from the opposite state, so the checks below prove that UpdateDisplay sets both
    // exclusions.
    PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = false;
    LiquidWt(TiO2Oxide) = 3.0;
    UpdateDisplay();
    WindowHooks = {};
    EXPECT_TRUE(PhaseExcluded(NephelineSSPhase));
    EXPECT_TRUE(PhaseExcluded(LeuciteSSPhase));
    // Recomputed from the stored weights: fourteen oxides at 1.0 plus 3.0.
    EXPECT_EQ(OxideTotalWt, 17.0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(caption, "Orva - Reset.orv");
}

}  // namespace
}  // namespace orva
