/*
 * A progress view is shown as a set of text labels and a small picture of stroke bars, one bar per
 * phase. ProgressPanel::Show writes the labels at once and hands the same view to
 * ProgressPicture::Draw, which keeps a copy and asks for a repaint; the drawing itself happens
 * later in paintEvent, from that copy. A view whose labelsChanged is false leaves the labels as
 * they were but clears the picture.
 */
#include "app/ProgressPanelForm.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTransform>

namespace orva {

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kDarkRed(128, 0, 0);

// Changes one role in a copy of the widget's palette and sets it back, so its other colours stay
// as they are.
void setTextColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Panel geometry in pixels. The bar picture is one pixel per user unit, so a
// stroke "one unit wide" is one pixel and the 3-unit pitch of the strokes
// leaves a visible gap between the two-unit bright strokes.
constexpr int kRowHeight = 14;
constexpr int kFirstRow = 18;
constexpr int kLeftCaption = 6, kLeftValue = 80, kLeftValueWidth = 86;
constexpr int kRightCaption = 170, kRightValue = 240, kRightValueWidth = 76;
constexpr int kPictureX = 86, kPictureY = 78;

}  // namespace

ProgressPicture::ProgressPicture(QWidget* parent)
    : QWidget(parent), textColour_(palette().color(QPalette::WindowText)) {
    setObjectName("PP");
    setAutoFillBackground(true);
    abbrevColour_ = textColour_;
}

void ProgressPicture::Draw(const ProgressView& view) {
    // The copy is needed because Qt paints after Draw has returned. Several calls before a repaint
    // may be merged into one, which then shows only the last view.
    view_ = view;
    if (view.labelsChanged && view.noSaturatedPhases) {
        // The message itself is red; afterwards the picture's text colour is
        // green, so later abbreviations come out green.
        textColour_ = kGreen;
    } else {
        // The abbreviations take the text colour here, so a switch to green made by the message
        // shows in them from the next view that comes through this branch.
        abbrevColour_ = textColour_;
    }
    update();
}

void ProgressPicture::paintEvent(QPaintEvent* /*event*/) {
    // The background is filled by the widget itself (the picture is cleared).
    if (!view_.labelsChanged) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double sx = width() / (kRight - kLeft);
    const double sy = height() / (kTop - kBottom);
    // User y grows upwards and pixel y downwards, hence the negative y scale. The offsets put
    // kLeft at pixel column 0 and kTop at pixel row 0, and kBottom then falls on the widget's
    // height.
    const QTransform toPixels(sx, 0.0, 0.0, -sy, -kLeft * sx, kTop * sy);
    const QRectF whole(0, 0, width(), height());

    if (view_.noSaturatedPhases) {
        painter.setPen(kRed);
        QPointF topLeft = toPixels.map(QPointF(80.0, 55.0));
        painter.drawText(QRectF(topLeft, whole.bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("no saturated phases"));
        return;
    }
    if (view_.phaseCount < 1) return;

    painter.setTransform(toPixels);
    // The black field grows by 20 units a phase: two phases make it run from 78 to 117. The view
    // must carry at least phaseCount bars, since both loops below index by that count.
    const double right = 20.0 * view_.phaseCount + 77.0;
    painter.fillRect(QRectF(QPointF(78.0, 42.0), QPointF(right, 66.0)).normalized(), Qt::black);
    for (int i = 0; i < view_.phaseCount; ++i) {
        const ProgressBar& bar = view_.bars[static_cast<std::size_t>(i)];
        const double x = bar.x;
        painter.setPen(QPen(kDarkRed, 1.0, Qt::SolidLine, Qt::FlatCap));
        // The dim scale is the same for every bar: eight strokes at heights 43, 46 and so on up to
        // 64. The flat cap ends each one exactly at its x limits.
        for (int k = 1; k <= 22; k += 3) painter.drawLine(QPointF(x + 2, k + 42.0), QPointF(x + 13, k + 42.0));
        painter.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::FlatCap));
        // Lit strokes go over the dim ones at the same heights and are one unit longer at each
        // end. A level of 10 lights four (k = 1, 4, 7, 10), and a level below 1 lights none.
        for (int k = 1; k <= bar.level; k += 3) painter.drawLine(QPointF(x + 1, k + 42.0), QPointF(x + 14, k + 42.0));
    }
    // Text drawn under the flipped transform would come out upside down, so the transform is
    // dropped and each label's corner is mapped by hand.
    painter.resetTransform();
    painter.setPen(abbrevColour_);
    for (int i = 0; i < view_.phaseCount; ++i) {
        const ProgressBar& bar = view_.bars[static_cast<std::size_t>(i)];
        QPointF topLeft = toPixels.map(QPointF(bar.x, 40.0));
        // The rectangle is as large as the whole picture so that it does not limit the text; only
        // its top left corner, just under the bar's foot at 42, matters.
        painter.drawText(QRectF(topLeft, QSizeF(whole.width(), whole.height())),
                         Qt::AlignLeft | Qt::AlignTop, qs(bar.abbrev));
    }
}

