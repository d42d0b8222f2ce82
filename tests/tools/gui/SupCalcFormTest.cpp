// The Mineral Calculator's window offscreen: it opens with its defaults, a
// phase pick lays out the rows, typed fractions are checked and move the
// focus, and the actions show their results in the window.
#include "tools/gui/SupCalcForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/gui/CalcFormTestSupport.h"

namespace orva {
namespace {

// The calculator is opened before each test. form turns null when the window is deleted, so a test
// that closes it has to open and assign it again before it looks for widgets.
class SupCalcFormTest : public test::CalcFormFixture<SupCalcForm> {
protected:
    void SetUp() override {
        CalcFormFixture::SetUp();
        form = SupCalcForm::ShowMineralCalculator();
    }
};

TEST_F(SupCalcFormTest, OpensWithItsDefaultsAndOnlyOnce) {
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Mineral Calculator");
    EXPECT_EQ(SupCalcForm::ShowMineralCalculator(), form.data()) << "a second opening shows the same window";
    EXPECT_EQ(oxide(1)->text(), "45.00");
    EXPECT_EQ(oxide(11)->text(), "21.00");
    EXPECT_EQ(oxide(4)->text(), "0.00");
    EXPECT_EQ(input(0)->text(), "1200");
    EXPECT_EQ(input(1)->text(), "1000");
    EXPECT_EQ(input(1)->toolTip(), "P permissible values: 1 to 30,000 bar");
    auto* phases = child<QComboBox>("ComboPhases");
    EXPECT_EQ(phases->count(), 38);
    EXPECT_EQ(phases->currentText(), "Select Phase");
    auto* actions = child<QComboBox>("ComboAction");
    // Index -1 means that nothing is picked, which is when the combo box shows its placeholder.
    EXPECT_EQ(actions->currentIndex(), -1);
    EXPECT_EQ(actions->placeholderText(), "No Action");
    // isHidden looks at the box's own flag, not at whether its parents are on screen. These boxes
    // depend on the phase and stay hidden until one is picked.
    for (int b = 2; b <= 17; ++b) EXPECT_TRUE(input(b)->isHidden()) << b;
    EXPECT_TRUE(child<QPlainTextEdit>("tbOutput")->toPlainText().startsWith(" Select a phase"));
}

TEST_F(SupCalcFormTest, PickTypeAndComputeInTheWindow) {
    // Qt reports the focus only in the active window, so the hasFocus checks below would fail
    // without this.
    ASSERT_TRUE(test::Activate(form));
    // Olivine has two end-members, so the X boxes 2 and 3 appear and the next one stays hidden.
    test::Pick(child<QComboBox>("ComboPhases"), OlivinePhase);
    EXPECT_EQ(child<QLabel>("lblComponent0")->text(), "Forsterite");
    EXPECT_EQ(child<QLabel>("lblFormula1")->text(), "Fe2SiO4");
    EXPECT_FALSE(input(2)->isHidden());
    EXPECT_FALSE(input(3)->isHidden());
    EXPECT_TRUE(input(4)->isHidden());
    EXPECT_FALSE(input(10)->isHidden());
    EXPECT_TRUE(input(11)->isHidden()) << "one R box for two end-members";
    EXPECT_FALSE(input(10)->isEnabled());

    // Typing stops at eight characters; Enter checks and moves on.
    test::TypeInto(input(2), "0.9000000000");
    // Twelve characters are typed and the first eight stay; Enter then rewrites the number with
    // four decimals.
    EXPECT_EQ(input(2)->text(), "0.900000");
    test::PressEnter(input(2));
    EXPECT_EQ(input(2)->text(), "0.9000");
    EXPECT_TRUE(input(3)->hasFocus());
    test::TypeInto(input(3), "0.1");
    test::PressEnter(input(3));
    EXPECT_TRUE(input(2)->hasFocus()) << "from the last X box back to the first";

    auto* actions = child<QComboBox>("ComboAction");
    test::Pick(actions, MineralCalculator::XToR);
    EXPECT_EQ(input(10)->text(), "0.9000");

    test::Pick(actions, MineralCalculator::XToThermo);
    const QString report = child<QPlainTextEdit>("tbOutput")->toPlainText();
    EXPECT_TRUE(report.startsWith("Component        X    Activity    G(0)          G\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Forsterite:    0.9000  ")) << report.toStdString();
    EXPECT_TRUE(report.endsWith("Activity model: Sack & Ghiorso, 1989")) << report.toStdString();
    EXPECT_EQ(actions->currentText(), "X -> Thermo");
    test::SaveShot(form, "calc-mineral.png");

    test::Pick(actions, MineralCalculator::XToWt);
    // (Mg0.9Fe0.1)2SiO4.
    const double grams = OxideMW(SiO2Oxide) + 1.8 * OxideMW(MgOOxide) + 0.2 * OxideMW(FeOOxide);
    // One formula unit holds 1 SiO2, 2 * 0.9 = 1.8 MgO and 2 * 0.1 = 0.2 FeO, and an oxide's share
    // of that mass is its wt%. The texts are compared, so the rounded digits have to match
    // exactly.
    EXPECT_EQ(oxide(1)->text().toStdString(), Format(100.0 * OxideMW(SiO2Oxide) / grams, "fixed"));
    EXPECT_EQ(oxide(6)->text().toStdString(), Format(100.0 * 0.2 * OxideMW(FeOOxide) / grams, "fixed"));
    EXPECT_EQ(child<QLabel>("lblOxTotal")->text(), "100.00");
    EXPECT_TRUE(hostScript.messages.empty());
}

TEST_F(SupCalcFormTest, IllegalEntryKeepsTheFocusAndLeavingChecks) {
    ASSERT_TRUE(test::Activate(form));
    test::TypeInto(input(0), "hot");
    test::PressEnter(input(0));
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].text, "illegal value entered!");
    EXPECT_EQ(hostScript.beeps, 1);
    // The refused text gives way to the value held before, now with two decimals: the box opened
    // as 1200 and comes back as 1200.00. It is left selected, so the next keystroke replaces it.
    EXPECT_EQ(input(0)->text(), "1200.00");
    EXPECT_TRUE(input(0)->hasFocus());
    EXPECT_EQ(input(0)->selectedText(), "1200.00");

    // Leaving an oxide box checks it without moving the focus on.
    test::TypeInto(oxide(9), "5");
    input(1)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(oxide(9)->text(), "5.00");
    EXPECT_EQ(child<QLabel>("lblOxTotal")->text(), "105.00");
    EXPECT_TRUE(input(1)->hasFocus());

    child<QPushButton>("Normalize")->click();
    // 5 out of a total of 105 is 100 * 5 / 105 = 4.7619, shown as 4.76.
    EXPECT_EQ(oxide(9)->text(), "4.76");
    EXPECT_EQ(child<QLabel>("lblOxTotal")->text(), "100.00");
}

TEST_F(SupCalcFormTest, ClosingDiscardsTheWindowAndTheNextOpeningLoadsAgain) {
    ASSERT_TRUE(test::Activate(form));
    test::TypeInto(oxide(1), "50");
    test::PressEnter(oxide(1));
    EXPECT_EQ(oxide(1)->text(), "50.00");
    form->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Sending
    // the deferred-delete events by hand destroys the window now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    form = SupCalcForm::ShowMineralCalculator();
    // The 50.00 went with the old window: a new one starts from the defaults, not from the last
    // entry.
    EXPECT_EQ(oxide(1)->text(), "45.00");
}

}  // namespace
}  // namespace orva
