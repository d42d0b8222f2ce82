#include "tools/LiquidCalculator.h"

#include <cmath>
#include <utility>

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
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"

namespace orva {

namespace {

// Gas constant of the liquid model, J/(mol K).
constexpr double GasConstant = 8.3143;

// A non-numeric T entry puts back at least 300 degC, a P entry at least
// 1 bar (the range checks of the boxes are in CalculatorBoxes).
constexpr double TFloorK = 573.15;
constexpr double PMin = 1.0;

// Oxide sums below this (wt%) count as no composition at all.
constexpr double NoElements = 0.1;
// Typed mole fractions must sum to 1 within this.
constexpr double SumTolerance = 0.01;
// A component below this mole fraction counts as absent in the report.
constexpr double PresentX = 0.000001;
// Half the temperature step of the heat capacity's central difference, K.
constexpr double CpHalfStep = 0.1;

std::string fixed(double v) { return Format(v, "fixed"); }
std::string energy(double v) { return Format(v, "#,###,###"); }

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

// One statement of an action: a fault skips it and the action goes on.
// False when it faulted.
template <class Statement>
bool statement(Statement&& s) {
    bool ok = true;
    Trapped(std::forward<Statement>(s), [&ok](const Fault&) { ok = false; });
    return ok;
}

// A statement that calls routines reporting their own faults (Gibbs,
// u_Liquid, the conversions): false when it faulted or one of them reported
// a failure through AbortFlag. AbortFlag keeps any earlier setting.
template <class Statement>
bool reportedStatement(Statement&& s) {
    const bool before = AbortFlag;
    AbortFlag = false;
    bool ok = statement(std::forward<Statement>(s));
    ok = ok && !AbortFlag;
    AbortFlag = AbortFlag || before;
    return ok;
}

double numberOrZero(const std::string& text) {
    double v = 0.0;
    return IsNumericEntry(text, v) ? v : 0.0;
}

}  // namespace

void LiquidCalculator::Form_Load(const MainWindowBoxTexts& main) {
    const std::string zero = fixed(0.0);
    for (int b = 0; b <= XBox(NLiquidComponents); ++b) inputText(b) = zero;
    for (int r = 0; r < NLiquidComponents; ++r) activityText(r) = g0Text(r) = gMixText(r) = gText(r) = zero;
    gBulkText = hBulkText = sBulkText = cpBulkText = volumeText = zero;

    TakeMainOxides(main);
    for (int i = 1; i <= NLiquidComponents; ++i) componentText(i - 1) = MnrlFormula(i);

    actionItems = {"No action", "wt. % -> X", "X -> wt. %", "X -> Thermo"};
    actionIndex = -1;

    // T and P of the main window's start boxes, unchecked.
    CalcT = numberOrZero(main.tStart) + ZeroCelsius;
    CalcP = numberOrZero(main.pStart);
    inputText(TBox) = PlainNumber(CalcT - ZeroCelsius);
    inputText(PBox) = PlainNumber(CalcP);

    UpdateLiqCalc();
}

void LiquidCalculator::TakeMainOxides(const MainWindowBoxTexts& main) {
    for (int i = 1; i <= NOxides; ++i) {
        const std::string& t = main.oxide[static_cast<std::size_t>(i)];
        oxideText(i) = t;
        CalcOxides(i) = numberOrZero(t);
    }
}

void LiquidCalculator::ComboAction_Click(int listIndex) {
    // The calculators evaluate Gibbs and the models at their own T and P,
    // which a run or finder in progress relies on: wait for it.
    if (RefuseWhileComputing()) return;
    actionIndex = listIndex;
    switch (listIndex) {
        case WtToX: WtToMoleFractions(); break;
        case XToWt: MoleFractionsToWt(); break;
        case XToThermo: MoleFractionsToThermo(); break;
        default: break;
    }
}

void LiquidCalculator::WtToMoleFractions() {
    AbortFlag = false;
    double sum = 0.0;
    for (int i = 1; i <= NOxides; ++i) sum += CalcOxides(i);
    if (std::fabs(sum) < NoElements) {
        warn("There are no elements entered!");
        return;
    }
    bool converted = reportedStatement([&] { OxideWtToMoles(CalcOxides, OxideMoles); });
    converted = reportedStatement([&] { MolesComponents(OxideMoles, LiquidMoles); }) && converted;
    bool written = false;
    converted = reportedStatement([&] { written = MoleFractions(LiquidMoles, LiquidX, NLiquidComponents); }) && converted;
    // After a failed conversion LiquidX holds a mixture of old and new
    // fractions: the boxes are emptied rather than showing it.
    for (int i = 1; i <= NLiquidComponents; ++i)
        inputText(XBox(i)) = converted && written ? Format(LiquidX(i), "0.00000") : std::string();
}

bool LiquidCalculator::readMoleFractions() {
    double sum = 0.0;
    for (int i = 1; i <= NLiquidComponents; ++i) {
        // A box that cannot be read leaves its fraction as it was; an empty
        // box (as after a failed conversion) counts as 0, as its check would
        // take it.
        statement([&] {
            const std::string& t = inputText(XBox(i));
            LiquidX(i) = t.empty() ? 0.0 : BoxNumber(t);
        });
        statement([&] { sum = checked(sum + LiquidX(i)); });
    }
    if (std::fabs(1.0 - sum) > SumTolerance) {
        warn("There are no mole fractions entered or they do not sum to 1.00 +/- 0.01!");
        return false;
    }
    return true;
}

void LiquidCalculator::MoleFractionsToWt() {
    AbortFlag = false;
    if (!readMoleFractions()) return;
    // The fractions taken as moles of the components.
    statement([&] { ComponentsToOxideWt(LiquidX, CalcOxides); });
    statement([&] { NormOxides(CalcOxides); });
    statement([&] { OxideTotal(); });
    for (int i = 1; i <= NOxides; ++i) oxideText(i) = fixed(CalcOxides(i));
    UpdateLiqCalc();
}

bool LiquidCalculator::liquidSum(const Array1<Real, 1, NLiquidComponents>& v, double& sum) const {
    sum = 0.0;
    bool ok = true;
    for (int i = 1; i <= NLiquidComponents; ++i) ok = statement([&] { sum = checked(sum + mul(LiquidX(i), v(i))); }) && ok;
    return ok;
}

void LiquidCalculator::MoleFractionsToThermo() {
    AbortFlag = false;
    if (!readMoleFractions()) return;

    const bool gibbsOk = reportedStatement([&] { Gibbs(CalcT, CalcP); });
    const bool liquidOk =
        reportedStatement([&] { u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, CalcT, CalcP); }) &&
        gibbsOk;

