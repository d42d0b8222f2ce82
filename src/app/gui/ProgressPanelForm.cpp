#include "app/gui/ProgressPanelForm.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "common/Constants.h"
#include "common/DatabaseTables.h"

namespace orva {

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kDarkRed(128, 0, 0);

void setTextColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Panel geometry in pixels: rows of captions and values, the last with the
// bar picture's caption, then the picture, then the constraints. The
// columns are as wide as their widest caption and value in the panel's font.
constexpr int kRowHeight = 14;
constexpr int kFirstRow = 18;
constexpr int kMargin = 6, kGap = 4, kConstraintsGap = 6, kMinGap = 2, kBottomMargin = 4;
constexpr int kPictureHeight = 45;
// The top of the phase abbreviations under the bars, in the picture's y.
constexpr double kAbbreviationTop = 40.0;

// The widest texts the value labels show: a pressure of 30 kbar, a norm
// with eight decimals, a count on a constrained path.
const QString kWidestValues[] = {QStringLiteral("30000.00 bar"), QStringLiteral("1200.00 \u00b0C"),
                                 QStringLiteral("0.00000000"), QStringLiteral("12345/67890")};
const QString kCaptions[] = {QStringLiteral("Count:"),      QStringLiteral("Temperature:"),
                             QStringLiteral("Pressure:"),   QStringLiteral("Norm:"),
                             QStringLiteral("DJNorm:"),     QStringLiteral("Steplength:"),
                             QStringLiteral("Components:"), QStringLiteral("Constraints:")};

template <class Texts>
int widest(const QFontMetrics& fm, const Texts& texts) {
    int w = 0;
    for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

// Each bar has 20 user units of width for its abbreviation.
constexpr double kBarPitch = 20.0;

}  // namespace

ProgressPicture::ProgressPicture(QWidget* parent)
    : QWidget(parent), textColour_(palette().color(QPalette::WindowText)) {
    setObjectName("PP");
    setAutoFillBackground(true);
    abbrevColour_ = textColour_;
}

void ProgressPicture::Draw(const ProgressView& view) {
    view_ = view;
    if (view.labelsChanged && view.noSaturatedPhases) {
        // The message itself is red; afterwards the picture's text colour is
        // green, so later abbreviations come out green.
        textColour_ = kGreen;
    } else {
        abbrevColour_ = textColour_;
    }
    update();
}

QTransform ProgressPicture::toPixels() const {
    const double sx = width() / (kRight - kLeft);
    const double sy = height() / (kTop - kBottom);
    return {sx, 0.0, 0.0, -sy, -kLeft * sx, kTop * sy};
}

std::vector<QRectF> ProgressPicture::abbreviationRects() const {
    std::vector<QRectF> rects;
    if (!view_.labelsChanged || view_.noSaturatedPhases) return rects;
    const QFontMetricsF fm(font());
    const QTransform map = toPixels();
    for (int i = 0; i < view_.phaseCount; ++i) {
        const ProgressBar& bar = view_.bars[static_cast<std::size_t>(i)];
        const QString text = qs(bar.abbrev);
        rects.emplace_back(map.map(QPointF(bar.x, kAbbreviationTop)), QSizeF(fm.horizontalAdvance(text), fm.height()));
    }
    return rects;
}

void ProgressPicture::paintEvent(QPaintEvent* /*event*/) {
    // The background is filled by the widget itself (the picture is cleared).
    if (!view_.labelsChanged) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QTransform map = toPixels();
    const QRectF whole(0, 0, width(), height());

    if (view_.noSaturatedPhases) {
        painter.setPen(kRed);
        QPointF topLeft = map.map(QPointF(80.0, 55.0));
        painter.drawText(QRectF(topLeft, whole.bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("no saturated phases"));
        return;
    }
    if (view_.phaseCount < 1) return;

    painter.setTransform(map);
    const double right = 20.0 * view_.phaseCount + 77.0;
    painter.fillRect(QRectF(QPointF(78.0, 42.0), QPointF(right, 66.0)).normalized(), Qt::black);
    for (int i = 0; i < view_.phaseCount; ++i) {
        const ProgressBar& bar = view_.bars[static_cast<std::size_t>(i)];
        const double x = bar.x;
        painter.setPen(QPen(kDarkRed, 1.0, Qt::SolidLine, Qt::FlatCap));
        for (int k = 1; k <= 22; k += 3) painter.drawLine(QPointF(x + 2, k + 42.0), QPointF(x + 13, k + 42.0));
        painter.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::FlatCap));
        for (int k = 1; k <= bar.level; k += 3) painter.drawLine(QPointF(x + 1, k + 42.0), QPointF(x + 14, k + 42.0));
    }
    painter.resetTransform();
    painter.setPen(abbrevColour_);
    painter.setFont(font());
    const std::vector<QRectF> rects = abbreviationRects();
    for (int i = 0; i < view_.phaseCount; ++i)
        painter.drawText(rects[static_cast<std::size_t>(i)].topLeft() + QPointF(0.0, painter.fontMetrics().ascent()),
                         qs(view_.bars[static_cast<std::size_t>(i)].abbrev));
}

