/*
 * Checks the rules behind the trace-element dialogs without opening a window. A validator takes a
 * box number, the typed text and the key that ended the entry, writes the accepted value to a
 * global table and returns what the dialog has to show: box text, message, beep and focus. The
 * table-driven tests refill those globals before each row, because a row would otherwise see what
 * the last one stored, and pass the result to one shared check. The later tests follow the BigD
 * set-up from option clicks through CheckInput to the preview on OK, and the loading of the
 * constant coefficients, with hostScript recording the messages and supplying the answers.
 */
#include "common/Constants.h"
#include "trace/TraceInputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Assemblage.h"
#include "common/Fault.h"
#include "common/Flags.h"
#include "common/TraceTables.h"
#include "support/Fixtures.h"
#include "trace/BigDModel.h"
#include "trace/BigDTables.h"

namespace orva {
namespace {

// The two ways an entry can end. Both check and store the text; only Enter also names the next
// box, since on leaving the user has already chosen where the focus goes.
constexpr int Enter = KeyEnter;
constexpr int Leave = KeyLeave;
const std::string Illegal = "Illegal value entered!";
// Coefficients and concentrations name their range only after Enter; leaving the box with the same
// bad text gives the short message above.
const std::string IllegalRange = "Illegal value entered!\nMust be between 0.0 and 1E5";
// The limit is the largest 32-bit integer, 2147483647, divided by a million. Unlike the range text
// above, this one is expected on leaving as well as on Enter.
const std::string IllegalRatio = "Illegal value entered!\nMust be between 0.0 and 2147.483647";

// One row of a validation table. Accepted rows give the stored value and the
// box text; rejected rows give the message, the stored value staying.
struct EntryCase {
    const char* what;
    std::string text;
    int key;
    bool accepted;
    // Rejected rows put 0 here; it is not read for them.
    double stored;        // accepted: the stored value
    std::string boxText;  // the box's text afterwards
    std::string message;  // rejected: the warning
};

// Compares one validation result with its table row. before and after are the stored value around
// the call, and nextOnEnter is the box that Enter should move to from the box under test.
void expectOutcome(const EntryCase& c, const TraceEntryResult& r, double before, double after, int nextOnEnter) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.boxText, c.boxText);
    if (c.accepted) {
        EXPECT_EQ(after, c.stored);
        EXPECT_FALSE(r.beep);
        EXPECT_TRUE(r.message.empty());
        EXPECT_FALSE(r.keepFocus);
        // 0 means that the validator asks for no move of the focus.
        EXPECT_EQ(r.nextFocus, c.key == Enter ? nextOnEnter : 0);
    } else {
        // A refused entry must not reach the table, not even for a moment that a later redraw
        // could pick up: the box text is restored from this same value.
        EXPECT_EQ(after, before);
        EXPECT_TRUE(r.beep);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.icon, MsgIcon::Warning);
        EXPECT_TRUE(r.keepFocus);
        EXPECT_EQ(r.nextFocus, 0);
    }
}

class TraceInputsTest : public test::CleanState {};

// ---- Partition coefficients --------------------------------------------------

