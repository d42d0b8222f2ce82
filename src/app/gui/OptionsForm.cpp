/*
 * Builds the activity-model dialog and moves its choices between the controls and the program-wide
 * tables. UpdateDisplay fills the controls from IdealModel and PyxModel, and ticking boxes or
 * pressing Use Default then changes the controls alone. OK copies the controls into a ModelChoice,
 * which storeChoice writes to the tables when WhenIdle runs it, rebuilding the constants last. The
 * two phase lists at the top drive the loops, so a phase given a box also needs a caption, a help
 * text and a place in the storing step. Right clicks reach the help texts through an event filter
 * installed on the controls that offer a choice.
 */
#include "app/gui/OptionsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>

#include "app/DeferredChanges.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/Host.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"

namespace orva {

namespace {

// The phases with a choice of model, in the order of their boxes; olivine's
// box only shows that it has none.
constexpr std::array<int, 8> kPhaseBoxes = {OlivinePhase, PlagioclasePhase, GarnetPhase, RhombOxidePhase,
                                             HemIlmPhase,  SpinelPhase,      MtUspPhase,  GasPhase};
// The phases whose box sets IdealModel directly (the feldspars' box, on the
// plagioclase, sets both feldspars).
constexpr std::array<int, 6> kDirectBoxes = {RhombOxidePhase, SpinelPhase, GarnetPhase,
                                             HemIlmPhase,     MtUspPhase,  GasPhase};

const char* boxCaption(int i) {
    switch (i) {
        case OlivinePhase: return "Olivine";
        case PlagioclasePhase: return "Feldspars";
        case GarnetPhase: return "Garnet";
        case RhombOxidePhase: return "Rhombohedral Oxide";
        case HemIlmPhase: return "Hem - Ilm";
        case SpinelPhase: return "Spinel";
        case MtUspPhase: return "Mt - Usp";
        case GasPhase: return "Gas";
    }
    return "";
}

// An empty result means there is nothing to explain, and the event filter then lets the click
// through. Olivine has no case here because its box offers no choice.
std::string boxHelp(int i) {
    switch (i) {
        case PlagioclasePhase:
            return std::string("If checked, plagioclase uses a 2 component(an-ab) activity model, Kspar a one "
                               "component (or) activity model.") +
                   CRLF + "  If unchecked, Plagioclase and Kspar are both three component (an-ab-or)." + CRLF +
                   "  Activity model = Elkins & Grove, 1990";
        case RhombOxidePhase:
            return std::string("If checked rhombohedral oxide uses a 4 component ideal activity model.") + CRLF +
                   "  If unchecked, rhombohedral oxide uses the 4 component model of Sack and Ghiorso.";
        case SpinelPhase:
            return std::string("If checked, spinel uses an ideal 8 component activity model.") + CRLF +
                   "  If unchecked, spinel uses the 8 component model of Sack and Ghiorso.";
        case GarnetPhase:
            return std::string("If checked, garnet uses an ideal 3 component (gr-py-alm) activity model.") + CRLF +
                   "  If unchecked, garnet uses the 3 component(gr-py-alm) model of Ganguly et al. 1996.";
        case HemIlmPhase:
            return std::string("If checked rhombohedral oxide uses a 2 component (hem-ilm) ideal activity model.") +
                   CRLF + "  If unchecked, rhopmbohedral oxide uses the 2 component (hem-ilm) model of Sack and Ghiorso.";
        case MtUspPhase:
            return std::string("If checked, spinel uses an ideal 2 component (mt-usp) activity model.") + CRLF +
                   "  If unchecked, spinel uses the 2 component (mt-usp) model of Sack and Ghiorso.";
        case GasPhase:
            return std::string("If checked, gas uses a 3 component (H2O-CO2-H2S) activity model.") + CRLF +
                   "  If unchecked, gas uses a 6 component (H2O-CO2-H2S-CO-SO2-CH4) activity model." + CRLF +
                   "  For both, endmembers use EOS of Dual et al., mixing is otherwise ideal.";
    }
    return {};
}

std::string pyxHelp(int i) {
    switch (i) {
        case 1:
            return std::string("If checked, opx uses 3 componet (en-fs-CaCr) based on 2 component (en-fs) activity "
                               "model") +
                   CRLF + "of Sack & Ghiorso, 1989, and cpx uses a 2 component(di-hd) ideal activity model.";
        case 2: return "Opx and cpx use the quadrilateral component (en-fs-di-hd) activity model of Sack & Ghiorso, 1989";
        case 3: return "Opx and cpx use the eight component activity model of Sack & Ghiorso, 1989";
    }
    return {};
}

// Both palette roles are set so that the caption takes the colour whichever of the two the
// widget's style draws it with.
void setCaptionColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

// The choices read from the dialog by OK.
struct ModelChoice {
    // Matches the radio button index and the PyxModel value, 1 to 3.
    int pyxModel = 1;
    bool feldspars = false;
    // Indexed by phase number, hence GasPhase + 1 slots; only the phases in kDirectBoxes are
    // filled and read.
    std::array<bool, GasPhase + 1> direct{};  // by phase
};

// One pyroxene choice sets three values: pyxModel 1 gives PyxModel 1 with the high-calcium flag
// true, while 2 or 3 gives that number with the flag false. The low-calcium flag is false in all
// three cases. The single feldspar tick goes to both plagioclase and alkali feldspar, which is why
// plagioclase is not in kDirectBoxes.
void storeChoice(const ModelChoice& c) {
    PyxModel = c.pyxModel;
    IdealModel(LowCaPyroxenePhase) = false;
    IdealModel(HiCaPyroxenePhase) = c.pyxModel == 1;
    IdealModel(PlagioclasePhase) = c.feldspars;
    IdealModel(AlkaliFeldsparPhase) = c.feldspars;
    for (int i : kDirectBoxes) IdealModel(i) = c.direct[static_cast<std::size_t>(i)];
    IdealModel(OlivinePhase) = false;
    // Comes last because the component tables are derived from the flags and PyxModel set above;
    // called earlier, it would work from the previous choice.
    orva::UpdatePhaseConstants();
}

}  // namespace

// CustomizeWindowHint with only the title hint drops the default title-bar buttons, so the dialog
// is left through OK, Cancel or Esc.
OptionsForm::OptionsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("OptionsForm");
    setWindowTitle(QStringLiteral("Mineral Activity Options"));
    // Being modeless, the dialog can be open and its OK pressed while a computation is yielding,
    // which is why cmdOK_Click defers the storing.
    setModal(false);

