// The Liquid Calculator without its window: the load from the main window's
// boxes, the conversions between oxide wt% and component mole fractions, the
// report against the standard states and its identities, the labels of
// values that could not be computed, and the box checks.
#include "common/Constants.h"
#include "tools/LiquidCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/MainWindowBasalt.h"

namespace orva {
namespace {

using Calc = LiquidCalculator;

// Text that X -> wt. % must report when the fractions are refused. It is compared character for
// character, so its wording here has to follow the calculator's own.
constexpr const char* SumMessage = "There are no mole fractions entered or they do not sum to 1.00 +/- 0.01!";

// A number shown with thousands separators.
double shown(const std::string& text) {
    // std::stod stops at the first character it cannot use, so "-1,234,567" read directly would
    // come back as -1. With the commas dropped it reads as -1234567.
    std::string t;
    for (char c : text)
        if (c != ',') t += c;
    return std::stod(t);
}

// The liquid's heat capacity from the standard states alone: no excess term
// of the liquid model depends on T, so each partial enthalpy moves with
// G0 + T S0 of its component. A central difference over T +- 0.1 K, from
// Gibbs calls of the test's own.
double StandardStateCp(double Tk, double Pb) {
    // H = G + T S for each component, weighted by the shared LiquidX. The calculator must
    // therefore have read its fractions into LiquidX before this is called, and Gibbs overwrites
    // the shared standard-state tables at each temperature.
    auto h = [&](double T) {
        Gibbs(T, Pb);
        double sum = 0.0;
        for (int i = 1; i <= 15; ++i) sum += LiquidX(i) * (LiquidG0(i) + T * LiquidS0(i));
        return sum;
    };
    // The lower temperature is evaluated first, so on return the shared tables stand at Tk + 0.1,
    // not at Tk. A test that reads LiquidG0, LiquidS0 or LiquidV afterwards has to call Gibbs at
    // its own temperature again. The divisor 0.2 is the full width of the two 0.1 K steps.
    const double minus = h(Tk - 0.1), plus = h(Tk + 0.1);
    return (plus - minus) / 0.2;
}

// Each test starts from reset shared state with the database loaded and corrected, and with a
// calculator already filled from the basalt. The tables come before Form_Load because the labels
// and results are checked against them.
class LiquidCalculatorTest : public test::CleanState {
protected:
    void SetUp() override {
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        calc.Form_Load(test::MainWindowBasalt());
    }

    // Mole-fraction boxes from a map of component -> X, others 0.
    void TypeFractions(const std::map<int, double>& x) {
        // The text goes straight into the boxes without the entry check, as four decimals: 2/3
        // would become "0.6667". All fifteen boxes are written, so no fraction from an earlier
        // step remains.
        for (int i = 1; i <= 15; ++i) {
            auto it = x.find(i);
            calc.inputText(Calc::XBox(i)) = Format(it == x.end() ? 0.0 : it->second, "0.0000");
        }
    }
    // Oxide amounts (any scale) into the calculator's composition.
    void SetOxides(const std::map<int, double>& wt) {
        // Only the numbers in CalcOxides change here. The oxide box texts and the total stay as
        // they were until the calculator writes them.
        for (int i = 1; i <= 15; ++i) {
            auto it = wt.find(i);
            calc.CalcOxides(i) = it == wt.end() ? 0.0 : it->second;
        }
    }

