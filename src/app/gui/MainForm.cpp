#include "app/gui/MainForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QValidator>
#include <utility>

#include "app/DeferredChanges.h"
#include "app/ExecuteCommand.h"
#include "app/LiquidCommands.h"
#include "app/PrintLayout.h"
#include "app/files/Directories.h"
#include "app/files/FileCommands.h"
#include "app/files/SavedInputFile.h"
#include "app/gui/AboutOrvaForm.h"
#include "app/gui/ExcludeForm.h"
#include "app/gui/LoadDatabaseForm.h"
#include "app/gui/OptionsForm.h"
#include "app/gui/ProgressPanelForm.h"
#include "app/inputs/Startup.h"
#include "app/inputs/WindowHooks.h"
#include "common/Assemblage.h"
#include "common/ComputationGuard.h"
#include "common/Constants.h"
#include "common/ErrorTrap.h"
#include "common/Flags.h"
#include "common/Format.h"
#include "common/RunOptions.h"
#include "common/TraceTables.h"
#include "common/gui/ScreenFit.h"
#include "common/gui/TextRoom.h"
#include "common/gui/WindowKeys.h"
#include "models/CompositionConversions.h"
#include "output/ResultFiles.h"
#include "output/ResultPlots.h"
#include "output/gui/PlotPicture.h"
#include "output/gui/PlotThermoForm.h"
#include "output/gui/ProgressGaugeForm.h"
#include "tools/gui/AssimilantForm.h"
#include "tools/gui/LiquidCalculatorForm.h"
#include "tools/gui/SupCalcForm.h"
#include "trace/gui/TraceDialogs.h"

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

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    place(l, left, top, width, height);
    return l;
}

// A result plot's tab page: a grey picture of 9015 x 3735 twips at its
// top-left corner, on grey.
PlotPicture* plotPage(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    setColour(page, QPalette::Window, kPlotGrey);
    auto* picture = new PlotPicture(QSize(px(9015), px(3735)), kPlotGrey, page);
    picture->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return picture;
}

// "Desc (*.x)|*.x|All Files (*.*)|*.*" as the dialog's name filters. A
// pattern "*.*" means every file, also those without an extension.
QStringList nameFilters(const std::string& filter) {
    QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        // The description's own "(...)" is only a label; the pattern decides.
        description.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        else if (!description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed() +
                          QStringLiteral(" (") + pattern + QLatin1Char(')');
        out << description;
    }
    return out;
}

// The boxes accept at most `max` typed characters (0: no limit); texts the
// program writes into them may be longer, and the user may still shorten
// those.
class LengthLimit : public QValidator {
public:
    LengthLimit(int max, QLineEdit* box) : QValidator(box), max_(max) {
        // The text before an edit: the box has already taken the edited text
        // when it asks.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { previous_ = t.size(); });
    }
    State validate(QString& input, int&) const override {
        if (max_ > 0 && input.size() > max_ && input.size() > previous_) return Invalid;
        return Acceptable;
    }

private:
    int max_;
    qsizetype previous_ = 0;
};

}  // namespace

// An input box of the main window: focus selects the whole text; Enter
// validates (and is swallowed); leaving validates when the user changed the
// text. A box loses the focus to a message box, a menu or another window
// without leaving; the item chosen from the menu, like a button's Alt key,
// checks the box as leaving does before it acts, and so does going over to
// another window of the program (common/gui/WindowKeys.h).
class InputBox : public QLineEdit {
public:
    InputBox(BoxRef ref, int maxTyped, QWidget* parent) : QLineEdit(parent), ref_(ref) {
        setValidator(new LengthLimit(maxTyped, this));
    }
    BoxRef ref() const { return ref_; }
    std::function<void(const BoxRef&)> onEnter;
    std::function<void(const BoxRef&)> onLeave;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        // After the mouse press that brought the focus has placed the cursor.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus()) selectAll();
        });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            if (onEnter) onEnter(ref_);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
        if (!isEnabled() || !isModified()) return;
        if (onLeave) onLeave(ref_);
    }

private:
    BoxRef ref_;
};

MainForm::MainForm(std::string programDir, QWidget* parent)
    : QMainWindow(parent), programDir_(std::move(programDir)) {
    setObjectName("MainForm");
    // Fixed single border with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildWindow();
    buildMenus();
    SetHost(this);
    ResultPictures.pOutputAFM = pOutputAFM_;
    ResultPictures.pOutputMassSolids = pOutputMassSolids_;
    ResultPictures.pOutputSpider = pOutputSpider_;
    ResultPictures.pOutputIsotopes = pOutputIsotopes_;
    ResultPictures.cbIsotopeXIndex = [this] { return cbIsotopeX_->currentIndex(); };
    ResultPictures.cbIsotopeYIndex = [this] { return cbIsotopeY_->currentIndex(); };
    SetTraceDialogOwner(this);
    AssimilantMainWindowRefresh = [] { UpdateDisplay(); };
    WindowHooks.RefreshControls = [this] { RefreshControls(); };
    WindowHooks.IsotopeUpdateDisplay = [] { IsotopeUpdateDisplay(); };
    WindowHooks.SelectFirstResultTab = [this] { sstab1_->setCurrentIndex(0); };
    WindowHooks.SetCaption = [this](const std::string& c) { setWindowTitle(qs(c)); };
    WindowHooks.ShowOutputText = [this](const std::string& t) {
        // The report's CR LF line ends as the pane's paragraphs.
        QString text = qs(t);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        rtOutput_->setPlainText(text);
    };
}

MainForm::~MainForm() {
    if (&host() == this) SetHost(nullptr);
    if (ResultPictures.pOutputAFM == pOutputAFM_) ResultPictures = {};
    WindowHooks = {};
    AssimilantMainWindowRefresh = nullptr;
    DropDeferredChanges();
    delete splash_.data();
    delete plotThermo_.data();
}

// ---------------------------------------------------------------------------
// Layout

