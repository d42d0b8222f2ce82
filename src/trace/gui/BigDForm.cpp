/*
 * Builds the BigD set-up window and carries its clicks to the routines that hold the rules. The
 * window keeps no option values: Boxes() reads the check boxes into a copy, the shared routine
 * changes the copy and BigDOption, and setBoxes() writes the copy back. TiO2 entries go through an
 * EntryBoxFamily, which validates and stores them. After a click or a refresh the TiO2 boxes are
 * recoloured last, since their colour is read from the stored options. OK and Esc both hide the
 * window only if the TiO2 check passes.
 */
#include "trace/gui/BigDForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "common/TraceTables.h"
#include "common/gui/WindowKeys.h"
#include "trace/gui/EntryBoxForm.h"
#include "trace/gui/PartitionCoefsForm.h"
#include "trace/gui/TraceDialogs.h"

namespace orva {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Sets the colour for all three palette groups; otherwise the box would change colour when the
// window loses activation or the box is disabled.
void setBase(QLineEdit* box, const QColor& c) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Active, QPalette::Base, c);
    pal.setColor(QPalette::Inactive, QPalette::Base, c);
    pal.setColor(QPalette::Disabled, QPalette::Base, c);
    box->setPalette(pal);
}

// Splits a 0xRRGGBB number into its bytes: 0xC0C0C0 gives 192, 192, 192.
QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

QLabel* heading(const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

}  // namespace

