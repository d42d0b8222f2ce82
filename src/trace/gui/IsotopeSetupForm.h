// The isotope dialog `IsotopeSetup`: the ratios of the initial magma, the
// liquid assimilant and the solid assimilant for one isotope system at a
// time. Modeless; hidden, never closed, by OK.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orva {

class EntryBoxFamily;

class IsotopeSetup : public QDialog {
    Q_OBJECT
public:
    // The load: the list from IsotopeName with "87/86Sr" selected, then
    // UpdateDisplay.
    explicit IsotopeSetup(QWidget* parent = nullptr);

    // Writes the selected system's three ratios into boxes 1..3.
    void UpdateDisplay();
    // The selected system (0..4).
    int SelectedSystem() const;

    QComboBox* cbIsotope() const { return cbIsotope_; }
    QLineEdit* tbInput(int box) const;
    QPushButton* cmdOK() const { return cmdOK_; }

    // The dialog has no default button: on showing, none is made one, so
    // Enter away from the boxes and buttons clicks nothing.
    void setVisible(bool visible) override;

public slots:
    // The dialog has no Cancel: Esc (and a close asked by the window
    // manager) presses OK, which hides it.
    void reject() override;

private:
    QComboBox* cbIsotope_ = nullptr;
    EntryBoxFamily* boxes_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

}  // namespace orva