void MainForm::buildWindow() {
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);

    // The client area keeps its size; it stands in a scroll area, which the
    // window shows whole where the screen is large enough and with scroll
    // bars where it is not (fitToScreen).
    auto* client = new QWidget;
    client->setObjectName("client");
    client->setFixedSize(px(11205), px(8355));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("clientScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(client);
    setCentralWidget(scroll_);

    // Two thin lines across the top of the client area, under the menu bar.
    auto* rule = new QFrame(client);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(0, 0, px(11205), 2);

    buildOxideFrame(client);
    buildIntensiveFrame(client);

    auto* optionsFrame = new QGroupBox(QStringLiteral("Options"), client);
    optionsFrame->setObjectName("OptionsFrame");
    place(optionsFrame, 9240, 840, 1815, 1335);
    OptionEquilibrium_ = new QRadioButton(QStringLiteral("Equilibrium"), optionsFrame);
    OptionEquilibrium_->setObjectName("OptionEquilibrium");
    place(OptionEquilibrium_, 240, 360, 1455, 285);
    OptionEquilibrium_->setChecked(true);
    OptionFractionate_ = new QRadioButton(QStringLiteral("Fractionation"), optionsFrame);
    OptionFractionate_->setObjectName("OptionFractionate");
    place(OptionFractionate_, 240, 810, 1455, 285);
    connect(OptionEquilibrium_, &QRadioButton::clicked, this, [this] { OptionEquilibrium_Click(); });
    connect(OptionFractionate_, &QRadioButton::clicked, this, [this] { OptionFractionate_Click(); });

    buildResultTabs(client);
    buildButtons(client);

    // Status row: the status line and the two current-state boxes, red text
    // on the menu colour.
    const QColor menuColour = palette().color(QPalette::Window);
    pboxStatus_ = new QLabel(client);
    pboxStatus_->setObjectName("pboxStatus");
    pboxStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pboxStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pboxStatus_->setAutoFillBackground(true);
    setColour(pboxStatus_, QPalette::WindowText, kStatusRed);
    setColour(pboxStatus_, QPalette::Window, menuColour);
    place(pboxStatus_, 0, 8040, 7065, 300);

    auto statusBox = [&](const char* name, int left, int width) {
        auto* box = new QLineEdit(client);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        setColour(box, QPalette::Text, kStatusRed);
        setColour(box, QPalette::Base, menuColour);
        place(box, left, 8040, width, 300);
        return box;
    };
    textboxTstatus_ = statusBox("textboxTstatus", 7080, 1812);
    textboxPstatus_ = statusBox("textboxPstatus", 8880, 2295);

    // Enter moves through the boxes in one cycle; Tab follows the same order.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* w) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (InputBox* b : txtbxInput_) chain(b);
    for (int i = 1; i <= NOxides; ++i) chain(TextboxOxLiq_[i]);

    // The grid is drawn for the form font's usual metrics; a family that
    // needs more room for a caption gets it. The progress panel lays out
    // its own labels.
    for (QWidget* w : client->findChildren<QWidget*>())
        if (!pictProgress_->isAncestorOf(w)) GiveTextRoom(w);
}

void MainForm::buildOxideFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("Oxide Wts."), client);
    frame->setObjectName("OxideFrame");
    place(frame, 120, 120, 1575, 7095);
    static const char* const oxides[NOxides + 1] = {nullptr, "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO",
                                                    "MgO",   "CaO",  "Na2O", "K2O",   "P2O5",  "H2O",   "CO2", "S"};
    for (int i = 1; i <= NOxides; ++i) {
        const int top = 360 * i;
        caption(frame, QString::fromLatin1(oxides[i]), 150, top, 600, 315);
        auto* box = new InputBox(BoxRef{BoxFamily::Oxide, i}, OxideBoxMaxLength, frame);
        box->setObjectName(QStringLiteral("TextboxOxLiq%1").arg(i));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(box, 735, top, 720, 315);
        box->onEnter = [this](const BoxRef& r) {
            settleEntries();
            validateBox(r, KeyEnter);
        };
        box->onLeave = [this](const BoxRef& r) { boxLeft(r); };
        SetLeaveCheck(box, [this, box] { commandLeaves(box); });
        TextboxOxLiq_[i] = box;
    }
    auto* rule = new QFrame(frame);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    place(rule, 120, 5835, 1335, 30);
    caption(frame, QStringLiteral("Total"), 150, 5970, 600, 315);
    TextboxOxTotal_ = new QLineEdit(frame);
    TextboxOxTotal_->setObjectName("TextboxOxTotal");
    TextboxOxTotal_->setReadOnly(true);
    TextboxOxTotal_->setFocusPolicy(Qt::NoFocus);
    TextboxOxTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(TextboxOxTotal_, 735, 5970, 720, 315);
    Normalize_ = new QPushButton(QStringLiteral("&Normalize"), frame);
    Normalize_->setObjectName("Normalize");
    place(Normalize_, 195, 6525, 1185, 375);
    connect(Normalize_, &QPushButton::clicked, this, [this] { Normalize_Click(); });
}