ProgressPanel::ProgressPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Free Energy Minimization Progress"), parent) {
    setObjectName("pictProgress");
    // The panel stands in for the controls under it while a run goes on.
    setAutoFillBackground(true);
    lblCount_ = addRow(kCaptions[0], "lblCount", "0");
    lblTemp_ = addRow(kCaptions[1], "lblTemp", "1200.00");
    lblPressure_ = addRow(kCaptions[2], "lblPressure", "2000");
    lblNorm_ = addRow(kCaptions[3], "lblNorm", "0");
    lblDJNorm_ = addRow(kCaptions[4], "lblDJNorm", "0");
    lblSteplength_ = addRow(kCaptions[5], "lblSteplength", "1");
    lblComponents_ = addRow(kCaptions[6], "lblComponents", "0");

    // The caption of the bar picture, "Log |affinity|:", stands over it, so
    // that the picture has the panel's width: its bars are 20 units apart,
    // and each phase's abbreviation needs that room at the panel's font size.
    ppCaption_ = new QLabel(QStringLiteral("Log |affinity|:"), this);
    pp_ = new ProgressPicture(this);

    lblConstraints_ = addRow(kCaptions[7], "lblConstraints", "none.");
    lblConstraints_->setWordWrap(true);
    layOut();
}

QLabel* ProgressPanel::addRow(const QString& caption, const char* name, const char* initial) {
    auto* c = new QLabel(caption, this);
    auto* v = new QLabel(QString::fromLatin1(initial), this);
    v->setObjectName(QString::fromLatin1(name));
    v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(v, kGreen);
    rows_.push_back({c, v});
    return v;
}

void ProgressPanel::layOut() {
    // Two columns of caption and value (Count, Temperature, Pressure and the
    // picture's caption on the left; Norm, DJNorm, Steplength, Components on
    // the right), the picture and the constraints over the whole width. A
    // font taller than the grid's rows gets rows of its own height, the
    // picture room for the abbreviations under the bars, and the panel grows
    // where its own height does not hold them, tighter gaps first.
    const QFontMetrics fm(font());
    const int row = std::max(kRowHeight, fm.height());
    const int twoRows = std::max(2 * kRowHeight, fm.height() + fm.lineSpacing());  // the constraints
    // The abbreviations stand from y = 40 down to the picture's bottom edge.
    const double abbreviationBand =
        (kAbbreviationTop - ProgressPicture::kBottom) / (ProgressPicture::kTop - ProgressPicture::kBottom);
    const int pictureHeight = std::max(kPictureHeight, static_cast<int>(fm.height() / abbreviationBand) + 1);
    const int rowsHeight = 4 * row;
    // The room between the rows and the panel's edges: as drawn where the
    // panel holds it, otherwise narrower down to a pixel or two each
    // (the first row just under the title), widest first.
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    const int titleBottom = style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this).bottom();
    const int underTitle = titleBottom + 2;
    int gaps[4] = {std::max(kFirstRow, underTitle), kGap, kConstraintsGap, kBottomMargin};  // top, picture,
                                                                                           // constraints, bottom
    const int leastGaps[4] = {underTitle, kMinGap, kMinGap, kMinGap};
    const int content = rowsHeight + pictureHeight + twoRows;
    auto total = [&] { return content + gaps[0] + gaps[1] + gaps[2] + gaps[3]; };
    while (total() > height()) {
        int roomiest = -1;
        for (int g = 0; g < 4; ++g)
            if (gaps[g] > leastGaps[g] && (roomiest < 0 || gaps[g] - leastGaps[g] > gaps[roomiest] - leastGaps[roomiest]))
                roomiest = g;
        if (roomiest < 0) break;
        --gaps[roomiest];
    }
    if (height() < total()) resize(width(), total());
    laidOutFor_ = size();
    const int firstRow = gaps[0];

    const int captionWidth = widest(fm, kCaptions) + 2;
    const int inner = width() - 2 * kMargin;
    const int valueWidth = std::max(widest(fm, kWidestValues) + 2, (inner - 2 * captionWidth - 3 * kGap) / 2);
    const int leftValue = kMargin + captionWidth + kGap;
    const int rightCaption = leftValue + valueWidth + kGap;
    const int rightValue = rightCaption + captionWidth + kGap;
    for (std::size_t r = 0; r < 7; ++r) {
        const bool right = r >= 3;
        const int y = firstRow + row * static_cast<int>(right ? r - 3 : r);
        rows_[r].caption->setGeometry(right ? rightCaption : kMargin, y, captionWidth, row);
        rows_[r].value->setGeometry(right ? rightValue : leftValue, y, valueWidth, row);
    }
    // The picture's caption in the last row's left half, over the picture.
    ppCaption_->setGeometry(kMargin, firstRow + 3 * row, rightCaption - kGap - kMargin, row);
    const int pictureY = firstRow + rowsHeight + gaps[1];
    pp_->setGeometry(kMargin, pictureY, width() - 2 * kMargin, pictureHeight);
    const int constraintsY = pictureY + pictureHeight + gaps[2];
    rows_[7].caption->setGeometry(kMargin, constraintsY, captionWidth, row);
    rows_[7].value->setGeometry(leftValue, constraintsY, width() - kMargin - leftValue, twoRows);
}

void ProgressPanel::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    layOut();
}

void ProgressPanel::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) layOut();
}

void ProgressPanel::Show(const ProgressView& view) {
    // A hidden panel gets its resize event only when shown; the picture's
    // drawing needs its width now.
    if (laidOutFor_ != size()) layOut();
    if (view.labelsChanged) {
        lblTemp_->setText(qs(view.temperature));
        lblPressure_->setText(qs(view.pressure));
        setTextColour(lblCount_, view.countRed ? kRed : kGreen);
        lblCount_->setText(qs(view.count));
        lblComponents_->setText(qs(view.components));
        lblNorm_->setText(qs(view.norm));
        setTextColour(lblDJNorm_, view.djNormRed ? kRed : kGreen);
        lblDJNorm_->setText(qs(view.djNorm));
        lblSteplength_->setText(qs(view.steplength));
        setTextColour(lblConstraints_, view.constraintsRed ? kRed : kGreen);
        lblConstraints_->setText(qs(view.constraints));
    }
    pp_->Draw(view);
}

}  // namespace orva
