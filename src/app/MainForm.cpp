#include "app/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdlib>
#include <utility>

#include "app/LoadDatabaseForm.h"
#include "app/ProgressPanelForm.h"
#include "app/Startup.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "output/ResultPlots.h"
#include "output/gui/PlotPicture.h"

namespace orva {

namespace {

const QString kAppTitle = QStringLiteral("Orva");
const QColor kStatusRed(255, 0, 0);
const QColor kPlotGrey(128, 128, 128);

// The window is laid out on a twip grid (1/1440 inch); 15 twips make one
// pixel at 96 dpi.
constexpr int px(int twips) { return (twips + 7) / 15; }

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

// A result plot's tab page: a grey picture of 9015 x 3735 twips at its
// top-left corner, on grey.
PlotPicture* plotPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, kPlotGrey);
    page->setPalette(pal);
    auto* picture = new PlotPicture(QSize(px(9015), px(3735)), kPlotGrey, page);
    picture->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return picture;
}

}  // namespace

MainForm::MainForm(std::string programDir, QWidget* parent)
    : QMainWindow(parent), programDir_(std::move(programDir)) {
    setObjectName("MainForm");
    // Fixed single border with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildWindow();
    SetHost(this);
    ResultPictures.pOutputAFM = pOutputAFM_;
    ResultPictures.pOutputMassSolids = pOutputMassSolids_;
    ResultPictures.pOutputSpider = pOutputSpider_;
    ResultPictures.pOutputIsotopes = pOutputIsotopes_;
    ResultPictures.cbIsotopeXIndex = [this] { return cbIsotopeX_->currentIndex(); };
    ResultPictures.cbIsotopeYIndex = [this] { return cbIsotopeY_->currentIndex(); };
}

MainForm::~MainForm() {
    if (&host() == this) SetHost(nullptr);
    if (ResultPictures.pOutputAFM == pOutputAFM_) ResultPictures = {};
    delete splash_.data();
}

void MainForm::buildWindow() {
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);

    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(px(11205), px(8355));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Two thin lines across the top of the client area, under the menu bar.
    auto* rule = new QFrame(client);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(0, 0, px(11205), 2);

    // The oxide frame "Oxide Wts." (120, 120, 1575 x 7095) and the "Options"
    // frame (9240, 840, 1815 x 1335) hold input controls; their places stay
    // free here.

    auto* ivFrame = new QGroupBox(QStringLiteral("Intensive Variables"), client);
    ivFrame->setObjectName("IntensiveVariablesFrame");
    place(ivFrame, 1800, 120, 7335, 2655);

    // Top row of the frame: the oxygen-buffer list between the liquidus and
    // redox buttons, all under the progress panel while a run goes on.
    auto* fO2Caption = new QLabel(QStringLiteral("Oxygen Buffer"), ivFrame);
    fO2Caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    place(fO2Caption, 4080, 180, 1650, 210);
    fO2_ = new QComboBox(ivFrame);
    fO2_->setObjectName("fO2");
    fO2_->setToolTip(QStringLiteral("Oxygen Buffer"));
    place(fO2_, 4080, 405, 1650, 330);

    pictProgress_ = new ProgressPanel(ivFrame);
    place(pictProgress_, 2400, 120, 4815, 2415);

    buildResultTabs(client);

    // Button row: Execute, the pause box and Reset join Continue and Halt
    // with the run commands.
    cmdContinue_ = new QPushButton(QStringLiteral("&Continue"), client);
    cmdContinue_->setObjectName("cmdContinue");
    place(cmdContinue_, 3600, 7440, 1335, 375);
    cmdContinue_->setEnabled(false);
    cmdHalt_ = new QPushButton(QStringLiteral("Ha&lt"), client);
    cmdHalt_->setObjectName("cmdHalt");
    place(cmdHalt_, 6720, 7440, 1335, 375);
    cmdHalt_->setEnabled(false);

    // Status row: the status line and the two current-state boxes, red text
    // on the menu colour.
    const QColor menuColour = palette().color(QPalette::Window);
    pboxStatus_ = new QLabel(client);
    pboxStatus_->setObjectName("pboxStatus");
    pboxStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pboxStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pboxStatus_->setAutoFillBackground(true);
    setTextColour(pboxStatus_, QPalette::WindowText, kStatusRed);
    setTextColour(pboxStatus_, QPalette::Window, menuColour);
    place(pboxStatus_, 0, 8040, 7065, 300);

    auto statusBox = [&](const char* name, int left, int width) {
        auto* box = new QLineEdit(client);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        setTextColour(box, QPalette::Text, kStatusRed);
        setTextColour(box, QPalette::Base, menuColour);
        place(box, left, 8040, width, 300);
        return box;
    };
    textboxTstatus_ = statusBox("textboxTstatus", 7080, 1812);
    textboxPstatus_ = statusBox("textboxPstatus", 8880, 2295);
}

