/*
 * Runs the liquid commands in one shape: a public function turns the request away while a
 * calculation is running, then runs its body inside a fault trap. The bodies communicate through
 * shared globals: they load CurrentT and CurrentP, check them, and let the finders and models read
 * and rewrite LiquidWt and the engine's arrays. Because the finders write into those globals, a
 * body saves what it must give back before a search and restores it afterwards. Results leave as
 * message boxes, status text or one string for the output pane.
 */
#include "app/LiquidCommands.h"

#include "app/LiquidusFinder.h"
#include "app/WaterSaturationFinder.h"
#include "app/inputs/RunInputs.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "common/StandardStates.h"
#include "database/Gibbs.h"
#include "engine/EngineState.h"
#include "models/CompositionConversions.h"
#include "models/LiquidModel.h"
#include "models/LiquidViscosity.h"
#include "models/Redox.h"
#include "output/CIPWNorm.h"

namespace orva {

namespace {

// The intensive boxes' range for the finders and Compute Redox.
constexpr double kLowestP = 1.0, kHighestP = 30000.0;  // bar

std::string F(double x) { return Format(x, "fixed"); }

void warn(const std::string& text) { MsgBox(text, MsgButtons::OK, MsgIcon::Warning); }

// Halt stays enabled for the life of a finder command and is disabled again
// on every way out of it.
// The one exception: Find Liquidus T refusing its pressure leaves Halt
// enabled, as the button always has.
class HaltEnabled {
public:
    HaltEnabled() { host().EnableHalt(true); }
    // Runs during unwinding as well, so a fault that leaves the body still disables the button.
    ~HaltEnabled() {
        if (release_) host().EnableHalt(false);
    }
    void LeaveEnabled() { release_ = false; }
    // A copy would have its own destructor and could disable Halt while the search is still
    // running.
    HaltEnabled(const HaltEnabled&) = delete;
    HaltEnabled& operator=(const HaltEnabled&) = delete;

private:
    bool release_ = true;
};

// The sum of a liquid partial property over the entered liquid's moles.
double liquidSum(const Array1<Real, 1, NLiquidComponents>& partial) {
    // Weights by moles, not by the fractions handed to u_Liquid, so the result is the total for
    // the entered amount of liquid rather than a value per mole.
    double s = 0.0;
    for (int k = 1; k <= NLiquidComponents; ++k) s += partial(k) * LiquidMoles(k);
    return s;
}

void findLiquidusBody(const std::string& PStartBoxText, LiquidusCaller caller) {
    ResetEngineState();
    HaltEnabled halt;
    if (caller == LiquidusCaller::Menu) {
        AbortFlag = false;
        HaltFlag = false;
    }
    const double p = BoxValue(PStartBoxText);
    // The button's pressure is stored before the range check, so a refused value stays in
    // CurrentP; the menu leaves CurrentP alone until the check has passed.
    if (caller == LiquidusCaller::Button) CurrentP = p;
    // Written as a negated "inside the range" test so that NaN, which fails both comparisons, is
    // refused too.
    if (!(p >= kLowestP && p <= kHighestP)) {
        warn("No valid pressure specified!");
        halt.LeaveEnabled();
        return;
    }
    if (caller == LiquidusCaller::Menu) CurrentP = PStart;
    SetStatus(" Finding liquidus temperature... ");
    AbortFlag = false;
    HaltFlag = false;
    std::string text;
    // The search works directly on CurrentT through the reference, so CurrentT changes whatever
    // the outcome. The closing line it adds to text is not used here.
    const FinderOutcome outcome = FindLiquidus(text, CurrentT, CurrentP);
    // Gives a Halt click still waiting in the event queue the chance to set its flag before the
    // flags are tested below.
    DoEvents();
    // Only a completed search is a start temperature: after a failure CurrentT
    // holds the entry value (0 K right after start-up) or wherever the search
    // stopped.
    if (outcome == FinderOutcome::Found && !AbortFlag && !HaltFlag) {
        TStart = CurrentT;
        UpdateDisplay();
    }
}

void findWaterSaturationBody() {
    ResetEngineState();
    HaltEnabled halt;
    CurrentT = TStart;
    CurrentP = PStart;
    // Done before the copy is taken, so the original and saturation water contents are both
    // compared on a 100% basis: 1 g of H2O in 50 g of oxides counts as 2 wt. %.
    NormalizeOxides(LiquidWt);
    // The composition as normalised here is what No and a failed search give
    // back, CO2 and S included.
    Array1<Real, 1, NOxides> kept = LiquidWt;
    // Saved with the composition because the second normalisation works on the changed oxides;
    // restoring only one of the two would leave total and weights out of step.
    const double keptTotal = OxideTotalWt;
    const double keptH2O = LiquidWt(H2OOxide);

    // The search leaves its water content in LiquidWt itself, which is why the composition has to
    // be normalised again before it is shown.
    const FinderOutcome outcome = FindVaporSaturation();
    NormalizeOxides(LiquidWt);

    bool accept = false;
    if (outcome == FinderOutcome::NotFound)
        MsgBox("The fluid does not saturate between 0.01 and 15 wt. % H2O at this temperature and pressure.",
               MsgButtons::OK, MsgIcon::Information);
    if (outcome == FinderOutcome::Found) {
        const MsgResult answer =
            MsgBox(std::string("Original water content : ") + F(keptH2O) + " wt. %" + CRLF +
                       "Saturation water content : " + F(LiquidWt(H2OOxide)) + " wt. %" + CRLF + CRLF +
                       "Do you want new value place in Oxide Wts.?" + CRLF + "(All oxides will be normalized to 100%)",
                   MsgButtons::YesNo, MsgIcon::Information);
        accept = answer == MsgResult::Yes;
    }
    // accept is set only by a Yes after a completed search, so halts, aborts and faults reported
    // as an outcome also end here.
    if (!accept) {
        LiquidWt = kept;
        OxideTotalWt = keptTotal;
    }
    UpdateDisplay();
}

void liquidPropertiesBody() {
    ResetEngineState();
    CurrentT = TStart;
    CurrentP = PStart;
    AbortFlag = false;
    // The limits are 300 to 3000 °C and up to 100000 bar, wider in pressure than the finders' own
    // command range.
    if (!(CurrentP >= 1.0 && CurrentP <= 100000.0 && CurrentT >= 573.15 && CurrentT <= 3273.15)) {
        warn("No valid T and/or P specified!");
        return;
    }
    if (!(LiquidWt(SiO2Oxide) > 0.0)) {
        warn(std::string("No silica entered...") + CRLF + "            Check all oxide input values!");
        return;
    }
    SetStatus(" Calculating liquid properties...");

    // FindLiquidus overwrites CurrentT, but the properties are wanted at the start temperature. It
    // is put back before UpdateDisplay, so the boxes do not show the liquidus as the current
    // state.
    const double keptT = CurrentT;
    std::string ignored;
    const FinderOutcome outcome = FindLiquidus(ignored, CurrentT, CurrentP);
    const double TLiq = CurrentT;
    // A failed search does not end the command: the properties are still computed, and only the
    // liquidus line and the warning depend on this flag.
    const bool liquidusFound = outcome == FinderOutcome::Found;
    CurrentT = keptT;
    UpdateDisplay();

    OxideWtToMoles(LiquidWt, OxideMoles);
    MolesComponents(OxideMoles, LiquidMoles);
    MoleFractions(LiquidMoles, LiquidX, NLiquidComponents);
    double mass = 0.0;
    // Moles times molar weight gives grams; the per-gram values, the density and the weight
    // percentages below all divide by this mass.
    for (int k = 1; k <= NLiquidComponents; ++k) mass += MnrlMW(k) * LiquidMoles(k);
    LiquidMass = mass;

    const double T = CurrentT, P = CurrentP;
    // Gibbs has to come before u_Liquid at each temperature, since it sets the standard states for
    // that temperature.
    Gibbs(T, P);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T, P);
    // These totals are taken now because the evaluations at T - 0.1 and T + 0.1 write into the
    // same partial arrays.
    LiquidGibbs = liquidSum(LiquidMu);
    LiquidVolume = liquidSum(LiquidV);
    LiquidEnthalpy = liquidSum(LiquidPartialH);
    LiquidEntropy = liquidSum(LiquidPartialS);

