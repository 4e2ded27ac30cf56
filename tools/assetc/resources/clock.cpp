// The clock of timed mode: an alarm clock whose coloured wedge of time left
// shrinks by a tenth every ten steps, green, then yellow, then red, and is
// empty when the entry times out. It stands at (270, 10) and must stay
// inside the presented band (270, 10)..(319, 100).
#include <cmath>

#include "canvas.h"
#include "program.h"
#include "registry.h"

namespace assetc {
namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 50;
constexpr int kSlices = 10;
constexpr double kCx = 22, kCy = 28, kRadius = 17;

void Bell(Canvas& canvas, double cx, double cy, double angle) {
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 7, std::numbers::pi, 2 * std::numbers::pi);
    cairo_close_path(cr);
    canvas.FillAndStroke(pal::Bell, pal::Outline, 1.6);
    canvas.FillCircle(-2.5, -3, 1.6, pal::BellLight);
    cairo_restore(cr);
}

void Body(Canvas& canvas) {
    cairo_t* cr = canvas.Cr();
    Bell(canvas, 10, 12, -0.6);
    Bell(canvas, 34, 12, 0.6);
    canvas.FillRect(20, 5, 4, 4, pal::Outline);  // the hammer between the bells
    canvas.FillCircle(22, 5, 2.5, pal::ClockRimDark);
    // feet
    for (double x : {12.0, 32.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, x, 45, 3.5, 0, 2 * std::numbers::pi);
        canvas.FillAndStroke(pal::ClockRimDark, pal::Outline, 1.4);
    }
    cairo_new_path(cr);
    cairo_arc(cr, kCx, kCy, kRadius + 3, 0, 2 * std::numbers::pi);
    canvas.FillAndStroke(pal::ClockRim, pal::Outline, 1.8);
    cairo_new_path(cr);
    cairo_arc(cr, kCx, kCy, kRadius + 3, std::numbers::pi * 1.05, std::numbers::pi * 1.45);
    canvas.Use(pal::ClockRimLight);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    canvas.FillCircle(kCx, kCy, kRadius, pal::ClockFace);
}

Index TimeColour(int left) {
    if (left > 6) return pal::ClockTimeFull;
    if (left > 3) return pal::ClockTimeMid;
    return pal::ClockTimeLow;
}

// left tenths of time remain, drawn as a wedge clockwise from twelve.
Image ClockFrame(int left) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.Cr();
    Body(canvas);
    if (left > 0) {
        double start = -std::numbers::pi / 2 + 2 * std::numbers::pi * (kSlices - left) / kSlices;
        cairo_new_path(cr);
        cairo_move_to(cr, kCx, kCy);
        cairo_arc(cr, kCx, kCy, kRadius - 2.5, start, 1.5 * std::numbers::pi);
        cairo_close_path(cr);
        canvas.Use(TimeColour(left));
        cairo_fill(cr);
    }
    for (int tick = 0; tick < 12; tick += 3) {
        double a = tick * std::numbers::pi / 6;
        canvas.FillCircle(kCx + std::sin(a) * (kRadius - 1.5), kCy - std::cos(a) * (kRadius - 1.5),
                          1.2, pal::Outline);
    }
    // The hand stands where the time left ends.
    double a = 2 * std::numbers::pi * (kSlices - left) / kSlices;
    cairo_new_path(cr);
    cairo_move_to(cr, kCx, kCy);
    cairo_line_to(cr, kCx + std::sin(a) * (kRadius - 4), kCy - std::cos(a) * (kRadius - 4));
    canvas.Use(pal::Outline);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    canvas.FillCircle(kCx, kCy, 2, pal::Outline);
    return canvas.ToSprite();
}

// Restart shows the full clock; every frame is held for ten calls, so the
// 100th step after a restart shows the empty clock, just before the time-out
// that follows the 101st idle pass.
std::string ClockProgram() {
    std::string source;
    for (int frame = 1; frame <= kSlices; ++frame)
        source += "loop 9 / frame " + std::to_string(frame) + " / ";
    return source + "frame " + std::to_string(kSlices + 1);
}

const Resource kClock("CLOCK.ANM", [] {
    std::vector<Frame> frames;
    for (int left = kSlices; left >= 0; --left) frames.push_back({ClockFrame(left), 0, 0});
    return EncodeAnimation("CLOCK.ANM", kModeTransparent,
                           AssembleProgram("CLOCK.ANM", ClockProgram()), frames);
});

}  // namespace
}  // namespace assetc
