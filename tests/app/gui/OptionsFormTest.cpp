// The phase activity-model dialog offscreen: OK stores the choices and
// rebuilds the component tables, Cancel and Use Default store nothing, the
// right-click help texts, and a choice made during a computation stored when
// it ends.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>

#include "app/DeferredChanges.h"
#include "app/gui/FormTestSupport.h"
#include "app/gui/OptionsForm.h"
#include "app/inputs/Startup.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "database/PhaseOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

// Drives one OptionsForm through its controls and reads the outcome from the shared run options
// and phase tables, not from the form. SetUp puts those globals into a known state before it
// builds the form, since each test compares against them. UpdateDisplay carries the stored options
// into the controls and OK carries the controls back, rebuilding the component counts. While a
// computation is held, OK only queues its change, and ApplyDeferredChanges stores it once the hold
// is gone.
class OptionsFormTest : public test::CleanState {
protected:
    // Qt needs its application object before the first widget is constructed, and this runs before
    // the suite's first SetUp.
    static void SetUpTestSuite() { test::application(); }
    void SetUp() override {
        test::CleanState::SetUp();
        // Clears the queue so that a choice left pending by an earlier test cannot be applied to
        // the tables loaded next.
        DropDeferredChanges();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        // The defaults of a fresh start: every phase simple, simple pyroxenes.
        for (int p = 1; p <= 38; ++p) IdealModel(p) = true;
        IdealModel(OlivinePhase) = IdealModel(LowCaPyroxenePhase) = false;
        PyxModel = 1;
        // Setting PyxModel and the flags does not change the component counts by itself; this call
        // derives NComponents from them, so it must follow the assignments.
        UpdatePhaseConstants();
        form = std::make_unique<OptionsForm>();
    }
    void TearDown() override {
        // The form goes first, so that it does not outlive the state the next two calls clean up.
        form.reset();
        DropDeferredChanges();
        test::CleanState::TearDown();
    }
    // sendEvent delivers the press synchronously, so any message it raises is already recorded on
    // return. No release is sent.
    void rightClick(QWidget* w) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
    std::unique_ptr<OptionsForm> form;
};

TEST_F(OptionsFormTest, OkStoresPyroxeneModelAndBoxesAndRebuildsComponents) {
    struct Case {
        int pyx;
        bool feldspars, gas, spinel;
        int plagComponents, kfsComponents, opxComponents, cpxComponents, gasComponents;
    };
    // The rows run in order on one form, each starting from what the previous OK stored. In the
    // last, ticked feldspars give 2 and 1 components, unticked gas gives 6, and pyroxene model 3
    // gives 8 for both pyroxenes.
    const Case cases[] = {
        {1, true, true, true, 2, 1, 3, 2, 3},
        {2, false, false, false, 3, 3, 4, 4, 6},
        {3, true, false, true, 2, 1, 8, 8, 6},
    };
    IdealModel(MelilitePhase) = true;  // a phase without a choice keeps its flag
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pyx);
        form->UpdateDisplay();
        form->optPyx(c.pyx)->click();
        // This one box sets two flags, plagioclase and alkali feldspar, as the checks below show.
        form->chkPhase(2)->setChecked(c.feldspars);
        form->chkPhase(29)->setChecked(c.gas);
        form->chkPhase(7)->setChecked(c.spinel);
        // Without showing the form first, the check that OK hides it would pass even if OK did
        // nothing.
        form->show();
        form->cmdOK()->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(PyxModel, c.pyx);
        // The low-Ca flag stays false under all three models; only the high-Ca flag follows the
        // choice, true for model 1 alone.
        EXPECT_FALSE(IdealModel(LowCaPyroxenePhase));
        EXPECT_EQ(IdealModel(HiCaPyroxenePhase), c.pyx == 1);
        EXPECT_EQ(IdealModel(PlagioclasePhase), c.feldspars);
        EXPECT_EQ(IdealModel(AlkaliFeldsparPhase), c.feldspars);
        EXPECT_EQ(IdealModel(GasPhase), c.gas);
        EXPECT_EQ(IdealModel(SpinelPhase), c.spinel);
        EXPECT_FALSE(IdealModel(OlivinePhase));
        EXPECT_TRUE(IdealModel(MelilitePhase));
        EXPECT_EQ(NComponents(PlagioclasePhase), c.plagComponents);
        EXPECT_EQ(NComponents(AlkaliFeldsparPhase), c.kfsComponents);
        EXPECT_EQ(NComponents(LowCaPyroxenePhase), c.opxComponents);
        EXPECT_EQ(NComponents(HiCaPyroxenePhase), c.cpxComponents);
        EXPECT_EQ(NComponents(GasPhase), c.gasComponents);
    }
}

