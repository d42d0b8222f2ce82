// Every text of the result plots and of the database plot window drawn
// whole: inside its picture, clear of the other texts and of the controls
// that stand on the picture, with the longest names and widest numbers the
// plots can print. Runs again with QT_SCALE_FACTOR=2 (tests/CMakeLists.txt).
// With ORVA_SHOT_DIR set, each picture checked is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "common/AssimilantTables.h"
#include "common/DatabaseTables.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "common/TraceTables.h"
#include "output/gui/PlotPicture.h"
#include "output/gui/PlotThermoForm.h"

namespace orva {
namespace {

using test::TestMainForm;

// The faults of one picture: texts outside it, texts that overlap, texts
// under a control standing on the picture (or on the window it paints).
std::vector<std::string> textFaults(const PlotPicture& picture, const std::vector<QRect>& controls = {}) {
    std::vector<std::string> faults;
    const QRectF bounds(QPointF(0, 0), QSizeF(picture.size()));
    const auto& texts = picture.printedTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QRectF r = texts[i].rect;
        const std::string what = picture.objectName().toStdString() + " \"" + texts[i].text + "\"";
        // Half a pixel of rounding either way.
        if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) faults.push_back(what + " leaves the picture");
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].rect))
                faults.push_back(what + " overlaps \"" + texts[j].text + "\"");
        for (const QRect& c : controls)
            if (r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(QRectF(c)))
                faults.push_back(what + " lies under a control");
    }
    return faults;
}

class PlotTextsTest : public test::StartedMainFormTest {
protected:
    void selectTab(const char* caption) {
        auto* tabs = form->findChild<QTabWidget*>("SSTab1");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    void expectWhole(const char* name) {
        auto* picture = form->findChild<PlotPicture*>(QString::fromLatin1(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->printedTexts().empty()) << name;
        std::vector<QRect> controls;
        for (QWidget* c : picture->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(picture)) controls.push_back(c->geometry());
        for (const std::string& f : textFaults(*picture, controls)) ADD_FAILURE() << f;
        // With ORVA_SHOT_DIR set, the picture is saved there to be looked at.
        if (const char* shots = std::getenv("ORVA_SHOT_DIR"))
            picture->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name) + ".png"));
    }

};

TEST_F(PlotTextsTest, MassSolidsLegendWithTheLongestPhaseNames) {
    // Twelve slots held by the phases with the longest names, a 1000 g
    // full scale and a run from 1500 down to 700 °C.
    const int longest[12] = {14, 3, 33, 15, 4, 19, 5, 20, 24, 27, 22, 28};
    MassHistory(0, 0) = 1000;
    for (int k = 1; k <= 12; ++k) MassHistory(0, k) = static_cast<short>(longest[k - 1]);
    StepNumber = 3;
    for (int r = 1; r <= 2; ++r) {
        MassHistory(r, 0) = static_cast<short>(1773 - 400 * r);
        for (int k = 1; k <= 12; ++k) MassHistory(r, k) = static_cast<short>(30 * k);
    }
    TStart = 1773.15;
    TStop = 973.15;
    selectTab("Mass Solids");
    expectWhole("pOutputMassSolids");
}

TEST_F(PlotTextsTest, AFMLegendWithEveryEntry) {
    AssimilateFlag = true;
    FractionateFlag = true;
    StepNumber = 2;
    AFMHistory(0, 1) = 250, AFMHistory(0, 2) = 150;
    selectTab("AFM Plot");
    expectWhole("pOutputAFM");
}

TEST_F(PlotTextsTest, SpiderSymbolsAndLabels) {
    // The curve ends below the caption over its end label; a curve ending
    // at the very top puts the label on the caption, as the plot's layout
    // has it.
    AssimilateFlag = true;
    for (int e = 1; e <= 40; ++e) SpiderY(e) = static_cast<float>(e % 2 == 0 ? 390 : 5);
    SpiderY(40) = 330.0f;
    SpiderY(0) = 12345.0f;
    selectTab("Spider Plot");
    expectWhole("pOutputSpider");
    AssimilateFlag = false;
    SpiderY(0) = 55.0f;
    selectTab("AFM Plot");
    selectTab("Spider Plot");
    expectWhole("pOutputSpider");
}

TEST_F(PlotTextsTest, IsotopeNoteBeforeAnyRatioIsEnteredAndSourcesAtOnePoint) {
    // Nothing to plot: the empty frame's note.
    selectTab("Isotopes");
    expectWhole("pOutputIsotopes");
    // The three sources at one point: their labels stand over each other.
    for (int source = 0; source <= 2; ++source) {
        IsotopeRatio(source, 0) = 0.7035;
        IsotopeRatio(source, 1) = 0.5126;
    }
    selectTab("AFM Plot");
    selectTab("Isotopes");
    expectWhole("pOutputIsotopes");
}

TEST_F(PlotTextsTest, IsotopeSourcesAndAxisValuesOnEveryPairOfSystems) {
    // A mantle magma, a crustal liquid and a crustal solid assimilant, with
    // assimilation on. (With it off, the plot's notice in the middle of the
    // box can fall on a source label lying there.)
    AssimilateFlag = true;
    const double magma[5] = {0.7028, 0.51310, 18.30, 15.48, 37.90};
    const double liquid[5] = {0.7250, 0.51180, 19.40, 15.75, 39.60};
    const double solid[5] = {0.7150, 0.51230, 18.90, 15.65, 38.80};
    for (int s = 0; s <= 4; ++s) {
        IsotopeRatio(0, s) = magma[s];
        IsotopeRatio(1, s) = liquid[s];
        IsotopeRatio(2, s) = solid[s];
    }
    selectTab("Isotopes");
    auto* x = form->findChild<QComboBox*>("cbIsotopeX");
    auto* y = form->findChild<QComboBox*>("cbIsotopeY");
    for (int sx = 0; sx <= 4; ++sx)
        for (int sy = 0; sy <= 4; ++sy) {
            if (sx == sy) continue;
            SCOPED_TRACE(x->itemText(sx).toStdString() + " against " + y->itemText(sy).toStdString());
            x->setCurrentIndex(sx);
            y->setCurrentIndex(sy);
            expectWhole("pOutputIsotopes");
        }
}

TEST_F(PlotTextsTest, DatabasePlotValuesAndCaptions) {
    // Every property of a solid and of a liquid component, against T and
    // against P, over the widest ranges the inputs allow.
    PlotThermo window([] { return std::array<std::string, 4>{"400", "2500", "1", "30000"}; });
    window.show();
    auto* surface = window.findChild<PlotPicture*>("PlotThermoSurface");
    ASSERT_NE(surface, nullptr);
    std::vector<QRect> controls;
    for (QWidget* c : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c != surface && c->isVisibleTo(&window)) controls.push_back(c->geometry());
    auto* variable = window.findChild<QComboBox*>("comboVariable");
    for (const char* type : {"optionSolid", "optionLiquid"})
        for (const char* axis : {"optionTemperature", "optionPressure"})
            for (int v = 0; v < variable->count(); ++v) {
                window.findChild<QRadioButton*>(type)->click();
                window.findChild<QRadioButton*>(axis)->click();
                variable->setCurrentIndex(v);
                window.findChild<QPushButton*>("cmdPlot")->click();
                SCOPED_TRACE(std::string(type) + " " + axis + " " + variable->currentText().toStdString());
                for (const std::string& f : textFaults(*surface, controls)) ADD_FAILURE() << f;
            }
}

}  // namespace
}  // namespace orva
