// The Mineral Calculator without its window: the load defaults, the rows a
// phase choice prepares, the reduced components, the oxide conversion against
// the end-members' formulas, the thermodynamic report against Gibbs, and the
// box checks.
#include "tools/MineralCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/inputs/RunInputs.h"
#include "app/inputs/Startup.h"
#include "common/Assemblage.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "database/PhaseOptions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

using Calc = MineralCalculator;

// Expected word for word by the tests that refuse a bad sum, from both X -> wt. % and X -> Thermo.
constexpr const char* SumMessage = "There are no mole fractions entered or they do not sum to 1!";
// Phase choices leave exactly this text in the output box, while Form_Load leaves it with a
// closing CR LF, so the load test appends one.
constexpr const char* InitialOutputNoBreak =
    " Select a phase and an action to be performed.\r\n    Results will be displayed here.";

// Splits at CR LF and keeps empty pieces. Text that ends in a break yields a final empty string,
// and empty text yields one empty string, so comparing whole vectors also catches a missing or
// extra break at the end of a report.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t e = text.find("\r\n", start);
        out.push_back(text.substr(start, e == std::string::npos ? std::string::npos : e - start));
        if (e == std::string::npos) return out;
        start = e + 2;
    }
}

// Gives an energy as the report prints it, with thousands separators and one decimal. Comparisons
// made through it are text comparisons and see differences down to about 0.1 J.
std::string energy(double v) { return Format(v, "###,###,###.0"); }

// Standard-state G of a species at (Tk, Pb), from a Gibbs call of the test's
// own.
double G0At(int species, double Tk, double Pb) {
    // Gibbs refills the shared standard-state table that EndmemberG0 reads. A value left there by
    // the calculator must therefore be copied out before this helper is called at another T or P.
    Gibbs(Tk, Pb);
    return EndmemberG0(species);
}

// Picks the species of lowest G0 from what the latest Gibbs call left in the table, so that call
// must come first, at the T and P in question. On a tie between b and c it returns c; a wins only
// when strictly below both.
int lowestOf(int a, int b, int c) {
    if (EndmemberG0(a) < EndmemberG0(b) && EndmemberG0(a) < EndmemberG0(c)) return a;
    return EndmemberG0(b) < EndmemberG0(c) ? b : c;
}

// Puts a loaded calculator in front of each test. The boxes belong to calc, but the database
// tables, model choices and flags are shared state outside it, so a helper that changes a model
// affects whatever is computed afterwards.
class MineralCalculatorTest : public test::CleanState {
protected:
    void SetUp() override {
        // The base class goes first, then the tables, then the corrections applied to them. The
        // form loads last because its phase list is compared with the names in those tables.
        CleanState::SetUp();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        calc.Form_Load();
    }

    // The pyroxene options as the option dialog sets them.
    void PyroxeneModel(int model, bool idealHiCa) {
        // Both choices are set before UpdatePhaseConstants, which derives the component counts
        // from them. Call this before choosing a phase, since the rows are prepared at that
        // moment: low-Ca pyroxene has 3, 4 or 8 end-members under models 1, 2 and 3.
        PyxModel = model;
        IdealModel(HiCaPyroxenePhase) = idealHiCa;
        UpdatePhaseConstants();
    }

    // Types into a box and leaves it, as the user does.
    void Type(int box, const std::string& text) {
        // Setting the text by itself checks nothing. The validation call parses it, tests the
        // range, rewrites the box and stores T or P, so a test that wants unchecked text in a box
        // assigns inputText directly.
        calc.inputText(box) = text;
        calc.ValidateSupCalcEntry(box, KeyLeave);
    }
    // Chooses a phase and types its fractions into X boxes 1.. in order.
    void Choose(int phase, const std::vector<double>& x) {
        // The phase comes first because choosing it resets the X boxes, which would wipe fractions
        // typed earlier. Fractions go in with four decimals, so a test value with more digits
        // would be rounded before the calculator sees it.
        calc.ComboPhases_Click(phase);
        for (std::size_t k = 0; k < x.size(); ++k) Type(Calc::XBox(static_cast<int>(k) + 1), Format(x[k], "0.0000"));
    }
    // Adds the visibility flags as 0 or 1 over the full set of rows, so boxes left showing from an
    // earlier, larger phase are counted too.
    int VisibleX() const {
        int n = 0;
        for (int k = 1; k <= Calc::NRows; ++k) n += calc.inputVisible(Calc::XBox(k));
        return n;
    }
    int VisibleR() const {
        int n = 0;
        for (int k = 1; k <= Calc::NRows; ++k) n += calc.inputVisible(Calc::RBox(k));
        return n;
    }

    MineralCalculator calc;
};

