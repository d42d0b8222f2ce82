// The BigD set-up dialog `BigDform`: which minerals the BigD model computes
// and how the pyroxenes' Ti, Sc, Y and rare-earth coefficients are found.
// Opened from the partition-coefficient dialog; modeless; hidden, never
// closed, by OK.
#pragma once

#include <QDialog>

#include "common/TraceTables.h"
#include "trace/TraceInputs.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orva {

class EntryBoxFamily;

class BigDform : public QDialog {
    Q_OBJECT
public:
    // The load: every box clear, the three disabled pigeonite boxes grey
    // until the first refresh.
    explicit BigDform(QWidget* parent = nullptr);

    // The main window's refresh: box i ticked exactly when BigDOption(i);
    // the TiO2 boxes from PyxTiO2 with their colours.
    void UpdateDisplay();
    // The window's check (Cancel: -1 when a TiO2 content is missing).
    void CheckInput(int& Cancel);
    // The unload at quit: the check, with the unload's cancel flag.
    void Form_Unload(int& Cancel);
    // The boxes as they stand.
    BigDBoxes Boxes() const;

    QCheckBox* chkOption(int i) const;
    QLineEdit* txtbxTi(int i) const;
    QPushButton* cmdOK() const { return cmdOK_; }

public slots:
    // The dialog has no Cancel: Esc (and a close asked by the window
    // manager) closes it as unloading does, after the box being edited is
    // checked and after CheckInput, which keeps it open when a pyroxene's
    // TiO2 content is missing.
    void reject() override;

private:
    void chkOption_Click(int i);
    void cmdOK_Click();
    void setBoxes(const BigDBoxes& boxes);
    void colourTiO2Boxes();

    QCheckBox* chkOption_[NBigDOptions + 1] = {};
    EntryBoxFamily* tiBoxes_ = nullptr;
    QLineEdit* txtbxTi2_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace orva