void MainForm::buildIntensiveFrame(QWidget* client) {
    auto* frame = new QGroupBox(QStringLiteral("Intensive Variables"), client);
    frame->setObjectName("IntensiveVariablesFrame");
    place(frame, 1800, 120, 7335, 2655);

    auto makeBox = [this, frame](int k, int left, int top, int width) {
        auto* box = new InputBox(BoxRef{BoxFamily::Intensive, k}, IntensiveBoxMaxLength(k), frame);
        box->setObjectName(QStringLiteral("txtbxInput%1").arg(k));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(box, left, top, width, 315);
        box->onEnter = [this](const BoxRef& r) {
            settleEntries();
            validateBox(r, KeyEnter);
        };
        box->onLeave = [this](const BoxRef& r) { boxLeft(r); };
        SetLeaveCheck(box, [this, box] { commandLeaves(box); });
        txtbxInput_[k] = box;
        return box;
    };

    // Left block: start, stop and increment of T and P, and dP/dT.
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignBottom;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The column captions stand between the frame's title and the boxes.
    caption(frame, QStringLiteral("T (°C)"), 660, 270, 795, 240, centred);
    caption(frame, QStringLiteral("P (bar)"), 1545, 270, 795, 240, centred);
    const char* const rows[3] = {"Start", "Stop", "Inc:"};
    for (int r = 0; r < 3; ++r) {
        const int top = 525 + 390 * r;
        caption(frame, QString::fromLatin1(rows[r]), 60, top, 555, 315, right);
        makeBox(r, 660, top, 795);
        makeBox(r + 3, 1545, top, 795);
    }
    caption(frame, QStringLiteral("dP/dT"), 660, 1695, 795, 315, right);
    makeBox(6, 1545, 1695, 795);

    // Right block: the steps of the constrained paths and their gradients.
    // The column captions and "Inc:" stay; the progress panel covers them.
    const char* const columns[3] = {"Enthalpy", "Entropy", "Volume"};
    const char* const gradients[3] = {"dP/dH:", "dP/dS:", "dT/dV:"};
    QLabel* gradientLabels[3] = {};
    for (int c = 0; c < 3; ++c) {
        const int left = 3120 + 1320 * c;
        caption(frame, QString::fromLatin1(columns[c]), left, 1305, 1215, 225, centred);
        makeBox(7 + 2 * c, left, 1545, 1215);
        gradientLabels[c] = caption(frame, QString::fromLatin1(gradients[c]), left, 1890, 1215, 225,
                                    Qt::AlignLeft | Qt::AlignBottom);
        makeBox(8 + 2 * c, left, 2130, 1215);
    }
    caption(frame, QStringLiteral("Inc:"), 2460, 1545, 600, 315, right);
    Label6_ = gradientLabels[0];
    Label7_ = gradientLabels[1];
    Label8_ = gradientLabels[2];
    Label6_->setObjectName("Label6");
    Label7_->setObjectName("Label7");
    Label8_->setObjectName("Label8");

    // Top row: the liquidus search, the oxygen-buffer list and the redox
    // command.
    Liquidus_ = new QPushButton(QStringLiteral("Find Li&quidus T"), frame);
    Liquidus_->setObjectName("Liquidus");
    place(Liquidus_, 2520, 375, 1440, 375);
    connect(Liquidus_, &QPushButton::clicked, this, [this] { Liquidus_Click(); });
    labelO2Buffer_ = caption(frame, QStringLiteral("Oxygen Buffer"), 4035, 165, 1560, 225, centred);
    labelO2Buffer_->setObjectName("labelO2Buffer");
    fO2_ = new QComboBox(frame);
    fO2_->setObjectName("fO2");
    fO2_->setToolTip(QStringLiteral("Oxygen Buffer"));
    place(fO2_, 4035, 405, 1560, 330);
    connect(fO2_, &QComboBox::activated, this, [this] { fO2_Click(); });
    ComputeRedox_ = new QPushButton(QStringLiteral("Compute Re&dox"), frame);
    ComputeRedox_->setObjectName("ComputeRedox");
    place(ComputeRedox_, 5670, 375, 1530, 375);
    connect(ComputeRedox_, &QPushButton::clicked, this, [this] { ComputeRedox_Click(); });

    // Middle row: the path.
    auto pathButton = [frame](const char* text, const char* name, int left, int width) {
        auto* b = new QRadioButton(QString::fromLatin1(text), frame);
        b->setObjectName(QString::fromLatin1(name));
        place(b, left, 915, width, 285);
        return b;
    };
    // Each button as wide as its caption needs in a common sans-serif font;
    // the four share the width of the frame right of the left block.
    optionIsobaric_ = pathButton("Isobaric", "optionIsobaric", 2520, 990);
    OptionIsenthalphic_ = pathButton("Isenthalphic", "OptionIsenthalphic", 3540, 1350);
    optionIsentropic_ = pathButton("Isentropic", "optionIsentropic", 4920, 1170);
    optionIsochoric_ = pathButton("Isochoric", "optionIsochoric", 6120, 1095);
    optionIsobaric_->setChecked(true);
    connect(optionIsobaric_, &QRadioButton::clicked, this, [this] { optionIsobaric_Click(); });
    connect(OptionIsenthalphic_, &QRadioButton::clicked, this, [this] { OptionIsenthalphic_Click(); });
    connect(optionIsentropic_, &QRadioButton::clicked, this, [this] { optionIsentropic_Click(); });
    connect(optionIsochoric_, &QRadioButton::clicked, this, [this] { optionIsochoric_Click(); });

    // Boxes 7 to 12 and the status boxes have the menu colour until the
    // first refresh colours them by path.
    const QColor menuColour = palette().color(QPalette::Window);
    for (int k = 7; k <= 12; ++k) setColour(txtbxInput_[k], QPalette::Base, menuColour);

    // The progress panel takes the place of everything right of the left
    // block while a run goes on.
    pictProgress_ = new ProgressPanel(frame);
    place(pictProgress_, 2355, 120, 4905, 2415);
    pictProgress_->raise();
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

    // Printing the window image is not offered: the AFM tab's Print button
    // stays hidden.
    cmdPrint_ = new QPushButton(QStringLiteral("&Print"), pOutputAFM_->parentWidget());
    cmdPrint_->setObjectName("cmdPrint");
    place(cmdPrint_, 7800, 3360, 1095, 330);
    cmdPrint_->hide();

    // The axis lists double as the axis titles: y at the left edge, halfway
    // up, x centred below the plot area.
    cbIsotopeY_ = new QComboBox(pOutputIsotopes_);
    cbIsotopeY_->setObjectName("cbIsotopeY");
    place(cbIsotopeY_, 30, 1560, 1500, 330);
    cbIsotopeX_ = new QComboBox(pOutputIsotopes_);
    cbIsotopeX_->setObjectName("cbIsotopeX");
    place(cbIsotopeX_, 3735, 3360, 1500, 330);
    for (QComboBox* list : {cbIsotopeX_, cbIsotopeY_})
        connect(list, &QComboBox::currentIndexChanged, this, [] { DrawIsotopePlot(); });

    connect(sstab1_, &QTabWidget::currentChanged, this, &MainForm::SSTab1Click);
}

void MainForm::buildButtons(QWidget* client) {
    auto button = [this, client](const char* text, const char* name, int left, void (MainForm::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), client);
        b->setObjectName(QString::fromLatin1(name));
        place(b, left, 7440, 1335, 375);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    StartStop_ = button("E&xecute", "StartStop", 1800, &MainForm::StartStop_Click);
    cmdContinue_ = button("&Continue", "cmdContinue", 3600, &MainForm::cmdContinue_Click);
    cmdContinue_->setEnabled(false);
    // The caption wraps onto two lines, as it does in the narrow place
    // between Continue and Halt.
    chkStep_ = new QCheckBox(QStringLiteral("Pause after\neach step"), client);
    chkStep_->setObjectName("chkStep");
    place(chkStep_, 5040, 7410, 1650, 435);
    cmdHalt_ = button("Ha&lt", "cmdHalt", 6720, &MainForm::cmdHalt_Click);
    cmdHalt_->setEnabled(false);
    Reset_ = button("&Reset", "Reset", 8880, &MainForm::Reset_Click);
    Reset_->setToolTip(QStringLiteral("Resets all variables to last saved values"));
}