TEST_F(MineralCalculatorTest, LoadShowsDefaultsAndNormalizeKeepsThem) {
    // Oxides count from 1, so entry 0 is a filler. The defaults add up to 45 + 2 + 2 + 10 + 20 +
    // 21 = 100, which is why Normalize leaves them as they are.
    const char* expected[16] = {"", "45.00", "2.00", "2.00", "0.00", "0.00", "10.00", "0.00", "20.00",
                                "0.00", "0.00", "21.00", "0.00", "0.00", "0.00", "0.00"};
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.oxideText(i), expected[i]) << i;
    // The T box is in degrees Celsius and CalcT in kelvin: 1200 + 273.15. Pressure is in bars in
    // both places.
    EXPECT_EQ(calc.CalcT, 1473.15);
    EXPECT_EQ(calc.CalcP, 1000.0);
    EXPECT_EQ(calc.inputText(Calc::TBox), "1200");
    EXPECT_EQ(calc.inputText(Calc::PBox), "1000");
    // Entry 0 is the prompt, which leaves 37 entries for phases, and a phase stands at the index
    // equal to its number.
    ASSERT_EQ(calc.phaseItems.size(), 38u);
    EXPECT_EQ(calc.phaseItems[0], "Select Phase");
    EXPECT_EQ(calc.phaseItems[16], PhaseName(SilicaPhase).str());
    EXPECT_EQ(calc.phaseItems[37], PhaseName(AnhydritePhase).str());
    EXPECT_EQ(calc.phaseIndex, 0);
    // The order matters because the index of an entry is the action code handed to
    // ComboAction_Click; X -> Thermo is 3. An actionIndex of -1 means that nothing is selected
    // yet.
    EXPECT_EQ(calc.actionItems, (std::vector<std::string>{"No action", "X -> wt. %", "X -> R", "X -> Thermo"}));
    EXPECT_EQ(calc.actionIndex, -1);
    EXPECT_EQ(calc.outputText, std::string(InitialOutputNoBreak) + "\r\n");
    EXPECT_EQ(VisibleX(), 0);
    EXPECT_EQ(VisibleR(), 0);

    calc.Normalize_Click();
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(calc.oxideText(i), expected[i]) << i;
    EXPECT_EQ(calc.oxTotalText, "100.00");
    EXPECT_EQ(OxideTotalWt, 0.0) << "Normalize does not write the shared total";

    // A composition that does not sum to 100 is scaled to it.
    calc.oxideText(1) = "55";
    // Leaving the box sums the oxides again: 55 in place of 45 makes 110. Normalize then
    // multiplies by 100/110, so 55 becomes 50.00 and the 21 in box 11 becomes 19.09.
    calc.ValidateSupCalcOxideEntry(1, KeyLeave);
    EXPECT_EQ(calc.oxTotalText, "110.00");
    EXPECT_DOUBLE_EQ(OxideTotalWt, 110.0);
    calc.Normalize_Click();
    EXPECT_EQ(calc.oxideText(1), "50.00");
    EXPECT_EQ(calc.oxideText(11), "19.09");
    EXPECT_EQ(calc.oxTotalText, "100.00");
}