    LiquidCalculator calc;
};

TEST_F(LiquidCalculatorTest, LoadTakesTheMainWindowBoxes) {
    EXPECT_EQ(calc.CalcT, 1200.0 + 273.15);
    EXPECT_EQ(calc.CalcP, 1000.0);
    EXPECT_EQ(calc.inputText(Calc::TBox), "1200");
    EXPECT_EQ(calc.inputText(Calc::PBox), "1000");
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.inputText(Calc::XBox(i)), "0.00");
    EXPECT_EQ(calc.oxideText(1), "48.00");
    EXPECT_EQ(calc.oxideText(5), "0.05");
    EXPECT_EQ(calc.CalcOxides(Cr2O3Oxide), 0.05);
    EXPECT_EQ(calc.oxTotalText, "100.00");
    // Text rows count from 0 and components from 1, so row r belongs to component r + 1. Row 4 is
    // thus component 5, the chromium one.
    for (int r = 0; r <= 14; ++r) {
        EXPECT_EQ(calc.componentText(r), MnrlFormula(r + 1));
        EXPECT_EQ(calc.activityText(r), "0.00");
        EXPECT_EQ(calc.gText(r), "0.00");
    }
    EXPECT_EQ(calc.componentText(4), "MgCr2O4");
    EXPECT_EQ(calc.cpBulkText, "0.00");
    EXPECT_EQ(calc.actionItems, (std::vector<std::string>{"No action", "wt. % -> X", "X -> wt. %", "X -> Thermo"}));
    EXPECT_EQ(calc.actionIndex, -1);

    // Reopening takes the main window's oxides again, but not its T and P.
    calc.inputText(Calc::TBox) = "1100";
    // Typing changes only the box text; the check on leaving the box is what turns 1100 degC into
    // CalcT = 1373.15 K. That gives a value distinct from both the loaded 1200 and the 900 offered
    // below.
    calc.ValidateLiqCalcEntry(Calc::TBox, KeyLeave);
    MainWindowBoxTexts edited = test::MainWindowBasalt();
    edited.oxide[1] = "60.000";
    edited.tStart = "900.00";
    // The oxides are taken first and shown by the update that follows. SiO2 goes from 48 to 60
    // with nothing rescaled, so the total becomes 100 - 48 + 60 = 112. Had the start temperature
    // been taken too, CalcT would be 1173.15.
    calc.TakeMainOxides(edited);
    calc.UpdateLiqCalc();
    EXPECT_EQ(calc.oxideText(1), "60.00");
    EXPECT_EQ(calc.oxTotalText, "112.00");
    EXPECT_EQ(calc.CalcT, 1100.0 + 273.15);
}

TEST_F(LiquidCalculatorTest, StoredMainWindowBoxesFollowTheRunInputs) {
    // Run inputs are in kelvin and the boxes in degrees Celsius: 1373.15 - 273.15 gives the "1100"
    // expected below.
    TStart = 1373.15;
    PStart = 2500.0;
    LiquidWt(SiO2Oxide) = 50.0;
    LiquidWt(MgOOxide) = 7.25;
    const MainWindowBoxTexts m = StoredMainWindowBoxes();
    EXPECT_EQ(m.oxide[1], "50.000");
    EXPECT_EQ(m.oxide[8], "7.250");
    EXPECT_EQ(m.oxide[2], "0.000");
    LiquidCalculator fresh;
    fresh.Form_Load(m);
    EXPECT_DOUBLE_EQ(fresh.CalcT, 1373.15);
    EXPECT_EQ(fresh.inputText(Calc::TBox), "1100");
    EXPECT_EQ(fresh.inputText(Calc::PBox), "2500");
}

// Liquids whose component fractions follow from their formulas: MgO and SiO2
// in forsterite's proportion are all Mg2SiO4; diopside is 1/2 SiO2 + 1/2
// Mg2SiO4 + CaSiO3.
TEST_F(LiquidCalculatorTest, WeightPercentToFractionsOfKnownLiquids) {
    // The keys of oxideMoles are oxide numbers and those of x are liquid component numbers; the
    // two lists share indices but not meanings.
    struct Case {
        const char* what;
        std::map<int, double> oxideMoles;
        std::map<int, double> x;
    };
    // Diopside has 2 SiO2, 1 MgO and 1 CaO. The MgO makes 0.5 Mg2SiO4 and the CaO 1 CaSiO3, using
    // 1.5 SiO2 and leaving 0.5; divided by the sum of 2 this is 0.25, 0.25 and 0.5. Sanidine's two
    // K tie up two of its six SiO2, so 4 and 2 moles become 2/3 and 1/3.
    const Case cases[] = {
        {"forsterite", {{1, 1}, {8, 2}}, {{8, 1.0}}},
        {"diopside", {{1, 2}, {8, 1}, {9, 1}}, {{1, 0.25}, {8, 0.25}, {9, 0.5}}},
        {"silica and water 1:1", {{1, 1}, {13, 1}}, {{1, 0.5}, {13, 0.5}}},
        {"sanidine", {{1, 6}, {3, 1}, {11, 1}}, {{1, 2.0 / 3.0}, {11, 1.0 / 3.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, double> grams;
        for (auto [ox, n] : c.oxideMoles) grams[ox] = n * OxideMW(ox);
        SetOxides(grams);
        calc.ComboAction_Click(Calc::WtToX);
        EXPECT_TRUE(hostScript.messages.empty());
        // Components absent from the expected map must read "0.00000", so a stray amount in any
        // other component fails too.
        for (int i = 1; i <= 15; ++i) {
            auto it = c.x.find(i);
            EXPECT_EQ(calc.inputText(Calc::XBox(i)), Format(it == c.x.end() ? 0.0 : it->second, "0.00000"))
                << LiqCompName(i);
        }
    }
}

TEST_F(LiquidCalculatorTest, WeightPercentToFractionsRefusals) {
    // Nothing entered: no conversion at all.
    SetOxides({{1, 0.03}, {8, 0.02}});
    // The oxides set above add up to only 0.05, which counts as nothing entered. The typed
    // fraction is a marker: a conversion would have rewritten it with five decimals, so "1.0000"
    // shows that the box was not touched.
    TypeFractions({{1, 1.0}});
    calc.ComboAction_Click(Calc::WtToX);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "There are no elements entered!");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(calc.inputText(Calc::XBox(1)), "1.0000");

    // Spinel's oxides need more silica than they hold: the conversion
    // reports it, and the boxes show no half-converted fractions.
    hostScript.messages.clear();
    // One mole each of Al2O3 and MgO with no SiO2 at all. The MgO alone would need half a mole of
    // SiO2 to become Mg2SiO4.
    SetOxides({{3, OxideMW(Al2O3Oxide)}, {8, OxideMW(MgOOxide)}});
    calc.ComboAction_Click(Calc::WtToX);
    ASSERT_FALSE(hostScript.messages.empty());
    EXPECT_NE(hostScript.messages[0].text.find("Oxide concentration too low to make system components: "),
              std::string::npos)
        << hostScript.messages[0].text;
    EXPECT_TRUE(AbortFlag);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.inputText(Calc::XBox(i)), "") << i;

    // Emptied boxes read as 0: X -> wt. % then finds no fractions.
    hostScript.messages.clear();
    calc.ComboAction_Click(Calc::XToWt);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, SumMessage);
}

TEST_F(LiquidCalculatorTest, FractionsToWeightPercent) {
    TypeFractions({{1, 1.0}});
    calc.ComboAction_Click(Calc::XToWt);
    EXPECT_TRUE(hostScript.messages.empty());
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.oxideText(i), i == 1 ? "100.00" : "0.00") << i;
    EXPECT_EQ(calc.oxTotalText, "100.00");
    EXPECT_DOUBLE_EQ(OxideTotalWt, 100.0);

