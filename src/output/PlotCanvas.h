// The drawing surface of the result plots, the progress gauge and the
// database plot window: a picture with a user scale, lines, boxes, circles,
// a draw width and text printed at a current position. The picture keeps what
// is drawn on it until it is cleared.
//
// Coordinates are user units. SetScale maps the picture's top-left corner to
// (left, top) and its bottom-right corner to (right, bottom); the plots make
// top larger than bottom, so y grows upward. A circle's radius is in units of
// the x scale, so it stays round on the screen whatever the two scales are.
//
// The Qt windows implement it on a persistent image (output/gui/PlotPicture);
// the tests record the calls.
#pragma once

#include <string>
#include <utility>

#include "common/ErrorTrap.h"
#include "common/Fault.h"
#include "common/Host.h"

namespace orva {

struct PlotColour {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const PlotColour&, const PlotColour&) = default;
};

// The colours the plots name.
inline constexpr PlotColour White{255, 255, 255};
inline constexpr PlotColour Grey{128, 128, 128};
inline constexpr PlotColour Black{0, 0, 0};
inline constexpr PlotColour Red{255, 0, 0};
inline constexpr PlotColour Green{0, 255, 0};
inline constexpr PlotColour Blue{0, 0, 255};
inline constexpr PlotColour Cyan{0, 255, 255};

// Transparent: boxes and circles are outlines only (a new picture's style).
enum class FillStyle { Transparent, Solid };

class PlotCanvas {
public:
    virtual ~PlotCanvas() = default;

    virtual void SetScale(double left, double top, double right, double bottom) = 0;
    virtual void SetFillStyle(FillStyle style) = 0;
    virtual void SetFillColour(PlotColour colour) = 0;
    // Paints the whole picture in its back colour and puts the current
    // position at (0, 0).
    virtual void Clear() = 0;
    // A straight line at the current draw width.
    virtual void Line(double x1, double y1, double x2, double y2, PlotColour colour) = 0;
    // A rectangle outlined in the colour, its inside filled with the fill
    // colour when the fill style is solid.
    virtual void Box(double x1, double y1, double x2, double y2, PlotColour colour) = 0;
    // A rectangle filled with the colour itself.
    virtual void FilledBox(double x1, double y1, double x2, double y2, PlotColour colour) = 0;
    // A circle outlined in the colour, filled like a box; radius in x units.
    virtual void Circle(double x, double y, double radius, PlotColour colour) = 0;
    // Line width in pixels for later lines.
    virtual void SetDrawWidth(int pixels) = 0;

    // The position at which the next text begins (its top-left corner).
    virtual void SetCurrentX(double x) = 0;
    virtual void SetCurrentY(double y) = 0;
    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;
    // Writes the text at the current position, then moves to the start of
    // the next text line.
    virtual void Print(const std::string& text) = 0;
    // Writes the text and stays on its line, just after the text.
    virtual void PrintInline(const std::string& text) = 0;
    // The room the text takes when printed, in user units (both positive).
    virtual double TextWidth(const std::string& text) const = 0;
    virtual double TextHeight(const std::string& text) const = 0;
    // The picture's own drawing colour (for lines drawn "in the default
    // colour").
    virtual PlotColour ForeColour() const = 0;
};

// Sets the current position and prints.
inline void PrintAt(PlotCanvas& c, double x, double y, const std::string& text) {
    c.SetCurrentX(x);
    c.SetCurrentY(y);
    c.Print(text);
}

// The plots' fault rule: a run-time fault inside a drawing ends it at once;
// the user hears a beep (when `beep`) and sees the fault's text in a message
// box with an OK button and no icon. What was drawn stays on the picture, the
// fault goes no further and AbortFlag is left alone, so a run goes on after
// the box is answered.
template <class Body>
void DrawWithFaultRule(bool beep, Body&& body) {
    Trapped(std::forward<Body>(body), [beep](const Fault& f) {
        if (beep) Beep();
        MsgBox(f.text(), MsgButtons::OK, MsgIcon::None);
    });
}

}  // namespace orva
