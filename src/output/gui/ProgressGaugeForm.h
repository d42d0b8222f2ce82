// The progress gauge on the main window's status line: the Qt side of
// Host::DrawGauge.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include "common/Host.h"

class QLabel;

namespace orva {

// The bar's colour.
inline const QColor GaugeBlue(0, 0, 255);

// The status line's picture for a gauge view: the background colour, the
// bar from the left edge to view.value / view.range of the width in blue,
// and the text at the top left over it in textColour.
QImage RenderGauge(QSize size, const QColor& background, const QColor& textColour, const QFont& font,
                   const GaugeView& view);

// Draws the gauge on the status line label (its Window and WindowText
// colours and its font). A view without text keeps the text that the label
// showed last, as a picture box keeps what was printed on it; the label's
// clear() (SetStatus) removes bar and text together.
void DrawGaugeOnStatus(QLabel* pboxStatus, const GaugeView& view);

}  // namespace orva