    // Mg2SiO4 holds one SiO2 (about 60.084 g) and two MgO (about 80.608 g), so SiO2 is 60.084 /
    // 140.692 = 42.71 % and MgO the remaining 57.29 %.
    TypeFractions({{8, 1.0}});
    calc.ComboAction_Click(Calc::XToWt);
    EXPECT_EQ(calc.oxideText(1), "42.71");
    EXPECT_EQ(calc.oxideText(8), "57.29");

    struct Case {
        const char* what;
        std::map<int, double> x;
        bool accepted;
    };
    // The sums are off by 0.005, 0.02, 0.015 and 1, so the tolerance of 0.01 is tried on both
    // sides without depending on how a sum exactly at the limit is rounded.
    const Case cases[] = {
        {"sum 1.005 passes", {{1, 0.505}, {9, 0.5}}, true},
        {"sum 1.02 fails", {{1, 0.52}, {9, 0.5}}, false},
        {"sum 0.985 fails", {{1, 0.485}, {9, 0.5}}, false},
        {"all zero fails", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        // The 42 is a marker that a refused conversion must leave in place. It is set anew for
        // each case because an accepted one replaces it.
        SetOxides({{1, 42.0}});
        TypeFractions(c.x);
        calc.ComboAction_Click(Calc::XToWt);
        if (c.accepted) {
            EXPECT_TRUE(hostScript.messages.empty());
            EXPECT_NE(calc.oxideText(9), "0.00");
        } else {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, SumMessage);
            EXPECT_EQ(calc.CalcOxides(SiO2Oxide), 42.0) << "nothing converted";
        }
        // The values read are in LiquidX either way.
        EXPECT_EQ(LiquidX(SiO2Liquid), c.x.count(1) ? std::stod(Format(c.x.at(1), "0.0000")) : 0.0);
    }