    // Sets a label from a value, or marks it as not computed.
    auto show = [](std::string& label, bool inputsOk, auto&& text) {
        if (!inputsOk || !statement([&] { label = text(); })) label = NotComputed;
    };

    for (int i = 1; i <= NLiquidComponents; ++i) {
        const int r = i - 1;
        show(g0Text(r), gibbsOk, [&] { return energy(LiquidG0(i)); });
        if (LiquidX(i) > PresentX) {
            show(activityText(r), liquidOk, [&] {
                const double a = exp(div(checked(LiquidMu(i) - LiquidG0(i)), mul(GasConstant, CalcT)));
                return Format(a, "0.00000");
            });
            show(gMixText(r), liquidOk, [&] { return energy(checked(LiquidMu(i) - LiquidG0(i))); });
            show(gText(r), liquidOk, [&] { return energy(LiquidMu(i)); });
        } else {
            activityText(r) = Format(0.0, "0.00000");
            gMixText(r) = Format(0.0, "#,###,##0");
            gText(r) = Format(0.0, "#,###,##0");
        }
    }

    // One mole of liquid.
    double G = 0.0, V = 0.0, S = 0.0, H = 0.0;
    const bool gOk = liquidSum(LiquidMu, G) && liquidOk;
    const bool vOk = liquidSum(LiquidV, V) && gibbsOk;
    const bool sOk = liquidSum(LiquidPartialS, S) && liquidOk;
    const bool hOk = liquidSum(LiquidPartialH, H) && liquidOk;

    // Heat capacity by a central difference of the enthalpy; the shared
    // tables are left at CalcT + 0.1 K.
    auto enthalpyAt = [&](double Tk, double& h) {
        const bool ok = reportedStatement([&] {
            Gibbs(Tk, CalcP);
            u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, Tk, CalcP);
        });
        return liquidSum(LiquidPartialH, h) && ok;
    };
    double Hminus = 0.0, Hplus = 0.0, Cp = 0.0;
    bool cpOk = enthalpyAt(CalcT - CpHalfStep, Hminus);
    cpOk = enthalpyAt(CalcT + CpHalfStep, Hplus) && cpOk;
    cpOk = cpOk && statement([&] { Cp = div(checked(Hplus - Hminus), 2.0 * CpHalfStep); });

    show(gBulkText, gOk, [&] { return energy(G); });
    show(hBulkText, hOk, [&] { return energy(H); });
    show(sBulkText, sOk, [&] { return fixed(S); });
    show(cpBulkText, cpOk, [&] { return fixed(Cp); });
    // V is held in J/bar: 1 J/bar = 10 cm3.
    show(volumeText, vOk, [&] { return fixed(mul(V, 10.0)); });
}

CalcEntryOutcome LiquidCalculator::ValidateLiqCalcOxideEntry(int i, int KeyCode) {
    return ValidateOxideEntry(i, KeyCode, TBox);
}

CalcEntryOutcome LiquidCalculator::ValidateLiqCalcEntry(int b, int KeyCode) {
    if (b < 0 || b > XBox(NLiquidComponents)) RaiseSubscriptFault();
    CalcEntryOutcome r;
    if (inputText(b).empty()) inputText(b) = fixed(0.0);
    double value = 0.0;
    if (!IsNumericEntry(inputText(b), value)) {
        Beep();
        warn("illegal value entered!");
        if (b == TBox) {
            if (CalcT < TFloorK) CalcT = TFloorK;
            inputText(b) = fixed(CalcT - ZeroCelsius);
        } else if (b == PBox) {
            if (CalcP < PMin) CalcP = PMin;
            inputText(b) = fixed(CalcP);
        } else {
            inputText(b) = Format(0.0, "#.0000");
        }
        r.keepFocus = true;
        return r;
    }

    inputText(b) = StoreCalcEntry(b == TBox   ? CalcBoxKind::Temperature
                                  : b == PBox ? CalcBoxKind::Pressure
                                              : CalcBoxKind::Fraction,
                                  value, CalcT, CalcP);
    if (KeyCode == KeyEnter)
        r.nextFocus = b == XBox(15) ? CalcFocus{CalcControl::Oxide, 1} : CalcFocus{CalcControl::Input, b + 1};
    return r;
}

}  // namespace orva