QAction* MainForm::addCommand(QMenu* menu, const char* text, const char* name, void (MainForm::*handler)()) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    ConnectCommand(a, this, [this, handler] { (this->*handler)(); });
    return a;
}

void MainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    auto topMenu = [bar](const char* text, const char* name) {
        QMenu* m = bar->addMenu(QString::fromUtf8(text));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        return m;
    };
    auto topItem = [this, bar](const char* text, const char* name, void (MainForm::*handler)()) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, this, [this, handler] { (this->*handler)(); });
        return a;
    };

    mnuFile_ = topMenu("&File", "mnuFile");
    addCommand(mnuFile_, "&Open Input File...", "mnuOpen", &MainForm::mnuOpen_Click);
    addCommand(mnuFile_, "&Save Input File", "mnuSave", &MainForm::mnuSave_Click);
    addCommand(mnuFile_, "Save Input File &As...", "mnuSaveInputAs", &MainForm::mnuSaveInputAs_Click);
    mnuFile_->addSeparator()->setObjectName("Separator1");
    addCommand(mnuFile_, "&View Last Execution", "mnuViewOutput", &MainForm::mnuViewOutput_Click);
    addCommand(mnuFile_, "Save &Last Execution As...", "mnuSaveLastRun", &MainForm::mnuSaveLastRun_Click);
    addCommand(mnuFile_, "&Print Last Execution...", "mnuPrint", &MainForm::mnuPrint_Click);
    mnuFile_->addSeparator()->setObjectName("Separator2");
    addCommand(mnuFile_, "&Quit", "mnuQuit", &MainForm::mnuQuit_Click);

    mnuExcludedPhases_ = topItem("&Excluded Phases", "mnuExcludedPhases", &MainForm::mnuExcludedPhases_Click);

    mnuTraceIsotopes_ = topMenu("&Trace Elements && Isotopes", "mnuTraceIsotopes");
    addCommand(mnuTraceIsotopes_, "&Trace Elements...", "mnuTraceElements", &MainForm::mnuTraceElements_Click);
    addCommand(mnuTraceIsotopes_, "&Partiton Coefficients...", "mnuPartitionCoefs",
               &MainForm::mnuPartitionCoefs_Click);
    addCommand(mnuTraceIsotopes_, "&Isotopes...", "mnuIsotopes", &MainForm::mnuIsotopes_Click);

    MnuAssimilant_ = topItem("&Assimilation-Eruption-Recharge", "MnuAssimilant", &MainForm::MnuAssimilant_Click);

    mnuTools_ = topMenu("&Misc Tools", "mnuTools");
    addCommand(mnuTools_, "Find &Liquidus T", "mnuFindLiqudus", &MainForm::mnuFindLiqudus_Click);
    addCommand(mnuTools_, "Find &Water Saturation", "mnuFindVapSat", &MainForm::mnuFindVapSat_Click);
    mnuTools_->addSeparator()->setObjectName("Separator3");
    addCommand(mnuTools_, "&CIPW Norm", "mnuCIPW", &MainForm::mnuCIPW_Click);
    addCommand(mnuTools_, "Li&quid Properties", "LiquidProperties", &MainForm::LiquidProperties_Click);
    addCommand(mnuTools_, "&Plot Database", "mnuDataBase", &MainForm::mnuDataBase_Click);
    addCommand(mnuTools_, "&Mineral Calculator", "mnuSupCalc", &MainForm::mnuSupCalc_Click);
    addCommand(mnuTools_, "Liqui&d Calculator", "mnuLiquidCalculator", &MainForm::mnuLiquidCalculator_Click);

    mnuOptions_ = topMenu("&Options", "mnuOptions");
    mnuAssimilate_ = addCommand(mnuOptions_, "&Assimilation", "mnuAssimilate", &MainForm::mnuAssimilate_Click);
    mnuMelt_ = addCommand(mnuOptions_, "&Melting", "mnuMelt", &MainForm::mnuMelt_Click);
    addCommand(mnuOptions_, "&Solid Solution Models...", "mnuSolidSolutionModels",
               &MainForm::mnuSolidSolutionModels_Click);
    mnuStopOnProblemPhase_ = addCommand(mnuOptions_, "Stop on &Problem Phases", "mnuStopOnProblemPhase",
                                        &MainForm::mnuStopOnProblemPhase_Click);
    QMenu* csv = mnuOptions_->addMenu(QStringLiteral("&CSV File Values Separator"));
    csv->setObjectName("mnuCSVSeparator");
    mnuUseComma_ = addCommand(csv, "Use &Comma", "mnuUseComma", &MainForm::mnuUseComma_Click);
    mnuUseSemicolon_ = addCommand(csv, "Use &Semicolon", "mnuUseSemicolon", &MainForm::mnuUseSemicolon_Click);
    for (QAction* a : {mnuAssimilate_, mnuMelt_, mnuStopOnProblemPhase_, mnuUseComma_, mnuUseSemicolon_})
        a->setCheckable(true);
    mnuUseComma_->setChecked(true);

    mnuHelp_ = topMenu("&Help", "mnuHelp");
    addCommand(mnuHelp_, "&Help", "mnuHelpSub", &MainForm::mnuHelpSub_Click);
    addCommand(mnuHelp_, "&About Orva", "mnuAboutOrva", &MainForm::mnuAboutOrva_Click);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void MainForm::Form_Load() {
    hide();
    InitiallizeForm();
    // LiquidTrace has its bounds 1..40 from the start (a fixed table).
    double Tk = 0.0, Pb = 0.0;
    const bool firstStart = !FileExists(PathIn(WorkDir, WorkingFileName));
    ResetData(Tk, Pb);
    // A first start warns that there is no working copy; the defaults then
    // become it, so that the next start is quiet.
    if (firstStart) SaveData();
    showCurrentState();
    // A message of the start-up took the keyboard; the splash takes it back,
    // so that Return confirms it.
    if (splash_) splash_->TakeKeyboard();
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
                               "Liquid.csv, Solids.csv and Bulk.csv in the program directory,\n" +
                               WorkDir + "\n"));

    pictProgress_->hide();
    pictProgress_->setEnabled(false);
    cmdHalt_->setEnabled(false);
    cmdContinue_->setEnabled(false);
    cmdPrint_->hide();

    fO2_->clear();
    for (const std::string& buffer : OxygenBufferNames) fO2_->addItem(qs(buffer));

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

    // The element labels of the trace-element and partition-coefficient
    // dialogs, which are thereby loaded (hidden).
    CaptionTraceLabels();

    // The dialogs that show the stored options are there from the start, so
    // that every refresh reaches them.
    excludeForm();
    optionsForm();

    SetStatus(" Loading database..... Done! ");
}