    auto* frame1 = new QGroupBox(QStringLiteral("Activity Models"), this);
    frame1->setObjectName("Frame1");
    frame1->setGeometry(8, 6, 484, 290);

    auto* label1 = new QLabel(QStringLiteral("Checked phases will use a simple solid solution model"), frame1);
    label1->setObjectName("Label1");
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    label1->setGeometry(12, 20, 460, 20);

    // Rows are 24 pixels apart: the first box is at y = 46 and the eighth at 46 + 7 * 24 = 214,
    // ending at 236 inside the 290-pixel frame. Another phase in kPhaseBoxes takes the next row.
    int y = 46;
    for (int i : kPhaseBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(boxCaption(i)), frame1);
        box->setObjectName(QStringLiteral("chkPhase%1").arg(i));
        box->setGeometry(18, y, 190, 22);
        y += 24;
        // Olivine's box is disabled and gets no event filter, so it can be neither changed nor
        // asked for help.
        if (i == 1) {
            box->setEnabled(false);
            box->setToolTip(QStringLiteral("This phase uses a fixed activity model: no options."));
        } else {
            box->setToolTip(QStringLiteral("Check to use a simple solid solution model for this phase."));
            box->installEventFilter(this);
        }
        // Stored by phase number, so the slots of phases without a box stay null; loops over the
        // boxes must go through kPhaseBoxes.
        chkPhase_[i] = box;
    }

    auto* frame2 = new QGroupBox(QStringLiteral("Pyroxenes"), frame1);
    frame2->setObjectName("Frame2");
    frame2->setGeometry(230, 50, 240, 104);
    // The group keeps the three buttons exclusive, so checking one clears the others. Index 0 of
    // the captions and of optPyx_ is unused, which lets the button index equal the PyxModel value.
    auto* pyxGroup = new QButtonGroup(this);
    const char* const pyxCaptions[4] = {nullptr, "Simple", "Quadrilateral Components", "8 Components"};
    for (int i = 1; i <= 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(pyxCaptions[i]), frame2);
        b->setObjectName(QStringLiteral("optPyx%1").arg(i));
        b->setGeometry(14, 22 + (i - 1) * 26, 216, 22);
        b->installEventFilter(this);
        pyxGroup->addButton(b, i);
        optPyx_[i] = b;
    }

    auto* label10 = new QLabel(
        QStringLiteral("Right-click on mineral to see details of solid solution options.  Those in RED are phases "
                       "currently excluded from precipitating.  Those not shown use ideal activity models."),
        frame1);
    label10->setObjectName("Label10");
    label10->setWordWrap(true);
    label10->setAlignment(Qt::AlignCenter);
    label10->setGeometry(230, 170, 240, 100);

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdOK_->setGeometry(40, 306, 110, 28);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName("cmdCancel");
    cmdCancel_->setGeometry(195, 306, 110, 28);
    cmdDefault_ = new QPushButton(QStringLiteral("Use &Default"), this);
    cmdDefault_->setObjectName("cmdDefault");
    cmdDefault_->setToolTip(QStringLiteral("Resets solid solution models to default values."));
    cmdDefault_->setGeometry(350, 306, 110, 28);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDefault_, &QPushButton::clicked, this, [this] { DefaultPhaseActivity(); });
    setFixedSize(500, 344);

    // Must follow the creation of the boxes and radio buttons, since it dereferences them without
    // a null check.
    UpdateDisplay();
}