TEST_F(TraceInputsTest, PartitionCoefficientEntries) {
    // Box 3 (Sc) of phase 5, holding 0.25 before each entry.
    const EntryCase cases[] = {
        {"empty keeps the stored value, Enter", "", Enter, true, 0.25, "0.2500", ""},
        {"empty keeps the stored value, leave", "", Leave, true, 0.25, "0.2500", ""},
        {"lower limit", "0", Enter, true, 0.0, "0.0000", ""},
        {"upper limit", "100000", Enter, true, 100000.0, "100000.0000", ""},
        {"upper limit in exponent form", "1E5", Leave, true, 100000.0, "100000.0000", ""},
        {"a whole number gets four decimals", "2", Enter, true, 2.0, "2.0000", ""},
        {"just above the range, Enter", "100000.01", Enter, false, 0, "0.2500", IllegalRange},
        {"just above the range, leave", "100000.01", Leave, false, 0, "0.2500", Illegal},
        {"just below zero, Enter", "-0.0001", Enter, false, 0, "0.2500", IllegalRange},
        {"just below zero, leave", "-0.0001", Leave, false, 0, "0.2500", Illegal},
        {"negative", "-1", Enter, false, 0, "0.2500", IllegalRange},
        {"text, Enter", "abc", Enter, false, 0, "0.2500", IllegalRange},
        {"text, leave", "abc", Leave, false, 0, "0.2500", Illegal},
        {"beyond a double", "1e400", Enter, false, 0, "0.2500", IllegalRange},
    };
    // Both limits belong to the range: 0 and 100000 are stored, while -0.0001 and 100000.01 are
    // refused. Empty text keeps the 0.25 here, whereas in the other families it stands for 1 or 0.
    // 1e400 does not fit a double and is refused like plain text.
    for (const EntryCase& c : cases) {
        // No row stores 7.0, so a cell that still holds it has not been written.
        PartitionCoef.fill(7.0);
        PartitionCoef(3, 5) = 0.25;
        TraceEntryResult r = ValidatePartitionCoefEntry(3, 5, c.text, c.key);
        expectOutcome(c, r, 0.25, PartitionCoef(3, 5), 4);
        // Only the cell of the box's element in the given phase changes.
        for (int e = 1; e <= 40; ++e)
            for (int p = 1; p <= 38; ++p)
                if (e != 3 || p != 5) {
                    // ASSERT ends the test at the first stray write instead of reporting up to
                    // 1519 other cells.
                    ASSERT_EQ(PartitionCoef(e, p), 7.0) << c.what << " " << e << "," << p;
                }
    }
}

// The focus does not wrap round to the first box: the last box of a family answers 0, while the
// one before it still names its successor.
TEST_F(TraceInputsTest, EnterInTheLastBoxOfAFamilyKeepsTheFocus) {
    EXPECT_EQ(ValidatePartitionCoefEntry(39, 1, "1", Enter).nextFocus, 40);
    EXPECT_EQ(ValidatePartitionCoefEntry(40, 1, "1", Enter).nextFocus, 0);
    EXPECT_EQ(ValidateTraceEntry(TraceSet::InitialLiquid, 40, "1", Enter).nextFocus, 0);
    EXPECT_EQ(ValidateIsotopeEntry(2, 0, "1", Enter).nextFocus, 3);
    EXPECT_EQ(ValidateIsotopeEntry(3, 0, "1", Enter).nextFocus, 0);
    // The order of the TiO2 boxes is 1, then 3: the disabled box 2 is skipped.
    EXPECT_EQ(ValidateTiO2Entry(1, "1", Enter).nextFocus, 3);
    EXPECT_EQ(ValidateTiO2Entry(3, "1", Enter).nextFocus, 0);
}

// The indices lie just outside their ranges: box 41 of 40, phase 39 of 38, box 0, isotope box 4 of
// 3 and system 5 of 0..4. The text "1" is valid everywhere, so only the index can raise the fault.
TEST_F(TraceInputsTest, BoxesOutsideTheirFamilyFault) {
    EXPECT_THROW(ValidatePartitionCoefEntry(41, 1, "1", Enter), Fault);
    EXPECT_THROW(ValidatePartitionCoefEntry(1, 39, "1", Enter), Fault);
    EXPECT_THROW(ValidateTraceEntry(TraceSet::InitialLiquid, 0, "1", Enter), Fault);
    EXPECT_THROW(ValidateIsotopeEntry(4, 0, "1", Enter), Fault);
    EXPECT_THROW(ValidateIsotopeEntry(1, 5, "1", Enter), Fault);
    // The pigeonite TiO2 box is disabled: it never validates.
    EXPECT_THROW(ValidateTiO2Entry(2, "1", Enter), Fault);
}

// ---- Trace-element concentrations -------------------------------------------

