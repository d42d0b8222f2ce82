/*
 * Draws straight into a persistent QImage in user-scale coordinates; paintEvent only copies that
 * image to the widget. The shape and text methods map their points through toPixels with the scale
 * edges in force at the call, so SetScale affects later drawing and leaves what is already in the
 * image where it was. Fill, draw width and text position are likewise state that later calls read.
 * Drawing ends in update(), which only schedules a repaint, so the result shows once the event
 * loop runs.
 */
#include "output/gui/PlotPicture.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace orva {

namespace {

QColor qcolour(PlotColour c) { return QColor(c.r, c.g, c.b); }

// 96 dots per inch, so that the 8.25 pt text has its usual pixel size.
constexpr int DotsPerMetre96 = 3780;

}  // namespace

PlotPicture::PlotPicture(QSize size, QColor backColour, QWidget* parent)
    : QWidget(parent), backColour_(backColour) {
    setFixedSize(size);
    // Qt then skips erasing the background before paintEvent, which works because the image covers
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // As many pixels as the screen shows for the picture's size, so that
    // lines and text stay sharp at a scale factor above 1.
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 a 520 x 294 picture gets 780 x 441 real pixels, while painter coordinates
    // still run to 520 x 294.
    image_ = QImage(size * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.setDotsPerMeterX(DotsPerMetre96);
    image_.setDotsPerMeterY(DotsPerMetre96);
    image_.fill(backColour_);
    // Until a plot sets its own, the scale is one unit per pixel from the
    // top-left corner.
    right_ = size.width();
    bottom_ = size.height();
    textFont_ = QFont(QStringLiteral("MS Sans Serif"));
    textFont_.setStyleHint(QFont::SansSerif);
    // At the image's 96 dots per inch this is 8.25 * 96 / 72 = 11 pixels.
    textFont_.setPointSizeF(8.25);
}

// Either axis may run backwards (top > bottom makes y grow upwards), but opposite edges must
// differ, because toPixels divides by their difference.
void PlotPicture::SetScale(double left, double top, double right, double bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

void PlotPicture::SetFillStyle(FillStyle style) { fillStyle_ = style; }
void PlotPicture::SetFillColour(PlotColour colour) { fillColour_ = qcolour(colour); }

// The text position returns to user point (0, 0), which is the top-left corner only if the scale
// starts there. Scale, fill and draw width stay as set.
void PlotPicture::Clear() {
    image_.fill(backColour_);
    x_ = y_ = 0;
    printed_.clear();
    update();
}

double PlotPicture::pixelWidth() const { return image_.deviceIndependentSize().width(); }
double PlotPicture::pixelHeight() const { return image_.deviceIndependentSize().height(); }

// With top = 200, bottom = 0 and a height of 460, y = 150 gives (150 - 200) * 460 / (0 - 200) =
// 115 pixels from the top.
QPointF PlotPicture::toPixels(double x, double y) const {
    return {(x - left_) * pixelWidth() / (right_ - left_), (y - top_) * pixelHeight() / (bottom_ - top_)};
}

double PlotPicture::xPixelsPerUnit() const { return std::fabs(pixelWidth() / (right_ - left_)); }

void PlotPicture::Line(double x1, double y1, double x2, double y2, PlotColour colour) {
    QPainter p(&image_);
    p.setPen(QPen(qcolour(colour), drawWidth_, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(toPixels(x1, y1), toPixels(x2, y2));
    update();
}

void PlotPicture::Box(double x1, double y1, double x2, double y2, PlotColour colour) {
    QPainter p(&image_);
    p.setPen(QPen(qcolour(colour), drawWidth_));
    p.setBrush(fillStyle_ == FillStyle::Solid ? QBrush(fillColour_) : QBrush(Qt::NoBrush));
    // A reversed axis or swapped corners would give a negative width or height; normalized() turns
    // the rectangle the right way round.
    p.drawRect(QRectF(toPixels(x1, y1), toPixels(x2, y2)).normalized());
    update();
}

void PlotPicture::FilledBox(double x1, double y1, double x2, double y2, PlotColour colour) {
    QPainter p(&image_);
    p.fillRect(QRectF(toPixels(x1, y1), toPixels(x2, y2)).normalized(), qcolour(colour));
    update();
}

void PlotPicture::Circle(double x, double y, double radius, PlotColour colour) {
    QPainter p(&image_);
    p.setPen(QPen(qcolour(colour), drawWidth_));
    p.setBrush(fillStyle_ == FillStyle::Solid ? QBrush(fillColour_) : QBrush(Qt::NoBrush));
    // The horizontal scale serves both radii, so the circle stays round when the axes have
    // different units per pixel.
    const double r = std::fabs(radius) * xPixelsPerUnit();
    p.drawEllipse(toPixels(x, y), r, r);
    update();
}

void PlotPicture::SetDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
void PlotPicture::SetCurrentX(double x) { x_ = x; }
void PlotPicture::SetCurrentY(double y) { y_ = y; }
double PlotPicture::CurrentX() const { return x_; }
double PlotPicture::CurrentY() const { return y_; }

QSizeF PlotPicture::drawText(const std::string& text) {
    const QString t = QString::fromStdString(text);
    QPainter p(&image_);
    p.setFont(textFont_);
    p.setPen(foreColour_);
    const QFontMetricsF fm(textFont_, &image_);
    const QPointF topLeft = toPixels(x_, y_);
    // Qt places text by its baseline, so the ascent is added to put the top of the line at the
    // current position.
    p.drawText(topLeft + QPointF(0.0, fm.ascent()), t);
    update();
    // Blanks that pad a name to its width draw nothing.
    const double inked = fm.horizontalAdvance(QString(t).remove(QRegularExpression(QStringLiteral(" +$"))));
    printed_.push_back({QRectF(topLeft, QSizeF(inked, fm.height())), text});
    // Trailing blanks count in this width, unlike in the recorded rectangle, so PrintInline moves
    // past a name's padding.
    return {fm.horizontalAdvance(t), fm.height()};
}

void PlotPicture::Print(const std::string& text) {
    const QSizeF size = drawText(text);
    x_ = left_;
    // The signed scale keeps the step downwards: a 23-pixel line on a 200..0 scale 460 pixels high
    // changes y by -10.
    y_ += size.height() * (bottom_ - top_) / pixelHeight();
}

void PlotPicture::PrintInline(const std::string& text) {
    const QSizeF size = drawText(text);
    x_ += size.width() * (right_ - left_) / pixelWidth();
}

double PlotPicture::TextWidth(const std::string& text) const {
    // QFontMetricsF takes a non-const paint device but only reads its resolution here.
    const QFontMetricsF fm(textFont_, const_cast<QImage*>(&image_));
    return fm.horizontalAdvance(QString::fromStdString(text)) * std::fabs(right_ - left_) / pixelWidth();
}

double PlotPicture::TextHeight(const std::string& /*text*/) const {
    const QFontMetricsF fm(textFont_, const_cast<QImage*>(&image_));
    return fm.height() * std::fabs(bottom_ - top_) / pixelHeight();
}

PlotColour PlotPicture::ForeColour() const { return {foreColour_.red(), foreColour_.green(), foreColour_.blue()}; }

void PlotPicture::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRect(event->rect());
    p.drawImage(QPointF(0.0, 0.0), image_);
}

}  // namespace orva