// The range check protects the array access; a number in range but without a box, such as 3, still
// yields nullptr from its empty slot.
QCheckBox* OptionsForm::chkPhase(int i) const { return i >= 1 && i <= GasPhase ? chkPhase_[i] : nullptr; }

void OptionsForm::UpdateDisplay() {
    // PyxModel is used as an index just below, where slot 0 holds no button and 4 is past the end.
    // The correction is written to PyxModel itself, not just to the display: a stored 0 becomes 1.
    if (PyxModel < 1 || PyxModel > 3) PyxModel = 1;
    optPyx_[PyxModel]->setChecked(true);
    for (int i : kPhaseBoxes)
        if (i != OlivinePhase) chkPhase_[i]->setChecked(IdealModel(i));
    // Olivine is included here, unlike in the loop above, because it can be excluded even though
    // its model is fixed. The colours are as of this call, so a later change of exclusions shows
    // at the next one.
    for (int i : kPhaseBoxes)
        setCaptionColour(chkPhase_[i], PhaseExcluded(i) ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

// The default is the simple model throughout: the seven selectable boxes ticked and pyroxene model
// 1.
void OptionsForm::DefaultPhaseActivity() {
    for (int i : kPhaseBoxes)
        if (i != OlivinePhase) chkPhase_[i]->setChecked(true);
    optPyx_[1]->setChecked(true);
}

// The orva:: qualifier selects the free function; without it the name would resolve to this
// member, which would call itself endlessly.
void OptionsForm::UpdatePhaseConstants() { orva::UpdatePhaseConstants(); }

// The controls are read now, into a value the lambda copies, because the storing may run after the
// dialog is hidden and its controls have changed. The pyroxene model stays 1 if no radio button is
// checked.
void OptionsForm::cmdOK_Click() {
    ModelChoice c;
    c.pyxModel = 1;
    for (int i = 1; i <= 3; ++i)
        if (optPyx_[i]->isChecked()) {
            c.pyxModel = i;
            break;
        }
    c.feldspars = chkPhase_[PlagioclasePhase]->isChecked();
    for (int i : kDirectBoxes) c.direct[static_cast<std::size_t>(i)] = chkPhase_[i]->isChecked();
    // During a run or a search the engine reads these tables between its
    // yields; the choice is stored once it has ended.
    WhenIdle([c] { storeChoice(c); });
    hide();
}

// Hiding leaves the controls as the user last set them; UpdateDisplay brings them back to the
// stored values.
void OptionsForm::cmdCancel_Click() { hide(); }

bool OptionsForm::eventFilter(QObject* watched, QEvent* event) {
    // The type test comes first because the cast to QMouseEvent is valid only for mouse events.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        std::string help;
        for (int i = 1; i <= 3; ++i)
            if (watched == optPyx_[i]) help = pyxHelp(i);
        for (int i : kPhaseBoxes)
            if (watched == chkPhase_[i] && chkPhase_[i]->isEnabled()) help = boxHelp(i);
        // Returning true consumes the right click once its help has been shown. Left clicks, other
        // events and controls without help go on to the base class, so ticking works as usual.
        if (!help.empty()) {
            MsgBox(help, MsgButtons::OK, MsgIcon::None);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orva
