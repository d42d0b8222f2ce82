#include "output/gui/ProgressGaugeForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <algorithm>

namespace orva {

namespace {

// Where the label keeps the text printed over the bar, so that a repaint of
// the bar alone does not wipe it.
constexpr const char* kGaugeTextProperty = "orvaGaugeText";

}  // namespace

QImage RenderGauge(QSize size, const QColor& background, const QColor& textColour, const QFont& font,
                   const GaugeView& view) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    const int range = std::max(view.range, 1);
    const int value = std::clamp(view.value, 0, range);
    const int right = static_cast<int>(static_cast<long long>(size.width()) * value / range);
    if (right > 0) painter.fillRect(0, 0, right, size.height(), GaugeBlue);
    if (!view.text.empty()) {
        painter.setFont(font);
        painter.setPen(textColour);
        const QFontMetrics metrics(font);
        painter.drawText(0, metrics.ascent(), QString::fromStdString(view.text));
    }
    return image;
}

void DrawGaugeOnStatus(QLabel* pboxStatus, const GaugeView& view) {
    if (!pboxStatus) return;
    QString text = QString::fromStdString(view.text);
    if (text.isEmpty()) {
        // Text set by SetStatus since the last bar, else the last text printed
        // over the bar.
        text = pboxStatus->text().isEmpty() ? pboxStatus->property(kGaugeTextProperty).toString()
                                            : pboxStatus->text();
    }
    pboxStatus->setProperty(kGaugeTextProperty, text);
    GaugeView shown = view;
    shown.text = text.toStdString();
    const QPalette pal = pboxStatus->palette();
    const QSize size = pboxStatus->contentsRect().size().expandedTo(QSize(1, 1));
    pboxStatus->setPixmap(QPixmap::fromImage(RenderGauge(size, pal.color(QPalette::Window),
                                                         pal.color(QPalette::WindowText), pboxStatus->font(),
                                                         shown)));
}

}  // namespace orva
