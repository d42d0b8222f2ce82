// The progress gauge on a status line, offscreen: the pixels of the bar, and
// the bar drawn during a liquidus search that the Halt button ends through
// the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <memory>

#include "app/LiquidCommands.h"
#include "app/LiquidusFinder.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/Flags.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"
#include "numerics/MachinePrecision.h"
#include "output/ProgressGauge.h"
#include "output/gui/ProgressGaugeForm.h"
#include "support/ScriptedHost.h"
#include "support/gui/TestApplication.h"

namespace orva {
namespace {

const QColor kMenuGrey(212, 208, 200);
const QColor kRed(255, 0, 0);

bool isBlue(QRgb p) { return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 255; }

// The number of blue pixels along the bottom row of the status line's
// picture: the bar's length in pixels.
int barPixels(const QImage& image) {
    int n = 0;
    const int y = image.height() - 1;
    for (int x = 0; x < image.width(); ++x) n += isBlue(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool hasTextPixels(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100 && qBlue(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// A status line like the main window's: menu grey, red text.
std::unique_ptr<QLabel> makeStatusLine() {
    auto label = std::make_unique<QLabel>();
    label->setObjectName("pboxStatus");
    label->setFrameStyle(QFrame::NoFrame);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kMenuGrey);
    pal.setColor(QPalette::WindowText, kRed);
    label->setPalette(pal);
    label->resize(500, 20);
    return label;
}

QImage statusImage(const QLabel& label) { return label.pixmap().toImage(); }

// The window side of the finders: gauge on the status line, the Halt
// button, and yields that run the event loop.
class QtFinderHost : public test::ScriptedHost {
public:
    QtFinderHost(QLabel* statusLabel, QPushButton* halt) : status_(statusLabel), halt_(halt) {}
    void SetStatus(const std::string& text) override {
        ScriptedHost::SetStatus(text);
        status_->clear();
        status_->setText(QString::fromStdString(text));
    }
    void DrawGauge(const GaugeView& view) override { DrawGaugeOnStatus(status_, view); }
    void EnableHalt(bool enabled) override { halt_->setEnabled(enabled); }
    void DoEvents() override {
        ScriptedHost::DoEvents();
        QCoreApplication::processEvents();
    }

private:
    QLabel* status_;
    QPushButton* halt_;
};

class ProgressGaugeForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::application(); }
    void SetUp() override { ResetSharedState(); }
    void TearDown() override {
        FinderEngine = {};
        WindowHooks = {};
        ResetSharedState();
    }
};

TEST_F(ProgressGaugeForm, BarCoversItsShareOfTheWidth) {
    auto status = makeStatusLine();
    QPushButton halt;
    QtFinderHost h(status.get(), &halt);
    HGauge g;
    g.Max(5);
    g.Min(0);
    g.Setup();
    const int width = statusImage(*status).isNull() ? status->contentsRect().width() : statusImage(*status).width();
    for (int v : {2, 4, 3, 5}) {
        g.Paint(v);
        const QImage image = statusImage(*status);
        ASSERT_EQ(image.width(), width);
        EXPECT_EQ(barPixels(image), width * v / 5) << v;
        // Beyond the bar: the line's own background.
        if (v < 5) {
            EXPECT_EQ(image.pixel(width - 1, image.height() - 1), kMenuGrey.rgb());
        }
    }
}

TEST_F(ProgressGaugeForm, StatusTextStaysOverTheBarUntilTheLineIsCleared) {
    auto status = makeStatusLine();
    QPushButton halt;
    QtFinderHost h(status.get(), &halt);
    h.SetStatus(" Finding liquidus temperature... ");
    HGauge g;
    g.Max(4);
    g.Min(0);
    g.Setup();
    g.Paint(1);  // the line's text is kept under the first bar
    EXPECT_TRUE(hasTextPixels(statusImage(*status)));
    g.Paint(3);
    EXPECT_TRUE(hasTextPixels(statusImage(*status)));
    h.SetStatus(" Done!");
    EXPECT_TRUE(status->pixmap().isNull());
    EXPECT_EQ(status->text(), " Done!");
}

TEST_F(ProgressGaugeForm, HaltEndsTheLiquidusSearchWithTheBarDrawn) {
    LoadDatabaseTables();
    ApplyStartupCorrections();
    MachinePrecision();
    // A basalt (wt%, SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O
    // P2O5 H2O CO2 S).
    const double basalt[15] = {50.5, 1.6, 15.3, 1.2, 0.05, 8.9, 0.17, 7.6, 11.4, 2.7, 0.15, 0.15, 0.2, 0.0, 0.0};
    for (int k = 1; k <= 15; ++k) LiquidWt(k) = basalt[k - 1];
    FinderEngine.StartDraw = [] { return 0.0; };  // 1273 K
    TStart = 1473.15;
    PStart = 1000.0;
    // Olivine saturating at 1400 K; every other phase not evaluated.
    FinderEngine.PhaseCompositions = [](int, double Tk, double) {
        for (int i = 1; i <= NPhaseTypes; ++i) PhaseAffinity(i) = AffinityNotEvaluated;
        PhaseAffinity(OlivinePhase) = 50.0 * (Tk - 1400.0);
    };

    auto status = makeStatusLine();
    QPushButton halt("Ha&lt");
    halt.setEnabled(false);
    QObject::connect(&halt, &QPushButton::clicked, [] { HaltFlag = true; });
    QtFinderHost h(status.get(), &halt);

    bool haltLive = true;
    int barDuringSearch = 0;
    h.onDoEvents = [&] {
        haltLive = haltLive && halt.isEnabled();
        if (h.yields == 5) {
            barDuringSearch = barPixels(statusImage(*status));
            // The user presses Halt: the click arrives through the event loop
            // at the next yield.
            QMetaObject::invokeMethod(&halt, "click", Qt::QueuedConnection);
        }
    };
    FindLiquidusCommand("1000.00", LiquidusCaller::Button);

    EXPECT_TRUE(haltLive);
    EXPECT_GT(barDuringSearch, 0);
    EXPECT_TRUE(HaltFlag);
    EXPECT_LE(h.yields, 7);  // ended at the pass after the click
    EXPECT_EQ(h.status, " Calculation aborted");
    EXPECT_EQ(TStart, 1473.15);
    EXPECT_FALSE(halt.isEnabled());
    EXPECT_FALSE(RunActive);
}

}  // namespace
}  // namespace orva