TEST_F(OptionsFormTest, CancelAndUseDefaultStoreNothing) {
    // The stored state must differ from the defaults, or an unwanted store by Use Default would go
    // unnoticed.
    PyxModel = 2;
    IdealModel(RhombOxidePhase) = false;
    IdealModel(HiCaPyroxenePhase) = false;
    UpdatePhaseConstants();
    form->UpdateDisplay();
    EXPECT_TRUE(form->optPyx(2)->isChecked());
    EXPECT_FALSE(form->chkPhase(6)->isChecked());

    form->cmdDefault()->click();
    EXPECT_TRUE(form->optPyx(1)->isChecked());
    EXPECT_TRUE(form->chkPhase(6)->isChecked());
    form->cmdCancel()->click();
    EXPECT_EQ(PyxModel, 2);
    EXPECT_FALSE(IdealModel(RhombOxidePhase));
    // Model 2 gives 4 components; 3 here would mean the default model had reached the tables.
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 4);
    // The controls keep the unsaved choice until the next refresh.
    EXPECT_TRUE(form->optPyx(1)->isChecked());
    form->UpdateDisplay();
    EXPECT_TRUE(form->optPyx(2)->isChecked());
    EXPECT_FALSE(form->chkPhase(6)->isChecked());

    // Use Default then OK stores the defaults.
    form->cmdDefault()->click();
    form->cmdOK()->click();
    EXPECT_EQ(PyxModel, 1);
    EXPECT_TRUE(IdealModel(RhombOxidePhase));
    EXPECT_TRUE(IdealModel(HiCaPyroxenePhase));
}

