#include "app/gui/LoadDatabaseForm.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/inputs/Startup.h"

namespace orva {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 260;

QLabel* addLine(QWidget* parent, const QString& text, int y, int pointSize) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->setGeometry(10, y, kWidth - 20, 22);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

}  // namespace

LoadDatabase::LoadDatabase(QWidget* mainWindow)
    : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), mainWindow_(mainWindow) {
    setObjectName("LoadDatabase");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(kWidth, kHeight);

    addLine(this, QStringLiteral("Orva"), 22, 28)->setFixedHeight(44);
    label1_ = new QLabel(QStringLiteral("Version  X.XX"), this);
    label1_->setObjectName("Label1");
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(21.75);
    big.setBold(true);
    label1_->setFont(big);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setGeometry(10, 72, kWidth - 20, 40);
    label1_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    addLine(this, QStringLiteral("Thermodynamic modelling of magmas"), 122, 10);
    addLine(this, QStringLiteral("Phase equilibria by minimisation of the Gibbs free energy"), 144, 9);
    addLine(this, QStringLiteral("The thermodynamic database is built into the program"), 166, 9);

    cmndOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmndOK_->setObjectName("cmndOK");
    cmndOK_->setGeometry((kWidth - 90) / 2, 206, 90, 30);
    cmndOK_->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(255, 0, 0); color: black; border: 2px outset rgb(255, 128, 128); }"
        "QPushButton:pressed { border-style: inset; }"
        "QPushButton:disabled { color: rgb(128, 0, 0); }"));
    connect(cmndOK_, &QPushButton::clicked, this, [this] { cmndOK_Click(); });
}

void LoadDatabase::Form_Load() {
    label1_->setText(QStringLiteral("Version ") + QString::fromStdString(VersionText));
    cmndOK_->setEnabled(false);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    show();
    // Paint the splash before the loaders take the thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadDatabaseTables();
    cmndOK_->setEnabled(true);
    cmndOK_->setDefault(true);
    cmndOK_->setFocus();
}

void LoadDatabase::cmndOK_Click() {
    mainWindow_->show();
    hide();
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
    p.end();
    QFrame::paintEvent(event);
}

}  // namespace orva