ProgressPanel::ProgressPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Free Energy Minimization Progress"), parent) {
    setObjectName("pictProgress");
    // The panel stands in for the controls under it while a run goes on.
    setAutoFillBackground(true);
    // The rows come out at 18, 32, 46 and 60, so the last ends at 74, just above the picture at
    // 78. The positions are fixed and no layout manager moves them, so a change to one constant
    // has to be checked against the others.
    const int r1 = kFirstRow, r2 = r1 + kRowHeight, r3 = r2 + kRowHeight, r4 = r3 + kRowHeight;
    lblCount_ = addRow("Count:", "lblCount", "0", kLeftCaption, r1, kLeftValueWidth);
    lblTemp_ = addRow("Temperature:", "lblTemp", "1200.00", kLeftCaption, r2, kLeftValueWidth);
    lblPressure_ = addRow("Pressure:", "lblPressure", "2000", kLeftCaption, r3, kLeftValueWidth);
    lblNorm_ = addRow("Norm:", "lblNorm", "0", kLeftCaption, r4, kLeftValueWidth);
    lblDJNorm_ = addRow("DJNorm:", "lblDJNorm", "0", kRightCaption, r1, kRightValueWidth);
    lblSteplength_ = addRow("Steplength:", "lblSteplength", "1", kRightCaption, r2, kRightValueWidth);
    lblComponents_ = addRow("Components:", "lblComponents", "0", kRightCaption, r3, kRightValueWidth);

    auto* ppCaption = new QLabel(QStringLiteral("Log |affinity|:"), this);
    ppCaption->setGeometry(kLeftCaption, kPictureY + 16, kPictureX - kLeftCaption - 2, kRowHeight);
    pp_ = new ProgressPicture(this);
    // The picture's right edge is at 86 + 230 = 316, the same as that of the right-hand values
    // (240 + 76) and of the constraints text below.
    pp_->setGeometry(kPictureX, kPictureY, 230, 45);

    lblConstraints_ = addRow("Constraints:", "lblConstraints", "none.", kLeftCaption,
                             kPictureY + 45 + 6, 316 - kLeftValue);
    lblConstraints_->setWordWrap(true);
    // addRow gives a single row's height; the wrapped constraints text needs two.
    lblConstraints_->resize(lblConstraints_->width(), 2 * kRowHeight);
}

QLabel* ProgressPanel::addRow(const char* caption, const char* name, const char* initial, int x,
                              int y, int valueWidth) {
    auto* c = new QLabel(QString::fromLatin1(caption), this);
    // Only kLeftCaption selects the left value column; any other x puts the value in the right
    // one. The labels have the panel as parent, so Qt deletes them with it.
    const int valueX = x == kLeftCaption ? kLeftValue : kRightValue;
    c->setGeometry(x, y, valueX - x - 2, kRowHeight);
    auto* v = new QLabel(QString::fromLatin1(initial), this);
    v->setObjectName(QString::fromLatin1(name));
    v->setGeometry(valueX, y, valueWidth, kRowHeight);
    v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(v, kGreen);
    return v;
}

void ProgressPanel::Show(const ProgressView& view) {
    if (view.labelsChanged) {
        lblTemp_->setText(qs(view.temperature));
        lblPressure_->setText(qs(view.pressure));
        // The colour is set on every update, both ways, so a value that was red turns green again
        // once its flag is cleared.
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
    // Called even when the labels are unchanged, because the picture has to receive that view to
    // clear itself.
    pp_->Draw(view);
}

}  // namespace orva