void MainForm::showCurrentState() {
    InputDisplay d = MakeInputDisplay();
    textboxTstatus_->setText(qs(d.tStatus));
    textboxPstatus_->setText(qs(d.pStatus));
}

void MainForm::fitToScreen() {
    QScreen* s = screen();
    if (!s) return;
    const QSize natural(scroll_->widget()->width(), scroll_->widget()->height() + menuBar()->sizeHint().height());
    framedWith_ = frameGeometry().size() - geometry().size();
    setFixedSize(FitWindowSize(natural, RoomOnScreen(this, s), style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    // Keep the whole frame on the screen.
    if (isVisible()) KeepOnScreen(this);
}

void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitToScreen();
    if (QWindow* w = windowHandle(); w && !screenWatched_) {
        screenWatched_ = true;
        connect(w, &QWindow::screenChanged, this, [this](QScreen* screen) {
            fitToScreen();
            if (screen) connect(screen, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
        });
        if (QScreen* screen = w->screen())
            connect(screen, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
    }
}

void MainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager framed the window after it was shown.
    if (isVisible() && frameGeometry().size() - geometry().size() != framedWith_) fitToScreen();
}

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
    if (MessageBox("Do you really want to quit?", MsgButtons::OKCancel, MsgIcon::Warning) != MsgResult::OK) {
        I = 1;
        return;
    }
    ending_ = true;
    CloseThemAll();
    hide();
    // A computation yielding under this call must not go on: it unwinds at
    // the end of this yield, and the command that started it ends the
    // program.
    if (yieldDepth_ > 0) {
        quitPending_ = true;
        return;
    }
    EndProgram();
}

void MainForm::CloseThemAll() {
    // Files: the run's four result files (the saved-input file is never held
    // open between reads and writes).
    RunFiles.Close();
    DropDeferredChanges();
    // The other windows. They may be on the stack of a yield, so they are
    // hidden now and deleted by the event loop.
    auto unload = [](QWidget* w) {
        if (!w) return;
        w->hide();
        w->deleteLater();
    };
    unload(aboutForm_.data());
    unload(excludeForm_.data());
    unload(splash_.data());
    unload(optionsForm_.data());
    unload(plotThermo_.data());
    unload(supCalc_.data());
    unload(liquidCalculator_.data());
    UnloadAssimilantForm();
    UnloadTraceDialogs();
}

void MainForm::EndProgram() { QCoreApplication::exit(0); }

template <class Body>
void MainForm::runCommand(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const ProgramEnding&) {
        // Unwound by a quit; a yield further down the stack (a command
        // started inside another's yield) rethrows at its own end.
        if (yieldDepth_ == 0) EndProgram();
        return;
    }
    // Changes asked for while it computed.
    ApplyDeferredChanges();
}

// ---------------------------------------------------------------------------
// Host

MsgResult MainForm::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    QMessageBox::Icon qIcon = QMessageBox::NoIcon;
    if (icon == MsgIcon::Warning) qIcon = QMessageBox::Warning;
    if (icon == MsgIcon::Information) qIcon = QMessageBox::Information;
    QMessageBox::StandardButtons qButtons = QMessageBox::Ok;
    if (buttons == MsgButtons::OKCancel) qButtons = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == MsgButtons::YesNo) qButtons = QMessageBox::Yes | QMessageBox::No;

    // The message stands over the window it belongs to: the window whose
    // box's check raised it, else the window the user works in; while the
    // main window is still hidden (start-up), over the splash, or on its
    // own. Once answered, that window has the keyboard again.
    QPointer<QWidget> parent = MessageWindow();
    if (!parent && isVisible()) parent = this;
    if (!parent && splash_ && splash_->isVisible()) parent = splash_.data();
    QMessageBox box(qIcon, kAppTitle, qs(text), qButtons, parent);
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    ReturnKeyboardTo(parent);
    switch (answer) {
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
    if (quitPending_) throw ProgramEnding{};
}

void MainForm::ShowProgress(const ProgressView& view) { pictProgress_->Show(view); }

void MainForm::DrawGauge(const GaugeView& view) { DrawGaugeOnStatus(pboxStatus_, view); }

void MainForm::EnableHalt(bool enabled) { cmdHalt_->setEnabled(enabled); }

std::string MainForm::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(isVisible() ? this : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.save && request.overwritePrompt));
    if (!request.initialDir.empty()) dialog.setDirectory(qs(request.initialDir));
    dialog.setNameFilters(nameFilters(request.filter));
    if (!request.defaultExt.empty()) {
        QString ext = qs(request.defaultExt);
        if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
        dialog.setDefaultSuffix(ext);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    return chosen.first().toStdString();
}

