// The Mineral Calculator: one phase at a time, from the mole fractions X of
// its end-members to the phase model's reduced components R, to its oxide
// composition in wt%, or to a report of its thermodynamic properties at the
// window's own T and P.
//
// This object is the whole window without its widgets: the values the window
// owns (CalcT, CalcP, CalcOxides), every box text and label caption, which
// rows show, and the window's procedures under their own names. The Qt window
// (SupCalcForm) shows these fields and forwards its events here. The X
// values are not stored: an action reads them from the X box texts, so it
// uses exactly what the boxes show.
//
// Units: CalcT in K (shown in degrees C), CalcP in bar, oxides in wt%, Gibbs
// energies in J/mol.
#pragma once

#include <string>
#include <vector>

#include "common/Arrays.h"
#include "tools/CalculatorBoxes.h"

namespace orva {

class MineralCalculator : public CalculatorOxides {
public:
    // Rows of end-members the window has room for.
    static constexpr int NRows = 8;
    // tbInput: 0 T, 1 P, 2..9 the X boxes, 10..17 the R boxes.
    static constexpr int TBox = 0, PBox = 1;
    static constexpr int XBox(int k) { return k + 1; }
    static constexpr int RBox(int k) { return k + 9; }
    // MineralCalcAction: the action list's entries.
    static constexpr int NoAction = 0, XToWt = 1, XToR = 2, XToThermo = 3;

    // The window's own values (and CalcOxides).
    double CalcT = 0.0;              // K
    double CalcP = 0.0;              // bar

    // What the window shows (and the oxide column).
    Array1<std::string, 0, 17> inputText;   // tbInput
    Array1<bool, 0, 17> inputVisible, inputEnabled, inputReadOnly;
    Array1<std::string, 0, 7> componentText, formulaText;  // lblComponent, lblFormula
    Array1<bool, 0, 7> rowLabelsVisible;
    std::string outputText;  // tbOutput; lines end in CR LF
    std::vector<std::string> phaseItems, actionItems;
    int phaseIndex = -1;  // the phase list's selection (-1: none)
    int actionIndex = -1; // the action list's selection (-1: none, shows "No Action")

    // The load step: defaults, lists, T and P.
    void Form_Load();
    // A pick in the phase list: prepares the rows of the phase.
    void ComboPhases_Click(int listIndex);
    // A pick in the action list: runs the action on the chosen phase.
    void ComboAction_Click(int listIndex);
    // Checks of an oxide box (i = 1..15) and of a tbInput box (b = 0..17)
    // after Enter (KeyEnter) or on leaving it (KeyLeave); they read the box's
    // current text from oxideText / inputText.
    CalcEntryOutcome ValidateSupCalcOxideEntry(int i, int KeyCode);
    CalcEntryOutcome ValidateSupCalcEntry(int b, int KeyCode);

    // X -> R: the reduced components of phase p into the R boxes.
    void GetActivity(int p);
    // X -> wt. %: the oxide composition of phase p into CalcOxides.
    void GetOxides(int p);
    // X -> Thermo: the report of phase p at the T and P the boxes show.
    void GetThermo(int p);

    // The output box's text before any report.
    static const std::string InitialOutput;
    // Lines of the report are joined by this.
    static constexpr const char* LineBreak = "\r\n";
private:
    // The mole fractions of phase p's n end-members as the X boxes show them
    // into X(1..n); false, with the sum message shown, when they do not sum
    // to 1.
    bool boxFractions(int n, Vec<Real> X);
};

}  // namespace orva