    // Heat capacity as dH/dT by a central difference over 0.2 K.
    Gibbs(T - 0.1, P);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T - 0.1, P);
    const double HMinus = liquidSum(LiquidPartialH);
    // After this pair of calls the shared partial arrays describe T + 0.1, not T; only the totals
    // saved above still belong to T.
    Gibbs(T + 0.1, P);
    u_Liquid(0, LiquidX, LiquidMu, LiquidPartialS, LiquidPartialH, T + 0.1, P);
    const double HPlus = liquidSum(LiquidPartialH);
    // An enthalpy difference of 30 J over the 0.2 K gives 150 J/K.
    LiquidHeatCapacity = div(HPlus - HMinus, 0.2);

    double lnEta = 0.0;
    std::string method;
    LiquidViscosity(LiquidWt, CurrentT, lnEta, method);

    const double m = LiquidMass;
    const double cm3 = 10.0 * LiquidVolume;  // J/bar to cm3
    std::string r = "LIQUID PROPERTIES at T = " + F(T - ZeroCelsius) + " °C" + "   P = " + F(P) + " Bars" + CRLF + CRLF;
    // The 0.01 K margin keeps rounding from raising the warning when the start temperature is the
    // liquidus itself, as after Find Liquidus T.
    if (liquidusFound && T + 0.01 < TLiq)
        r += std::string("WARNING: Liquid properties calculated for liquid below liquidus temperature!") + CRLF + CRLF;
    r += "Mass         :  " + F(m) + " g" + CRLF;
    r += "Volume       :  " + F(cm3) + " cm3" + CRLF;
    // For example, 3.7 J/bar is 37 cm3, and 100 g in that volume gives 2.70 g/cm3.
    r += "Density      :  " + F(div(m, cm3)) + " g/cm3" + CRLF;
    // Dividing by ln 10 turns the natural logarithm into a decimal one: 6.91 becomes about 3.00.
    r += "Viscosity    :  " + F(lnEta) + " ln(poise) " + CRLF + "\t\t" + "  " + F(lnEta / Ln10Rounded) + " log(poise) " +
         method + CRLF;
    r += "Free Energy  : " + F(LiquidGibbs) + " J" + CRLF + "\t\t" + "   " + F(div(LiquidGibbs, m)) + " J/gm" + CRLF;
    r += "Heat Capacity:  " + F(LiquidHeatCapacity) + " J/K  " + CRLF + "\t\t" + "    " +
         F(div(LiquidHeatCapacity, m)) + " J/K-gm" + CRLF;
    r += "Enthalpy     : " + F(LiquidEnthalpy) + " J  " + CRLF + "\t\t" + "   " + F(div(LiquidEnthalpy, m)) + " J/gm" +
         CRLF;
    r += "Entropy      :  " + F(LiquidEntropy) + " J/K" + CRLF + "\t\t" + "    " + F(div(LiquidEntropy, m)) +
         " J/K-gm" + CRLF;
    // A search that did not complete has no liquidus to show.
    r += "T(liquidus)  :  " + (liquidusFound ? F(TLiq - ZeroCelsius) + " °C" : std::string("not found"));
    r += std::string(CRLF) + CRLF + "LIQUID COMPOSITION (wt%):" + CRLF + "\t";
    for (int k = 1; k <= NOxides; ++k) r += OxideName(k).str() + "\t";
    r += std::string(CRLF) + "\t";
    // Scaled by the liquid's mass, so weights that do not add up to 100 still print as
    // percentages: 25 g in 50 g of liquid prints as 50.
    for (int k = 1; k <= NOxides; ++k) r += F(div(LiquidWt(k) * 100.0, m)) + "\t";
    std::string norm;
    CIPW(LiquidWt, norm);
    r += std::string(CRLF) + CRLF + norm;

