/*
 * Builds the isotope window, which shows three ratios of one isotope system at a time: initial
 * magma, liquid assimilant and solid assimilant. The combo box picks the system, and changing it
 * reloads the three boxes from the shared table. Edits go through an EntryBoxFamily to
 * ValidateIsotopeEntry, which stores accepted values at once, so OK has nothing left to save and
 * only hides the window.
 */
#include "trace/gui/IsotopeSetupForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/TraceTables.h"
#include "trace/TraceInputs.h"
#include "common/gui/WindowKeys.h"
#include "trace/gui/EntryBoxForm.h"

namespace orva {

IsotopeSetup::IsotopeSetup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("IsotopeSetup");
    setWindowTitle(QStringLiteral("Isotope setup"));
    setModal(false);

    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);

    grid->addWidget(new QLabel(QStringLiteral("Isotopic ratio"), this), 0, 0);
    cbIsotope_ = new QComboBox(this);
    cbIsotope_->setObjectName("cbIsotope");
    cbIsotope_->setMinimumContentsLength(10);
    grid->addWidget(cbIsotope_, 1, 0);

    // The system is asked for at each check and not captured here, so one family serves all five
    // systems.
    boxes_ = new EntryBoxFamily(this, [this](int box, const std::string& text, int KeyCode) {
        return ValidateIsotopeEntry(box, SelectedSystem(), text, KeyCode);
    });
    const char* captions[] = {"Initial magma", "Liquid assimilant", "Solid assimilant"};
    for (int b = 1; b <= 3; ++b) {
        auto* label = new QLabel(QString::fromLatin1(captions[b - 1]), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("tbInput%1").arg(b));
        box->setFixedWidth(100);
        box->setAlignment(Qt::AlignRight);
        label->setBuddy(box);
        grid->addWidget(label, 0, b);
        grid->addWidget(box, 1, b);
        boxes_->Add(b, box);
    }
    top->addLayout(grid);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName("cmdOK");
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(cmdOK_);
    top->addLayout(okRow);

    connect(cbIsotope_, &QComboBox::currentIndexChanged, this, [this] { UpdateDisplay(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { hide(); });

    {
        // The first item added makes the combo box select it, which would signal a change.
        // Blocking that leaves the single explicit refresh below to fill the boxes.
        QSignalBlocker block(cbIsotope_);
        cbIsotope_->clear();
        for (int s = 0; s <= 4; ++s) cbIsotope_->addItem(QString::fromStdString(IsotopeName(s)));
        cbIsotope_->setCurrentIndex(0);
    }
    UpdateDisplay();
}

int IsotopeSetup::SelectedSystem() const {
    // A system is always selected.
    int s = cbIsotope_->currentIndex();
    // Qt reports -1 when nothing is selected; 0 keeps the table index valid.
    return s < 0 ? 0 : s;
}

QLineEdit* IsotopeSetup::tbInput(int box) const { return boxes_->Box(box); }

void IsotopeSetup::UpdateDisplay() {
    int s = SelectedSystem();
    // setText clears the modified flag, so a stored 0.12345678 shown as 0.123457 keeps its full
    // value unless the user edits the box.
    for (int b = 1; b <= 3; ++b) boxes_->Box(b)->setText(QString::fromStdString(IsotopeText(b, s)));
}

void IsotopeSetup::setVisible(bool visible) {
    // Must run first: Qt picks the default button during this call, and clearing it beforehand
    // would be undone.
    QDialog::setVisible(visible);
    // Showing a dialog without a default button makes its first button the
    // default; a focused button still takes Enter for itself.
    if (visible)
        for (QPushButton* b : findChildren<QPushButton*>())
            if (!b->hasFocus()) b->setDefault(false);
}

// Esc goes through the OK button instead of QDialog::reject, so both ways of closing share one
// path.
void IsotopeSetup::reject() { PressFromKeyboard(cmdOK_); }

}  // namespace orva
