/*
 * Ties a grid of tick boxes to the shared PhaseExcluded flags in both directions. UpdateDisplay
 * copies flags to boxes, and Check_Click copies a clicked box back and enforces the mineral
 * groups. While RunActive is set the boxes alone carry the change: waiting_ then stops
 * UpdateDisplay from overwriting them until writeExclusions, queued once through WhenIdle, copies
 * them to the flags. Either way onExclusionsChanged is called after the flags are written.
 */
#include "app/gui/ExcludeForm.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "app/DeferredChanges.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/RunOptions.h"

namespace orva {

namespace {

// Indexed by phase number, which starts at 1, so slot 0 is unused; the order must match the phase
// constants.
const char* const kCaptions[NPhaseTypes + 1] = {
    nullptr,
    "Olivine (ol)",        "Plagioclase (pl)",     "K-Feldspar (af)",        "Orthopyroxene (xen)",
    "Clinopyroxene (cpx)", "Rhomb Oxide (rox)",    "Spinel (sp)",            "Nepheline ss (ne)",
    "Leucite ss (lc)",     "Melilite (mel)",       "Garnet (gnt)",           "Hm-Ilm (rox)",
    "Mt-Usp (mt)",         "Nepheline (ne)",       "Leucite (lc)",           "Silica (qtz, trd, crs)",
    "Ilmenite (ilm)",      "Biotite (bt)",         "Cummingtonite (hb)",     "Aenigmatite (ae)",
    "Rutile (rut)",        "Sphene (sph)",         "Kalsilite (kal)",        "Whitlockite (wkt)",
    "Apatite (ap)",        "Corundum (cor)",       "Perovskite (per)",       "Muscovite (mus)",
    "Gas (gas)",           "Troilite (tro)",       "Pyrrhotite (po)",        "Pyrite (py)",
    "Sulfide Liquid (ISL)", "Graphite (C)",        "Calcite (cc)",           "Dolomite (dolo)",
    "Anhydrite (anhy)",    "Immiscible Liquid (lq2)",
};

// Alternative models of the same minerals: at most one member of a group may
// be allowed at a time. The partners of p, in the group's order.
std::vector<int> partnersOf(int p) {
    // A phase outside both groups gives an empty list. RhombOxidePhase gives {HemIlmPhase,
    // IlmenitePhase}.
    static const std::vector<int> spinels = {SpinelPhase, MtUspPhase};
    static const std::vector<int> rhombs = {RhombOxidePhase, HemIlmPhase, IlmenitePhase};
    const std::vector<int>* group = nullptr;
    if (p == SpinelPhase || p == MtUspPhase) group = &spinels;
    if (p == RhombOxidePhase || p == HemIlmPhase || p == IlmenitePhase) group = &rhombs;
    std::vector<int> out;
    if (group)
        for (int q : *group)
            if (q != p) out.push_back(q);
    return out;
}

// These two phases keep a disabled box, and this form never writes their flags.
bool alwaysExcluded(int p) { return p == NephelineSSPhase || p == LeuciteSSPhase; }

// Three columns of 13 rows give 39 places for the 38 phases.
constexpr int kRows = 13;
constexpr int kColumnWidth = 196, kRowHeight = 22;

}  // namespace

ExcludeForm::ExcludeForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("ExcludeForm");
    setWindowTitle(QStringLiteral("Excluded Phases"));
    setModal(false);

    auto* frame = new QGroupBox(QStringLiteral("Excluded Phases"), this);
    frame->setGeometry(8, 6, 3 * kColumnWidth + 24, kRows * kRowHeight + 62);
    auto* line = new QLabel(
        QStringLiteral("---   Checked phases will NOT be allowed to precipitate from the liquid   ---"), frame);
    QFont bold = line->font();
    bold.setBold(true);
    line->setFont(bold);
    line->setAlignment(Qt::AlignCenter);
    line->setGeometry(8, 22, 3 * kColumnWidth + 8, 20);

    for (int p = 1; p <= NPhaseTypes; ++p) {
        auto* box = new QCheckBox(QString::fromUtf8(kCaptions[p]), frame);
        box->setObjectName(QStringLiteral("Check%1").arg(p));
        // Fills column by column: p = 13 is column 0, row 12; p = 14 is column 1, row 0; p = 38 is
        // column 2, row 11.
        const int column = (p - 1) / kRows, row = (p - 1) % kRows;
        box->setGeometry(14 + column * kColumnWidth, 50 + row * kRowHeight, kColumnWidth - 6, kRowHeight - 2);
        if (alwaysExcluded(p)) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
            box->setEnabled(false);
        }
        // Uses clicked, which setChecked does not emit, so refreshing the boxes from the flags
        // never runs the click handler.
        connect(box, &QCheckBox::clicked, this, [this, p] { Check_Click(p); });
        check_[p] = box;
    }

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    command1_->setObjectName("Command1");
    command1_->setDefault(true);
    command1_->setAutoDefault(true);
    // right() is the last pixel inside the frame, 619 here, so adding 9 leaves the same 8 pixel
    // margin as on the left.
    const int w = frame->geometry().right() + 9;
    command1_->setGeometry((w - 90) / 2, frame->geometry().bottom() + 10, 90, 28);
    connect(command1_, &QPushButton::clicked, this, [this] { hide(); });
    setFixedSize(w, command1_->geometry().bottom() + 10);
}

void ExcludeForm::UpdateDisplay() {
    if (waiting_) return;
    for (int p = 1; p <= NPhaseTypes; ++p) check_[p]->setChecked(PhaseExcluded(p));
    // The loop above has set these two boxes to a plain ticked or unticked state, so the third
    // state has to be restored after it.
    for (int p : {NephelineSSPhase, LeuciteSSPhase}) check_[p]->setCheckState(Qt::PartiallyChecked);
}

// Expects the box to hold its new state already; it reads the box and does not toggle it.
void ExcludeForm::Check_Click(int p) {
    if (alwaysExcluded(p)) return;
    const bool running = RunActive;
    if (!running) PhaseExcluded(p) = check_[p]->isChecked();
    // Allowing one member of a group excludes the others that were allowed;
    // excluding one never changes its partners.
    for (int q : partnersOf(p)) {
        if (!check_[p]->isChecked() && !check_[q]->isChecked()) {
            // Ticking q before the nested call ends the recursion, since that call finds its own
            // box ticked and changes no partner. If rhomb oxide is allowed and the user clears
            // ilmenite, rhomb oxide is ticked and its flag written by the nested call.
            check_[q]->setChecked(true);
            Check_Click(q);
        }
    }
    if (running) {
        // The engine may be in the middle of an equilibrium: the boxes hold
        // the change until it has ended.
        if (!waiting_) {
            // Later clicks in the same wait, nested ones included, only change boxes; the one
            // queued call picks them all up.
            waiting_ = true;
            // The form may be deleted before the callback runs; the pointer is then null and
            // nothing is written.
            QPointer<ExcludeForm> self(this);
            WhenIdle([self] {
                if (self) self->writeExclusions();
            });
        }
        return;
    }
    if (onExclusionsChanged) onExclusionsChanged();
}

void ExcludeForm::writeExclusions() {
    // Cleared before the callback below, so that a refresh made from it is not turned away.
    waiting_ = false;
    for (int p = 1; p <= NPhaseTypes; ++p)
        if (!alwaysExcluded(p)) PhaseExcluded(p) = check_[p]->isChecked();
    if (onExclusionsChanged) onExclusionsChanged();
}

}  // namespace orva