void MainForm::buildResultTabs(QWidget* client) {
    sstab1_ = new QTabWidget(client);
    sstab1_->setObjectName("SSTab1");
    place(sstab1_, 1800, 2880, 9255, 4335);
    rtOutput_ = new QTextEdit;
    rtOutput_->setObjectName("rtOutput");
    rtOutput_->setReadOnly(true);
    rtOutput_->setLineWrapMode(QTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(9.0);
    rtOutput_->setFont(fixed);
    sstab1_->addTab(rtOutput_, QStringLiteral("Text Output"));
    pOutputMassSolids_ = plotPage(sstab1_, "pOutputMassSolids", QStringLiteral("Mass Solids"));
    pOutputAFM_ = plotPage(sstab1_, "pOutputAFM", QStringLiteral("AFM Plot"));
    pOutputSpider_ = plotPage(sstab1_, "pOutputSpider", QStringLiteral("Spider Plot"));
    pOutputIsotopes_ = plotPage(sstab1_, "pOutputIsotopes", QStringLiteral("Isotopes"));

    // The axis lists double as the axis titles: y at the left edge, halfway
    // up, x centred below the plot area.
    cbIsotopeY_ = new QComboBox(pOutputIsotopes_);
    cbIsotopeY_->setObjectName("cbIsotopeY");
    place(cbIsotopeY_, 30, 1560, 1275, 330);
    cbIsotopeX_ = new QComboBox(pOutputIsotopes_);
    cbIsotopeX_->setObjectName("cbIsotopeX");
    place(cbIsotopeX_, 3840, 3360, 1275, 330);
    for (QComboBox* list : {cbIsotopeX_, cbIsotopeY_})
        connect(list, &QComboBox::currentIndexChanged, this, [] { DrawIsotopePlot(); });

    connect(sstab1_, &QTabWidget::currentChanged, this, &MainForm::SSTab1Click);
}

void MainForm::SSTab1Click(int index) { ResultTabSelected(sstab1_->tabText(index).toStdString()); }

void MainForm::Form_Load() {
    hide();
    InitiallizeForm();
    // Later: LiquidTrace gets its bounds 1..40 with the trace-element tables,
    // and ResetData (defaults, the working saved-input file, UpdateDisplay)
    // runs here. Until then the current-state boxes show the start values.
    showCurrentState();
}

void MainForm::InitiallizeForm() {
    // Machine precision, version, error switches, printing warnings,
    // AssimilateFlag, the program directory and the working file names.
    InitiallizeCore(programDir_);
    setWindowTitle(QStringLiteral("Orva - ") + qs(UserFileTitle));

    // The splash loads the database; it stays up until its OK.
    splash_ = new LoadDatabase(this);
    splash_->Form_Load();

    // After the loaders, which would overwrite them.
    ApplyStartupCorrections();

    rtOutput_->setPlainText(qs("Orva  version " + VersionText + "\n"
                               "\n"
                               "Thermodynamic modelling of magmas: stable phase assemblages of\n"
                               "silicate liquid, minerals and fluid by minimisation of the Gibbs\n"
                               "free energy, along isobaric, isenthalpic, isentropic and\n"
                               "isochoric paths.\n"
                               "\n"
                               "Results are written to Output.txt and to the CSV tables\n"
                               "Liquid.csv, Solids.csv and Bulk.csv in the program directory.\n"));

    pictProgress_->hide();
    pictProgress_->setEnabled(false);
    cmdHalt_->setEnabled(false);
    cmdContinue_->setEnabled(false);

    fO2_->clear();
    for (const char* buffer : {"Absent", "Fe-FeO", "Hm-Mt", "Ni-NiO", "Q-Fa-Mt", "QFM+3", "QFM+2",
                               "QFM+1", "QFM-1", "QFM-2", "QFM-3"})
        fO2_->addItem(QString::fromLatin1(buffer));

    // The isotope-axis lists: the five systems in order, so a position is a
    // system. X starts on 143/144Nd and Y on 87/86Sr; each selection draws
    // the isotope plot as a user's does.
    for (QComboBox* list : {cbIsotopeX_, cbIsotopeY_}) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (int s = 0; s <= 4; ++s) list->addItem(qs(IsotopeName(s)));
        list->setCurrentIndex(-1);
    }
    cbIsotopeX_->setCurrentIndex(1);
    cbIsotopeY_->setCurrentIndex(0);

    // Later: the trace-element captions lblTrace(1..40) of the trace-element
    // and partition-coefficient dialogs.

    SetStatus(" Loading database..... Done! ");
}