    // A box that cannot be read leaves its fraction as it was.
    TypeFractions({{1, 0.7}});
    // The kept 0.3 and the typed 0.7 add up to 1, so the conversion goes through. If the
    // unreadable box counted as 0, the sum would be 0.7 and the message would appear.
    LiquidX(TiO2Liquid) = 0.3;
    calc.inputText(Calc::XBox(2)) = "0.3?";
    hostScript.messages.clear();
    calc.ComboAction_Click(Calc::XToWt);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_EQ(LiquidX(TiO2Liquid), 0.3);
    EXPECT_GT(calc.CalcOxides(TiO2Oxide), 0.0);
}

TEST_F(LiquidCalculatorTest, ThermoOfPureSilicaIsItsStandardState) {
    TypeFractions({{1, 1.0}});
    calc.ComboAction_Click(Calc::XToThermo);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_FALSE(AbortFlag);

    // The shared tables are left at T + 0.1 K.
    const double Tk = calc.CalcT, Pb = calc.CalcP;
    // Gibbs refills the shared table in place, so what the calculator left is copied before the
    // test makes its own call. The comparison can be exact because both come from the same T and
    // P.
    const Array1<Real, 1, 15> G0left = LiquidG0;
    Gibbs(Tk + 0.1, Pb);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(G0left(i), LiquidG0(i)) << i;

    // The report itself is for T, not for the T + 0.1 K left behind, so the tables are brought
    // back before anything shown is compared.
    Gibbs(Tk, Pb);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.g0Text(i - 1), Format(LiquidG0(i), "#,###,###")) << i;
    EXPECT_EQ(calc.activityText(0), "1.00000");
    EXPECT_EQ(calc.gMixText(0), "") << "a G of mixing of exactly 0 prints nothing";
    EXPECT_EQ(calc.gText(0), Format(LiquidG0(SiO2Liquid), "#,###,###"));
    // These components are absent, and their rows read "0". The silica row above is blank because
    // its zero passes through "#,###,###", which has no compulsory digit.
    for (int r = 1; r <= 14; ++r) {
        EXPECT_EQ(calc.activityText(r), "0.00000");
        EXPECT_EQ(calc.gMixText(r), "0");
        EXPECT_EQ(calc.gText(r), "0");
    }
    EXPECT_EQ(calc.gBulkText, Format(LiquidG0(SiO2Liquid), "#,###,###"));
    EXPECT_EQ(calc.sBulkText, Format(LiquidS0(SiO2Liquid), "fixed"));
    // A volume in J/bar times 10 is in cm3.
    EXPECT_EQ(calc.volumeText, Format(10.0 * LiquidV(SiO2Liquid), "fixed"));
    // Cp is shown with two decimals, so rounding alone can cost 0.005; the rest of the tolerance
    // is for the difference quotient. This comes last because the helper moves the shared tables
    // away from T.
    EXPECT_NEAR(std::stod(calc.cpBulkText), StandardStateCp(Tk, Pb), 0.006);
}

