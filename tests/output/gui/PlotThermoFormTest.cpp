// The database plot window offscreen: its load, the component lists, the Plot
// button drawing the curve and the text, the refusal during a run. With
// ORVA_SHOT_DIR set, a picture of the window is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <vector>

#include "app/inputs/Startup.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/Flags.h"
#include "common/SharedState.h"
#include "common/StandardStates.h"
#include "numerics/MachinePrecision.h"
#include "output/DatabasePlot.h"
#include "output/gui/PlotPicture.h"
#include "output/gui/PlotThermoForm.h"
#include "support/ScriptedHost.h"
#include "support/gui/TestApplication.h"

namespace orva {
namespace {

// Drives a PlotThermo window through its child widgets and judges the outcome by counted routine
// calls, recorded messages and dark pixels. The shared pointer PlotThermoGibbs is swapped for a
// counter that forwards to the routine it replaced, so the curve still comes from real values. The
// fixture loads the tables before it opens the window, and puts the pointer back after closing it.
// A click runs its handler before it returns, so the tests read counts and images straight
// afterwards.
int gibbsCalls = 0;
StandardStateRoutine realGibbs = nullptr;
void countingGibbs(double T, double P) {
    ++gibbsCalls;
    realGibbs(T, P);
}

// Counts pixels with a grey value under 80: pure blue (39) counts, pure red (87) does not.
// Clipping to the image keeps pixel() in range, and an area wholly outside gives 0.
int darkPixels(const QImage& img, QRect area) {
    int n = 0;
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += qGray(img.pixel(x, y)) < 80 ? 1 : 0;
    return n;
}

class PlotThermoForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::application(); }
    void SetUp() override {
        ResetSharedState();
        MachinePrecision();
        LoadDatabaseTables();
        ApplyStartupCorrections();
        // Saved before the swap: the other way round, countingGibbs would become its own target
        // and recurse without end.
        realGibbs = PlotThermoGibbs;
        PlotThermoGibbs = &countingGibbs;
        // Zeroed before the window opens, so the exact counts expected later also cover its
        // loading.
        gibbsCalls = 0;
        window = new PlotThermo([this] { return inputs; });
        window->show();
    }
    void TearDown() override {
        // The QPointer turns null if the window is already gone, and deleting null does nothing.
        delete window.data();
        PlotThermoGibbs = realGibbs;
        ResetSharedState();
    }
    template <class T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPointer<PlotThermo> window;
    std::array<std::string, 4> inputs{"1000", "1400", "1000", "1000"};
    test::ScriptedHost hostScript;
};

TEST_F(PlotThermoForm, LoadSelectsSolidEnthalpyAgainstTAndTheListsFollowTheType) {
    EXPECT_EQ(window->windowTitle(), "Thermodynamic Data");
    EXPECT_TRUE(child<QRadioButton>("optionSolid")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optionTemperature")->isChecked());
    auto* components = child<QComboBox>("comboComponent");
    ASSERT_EQ(components->count(), 75);
    EXPECT_EQ(components->itemText(0).toStdString(), MnrlName(RutileSpecies));
    EXPECT_EQ(components->itemText(74).toStdString(), MnrlName(AnhydriteSpecies));
    auto* variables = child<QComboBox>("comboVariable");
    ASSERT_EQ(variables->count(), 6);
    EXPECT_EQ(variables->currentText(), "Enthalpy, H");
    EXPECT_EQ(variables->itemText(5), "Density, (g/cm3)");

    child<QRadioButton>("optionLiquid")->click();
    ASSERT_EQ(components->count(), 15);
    EXPECT_EQ(components->currentIndex(), 0);
    EXPECT_EQ(components->itemText(14).toStdString(), LiqCompName(FeSLiquid));
    // The list must be refilled, not extended: adding the solids to the 15 liquids would give 90.
    child<QRadioButton>("optionSolid")->click();
    EXPECT_EQ(components->count(), 75);
}

TEST_F(PlotThermoForm, PlotDrawsTheCurveAndTheValuesFromOneHundredStandardStates) {
    child<QComboBox>("comboVariable")->setCurrentIndex(4);  // Cp
    child<QPushButton>("cmdPlot")->click();
    EXPECT_EQ(gibbsCalls, 100);
    const QImage& picture = child<PlotPicture>("picturePlot")->image();
    EXPECT_GT(darkPixels(picture, picture.rect()), 100) << "the curve";
    // The extremes are printed left of the picture, the abscissa ends under it.
    const QImage& surface = child<PlotPicture>("PlotThermoSurface")->image();
    // Areas in the window's units, as pixels of the image at its scale.
    const auto pixels = [&surface](int x, int y, int w, int h) {
        const qreal r = surface.devicePixelRatio();
        // At a ratio of 2 the area (0, 20, 78, 20) becomes (0, 40, 156, 40), so the same part of
        // the window is searched.
        return QRectF(x * r, y * r, w * r, h * r).toRect();
    };
    EXPECT_GT(darkPixels(surface, pixels(0, 20, 78, 20)), 10) << "the largest value";
    EXPECT_GT(darkPixels(surface, pixels(80, 322, 60, 16)), 10) << "the start of the abscissa";
    if (const char* dir = std::getenv("ORVA_SHOT_DIR")) {
        EXPECT_TRUE(window->grab().save(QDir(dir).filePath("plots-thermo.png")));
    }
}

TEST_F(PlotThermoForm, PlotIsRefusedWhileARunIsActive) {
    RunActive = true;
    child<QPushButton>("cmdPlot")->click();
    EXPECT_EQ(gibbsCalls, 0);
    // Stops the test on a wrong count, as the next line indexes the list.
    ASSERT_EQ(hostScript.messages.size(), 1u);
    EXPECT_EQ(hostScript.messages[0].icon, MsgIcon::Warning);
    const QImage& picture = child<PlotPicture>("picturePlot")->image();
    EXPECT_EQ(darkPixels(picture, picture.rect()), 0);
}

}  // namespace
}  // namespace orva
