// The bells that ring over a dazed Zottel: in game 3 over the fallen figure
// at (4, y - 20), with y = 141..144, presented within (4, 100)..(55, 199);
// in game 4 at (x + 40, 120) over the knocked-out figure, presented from
// y = 120 down. They are only ever stepped, from the stored position 1 on,
// two every 2 ticks, and keep within 34 x 20 pixels right of and below the
// drawing position: in game 4 the rating word is later presented over
// y = 120..140 from a picture without them, which clears them away.
#include <cmath>
#include <numbers>
#include <string>

#include "canvas.h"
#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kFrames = 8;
constexpr int kWidth = 34;
constexpr int kHeight = 20;
constexpr int kLeft = 4;  // over the middle of the figure below them

void Bell(Canvas& canvas, double hx, double hy, double swing) {
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, swing);
    // The clapper shows under the lip on the side the bell swings from.
    canvas.FillCircle(-swing * 6, 11.2, 1.7, pal::BellDark);
    cairo_new_path(cr);
    cairo_move_to(cr, -1.6, 0.6);
    cairo_curve_to(cr, -5.6, 1.5, -4.8, 7.5, -6.6, 10.0);
    cairo_line_to(cr, 6.6, 10.0);
    cairo_curve_to(cr, 4.8, 7.5, 5.6, 1.5, 1.6, 0.6);
    cairo_close_path(cr);
    canvas.Use(pal::Bell);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    canvas.FillRect(2.4, 0, 5, 11, pal::BellDark);
    canvas.FillRect(-4.2, 2.5, 1.8, 5.5, pal::BellLight);
    cairo_restore(cr);
    canvas.FillRect(-7, 9.2, 14, 1.8, pal::BellDark);
    canvas.FillCircle(0, 0, 1.5, pal::Bell);
    cairo_restore(cr);
}

Image Bells(int frame) {
    const double pi = std::numbers::pi;
    double phase = 2 * pi * frame / kFrames;
    double swing = 0.45 * std::sin(phase);
    Canvas canvas(kWidth + 2, kHeight + 2);
    Bell(canvas, 10, 3, swing);
    Bell(canvas, 24, 3, -swing);
    // The red bow they hang from.
    cairo_t* cr = canvas.Cr();
    canvas.Use(pal::Red);
    cairo_move_to(cr, 17, 2.5);
    cairo_line_to(cr, 13, 0.3);
    cairo_line_to(cr, 13, 4.7);
    cairo_close_path(cr);
    cairo_move_to(cr, 17, 2.5);
    cairo_line_to(cr, 21, 0.3);
    cairo_line_to(cr, 21, 4.7);
    cairo_close_path(cr);
    cairo_fill(cr);
    Image picture = zottel::Rimmed(canvas.ToSprite(), pal::Outline);
    // Ring marks beside the bells at the end of each swing, a star between.
    if (std::abs(std::sin(phase)) > 0.7) {
        int side = std::sin(phase) > 0 ? 1 : -1;
        int x = side > 0 ? 1 : kWidth;
        for (int y : {9, 12, 15}) picture.At(x, y) = pal::White;
        picture.At(x + side, 10) = picture.At(x + side, 14) = pal::White;
    }
    int sx = 17 + static_cast<int>(std::round(3 * std::cos(phase)));
    int sy = 14 + static_cast<int>(std::round(1.5 * std::sin(phase)));
    picture.At(sx, sy) = pal::Star;
    picture.At(sx - 1, sy) = picture.At(sx + 1, sy) = pal::Star;
    picture.At(sx, sy - 1) = picture.At(sx, sy + 1) = pal::Star;
    return picture;
}

const Resource kBells("BELLS.ANM", [] {
    std::vector<Frame> frames;
    for (int f = 0; f < kFrames; ++f) {
        Cropped cut = CropToInk(Bells(f));
        frames.push_back({cut.Picture, static_cast<int16_t>(kLeft - 1 + cut.Left),
                          static_cast<int16_t>(cut.Top)});
    }
    return EncodeAnimation("BELLS.ANM", kModeTransparent,
                           AssembleProgram("BELLS.ANM", "ring: frames 1-8 goto ring"), frames);
});

}  // namespace
}  // namespace assetc
