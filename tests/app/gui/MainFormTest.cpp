// The main window offscreen: start-up behind the splash, the splash's OK, the
// progress panel driven through the host, the error report's message box and
// the quit question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "app/gui/FormTestSupport.h"
#include "app/gui/MainForm.h"
#include "common/Arrays.h"
#include "common/Assemblage.h"
#include "common/Constants.h"
#include "common/DatabaseTables.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Progress.h"
#include "common/RunOptions.h"
#include "common/SharedState.h"

namespace orva {
namespace {

using test::application;
using test::findSplash;
using test::ModalAnswers;
using test::SeenBox;
using test::TestMainForm;

// Compares the three colour channels exactly and ignores alpha, so an anti-aliased or scaled edge
// pixel does not match; the strokes and the black backing have to be found in their pure colours.
bool isRgb(QRgb p, int r, int g, int b) { return qRed(p) == r && qGreen(p) == g && qBlue(p) == b; }

// Runs of pixels of one colour down a pixel column of the picture.
int runsInColumn(const QImage& img, int column, int r, int g, int b) {
    // A run is counted at its first matching pixel, and a pixel of another colour ends it. Down a
    // column of hit, hit, miss, hit, the count is 2 and not 3, so the result does not depend on
    // how many pixels thick a stroke is at the screen's scale.
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < img.height(); ++y) {
        bool hit = isRgb(img.pixel(column, y), r, g, b);
        if (hit && !inRun) ++runs;
        inRun = hit;
    }
    return runs;
}

int countPixels(const QImage& img, QRect area, bool (*pred)(QRgb)) {
    int n = 0;
    // QImage::pixel needs coordinates inside the image, so the area is clipped first. An area
    // wholly outside leaves an empty rectangle, both loops are skipped and the count is 0. QRect's
    // bottom() and right() are the last row and column inside, hence the <= in the loops.
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(img.pixel(x, y))) ++n;
    return n;
}

// Tolerant where isRgb is exact, because text is drawn with softened edges. The label green (0,
// 128, 0) passes; white and grey fail, since there twice the red is not below the green.
bool greenDominant(QRgb p) { return qGreen(p) > 60 && qRed(p) * 2 < qGreen(p) && qBlue(p) * 2 < qGreen(p); }
// Takes both stroke colours of the bars: bright (255, 0, 0) and dark (128, 0, 0) each lie above
// 100 with no green or blue. A count of 0 therefore means that no stroke of either kind is left.
bool redDominant(QRgb p) { return qRed(p) > 100 && qGreen(p) * 2 < qRed(p) && qBlue(p) * 2 < qRed(p); }
bool pureBlack(QRgb p) { return isRgb(p, 0, 0, 0); }

// Each test gets its own window, its own temporary directory and freshly reset shared state. The
// window works on global data, such as CurrentT and PhaseAffinity, which would otherwise carry
// over from one test to the next.
class MainFormTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, so it is fetched here,
    // ahead of every SetUp.
    static void SetUpTestSuite() { application(); }

    void SetUp() override {
        ResetSharedState();
        ASSERT_TRUE(dir.isValid());
        // The working file has to be there before start-up: without it the window puts up a "file
        // not found" box, which a test that queued no answer does not expect.
        test::WriteWorkingFile(dir.path().toStdString());
        form = std::make_unique<TestMainForm>(dir.path().toStdString());
    }
    void TearDown() override {
        // The window goes first, while the shared state it was working on still stands. Only then
        // are the boxes it raised checked, so one that appeared late in the test is counted too.
        form.reset();
        answers.ExpectAllAnsweredAsExpected();
        ResetSharedState();
    }

    template <class T>
    T* child(const char* name) {
        // Looks a widget up by its object name. A wrong name is reported here with the name
        // itself; EXPECT is used because gtest's ASSERT macros cannot stand in a function that
        // returns a value.
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
    // The colour is read from the label's palette and not from its pixels, so exact comparisons
    // hold whatever the font smoothing does.
    QColor textColour(const char* label) {
        return child<QLabel>(label)->palette().color(QPalette::WindowText);
    }

    // Start-up and the splash's OK: the window as the user first sees it.
    void startAndConfirm() { ASSERT_TRUE(test::StartAndConfirm(*form)); }

    // A snapshot of the widget as it is now. It does not follow later drawing, so a new one has to
    // be taken after each ShowProgress whose effect is to be looked at.
    QImage picture() { return child<QWidget>("PP")->grab().toImage(); }

    QTemporaryDir dir;
    // An answer must be queued before the call that opens the box, since that call does not return
    // until the box is closed. The boxes shown are kept in `seen`, in order, until a test clears
    // them.
    ModalAnswers answers;
    std::unique_ptr<TestMainForm> form;
};