// A natural liquid: Cp from the central difference of the liquid's enthalpy
// against that of the standard states, and G = H - T S.
TEST_F(LiquidCalculatorTest, ThermoOfBasaltObeysItsIdentities) {
    // The fractions have to be made first: after loading, the X boxes hold zeros, and X -> Thermo
    // works from those boxes.
    calc.ComboAction_Click(Calc::WtToX);
    ASSERT_TRUE(hostScript.messages.empty());
    calc.ComboAction_Click(Calc::XToThermo);
    EXPECT_TRUE(hostScript.messages.empty());

    const double Tk = calc.CalcT;
    const double cp = StandardStateCp(Tk, calc.CalcP);
    EXPECT_NEAR(std::stod(calc.cpBulkText), cp, 0.006);
    // Needed again because StandardStateCp left the tables at T + 0.1 K, and the volume below is
    // for T.
    Gibbs(Tk, calc.CalcP);
    double v = 0.0;
    for (int i = 1; i <= 15; ++i) v += LiquidX(i) * LiquidV(i);
    EXPECT_EQ(calc.volumeText, Format(10.0 * v, "fixed"));
    // G and H carry thousands separators and S does not. At 1473.15 K the rounding of S alone is
    // worth up to 7.4 J in T S, which dominates the tolerance below.
    const double G = shown(calc.gBulkText), H = shown(calc.hBulkText), S = std::stod(calc.sBulkText);
    // Each shown value is rounded: G and H to 0.5 J, S to 0.005 J/K.
    EXPECT_NEAR(G, H - Tk * S, 1.0 + Tk * 0.005);
    for (int r = 0; r <= 14; ++r) {
        // An absent component shows an activity of 0, whose logarithm is not finite.
        if (LiquidX(r + 1) <= 0.000001) continue;
        // The activity is read back from five decimals, so it may be off by 0.000005, which moves
        // RT ln a by RT * 0.000005 / a. At 1473.15 K that is about 0.6 J for a = 0.1 but 61 J for
        // a = 0.001, hence a tolerance that grows as a shrinks.
        const double a = std::stod(calc.activityText(r));
        EXPECT_GT(a, 0.0) << r;
        EXPECT_NEAR(shown(calc.gMixText(r)), 8.3143 * Tk * std::log(a), 0.5 + 8.3143 * Tk * 0.000005 / a) << r;
    }
}

// Values that could not be computed must not leave an earlier result on
// show: pure water with a trace of silica cannot be evaluated (the silica's
// water-free fraction is zero).
TEST_F(LiquidCalculatorTest, ValuesThatCannotBeComputedSayIt) {
    // A successful run comes first so that real results are on show; otherwise the failing run
    // would have nothing stale to replace.
    calc.ComboAction_Click(Calc::WtToX);
    calc.ComboAction_Click(Calc::XToThermo);
    ASSERT_NE(calc.gBulkText, Calc::NotComputed);
    ASSERT_NE(calc.activityText(12), "0.00000");
    // Kept to prove later that the volume was recomputed in the failing run and not merely left
    // standing.
    const std::string volumeBefore = calc.volumeText;

    // The sum is 1.005, still within 0.01 of 1, so it is the liquid model that fails and not the
    // fractions' total.
    TypeFractions({{1, 0.005}, {13, 1.0}});
    calc.ComboAction_Click(Calc::XToThermo);
    EXPECT_TRUE(AbortFlag);
    // u_Liquid reports at T, T - 0.1 and T + 0.1.
    ASSERT_EQ(hostScript.messages.size(), 3u);
    for (const auto& m : hostScript.messages)
        EXPECT_EQ(m.text, "Invalid procedure call or argument error in subroutine u_Liquid.\n   ....Aborting");

    // Rows 0 and 12 are silica and water, the two components present. Absent ones need no activity
    // from the model and keep their zeros, as row 1 shows below.
    for (int r : {0, 12}) {
        EXPECT_EQ(calc.activityText(r), Calc::NotComputed) << r;
        EXPECT_EQ(calc.gMixText(r), Calc::NotComputed) << r;
        EXPECT_EQ(calc.gText(r), Calc::NotComputed) << r;
    }
    for (const std::string* t : {&calc.gBulkText, &calc.hBulkText, &calc.sBulkText, &calc.cpBulkText})
        EXPECT_EQ(*t, Calc::NotComputed);
    // What does not depend on the liquid model is still shown.
    Gibbs(calc.CalcT, calc.CalcP);
    EXPECT_EQ(calc.g0Text(0), Format(LiquidG0(SiO2Liquid), "#,###,###"));
    EXPECT_EQ(calc.activityText(1), "0.00000");
    EXPECT_EQ(calc.gText(1), "0");
    // The volume is the sum of X times the standard-state volumes with no excess term, which is
    // why it survives the model's failure. The fractions are used as typed, not rescaled from
    // 1.005.
    EXPECT_EQ(calc.volumeText, Format(10.0 * (0.005 * LiquidV(SiO2Liquid) + LiquidV(H2OLiquid)), "fixed"));
    EXPECT_NE(calc.volumeText, volumeBefore);
}