TEST_F(TraceInputsTest, TraceElementEntries) {
    // Box 10 (Rb), holding 50 before each entry.
    const EntryCase cases[] = {
        {"empty means 1, Enter", "", Enter, true, 1.0, "1.00", ""},
        {"empty means 1, leave", "", Leave, true, 1.0, "1.00", ""},
        {"lower limit", "0", Enter, true, 0.0, "0.00", ""},
        {"upper limit", "100000", Leave, true, 100000.0, "100000.00", ""},
        {"two decimals shown", "12.345", Enter, true, 12.345, "12.35", ""},
        {"just above the range, Enter", "100000.5", Enter, false, 0, "50.00", IllegalRange},
        {"just above the range, leave", "100000.5", Leave, false, 0, "50.00", Illegal},
        {"negative, Enter", "-1", Enter, false, 0, "50.00", IllegalRange},
        {"negative, leave", "-1", Leave, false, 0, "50.00", Illegal},
        {"text", "ppm", Enter, false, 0, "50.00", IllegalRange},
    };
    // The three sets share one rule, so the same rows run against each of them. The stored number
    // keeps its digits and only the display is rounded: 12.345 is stored as typed and shown as
    // 12.35.
    const TraceSet sets[] = {TraceSet::InitialLiquid, TraceSet::LiquidAssimilant, TraceSet::SolidAssimilant};
    for (TraceSet set : sets) {
        for (const EntryCase& c : cases) {
            // A different fill for each set makes a write to the wrong one visible, and also shows
            // which set it was meant for.
            BulkTrace.fill(3.0);
            LiqAssimTrace.fill(4.0);
            SolAssimTrace.fill(5.0);
            // This has to be a reference to the global array itself: the test sets the old value
            // through it, reads the new one back, and compares its address below to tell which set
            // is under test.
            Array1<Real, 1, 40>& target = TraceSetValues(set);
            target(10) = 50.0;
            TraceEntryResult r = ValidateTraceEntry(set, 10, c.text, c.key);
            expectOutcome(c, r, 50.0, target(10), 11);
            // The other sets are not touched.
            for (int i = 1; i <= 40; ++i) {
                // The set under test is left out, as its box 10 may have changed; the other two
                // must still hold their fill at every index.
                if (&target != &BulkTrace) {
                    ASSERT_EQ(BulkTrace(i), 3.0) << c.what;
                }
                if (&target != &LiqAssimTrace) {
                    ASSERT_EQ(LiqAssimTrace(i), 4.0) << c.what;
                }
                if (&target != &SolAssimTrace) {
                    ASSERT_EQ(SolAssimTrace(i), 5.0) << c.what;
                }
            }
        }
    }
}

TEST_F(TraceInputsTest, UseInitialLiquidValuesCopiesConcentrationsAndRatios) {
    for (int i = 1; i <= 40; ++i) {
        // Each element gets its own value, so a copy that is shifted or stops early would show.
        BulkTrace(i) = 10.0 + i;
        LiqAssimTrace(i) = 1.0;
        SolAssimTrace(i) = 2.0;
    }
    for (int r = 0; r <= 4; ++r) {
        // The first index is the source: 0 the initial liquid, 1 the liquid assimilant, 2 the
        // solid assimilant. The second is the isotope system, 0 to 4.
        IsotopeRatio(0, r) = 0.7 + r;
        IsotopeRatio(1, r) = 0.1;
        IsotopeRatio(2, r) = 0.2;
    }
    // The copy goes to the liquid assimilant alone; the solid assimilant must keep its 2.0 and
    // 0.2.
    UseInitialLiquidValues();
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(LiqAssimTrace(i), 10.0 + i);
        EXPECT_EQ(SolAssimTrace(i), 2.0);
    }
    for (int r = 0; r <= 4; ++r) {
        EXPECT_EQ(IsotopeRatio(1, r), 0.7 + r) << r;  // 87/86Sr (r = 0) included
        EXPECT_EQ(IsotopeRatio(2, r), 0.2);
    }
}

// ---- Isotope ratios ----------------------------------------------------------

