// The stone of games 2 and 7: a round grey boulder with a cap of moss that
// rolls as it is pushed.
//
// The scenes draw it at (x + 52, 106), its left side against Zottel's paws,
// and step it once for each 4 pixels it is pushed. It rests on y = 160 with
// his feet. Its round rim is 31 pixels across, 97 pixels round, so 24 frames
// of 15 degrees each roll it 4 pixels a frame
// without slipping. When it falls the scene draws it lower and lower with
// command 0; the frame it shows then is whichever the last push left.
#include <cmath>
#include <numbers>

#include "canvas.h"
#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kFrames = 24;
constexpr double kRadius = 15.4;
constexpr int kSize = 36;
constexpr double kCentre = kSize / 2.0;
// Where a drawn (rimmed) stone's top-left corner goes relative to the
// drawing position: its centre, 19 pixels into the picture, then lies 16
// pixels right of the drawing position and 16 above y = 160, the ground
// that ends at x = 262: after six pushes the stone's middle is past it.
constexpr int kOffsetX = 16 - 19;
constexpr int kOffsetY = (160 - 16 - 106) - 19;

Image Stone(int frame) {
    const double pi = std::numbers::pi;
    double turn = 2 * pi * frame / kFrames;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.Cr();
    auto at = [&](double r, double angle) {
        return std::pair{kCentre + r * std::cos(angle + turn),
                         kCentre + r * std::sin(angle + turn)};
    };
    // A nearly round rim with a few soft bumps that turn with it.
    auto rim = [&] {
        cairo_new_path(cr);
        constexpr int kPoints = 36;
        for (int i = 0; i < kPoints; ++i) {
            double a = 2 * pi * i / kPoints;
            double r = kRadius + 0.55 * std::sin(3 * a) + 0.35 * std::cos(5 * a);
            auto [x, y] = at(r, a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
    rim();
    canvas.Use(pal::Stone);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Light from the upper left, which stays where it is while the stone
    // turns; the markings turn with it.
    canvas.FillCircle(kCentre, kCentre, kRadius + 2, pal::GreyDark);
    // A broad shadow on the lower right, where it sits heavy on the ground.
    canvas.FillCircle(kCentre - 2.4, kCentre - 2.9, kRadius - 1.5, pal::Stone);
    canvas.FillCircle(kCentre - 5, kCentre - 6, 4.6, pal::StoneLight);
    // The moss cap and a few pale speckles, and one crack.
    auto [mx, my] = at(kRadius, -pi / 2);
    canvas.FillCircle(mx, my, 7.5, pal::Leaf);
    auto [lx, ly] = at(kRadius - 1.5, -pi / 2 - 0.25);
    canvas.FillCircle(lx, ly, 3.2, pal::LeafLight);
    for (double a : {0.5, 2.2, 3.6}) {
        auto [sx, sy] = at(kRadius * 0.55, a);
        canvas.FillRect(std::round(sx), std::round(sy), 2, 1, pal::StoneLight);
    }
    canvas.Use(pal::GreyDark);
    cairo_set_line_width(cr, 1.1);
    auto [c0x, c0y] = at(kRadius + 1, 1.2);
    auto [c1x, c1y] = at(kRadius * 0.55, 1.45);
    auto [c2x, c2y] = at(kRadius * 0.35, 1.0);
    cairo_move_to(cr, c0x, c0y);
    cairo_line_to(cr, c1x, c1y);
    cairo_line_to(cr, c2x, c2y);
    cairo_stroke(cr);
    cairo_restore(cr);
    return zottel::Rimmed(canvas.ToSprite(), pal::Outline);
}

const Resource kStone("STONE.ANM", [] {
    std::vector<Frame> frames;
    for (int f = 0; f < kFrames; ++f) {
        Cropped cut = CropToInk(Stone(f));
        frames.push_back({cut.Picture, static_cast<int16_t>(kOffsetX + cut.Left),
                          static_cast<int16_t>(kOffsetY + cut.Top)});
    }
    // Never restarted: the first push steps from the stored position 1.
    std::string program = "roll: frames 1-" + std::to_string(kFrames) + " goto roll";
    return EncodeAnimation("STONE.ANM", kModeTransparent, AssembleProgram("STONE.ANM", program),
                           frames);
});

}  // namespace
}  // namespace assetc