bool MainForm::ChoosePrinter() {
    QPrintDialog dialog(&printer_, isVisible() ? this : nullptr);
    // A print range chosen there is not used; there is no selection.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

bool MainForm::PrintText(const std::string& text, const std::string& fontName, double pointSize,
                         std::string& failure) {
    QPainter painter;
    if (!painter.begin(&printer_)) {
        failure = "The printer could not be opened";
        return false;
    }
    QFont font(qs(fontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    painter.setFont(font);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
    const double pageHeight = page.height();
    // The characters of the fixed-pitch font that fit across the page.
    const int columns = static_cast<int>(page.width() / metrics.horizontalAdvance(QLatin1Char('M')));

    // One block of lines from the top of the printable area, continued on a
    // new page when the page is full; a line wider than the page goes on in
    // indented rows below it.
    double baseline = metrics.ascent();
    for (const std::string& row : PrintRows(text, columns)) {
        const QString line = qs(row);
        if (baseline + metrics.descent() > pageHeight && baseline > metrics.ascent()) {
            if (!printer_.newPage()) {
                painter.end();
                failure = "The printer could not start a new page";
                return false;
            }
            baseline = metrics.ascent();
        }
        painter.drawText(QPointF(0.0, baseline), line);
        baseline += metrics.lineSpacing();
    }
    if (!painter.end()) {
        failure = "The printer could not finish the document";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Run lock

void MainForm::LockForRun() {
    savedCursor_ = cursor();
    setCursor(Qt::BusyCursor);
    for (QMenu* m : {mnuFile_, mnuTraceIsotopes_, mnuTools_, mnuOptions_, mnuHelp_}) m->menuAction()->setEnabled(false);
    mnuExcludedPhases_->setEnabled(false);
    MnuAssimilant_->setEnabled(false);
    for (QPushButton* b : {StartStop_, Liquidus_, Normalize_, ComputeRedox_, Reset_, cmdContinue_}) b->setEnabled(false);
    for (int i = 1; i <= NOxides; ++i) TextboxOxLiq_[i]->setEnabled(false);
    for (int k = 0; k <= 6; ++k) txtbxInput_[k]->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Liquidus_, fO2_, ComputeRedox_, labelO2Buffer_,
                                                      OptionIsenthalphic_, optionIsentropic_, optionIsochoric_,
                                                      optionIsobaric_, Label6_, Label7_, Label8_})
        w->hide();
    for (int k = 7; k <= 12; ++k) txtbxInput_[k]->hide();
    pictProgress_->Show(ProgressView{});
    pictProgress_->show();
    pictProgress_->setEnabled(true);
    cmdHalt_->setEnabled(true);
    if (chkStep_->isChecked()) cmdContinue_->setEnabled(true);
}

void MainForm::UnlockAfterRun() {
    for (QPushButton* b : {StartStop_, Liquidus_, Normalize_, ComputeRedox_, Reset_}) b->setEnabled(true);
    for (int i = 1; i <= NOxides; ++i) TextboxOxLiq_[i]->setEnabled(true);
    for (int k = 0; k <= 6; ++k) txtbxInput_[k]->setEnabled(true);
    pictProgress_->hide();
    pictProgress_->setEnabled(false);
    cmdHalt_->setEnabled(false);
    cmdContinue_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Liquidus_, fO2_, ComputeRedox_, labelO2Buffer_,
                                                      OptionIsenthalphic_, optionIsentropic_, optionIsochoric_,
                                                      optionIsobaric_, Label6_, Label7_, Label8_})
        w->show();
    for (int k = 7; k <= 12; ++k) txtbxInput_[k]->show();
    for (QMenu* m : {mnuFile_, mnuTraceIsotopes_, mnuTools_, mnuOptions_, mnuHelp_}) m->menuAction()->setEnabled(true);
    mnuExcludedPhases_->setEnabled(true);
    MnuAssimilant_->setEnabled(true);
    setCursor(savedCursor_);
}

void MainForm::SetBusyPointer(bool busy) { setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor); }

bool MainForm::PauseAfterEachStep() { return chkStep_->isChecked(); }

void MainForm::EnableContinue(bool enabled) { cmdContinue_->setEnabled(enabled); }

void MainForm::ShowCurrentState(const std::string& tText, const std::string& pText) {
    textboxTstatus_->setText(qs(tText));
    textboxPstatus_->setText(qs(pText));
}

// ---------------------------------------------------------------------------
// Display

