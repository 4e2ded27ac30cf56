// The worm that races Zottel in games 5 and 6: a round, cheerful green worm
// with a red sweatband, humping along.
//
// The scenes draw it at (x, 160), first, so that Zottel runs in front of it,
// and step it once for each 4 pixels it runs; they present y = 150..199,
// and the answer entries above are presented without it down to y = 152.
// Its frames start at y = 153 or lower and it rests on y = 179, in the
// track's back lane (y = 166..180), behind Zottel in the front lane. Never restarted: the first
// step goes from the stored position 1 to position 2.
#include <cmath>
#include <numbers>
#include <string>

#include "canvas.h"
#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kFrames = 6;
constexpr int kSegments = 6;
constexpr int kCanvasW = 52, kCanvasH = 34;
constexpr double kGround = 30;  // the canvas row it rests on
constexpr int kOffsetX = -4;    // its tail starts near x
constexpr int kOffsetY = 179 - 160 - 31;

struct Segment {
    double X, Y, R;
};

// One crawl: a hump runs from the head back to the tail, and the body
// gathers and stretches with it.
std::vector<Segment> Body(int frame) {
    const double pi = std::numbers::pi;
    std::vector<Segment> out;
    double phase = 2 * pi * frame / kFrames;
    for (int i = 0; i < kSegments; ++i) {
        double r = 4.4 + 0.35 * i;
        double hump = std::max(0.0, std::sin(phase + i * 0.9));
        double x = 5 + i * 6.2 - 1.5 * std::cos(phase + i * 0.9);
        out.push_back({x, kGround - r - 4.5 * hump, r});
    }
    return out;
}

Image Worm(int frame) {
    std::vector<Segment> body = Body(frame);
    Image picture(kCanvasW + 2, kCanvasH + 2);
    {
        Canvas canvas(kCanvasW, kCanvasH);
        for (const Segment& s : body) {
            canvas.FillCircle(s.X, s.Y, s.R, pal::WormDark);
            canvas.FillCircle(s.X - 0.8, s.Y - 1.0, s.R - 1.3, pal::Worm);
            canvas.FillCircle(s.X - 1.6, s.Y - 2.0, s.R * 0.35, pal::WormLight);
        }
        zottel::Over(picture, zottel::Rimmed(canvas.ToSprite(), pal::Outline), 0, 0);
    }
    // The head, a little bigger than the body and bobbing with the crawl.
    double bob = std::round(1.5 * std::sin(2 * std::numbers::pi * frame / kFrames));
    double hx = body.back().X + 6.5, hy = kGround - 11.5 - bob;
    {
        Canvas canvas(kCanvasW, kCanvasH);
        canvas.FillCircle(hx, hy, 8.6, pal::WormDark);
        canvas.FillCircle(hx - 0.8, hy - 1.0, 7.6, pal::Worm);
        canvas.FillCircle(hx - 3.2, hy - 3.6, 2.6, pal::WormLight);
        // Sweatband.
        cairo_t* cr = canvas.Cr();
        cairo_save(cr);
        cairo_arc(cr, hx, hy, 8.6, 0, 2 * std::numbers::pi);
        cairo_clip(cr);
        canvas.FillRect(hx - 10, hy - 6.8, 20, 2.6, pal::Red);
        cairo_restore(cr);
        zottel::Over(picture, zottel::Rimmed(canvas.ToSprite(), pal::Outline), 0, 0);
    }
    // Face: two big eyes looking ahead, a smile and a rosy cheek.
    int ex = static_cast<int>(std::round(hx)) + 1, ey = static_cast<int>(std::round(hy)) - 2;
    auto put = [&](int x, int y, const std::vector<std::string>& rows) {
        for (int j = 0; j < static_cast<int>(rows.size()); ++j)
            for (int i = 0; i < static_cast<int>(rows[j].size()); ++i) {
                char c = rows[j][i];
                Index colour = c == '#'   ? pal::Outline
                               : c == 'w' ? pal::EyeWhite
                               : c == 'p' ? pal::Pupil
                               : c == 'S' ? pal::White
                               : c == 'c' ? pal::Cheek
                               : c == 'm' ? pal::Mouth
                                          : 0;
                if (colour) picture.At(x + i, y + j) = colour;
            }
    };
    if (frame == 4) {
        put(ex - 4, ey + 1, {"##..##"});  // a blink
    } else {
        put(ex - 4, ey - 2, {".#..#.", "#w##w#", "#Sp#Sp", "#pp#pp", ".##.##"});
    }
    put(ex - 3, ey + 5, {"#...#", ".###."});
    put(ex + 3, ey + 4, {"cc"});
    return picture;
}

const Resource kRunWorm("RUNWORM.ANM", [] {
    std::vector<Frame> frames;
    for (int f = 0; f < kFrames; ++f) {
        Cropped cut = CropToInk(Worm(f));
        frames.push_back({cut.Picture, static_cast<int16_t>(kOffsetX + cut.Left),
                          static_cast<int16_t>(kOffsetY + cut.Top)});
    }
    return EncodeAnimation("RUNWORM.ANM", kModeTransparent,
                           AssembleProgram("RUNWORM.ANM", "crawl: frames 1-6 goto crawl"), frames);
});

}  // namespace
}  // namespace assetc