void MainForm::showCurrentState() {
    textboxTstatus_->setText(qs(" T: " + Format(CurrentT - 273.15, "fixed") + " °C"));
    textboxPstatus_->setText(qs(" P: " + Format(CurrentP, "fixed") + " bar"));
}

MsgResult MainForm::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    if (icon == MsgIcon::Warning) qIcon = QMessageBox::Warning;
    if (icon == MsgIcon::Information) qIcon = QMessageBox::Information;
    QMessageBox::StandardButtons qButtons = QMessageBox::Ok;
    if (buttons == MsgButtons::OKCancel) qButtons = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == MsgButtons::YesNo) qButtons = QMessageBox::Yes | QMessageBox::No;

    // While the window is still hidden (start-up) the box stands on its own.
    QMessageBox box(qIcon, kAppTitle, qs(text), qButtons, isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: break;
    }
    // Closed without a button: the box's escape answer.
    if (buttons == MsgButtons::OKCancel) return MsgResult::Cancel;
    if (buttons == MsgButtons::YesNo) return MsgResult::No;
    return MsgResult::OK;
}

void MainForm::Beep() { QApplication::beep(); }

void MainForm::SetStatus(const std::string& text) {
    pboxStatus_->clear();
    pboxStatus_->setText(qs(text));
}

void MainForm::DoEvents() {
    ++yieldDepth_;
    QCoreApplication::processEvents();
    --yieldDepth_;
}

void MainForm::ShowProgress(const ProgressView& view) { pictProgress_->Show(view); }

void MainForm::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    int I = 0;
    Form_Unload(I);
    if (I != 0)
        event->ignore();
    else
        event->accept();
}

void MainForm::Form_Unload(int& I) {
    if (MessageBox("Do you really want to quit?", MsgButtons::OKCancel, MsgIcon::Warning) !=
        MsgResult::OK) {
        I = 1;
        return;
    }
    ending_ = true;
    CloseThemAll();
    EndProgram();
}

void MainForm::CloseThemAll() {
    // The saved-input file, the result files and the other windows join here
    // as they come; for now the splash is the only other window.
    delete splash_.data();
}

void MainForm::EndProgram() {
    // Inside a yield a computation is on the stack below us; returning would
    // let it go on, so the process ends here (the files are closed above).
    if (yieldDepth_ > 0) std::exit(0);
    QCoreApplication::exit(0);
}

}  // namespace orva
