// The Liquid Calculator's window offscreen: it opens on the main window's
// boxes, converts and reports in its labels, OK hides it with its state kept,
// and the close box discards it.
#include "tools/gui/LiquidCalculatorForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/inputs/Startup.h"
#include "common/DatabaseTables.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "numerics/MachinePrecision.h"
#include "support/Fixtures.h"
#include "tools/MainWindowBasalt.h"
#include "tools/gui/CalcFormTestSupport.h"

namespace orva {
namespace {

// Drives the calculator through its combo box and text boxes and reads the outcome back from
// labels, tool tips and recorded messages. Each test starts with a window already opened on the
// basalt's texts, held in the base fixture's guarded pointer, which deletes it at the end. Picking
// WtToX fills the fraction boxes from the oxides, XToThermo works from those fractions and fills
// the activity and bulk labels, and XToWt goes back to oxides, so the tests convert before they
// ask for properties.
class LiquidCalculatorFormTest : public test::CalcFormFixture<LiquidCalculatorForm> {
protected:
    void SetUp() override {
        // The base loads the tables and applies the start-up corrections, which must be done
        // before the window opens.
        CalcFormFixture::SetUp();
        form = LiquidCalculatorForm::ShowLiquidCalculator(nullptr, test::MainWindowBasalt());
    }
    QString label(const QString& name) { return child<QLabel>(name)->text(); }
};

TEST_F(LiquidCalculatorFormTest, OpensOnTheMainWindowsBoxes) {
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Liquid Calculator");
    EXPECT_EQ(oxide(1)->text(), "48.00");
    EXPECT_EQ(oxide(1)->toolTip(), "SiO2 permissible values: 30 to 80");
    EXPECT_TRUE(oxide(14)->toolTip().isEmpty());
    EXPECT_EQ(label("lblOxTotal"), "100.00");
    EXPECT_EQ(input(0)->text(), "1200");
    EXPECT_EQ(input(0)->toolTip(), QString::fromUtf8("T permissible values: 600 to 2500 \u00B0C"));
    EXPECT_EQ(input(1)->text(), "1000");
    EXPECT_EQ(input(9)->toolTip(), "Input actual phase mole fractions.");
    EXPECT_TRUE(input(10)->toolTip().isEmpty());
    EXPECT_EQ(label("lblComponent5"), "Fe2SiO4");
    EXPECT_EQ(label("lblCpBulk"), "0.00");
    EXPECT_EQ(child<QComboBox>("ComboAction")->placeholderText(), "No Action");
    // Index -1 means nothing is picked, which is when Qt shows the placeholder text.
    EXPECT_EQ(child<QComboBox>("ComboAction")->currentIndex(), -1);
}

TEST_F(LiquidCalculatorFormTest, ConvertsAndReportsInTheWindow) {
    ASSERT_TRUE(test::Activate(form));
    auto* actions = child<QComboBox>("ComboAction");
    test::Pick(actions, LiquidCalculator::WtToX);
    double sum = 0.0;
    // Boxes 2 to 16 hold the fifteen fractions; box b goes with the labels numbered b - 2, so box
    // 16 belongs to lblActivity14.
    for (int b = 2; b <= 16; ++b) {
        EXPECT_EQ(input(b)->text().section('.', 1).size(), 5) << "five decimals: " << input(b)->text().toStdString();
        sum += input(b)->text().toDouble();
    }
    // Fifteen values rounded to five decimals can be off by 15 x 0.000005 = 0.000075 together,
    // just inside the tolerance.
    EXPECT_NEAR(sum, 1.0, 1e-4);

    test::Pick(actions, LiquidCalculator::XToThermo);
    EXPECT_TRUE(hostScript.messages.empty());
    EXPECT_GT(label("lblActivity0").toDouble(), 0.0);
    EXPECT_LT(label("lblActivity0").toDouble(), 1.0);
    EXPECT_FALSE(label("lblG00").isEmpty());
    EXPECT_EQ(label("lblActivity14"), "0.00000") << "no sulfur";
    EXPECT_EQ(label("lblG14"), "0");
    EXPECT_GT(label("lblCpBulk").toDouble(), 50.0);
    EXPECT_GT(label("LblVolume").toDouble(), 10.0);
    EXPECT_TRUE(label("lblGBulk").startsWith('-'));
    test::SaveShot(form, "calc-liquid.png");

    // Back to wt%: the composition normalised, as typed fractions give it.
    test::Pick(actions, LiquidCalculator::XToWt);
    EXPECT_EQ(label("lblOxTotal"), "100.00");
    // The tolerance leaves room for the rounding of the fractions to five decimals and of the
    // oxide to two.
    EXPECT_NEAR(oxide(1)->text().toDouble(), 48.0, 0.02);
}

// Pure water with a trace of silica cannot be evaluated: the labels that
// held the basalt's values say so instead of keeping them.
TEST_F(LiquidCalculatorFormTest, LabelsOfValuesNotComputedSayError) {
    ASSERT_TRUE(test::Activate(form));
    auto* actions = child<QComboBox>("ComboAction");
    test::Pick(actions, LiquidCalculator::WtToX);
    test::Pick(actions, LiquidCalculator::XToThermo);
    // Without a real value here first, the later check could not show that an old result was
    // replaced.
    ASSERT_NE(label("lblGBulk"), LiquidCalculator::NotComputed);
    // Box 2 feeds the labels ending in 0 and box 14 those ending in 12; every other fraction is
    // zero.
    for (int b = 2; b <= 16; ++b) test::TypeInto(input(b), b == 2 ? "0.005" : b == 14 ? "1" : "0");
    test::Pick(actions, LiquidCalculator::XToThermo);
    EXPECT_EQ(hostScript.messages.size(), 3u) << "the liquid model's own reports";
    for (const char* name : {"lblActivity0", "lblGmix0", "lblG0", "lblActivity12", "lblG12", "lblGBulk", "lblHBulk",
                             "lblSBulk", "lblCpBulk"})
        EXPECT_EQ(label(QString::fromLatin1(name)), LiquidCalculator::NotComputed) << name;
    // A component with zero fraction still reports a plain zero, unlike the two that are present.
    EXPECT_EQ(label("lblActivity1"), "0.00000");
    EXPECT_NE(label("LblVolume"), LiquidCalculator::NotComputed);
    test::SaveShot(form, "calc-liquid-not-computed.png");
}

TEST_F(LiquidCalculatorFormTest, EnterWalksTheBoxesAndChecksThem) {
    ASSERT_TRUE(test::Activate(form));
    test::TypeInto(oxide(15), "0.1");
    test::PressEnter(oxide(15));
    EXPECT_EQ(oxide(15)->text(), "0.10");
    // The total follows the entry at once: 100.00 + 0.10.
    EXPECT_EQ(label("lblOxTotal"), "100.10");
    EXPECT_TRUE(input(0)->hasFocus()) << "S to T";
    test::TypeInto(input(0), "399.99");
    test::PressEnter(input(0));
    // One message also shows that moving the focus on after Enter does not report the same entry
    // twice.
    ASSERT_EQ(hostScript.messages.size(), 1u);
    // The literal is split because a hex escape takes in every hex digit after it, and C is one.
    EXPECT_EQ(hostScript.messages[0].text, "T outside of permissible values 0f 400 to 2500 \xC2\xB0" "C!");
    // A refused temperature becomes 1000.00, not the 1200 shown before.
    EXPECT_EQ(input(0)->text(), "1000.00");
    EXPECT_TRUE(input(1)->hasFocus());
    test::PressEnter(input(1));
    EXPECT_TRUE(input(2)->hasFocus());
    input(16)->setFocus(Qt::MouseFocusReason);
    test::PressEnter(input(16));
    EXPECT_EQ(input(16)->text(), "0.0000");
    EXPECT_TRUE(oxide(1)->hasFocus()) << "last fraction to SiO2";
}

TEST_F(LiquidCalculatorFormTest, OkHidesAndKeepsStateCloseDiscards) {
    ASSERT_TRUE(test::Activate(form));
    test::Pick(child<QComboBox>("ComboAction"), LiquidCalculator::WtToX);
    const QString x1 = input(2)->text();
    test::TypeInto(input(0), "1100");
    test::PressEnter(input(0));

    child<QPushButton>("Command1")->click();
    EXPECT_FALSE(form->isVisible());
    // Both the oxide and the temperature differ from the first opening, so the checks below tell
    // which of them a reopened window takes over.
    MainWindowBoxTexts edited = test::MainWindowBasalt();
    edited.oxide[1] = "52.000";
    edited.tStart = "900.00";
    // The same pointer comes back: OK only hid the window.
    EXPECT_EQ(LiquidCalculatorForm::ShowLiquidCalculator(nullptr, edited), form.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(oxide(1)->text(), "52.00") << "the main window's oxides";
    EXPECT_EQ(input(0)->text(), "1100.00") << "the calculator's own T";
    EXPECT_EQ(input(2)->text(), x1);

    form->close();
    // Delivers the pending deferred deletion now, so that the guarded pointer can be seen to turn
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // Stored in the fixture's pointer again so that the teardown deletes this second window.
    form = LiquidCalculatorForm::ShowLiquidCalculator(nullptr, edited);
    // A fresh window takes the main window's temperature, where the reopened one kept 1100.00.
    EXPECT_EQ(input(0)->text(), "900");
    EXPECT_EQ(input(2)->text(), "0.00");
}

}  // namespace
}  // namespace orva
