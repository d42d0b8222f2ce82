// A picture box for the plots: a widget that keeps its drawing in a
// persistent image, repaints itself from it, and draws with the user scale,
// fill style, draw width and text position of the PlotCanvas interface.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "output/PlotCanvas.h"

namespace orva {

class PlotPicture : public QWidget, public PlotCanvas {
public:
    // A picture of fixed size in pixels, painted in backColour.
    PlotPicture(QSize size, QColor backColour, QWidget* parent = nullptr);

    void SetScale(double left, double top, double right, double bottom) override;
    void SetFillStyle(FillStyle style) override;
    void SetFillColour(PlotColour colour) override;
    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, PlotColour colour) override;
    void Box(double x1, double y1, double x2, double y2, PlotColour colour) override;
    void FilledBox(double x1, double y1, double x2, double y2, PlotColour colour) override;
    void Circle(double x, double y, double radius, PlotColour colour) override;
    void SetDrawWidth(int pixels) override;
    void SetCurrentX(double x) override;
    void SetCurrentY(double y) override;
    double CurrentX() const override;
    double CurrentY() const override;
    void Print(const std::string& text) override;
    void PrintInline(const std::string& text) override;
    double TextWidth(const std::string& text) const override;
    double TextHeight(const std::string& text) const override;
    PlotColour ForeColour() const override;

    // The persistent image (what the picture shows), at the screen's pixel
    // density: its device-independent size is the picture's size.
    const QImage& image() const { return image_; }
    void setForeColour(QColor c) { foreColour_ = c; }

    // A text printed since the last Clear and where it landed, in the
    // picture's device-independent pixels.
    struct PrintedText {
        QRectF rect;
        std::string text;
    };
    const std::vector<PrintedText>& printedTexts() const { return printed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF toPixels(double x, double y) const;
    double pixelWidth() const;
    double pixelHeight() const;
    double xPixelsPerUnit() const;
    // Writes the text with its top-left corner at the current position and
    // returns its size in pixels.
    QSizeF drawText(const std::string& text);

    QImage image_;
    QColor backColour_;
    QColor foreColour_{Qt::black};
    QFont textFont_;
    double left_ = 0, top_ = 0, right_ = 1, bottom_ = 1;
    FillStyle fillStyle_ = FillStyle::Transparent;
    QColor fillColour_{Qt::black};
    int drawWidth_ = 1;
    double x_ = 0, y_ = 0;
    std::vector<PrintedText> printed_;
};

}  // namespace orva
