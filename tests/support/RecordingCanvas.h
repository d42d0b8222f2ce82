// A drawing surface for tests: lists every primitive in user coordinates,
// with the state that applies to it (colour, fill, draw width, text
// position), so that a test can ask what was drawn where.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output/PlotCanvas.h"

namespace orva::test {

struct Scale {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Primitive {
    enum Kind { Clear, Line, Box, FilledBox, Circle, Text };
    Kind kind = Clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Text: x1, y1 the position
    double radius = 0;
    PlotColour colour;                  // line, outline or box colour
    std::optional<PlotColour> fill;     // box and circle inside; none when transparent
    int width = 1;                      // draw width of lines
    std::string text;
    bool newLine = true;                // Text: Print (true) or PrintInline
};

class RecordingCanvas : public PlotCanvas {
public:
    // A text line is this many user units high for the moves of Print.
    double lineHeight = 10.0;
    double charWidth = 1.0;

    void SetScale(double left, double top, double right, double bottom) override {
        scale = {left, top, right, bottom};
        ++scaleCalls;
    }
    void SetFillStyle(FillStyle style) override { fillStyle = style; }
    void SetFillColour(PlotColour c) override { fillColour = c; }
    void Clear() override {
        items.clear();
        items.push_back({});
        ++clears;
        x_ = y_ = 0;
    }
    void Line(double x1, double y1, double x2, double y2, PlotColour c) override {
        Primitive p;
        p.kind = Primitive::Line;
        p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
        p.colour = c;
        p.width = drawWidth;
        items.push_back(p);
    }
    void Box(double x1, double y1, double x2, double y2, PlotColour c) override {
        Primitive p;
        p.kind = Primitive::Box;
        p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
        p.colour = c;
        if (fillStyle == FillStyle::Solid) p.fill = fillColour;
        items.push_back(p);
    }
    void FilledBox(double x1, double y1, double x2, double y2, PlotColour c) override {
        Primitive p;
        p.kind = Primitive::FilledBox;
        p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
        p.colour = c;
        p.fill = c;
        items.push_back(p);
    }
    void Circle(double x, double y, double radius, PlotColour c) override {
        Primitive p;
        p.kind = Primitive::Circle;
        p.x1 = x, p.y1 = y;
        p.radius = radius;
        p.colour = c;
        if (fillStyle == FillStyle::Solid) p.fill = fillColour;
        items.push_back(p);
    }
    void SetDrawWidth(int pixels) override { drawWidth = pixels; }
    void SetCurrentX(double x) override { x_ = x; }
    void SetCurrentY(double y) override { y_ = y; }
    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void Print(const std::string& t) override {
        text(t, true);
        x_ = scale.left;
        y_ += scale.top >= scale.bottom ? -lineHeight : lineHeight;
    }
    void PrintInline(const std::string& t) override {
        text(t, false);
        x_ += static_cast<double>(t.size());
    }
    // A character is charWidth user units wide, a line lineHeight high.
    double TextWidth(const std::string& t) const override { return charWidth * static_cast<double>(t.size()); }
    double TextHeight(const std::string&) const override { return lineHeight; }
    PlotColour ForeColour() const override { return Black; }

    // Queries.
    std::vector<Primitive> of(Primitive::Kind k) const {
        std::vector<Primitive> r;
        for (const Primitive& p : items)
            if (p.kind == k) r.push_back(p);
        return r;
    }
    std::vector<Primitive> lines() const { return of(Primitive::Line); }
    std::vector<Primitive> circles() const { return of(Primitive::Circle); }
    std::vector<Primitive> boxes() const { return of(Primitive::Box); }
    std::vector<Primitive> texts() const { return of(Primitive::Text); }
    std::vector<Primitive> linesIn(PlotColour c) const {
        std::vector<Primitive> r;
        for (const Primitive& p : items)
            if (p.kind == Primitive::Line && p.colour == c) r.push_back(p);
        return r;
    }
    // The first text with exactly this content, if any.
    std::optional<Primitive> findText(const std::string& t) const {
        for (const Primitive& p : items)
            if (p.kind == Primitive::Text && p.text == t) return p;
        return std::nullopt;
    }
    bool drewAnything() const { return !items.empty(); }

    std::vector<Primitive> items;  // since the last Clear (which is item 0)
    Scale scale;
    int scaleCalls = 0;
    int clears = 0;
    FillStyle fillStyle = FillStyle::Transparent;
    PlotColour fillColour = Black;
    int drawWidth = 1;

private:
    void text(const std::string& t, bool newLine) {
        Primitive p;
        p.kind = Primitive::Text;
        p.x1 = x_, p.y1 = y_;
        p.text = t;
        p.newLine = newLine;
        items.push_back(p);
    }
    double x_ = 0, y_ = 0;
};

}  // namespace orva::test

namespace orva {
inline std::ostream& operator<<(std::ostream& os, const PlotColour& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
}  // namespace orva
