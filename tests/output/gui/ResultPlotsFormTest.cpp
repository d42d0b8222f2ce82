// The result plots on the main window's pictures, offscreen: what the pixels
// show, the isotope-axis lists, the tab handling. With ORVA_SHOT_DIR set, the
// last test also saves a picture of each tab after a made-up run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "common/Assemblage.h"
#include "common/AssimilantTables.h"
#include "common/Constants.h"
#include "common/PlotHistories.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "common/TraceTables.h"
#include "output/HistoryRecording.h"
#include "output/ResultPlots.h"
#include "output/gui/PlotPicture.h"
#include "support/gui/TestApplication.h"

namespace orva {
namespace {

using test::TestMainForm;

// Checks the plots by exact pixel colours at places worked out from each plot's user scale and the
// image's real size, so the positions hold at other screen scales too. A test first writes the
// shared histories and settings, then selects a tab, which draws the picture, and then reads the
// image. The isotope picture is also redrawn when one of its two axis lists changes. For the last
// test a synthetic run goes through the recording routines, step by step, instead of being written
// into the histories directly.
bool isRgb(QRgb p, int r, int g, int b) { return qRed(p) == r && qGreen(p) == g && qBlue(p) == b; }

class ResultPlotsForm : public test::StartedMainFormTest {
protected:
    template <class T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Selects by caption; an unknown caption leaves the tab as it is. Choosing the tab already
    // open emits no change signal in Qt, so it cannot serve to force a redraw.
    void selectTab(const char* caption) {
        auto* tabs = child<QTabWidget>("SSTab1");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
    }
    // Hands out a reference to the picture's own image, so a test that compares two states has to
    // copy the first one before the redraw.
    const QImage& image(const char* picture) { return child<PlotPicture>(picture)->image(); }

};

// Pixel of the AFM picture at a user point (scale -150..900 by 400..-40).
QPoint afmPixel(const QImage& img, double x, double y) {
    // User y grows upwards and pixel rows downwards, hence the negative span. On a 601 by 249
    // image the point (150, 100) gives x = 300 * 601 / 1050 = 171 and y = -300 * 249 / -440 = 169,
    // both cut to whole pixels.
    return {static_cast<int>((x + 150) * img.width() / 1050.0), static_cast<int>((y - 400) * img.height() / -440.0)};
}

TEST_F(ResultPlotsForm, PicturesAreGreyAndOfTheirFixedSize) {
    const QImage& img = image("pOutputAFM");
    // In the window's units; the image has as many pixels as the screen
    // shows for them (twice as many each way at scale factor 2).
    EXPECT_EQ(img.deviceIndependentSize().toSize(), QSize(601, 249));
    EXPECT_EQ(img.size(), QSize(601, 249) * img.devicePixelRatio());
    EXPECT_TRUE(isRgb(img.pixel(img.width() / 2, img.height() / 2), 128, 128, 128))
        << "nothing drawn before the tab is selected";
}

TEST_F(ResultPlotsForm, AFMTabShowsAWhiteTriangleAndTheLiquidInRed) {
    // One above the last history row filled: row 0 holds the start and row 1 the single step.
    StepNumber = 2;
    AFMHistory(0, 1) = 250, AFMHistory(0, 2) = 150;   // initial magma
    AFMHistory(1, 1) = 150, AFMHistory(1, 2) = 100;   // liquid
    AFMHistory(1, 5) = 330, AFMHistory(1, 6) = 40;    // total solid
    selectTab("AFM Plot");
    const QImage& img = image("pOutputAFM");

    // Inside the triangle, away from any symbol: white.
    for (auto [x, y] : {std::pair{200.0, 300.0}, {100.0, 30.0}, {300.0, 30.0}, {200.0, 200.0}})
        EXPECT_TRUE(isRgb(img.pixel(afmPixel(img, x, y)), 255, 255, 255)) << x << ", " << y;
    // Outside it: the grey picture.
    for (auto [x, y] : {std::pair{30.0, 300.0}, {370.0, 300.0}, {-100.0, 100.0}})
        EXPECT_TRUE(isRgb(img.pixel(afmPixel(img, x, y)), 128, 128, 128)) << x << ", " << y;
    EXPECT_TRUE(isRgb(img.pixel(afmPixel(img, 150, 100)), 255, 0, 0)) << "the liquid point";
    EXPECT_TRUE(isRgb(img.pixel(afmPixel(img, 250, 150)), 0, 255, 0)) << "the initial magma";
    EXPECT_TRUE(isRgb(img.pixel(afmPixel(img, 330, 40)), 0, 0, 255)) << "the total solid";
}

TEST_F(ResultPlotsForm, SpiderTabDrawsTheZeroLineInRed) {
    selectTab("Spider Plot");
    const QImage& img = image("pOutputSpider");
    // Scale -30..440 by 450..-100: the line at y 200 between x 5 and 395.
    const int row = static_cast<int>(std::lround((200 - 450) * img.height() / -550.0));
    const int col = static_cast<int>((200 + 30) * img.width() / 470.0);
    bool red = false;
    // One row of slack either way, since the line may be rounded to a neighbouring row.
    for (int dy = -1; dy <= 1; ++dy) red = red || isRgb(img.pixel(col, row + dy), 255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(ResultPlotsForm, IsotopeListsStartOnNdAgainstSrAndRedrawOnChange) {
    auto* x = child<QComboBox>("cbIsotopeX");
    auto* y = child<QComboBox>("cbIsotopeY");
    ASSERT_EQ(x->count(), 5);
    ASSERT_EQ(y->count(), 5);
    EXPECT_EQ(x->itemText(0), "87/86Sr");
    EXPECT_EQ(x->itemText(4), "208/204Pb");
    EXPECT_EQ(x->currentIndex(), 1);
    EXPECT_EQ(y->currentIndex(), 0);
    EXPECT_EQ(x->parentWidget()->objectName(), "pOutputIsotopes");

    // Drawn at start-up by the selections: the white plot area is there.
    const QImage before = image("pOutputIsotopes");
    EXPECT_TRUE(isRgb(before.pixel(300, 100), 255, 255, 255));

    // A source far right on the Pb axis moves the markers.
    IsotopeRatio(0, 2) = 18.0;
    IsotopeRatio(1, 2) = 19.5;
    IsotopeRatio(2, 2) = 18.5;
    x->setCurrentIndex(2);
    EXPECT_NE(image("pOutputIsotopes"), before);
    const QImage onPb = image("pOutputIsotopes");
    // Both axes now name the same system; the picture must still change.
    y->setCurrentIndex(2);
    EXPECT_NE(image("pOutputIsotopes"), onPb);
}

TEST_F(ResultPlotsForm, MassTabUsesTheHotterTemperatureOnTheLeft) {
    // The start is set colder than the stop, so the plot has to swap the two for its own range.
    TStart = 1073.15;
    TStop = 1473.15;
    selectTab("Mass Solids");
    EXPECT_EQ(PlotTStart, 1473.15);
    EXPECT_EQ(PlotTEnd, 1073.15);
    const QImage& img = image("pOutputMassSolids");
    // The white plot area (scale -50..520 by 450..-70) at mid-height.
    EXPECT_TRUE(isRgb(img.pixel(static_cast<int>(250 * img.width() / 570.0), img.height() / 2), 255, 255, 255));
}

// ------------------------------------------------------------ a made-up run

// Fills the histories through the recording routines with a cooling,
// fractionating, assimilating basalt: 60 steps from 1200 to 905 C.
void fillDemoRun() {
    FractionateFlag = true;
    AssimilateFlag = true;
    // Settings come before the first recording call, so the whole run is recorded under the same
    // ones.
    AssimSteps = 10;
    LiqAssimMass = 2.0;
    SolAssimMass = 2.0;
    LiqAssimT = 1173.15;
    TStart = 1473.15;
    TStop = 1073.15;
    const double mag[5] = {0.7035, 0.51290, 18.5, 15.55, 38.2};
    const double liq[5] = {0.7150, 0.51210, 19.2, 15.70, 39.3};
    const double sol[5] = {0.7100, 0.51230, 18.9, 15.65, 38.8};
    for (int s = 0; s <= 4; ++s) {
        IsotopeRatio(0, s) = mag[s];
        IsotopeRatio(1, s) = liq[s];
        IsotopeRatio(2, s) = sol[s];
    }
    // Oxide index: Fe2O3 4, FeO 6, MgO 8, Na2O 10, K2O 11.
    LiqAssimOxides(FeOOxide) = 4, LiqAssimOxides(MgOOxide) = 2, LiqAssimOxides(Na2OOxide) = 3.5, LiqAssimOxides(K2OOxide) = 3.5;
    SolAssimOxides(FeOOxide) = 6, SolAssimOxides(MgOOxide) = 5, SolAssimOxides(Na2OOxide) = 2, SolAssimOxides(K2OOxide) = 1;

    // Liquid at progress t from 0 to 1. Clearing first drops oxides not set here. FeO rises and
    // then falls: 9 at t = 0, 12 at 0.5, 3 at 1. t must not pass 1, or the fractional power of 1 -
    // t has no real value.
    auto liquidAt = [](double t) {
        LiquidWt.clear();
        LiquidWt(SiO2Oxide) = 50 + 15 * t;
        LiquidWt(Fe2O3Oxide) = 1.5;
        LiquidWt(FeOOxide) = 9 + 6 * std::sin(3.14159 * t) - 6 * t;
        LiquidWt(MgOOxide) = 8 * std::pow(1 - t, 1.5) + 0.3;
        LiquidWt(Na2OOxide) = 2.6 + 3.5 * t;
        LiquidWt(K2OOxide) = 0.4 + 2.5 * t;
    };
    Array1<Real, 0, 4> iso;
    for (int s = 0; s <= 4; ++s) iso(s) = mag[s];
    for (int e = 1; e <= 40; ++e) BulkTrace(e) = 10.0;

    // Declared outside the loop because sums and total carry over from step to step, while solids
    // below is made anew for each step.
    SolidAFMSums sums;
    Array1<Real, 1, 38> total;
    Array1<Real, 1, 40> trace;
    liquidAt(0);
    StepNumber = 1;
    RecordStartHistories(LiquidWt, iso);
    SystemMass = 100.0;
    const double start = 100.0;
    for (int n = 2; n <= 61; ++n) {
        // n = 2 gives t = 0 and n = 61 gives t = 1, where T is 1473.15 - 5 * 59 = 1178.15 K, or
        // 905 C.
        const double t = (n - 2) / 59.0;
        StepNumber = n;
        liquidAt(t);
        const double T = 1473.15 - 5.0 * (n - 2);
        struct Phase {
            int p, from, to;
            double rate;
        };
        // Both step limits are inclusive. Phase 7 is present for the 16 steps from 25 to 40 and
        // then leaves the list, but its total stays at 16 * 0.2 = 3.2.
        const Phase phases[] = {{1, 2, 61, 0.45}, {2, 10, 61, 0.9},  {5, 15, 61, 0.7}, {7, 25, 40, 0.2},
                                {6, 35, 61, 0.15}, {3, 45, 61, 0.5}, {25, 50, 61, 0.05}};
        // Restarted at each step; the increment before use fills the list from index 1.
        NPhases = 0;
        Array1<Real, 1, 15> solids;
        for (const Phase& ph : phases) {
            if (n < ph.from || n > ph.to) continue;
            PhaseList(++NPhases) = ph.p;
            total(ph.p) = total(ph.p) + ph.rate;
        }
        solids(6) = 0.5 + 0.4 * t;
        solids(8) = 1.2 * (1 - t);
        solids(10) = 0.2 + 0.5 * t;
        solids(11) = 0.3 * t;
        RecordStepHistories(T, LiquidWt, solids, total, sums);
        const double F = 1 - 0.55 * t;
        for (int e = 1; e <= 40; ++e) {
            const double D = e % 7 == 0 ? 3.0 : 0.02 * e;
            // Rayleigh fractionation, worked from the bulk value each time and not from the step
            // before. At the end F is 0.45: an element with D = 3 falls from 10 to about 2.0,
            // while element 1 with D = 0.02 rises to about 21.9.
            trace(e) = BulkTrace(e) * std::pow(F, D - 1);
        }
        LiquidMass = 100 * F;
        SystemMass = 100 + 4 * (n - 2) / 6.0;
        SolidAddedTotal = 2 * (n - 2) / 6.0;
        RecordSpiderValues(trace, LiquidMass, start);
        const double a = 0.4 * t;
        // Mixes the magma with an assimilant of 60% liquid and 40% solid. At the last step a is
        // 0.4: the first ratio is 0.6 * 0.7035 + 0.4 * 0.7130 = 0.7073.
        for (int s = 0; s <= 4; ++s) iso(s) = (1 - a) * mag[s] + a * (0.6 * liq[s] + 0.4 * sol[s]);
        RecordIsotopeHistory(iso);
    }
}

TEST_F(ResultPlotsForm, MadeUpRunOnEveryTab) {
    // Filled before a tab is selected, so that the drawing finds the finished run.
    fillDemoRun();
    const char* shotDir = std::getenv("ORVA_SHOT_DIR");
    struct Tab {
        const char* caption;
        const char* picture;
        const char* file;
    };
    const Tab tabs[] = {{"AFM Plot", "pOutputAFM", "plots-afm.png"},
                        {"Mass Solids", "pOutputMassSolids", "plots-mass.png"},
                        {"Spider Plot", "pOutputSpider", "plots-spider.png"},
                        {"Isotopes", "pOutputIsotopes", "plots-isotopes.png"}};
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.caption);
        selectTab(t.caption);
        const QImage& img = image(t.picture);
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) red += isRgb(img.pixel(x, y), 255, 0, 0) ? 1 : 0;
        // A lower limit, not an exact count, as the number of red pixels grows with the screen
        // scale.
        EXPECT_GT(red, 20) << "the run's path or curve is drawn";
        if (shotDir) {
            EXPECT_TRUE(form->grab().save(QDir(shotDir).filePath(t.file)));
        }
    }
}

}  // namespace
}  // namespace orva