// Pixel column of the bar picture at the middle of the user unit from x to
// x + 1 (the picture spans x = 70 to 300).
int column(const QImage& img, int userX) { return int(std::floor((userX + 0.5 - 70.0) * img.width() / 230.0)); }
// Pixel row of the bar picture for user y (y = 70 at the top, 25 at the bottom).
int row(const QImage& img, int userY) { return int(std::floor((70.0 - userY) * img.height() / 45.0)); }

// Checks two moments: the splash during loading, through a timer that fires inside Form_Load, and
// the state Form_Load leaves behind, with the splash still up and the main window still hidden.
TEST_F(MainFormTest, StartUpLoadsDatabaseBehindSplashAndLeavesWindowHidden) {
    // What the splash shows while the loaders run.
    bool splashUpWhileLoading = false, okEnabledWhileLoading = true, tablesEmptyWhileLoading = false;
    // A zero timer fires at the next turn of the event loop, and this one has to come within
    // Form_Load. The three flags start at the values the expectations reject, so if the timer
    // never fires during the load, all three fail.
    QTimer::singleShot(0, [&] {
        QWidget* s = findSplash();
        splashUpWhileLoading = s && s->isVisible();
        if (s) okEnabledWhileLoading = s->findChild<QPushButton*>("cmndOK")->isEnabled();
        // An empty phase name shows that the splash was up before the loaders filled the tables;
        // the same name is "Olivine" once Form_Load has returned.
        tablesEmptyWhileLoading = PhaseName(OlivinePhase).trimmed().empty();
    });
    form->Form_Load();
    EXPECT_TRUE(splashUpWhileLoading);
    EXPECT_FALSE(okEnabledWhileLoading);
    EXPECT_TRUE(tablesEmptyWhileLoading);

    EXPECT_FALSE(form->isVisible());
    QWidget* splash = findSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    auto* label1 = splash->findChild<QLabel*>("Label1");
    ASSERT_NE(label1, nullptr);
    EXPECT_EQ(label1->text(), "Version 7.07");
    EXPECT_EQ(label1->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(label1->font().pointSizeF(), 21.75);
    EXPECT_TRUE(label1->font().bold());
    auto* ok = splash->findChild<QPushButton*>("cmndOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(ok->text(), "&OK");

    // The database is in, and the corrections came after the loaders.
    EXPECT_EQ(PhaseName(OlivinePhase).trimmed(), "Olivine");
    // The pair is read in both index orders, because a correction has to reach both halves of the
    // table.
    EXPECT_EQ(LiqW(MgCr2O4Liquid, H2OLiquid), 60000.0);
    EXPECT_EQ(LiqW(H2OLiquid, MgCr2O4Liquid), 60000.0);
    EXPECT_EQ(NComponents(LowCaPyroxenePhase), 3);
    EXPECT_GT(MachEps, 0.0);

    EXPECT_EQ(form->windowTitle(), "Orva - Reset.orv");
    EXPECT_EQ(text("pboxStatus"), " Loading database..... Done! ");
    // This is 0 K less 273.15: the box shows Celsius while CurrentT is held in kelvin.
    EXPECT_EQ(child<QLineEdit>("textboxTstatus")->text(), " T: -273.15 °C");
    EXPECT_EQ(child<QLineEdit>("textboxPstatus")->text(), " P: 0.00 bar");
    EXPECT_TRUE(child<QLineEdit>("textboxTstatus")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>("textboxPstatus")->isReadOnly());

    QString banner = child<QTextEdit>("rtOutput")->toPlainText();
    EXPECT_EQ(banner.section('\n', 0, 0), "Orva  version 7.07");
    EXPECT_TRUE(child<QTextEdit>("rtOutput")->isReadOnly());

    auto* panel = child<QGroupBox>("pictProgress");
    // isVisible() would be false for any child here, since the main window itself is not shown
    // yet. isHidden() says more: the panel will stay away even when the window is shown.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(panel->title(), "Free Energy Minimization Progress");
    EXPECT_FALSE(child<QPushButton>("cmdHalt")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdContinue")->isEnabled());

    QStringList buffers;
    for (int i = 0; i < child<QComboBox>("fO2")->count(); ++i) buffers << child<QComboBox>("fO2")->itemText(i);
    EXPECT_EQ(buffers, QStringList({"Absent", "Fe-FeO", "Hm-Mt", "Ni-NiO", "Q-Fa-Mt", "QFM+3", "QFM+2",
                                    "QFM+1", "QFM-1", "QFM-2", "QFM-3"}));

    QStringList tabs;
    for (int i = 0; i < child<QTabWidget>("SSTab1")->count(); ++i) tabs << child<QTabWidget>("SSTab1")->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Text Output", "Mass Solids", "AFM Plot", "Spider Plot", "Isotopes"}));
}

TEST_F(MainFormTest, FirstStartWritesTheWorkingCopySoTheNextStartIsQuiet) {
    const QString working = dir.path() + "/Reset.orv";
    // Takes away the file SetUp wrote, which makes this a first start.
    ASSERT_TRUE(QFile::remove(working));
    answers.Answer(QMessageBox::Ok);
    startAndConfirm();
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "RESET.ORV file not found\r\n   Check all input values for correctness");
    ASSERT_TRUE(QFile::exists(working));
    // The defaults, as the program writes them.
    SavedInputs defaults;
    CaptureSavedInputs(defaults);
    QFile file(working);
    // Opened without QIODevice::Text, so the bytes are compared as they stand on disk, line
    // endings included.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), FormatSavedInputFile(defaults));
    file.close();

    // The second start reads it without a word.
    form.reset();
    // Deferred deletions wait for an event loop, and none runs here. They are carried out now so
    // that the first window's splash is gone before the second start looks for its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetSharedState();
    form = std::make_unique<TestMainForm>(dir.path().toStdString());
    startAndConfirm();
    // The list was not cleared, so it still holds the first start's box; a second entry would mean
    // that the new start had asked something.
    EXPECT_EQ(answers.seen.size(), 1u);
}

TEST_F(MainFormTest, SplashOkShowsMainWindowAndUnloadsSplash) {
    form->Form_Load();
    // QPointer turns null when its widget is deleted, which lets the test tell hidden from
    // deleted: the click hides the splash at once, and the object goes only when the deferred
    // deletion is run.
    QPointer<QWidget> splash = findSplash();
    ASSERT_FALSE(splash.isNull());
    splash->findChild<QPushButton*>("cmndOK")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(splash->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(MainFormTest, ShowProgressWritesLabelsAndDrawsAffinityBars) {
    startAndConfirm();
    CurrentT = 1473.15;
    CurrentP = 2000.0;
    Array1<int, 1, 15> phases;
    Array1<int, 1, 15> bound;
    // Array1 counts from 1 here. A bar's place follows the position in this list and not the phase
    // number: phase 7, listed third, is drawn as bar 3.
    phases(1) = 1;
    phases(2) = 2;
    phases(3) = 7;
    PhaseAffinity(OlivinePhase) = 1.0;     // level 7: three lit strokes
    PhaseAffinity(PlagioclasePhase) = 1.0e6;   // level 21: seven
    PhaseAffinity(SpinelPhase) = 1.0e-4;  // level 0: none
    ShowProgress("ignored", 3, 0.0, 0.125, 3, 24, phases, 1.0, 0, bound, 0);

    EXPECT_EQ(text("lblCount"), "3");
    EXPECT_EQ(text("lblTemp"), "1200.00 °C");
    EXPECT_EQ(text("lblPressure"), "2000.00 bar");
    EXPECT_EQ(text("lblComponents"), "24");
    EXPECT_EQ(text("lblNorm"), "0.12500000");
    EXPECT_EQ(text("lblSteplength"), "1.00000000");
    EXPECT_EQ(textColour("lblDJNorm"), QColor(0, 128, 0));
    EXPECT_EQ(text("lblConstraints"), "none.");
    EXPECT_EQ(textColour("lblConstraints"), QColor(0, 128, 0));

    QImage img = picture();
    // The picture is as wide as the panel allows and 45 units high, taller
    // where the font's abbreviations under the bars need more room; the
    // grab has as many pixels as the screen shows for it.
    const qreal ratio = img.devicePixelRatio();
    // Limits in logical units are scaled to the grab's pixels. At a ratio of 2 the picture must be
    // at least 460 pixels wide and between 90 and 120 high.
    ASSERT_GE(img.width(), 230 * ratio);
    ASSERT_GE(img.height(), 45 * ratio);
    ASSERT_LE(img.height(), 60 * ratio);
    struct Column { int phase; int brightStrokes; };
    const Column columns[] = {{1, 3}, {2, 7}, {3, 0}};
    for (const Column& c : columns) {
        // Left edge of the bar in user units: 80, 100 and 120 for the three bars. Bar 1 is then
        // sampled at 87, which in a picture 230 pixels wide is pixel column 17.
        const int x = 20 * c.phase + 60;
        SCOPED_TRACE(c.phase);
        EXPECT_EQ(runsInColumn(img, column(img, x + 7), 255, 0, 0), c.brightStrokes);
        // Outside the bright strokes' ends only the dark strokes reach, and
        // only lit levels reach past the dark ones.
        EXPECT_EQ(runsInColumn(img, column(img, x + 1), 255, 0, 0), c.brightStrokes);
        // Every bar has eight strokes, and those not lit are dark: 3 bright leave 5 dark, 7 leave
        // 1 and 0 leave 8.
        EXPECT_EQ(runsInColumn(img, column(img, x + 7), 128, 0, 0), 8 - c.brightStrokes);
    }
    // The black backing ends at 20 * PHASECOUNT + 77.
    EXPECT_TRUE(pureBlack(img.pixel(column(img, 79), row(img, 64))));
    // With three phases the backing ends at 20 * 3 + 77 = 137, so 136 is still black and 139 no
    // longer is.
    EXPECT_TRUE(pureBlack(img.pixel(column(img, 136), row(img, 64))));
    EXPECT_FALSE(pureBlack(img.pixel(column(img, 139), row(img, 64))));
    // Abbreviations below the bars, in the window-text colour so far.
    const QRect belowBars(0, row(img, 40), img.width(), img.height() - row(img, 40));
    // Any dark text counts, and green would too: (0, 128, 0) has a grey value of 64. The next
    // check is what rules green out, and it has to come before the call without phases further
    // down, which changes the colour for good.
    EXPECT_GT(countPixels(img, belowBars, [](QRgb p) { return qGray(p) < 100; }), 0);
    EXPECT_EQ(countPixels(img, belowBars, greenDominant), 0);

    // Count 0: the picture is cleared and no label changes.
    QStringList before;
    for (const char* l : {"lblCount", "lblTemp", "lblPressure", "lblNorm", "lblDJNorm", "lblSteplength",
                          "lblComponents", "lblConstraints"})
        before << text(l);
    // The temperature and the arguments differ from the first call, so a refresh would show: 300 K
    // would read 26.85 °C in place of 1200.00 °C, the components 30 in place of 24.
    CurrentT = 300.0;
    ShowProgress("ignored", 0, 2.0, 9.0, 3, 30, phases, 0.5, 0, bound, 0);
    QStringList after;
    for (const char* l : {"lblCount", "lblTemp", "lblPressure", "lblNorm", "lblDJNorm", "lblSteplength",
                          "lblComponents", "lblConstraints"})
        after << text(l);
    EXPECT_EQ(after, before);
    img = picture();
    EXPECT_EQ(countPixels(img, img.rect(), redDominant), 0);
    EXPECT_EQ(countPixels(img, img.rect(), pureBlack), 0);

    // No phases: only the red message; from then on abbreviations are green.
    ShowProgress("ignored", 4, 0.0, 0.0, 0, 15, phases, 1.0, 0, bound, 0);
    img = picture();
    EXPECT_GT(countPixels(img, img.rect(), redDominant), 0);
    EXPECT_EQ(countPixels(img, img.rect(), pureBlack), 0);
    // The same three phases as in the first call, so the green can only come from the call without
    // phases in between.
    ShowProgress("ignored", 5, 0.0, 0.0, 3, 24, phases, 1.0, 0, bound, 0);
    img = picture();
    EXPECT_GT(countPixels(img, belowBars, greenDominant), 0);
}

TEST_F(MainFormTest, ProgressLabelsFollowPathAndConstraints) {
    startAndConfirm();
    Array1<int, 1, 15> phases;
    Array1<int, 1, 15> bound;
    bound(1) = 1;
    bound(2) = 13;
    IsobaricFlag = false;
    IsenthalpicFlag = true;
    // The last argument goes in front of the iteration count: 3 and 17 give "3/17". Two
    // constraints are announced, so the first two entries of `bound`, 1 and 13, are turned into
    // component names, each followed by a blank, the last one too.
    ShowProgress("ignored", 17, 0.25, 0.0, 0, 15, phases, 1.0, 2, bound, 3);
    EXPECT_EQ(text("lblCount"), "3/17");
    EXPECT_EQ(textColour("lblDJNorm"), QColor(255, 0, 0));
    EXPECT_TRUE(text("lblDJNorm").startsWith("0.25"));
    EXPECT_EQ(text("lblConstraints").toStdString(), LiqCompName(SiO2Liquid) + " " + LiqCompName(H2OLiquid) + " ");
    EXPECT_EQ(textColour("lblConstraints"), QColor(255, 0, 0));

    // Back to no constraints and DJ = 0: both turn green again.
    ShowProgress("ignored", 18, 0.0, 0.0, 0, 15, phases, 1.0, 0, bound, 4);
    EXPECT_EQ(text("lblCount"), "4/18");
    EXPECT_EQ(textColour("lblDJNorm"), QColor(0, 128, 0));
    EXPECT_EQ(text("lblConstraints"), "none.");
    EXPECT_EQ(textColour("lblConstraints"), QColor(0, 128, 0));
}

TEST_F(MainFormTest, ErrorReportShowsAbortingBoxAndStatus) {
    startAndConfirm();
    const std::string report = "Overflow error in subroutine Gibbs.";
    answers.Answer(QMessageBox::Ok);
    ErrorReport(report);
    ASSERT_EQ(answers.seen.size(), 1u);
    const SeenBox& box = answers.seen[0];
    EXPECT_EQ(box.title, "Orva");
    EXPECT_EQ(box.text.toStdString(), report + "\n   ....Aborting");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(AbortFlag);
    // The status line gets the report alone; the "....Aborting" ending belongs to the box.
    EXPECT_EQ(text("pboxStatus").toStdString(), report);
}

TEST_F(MainFormTest, MessageBoxShowsButtonsAndIconAndReturnsAnswer) {
    startAndConfirm();
    // `press` is the button the test answers with, `shown` the whole set the box must offer. Both
    // two-button kinds are answered each way, so a box that returned the same result regardless
    // would fail.
    struct Case {
        MsgButtons buttons;
        MsgIcon icon;
        QMessageBox::StandardButton press;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon qIcon;
        MsgResult result;
    };
    const Case cases[] = {
        {MsgButtons::OK, MsgIcon::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information,
         MsgResult::OK},
        {MsgButtons::OKCancel, MsgIcon::Warning, QMessageBox::Cancel, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning, MsgResult::Cancel},
        {MsgButtons::OKCancel, MsgIcon::None, QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::NoIcon, MsgResult::OK},
        {MsgButtons::YesNo, MsgIcon::Warning, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Warning, MsgResult::Yes},
        {MsgButtons::YesNo, MsgIcon::None, QMessageBox::No, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::NoIcon, MsgResult::No},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that seen[0] is this case's box and the count of 1 holds on
        // every pass.
        answers.seen.clear();
        answers.Answer(c.press);
        // Leading blanks and line breaks are the system's own and must stay.
        const std::string question = "    Oxide total is < 1.0 wt. %    \r\n   Continue?";
        EXPECT_EQ(MsgBox(question, c.buttons, c.icon), c.result);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].title, "Orva");
        EXPECT_EQ(answers.seen[0].text.toStdString(), question);
        EXPECT_EQ(answers.seen[0].buttons, c.shown);
        EXPECT_EQ(answers.seen[0].icon, c.qIcon);
    }
}

TEST_F(MainFormTest, QuitQuestionCancelKeepsWindowAndOkEnds) {
    startAndConfirm();
    answers.Answer(QMessageBox::Cancel);
    // close() returns false when the window refuses to close, which is how the Cancel answer comes
    // back to the caller. `ended` must stay at 0 then and reach 1 only after OK.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ended, 0);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].text, "Do you really want to quit?");
    EXPECT_EQ(answers.seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);

    answers.Answer(QMessageBox::Ok);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ended, 1);
}

TEST_F(MainFormTest, QuitBeforeSplashOkUnloadsSplash) {
    form->Form_Load();
    QPointer<QWidget> splash = findSplash();
    ASSERT_FALSE(splash.isNull());
    answers.Answer(QMessageBox::Ok);
    int I = 0;
    // Called with the splash still up and the main window not yet shown. The quit question is
    // asked here too, so its answer is queued beforehand.
    form->Form_Unload(I);
    EXPECT_EQ(I, 0);
    EXPECT_EQ(form->ended, 1);
    // The splash may already be deleted or only hidden with its deletion pending; either will do
    // here, and the pointer is tested before it is used. Once the deferred deletions have run,
    // only a null pointer passes.
    EXPECT_FALSE(splash.isNull() ? false : splash->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

}  // namespace
}  // namespace orva