TEST_F(LiquidCalculatorTest, NormalizeScalesToHundredUnlessEmpty) {
    // SiO2 goes from 48 to 58, so the total is 110 and normalising divides each oxide by 1.1: SiO2
    // becomes 52.73.
    calc.oxideText(1) = "58";
    calc.ValidateLiqCalcOxideEntry(1, KeyLeave);
    EXPECT_EQ(calc.oxTotalText, "110.00");
    EXPECT_DOUBLE_EQ(OxideTotalWt, 110.0);
    calc.Normalize_Click();
    EXPECT_EQ(calc.oxTotalText, "100.00");
    EXPECT_NEAR(calc.CalcOxides(SiO2Oxide), 58.0 / 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(OxideTotalWt, 110.0) << "Normalize leaves the shared total";

    // With a total of 0 there is nothing to scale by; the amounts must stay 0 and not turn into
    // the result of 0 / 0.
    SetOxides({});
    calc.Normalize_Click();
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.CalcOxides(i), 0.0);
    EXPECT_EQ(calc.oxTotalText, "0.00");
}

TEST_F(LiquidCalculatorTest, InputBoxChecks) {
    // The degree sign is written as its two UTF-8 bytes. The literal is split before "C!" because
    // C is a hex digit and would otherwise be read as part of the \xB0 escape.
    const char* TRange = "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!";
    const char* PRange = "P outside of permissible values 0f 1 to 30,000 bars!";
    const char* XRange = "X outside of permissible values 0f 0 to 1!";
    const char* Illegal = "illegal value entered!";
    struct Case {
        const char* what;
        double T0, P0;  // CalcT, CalcP before
        int box;
        const char* text;
        const char* shown;
        const char* message;
        bool keepFocus;
        double T, P;  // afterwards
    };
    // A number out of range is replaced and the focus may move on: 399.99 becomes 1000 degC, 0.5
    // bar becomes 1. An empty T reads as 0 and takes the same path. Unreadable text brings back
    // the stored value and holds the focus: 1473.15 K shows as "1200.00". A stored value that is
    // itself too low is raised first, 273.15 K to 573.15 K and 0 bar to 1.
    const Case cases[] = {
        {"399.99 degC is out", 1473.15, 1000, Calc::TBox, "399.99", "1000.00", TRange, false, 1273.15, 1000},
        {"400 degC is in", 1473.15, 1000, Calc::TBox, "400", "400.00", "", false, 673.15, 1000},
        {"2500 degC is in", 1473.15, 1000, Calc::TBox, "2500", "2500.00", "", false, 2773.15, 1000},
        {"empty T is 0 degC", 1473.15, 1000, Calc::TBox, "", "1000.00", TRange, false, 1273.15, 1000},
        {"letters keep T", 1473.15, 1000, Calc::TBox, "hot", "1200.00", Illegal, true, 1473.15, 1000},
        {"letters raise a cold T", 273.15, 1000, Calc::TBox, "hot", "300.00", Illegal, true, 573.15, 1000},
        {"0.5 bar is out", 1473.15, 1000, Calc::PBox, "0.5", "1.00", PRange, false, 1473.15, 1},
        {"30000 bar is in", 1473.15, 1000, Calc::PBox, "30000", "30000.00", "", false, 1473.15, 30000},
        {"letters raise P to 1", 1473.15, 0, Calc::PBox, "x", "1.00", Illegal, true, 1473.15, 1},
        {"X below 0", 1473.15, 1000, Calc::XBox(3), "-0.1", "0.0000", XRange, false, 1473.15, 1000},
        {"X in range", 1473.15, 1000, Calc::XBox(3), "0.12345", "0.1235", "", false, 1473.15, 1000},
        {"X letters", 1473.15, 1000, Calc::XBox(15), "x", ".0000", Illegal, true, 1473.15, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostScript.messages.clear();
        hostScript.beeps = 0;
        // Each case sets its own starting T and P, since the check before it may have changed
        // them.
        calc.CalcT = c.T0;
        calc.CalcP = c.P0;
        calc.inputText(c.box) = c.text;
        CalcEntryOutcome r = calc.ValidateLiqCalcEntry(c.box, KeyLeave);
        EXPECT_EQ(calc.inputText(c.box), c.shown);
        // An empty message text in the table means that no message is expected.
        if (*c.message) {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, c.message);
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(hostScript.messages.empty());
        }
        // This compares pointers, not text. It works because the table entries are the very
        // pointer held in Illegal; the same words written as a new literal in the table need not
        // compare equal.
        EXPECT_EQ(hostScript.beeps, c.message == Illegal ? 1 : 0);
        EXPECT_EQ(r.keepFocus, c.keepFocus);
        EXPECT_DOUBLE_EQ(calc.CalcT, c.T);
        EXPECT_DOUBLE_EQ(calc.CalcP, c.P);
    }
}

