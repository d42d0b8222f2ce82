#include "tools/MineralCalculator.h"

#include <cmath>

#include "common/Assemblage.h"
#include "common/BoxKeys.h"
#include "common/CheckedMath.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "models/ActivityDispatcher.h"
#include "models/CompositionConversions.h"

namespace orva {

namespace {

// The range checks of the boxes are in CalculatorBoxes; PMin, PMax bound
// the report's own guard.
constexpr double PMin = 1.0, PMax = 30000.0;
// The thermodynamic report's own guard on T and P (K, bar): wider than the
// box checks, it only catches values set some other way.
constexpr double ThermoTMinK = 573.15, ThermoTMaxK = 3273.15;

// The typed fractions of X -> wt. % and X -> Thermo must sum to 1 within this.
constexpr double SumTolerance = 0.001;

constexpr const char* SumMessage = "There are no mole fractions entered or they do not sum to 1!";

// The six oxides of the window's default composition (sum 100 wt%).
struct DefaultOxide {
    int oxide;
    double wt;
};
constexpr DefaultOxide DefaultOxides[] = {{1, 45.0}, {2, 2.0}, {3, 2.0}, {6, 10.0}, {8, 20.0}, {11, 21.0}};

std::string fixed(double v) { return Format(v, "fixed"); }

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

// The species of a, b, c whose EndmemberG0 is lower than both others; 0 on a
// tie for the lowest.
int strictlyLowest(int a, int b, int c) {
    const double ga = EndmemberG0(a), gb = EndmemberG0(b), gc = EndmemberG0(c);
    if (ga < gb && ga < gc) return a;
    if (gb < ga && gb < gc) return b;
    if (gc < ga && gc < gb) return c;
    return 0;
}

// Slot of LowCaPyroxene's enstatite end-member for its component count; 0
// for a count that has none.
int enstatiteSlot(int n) {
    if (n == 2 || n == 3) return 1;
    if (n == 4) return 3;
    if (n == 8) return 7;
    return 0;
}

// Number formats of the report.
std::string energy(double v) { return Format(v, "###,###,###.0"); }

}  // namespace

const std::string MineralCalculator::InitialOutput =
    " Select a phase and an action to be performed.\r\n    Results will be displayed here.\r\n";

void MineralCalculator::Form_Load() {
    // Oxides: zeros, then the six defaults.
    for (int i = 1; i <= NOxides; ++i) {
        oxideText(i) = fixed(0.0);
        CalcOxides(i) = 0.0;
    }
    for (const DefaultOxide& d : DefaultOxides) {
        oxideText(d.oxide) = fixed(d.wt);
        CalcOxides(d.oxide) = d.wt;
    }
    // The total label is not computed here; its caption starts at the sum of
    // the defaults.
    oxTotalText = fixed(100.0);

    // Phases 1..37 as items 1..37; Liquid2 is not offered.
    phaseItems.clear();
    phaseItems.push_back("Select Phase");
    for (int p = 1; p <= NPhaseTypes - 1; ++p) phaseItems.push_back(PhaseName(p).str());
    phaseIndex = 0;

    // Actions; no entry chosen ("No Action").
    actionItems = {"No action", "X -> wt. %", "X -> R", "X -> Thermo"};
    actionIndex = -1;

    // T and P as plain numbers.
    CalcT = 1473.15;
    CalcP = 1000.0;
    for (int b = 0; b <= 17; ++b) {
        inputText(b).clear();
        inputEnabled(b) = b < RBox(1);
        inputReadOnly(b) = false;
        inputVisible(b) = b <= PBox;  // the rows start hidden
    }
    inputText(TBox) = PlainNumber(CalcT - ZeroCelsius);
    inputText(PBox) = PlainNumber(CalcP);
    for (int r = 0; r < NRows; ++r) {
        componentText(r).clear();
        formulaText(r).clear();
        rowLabelsVisible(r) = false;
    }
    outputText = InitialOutput;
}

void MineralCalculator::ComboPhases_Click(int listIndex) {
    phaseIndex = listIndex;
    outputText = " Select a phase and an action to be performed.\r\n    Results will be displayed here.";
    AbortFlag = false;
    if (listIndex < 1) return;  // "Select Phase": the rows stay as they were

    const int p = listIndex;
    const int n = NComponents(p);
    for (int i = 1; i <= n; ++i) {
        inputEnabled(XBox(i)) = true;
        inputVisible(XBox(i)) = true;
        inputText(XBox(i)) = "0.0000";
        inputEnabled(RBox(i)) = false;
        inputVisible(RBox(i)) = true;
        inputText(RBox(i)) = "0.0000";
        rowLabelsVisible(i - 1) = true;
        componentText(i - 1) = MnrlName(PhaseCompIndex(p, i));
        formulaText(i - 1) = MnrlFormula(PhaseCompIndex(p, i));
    }
    // A pure phase: its one fraction is 1 and cannot be changed.
    if (n == 1) {
        inputText(XBox(1)) = "1.00";
        inputReadOnly(XBox(1)) = true;
    } else {
        inputReadOnly(XBox(1)) = false;
    }
    for (int i = n + 1; i <= NRows; ++i) {
        rowLabelsVisible(i - 1) = false;
        inputVisible(XBox(i)) = false;
        inputVisible(RBox(i)) = false;
    }
    // n - 1 independent variables; the non-ideal spinel has five.
    inputVisible(RBox(n)) = false;
    if (p == SpinelPhase && !IdealModel(SpinelPhase)) {
        for (int i = 6; i <= 8; ++i) inputVisible(RBox(i)) = false;
    }
}

void MineralCalculator::ComboAction_Click(int listIndex) {
    // The calculators evaluate Gibbs and the models at their own T and P,
    // which a run or finder in progress relies on: wait for it.
    if (RefuseWhileComputing()) return;
    actionIndex = listIndex;
    AbortFlag = false;
    const int action = listIndex;
    const int p = phaseIndex;
    if (action <= NoAction || p < 1) return;

    // A fault the actions do not trap themselves is reported here, under the
    // action's name, rather than ending the program.
    switch (action) {
        case XToWt:
            TrappedReport("GetOxides", [&] { GetOxides(p); });
            break;
        case XToR:
            GetActivity(p);
            break;
        case XToThermo:
            if (CalcP >= PMin && CalcP <= PMax && CalcT >= ThermoTMinK && CalcT <= ThermoTMaxK) {
                Gibbs(CalcT, CalcP);
                TrappedReport("GetThermo", [&] { GetThermo(p); });
            } else {
                warn("No valid T and/or P specified!");
            }
            break;
        default:
            break;
    }
}

CalcEntryOutcome MineralCalculator::ValidateSupCalcOxideEntry(int i, int KeyCode) {
    return ValidateOxideEntry(i, KeyCode, TBox);
}

CalcEntryOutcome MineralCalculator::ValidateSupCalcEntry(int b, int KeyCode) {
    if (b < 0 || b > 17) RaiseSubscriptFault();
    CalcEntryOutcome r;
    if (b >= RBox(1)) return r;  // the R boxes only show results

    if (inputText(b).empty()) inputText(b) = fixed(0.0);
    double value = 0.0;
    if (!IsNumericEntry(inputText(b), value)) {
        Beep();
        warn("illegal value entered!");
        if (b == TBox)
            inputText(b) = fixed(CalcT - ZeroCelsius);
        else if (b == PBox)
            inputText(b) = fixed(CalcP);
        else
            inputText(b) = Format(0.0, "#.0000");
        r.keepFocus = true;
        return r;
    }

    inputText(b) = StoreCalcEntry(b == TBox   ? CalcBoxKind::Temperature
                                  : b == PBox ? CalcBoxKind::Pressure
                                              : CalcBoxKind::Fraction,
                                  value, CalcT, CalcP);

    if (KeyCode == KeyEnter) {
        if (b < XBox(NRows) && inputVisible(b + 1))
            r.nextFocus = CalcFocus{CalcControl::Input, b + 1};
        else if (inputVisible(XBox(1)))
            r.nextFocus = CalcFocus{CalcControl::Input, XBox(1)};
        else
            // No phase chosen yet, so no X box shows: choosing one comes next.
            r.nextFocus = CalcFocus{CalcControl::PhaseCombo, 0};
    }
    return r;
}

void MineralCalculator::GetActivity(int p) {
    Trapped(
        [&] {
            AbortFlag = false;
            const int n = NComponents(p);
            // The typed fractions; the last one is implied by the others.
            Array1<Real, 1, NRows> X;
            for (int i = 1; i <= n - 1; ++i) X(i) = BoxNumber(inputText(XBox(i)));
            auto show = [&](int k, double ratio) { inputText(RBox(k)) = Format(ratio, "0.0000"); };

            const bool pyroxene = p == LowCaPyroxenePhase || (p == HiCaPyroxenePhase && !IdealModel(p));
            if (pyroxene && n == 4) {
                // di, hd, cen, fs: Fe2+ and (Mg, Fe) on M2, and the rest.
                const Real X4 = 1.0 - X(1) - X(2) - X(3);
                const Real R2 = 2.0 * X4 + X(2);
                const Real R3 = 1.0 - X(1) - X(2);
                const Real R1 = 1.0 - R2 - R3;
                show(1, R1);
                show(2, R2);
                show(3, R3);
            } else if (pyroxene && n == 8) {
                // di, hd, Al-bf, buf, ess, jd, en (or cen), fs.
                const Real X8 = 1.0 - X(1) - X(2) - X(3) - X(4) - X(5) - X(6) - X(7);
                const Real R2 = 2.0 * X8 + X(2);
                const Real R3 = X(3), R4 = X(4), R5 = X(5), R6 = X(6);
                const Real R7 = 1.0 - X(1) - X(2) - X(3) - X(4) - X(5) - X(6);
                const Real R1 = 1.0 - R2 - R3 - R4 - R5 - R6 - R7;
                const double ratios[] = {R1, R2, R3, R4, R5, R6, R7};
                for (int k = 1; k <= 7; ++k) show(k, ratios[k - 1]);
            } else if (p == SpinelPhase && n == 8 && !IdealModel(SpinelPhase)) {
                // spn, cmt, usp, mt, hrcn, mgtnt, mgfer, mgcmt: Mg, half the
                // Cr, Ti and half the Fe3+ per formula unit.
                const Real X8 = 1.0 - X(1) - X(2) - X(3) - X(4) - X(5) - X(6) - X(7);
                const Real R1 = 2.0 * X(6) + X(1) + X(7) + X8;
                const Real R2 = (2.0 * X8 + 2.0 * X(2)) / 2.0;
                const Real R3 = X(6) + X(3);
                const Real R4 = (2.0 * X(7) + 2.0 * X(4)) / 2.0;
                const Real R5 = 1.0 - R1 - R2 - R3 - R4;
                const double ratios[] = {R1, R2, R3, R4, R5};
                for (int k = 1; k <= 5; ++k) show(k, ratios[k - 1]);
            } else {
                for (int i = 1; i <= n - 1; ++i) show(i, X(i));
            }
        },
        [](const Fault& f) {
            Beep();
            Beep();
            Beep();
            AbortFlag = true;
            warn(f.text() + " error in subroutine GetActivity\nTry modifying input parameters");
        });
}

bool MineralCalculator::boxFractions(int n, Vec<Real> X) {
    double S = 0.0;
    for (int i = 1; i <= n; ++i) {
        X(i) = BoxNumber(inputText(XBox(i)));
        S = checked(S + X(i));
    }
    if (std::fabs(1.0 - S) > SumTolerance) {
        warn(SumMessage);
        return false;
    }
    return true;
}

void MineralCalculator::GetOxides(int p) {
    AbortFlag = false;
    const int n = NComponents(p);
    Array1<Real, 1, NRows> X;
    if (!boxFractions(n, X)) return;
    // Liquid components in one mole of the phase, then their oxide grams.
    Array1<Real, 1, NLiquidComponents> CompMoles;
    for (int k = 1; k <= NLiquidComponents; ++k) {
        double moles = 0.0;
        for (int i = 1; i <= n; ++i) moles = checked(moles + mul(EndmemberStoich(p, i, k), X(i)));
        CompMoles(k) = moles;
    }
    ComponentsToOxideWt(CompMoles, CalcOxides);
    NormOxides(CalcOxides);
    ShowOxides();
}

void MineralCalculator::GetThermo(int p) {
    // The R boxes first; a fault there has shown its own box.
    GetActivity(p);
    AbortFlag = false;

    // T and P exactly as the boxes show them.
    CalcT = BoxNumber(inputText(TBox)) + ZeroCelsius;
    CalcP = BoxNumber(inputText(PBox));
    Gibbs(CalcT, CalcP);

    // The polymorph of lowest standard-state energy, as the saturation search
    // chooses it. Either pyroxene sets LowCaPyroxene's enstatite; the
    // pyroxene models 2 and 3 refer its activity to clinoenstatite, which
    // the search then keeps whatever the temperature.
    if (p == LowCaPyroxenePhase || p == HiCaPyroxenePhase) {
        const int sp = PyxModel > 1 ? static_cast<int>(ClinoenstatiteSpecies)
                                    : strictlyLowest(OrthoenstatiteSpecies, ClinoenstatiteSpecies,
                                                     ProtoenstatiteSpecies);
        if (sp != 0) {
            PhaseAbbrev(LowCaPyroxenePhase) =
                sp == OrthoenstatiteSpecies ? "oen" : sp == ClinoenstatiteSpecies ? "cen" : "pen";
            const int slot = enstatiteSlot(NComponents(LowCaPyroxenePhase));
            if (slot != 0) PhaseCompIndex(LowCaPyroxenePhase, slot) = sp;
        }
    } else if (p == SilicaPhase) {
        const int sp = strictlyLowest(QuartzSpecies, TridymiteSpecies, CristobaliteSpecies);
        if (sp != 0) {
            PhaseAbbrev(SilicaPhase) = sp == QuartzSpecies ? "qtz" : sp == TridymiteSpecies ? "trd" : "crs";
            PhaseCompIndex(SilicaPhase, 1) = sp;
        }
    }

    const int n = NComponents(p);
    Array1<Real, 1, MaxPhaseComponents> X, a;
    if (!boxFractions(n, X)) return;

    // The report is written whatever the model's flag says.
    int flag = 0;
    std::string model, formula;
    orva::GetActivity(p, CalcT, CalcP, X, n, a, flag, model, formula);

    const double RT = mul(R, CalcT);
    Array1<Real, 1, MaxPhaseComponents> G0, G;
    double Gtotal = 0.0;
    for (int i = 1; i <= n; ++i) {
        G0(i) = EndmemberG0(PhaseCompIndex(p, i));
        G(i) = a(i) > 0.0 ? G0(i) + mul(RT, ln(a(i))) : static_cast<double>(G0(i));
        Gtotal = checked(Gtotal + mul(X(i), G(i)));
    }

    const std::string rule(58, '-');
    std::string t = "Component        X    Activity    G(0)          G";
    t += LineBreak + rule;
    for (int i = 1; i <= n; ++i) {
        const std::string& name = MnrlName(PhaseCompIndex(p, i));
        t += LineBreak + name + ":";
        // Names of up to 14 characters line the numbers up.
        if (name.size() < 14) t.append(14 - name.size(), ' ');
        t += Format(X(i), "0.0000") + "  " + Format(a(i), "0.000000") + "  " + energy(G0(i)) + "  " +
             energy(G(i));
    }
    t += LineBreak + rule;
    t += LineBreak + std::string("\t\t\t") + "  G(total) (J/mole): " + energy(Gtotal);
    t += LineBreak + std::string("Activity model: ") + model;
    if (!formula.empty()) t += LineBreak + std::string("Formula: ") + formula;
    outputText = t;
}

}  // namespace orva
