/*
 * Paints the scrolling credits window and drives its motion. The first ShowAbout goes through
 * Form_Load, which builds the text, places the window and starts the timer; later calls only bring
 * the same window back. Each timer tick raises top_ by one and hands the text to
 * CreditsPicture::WriteAt, which stores it and asks for a repaint, so drawing happens in
 * paintEvent alone. The text is written twice in a row, so the second copy follows the first up
 * the picture.
 */
#include "app/gui/AboutOrvaForm.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QStringList>

#include "app/inputs/Startup.h"

namespace orva {

namespace {

// At 300 pixels for 300 user units, one scroll unit is exactly one pixel; another height would
// change the distance moved per tick.
constexpr int kPictureWidth = 420, kPictureHeight = 300;
constexpr double kUserWidth = 100.0, kUserHeight = 300.0;
// Width of the credits' longest line in characters: the version line is
// centred on it with blanks.
constexpr int kCreditsWidth = 52;

}  // namespace

CreditsPicture::CreditsPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setFixedSize(kPictureWidth, kPictureHeight);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
}

// The stored text and position outlast the call, so a repaint after the window was hidden or
// covered shows the current scroll position.
void CreditsPicture::WriteAt(const QString& text, int y) {
    text_ = text;
    y_ = y;
    update();
}

void CreditsPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background picture: a lava-lit dusk over a dark cone.
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(12, 16, 48));
    sky.setColorAt(0.7, QColor(70, 28, 40));
    sky.setColorAt(1.0, QColor(150, 60, 20));
    p.fillRect(rect(), sky);
    // The glow is centred at 0.72 of the height, level with the cone's flat top (216 of 300
    // pixels). Its outer colour is fully transparent, so filling the whole rectangle leaves the
    // sky beyond the radius unchanged.
    QRadialGradient glow(QPointF(width() * 0.5, height() * 0.72), height() * 0.35);
    glow.setColorAt(0.0, QColor(255, 140, 40, 160));
    glow.setColorAt(1.0, QColor(255, 140, 40, 0));
    p.fillRect(rect(), glow);
    QPolygonF cone;
    cone << QPointF(0, height()) << QPointF(width() * 0.38, height() * 0.72) << QPointF(width() * 0.62, height() * 0.72)
         << QPointF(width(), height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 18, 18));
    p.drawPolygon(cone);

    if (y_ < 0) return;
    // User y grows upwards from the bottom edge (0) to the top edge (300).
    const double pxPerUnitY = height() / kUserHeight;
    const double x = 15.0 * width() / kUserWidth;
    // Turns the upward user y into a downward pixel y: 251 gives 49 pixels below the top edge, 630
    // gives 330 pixels above it.
    double top = (kUserHeight - y_) * pxPerUnitY;
    const QFontMetrics fm(font());
    p.setPen(QColor(255, 236, 200));
    p.setFont(font());
    for (const QString& line : text_.split(QLatin1Char('\n'))) {
        // Lines wholly outside the picture are not drawn, but top still advances for them so that
        // later lines keep their places. drawText takes the baseline, hence the added ascent.
        if (top + fm.height() >= 0 && top <= height()) p.drawText(QPointF(x, top + fm.ascent()), line);
        top += fm.height();
    }
}

AboutOrvaform::AboutOrvaform(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("AboutOrvaform");
    setWindowTitle(QStringLiteral("About Orva"));
    setModal(false);
    picture1_ = new CreditsPicture(this);
    picture1_->move(10, 10);
    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    command1_->setObjectName("Command1");
    command1_->setDefault(true);
    command1_->setGeometry((kPictureWidth + 20 - 90) / 2, kPictureHeight + 20, 90, 28);
    // Hiding keeps the object, its timer and loaded_, which ShowAbout relies on to resume.
    connect(command1_, &QPushButton::clicked, this, [this] { hide(); });
    setFixedSize(kPictureWidth + 20, kPictureHeight + 58);
    scroll_.setInterval(kStepMs);
    connect(&scroll_, &QTimer::timeout, this, [this] { scrollStep(); });
}

QString AboutOrvaform::CreditsText() {
    const QString version = QStringLiteral("Orva version ") + QString::fromStdString(VersionText);
    // An 18-character version line gets (52 - 18) / 2 = 17 blanks; one longer than the width gets
    // none, as a negative count is cut to zero.
    const int indent = std::max(0, (kCreditsWidth - static_cast<int>(version.size())) / 2);
    QStringList lines;
    lines << QString() << QString(indent, QLatin1Char(' ')) + version << QString()
          << QStringLiteral("Thermodynamic modelling of magmas")
          << QStringLiteral("Stable phase assemblages of silicate liquid, minerals")
          << QStringLiteral("and fluid by minimisation of the Gibbs free energy")
          << QStringLiteral("along isobaric, isenthalpic, isentropic and isochoric")
          << QStringLiteral("paths, with fractionation, melting and assimilation.") << QString()
          << QStringLiteral("Solid-solution models:")
          << QStringLiteral("  pyroxenes, spinels, rhombohedral oxides:")
          << QStringLiteral("      Sack & Ghiorso (1989 and later)")
          << QStringLiteral("  feldspars: Elkins & Grove (1990)")
          << QStringLiteral("  garnet: Ganguly et al. (1996)")
          << QStringLiteral("  fluid species: Duan et al. equation of state") << QString()
          << QStringLiteral("Trace elements by partition coefficients, entered,")
          << QStringLiteral("tabulated or from a lattice-strain model; isotope")
          << QStringLiteral("ratios by mixing with the assimilants.") << QString()
          << QStringLiteral("Results are models, not measurements: check them")
          << QStringLiteral("against your own petrological judgement.");
    return lines.join(QLatin1Char('\n'));
}

void AboutOrvaform::ShowAbout() {
    if (!loaded_) {
        Form_Load();
        return;
    }
    show();
    raise();
}

void AboutOrvaform::Form_Load() {
    loaded_ = true;
    credits_ = CreditsText();
    // The constructor has already fixed the size, so rect() is valid before the first show and the
    // two centres coincide.
    if (parentWidget() && parentWidget()->isVisible())
        move(parentWidget()->geometry().center() - rect().center());
    else if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    show();
    top_ = kFirstTop;
    picture1_->WriteAt(credits_ + QStringLiteral("\n\n") + credits_, top_);
    scroll_.start();
}

// The run from 251 to 630 takes 379 ticks, about 19 seconds.
void AboutOrvaform::scrollStep() {
    if (top_ >= kLastTop) {
        scroll_.stop();
        return;
    }
    ++top_;
    picture1_->WriteAt(credits_ + QStringLiteral("\n\n") + credits_, top_);
    // Stopping on the tick that reaches the end makes Scrolling() false at once, not one interval
    // later.
    if (top_ >= kLastTop) scroll_.stop();
}

}  // namespace orva