TEST_F(LiquidCalculatorTest, OxideBoxChecksAndEnterOrder) {
    // The refused text gives way to the stored amount, the 1.20 loaded from the main window.
    // Although ENTER was pressed, no next box is named, because the focus has to stay.
    calc.oxideText(4) = "-1";
    CalcEntryOutcome r = calc.ValidateLiqCalcOxideEntry(4, KeyEnter);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Illegal value entered!");
    EXPECT_EQ(hostScript.beeps, 1);
    EXPECT_EQ(calc.oxideText(4), "1.20");
    EXPECT_TRUE(r.keepFocus);
    EXPECT_FALSE(r.nextFocus.has_value());

    calc.oxideText(4) = "";
    calc.ValidateLiqCalcOxideEntry(4, KeyLeave);
    EXPECT_EQ(calc.oxideText(4), "0.00");
    EXPECT_EQ(calc.CalcOxides(Fe2O3Oxide), 0.0);

    // Both helpers run the whole entry check on the box's current text before reporting the next
    // focus, so the boxes visited must hold readable values.
    auto enterOxide = [&](int i) { return calc.ValidateLiqCalcOxideEntry(i, KeyEnter).nextFocus; };
    auto enterInput = [&](int b) { return calc.ValidateLiqCalcEntry(b, KeyEnter).nextFocus; };
    // ENTER goes round in a ring: oxides 1 to 15, then T, P, fractions 1 to 15, and back to the
    // first oxide.
    EXPECT_EQ(enterOxide(8), (CalcFocus{CalcControl::Oxide, 9})) << "MgO to CaO";
    EXPECT_EQ(enterOxide(15), (CalcFocus{CalcControl::Input, Calc::TBox})) << "S to T";
    EXPECT_EQ(enterInput(Calc::TBox), (CalcFocus{CalcControl::Input, Calc::PBox}));
    EXPECT_EQ(enterInput(Calc::PBox), (CalcFocus{CalcControl::Input, Calc::XBox(1)}));
    EXPECT_EQ(enterInput(Calc::XBox(7)), (CalcFocus{CalcControl::Input, Calc::XBox(8)}));
    EXPECT_EQ(enterInput(Calc::XBox(15)), (CalcFocus{CalcControl::Oxide, 1})) << "last fraction to SiO2";
    // 3 is a readable number above the limit of 1, so it is corrected and not held like unreadable
    // text.
    calc.inputText(Calc::XBox(2)) = "3";
    EXPECT_EQ(enterInput(Calc::XBox(2)), (CalcFocus{CalcControl::Input, Calc::XBox(3)}))
        << "a corrected entry still moves on";
}

}  // namespace
}  // namespace orva