TEST_F(MineralCalculatorTest, PhaseChoicePreparesOneRowPerEndMember) {
    // What the boxes should look like after a phase choice. x1 is the text of the first X box, and
    // rBoxes counts the reduced components, which is not simply xRows - 1 for non-ideal spinel.
    struct Case {
        const char* what;
        int phase;
        bool idealSpinel;
        int pyxModel;
        int xRows, rBoxes;
        const char* x1;
        bool x1ReadOnly;
    };
    // The cases run in order on one calculator. The last repeats olivine after an eight-row phase,
    // so it fails if rows 3 to 8 are not hidden again.
    const Case cases[] = {
        {"pure phase: one fixed row, no R", SilicaPhase, true, 1, 1, 0, "1.00", true},
        {"binary: one R", OlivinePhase, true, 1, 2, 1, "0.0000", false},
        {"ideal spinel: n - 1 R", SpinelPhase, true, 1, 8, 7, "0.0000", false},
        {"non-ideal spinel: five R", SpinelPhase, false, 1, 8, 5, "0.0000", false},
        {"eight-component pyroxene: seven R", LowCaPyroxenePhase, true, 3, 8, 7, "0.0000", false},
        {"back to a binary hides the other rows", OlivinePhase, true, 1, 2, 1, "0.0000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdealModel(SpinelPhase) = c.idealSpinel;
        PyroxeneModel(c.pyxModel, c.pyxModel == 1);
        // Raised beforehand so that the check below proves the phase choice clears it.
        AbortFlag = true;
        calc.ComboPhases_Click(c.phase);
        EXPECT_FALSE(AbortFlag);
        EXPECT_EQ(calc.outputText, InitialOutputNoBreak);
        EXPECT_EQ(VisibleX(), c.xRows);
        EXPECT_EQ(VisibleR(), c.rBoxes);
        EXPECT_EQ(calc.inputText(Calc::XBox(1)), c.x1);
        EXPECT_EQ(calc.inputReadOnly(Calc::XBox(1)), c.x1ReadOnly);
        for (int i = 1; i <= Calc::NRows; ++i) {
            // Labels, component names and formulas are indexed from 0, while the X and R boxes
            // count from 1, hence the i - 1 below.
            const bool shown = i <= c.xRows;
            EXPECT_EQ(calc.rowLabelsVisible(i - 1), shown) << i;
            if (!shown) continue;
            // A pure phase's X box is read-only yet still enabled. R boxes stay disabled because
            // they only show results.
            EXPECT_TRUE(calc.inputEnabled(Calc::XBox(i)));
            EXPECT_FALSE(calc.inputEnabled(Calc::RBox(i)));
            // PhaseCompIndex turns a phase and its row number into a species number, and the name
            // and formula are looked up by that species.
            EXPECT_EQ(calc.componentText(i - 1), MnrlName(PhaseCompIndex(c.phase, i)));
            EXPECT_EQ(calc.formulaText(i - 1), MnrlFormula(PhaseCompIndex(c.phase, i)));
        }
    }
    // Olivine is still chosen from the last case. Index 1 is its second row, the iron end-member.
    EXPECT_EQ(calc.componentText(0), "Forsterite");
    EXPECT_EQ(calc.formulaText(1), "Fe2SiO4");

    // "Select Phase" resets the output box but keeps the olivine rows.
    calc.outputText = "a report";
    calc.ComboPhases_Click(0);
    EXPECT_EQ(calc.outputText, InitialOutputNoBreak);
    EXPECT_EQ(VisibleX(), 2);
    EXPECT_EQ(calc.componentText(0), "Forsterite");
}

// Reduced components against their meaning: atoms per formula unit counted
// from the end-members, not the formulas of the calculator.
TEST_F(MineralCalculatorTest, ReducedComponentsOfEachModel) {
    // Spinel end-members: Mg, Cr, Ti and Fe3+ atoms per formula unit.
    struct Atoms {
        double mg, cr, ti, fe3;
    };
    // Entry 0 is a filler so that the end-members count from 1 in the order of the spinel rows; x
    // below counts from 0.
    const Atoms spinel[9] = {{},
                             {1, 0, 0, 0},   // spn MgAl2O4
                             {0, 2, 0, 0},   // cmt FeCr2O4
                             {0, 0, 1, 0},   // usp Fe2TiO4
                             {0, 0, 0, 2},   // mt Fe3O4
                             {0, 0, 0, 0},   // hrcn FeAl2O4
                             {2, 0, 1, 0},   // mgtnt Mg2TiO4
                             {1, 0, 0, 2},   // mgfer MgFe2O4
                             {1, 2, 0, 0}};  // mgcmt MgCr2O4
    // Sums the atoms over the end-members, halves Cr and Fe3+ because those end-members carry two,
    // and gives the fifth component what is left of 1. That remainder can be negative: pure mgcmt
    // has Mg 1 and Cr 2, so R is 1, 1, 0, 0 and 1 - 1 - 1 = -1.
    auto spinelR = [&](const std::vector<double>& x) {
        Atoms s{};
        for (int i = 1; i <= 8; ++i) {
            s.mg += x[i - 1] * spinel[i].mg;
            s.cr += x[i - 1] * spinel[i].cr;
            s.ti += x[i - 1] * spinel[i].ti;
            s.fe3 += x[i - 1] * spinel[i].fe3;
        }
        return std::vector<double>{s.mg, s.cr / 2, s.ti, s.fe3 / 2, 1 - s.mg - s.cr / 2 - s.ti - s.fe3 / 2};
    };
    // Pyroxenes: R1 = di - 2 fs, R2 = hd + 2 fs (Fe2+ per formula), the
    // Al-bf, buf, ess, jd fractions, and (Mg, Fe) on M2 = en + fs.
    auto quadR = [](const std::vector<double>& x) {
        // The fractions come in the order di, hd, en, fs. For 0.5, 0.2, 0.2, 0.1 this gives 0.5 -
        // 0.2 = 0.3, 0.2 + 0.2 = 0.4 and 0.2 + 0.1 = 0.3, the numbers written out by hand in one
        // of the cases.
        return std::vector<double>{x[0] - 2 * x[3], x[1] + 2 * x[3], x[2] + x[3]};
    };
    auto eightR = [](const std::vector<double>& x) {
        // Same scheme with en and fs moved to places 7 and 8 and the four other fractions passed
        // through unchanged. Eight fractions become seven components.
        return std::vector<double>{x[0] - 2 * x[7], x[1] + 2 * x[7], x[2], x[3], x[4], x[5], x[6] + x[7]};
    };
    // Where the reduced components are plain fractions, the last one is dropped because it follows
    // from the sum of 1.
    auto leading = [](const std::vector<double>& x) { return std::vector<double>(x.begin(), x.end() - 1); };

    struct Case {
        const char* what;
        int phase, pyxModel;
        bool idealHiCa, idealSpinel;
        std::vector<double> x;  // all n fractions; the last is not typed
        std::vector<double> R;
    };
    // Each of these sets adds up to 1, so leaving out the last fraction loses no information.
    // eight2 contains a zero to cover an absent end-member.
    const std::vector<double> mixedSpinel = {0.2, 0.1, 0.1, 0.3, 0.1, 0.05, 0.05, 0.1};
    const std::vector<double> quad = {0.5, 0.2, 0.2, 0.1};
    const std::vector<double> quad2 = {0.6, 0.1, 0.25, 0.05};
    const std::vector<double> eight = {0.3, 0.1, 0.05, 0.05, 0.05, 0.05, 0.3, 0.1};
    const std::vector<double> eight2 = {0.2, 0.2, 0.1, 0.0, 0.1, 0.1, 0.2, 0.1};
    const Case cases[] = {
        {"olivine: the leading fraction", OlivinePhase, 1, true, true, {0.9, 0.1}, {0.9}},
        {"low-Ca pyroxene, 4 end-members", LowCaPyroxenePhase, 2, false, true, quad, quadR(quad)},
        {"the four-end-member pyroxene example", LowCaPyroxenePhase, 2, false, true, quad, {0.3, 0.4, 0.3}},
        {"high-Ca pyroxene, 4, non-ideal", HiCaPyroxenePhase, 2, false, true, quad2, quadR(quad2)},
        {"high-Ca pyroxene, 4, ideal: fractions", HiCaPyroxenePhase, 2, true, true, quad2, leading(quad2)},
        {"low-Ca pyroxene, 3 end-members: fractions", LowCaPyroxenePhase, 1, true, true, {0.7, 0.2, 0.1}, {0.7, 0.2}},
        {"low-Ca pyroxene, 8", LowCaPyroxenePhase, 3, false, true, eight, eightR(eight)},
        {"high-Ca pyroxene, 8", HiCaPyroxenePhase, 3, false, true, eight2, eightR(eight2)},
        {"pure magnetite in spinel", SpinelPhase, 1, true, false, {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}},
        {"pure spinel", SpinelPhase, 1, true, false, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
        {"implied picrochromite", SpinelPhase, 1, true, false, {0, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, -1}},
        {"mixed spinel", SpinelPhase, 1, true, false, mixedSpinel, spinelR(mixedSpinel)},
        {"ideal spinel: fractions", SpinelPhase, 1, true, true, mixedSpinel, leading(mixedSpinel)},
        {"garnet: fractions", GarnetPhase, 1, true, true, {0.2, 0.5, 0.3}, {0.2, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The models must be in place before NComponents is read and before the phase is chosen,
        // as both depend on them.
        PyroxeneModel(c.pyxModel, c.idealHiCa);
        IdealModel(SpinelPhase) = c.idealSpinel;
        const int n = NComponents(c.phase);
        // Guards the indexing in the loop below and also confirms that the chosen model gives the
        // number of end-members the case was written for.
        ASSERT_EQ(static_cast<int>(c.x.size()), n);
        calc.ComboPhases_Click(c.phase);
        for (int i = 1; i <= n - 1; ++i) Type(Calc::XBox(i), Format(c.x[i - 1], "0.0000"));
        // The last box is never read.
        calc.inputText(Calc::XBox(n)) = "not read";
        // Raised to show that the action lowers it. Had the text in the last box been parsed, the
        // action would have trapped with a message, as it does for an unreadable fraction in a box
        // it reads.
        AbortFlag = true;
        calc.ComboAction_Click(Calc::XToR);
        EXPECT_FALSE(AbortFlag);
        EXPECT_TRUE(hostScript.messages.empty());
        // The boxes hold text with four decimals, so expected values go through the same format
        // instead of being compared as numbers.
        for (std::size_t k = 0; k < c.R.size(); ++k)
            EXPECT_EQ(calc.inputText(Calc::RBox(static_cast<int>(k) + 1)), Format(c.R[k], "0.0000")) << "R" << k + 1;
        // Exactly the R boxes that received values show.
        EXPECT_EQ(VisibleR(), static_cast<int>(c.R.size()));
    }
}

TEST_F(MineralCalculatorTest, ReducedComponentsOfPurePhaseWriteNothing) {
    calc.ComboPhases_Click(SilicaPhase);
    // With a single end-member no fraction is free, so there is nothing to reduce. The marker
    // would be overwritten if the action wrote even a zero.
    calc.inputText(Calc::RBox(1)) = "untouched";
    calc.ComboAction_Click(Calc::XToR);
    EXPECT_EQ(calc.inputText(Calc::RBox(1)), "untouched");
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(MineralCalculatorTest, UnreadableFractionIsTrappedWithThreeBeeps) {
    calc.ComboPhases_Click(OlivinePhase);
    // Assigned directly, without Type, because the box check would have refused this text and the
    // action would never have met it.
    calc.inputText(Calc::XBox(1)) = "0.9x";  // typed, not yet checked
    calc.ComboAction_Click(Calc::XToR);
    // Three beeps set a trapped error inside an action apart from the single beep of a box check.
    // The flag stays raised afterwards, and the R box keeps the zero it had when the phase was
    // chosen.
    EXPECT_EQ(hostScript.beeps, 3);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "Type mismatch error in subroutine GetActivity\nTry modifying input parameters");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(calc.inputText(Calc::RBox(1)), "0.0000");
}

TEST_F(MineralCalculatorTest, ForsteriteToOxideWeightPercent) {
    Choose(OlivinePhase, {1.0, 0.0});
    calc.ComboAction_Click(Calc::XToWt);
    EXPECT_TRUE(hostScript.messages.empty());
    for (int i = 1; i <= 15; ++i) {
        // Box 1 is SiO2 and box 8 is MgO. One formula unit holds about 80.61 g of MgO and 60.08 g
        // of SiO2, which is 57.29 and 42.71 percent of the total.
        const char* want = i == 1 ? "42.71" : i == 8 ? "57.29" : "0.00";
        EXPECT_EQ(calc.oxideText(i), want) << OxideName(i).str();
    }
    EXPECT_EQ(calc.oxTotalText, "100.00");
    EXPECT_EQ(OxideTotalWt, 0.0) << "X -> wt. % leaves the shared total alone";
    // Mg2SiO4: MgO and SiO2 in the molar ratio 2 : 1.
    EXPECT_NEAR(calc.CalcOxides(MgOOxide) / OxideMW(MgOOxide), 2.0 * calc.CalcOxides(SiO2Oxide) / OxideMW(SiO2Oxide), 1e-12);
}

// Oxide wt% of a phase against the oxides of its end-members' formulas.
TEST_F(MineralCalculatorTest, OxideCompositionOfEachFamilyMatchesFormulas) {
    // The values are the calculator's oxide numbers, so they index CalcOxides and OxideMW
    // directly. Oxides 14 and 15 have no name here because no end-member below contains them; they
    // are expected to come out as zero.
    enum Ox { SiO2 = 1, TiO2, Al2O3, Fe2O3, Cr2O3, FeO, MnO, MgO, CaO, Na2O, K2O, P2O5, H2O };
    using Formula = std::map<int, double>;  // oxide moles per formula unit
    // x and endMembers are paired by position, so the formulas must stand in the order of the
    // phase's rows.
    struct Case {
        const char* what;
        int phase, pyxModel;
        std::vector<double> x;
        std::vector<Formula> endMembers;
    };
    const Formula fo{{MgO, 2}, {SiO2, 1}}, fa{{FeO, 2}, {SiO2, 1}};
    // Oxides with two cations give half moles when the formula has one: ab is NaAlSi3O8, hence 0.5
    // Na2O and 0.5 Al2O3.
    const Formula an{{CaO, 1}, {Al2O3, 1}, {SiO2, 2}}, ab{{Na2O, 0.5}, {Al2O3, 0.5}, {SiO2, 3}};
    const Formula gros{{CaO, 3}, {Al2O3, 1}, {SiO2, 3}}, pyr{{MgO, 3}, {Al2O3, 1}, {SiO2, 3}},
        alm{{FeO, 3}, {Al2O3, 1}, {SiO2, 3}};
    const Formula spn{{MgO, 1}, {Al2O3, 1}}, cmt{{FeO, 1}, {Cr2O3, 1}}, usp{{FeO, 2}, {TiO2, 1}},
        mt{{FeO, 1}, {Fe2O3, 1}}, hrcn{{FeO, 1}, {Al2O3, 1}}, mgtnt{{MgO, 2}, {TiO2, 1}},
        mgfer{{MgO, 1}, {Fe2O3, 1}}, mgcmt{{MgO, 1}, {Cr2O3, 1}};
    const Formula ilm{{FeO, 1}, {TiO2, 1}}, gkl{{MgO, 1}, {TiO2, 1}}, pph{{MnO, 1}, {TiO2, 1}}, hm{{Fe2O3, 1}};
    // The pyroxenes are written on six oxygens, so en is Mg2Si2O6 with two MgO and two SiO2. Using
    // the three-oxygen formula for one of them would halve its weight against the others.
    const Formula di{{CaO, 1}, {MgO, 1}, {SiO2, 2}}, hd{{CaO, 1}, {FeO, 1}, {SiO2, 2}},
        en{{MgO, 2}, {SiO2, 2}}, fs{{FeO, 2}, {SiO2, 2}},
        albf{{CaO, 1}, {TiO2, 0.5}, {MgO, 0.5}, {Al2O3, 0.5}, {SiO2, 1}},
        buf{{CaO, 1}, {TiO2, 0.5}, {MgO, 0.5}, {Fe2O3, 0.5}, {SiO2, 1}},
        ess{{CaO, 1}, {Fe2O3, 0.5}, {Al2O3, 0.5}, {SiO2, 1}}, jd{{Na2O, 0.5}, {Al2O3, 0.5}, {SiO2, 2}};
    const Formula ph{{K2O, 0.5}, {MgO, 3}, {Al2O3, 0.5}, {SiO2, 3}, {H2O, 1}},
        ann{{K2O, 0.5}, {FeO, 3}, {Al2O3, 0.5}, {SiO2, 3}, {H2O, 1}};
    // Apatite is Ca5(PO4)3OH: three P make 1.5 P2O5 and one OH makes 0.5 H2O.
    const Formula ap{{CaO, 5}, {P2O5, 1.5}, {H2O, 0.5}}, qtz{{SiO2, 1}};
    const Formula aker{{CaO, 2}, {MgO, 1}, {SiO2, 2}}, gehl{{CaO, 2}, {Al2O3, 1}, {SiO2, 1}};
    const Case cases[] = {
        {"olivine", OlivinePhase, 1, {0.8, 0.2}, {fo, fa}},
        {"plagioclase", PlagioclasePhase, 1, {0.6, 0.4}, {an, ab}},
        {"garnet", GarnetPhase, 1, {0.2, 0.5, 0.3}, {gros, pyr, alm}},
        {"spinel", SpinelPhase, 1, {0.3, 0.1, 0.1, 0.2, 0.1, 0.05, 0.05, 0.1},
         {spn, cmt, usp, mt, hrcn, mgtnt, mgfer, mgcmt}},
        {"rhombohedral oxide", RhombOxidePhase, 1, {0.6, 0.1, 0.05, 0.25}, {ilm, gkl, pph, hm}},
        {"quadrilateral pyroxene", HiCaPyroxenePhase, 2, {0.5, 0.2, 0.2, 0.1}, {di, hd, en, fs}},
        {"eight-component pyroxene", HiCaPyroxenePhase, 3, {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
         {di, hd, albf, buf, ess, jd, en, fs}},
        {"biotite", 18, 1, {0.7, 0.3}, {ph, ann}},
        {"melilite", 10, 1, {0.4, 0.6}, {aker, gehl}},
        {"apatite", 25, 1, {1.0}, {ap}},
        {"silica", SilicaPhase, 1, {1.0}, {qtz}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PyroxeneModel(c.pyxModel, c.pyxModel == 1);
        Choose(c.phase, c.x);
        calc.ComboAction_Click(Calc::XToWt);
        EXPECT_TRUE(hostScript.messages.empty());
        // Grams of an oxide per formula unit of the mixture are the sum of X times moles times
        // molar weight, then scaled to 100. For the olivine case that is 1.6 MgO, 0.4 FeO and 1
        // SiO2 in moles.
        double grams[16] = {}, total = 0.0;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            for (const auto& [ox, moles] : c.endMembers[i]) grams[ox] += c.x[i] * moles * OxideMW(ox);
        for (int ox = 1; ox <= 15; ++ox) total += grams[ox];
        // CalcOxides is compared rather than the boxes, because the boxes are rounded to two
        // decimals and would hide small errors.
        for (int ox = 1; ox <= 15; ++ox)
            EXPECT_NEAR(calc.CalcOxides(ox), 100.0 * grams[ox] / total, 1e-9) << OxideName(ox).str();
        EXPECT_EQ(calc.oxTotalText, "100.00");
    }
}

TEST_F(MineralCalculatorTest, FractionsMustSumToOneWithinAThousandth) {
    struct Case {
        const char* what;
        std::vector<double> x;
        bool accepted;
    };
    // The sum covers the last X box too, unlike the reduced components: 0.502 + 0.5 = 1.002 is off
    // by 0.002 and refused, while 0.9995 is off by 0.0005 and passes.
    const Case cases[] = {
        {"0.9995 is accepted", {0.9995, 0.0}, true},
        {"0.998 is refused", {0.998, 0.0}, false},
        {"all zero is refused", {0.0, 0.0}, false},
        {"1.002 is refused", {0.502, 0.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading puts 45.00 back in the first oxide box, which the accepted case overwrote, so
        // a refusal can be recognised by that value still standing.
        calc.Form_Load();
        hostScript.messages.clear();
        Choose(OlivinePhase, c.x);
        calc.ComboAction_Click(Calc::XToWt);
        if (c.accepted) {
            EXPECT_TRUE(hostScript.messages.empty());
            // The weights are scaled to 100, so the missing 0.0005 does not show and the result
            // equals that of pure forsterite.
            EXPECT_EQ(calc.oxideText(8), "57.29");
        } else {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, SumMessage);
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
            EXPECT_EQ(calc.oxideText(1), "45.00") << "the oxide boxes stay";
        }
    }
}

// The report of a pure phase: its one line is Gibbs's own G0 for the
// polymorph of lowest energy, which the report also records for the phase.
TEST_F(MineralCalculatorTest, ThermoReportOfSilicaIsItsLowestPolymorph) {
    struct Case {
        double tC;
        int polymorph;
        const char* abbrev;
    };
    // Quartz at 700 degC and cristobalite at 1200 degC, 1 kbar.
    const Case cases[] = {{700.0, 26, "qtz"}, {1200.0, 28, "crs"}};
    // Both cases share one calculator. The first leaves quartz recorded for the phase, so the
    // second passes only if the report replaces it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tC);
        calc.ComboPhases_Click(SilicaPhase);
        Type(Calc::TBox, Format(c.tC, "0"));
        calc.ComboAction_Click(Calc::XToThermo);
        EXPECT_TRUE(hostScript.messages.empty());

        const double Tk = c.tC + 273.15;
        // Called again at the same T and P, the pressure being the load default, so the expected
        // G0 comes from this call and not from whatever the report left in the table.
        Gibbs(Tk, 1000.0);
        ASSERT_EQ(lowestOf(26, 27, 28), c.polymorph) << "the case's premise";
        EXPECT_EQ(PhaseCompIndex(SilicaPhase, 1), c.polymorph);
        EXPECT_EQ(PhaseAbbrev(SilicaPhase).str(), c.abbrev);

        const double G0 = EndmemberG0(c.polymorph);
        std::string name = MnrlName(c.polymorph) + ":";
        // Names fill a column of 15 characters including the colon. The subtraction is unsigned,
        // so the name with its colon must not be longer than that.
        name.append(15 - name.size(), ' ');
        // With X = 1 the logarithm term vanishes, so G0, G and the total are the same number.
        const std::vector<std::string> want = {
            "Component        X    Activity    G(0)          G",
            std::string(58, '-'),
            name + "1.0000  1.000000  " + energy(G0) + "  " + energy(G0),
            std::string(58, '-'),
            "\t\t\t  G(total) (J/mole): " + energy(G0),
            "Activity model: Ideal",
        };
        EXPECT_EQ(lines(calc.outputText), want);
    }
}

// An ideal solution: activity = X, G = G0 + RT ln X, G(total) = sum X G, with
// G0 from Gibbs directly at the T and P of the boxes.
TEST_F(MineralCalculatorTest, ThermoReportOfIdealSolutionAgainstGibbs) {
    // The expected values below hold only for an ideal model, so the test stops here if garnet is
    // not set to one.
    ASSERT_TRUE(IdealModel(GarnetPhase));
    Choose(GarnetPhase, {0.2, 0.5, 0.3});
    Type(Calc::TBox, "1100");
    Type(Calc::PBox, "2000");
    calc.ComboAction_Click(Calc::XToThermo);
    EXPECT_TRUE(hostScript.messages.empty());

    // The gas constant must match the calculator's to the last digit. With 8.314 the term for X =
    // 0.2 would shift by about 0.7 J, which the one-decimal text would show.
    const double Tk = 1373.15, Pb = 2000.0, RT = 8.3143 * Tk;
    const double x[3] = {0.2, 0.5, 0.3};
    // In the order of garnet's rows, so that x[i] and species[i] belong together.
    const int species[3] = {44, 53, 54};  // grossular, pyrope, almandine
    std::vector<std::string> want = {"Component        X    Activity    G(0)          G", std::string(58, '-')};
    double total = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double G0 = G0At(species[i], Tk, Pb);
        const double G = G0 + RT * std::log(x[i]);
        // The total is built from unrounded energies and rounded once when printed; adding up the
        // printed values could differ in the last digit.
        total += x[i] * G;
        std::string name = MnrlName(species[i]) + ":";
        name.append(15 - name.size(), ' ');
        want.push_back(name + Format(x[i], "0.0000") + "  " + Format(x[i], "0.000000") + "  " + energy(G0) + "  " +
                       energy(G));
    }
    want.push_back(std::string(58, '-'));
    want.push_back("\t\t\t  G(total) (J/mole): " + energy(total));
    want.push_back("Activity model: Ideal");
    EXPECT_EQ(lines(calc.outputText), want);
}

TEST_F(MineralCalculatorTest, ThermoReportOfModelledPhases) {
    // Olivine with an absent end-member: its G is its G0 and it adds nothing.
    Choose(OlivinePhase, {0.9, 0.1});
    calc.ComboAction_Click(Calc::XToThermo);
    std::vector<std::string> l = lines(calc.outputText);
    // Seven lines are the heading, a rule, two end-members, a rule, the total and the model.
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[6], "Activity model: Sack & Ghiorso, 1989");
    EXPECT_EQ(l[2].substr(0, 15), "Forsterite:    ");

    Choose(OlivinePhase, {1.0, 0.0});
    calc.ComboAction_Click(Calc::XToThermo);
    l = lines(calc.outputText);
    // At X = 0 the term RT ln a would be minus infinity, so the report prints plain G0 there. This
    // checks the value at the default T and P.
    const double G0fa = G0At(6, 1473.15, 1000.0);
    EXPECT_EQ(l[3], "Fayalite:      0.0000  0.000000  " + energy(G0fa) + "  " + energy(G0fa));

    // A pyroxene model that writes a site formula adds its line.
    PyroxeneModel(2, false);
    Choose(HiCaPyroxenePhase, {0.7, 0.2, 0.05, 0.05});
    calc.ComboAction_Click(Calc::XToThermo);
    l = lines(calc.outputText);
    // Four end-members make nine lines, and the site formula is the tenth.
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[8], "Activity model: Sack & Ghiorso");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the prefix.
    EXPECT_EQ(l[9].rfind("Formula: ", 0), 0u) << l[9];
    EXPECT_GT(l[9].size(), std::string("Formula: ").size());
    // R1 is di - 2 fs, that is 0.7 - 2 x 0.05 = 0.6. No X -> R was chosen here.
    EXPECT_EQ(calc.inputText(Calc::RBox(1)), Format(0.7 - 0.1, "0.0000")) << "the R boxes are refreshed first";
}

TEST_F(MineralCalculatorTest, PyroxeneReportChoosesEnstatitePolymorphOfLowCaPyroxene) {
    // slot is the row of enstatite in low-Ca pyroxene's own table, which moves with the model: 1
    // of 3, 3 of 4 and 7 of 8.
    struct Case {
        int pyxModel, phase, slot;
        double tC;
    };
    // Orthoenstatite is lowest at 700 degC, protoenstatite at 1200 degC;
    // the models 2 and 3 keep clinoenstatite at both.
    const Case cases[] = {
        {1, LowCaPyroxenePhase, 1, 1200.0},
        {2, LowCaPyroxenePhase, 3, 700.0},
        {3, LowCaPyroxenePhase, 7, 1200.0},
        {2, HiCaPyroxenePhase, 3, 1200.0},
        {3, HiCaPyroxenePhase, 7, 700.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.pyxModel << " phase " << c.phase << " at " << c.tC);
        PyroxeneModel(c.pyxModel, c.pyxModel == 1);
        const double Tk = c.tC + 273.15;
        // Fills the table that lowestOf reads for model 1; species 36, 37 and 38 are ortho-,
        // clino- and protoenstatite.
        Gibbs(Tk, 1000.0);
        // The pyroxene models 2 and 3 keep the clinoenstatite their
        // activities are referred to.
        const int lowest = c.pyxModel > 1 ? 37 : lowestOf(36, 37, 38);
        // Taken before the report so that a write to the wrong phase's table can be noticed.
        const int hiCaBefore = PhaseCompIndex(HiCaPyroxenePhase, 3);
        // Something else in the slot, so that the write shows.
        PhaseCompIndex(LowCaPyroxenePhase, c.slot) = lowest == 37 ? 36 : 37;

        const int n = NComponents(c.phase);
        std::vector<double> x(static_cast<std::size_t>(n), 0.0);
        // A pure first end-member is enough to pass the sum check, whatever the number of rows.
        x[0] = 1.0;
        Choose(c.phase, x);
        Type(Calc::TBox, Format(c.tC, "0"));
        calc.ComboAction_Click(Calc::XToThermo);
        EXPECT_EQ(PhaseCompIndex(LowCaPyroxenePhase, c.slot), lowest);
        EXPECT_EQ(PhaseAbbrev(LowCaPyroxenePhase).str(), lowest == 36 ? "oen" : lowest == 37 ? "cen" : "pen");
        EXPECT_EQ(PhaseCompIndex(HiCaPyroxenePhase, 3), hiCaBefore) << "high-Ca pyroxene's table stays";
    }
}

TEST_F(MineralCalculatorTest, ThermoUsesTheTemperatureTheBoxShows) {
    Choose(PlagioclasePhase, {0.5, 0.5});
    // The box rounds to two decimals and the calculation follows the rounded text, so T is 1200.13
    // and not 1200.126.
    Type(Calc::TBox, "1200.126");
    EXPECT_EQ(calc.inputText(Calc::TBox), "1200.13");
    calc.ComboAction_Click(Calc::XToThermo);
    EXPECT_EQ(calc.CalcT, 1200.13 + 273.15);
    // Copied before G0At runs Gibbs again and overwrites the entry. The comparison is exact, so a
    // temperature differing in the third decimal would be caught.
    const double G0an = EndmemberG0(AnorthiteSpecies);
    EXPECT_EQ(G0an, G0At(22, 1200.13 + 273.15, 1000.0));
}

TEST_F(MineralCalculatorTest, ThermoWithBadSumKeepsOutputButRefreshesTheRest) {
    calc.ComboPhases_Click(OlivinePhase);
    Type(Calc::XBox(1), "0.5");
    Type(Calc::XBox(2), "0.3");
    // The fractions add up to 0.8. The checks below show that R and the standard states are
    // brought up to date even though the sum is refused, so an unchanged report does not mean an
    // unchanged state.
    const std::string before = calc.outputText;
    calc.ComboAction_Click(Calc::XToThermo);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, SumMessage);
    EXPECT_EQ(calc.outputText, before);
    EXPECT_EQ(calc.inputText(Calc::RBox(1)), "0.5000");
    EXPECT_EQ(EndmemberG0(ForsteriteSpecies), G0At(8, 1473.15, 1000.0)) << "standard states at the window's T and P";
}

TEST_F(MineralCalculatorTest, ActionsThatDoNothing) {
    // No phase chosen, "No action", and T outside the report's guard.
    calc.ComboAction_Click(Calc::XToThermo);
    calc.ComboPhases_Click(OlivinePhase);
    calc.ComboAction_Click(Calc::NoAction);
    EXPECT_TRUE(hostScript.messages.empty());
    // The table starts at zero here, so a zero G0 shows that neither action reached Gibbs.
    EXPECT_EQ(EndmemberG0(ForsteriteSpecies), 0.0) << "no Gibbs call";

    // Written past the T box, which would refuse 500 K (about 227 degC). The box still reads 1200,
    // so this also shows that the guard looks at CalcT and not at the text.
    calc.CalcT = 500.0;
    const std::string before = calc.outputText;
    calc.ComboAction_Click(Calc::XToThermo);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "No valid T and/or P specified!");
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(calc.outputText, before);
    EXPECT_EQ(EndmemberG0(ForsteriteSpecies), 0.0);
}

TEST_F(MineralCalculatorTest, InputBoxChecks) {
    // The degree sign is given as its two UTF-8 bytes. The literal is split before the C because C
    // is a hex digit and would otherwise be read as part of the escape.
    const char* TRange = "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!";
    const char* PRange = "P outside of permissible values 0f 1 to 30,000 bars!";
    const char* XRange = "X outside of permissible values 0f 0 to 1!";
    const char* Illegal = "illegal value entered!";
    // shown is the box text after the check, message is empty when none is expected, and storedT
    // is in kelvin although the box is in degrees Celsius.
    struct Case {
        const char* what;
        int box;
        const char* text;
        const char* shown;
        const char* message;
        bool beep, keepFocus;
        double storedT, storedP;  // CalcT, CalcP afterwards
    };
    const double T0 = 1473.15, P0 = 1000.0;
    // Two kinds of refusal differ. A number out of range gets a message and a substitute that is
    // also stored: 2600 becomes 1000.00 and CalcT 1273.15. Unreadable text beeps, holds the focus
    // and leaves the stored value alone, which the T and P boxes then show again. An empty box
    // counts as 0.
    const Case cases[] = {
        {"T accepted", Calc::TBox, "1250", "1250.00", "", false, false, 1523.15, P0},
        {"T above range", Calc::TBox, "2600", "1000.00", TRange, false, false, 1273.15, P0},
        {"T 400 degC accepted", Calc::TBox, "400", "400.00", "", false, false, 673.15, P0},
        {"empty T is 0 degC", Calc::TBox, "", "1000.00", TRange, false, false, 1273.15, P0},
        {"T letters", Calc::TBox, "abc", "1200.00", Illegal, true, true, T0, P0},
        {"P below range", Calc::PBox, "0.5", "1.00", PRange, false, false, T0, 1.0},
        {"P 30000 accepted", Calc::PBox, "30000", "30000.00", "", false, false, T0, 30000.0},
        {"P letters", Calc::PBox, "1e", "1000.00", Illegal, true, true, T0, P0},
        {"X above 1", Calc::XBox(1), "1.2", "0.0000", XRange, false, false, T0, P0},
        {"X below 0", Calc::XBox(2), "-0.1", "0.0000", XRange, false, false, T0, P0},
        {"X accepted", Calc::XBox(1), "0.25", "0.2500", "", false, false, T0, P0},
        {"X letters", Calc::XBox(1), "abc", ".0000", Illegal, true, true, T0, P0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings CalcT and CalcP back to T0 and P0, since earlier cases store other values.
        calc.Form_Load();
        calc.ComboPhases_Click(OlivinePhase);
        hostScript.messages.clear();
        hostScript.beeps = 0;
        calc.inputText(c.box) = c.text;
        CalcEntryOutcome r = calc.ValidateSupCalcEntry(c.box, KeyLeave);
        EXPECT_EQ(calc.inputText(c.box), c.shown);
        if (*c.message) {
            ASSERT_EQ(hostScript.messages.size(), 1u);
            EXPECT_EQ(hostScript.messages[0].text, c.message);
            EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(hostScript.messages.empty());
        }
        EXPECT_EQ(hostScript.beeps, c.beep ? 1 : 0);
        EXPECT_EQ(r.keepFocus, c.keepFocus);
        EXPECT_FALSE(r.nextFocus.has_value()) << "leaving a box moves no focus";
        EXPECT_EQ(calc.CalcT, c.storedT);
        EXPECT_EQ(calc.CalcP, c.storedP);
    }
}

TEST_F(MineralCalculatorTest, OxideBoxChecks) {
    // Box 9 is CaO with a default of 0, so 12.5 on top of the defaults' 100 makes 112.5.
    calc.oxideText(9) = "12.5";
    calc.ValidateSupCalcOxideEntry(9, KeyLeave);
    EXPECT_EQ(calc.oxideText(9), "12.50");
    EXPECT_EQ(calc.CalcOxides(CaOOxide), 12.5);
    EXPECT_EQ(calc.oxTotalText, "112.50");
    EXPECT_DOUBLE_EQ(OxideTotalWt, 112.5);

    calc.oxideText(9) = "";
    calc.ValidateSupCalcOxideEntry(9, KeyLeave);
    EXPECT_EQ(calc.oxideText(9), "0.00");
    EXPECT_EQ(calc.CalcOxides(CaOOxide), 0.0);

    // A negative amount is readable but gets the same answer as letters: a beep, the old value
    // back and the focus held. These boxes do not substitute a limit the way the T and P boxes do.
    for (const char* bad : {"-1", "abc"}) {
        SCOPED_TRACE(bad);
        hostScript.messages.clear();
        hostScript.beeps = 0;
        calc.oxideText(8) = bad;
        // Enter is used here to show that a refused value gives no next box even with the key that
        // normally moves on.
        CalcEntryOutcome r = calc.ValidateSupCalcOxideEntry(8, KeyEnter);
        ASSERT_EQ(hostScript.messages.size(), 1u);
        EXPECT_EQ(hostScript.messages[0].text, "Illegal value entered!");
        EXPECT_EQ(hostScript.beeps, 1);
        EXPECT_EQ(calc.oxideText(8), "20.00");
        EXPECT_EQ(calc.CalcOxides(MgOOxide), 20.0);
        EXPECT_TRUE(r.keepFocus);
        EXPECT_FALSE(r.nextFocus.has_value());
    }
}

TEST_F(MineralCalculatorTest, EnterMovesTheFocus) {
    // Enter validates the box before naming the next one, so the text standing in the box matters
    // as well as its number.
    auto enterInput = [&](int b) {
        return calc.ValidateSupCalcEntry(b, KeyEnter).nextFocus;
    };
    auto enterOxide = [&](int i) {
        return calc.ValidateSupCalcOxideEntry(i, KeyEnter).nextFocus;
    };
    const CalcFocus x1{CalcControl::Input, Calc::XBox(1)};
    // Before a phase is chosen no X box shows: the phase list comes next.
    EXPECT_EQ(enterInput(Calc::PBox), (CalcFocus{CalcControl::PhaseCombo, 0}));
    calc.ComboPhases_Click(GarnetPhase);
    // The path is T, P, then the shown X boxes. How far it goes before turning back depends on the
    // phase: three boxes for garnet, eight for spinel further down.
    EXPECT_EQ(enterInput(Calc::TBox), (CalcFocus{CalcControl::Input, Calc::PBox}));
    EXPECT_EQ(enterInput(Calc::PBox), x1);
    EXPECT_EQ(enterInput(Calc::XBox(2)), (CalcFocus{CalcControl::Input, Calc::XBox(3)}));
    EXPECT_EQ(enterInput(Calc::XBox(3)), x1) << "from the last shown X box back to the first";
    calc.inputText(Calc::XBox(1)) = "7";
    EXPECT_EQ(enterInput(Calc::XBox(1)), (CalcFocus{CalcControl::Input, Calc::XBox(2)}))
        << "a range message still moves on";
    // The count covers the Enters so far, so the others raised no message.
    EXPECT_EQ(hostScript.messages.size(), 1u);
    calc.ComboPhases_Click(SpinelPhase);
    EXPECT_EQ(enterInput(Calc::XBox(8)), x1);
    EXPECT_EQ(enterOxide(8), (CalcFocus{CalcControl::Oxide, 9})) << "MgO to CaO";
    // The last oxide box leads on to T, which joins the oxide boxes to the other inputs.
    EXPECT_EQ(enterOxide(15), (CalcFocus{CalcControl::Input, Calc::TBox}));
}

}  // namespace
}  // namespace orva

namespace orva {
namespace {

// An action evaluates Gibbs and the models: while a run or finder is under
// way it waits, with one message, and computes nothing.
TEST(CalculatorsDuringARun, ActionsRefuseWhileAComputationRuns) {
    // This test has no fixture, so it resets the shared state itself, before loading the tables
    // and again at the end, and sets up its own scripted host to catch the message.
    ResetSharedState();
    test::ScriptedHost hostScript;
    LoadDatabaseTables();
    ApplyStartupCorrections();
    MineralCalculator calc;
    calc.Form_Load();
    calc.ComboPhases_Click(16);
    const std::string before = calc.outputText;
    // Raised after the form is loaded and the phase chosen, so what is refused is the action
    // alone. 3 is X -> Thermo, which would otherwise have replaced the output text.
    RunActive = true;
    calc.ComboAction_Click(3);
    EXPECT_EQ(calc.outputText, before);
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, BusyRefusalText);
    RunActive = false;
    ResetSharedState();
}

}  // namespace
}  // namespace orva