TEST_F(TraceInputsTest, IsotopeEntries) {
    // Box 2 (liquid assimilant) of system 2 (206/204Pb), holding 19.1.
    const EntryCase cases[] = {
        {"empty means 0, Enter", "", Enter, true, 0.0, "0.000000", ""},
        {"empty means 0, leave", "", Leave, true, 0.0, "0.000000", ""},
        {"six decimals", "0.7035", Enter, true, 0.7035, "0.703500", ""},
        {"above 1", "18.7", Leave, true, 18.7, "18.700000", ""},
        // The isotope history keeps the ratios in millionths in 32-bit integers.
        {"the largest ratio the history holds", "2147.483647", Enter, true, 2147.483647, "2147.483647", ""},
        {"just beyond it", "2147.483648", Enter, false, 0, "19.100000", IllegalRatio},
        {"2^31", "2147483648", Leave, false, 0, "19.100000", IllegalRatio},
        {"zero is the limit", "0", Leave, true, 0.0, "0.000000", ""},
        {"just below zero, Enter", "-0.1", Enter, false, 0, "19.100000", Illegal},
        {"just below zero, leave", "-0.1", Leave, false, 0, "19.100000", Illegal},
        {"text, Enter", "Pb", Enter, false, 0, "19.100000", Illegal},
        {"text, leave", "Pb", Leave, false, 0, "19.100000", Illegal},
    };
    // The message depends on which side of the range is missed, not on the key: a ratio that is
    // too large names the range, while a negative one or text gets the short message. 2147.483647
    // is 2147483647 millionths and still fits; 2147.483648 is one millionth too many.
    for (const EntryCase& c : cases) {
        for (int s = 0; s <= 2; ++s)
            for (int y = 0; y <= 4; ++y) IsotopeRatio(s, y) = 1.5;
        // Boxes count from 1 but the sources from 0, so box 2 writes to source 1. The system
        // number is used as it is.
        IsotopeRatio(1, 2) = 19.1;
        TraceEntryResult r = ValidateIsotopeEntry(2, 2, c.text, c.key);
        // Enter moves from box 2 to box 3, the solid assimilant of the same system.
        expectOutcome(c, r, 19.1, IsotopeRatio(1, 2), 3);
        for (int s = 0; s <= 2; ++s)
            for (int y = 0; y <= 4; ++y)
                if (s != 1 || y != 2) {
                    ASSERT_EQ(IsotopeRatio(s, y), 1.5) << c.what;
                }
    }
}

// ---- BigD set-up: TiO2 boxes -------------------------------------------------

TEST_F(TraceInputsTest, PyroxeneTiO2Entries) {
    // Box 1 (orthopyroxene), holding 0.4.
    const EntryCase cases[] = {
        {"empty means 0, Enter", "", Enter, true, 0.0, "0.00", ""},
        {"empty means 0, leave", "", Leave, true, 0.0, "0.00", ""},
        {"zero is the limit", "0", Enter, true, 0.0, "0.00", ""},
        {"no upper limit", "250", Leave, true, 250.0, "250.00", ""},
        {"two decimals", "0.555", Enter, true, 0.555, "0.56", ""},
        {"negative, Enter", "-1", Enter, false, 0, "0.40", Illegal},
        {"just below zero, leave", "-0.01", Leave, false, 0, "0.40", Illegal},
        {"text", "abc", Enter, false, 0, "0.40", Illegal},
    };
    // Only the lower side is bounded here: 250 is accepted although it could not be a weight
    // percentage, and 0 is stored even though CheckInput may later ask for more.
    for (const EntryCase& c : cases) {
        PyxTiO2.fill(0.9);
        PyxTiO2(1) = 0.4;
        TraceEntryResult r = ValidateTiO2Entry(1, c.text, c.key);
        expectOutcome(c, r, 0.4, PyxTiO2(1), 3);
        // Box 1 writes to its own pyroxene only. Box 3 is where Enter goes next, but its value
        // must not change on the way.
        EXPECT_EQ(PyxTiO2(2), 0.9);
        EXPECT_EQ(PyxTiO2(3), 0.9);
    }
}

// ---- BigD set-up: option pairs -------------------------------------------------

BigDBoxes boxesOf(std::initializer_list<int> ticked) {
    BigDBoxes b;
    // Each box is set explicitly, so the result does not depend on the state a new BigDBoxes
    // starts with.
    for (int i = 1; i <= 14; ++i) b(i) = BoxCheck::Clear;
    for (int i : ticked) b(i) = BoxCheck::Ticked;
    return b;
}

// Lists the ticked boxes in ascending order, so the expected lists have to be ascending too. A
// grey box does not count as ticked.
std::vector<int> tickedOf(const BigDBoxes& b) {
    std::vector<int> v;
    for (int i = 1; i <= 14; ++i)
        if (b(i) == BoxCheck::Ticked) v.push_back(i);
    return v;
}