    CallHook(WindowHooks.ShowOutputText, r);
    SetStatus(" Calculating liquid properties... Done!");
}

void computeRedoxBody(const std::string& TStartBoxText, const std::string& PStartBoxText,
                      const std::string& BufferText) {
    ResetEngineState();
    SetStatus(" Calculating oxygen buffer...");
    CurrentT = BoxValue(TStartBoxText) + ZeroCelsius;
    CurrentP = BoxValue(PStartBoxText);
    // The lower limit is 400 °C. CurrentT and CurrentP already hold the box values here and keep
    // them after a refusal.
    if (!(CurrentP >= kLowestP && CurrentP <= kHighestP && CurrentT >= 673.15 && CurrentT <= 3273.15)) {
        warn("No valid T or P specified!");
        return;
    }
    double logfO2 = 0.0;
    // Rewrites FeO and Fe2O3 in LiquidWt itself, so the display is refreshed afterwards whether or
    // not a value is reported.
    FeRedox(CurrentT, CurrentP, BufferText, LiquidWt, logfO2);
    UpdateDisplay();
    // A buffer that FeRedox refused (its own message) leaves log f(O2) at 0.
    if (logfO2 != 0.0) {
        MsgBox("Log f(O2) = " + F(logfO2) + " at " + F(CurrentT - ZeroCelsius) + " °C and " + F(CurrentP) + " bar...." +
                   CRLF + "   FeO and Fe2O3 oxide wts. have been adjusted.",
               MsgButtons::OK, MsgIcon::None);
    }
    SetStatus(" Calculating oxygen buffer... Done");
}

void cipwNormBody() {
    SetStatus(" Calculating CIPW norm...");
    std::string text;
    // Works from the oxide weights alone, so no temperature, pressure or engine reset is needed
    // first.
    CIPW(LiquidWt, text);
    CallHook(WindowHooks.ShowOutputText, text);
    // The Print button of the plot tab stays hidden: it is never shown.
    SetStatus(" Calculating CIPW norm... Done!");
}

}  // namespace

void FindLiquidusCommand(const std::string& PStartBoxText, LiquidusCaller caller) {
    // Tested before the body starts, because ResetEngineState inside it would already disturb a
    // running search.
    if (RefuseWhileComputing()) return;
    TrappedReport("FindLiquidus", [&] { findLiquidusBody(PStartBoxText, caller); });
}

void FindWaterSaturationCommand() {
    if (RefuseWhileComputing()) return;
    // The name given here is the one shown in the fault report, and it differs from the command's
    // own name.
    TrappedReport("FindVaporSaturation", [] { findWaterSaturationBody(); });
}

void LiquidPropertiesCommand() {
    if (RefuseWhileComputing()) return;
    TrappedReport("LiquidProperties", [] { liquidPropertiesBody(); });
}

void ComputeRedoxCommand(const std::string& TStartBoxText, const std::string& PStartBoxText,
                         const std::string& BufferText) {
    if (RefuseWhileComputing()) return;
    TrappedReport("ComputeRedox", [&] { computeRedoxBody(TStartBoxText, PStartBoxText, BufferText); });
}

void CIPWNormCommand() {
    if (RefuseWhileComputing()) return;
    TrappedReport("CIPWNorm", [] { cipwNormBody(); });
}

}  // namespace orva
