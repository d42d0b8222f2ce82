// The window "Setup Assimilation - Eruption - Recharge" (AssimilantForm):
// the include switch, the number of steps, the masses and temperatures of
// the liquid and the solid assimilant, the liquid assimilant's oxides, the
// eruption rate, and on its second tab the solid assimilant's phase editor.
//
// It keeps no copies of the shared tables: every accepted entry writes the
// assimilant tables at once, and OK only decides whether the window may
// close. While it is open the main window's content is disabled (the trace
// and isotope dialogs it opens stay usable); OK puts back the activity-model
// options that the main window saved when it opened the window, rebuilds the
// component tables for them and re-enables the main window.
//
// Temperatures are entered in °C and kept in K. The temperature boxes accept
// only what the property routines can compute: the liquid assimilant from
// 500 to 2500 °C, the solid assimilant from 25 to 1726.85 °C (2000 K).
//
// While a run or a finder is computing (RunActive) the window computes no
// properties and leaves the component counts alone: the computation relies
// on the standard states and component tables it set up. Its refresh then
// shows the stored values, and the two buttons that only compute refuse.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "common/Arrays.h"
#include "common/Constants.h"
#include "tools/AssimilantEntries.h"  // the limits of the boxes

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace orva {

class CalcEntryBoxes;

class AssimilantForm : public QDialog {
    Q_OBJECT
public:
    // The one window, created (and loaded) on first use. owner: the window it
    // stays on top of (the main window), taken at creation only.
    static AssimilantForm& Instance(QWidget* owner = nullptr);
    // The window if it exists.
    static AssimilantForm* Existing();

    // Shows every stored value and recomputes the assimilants' properties.
    void RefreshData();

    // The copies of the activity-model options that OK puts back.
    Array1<bool, 1, NPhaseTypes> SavedIdealModel;
    int SavedPyxModel = 1;
    // The sum of the 37 phase masses as of the last refresh (g).
    double SolidMassTotal = 0.0;

    // The include box; setting it to a different value runs its change
    // behaviour (AssimilateFlag, isotope plot, main window refresh).
    void SetIncludeBox(bool ticked);
    bool IncludeBoxTicked() const;

    // The window's command buttons.
    void cmdOK_Click();
    void ClearAll_Click();
    void cmdMainFormLiq_Click();
    void cmdFindLiqProperties_Click();
    void cmdAddPhase_Click();
    void cmdRemovePhase_Click();
    void cmdNormComp_Click();
    void cmdNormalizeSolid_Click();

    // Box `index` of the group tbInput (0..5, 10..35); nullptr for none.
    QLineEdit* tbInput(int index) const;

public slots:
    // The window has no Cancel: Esc (and a close asked by the window
    // manager) does what OK does, which gives the main window back.
    void reject() override;

private:
    explicit AssimilantForm(QWidget* owner);
    void buildWindow();
    QWidget* buildMainTab();
    QWidget* buildSolidTab();
    QWidget* buildLiquidTab();
    void Form_Load();

    // Box validation: Enter or leaving box `index`.
    void validateBox(int index, int key);
    void refillBox(int index);
    void showLiquidOxides();
    int selectedPhase() const;
    // Showing phase p in the editor; massFixed: the mass in two decimals
    // (else in general number format).
    void showPhase(int p, bool massFixed, bool greyPureRow);
    void ComboPhases_Click();
    void listboxAssimPhases_Click();
    void CheckAssim_Click();
    void setMainWindowEnabled(bool enabled);

    friend void ShowAssimilantForm(QWidget* mainWindow);

    QWidget* mainWindow_ = nullptr;
    // The main window's parts that opening disabled, enabled again by OK.
    std::vector<QWidget*> disabledParts_;

    CalcEntryBoxes* entries_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* boxes_[36] = {};
    QCheckBox* CheckAssim_ = nullptr;
    QLabel* lblAssimOxWt_[31] = {};
    QLabel* lblAsLiqOxWtTotal_ = nullptr;
    QLabel* lblASSolOxWtTotal_ = nullptr;
    QLabel* lblLiquidTotal_ = nullptr;
    QLabel* lblLiqEnthalpy_ = nullptr;
    QLabel* lblLiqEntropy_ = nullptr;
    QLabel* lblLiqVolume_ = nullptr;
    QLabel* lblSolEnthalpy_ = nullptr;
    QLabel* lblSolEntropy_ = nullptr;
    QLabel* lblSolVolume_ = nullptr;
    QLabel* lblEnthalpy_ = nullptr;
    QLabel* lblEntropy_ = nullptr;
    QLabel* lblVolume_ = nullptr;
    QLabel* lblSolidMassTotal_ = nullptr;
    QLabel* labelComponent_[8] = {};
    QComboBox* ComboPhases_ = nullptr;
    QListWidget* listboxAssimPhases_ = nullptr;
    QPushButton* cmdNormComp_ = nullptr;
    bool loading_ = false;
};

// The main window's menu item "&Assimilation-Eruption-Recharge": ticks the
// include box from AssimilateFlag, saves IdealModel and PyxModel for OK,
// refreshes the window, disables the main window's content and shows the
// window without waiting.
void ShowAssimilantForm(QWidget* mainWindow);

// The main window's assimilation switch: keeps the include box in step with
// AssimilateFlag when the window exists.
void SyncAssimilantIncludeBox();

// At quit: the window goes.
void UnloadAssimilantForm();

// The main window's display refresh (UpdateDisplay), run after the include
// box has changed AssimilateFlag. The main window installs it: the
// application's refresh sits in the layer above the tools. Unset, only the
// flag and the isotope plot follow the box.
inline std::function<void()> AssimilantMainWindowRefresh;

}  // namespace orva
