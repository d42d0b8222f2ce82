// The phase-exclusion dialog offscreen: the linked groups of alternative
// models, the nepheline and leucite solid solutions out of reach, OK without
// undo, and exclusions changed during a computation written when it ends.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DeferredChanges.h"
#include "app/gui/ExcludeForm.h"
#include "app/gui/FormTestSupport.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "support/Fixtures.h"

namespace orva {
namespace {

class ExcludeFormTest : public test::CleanState {
protected:
    static void SetUpTestSuite() { test::application(); }
    void SetUp() override {
        test::CleanState::SetUp();
        DropDeferredChanges();
        PhaseExcluded(NephelineSSPhase) = PhaseExcluded(LeuciteSSPhase) = true;
        form = std::make_unique<ExcludeForm>();
        form->onExclusionsChanged = [this] { ++changes; };
    }
    void TearDown() override {
        form.reset();
        DropDeferredChanges();
        test::CleanState::TearDown();
    }
    // Sets the stored exclusions and shows them.
    void exclude(const std::vector<int>& phases) {
        for (int p = 1; p <= 38; ++p) PhaseExcluded(p) = p == 8 || p == 9;
        for (int p : phases) PhaseExcluded(p) = true;
        form->UpdateDisplay();
    }
    void expectBoxesMatchFlags() {
        for (int p = 1; p <= 38; ++p) {
            if (p == 8 || p == 9) continue;
            EXPECT_EQ(form->Check(p)->isChecked(), PhaseExcluded(p)) << "phase " << p;
        }
    }

    std::unique_ptr<ExcludeForm> form;
    int changes = 0;
};

TEST_F(ExcludeFormTest, CaptionsAndLayout) {
    EXPECT_EQ(form->windowTitle(), "Excluded Phases");
    EXPECT_EQ(form->Check(1)->text(), "Olivine (ol)");
    EXPECT_EQ(form->Check(16)->text(), "Silica (qtz, trd, crs)");
    EXPECT_EQ(form->Check(38)->text(), "Immiscible Liquid (lq2)");
    EXPECT_EQ(form->Command1()->text(), "&OK");
    EXPECT_TRUE(form->Command1()->isDefault());
    // No close box: OK (or Esc) is the way out.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

// Each row: exclusions before, the boxes clicked in turn, the phases of the
// two groups excluded afterwards.
struct GroupCase {
    const char* what;
    std::vector<int> before;
    std::vector<int> clicks;
    std::vector<int> excludedAfter;  // among 6, 7, 12, 13, 17
};

TEST_F(ExcludeFormTest, AllowingOneMemberOfAGroupExcludesTheAllowedOthers) {
    const GroupCase cases[] = {
        {"allowing spinel excludes an allowed Mt-Usp", {7}, {7}, {13}},
        {"allowing spinel leaves an excluded Mt-Usp excluded", {7, 13}, {7}, {13}},
        {"allowing Mt-Usp excludes an allowed spinel", {13}, {13}, {7}},
        {"allowing ilmenite excludes both allowed rhombohedral oxides", {17}, {17}, {6, 12}},
        {"allowing ilmenite with rhomb oxide excluded excludes Hm-Ilm only", {17, 6}, {17}, {6, 12}},
        {"excluding never changes the partners", {}, {6, 12, 17}, {6, 12, 17}},
        {"excluding spinel leaves Mt-Usp allowed", {}, {7}, {7}},
        {"allowing Hm-Ilm with all three excluded leaves the others excluded", {6, 12, 17}, {12}, {6, 17}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        exclude(c.before);
        for (int p : c.clicks) form->Check(p)->click();
        for (int p : {6, 7, 12, 13, 17}) {
            const bool expected = std::find(c.excludedAfter.begin(), c.excludedAfter.end(), p) != c.excludedAfter.end();
            EXPECT_EQ(PhaseExcluded(p), expected) << "phase " << p;
        }
        expectBoxesMatchFlags();
    }
}

TEST_F(ExcludeFormTest, NephelineAndLeuciteSolidSolutionsStayExcluded) {
    exclude({});
    for (int p : {8, 9}) {
        EXPECT_FALSE(form->Check(p)->isEnabled());
        EXPECT_EQ(form->Check(p)->checkState(), Qt::PartiallyChecked);
        // Even a click that reaches the handler changes nothing.
        form->Check_Click(p);
        EXPECT_TRUE(PhaseExcluded(p));
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(ExcludeFormTest, EachClickTakesEffectAtOnceAndOkUndoesNothing) {
    exclude({});
    form->show();
    form->Check(29)->click();
    EXPECT_TRUE(PhaseExcluded(GasPhase));
    EXPECT_EQ(changes, 1);
    form->Command1()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(PhaseExcluded(GasPhase));
}

TEST_F(ExcludeFormTest, ClicksDuringAComputationAreWrittenWhenItEnds) {
    exclude({7});
    {
        ComputationHold running;
        form->Check(7)->click();   // allow spinel: Mt-Usp is excluded in the boxes
        form->Check(29)->click();  // exclude gas
        // The engine's tables are untouched while it computes...
        EXPECT_TRUE(PhaseExcluded(SpinelPhase));
        EXPECT_FALSE(PhaseExcluded(MtUspPhase));
        EXPECT_FALSE(PhaseExcluded(GasPhase));
        EXPECT_EQ(changes, 0);
        // ... and a refresh from them (the run refreshes after every step)
        // does not wipe the waiting change.
        form->UpdateDisplay();
        EXPECT_FALSE(form->Check(7)->isChecked());
        EXPECT_TRUE(form->Check(13)->isChecked());
        EXPECT_TRUE(form->Check(29)->isChecked());
        // Nothing is written while the computation holds the tables.
        ApplyDeferredChanges();
        EXPECT_TRUE(PhaseExcluded(SpinelPhase));
    }
    EXPECT_FALSE(RunActive);
    // The window makes the waiting changes when the computing command returns.
    ApplyDeferredChanges();
    EXPECT_FALSE(PhaseExcluded(SpinelPhase));
    EXPECT_TRUE(PhaseExcluded(MtUspPhase));
    EXPECT_TRUE(PhaseExcluded(GasPhase));
    EXPECT_TRUE(PhaseExcluded(NephelineSSPhase));
    EXPECT_TRUE(PhaseExcluded(LeuciteSSPhase));
    EXPECT_EQ(changes, 1);
    expectBoxesMatchFlags();
}

}  // namespace
}  // namespace orva