// Lists the options that are on, in the same order as tickedOf, so that boxes and options can be
// compared with one list. Option 0, which disables the whole model, is left out and checked
// separately.
std::vector<int> optionsOn() {
    std::vector<int> v;
    for (int i = 1; i <= 14; ++i)
        if (BigDOption(i)) v.push_back(i);
    return v;
}

// The boxes 9 and 10 form one pair, 13 and 14 the other. After a click on a box of a pair exactly
// one of the two is ticked, even if both were ticked before.
TEST_F(TraceInputsTest, OptionPairsSwitchEachOther) {
    struct Case {
        const char* what;
        std::initializer_list<int> before;  // ticked boxes, options equal
        int box;                            // the box clicked (its state flips)
        std::vector<int> after;             // ticked boxes and options after
    };
    const Case cases[] = {
        {"clearing 10 ticks 9", {3, 10}, 10, {3, 9}},
        {"clearing 9 ticks 10", {3, 9}, 9, {3, 10}},
        {"ticking 9 clears 10", {10}, 9, {9}},
        {"ticking 10 clears 9", {9}, 10, {10}},
        {"ticking 9 with neither set", {}, 9, {9}},
        {"ticking 10 with neither set", {}, 10, {10}},
        {"clearing 13 ticks 14", {5, 13}, 13, {5, 14}},
        {"clearing 14 ticks 13", {14}, 14, {13}},
        {"ticking 14 clears 13", {13}, 14, {14}},
        {"both of a pair from a file, clearing 9", {9, 10}, 9, {10}},
        {"both of a pair from a file, clearing 14", {13, 14}, 14, {13}},
        {"a mineral box stands alone", {9, 13}, 1, {1, 9, 13}},
        {"clearing a mineral box", {1, 2, 9}, 2, {1, 9}},
        {"the pairs do not reach each other", {9, 14}, 10, {10, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BigDOption.clear();
        BigDOption(0) = true;  // the dialog never touches option 0
        for (int i : c.before) BigDOption(i) = true;
        BigDBoxes boxes = boxesOf(c.before);
        // A check box has already changed when its click is handled, so the state is flipped
        // first. With 3 and 10 ticked, a click on 10 clears it, and the handler then has to tick
        // 9, which leaves 3 and 9.
        boxes(c.box) = boxes(c.box) == BoxCheck::Ticked ? BoxCheck::Clear : BoxCheck::Ticked;
        BigDOptionClick(c.box, boxes);
        EXPECT_EQ(tickedOf(boxes), c.after);
        // The stored options must follow the boxes at once, including the partner that was
        // switched without being clicked.
        EXPECT_EQ(optionsOn(), c.after);
        EXPECT_TRUE(BigDOption(0));
    }
}

TEST_F(TraceInputsTest, TiO2BoxColourFollowsTheFunctionOfTiOptions) {
    BigDBoxes boxes = boxesOf({9, 13});
    // boxesOf only builds the picture of the boxes; the options behind it have to be set as well,
    // because the colour is read from them.
    BigDOption(9) = BigDOption(13) = true;
    EXPECT_FALSE(TiO2BoxWhite(1));
    EXPECT_FALSE(TiO2BoxWhite(3));
    boxes(10) = BoxCheck::Ticked;
    // Ticking 10 turns 9 off and box 1 white. Box 3 belongs to the other pair and keeps its
    // colour.
    BigDOptionClick(10, boxes);
    EXPECT_TRUE(TiO2BoxWhite(1));
    EXPECT_FALSE(TiO2BoxWhite(3));
    boxes(13) = BoxCheck::Clear;
    // Clearing 13 switches 14 on, and it is 14 that turns box 3 white, although nobody clicked it.
    BigDOptionClick(13, boxes);
    EXPECT_TRUE(TiO2BoxWhite(3));
    // The pigeonite box never turns white: it stays disabled.
    BigDOption(12) = true;
    EXPECT_FALSE(TiO2BoxWhite(2));
}

TEST_F(TraceInputsTest, DisplayRefreshMirrorsTheOptionsExactly) {
    // A saved file may set both of a pair and the disabled pigeonite boxes.
    for (int i : {1, 4, 9, 10, 11, 12, 14}) BigDOption(i) = true;
    // The refresh must not apply the pair rule: 9 and 10 both come back ticked, as they were
    // stored. Only a click settles such a pair.
    EXPECT_EQ(tickedOf(BigDBoxesFromOptions()), (std::vector<int>{1, 4, 9, 10, 11, 12, 14}));
    // The disabled boxes can still be shown ticked: 4, 11 and 12 are in the list above.
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(BigDBoxEnabled(i), i != 4 && i != 11 && i != 12) << i;
}

// ---- BigD set-up: CheckInput --------------------------------------------------

TEST_F(TraceInputsTest, CheckInputStoresTheBoxesAndWantsTheTiO2OfEachFunctionOfTiBox) {
    const std::string warning =
        "Ti content for pyroxene(s) must be specified\nif Sc, Y and REE = f(Ti) option is selected";
    struct Case {
        const char* what;
        std::initializer_list<int> ticked;
        double ti1, ti2, ti3;
        // 0 lets the dialog go on and -1 cancels it. CheckInput takes the flag by reference.
        int cancelBefore;
        int cancelAfter;
        bool warns;
    };
    const Case cases[] = {
        {"opx f(Ti) without TiO2", {3, 10}, 0.0, 1.0, 1.0, 0, -1, true},
        {"opx f(Ti) with TiO2", {3, 10}, 0.3, 0.0, 0.0, 0, 0, false},
        {"cpx f(Ti) without TiO2", {5, 14}, 1.0, 1.0, 0.0, 0, -1, true},
        {"negative TiO2 from a file is not above 0", {14}, 1.0, 1.0, -0.5, 0, -1, true},
        {"both missing: one warning", {10, 14}, 0.0, 0.0, 0.0, 0, -1, true},
        {"Ti equation needs no TiO2", {9, 13}, 0.0, 0.0, 0.0, 0, 0, false},
        {"a passing check leaves the caller's flag", {9}, 0.0, 0.0, 0.0, -1, -1, false},
        {"disabled pigeonite box ticked by a file is not checked", {12}, 1.0, 0.0, 1.0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        // With all options on beforehand, an unticked box has to write false actively, and option
        // 0 shows that it is left alone.
        BigDOption.fill(true);  // the boxes overwrite 1..14
        PyxTiO2(1) = c.ti1;
        PyxTiO2(2) = c.ti2;
        PyxTiO2(3) = c.ti3;
        BigDBoxes boxes = boxesOf(c.ticked);
        int Cancel = c.cancelBefore;
        CheckInput(boxes, Cancel);
        // A failed check sets -1, but a passed one does not reset the flag to 0: a caller that
        // comes in with -1 keeps it. The caller therefore has to clear it before the call.
        EXPECT_EQ(Cancel, c.cancelAfter);
        // With both pyroxenes lacking their TiO2 there is still one warning, not two.
        ASSERT_EQ(hostScript.messages.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(hostScript.messages[0].text, warning);
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
        }
        // The options are stored even when the check fails, so a cancelled OK has already changed
        // them.
        EXPECT_EQ(optionsOn(), std::vector<int>(c.ticked));
        EXPECT_TRUE(BigDOption(0));
    }
}

TEST_F(TraceInputsTest, CheckInputReadsGreyAsClear) {
    BigDBoxes boxes = boxesOf({1});
    // Grey is the third state of a check box. Because the options start as true, the check shows
    // that grey is stored as false and not skipped.
    boxes(4) = boxes(11) = boxes(12) = BoxCheck::Indeterminate;
    BigDOption.fill(true);
    int Cancel = 0;
    CheckInput(boxes, Cancel);
    EXPECT_EQ(optionsOn(), std::vector<int>{1});
    EXPECT_EQ(Cancel, 0);
}

// ---- BigD set-up: OK and its preview ------------------------------------------

struct PreviewCall {
    // What one preview call received. The ratios are copied, since they arrive as references to
    // variables that may be gone when the test looks at them.
    double Tk, Pb;
    // The address is kept next to a copy of the first oxide: it tells whether the global liquid
    // itself was passed or merely an equal array.
    const Array1<Real, 1, 15>* oxides;
    double oxide1, X1, X2, X3, X4;
};
// Lives outside the fixture because recordPreview is a free function. It survives from one test to
// the next, so SetUp has to empty it.
std::vector<PreviewCall> previewCalls;

// Stands in for BigD and has the same parameters. It notes the call and leaves the coefficients
// and the ratios alone.
void recordPreview(double Tk, double Pb, const Array1<Real, 1, 15>& LiqOxides, double& X1, double& X2, double& X3,
                   double& X4) {
    previewCalls.push_back({Tk, Pb, &LiqOxides, LiqOxides(1), X1, X2, X3, X4});
}

class BigDOkTest : public TraceInputsTest {
protected:
    void SetUp() override {
        TraceInputsTest::SetUp();
        previewCalls.clear();
        for (int i = 1; i <= 15; ++i) LiquidWt(i) = i;
        // A TiO2 above 0 lets the check pass with any options; a test that wants it to fail sets
        // one to 0.
        PyxTiO2.fill(1.0);
    }
};

TEST_F(BigDOkTest, PreviewAt1200CelsiusOnTheEnteredLiquid) {
    LiquidWt(SiO2Oxide) = 49.5;
    // The return value is the cancel flag of the check: 0 when it passed.
    EXPECT_EQ(BigDOkCommand(boxesOf({1, 9}), recordPreview), 0);
    ASSERT_EQ(previewCalls.size(), 1u);
    const PreviewCall& c = previewCalls[0];
    // 1200 degrees Celsius plus 273.15 gives 1473.15 K.
    EXPECT_EQ(c.Tk, 1473.15);
    EXPECT_EQ(c.Pb, 1.0);
    EXPECT_EQ(c.oxides, &LiquidWt);
    EXPECT_EQ(c.oxide1, 49.5);
    // All four ratios are 0.8, below the 0.9 at which BigD clamps them, so the model uses them
    // unchanged.
    EXPECT_EQ(c.X1, 0.8);
    EXPECT_EQ(c.X2, 0.8);
    EXPECT_EQ(c.X3, 0.8);
    EXPECT_EQ(c.X4, 0.8);
    // The check stored the boxes before the preview ran.
    EXPECT_EQ(optionsOn(), (std::vector<int>{1, 9}));
}

TEST_F(BigDOkTest, PreviewRunsAlsoWhenTheCheckCancels) {
    PyxTiO2(1) = 0.0;
    // The missing TiO2 gives the warning and -1, yet the preview still runs: its call does not
    // depend on the result of the check.
    EXPECT_EQ(BigDOkCommand(boxesOf({3, 10}), recordPreview), -1);
    EXPECT_EQ(previewCalls.size(), 1u);
    EXPECT_EQ(hostScript.messages.size(), 1u);
}

TEST_F(BigDOkTest, NoPreviewWhileBigDIsDisabledOrARunIsActive) {
    struct Case {
        const char* what;
        bool disabled, running;
        bool previews;
    };
    const Case cases[] = {
        {"enabled, idle", false, false, true},
        {"disabled", true, false, false},
        {"during a run", false, true, false},
        {"both", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        previewCalls.clear();
        // Option 0 works in reverse: true switches the model off.
        BigDOption(0) = c.disabled;
        RunActive = c.running;
        BigDOkCommand(boxesOf({1}), recordPreview);
        // Either condition alone is enough to hold the preview back.
        EXPECT_EQ(previewCalls.size(), c.previews ? 1u : 0u);
        EXPECT_EQ(BigDOption(0), c.disabled);
        EXPECT_EQ(BigDOption(1), true);  // the options are stored all the same
    }
}

// With the real model: the preview writes what BigD writes for those
// arguments; with BigD disabled a loaded table survives OK untouched.
TEST_F(BigDOkTest, PreviewWritesTheModelsCoefficientsOnlyWhenEnabled) {
    // The model reads its coefficients from these tables, which are empty until they are loaded.
    LoadBigDConstants();
    const double basalt[15] = {49.5, 1.8, 15.2, 1.5, 0.05, 8.7, 0.18, 8.1, 11.2, 2.5, 0.35, 0.2, 0.5, 0.0, 0.0};
    for (int i = 1; i <= 15; ++i) LiquidWt(i) = basalt[i - 1];
    PartitionCoef.fill(0.5);

    BigDOption(0) = true;
    // Without a second argument the command runs the real model. Option 0 is on, so none of the
    // 0.5 cells may change.
    BigDOkCommand(boxesOf({1, 2, 3, 9}));
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) ASSERT_EQ(PartitionCoef(e, p), 0.5) << e << "," << p;

    BigDOption(0) = false;
    BigDOkCommand(boxesOf({1, 2, 3, 9}));
    // The table is kept aside before the direct call below overwrites it.
    Array2<Real, 1, 40, 1, 38> fromPreview = PartitionCoef;

    // Starting from the same 0.5 matters: cells that the model does not write keep their old value
    // and would otherwise differ between the two runs.
    PartitionCoef.fill(0.5);
    Array1<Real, 1, 15> liquid = LiquidWt;
    double X1 = 0.8, X2 = 0.8, X3 = 0.8, X4 = 0.8;
    // The direct call uses the options that OK has just stored. The ratios have to be variables,
    // because BigD takes them by reference and may clamp them in place.
    BigD(1473.15, 1.0, liquid, X1, X2, X3, X4);
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) ASSERT_EQ(fromPreview(e, p), PartitionCoef(e, p)) << e << "," << p;
    // The comparison above would also hold if neither call had written anything; this cell rules
    // that out.
    EXPECT_NE(fromPreview(3, 1), 0.5);  // olivine Sc was written
}

// ---- Load of the constant set --------------------------------------------------

TEST_F(TraceInputsTest, LoadBigDYesLoadsRefreshesAndDisablesTheModel) {
    PartitionCoef.fill(0.5);
    BigDOption(0) = false;
    // The answer is laid ready before the command asks, as no user is there to click.
    hostScript.Answer(MsgResult::Yes);
    int refreshes = 0;
    std::size_t messagesAtRefresh = 0;
    bool disabledAtRefresh = false;
    // Takes a snapshot at the moment of the refresh. One message so far and option 0 already on
    // prove the order: question, load and disable, refresh, and last the notice.
    auto refresh = [&] {
        ++refreshes;
        messagesAtRefresh = hostScript.messages.size();
        disabledAtRefresh = BigDOption(0);
    };
    EXPECT_TRUE(LoadBigDCommand(refresh));
    EXPECT_EQ(PartitionCoef(3, 1), 0.16);  // Sc in olivine
    // The 0.5 from the fill survives where the constant set has no value, so loading does not wipe
    // a user's other coefficients.
    EXPECT_EQ(PartitionCoef(1, 1), 0.5);   // Cl is not in the set
    EXPECT_EQ(PartitionCoef(3, 3), 0.5);   // nor AlkaliFeldspar
    EXPECT_TRUE(BigDOption(0));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(disabledAtRefresh);
    // The question came first, the notice after the refresh.
    ASSERT_EQ(hostScript.messages.size(), 2u);
    EXPECT_EQ(messagesAtRefresh, 1u);
    EXPECT_EQ(hostScript.messages[0].text,
              "Do you want to use the BigD partition coefficients\n    for applicable phases and elements?");
    EXPECT_EQ(hostScript.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(hostScript.messages[1].text,
              "BigD calculation option has been disabled!!!\n"
              "  Program will use constant values for coefficients.\n"
              "  Reset in the Trace Element window if you wish to reactivate BigD.");
    EXPECT_EQ(hostScript.messages[1].buttons, MsgButtons::OK);
    EXPECT_EQ(hostScript.messages[1].icon, MsgIcon::None);
}

TEST_F(TraceInputsTest, LoadBigDNoLeavesEverything) {
    // e + 0.01 * p is different for each cell, so swapped cells would be noticed as well as
    // changed ones.
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) PartitionCoef(e, p) = e + 0.01 * p;
    Array2<Real, 1, 40, 1, 38> before = PartitionCoef;
    BigDOption(0) = false;
    hostScript.Answer(MsgResult::No);
    int refreshes = 0;
    EXPECT_FALSE(LoadBigDCommand([&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(BigDOption(0));
    // Only the question was shown: after No there is no notice, since the model has not been
    // disabled.
    EXPECT_EQ(hostScript.messages.size(), 1u);
    for (int e = 1; e <= 40; ++e)
        for (int p = 1; p <= 38; ++p) ASSERT_EQ(PartitionCoef(e, p), before(e, p));
}

}  // namespace
}  // namespace orva
