// The progress panel "Free Energy Minimization Progress": the minimiser's
// iteration count, the current T and P, the step norms, the liquid components
// held at their bound, and a bar picture with one column of strokes per phase
// of the assemblage whose lit height grows with log |affinity|.
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QRectF>
#include <QTransform>
#include <QWidget>
#include <vector>

#include "common/Host.h"

class QLabel;

namespace orva {

// The bar picture `PP`. Its user coordinates run from x = 70 (left) to 300
// (right) and from y = 25 (bottom) to 70 (top), y growing upwards; it keeps
// its last drawing until the next report.
class ProgressPicture : public QWidget {
public:
    explicit ProgressPicture(QWidget* parent = nullptr);

    // Clears the picture and, for a report with Count > 0, draws the message
    // or the bars of the view.
    void Draw(const ProgressView& view);

    static constexpr double kLeft = 70.0, kRight = 300.0, kBottom = 25.0, kTop = 70.0;

    // Where the phase abbreviations of the current drawing go, in pixels, in
    // the order of the bars.
    std::vector<QRectF> abbreviationRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTransform toPixels() const;

    ProgressView view_;          // what the picture shows now
    QColor abbrevColour_;        // text colour when the bars were drawn
    // The picture's text colour: the system's window-text colour until the
    // first "no saturated phases", green from then on. Phase abbreviations are
    // written in it.
    QColor textColour_;
};

// The frame `pictProgress` with its caption and value labels and `PP`.
class ProgressPanel : public QGroupBox {
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    // Writes the labels (when the view carries them) and redraws `PP`.
    void Show(const ProgressView& view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QLabel* caption;
        QLabel* value;
    };
    QLabel* addRow(const QString& caption, const char* name, const char* initial);
    // Places the labels and the picture for the panel's size and font.
    void layOut();

    std::vector<Row> rows_;
    QSize laidOutFor_;
    QLabel* ppCaption_ = nullptr;

    QLabel* lblCount_ = nullptr;
    QLabel* lblTemp_ = nullptr;
    QLabel* lblPressure_ = nullptr;
    QLabel* lblNorm_ = nullptr;
    QLabel* lblDJNorm_ = nullptr;
    QLabel* lblSteplength_ = nullptr;
    QLabel* lblComponents_ = nullptr;
    QLabel* lblConstraints_ = nullptr;
    ProgressPicture* pp_ = nullptr;
};

}  // namespace orva