void MainForm::RefreshControls() {
    const InputDisplay d = MakeInputDisplay();
    setWindowTitle(qs(d.caption));
    for (int k = 0; k < NIntensiveBoxes; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        txtbxInput_[k]->setText(qs(d.intensive[sk]));
        if (d.colour[sk] == BoxColour::White) setColour(txtbxInput_[k], QPalette::Base, QColor(255, 255, 255));
        if (d.colour[sk] == BoxColour::Grey) setColour(txtbxInput_[k], QPalette::Base, QColor(192, 192, 192));
    }
    for (int i = 1; i <= NOxides; ++i) TextboxOxLiq_[i]->setText(qs(d.oxide[static_cast<std::size_t>(i)]));
    textboxTstatus_->setText(qs(d.tStatus));
    textboxPstatus_->setText(qs(d.pStatus));
    TextboxOxTotal_->setText(qs(d.oxideTotal));

    // Buttons and checks show the stored flags without running their
    // handlers (which would rewrite the same flags and repeat the notices).
    (FractionateFlag ? OptionFractionate_ : OptionEquilibrium_)->setChecked(true);
    const std::pair<QRadioButton*, bool> paths[] = {{OptionIsenthalphic_, IsenthalpicFlag},
                                                    {optionIsentropic_, IsentropicFlag},
                                                    {optionIsochoric_, IsochoricFlag},
                                                    {optionIsobaric_, IsobaricFlag}};
    bool anyPath = false;
    for (const auto& [button, flag] : paths) {
        if (flag) {
            button->setChecked(true);
            anyPath = true;
        }
    }
    if (!anyPath) {
        // No path chosen: no button selected.
        for (const auto& [button, flag] : paths) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
    mnuMelt_->setChecked(MeltFlag);
    mnuAssimilate_->setChecked(AssimilateFlag);
    mnuStopOnProblemPhase_->setChecked(StopOnProblem);

    if (excludeForm_) excludeForm_->UpdateDisplay();
    RefreshTraceDialogControls();

    // The oxygen buffer and the CSV separator are written only by their own
    // controls and by the saved-input file; showing the stored choice keeps
    // the controls in step with a file just read.
    const int buffer = fO2_->findText(qs(OxygenBuffer));
    if (buffer >= 0) fO2_->setCurrentIndex(buffer);
    mnuUseComma_->setChecked(CsvUseComma);
    mnuUseSemicolon_->setChecked(CsvUseSemicolon);
}

// ---------------------------------------------------------------------------
// Entry validation

InputBox* MainForm::boxFor(const BoxRef& box) const {
    return box.family == BoxFamily::Intensive ? txtbxInput_[box.index] : TextboxOxLiq_[box.index];
}

bool MainForm::validateBox(const BoxRef& ref, int keyCode) {
    // A message box shown by this validation takes the focus away from the
    // box; that is not the user leaving it.
    if (validating_) return true;
    const QScopedValueRollback<bool> guard(validating_, true);
    InputBox* box = boxFor(ref);
    const std::string text = box->text().toStdString();
    const EntryResult r = ref.family == BoxFamily::Intensive ? ValidateIntensiveEntry(ref.index, text, keyCode)
                                                             : ValidateOxideEntry(ref.index, text, keyCode);
    ShowEntryFeedback(r);
    box->setText(qs(r.boxText));
    for (const auto& [k, t] : r.rewritten) txtbxInput_[k]->setText(qs(t));
    if (ref.family == BoxFamily::Oxide) TextboxOxTotal_->setText(qs(r.totalText));
    if (r.keepFocus) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    } else if (r.nextFocus) {
        InputBox* next = boxFor(*r.nextFocus);
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
    return r.message.empty();
}

void MainForm::boxLeft(const BoxRef& box) {
    if (validating_) return;
    // Validated once the focus change has finished, so that a message box
    // does not open in the middle of it.
    leftBoxes_.push_back(box);
    QTimer::singleShot(0, this, [this] { settleEntries(); });
}

void MainForm::commandLeaves(InputBox* box) {
    if (!settleEntries()) return;
    if (box->isEnabled() && box->isModified()) validateBox(box->ref(), KeyLeave);
}

bool MainForm::readyForCommand() { return settleEntries() && CheckBoxesLeftOpen(this); }

bool MainForm::settleEntries() {
    bool quiet = true;
    while (!leftBoxes_.empty()) {
        const BoxRef box = leftBoxes_.front();
        leftBoxes_.pop_front();
        if (!validateBox(box, KeyLeave)) quiet = false;
    }
    return quiet;
}

// ---------------------------------------------------------------------------
// Buttons

void MainForm::SSTab1Click(int index) { ResultTabSelected(sstab1_->tabText(index).toStdString()); }

void MainForm::StartStop_Click() {
    // A box left for this button is validated first; a message there takes
    // the click.
    if (!readyForCommand()) return;
    // The run reads the start point from the boxes as they read.
    const std::string tStart = txtbxInput_[0]->text().toStdString();
    const std::string pStart = txtbxInput_[3]->text().toStdString();
    runCommand([&] { StartStopClick(tStart, pStart); });
}

void MainForm::cmdHalt_Click() { HaltClick(); }

void MainForm::cmdContinue_Click() { ContinueClick(); }

// Reset, Normalize and Open rewrite the composition, and Reset and Open the
// options and the component tables: a finder yielding under them (finders
// lock nothing) would go on with tables changed under it, so they refuse
// while a computation is under way.
void MainForm::Reset_Click() {
    if (!readyForCommand()) return;
    if (RefuseWhileComputing()) return;
    orva::Reset_Click();
}

void MainForm::Normalize_Click() {
    if (!readyForCommand()) return;
    if (RefuseWhileComputing()) return;
    // Oxides whose total is beyond the arithmetic cannot be scaled: the
    // fault is reported and the composition stays as entered.
    TrappedReport("Normalize", [] { NormalizeOxides(LiquidWt); });
    UpdateDisplay();
}

void MainForm::Liquidus_Click() {
    if (!readyForCommand()) return;
    const std::string pStart = txtbxInput_[3]->text().toStdString();
    runCommand([&] { FindLiquidusCommand(pStart, LiquidusCaller::Button); });
}

void MainForm::ComputeRedox_Click() {
    if (!readyForCommand()) return;
    const std::string tStart = txtbxInput_[0]->text().toStdString();
    const std::string pStart = txtbxInput_[3]->text().toStdString();
    const std::string buffer = fO2_->currentText().toStdString();
    runCommand([&] { ComputeRedoxCommand(tStart, pStart, buffer); });
}

void MainForm::OptionEquilibrium_Click() { FractionateFlag = false; }
void MainForm::OptionFractionate_Click() { FractionateFlag = true; }

namespace {

void choosePath(bool& flag) {
    IsobaricFlag = IsenthalpicFlag = IsentropicFlag = IsochoricFlag = false;
    flag = true;
}

void assimilationNotice(const char* secondLine) {
    MsgBox(std::string("Assimilation option is active...") + CRLF + secondLine, MsgButtons::OK, MsgIcon::Warning);
}

}  // namespace

void MainForm::optionIsobaric_Click() {
    choosePath(IsobaricFlag);
    if (AssimilateFlag)
        assimilationNotice("   ISOBARICFLAG temperature change assumed to be a linear function of the bulk assimilant added");
    UpdateDisplay();
}

void MainForm::OptionIsenthalphic_Click() {
    choosePath(IsenthalpicFlag);
    UpdateDisplay();
    if (AssimilateFlag) assimilationNotice("Enthalpy and Temperature changes calculated from bulk assimilant added");
}

void MainForm::optionIsentropic_Click() {
    choosePath(IsentropicFlag);
    UpdateDisplay();
    if (AssimilateFlag) assimilationNotice("Entropy and Temperautre changes calculated from bulk assimilant added");
}

void MainForm::optionIsochoric_Click() {
    choosePath(IsochoricFlag);
    UpdateDisplay();
    if (AssimilateFlag) assimilationNotice("Volume and Pressure changes calculated from bulk assimilant added");
}

void MainForm::fO2_Click() { OxygenBuffer = fO2_->currentText().toStdString(); }

// ---------------------------------------------------------------------------
// Menus

void MainForm::mnuOpen_Click() {
    if (!readyForCommand()) return;
    if (RefuseWhileComputing()) return;
    orva::mnuOpen_Click();
}

void MainForm::mnuSave_Click() {
    if (!readyForCommand()) return;
    orva::mnuSave_Click();
}

void MainForm::mnuSaveInputAs_Click() {
    if (!readyForCommand()) return;
    orva::mnuSaveInputAs_Click();
}

void MainForm::mnuViewOutput_Click() { orva::mnuViewOutput_Click(); }
void MainForm::mnuSaveLastRun_Click() { orva::mnuSaveLastRun_Click(); }
void MainForm::mnuPrint_Click() { orva::mnuPrint_Click(); }

void MainForm::mnuQuit_Click() {
    int I = 0;
    Form_Unload(I);
}

void MainForm::mnuExcludedPhases_Click() {
    ExcludeForm* f = excludeForm();
    f->show();
    f->raise();
    f->activateWindow();
}

void MainForm::mnuTraceElements_Click() { ShowTraceElements(); }
void MainForm::mnuPartitionCoefs_Click() { ShowPartitionCoefs(); }
void MainForm::mnuIsotopes_Click() { ShowIsotopes(); }

void MainForm::MnuAssimilant_Click() { ShowAssimilantForm(this); }

void MainForm::mnuFindLiqudus_Click() {
    if (!readyForCommand()) return;
    const std::string pStart = txtbxInput_[3]->text().toStdString();
    runCommand([&] { FindLiquidusCommand(pStart, LiquidusCaller::Menu); });
}

void MainForm::mnuFindVapSat_Click() {
    if (!readyForCommand()) return;
    runCommand([] { FindWaterSaturationCommand(); });
}

void MainForm::mnuCIPW_Click() {
    if (!readyForCommand()) return;
    runCommand([] { CIPWNormCommand(); });
}

void MainForm::LiquidProperties_Click() {
    if (!readyForCommand()) return;
    runCommand([] { LiquidPropertiesCommand(); });
}

void MainForm::mnuDataBase_Click() {
    PlotThermo* w = plotThermo();
    w->show();
    w->raise();
    w->activateWindow();
}

void MainForm::mnuSupCalc_Click() { supCalc_ = SupCalcForm::ShowMineralCalculator(this); }

void MainForm::mnuLiquidCalculator_Click() {
    // The calculator takes the oxide entries as the boxes show them.
    MainWindowBoxTexts boxes;
    for (int i = 1; i <= NOxides; ++i) boxes.oxide[static_cast<std::size_t>(i)] = TextboxOxLiq_[i]->text().toStdString();
    boxes.tStart = txtbxInput_[0]->text().toStdString();
    boxes.pStart = txtbxInput_[3]->text().toStdString();
    liquidCalculator_ = LiquidCalculatorForm::ShowLiquidCalculator(this, boxes);
}

void MainForm::mnuAssimilate_Click() {
    // The item's check mark and the assimilation dialog's "Include
    // assimilants" box follow AssimilateFlag, set below; the dialog is hidden.
    auto setAssimilation = [this](bool on) {
        AssimilateFlag = on;
        mnuAssimilate_->setChecked(on);
        SyncAssimilantIncludeBox();
        if (AssimilantForm* f = AssimilantForm::Existing()) f->hide();
    };
    if (AssimilateFlag) {
        setAssimilation(false);
        MsgBox("Assimilation is now NOT active", MsgButtons::OK, MsgIcon::Warning);
    } else if (MeltFlag) {
        MsgBox("Cannot have melting and assimilation options both active", MsgButtons::OK, MsgIcon::Warning);
        setAssimilation(false);
        return;
    } else {
        setAssimilation(true);
        MsgBox(std::string("Assimialtion is now active... ,") + CRLF +
                   "T, H, S and/or V are now a function of crystaliization options selected.",
               MsgButtons::OK, MsgIcon::Warning);
    }
    // The assimilant points of the isotope plot depend on the option.
    DrawIsotopePlot();
    UpdateDisplay();
}

void MainForm::mnuMelt_Click() {
    if (MeltFlag) {
        MeltFlag = false;
        mnuMelt_->setChecked(false);
        MsgBox(std::string("Execution will start at T(start)!") + CRLF + "Normal execution mode", MsgButtons::OK,
               MsgIcon::Warning);
        return;
    }
    if (AssimilateFlag) {
        MsgBox("Cannot have melting and assimilation options both active", MsgButtons::OK, MsgIcon::Warning);
        MeltFlag = false;
        mnuMelt_->setChecked(false);
        return;
    }
    MeltFlag = true;
    mnuMelt_->setChecked(true);
    MsgBox(std::string("Execution will first start at T(liquidus) and take the liquid") + CRLF +
               "down in steps to T(start) before beginning normal execution",
           MsgButtons::OK, MsgIcon::Warning);
}

void MainForm::mnuSolidSolutionModels_Click() {
    OptionsForm* f = optionsForm();
    f->UpdateDisplay();
    f->show();
    f->raise();
    f->activateWindow();
}

void MainForm::mnuStopOnProblemPhase_Click() {
    StopOnProblem = !StopOnProblem;
    mnuStopOnProblemPhase_->setChecked(StopOnProblem);
    MsgBox(StopOnProblem ? "Execution will HALT if a phase causes the calculation to NOT converge!"
                         : "Execution will ignore any problem phases!",
           MsgButtons::OK, MsgIcon::Warning);
    UpdateDisplay();
}

void MainForm::mnuUseComma_Click() {
    CsvUseComma = true;
    CsvUseSemicolon = false;
    mnuUseComma_->setChecked(true);
    mnuUseSemicolon_->setChecked(false);
}

void MainForm::mnuUseSemicolon_Click() {
    CsvUseSemicolon = true;
    CsvUseComma = false;
    mnuUseSemicolon_->setChecked(true);
    mnuUseComma_->setChecked(false);
}

void MainForm::mnuHelpSub_Click() {
    MsgBox("Sorry, no online help available... See the file 'Orva_Instructions.pdf'", MsgButtons::OK,
           MsgIcon::None);
}

void MainForm::mnuAboutOrva_Click() { aboutForm()->ShowAbout(); }

// ---------------------------------------------------------------------------
// Other windows

ExcludeForm* MainForm::excludeForm() {
    if (!excludeForm_) {
        excludeForm_ = new ExcludeForm(this);
        excludeForm_->onExclusionsChanged = [this] {
            if (optionsForm_) optionsForm_->UpdateDisplay();
        };
        excludeForm_->UpdateDisplay();
    }
    return excludeForm_;
}

OptionsForm* MainForm::optionsForm() {
    if (!optionsForm_) optionsForm_ = new OptionsForm(this);
    return optionsForm_;
}

AboutOrvaform* MainForm::aboutForm() {
    if (!aboutForm_) aboutForm_ = new AboutOrvaform(this);
    return aboutForm_;
}

PlotThermo* MainForm::plotThermo() {
    if (!plotThermo_) {
        // The window reads the main window's T and P range boxes when it
        // plots.
        plotThermo_ = new PlotThermo([this] {
            return std::array<std::string, 4>{
                txtbxInput_[0]->text().toStdString(), txtbxInput_[1]->text().toStdString(),
                txtbxInput_[3]->text().toStdString(), txtbxInput_[4]->text().toStdString()};
        });
    }
    return plotThermo_;
}

}  // namespace orva