TEST_F(OptionsFormTest, DisplayRepairsPyroxeneModelAndMarksExcludedPhasesRed) {
    // Zero matches none of the three radio buttons, so the refresh writes 1 back to the shared
    // option as well as ticking the first button.
    PyxModel = 0;
    PhaseExcluded(SpinelPhase) = true;
    form->UpdateDisplay();
    EXPECT_EQ(PyxModel, 1);
    EXPECT_TRUE(form->optPyx(1)->isChecked());
    EXPECT_EQ(form->chkPhase(7)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(form->chkPhase(13)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_FALSE(form->chkPhase(1)->isEnabled());
    EXPECT_EQ(form->chkPhase(1)->toolTip(), "This phase uses a fixed activity model: no options.");
    EXPECT_EQ(form->chkPhase(11)->toolTip(), "Check to use a simple solid solution model for this phase.");
}

TEST_F(OptionsFormTest, RightClickExplainsEachChoice) {
    struct Case {
        QWidget* control;
        std::string first;  // the message's first line
        int lines;
    };
    // Messages are compared character for character, so a wording change in the form needs the
    // same change here.
    const Case cases[] = {
        {form->optPyx(1), "If checked, opx uses 3 componet (en-fs-CaCr) based on 2 component (en-fs) activity model", 2},
        {form->optPyx(2), "Opx and cpx use the quadrilateral component (en-fs-di-hd) activity model of Sack & Ghiorso, 1989", 1},
        {form->optPyx(3), "Opx and cpx use the eight component activity model of Sack & Ghiorso, 1989", 1},
        {form->chkPhase(2), "If checked, plagioclase uses a 2 component(an-ab) activity model, Kspar a one component (or) activity model.", 3},
        {form->chkPhase(6), "If checked rhombohedral oxide uses a 4 component ideal activity model.", 2},
        {form->chkPhase(7), "If checked, spinel uses an ideal 8 component activity model.", 2},
        {form->chkPhase(11), "If checked, garnet uses an ideal 3 component (gr-py-alm) activity model.", 2},
        {form->chkPhase(12), "If checked rhombohedral oxide uses a 2 component (hem-ilm) ideal activity model.", 2},
        {form->chkPhase(13), "If checked, spinel uses an ideal 2 component (mt-usp) activity model.", 2},
        {form->chkPhase(29), "If checked, gas uses a 3 component (H2O-CO2-H2S) activity model.", 3},
    };
    for (const Case& c : cases) {
        hostScript.messages.clear();
        // Read as a property because the controls are both radio buttons and check boxes, held as
        // plain QWidget pointers.
        const bool ticked = c.control->property("checked").toBool();
        rightClick(c.control);
        ASSERT_EQ(hostScript.messages.size(), 1u) << c.first;
        const test::RecordedMessage& m = hostScript.messages[0];
        // A one-line message has no separator; find then gives npos and substr returns the whole
        // text.
        EXPECT_EQ(m.text.substr(0, m.text.find("\r\n")), c.first);
        int lines = 1;
        // Counts separators from a start of 1, so two of them make 3 lines; p + 2 steps past the
        // pair just found.
        for (std::size_t p = m.text.find("\r\n"); p != std::string::npos; p = m.text.find("\r\n", p + 2)) ++lines;
        EXPECT_EQ(lines, c.lines) << c.first;
        EXPECT_EQ(m.buttons, MsgButtons::OK);
        EXPECT_EQ(m.icon, MsgIcon::None);
        // The right button does not change the choice.
        EXPECT_EQ(c.control->property("checked").toBool(), ticked);
    }
    // The second lines keep their leading blanks.
    hostScript.messages.clear();
    rightClick(form->chkPhase(12));
    EXPECT_NE(hostScript.messages.at(0).text.find(
                  "\r\n  If unchecked, rhopmbohedral oxide uses the 2 component (hem-ilm) model of Sack and Ghiorso."),
              std::string::npos);
}

TEST_F(OptionsFormTest, ChoiceMadeDuringAComputationIsStoredWhenItEnds) {
    form->UpdateDisplay();
    {
        // The hold lasts until the closing brace, so OK and the first ApplyDeferredChanges both
        // fall inside the computation.
        ComputationHold running;
        form->optPyx(3)->click();
        form->chkPhase(2)->setChecked(false);
        form->cmdOK()->click();
        EXPECT_FALSE(form->isVisible());
        // The engine still sees the tables it started with.
        EXPECT_EQ(PyxModel, 1);
        EXPECT_TRUE(IdealModel(PlagioclasePhase));
        EXPECT_EQ(NComponents(PlagioclasePhase), 2);
        EXPECT_EQ(NComponents(LowCaPyroxenePhase), 3);
        // Applying during the hold must change nothing and must also keep the choice queued, since
        // the call after the block still has to store it.
        ApplyDeferredChanges();
        EXPECT_EQ(PyxModel, 1);
    }
    ApplyDeferredChanges();
    EXPECT_EQ(PyxModel, 3);
    EXPECT_FALSE(IdealModel(PlagioclasePhase));
    EXPECT_FALSE(IdealModel(HiCaPyroxenePhase));
    // The stored choice also rebuilds the tables: plagioclase goes from 2 to 3 components, low-Ca
    // pyroxene from 3 to 8.
    EXPECT_EQ(NComponents(PlagioclasePhase), 3);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 8);
}

}  // namespace
}  // namespace orva
