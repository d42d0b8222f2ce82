// The Liquid Calculator: one silicate-liquid composition apart from any run.
// It converts oxide wt% into mole fractions of the 15 liquid components and
// back, and evaluates the liquid model at its own T and P: per component the
// activity, the standard-state G, the G of mixing and the chemical potential,
// and for one mole of liquid its G, H, S, heat capacity and volume.
//
// This object is the whole window without its widgets: the values it owns
// (CalcT, CalcP, CalcOxides), every box text and label caption, and the
// window's procedures. The Qt window (LiquidCalculatorForm) mirrors it. The
// mole fractions are not stored: each action reads them from the boxes.
//
// The actions run statement by statement: a statement that faults is
// skipped and the next one runs. A result label whose value could not be
// computed shows NotComputed, never the text of an earlier result.
//
// Units: CalcT in K (shown in degrees C), CalcP in bar, energies in J/mol,
// S and Cp in J/(mol K), the volume shown in cm3/mol.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/Arrays.h"
#include "common/Constants.h"
#include "tools/CalculatorBoxes.h"

namespace orva {

// The texts of the main window's boxes that the calculator takes over: the
// 15 oxide boxes (1..15; index 0 unused), the start temperature (degrees C)
// and the start pressure (bar).
struct MainWindowBoxTexts {
    std::array<std::string, NOxides + 1> oxide;
    std::string tStart, pStart;
};

class LiquidCalculator : public CalculatorOxides {
public:
    // tbInput: 0 T, 1 P, 2..16 the mole fractions of components 1..15.
    static constexpr int TBox = 0, PBox = 1;
    static constexpr int XBox(int component) { return component + 1; }
    // LiquidCalcAction: the action list's entries.
    static constexpr int NoAction = 0, WtToX = 1, XToWt = 2, XToThermo = 3;
    // What a result label shows when its value could not be computed.
    static constexpr const char* NotComputed = "error";

    // The window's own values (and CalcOxides).
    double CalcT = 0.0;              // K
    double CalcP = 0.0;              // bar

    // What the window shows (and the oxide column).
    Array1<std::string, 0, NLiquidComponents + 1> inputText;   // tbInput
    // Row r is component r + 1.
    Array1<std::string, 0, NLiquidComponents - 1> componentText, activityText, g0Text, gMixText, gText;
    std::string gBulkText, hBulkText, sBulkText, cpBulkText, volumeText;
    std::vector<std::string> actionItems;
    int actionIndex = -1;  // -1: nothing chosen, the list shows "No Action"

    // The load step, run once when the window is created.
    void Form_Load(const MainWindowBoxTexts& main);
    // The opening's take-over of the main window's oxide boxes (texts and
    // values), before the window shows and UpdateLiqCalc runs.
    void TakeMainOxides(const MainWindowBoxTexts& main);

    // Oxide boxes and total label from CalcOxides (OxideTotalWt untouched).
    void UpdateLiqCalc() { ShowOxides(); }
    // A pick in the action list runs that action.
    void ComboAction_Click(int listIndex);

    // "wt. % -> X", "X -> wt. %", "X -> Thermo".
    void WtToMoleFractions();
    void MoleFractionsToWt();
    void MoleFractionsToThermo();

    // Box checks after Enter (KeyEnter) or on leaving the box (KeyLeave);
    // they read the box's current text from oxideText / inputText.
    CalcEntryOutcome ValidateLiqCalcOxideEntry(int i, int KeyCode);
    CalcEntryOutcome ValidateLiqCalcEntry(int b, int KeyCode);

private:
    // Reads the 15 mole-fraction boxes into LiquidX and tests their sum;
    // false (after the message) when they do not sum to 1.
    bool readMoleFractions();
    // Sum of X(i) * v(i) over the components; false when a term faulted.
    bool liquidSum(const Array1<Real, 1, NLiquidComponents>& v, double& sum) const;
};

}  // namespace orva
