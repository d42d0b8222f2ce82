/*
 * Shows a frameless start-up window while the database tables load, then hands over to the main
 * window. The constructor stacks the labels and OK and fixes the size, which Form_Load relies on
 * to centre the window. Form_Load returns with the splash still open; the later click on OK shows
 * the main window and disposes of the splash. The labels are transparent, so the gradient drawn in
 * paintEvent shows behind them.
 */
#include "app/gui/LoadDatabaseForm.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/inputs/Startup.h"

namespace orva {

namespace {

// Only the width is fixed; the height follows from the fonts.
constexpr int kWidth = 420;

QLabel* addLine(QWidget* parent, const QString& text, int pointSize) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

}  // namespace

// Has no Qt parent, so it is a window of its own and can be seen while the main window is hidden.
LoadDatabase::LoadDatabase(QWidget* mainWindow)
    : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), mainWindow_(mainWindow) {
    setObjectName("LoadDatabase");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);

    QLabel* title = addLine(this, QStringLiteral("Orva"), 28);
    label1_ = new QLabel(QStringLiteral("Version  X.XX"), this);
    label1_->setObjectName("Label1");
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(21.75);
    big.setBold(true);
    label1_->setFont(big);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QLabel* lines[3] = {addLine(this, QStringLiteral("Thermodynamic modelling of magmas"), 10),
                        addLine(this, QStringLiteral("Phase equilibria by minimisation of the Gibbs free energy"), 9),
                        addLine(this, QStringLiteral("The thermodynamic database is built into the program"), 9)};

    cmndOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmndOK_->setObjectName("cmndOK");
    cmndOK_->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(255, 0, 0); color: black; border: 2px outset rgb(255, 128, 128); }"
        "QPushButton:pressed { border-style: inset; }"
        "QPushButton:disabled { color: rgb(128, 0, 0); }"));
    connect(cmndOK_, &QPushButton::clicked, this, [this] { cmndOK_Click(); });

    // Top to bottom, each line at least as high as its font needs (the
    // version text is set later, in the same font): the title, the version,
    // the three lines, OK.
    int y = 22;
    // Places w at y and moves y below it. The title starts at 22 with height 44 and gap 6, so the
    // version starts at 72; a font needing 50 would push it to 78.
    auto stack = [&y](QWidget* w, int designHeight, int gapAfter) {
        const int h = std::max(designHeight, w->minimumSizeHint().height());
        w->setGeometry(10, y, kWidth - 20, h);
        y += h + gapAfter;
    };
    stack(title, 44, 6);
    stack(label1_, 40, 10);
    stack(lines[0], 22, 0);
    stack(lines[1], 22, 0);
    stack(lines[2], 22, 18);
    const int okHeight = std::max(30, cmndOK_->sizeHint().height());
    cmndOK_->setGeometry((kWidth - 90) / 2, y, 90, okHeight);
    // With no font exceeding its design height, OK starts at 206 and the window is 260 high.
    setFixedSize(kWidth, y + okHeight + 24);
}

void LoadDatabase::Form_Load() {
    label1_->setText(QStringLiteral("Version ") + QString::fromStdString(VersionText));
    // OK stays off until the tables are loaded, so the main window cannot be brought up before
    // then.
    cmndOK_->setEnabled(false);
    // move() takes the top-left corner, hence the subtraction of half the splash size. Without a
    // screen the position is left to the system.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    show();
    // Paint the splash before the loaders take the thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadDatabaseTables();
    cmndOK_->setEnabled(true);
    cmndOK_->setDefault(true);
    TakeKeyboard();
}

// Needs OK enabled, because Qt ignores setFocus on a disabled widget; Form_Load therefore calls it
// last.
void LoadDatabase::TakeKeyboard() {
    raise();
    activateWindow();
    cmndOK_->setFocus();
}

void LoadDatabase::cmndOK_Click() {
    // Shown before the splash goes, so there is no moment without a window.
    mainWindow_->show();
    hide();
    // Deferred because this runs inside the click signal of a button the splash owns; deleting at
    // once would destroy the sender during its own signal.
    deleteLater();
}

void LoadDatabase::paintEvent(QPaintEvent* event) {
    // The background picture: a night sky over glowing rock.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(20, 24, 60));
    g.setColorAt(0.6, QColor(90, 30, 30));
    g.setColorAt(1.0, QColor(200, 80, 20));
    p.fillRect(rect(), g);
    // The painter must be closed before QFrame paints, since a widget allows one active painter at
    // a time. The raised border then lands on top of the gradient.
    p.end();
    QFrame::paintEvent(event);
}

}  // namespace orva