// CustomizeWindowHint with only the title hint leaves out the close button, so OK and Esc are the
// regular ways out.
BigDform::BigDform(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("BigDform");
    setWindowTitle(QStringLiteral("Setup BigD ....."));
    setModal(false);

    auto* top = new QVBoxLayout(this);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* label1 = new QLabel(
        QStringLiteral("This window sets up the options for calculating distribution coefficients with the BigD "
                       "model (Nielsen, 1992). Note that ORVA only calculates simple endmember mineral components "
                       "used in the the BigD routine."),
        this);
    label1->setObjectName("Label1");
    label1->setWordWrap(true);
    label1->setFixedWidth(440);
    top->addWidget(label1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    auto* label4 = heading("Use BigD for selected minerals", this);
    auto* label2 = heading("Calculate Ti  in pyroxene (best for low P assemblages)", this);
    auto* label3 =
        heading("Calculate Sc, Y and REE based on entered TiO2 content of pyroxene (best for high P assemblages)", this);
    // Each heading as high as its wrapped lines need at its width (the grid
    // does not ask a heading that spans two columns).
    const std::pair<QLabel*, int> headings[] = {{label4, 110}, {label2, 120}, {label3, 180}};
    for (const auto& [label, width] : headings) {
        label->setFixedWidth(width);
        label->setMinimumHeight(label->heightForWidth(width));
    }
    grid->addWidget(label4, 0, 0);
    grid->addWidget(label2, 0, 1);
    grid->addWidget(label3, 0, 2, 1, 2);

    // Entry 0 is unused so that the mineral's index equals its option number. Only boxes 1 to 8
    // have captions; 9 to 14 get their meaning from row and column.
    static const char* const minerals[9] = {nullptr,       "Oli&vine",  "&Plagioclase", "O&rthopyroxene",
                                            "Pi&geonite",  "&Augite",   "&Ilmentite",   "&Magnetite",
                                            "Apa&tite"};
    // Grid row of each mineral box: the pyroxenes between the two lines.
    static const int mineralRow[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 1; i <= NBigDOptions; ++i) {
        auto* box = new QCheckBox(i <= 8 ? QString::fromUtf8(minerals[i]) : QString(), this);
        box->setObjectName(QStringLiteral("chkOption%1").arg(i));
        chkOption_[i] = box;
        if (!BigDBoxEnabled(i)) {
            // No pigeonite in the model: shown grey until the first refresh.
            box->setEnabled(false);
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        }
        // The clicked signal comes from a user's click and not from setCheckState, so boxes set by
        // the program do not run the click handler again.
        connect(box, &QCheckBox::clicked, this, [this, i] { chkOption_Click(i); });
        if (i <= 8) {
            grid->addWidget(box, mineralRow[i], 0);
        } else {
            // 9/10 orthopyroxene, 11/12 pigeonite, 13/14 augite.
            int row = 4 + (i - 9) / 2;
            // Odd numbers land in column 1 and even ones in column 2. Box 13 gives row 4 + 4 / 2 =
            // 6, column 1, and box 14 gives 4 + 5 / 2 = 6, column 2: the augite row.
            grid->addWidget(box, row, 1 + (i - 9) % 2, Qt::AlignHCenter);
        }
    }
    // The lines take rows 3 and 7, which the mineral rows skip, and so enclose the pyroxenes in
    // rows 4 to 6.
    grid->addWidget(rule(this), 3, 0, 1, 4);
    grid->addWidget(rule(this), 7, 0, 1, 4);

    tiBoxes_ = new EntryBoxFamily(this, [](int i, const std::string& text, int KeyCode) {
        return ValidateTiO2Entry(i, text, KeyCode);
    });
    for (int i = 1; i <= 3; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtbxTi%1").arg(i));
        box->setFixedWidth(60);
        box->setAlignment(Qt::AlignRight);
        grid->addWidget(box, 3 + i, 3);
        // Box 2 stays out of the family because ValidateTiO2Entry faults on its number. With only
        // 1 and 3 in the family, Enter in an unedited box 1 also goes straight to box 3.
        if (i == 2) {
            box->setEnabled(false);
            setBase(box, palette().color(QPalette::Window));
            txtbxTi2_ = box;
        } else {
            tiBoxes_->Add(i, box);
        }
    }
    tiBoxes_->Box(1)->setToolTip(QStringLiteral("Enter typical opx TiO2 content"));
    tiBoxes_->Box(3)->setToolTip(QStringLiteral("Enter typical cpx TiO2 content"));
    top->addLayout(grid);

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName("cmdOK");
    // Enter on a check box therefore presses OK, while Enter in a TiO2 box is consumed by the
    // family.
    cmdOK_->setDefault(true);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(cmdOK_);
    okRow->addStretch(1);
    top->addLayout(okRow);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Needs all three boxes in place. setText also clears the modified flag, so a box that is
    // merely visited is not validated and its stored value is not replaced by the rounded display
    // text.
    for (int i = 1; i <= 3; ++i) txtbxTi(i)->setText(qs(TiO2Text(i)));
    colourTiO2Boxes();
}

QCheckBox* BigDform::chkOption(int i) const { return chkOption_[i]; }

// Box 2 has its own pointer because the family would return null for it.
QLineEdit* BigDform::txtbxTi(int i) const { return i == 2 ? txtbxTi2_ : tiBoxes_->Box(i); }

BigDBoxes BigDform::Boxes() const {
    BigDBoxes boxes;
    for (int i = 1; i <= NBigDOptions; ++i) {
        switch (chkOption_[i]->checkState()) {
            case Qt::Checked: boxes(i) = BoxCheck::Ticked; break;
            case Qt::PartiallyChecked: boxes(i) = BoxCheck::Indeterminate; break;
            default: boxes(i) = BoxCheck::Clear; break;
        }
    }
    return boxes;
}

void BigDform::setBoxes(const BigDBoxes& boxes) {
    for (int i = 1; i <= NBigDOptions; ++i) {
        // Keeps state-change signals from going out while the boxes are being set one by one, when
        // a pair may briefly show both or neither ticked.
        QSignalBlocker block(chkOption_[i]);
        Qt::CheckState s = boxes(i) == BoxCheck::Ticked ? Qt::Checked
                           : boxes(i) == BoxCheck::Indeterminate ? Qt::PartiallyChecked
                                                        : Qt::Unchecked;
        chkOption_[i]->setCheckState(s);
    }
}

void BigDform::colourTiO2Boxes() {
    // Box 2 is left out and keeps the window colour it got in the constructor.
    for (int i : {1, 3}) setBase(txtbxTi(i), rgb(TiO2BoxWhite(i) ? TiO2White : TiO2Grey));
}

// Text typed but not yet accepted is overwritten by the stored value.
void BigDform::UpdateDisplay() {
    setBoxes(BigDBoxesFromOptions());
    for (int i = 1; i <= 3; ++i) txtbxTi(i)->setText(qs(TiO2Text(i)));
    colourTiO2Boxes();
}

void BigDform::chkOption_Click(int i) {
    // Qt has already changed the clicked box when this runs, so the copy holds its new state, as
    // BigDOptionClick expects. Ticking box 10, for example, unticks 9 in the copy and turns TiO2
    // box 1 white.
    BigDBoxes boxes = Boxes();
    BigDOptionClick(i, boxes);
    setBoxes(boxes);
    colourTiO2Boxes();
}

// The qualifier is needed: the member hides the free function of the same name.
void BigDform::CheckInput(int& Cancel) { orva::CheckInput(Boxes(), Cancel); }

void BigDform::Form_Unload(int& Cancel) { CheckInput(Cancel); }

void BigDform::reject() {
    ActFromKeyboard(this, [this] {
        int Cancel = 0;
        CheckInput(Cancel);
        // Hides instead of calling QDialog::reject, so the window object and its boxes remain for
        // the next opening.
        if (Cancel == 0) hide();
    });
}

void BigDform::cmdOK_Click() {
    // Must come before the refresh below, because the preview may change the coefficients that the
    // other dialog shows. That refresh happens even when the check cancels.
    int Cancel = BigDOkCommand(Boxes());
    PartitionCoefsDialog().UpdateDisplay();
    // A missing TiO2 content keeps the window open for the user to enter it.
    if (Cancel == 0) hide();
}

}  // namespace orva
