/*
 * Runs a window that shows one of three sets of concentrations in a single grid of boxes. The
 * checked radio button is the shared state: SelectedSet turns it into a TraceSet, which
 * UpdateDisplay uses to fill the boxes and the validator uses to place an entry. Switching the
 * button or copying the initial liquid's values ends in UpdateDisplay, so the boxes follow the
 * stored values.
 */
#include "trace/gui/TraceForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/gui/WindowKeys.h"
#include "trace/gui/EntryBoxForm.h"
#include "trace/gui/TraceElementGrid.h"

namespace orva {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TraceForm::TraceForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TraceForm");
    setWindowTitle(QStringLiteral("Trace Elements"));
    setModal(false);

    auto* top = new QVBoxLayout(this);
    // The window always takes its layout's size hint, so a row that vanished would change its
    // height; the copy button therefore retains its space when hidden.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QGroupBox(QStringLiteral("Trace element concentrations"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* instruction = new QLabel(QStringLiteral("Select the initial liquid, the solid assimilant, or the liquid "
                                                  "assimilant to enter or edit trace element concentrations"),
                                   frame);
    instruction->setWordWrap(true);
    frameLayout->addWidget(instruction);

    auto* options = new QHBoxLayout;
    // The three buttons share one parent, which makes them mutually exclusive without a button
    // group.
    auto option = [frame, options](const char* caption, const char* name) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), frame);
        b->setObjectName(QString::fromLatin1(name));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        options->addWidget(b);
        return b;
    };
    optLiquid_ = option("&Initial Liquid", "optLiquid");
    optAsLiq_ = option("&Liquid Assimilant", "optAsLiq");
    optAsSol_ = option("&Solid Assimilant", "optAsSol");
    options->addStretch(1);
    frameLayout->addLayout(options);

    // SelectedSet is asked at each validation, so one family of boxes serves all three sets.
    boxes_ = new EntryBoxFamily(this, [this](int i, const std::string& text, int KeyCode) {
        return ValidateTraceEntry(SelectedSet(), i, text, KeyCode);
    });
    frameLayout->addLayout(NewTraceElementGrid(frame, boxes_, lblTrace_));

    cmdUseInitial_ = new QPushButton(QStringLiteral("&Use Inital Liquid Values"), frame);
    cmdUseInitial_->setObjectName("cmdUseInitial");
    auto* copyRow = new QHBoxLayout;
    copyRow->addStretch(1);
    copyRow->addWidget(cmdUseInitial_);
    frameLayout->addLayout(copyRow);
    top->addWidget(frame);

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName("cmdOK");
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(cmdOK_);
    top->addLayout(okRow);

    // A switch emits toggled twice, once for the button going off and once for the one going on.
    // Acting only on the latter refreshes the boxes once.
    for (QRadioButton* b : {optLiquid_, optAsLiq_, optAsSol_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) UpdateDisplay();
        });
    connect(cmdUseInitial_, &QPushButton::clicked, this, [this] {
        UseInitialLiquidValues();
        UpdateDisplay();
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { hide(); });

    // The copy button's row keeps its place while the button is hidden.
    QSizePolicy keep = cmdUseInitial_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdUseInitial_->setSizePolicy(keep);

    // This check already fires toggled and so runs UpdateDisplay, which touches the boxes and the
    // copy button; it has to stay below their creation.
    optLiquid_->setChecked(true);
    CaptionLabels();
    UpdateDisplay();
}

// The initial liquid is the fallback, so there is a valid set even while no button is checked.
TraceSet TraceForm::SelectedSet() const {
    if (optAsLiq_->isChecked()) return TraceSet::LiquidAssimilant;
    if (optAsSol_->isChecked()) return TraceSet::SolidAssimilant;
    return TraceSet::InitialLiquid;
}

QLineEdit* TraceForm::tbInput(int i) const { return boxes_->Box(i); }

void TraceForm::CaptionLabels() {
    CaptionTraceLabels(lblTrace_);
}

void TraceForm::UpdateDisplay() {
    TraceSet set = SelectedSet();
    for (int i = 1; i <= NTraceElements; ++i) boxes_->Box(i)->setText(qs(TraceText(set, i)));
    cmdUseInitial_->setVisible(set == TraceSet::LiquidAssimilant);
}

// The base call comes first because it is what picks a default button; clearing earlier would be
// undone. Both show() and hide() pass through here, and hiding needs no clearing.
void TraceForm::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing a dialog without a default button makes its first button the
    // default; a focused button still takes Enter for itself.
    if (visible)
        for (QPushButton* b : findChildren<QPushButton*>())
            if (!b->hasFocus()) b->setDefault(false);
}

// The base reject is bypassed, so Esc ends in the OK button's hide() and emits no rejected signal
// here.
void TraceForm::reject() { PressFromKeyboard(cmdOK_); }

}  // namespace orva
