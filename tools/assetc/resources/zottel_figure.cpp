#include "zottel_figure.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "canvas.h"

namespace assetc::zottel {
namespace {

constexpr double kPi = std::numbers::pi;

struct Point {
    double X = 0;
    double Y = 0;
};

// Where the parts of one pose go on the stage.
class Frame2D {
public:
    explicit Frame2D(const Pose& pose)
        : pose_(pose), ry_(kBodyRadius * pose.Squash), rx_(kBodyRadius / std::sqrt(pose.Squash)) {
        // Whole pixels for the body centre keep the eyes and mouth crisp and
        // the same from frame to frame.
        cx_ = std::round(kStageGroundX + pose.ShiftX);
        cy_ = std::round(kStageGroundY - pose.Lift - kLegGap - ry_);
    }
    double Rx() const { return rx_; }
    double Facing() const { return pose_.Facing; }
    // Whole quarter turns in the lean (1 for a figure lying on its side),
    // and a direction of the picture (down, or towards the light) in the
    // body's own terms, so that fur hangs and light falls as they do in the
    // picture however the body lies. Upright it is the direction itself.
    int Quarter() const { return static_cast<int>(std::round(pose_.Tilt / (kPi / 2))); }
    Point Upright(double u, double v) const {
        for (int q = 0; q < (Quarter() % 4 + 4) % 4; ++q) std::tie(u, v) = std::pair{v, -u};
        return {u, v};
    }
    double Ry() const { return ry_; }
    Point Centre() const { return {cx_, cy_}; }

    // A point of the body (relative to its centre, before the lean).
    Point Body(double u, double v) const { return Turn(u, v, pose_.Tilt); }
    // A point of the ground space (relative to the ground point).
    Point Ground(double u, double v) const { return {kStageGroundX + u, kStageGroundY + v}; }

private:
    Point Turn(double u, double v, double tilt) const {
        double a = tilt;
        return {cx_ + u * std::cos(a) - v * std::sin(a), cy_ + u * std::sin(a) + v * std::cos(a)};
    }

    Pose pose_;
    double ry_, rx_;
    double cx_ = 0, cy_ = 0;
};

// The shaggy rim: tufts at fixed angles with fixed little differences, so
// that the fur keeps its shape in every frame and only moves with the body.
struct Tuft {
    double Angle;
    double Length;
};
const std::vector<Tuft>& Tufts() {
    static const std::vector<Tuft> tufts = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> jitter(-0.1, 0.1), length(1.8, 2.8);
        std::vector<Tuft> out;
        constexpr int kCount = 17;
        out.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            out.push_back({2 * kPi * (i + 0.25 + jitter(random)) / kCount, length(random)});
        }
        return out;
    }();
    return tufts;
}

// Locks of fur all round: each a rounded point, the ones below longer and
// hanging, as shaggy fur does. In a turned view the side he turns to, the
// far side of the ball, has short, smooth locks: his face, the far eye and
// the horns stand against a quiet outline there.
void FurPath(cairo_t* cr, const Frame2D& f, double scale, double dx, double dy) {
    cairo_new_path(cr);
    const auto& tufts = Tufts();
    Point fall = f.Upright(0, 1);
    auto at = [&](double angle, double extra) {
        double down = std::max(0.0, std::cos(angle) * fall.X + std::sin(angle) * fall.Y);
        double hang = extra > 0 ? extra * (1 + 0.5 * down) : extra;
        double drop = extra > 0 ? 1.2 * down : 0;
        return f.Body(dx + scale * (f.Rx() + hang) * std::cos(angle) + drop * fall.X,
                      dy + scale * (f.Ry() + hang) * std::sin(angle) + drop * fall.Y);
    };
    size_t count = tufts.size();
    for (size_t i = 0; i < count; ++i) {
        const Tuft& t = tufts[i];
        const Tuft& n = tufts[(i + 1) % count];
        double span = std::remainder(n.Angle - t.Angle, 2 * kPi);
        double length =
            t.Length * scale * (1 - 0.6 * std::max(0.0, std::cos(t.Angle) * f.Facing()));
        Point tip = at(t.Angle + span * 0.1, length);
        Point shoulder = at(t.Angle - span * 0.25, length * 0.55);
        Point valley = at(t.Angle + span * 0.55, -0.8);
        if (i == 0) {
            Point start = at(t.Angle - span * 0.45, -0.8);
            cairo_move_to(cr, start.X, start.Y);
        }
        cairo_curve_to(cr, shoulder.X, shoulder.Y, tip.X, tip.Y, tip.X, tip.Y);
        cairo_curve_to(cr, tip.X, tip.Y, valley.X, valley.Y, valley.X, valley.Y);
    }
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, Point c, double rx, double ry, double angle = 0) {
    cairo_save(cr);
    cairo_translate(cr, c.X, c.Y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

using Painter = std::function<void(Canvas&)>;

class Composer {
public:
    Composer() : picture_(kStageWidth, kStageHeight) {}
    // One part: drawn smooth on its own canvas, snapped, rimmed, laid over
    // what is there.
    void Part(const Painter& paint, bool rim = true) {
        Canvas canvas(kStageWidth, kStageHeight);
        paint(canvas);
        Image part = canvas.ToSprite();
        if (rim)
            Over(picture_, Rimmed(part, pal::Outline), -1, -1);
        else
            Over(picture_, part, 0, 0);
    }
    // Pixels set one by one (eyes, mouths), in stage coordinates.
    void Pixels(int x, int y, const std::vector<std::string>& rows,
                const std::map<char, Index>& legend, bool mirror = false) {
        for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
            int w = static_cast<int>(rows[j].size());
            for (int i = 0; i < w; ++i) {
                char c = rows[j][mirror ? w - 1 - i : i];
                auto found = legend.find(c);
                if (found == legend.end()) continue;
                int px = x + i, py = y + j;
                if (px >= 0 && py >= 0 && px < kStageWidth && py < kStageHeight)
                    picture_.At(px, py) = found->second;
            }
        }
    }
    // The same, but placed about an anchor pixel and turned with the face:
    // rows[j][i] is the pixel (dx + i, dy + j) from the anchor, turned by
    // quarter turns clockwise about it, so that a face on a figure lying on
    // its side lies with it and stays crisp.
    void Stamp(Point anchor, int dx, int dy, const std::vector<std::string>& rows,
               const std::map<char, Index>& legend, bool mirror, int quarter) {
        int ax = static_cast<int>(std::round(anchor.X)),
            ay = static_cast<int>(std::round(anchor.Y));
        for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
            int w = static_cast<int>(rows[j].size());
            for (int i = 0; i < w; ++i) {
                auto found = legend.find(rows[j][mirror ? w - 1 - i : i]);
                if (found == legend.end()) continue;
                int u = dx + i, v = dy + j;
                for (int q = 0; q < (quarter % 4 + 4) % 4; ++q) std::tie(u, v) = std::pair{-v, u};
                int px = ax + u, py = ay + v;
                if (px >= 0 && py >= 0 && px < kStageWidth && py < kStageHeight)
                    picture_.At(px, py) = found->second;
            }
        }
    }
    Image& Picture() { return picture_; }

private:
    Image picture_;
};

const std::map<char, Index> kFaceInk = {
    {'#', pal::Outline}, {'m', pal::Mouth}, {'t', pal::Tongue},  {'w', pal::EyeWhite},
    {'p', pal::Pupil},   {'c', pal::Cheek}, {'s', pal::SkyBlue}, {'S', pal::White},
};

// Lying down, his feet stick up out of the fur with their soles to the
// viewer: a round pad with three toe beans each, like a plush toy's. The
// legs are short and furry, mostly hidden in the fur, so that the feet do
// not stand on sticks.
void KickingFeet(Composer& c, const Pose& pose, const Frame2D& f) {
    for (int side : {-1, 1}) {
        const Limb& foot = side < 0 ? pose.FootLeft : pose.FootRight;
        Point hip = f.Body(side * 5.0, f.Ry() - 5);
        Point sole = f.Body(foot.X, foot.Y);
        double along = std::atan2(sole.Y - hip.Y, sole.X - hip.X);
        c.Part([&](Canvas& canvas) {
            cairo_t* cr = canvas.Cr();
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            canvas.Use(pal::FurDark);
            cairo_set_line_width(cr, 6.0);
            cairo_move_to(cr, hip.X, hip.Y);
            cairo_line_to(cr, sole.X, sole.Y);
            cairo_stroke(cr);
        });
        c.Part([&](Canvas& canvas) {
            cairo_t* cr = canvas.Cr();
            canvas.Use(pal::Foot);
            Ellipse(cr, sole, 4.6, 3.9, along);
            cairo_fill(cr);
            canvas.Use(pal::FootShade);
            Ellipse(cr, {sole.X - 0.6 * std::cos(along), sole.Y - 0.6 * std::sin(along)}, 2.0, 1.8,
                    along);
            cairo_fill(cr);
        });
        // Three beans along the toe end of the sole.
        double tx = std::cos(along), ty = std::sin(along);
        for (double across : {-2.3, 0.0, 2.3}) {
            double reach = across == 0 ? 3.2 : 2.6;
            int px = static_cast<int>(std::round(sole.X + reach * tx - across * ty));
            int py = static_cast<int>(std::round(sole.Y + reach * ty + across * tx));
            c.Pixels(px, py, {"c"}, kFaceInk);
        }
    }
}

void Legs(Composer& c, const Pose& pose, const Frame2D& f) {
    if (pose.LyingDown) {
        KickingFeet(c, pose, f);
        return;
    }
    c.Part([&](Canvas& canvas) {
        cairo_t* cr = canvas.Cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int side : {-1, 1}) {
            const Limb& foot = side < 0 ? pose.FootLeft : pose.FootRight;
            Point hip = f.Body(side * 5.5, f.Ry() - 4);
            Point ankle = f.Ground(foot.X, foot.Y - 3);
            canvas.Use(pal::LegDark);
            cairo_set_line_width(cr, 4.2);
            cairo_move_to(cr, hip.X, hip.Y);
            cairo_line_to(cr, ankle.X, ankle.Y);
            cairo_stroke(cr);
        }
        for (int side : {-1, 1}) {
            const Limb& foot = side < 0 ? pose.FootLeft : pose.FootRight;
            // Toes point where he looks; to the viewer they point outwards.
            double toe = pose.Facing != 0 ? pose.Facing * 1.5 : side * 0.8;
            Point centre = f.Ground(foot.X + toe, foot.Y - 2.4);
            canvas.Use(pal::Foot);
            Ellipse(cr, centre, 5.2, 2.9);
            cairo_fill(cr);
            canvas.Use(pal::FootShade);
            cairo_save(cr);
            Ellipse(cr, centre, 5.2, 2.9);
            cairo_clip(cr);
            cairo_rectangle(cr, centre.X - 6, centre.Y + 1.0, 12, 3);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });
}

void Horns(Composer& c, const Pose& pose, const Frame2D& f) {
    c.Part([&](Canvas& canvas) {
        cairo_t* cr = canvas.Cr();
        for (int side : {-1, 1}) {
            // Little curved horns, leaning outwards, that turn with his face.
            double a = -kPi / 2 + side * 0.42 + pose.Facing * 0.2;
            double ca = std::cos(a), sa = std::sin(a);
            auto at = [&](double r, double across) {
                return f.Body((f.Rx() + r) * ca - across * sa, (f.Ry() + r) * sa + across * ca);
            };
            Point b1 = at(-2.5, -2.6), b2 = at(-2.5, 2.6);
            Point tip = at(6.0, side * 1.6);
            cairo_new_path(cr);
            cairo_move_to(cr, b1.X, b1.Y);
            Point c1 = at(3.0, -2.0 + side * 0.3), c2 = at(3.0, 2.0 + side * 0.3);
            cairo_curve_to(cr, c1.X, c1.Y, tip.X, tip.Y, tip.X, tip.Y);
            cairo_curve_to(cr, tip.X, tip.Y, c2.X, c2.Y, b2.X, b2.Y);
            cairo_close_path(cr);
            canvas.Use(pal::Horn);
            cairo_fill_preserve(cr);
            cairo_save(cr);
            cairo_clip(cr);
            Point shade = at(0.5, side * 2.6);
            canvas.FillCircle(shade.X, shade.Y, 2.0, pal::HornShade);
            cairo_restore(cr);
        }
    });
}

// A short furry arm ending in a pale paw.
void Arm(Composer& c, const Pose& pose, const Frame2D& f, int side) {
    const Limb& paw = side < 0 ? pose.PawLeft : pose.PawRight;
    c.Part([&](Canvas& canvas) {
        cairo_t* cr = canvas.Cr();
        Point shoulder = f.Body(side * (f.Rx() - 3.5), pose.Shoulder);
        Point hand = f.Body(side * (f.Rx() - 3.5) + paw.X, pose.Shoulder + paw.Y);
        double angle = std::atan2(hand.Y - shoulder.Y, hand.X - shoulder.X);
        double length = std::hypot(hand.X - shoulder.X, hand.Y - shoulder.Y);
        Point mid{(shoulder.X + hand.X) / 2, (shoulder.Y + hand.Y) / 2};
        canvas.Use(pal::Fur);
        Ellipse(cr, mid, length / 2 + 1.5, 3.0, angle);
        cairo_fill(cr);
        canvas.FillCircle(hand.X, hand.Y, 2.8, pal::SkinLight);
    });
}

void Body(Composer& c, const Pose& pose, const Frame2D& f) {
    c.Part([&](Canvas& canvas) {
        cairo_t* cr = canvas.Cr();
        FurPath(cr, f, 1.0, 0, 0);
        canvas.Use(pal::FurDark);
        cairo_fill(cr);
        cairo_save(cr);
        FurPath(cr, f, 1.0, 0, 0);
        cairo_clip(cr);
        // Lit from the upper left: the body's main tone sits up and left of
        // its shadow, a soft highlight above it.
        Point light = f.Upright(-1.2, -1.8);
        FurPath(cr, f, 0.86, light.X, light.Y);
        canvas.Use(pal::Fur);
        cairo_fill(cr);
        Point top = f.Upright(-5 + pose.Facing * 1.5, -7.5);
        Point glow = f.Body(top.X, top.Y);
        canvas.Use(pal::FurLight);
        Ellipse(cr, glow, 6.5, 4.2, pose.Tilt - f.Quarter() * kPi / 2 - 0.35);
        cairo_fill(cr);
        // The light belly.
        Point belly = f.Body(pose.Facing * 3.5, f.Ry() * 0.52);
        canvas.Use(pal::FurHighlight);
        Ellipse(cr, belly, 7.0 - std::abs(pose.Facing) * 1.2, 5.2 * pose.Squash, pose.Tilt);
        cairo_fill(cr);
        // Fur strokes: little darker tufts, always at the same places.
        static const Point kStrokes[] = {{-9, 2}, {8, -4}, {-4, -10}, {10, 5}, {-11, -5}, {3, 11}};
        canvas.Use(pal::FurDeep);
        cairo_set_line_width(cr, 1.0);
        for (Point s : kStrokes) {
            // None on the face of a turned view.
            if (s.X * pose.Facing > 3) continue;
            Point a = f.Body(s.X - 1.5, s.Y - 1.2), b = f.Body(s.X, s.Y + 0.6),
                  d = f.Body(s.X + 1.5, s.Y - 1.2);
            cairo_move_to(cr, a.X, a.Y);
            cairo_line_to(cr, b.X, b.Y);
            cairo_line_to(cr, d.X, d.Y);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    });
}

// The eyes and the mouth, set pixel by pixel: at this size a smooth drawing
// of them turns to mush. Each is placed at its point of the (leaning) body
// and turned by whole quarter turns with it.
void Face(Composer& c, const Pose& pose, const Frame2D& f) {
    bool mirror = pose.Facing < 0;
    int quarter = f.Quarter();
    auto stamp = [&](Point at, int dx, int dy, const std::vector<std::string>& rows,
                     bool flip = false) { c.Stamp(at, dx, dy, rows, kFaceInk, flip, quarter); };
    double faceX = pose.Facing * 4.0;
    for (int side : {-1, 1}) {
        // The eye on the side he turns to is the far one: a little narrower,
        // and closer to the middle as the ball turns it away.
        bool far = pose.Facing * side > 0.2;
        double spread = far ? 4.2 : 5.0;
        Point e = f.Body(faceX + side * spread, -4.5);
        int w = far ? 6 : 7;
        int ox = -(w / 2), oy = -4;
        switch (pose.Look) {
            case Eyes::Open:
            case Eyes::Wide: {
                std::vector<std::string> white =
                    far ? std::vector<std::string>{"..##..", ".#ww#.", "#wwww#", "#wwww#", "#wwww#",
                                                   "#wwww#", "#wwww#", ".#ww#.", "..##.."}
                        : std::vector<std::string>{"..###..", ".#www#.", "#wwwww#",
                                                   "#wwwww#", "#wwwww#", "#wwwww#",
                                                   "#wwwww#", ".#www#.", "..###.."};
                if (pose.Look == Eyes::Wide) white.insert(white.begin() + 3, white[3]);
                stamp(e, ox, oy - (pose.Look == Eyes::Wide ? 1 : 0), white);
                int inner = w - 2;
                double free = inner - 3;
                int px = ox + 1 +
                         static_cast<int>(
                             std::round(free / 2 + pose.LookX * free / 2 + pose.Facing * 0.5));
                px = std::clamp(px, ox + 1, ox + w - 4);
                int py = oy + 3 + static_cast<int>(std::round(pose.LookY * 1.5));
                if (pose.Look == Eyes::Wide)
                    stamp(e, px + 1, py, {"pp", "pp"});
                else
                    stamp(e, px, py, {"Spp", "ppp", "ppp", ".p."});
                break;
            }
            case Eyes::Blink:
                stamp(e, ox, oy + 4, {"#.....#", ".#####."});
                break;
            case Eyes::Happy:
                stamp(e, ox, oy + 3, {"..###..", ".#...#.", "#.....#"});
                break;
            case Eyes::Squint:
                stamp(e, ox + 1, oy + 2,
                      side < 0
                          ? std::vector<std::string>{"##...", "..##.", "....#", "..##.", "##..."}
                          : std::vector<std::string>{"...##", ".##..", "#....", ".##..", "...##"});
                break;
            case Eyes::Dizzy:
                // Spirals winding opposite ways, as if the eyes still spun.
                stamp(e, ox, oy,
                      {"..###..", ".#www#.", "#wpppw#", "#pwwwp#", "#pwpwp#", "#pwppw#", "#wpwww#",
                       ".#www#.", "..###.."},
                      side > 0);
                break;
        }
        if (pose.Cheeks && !far && pose.Look != Eyes::Dizzy) stamp(e, side * 3 - 1, 5, {"cc"});
    }
    Point m = f.Body(faceX * 1.15, 4.5);
    switch (pose.Smile) {
        case Mouth::Smile:
            stamp(m, -3, 0, {"#.....#", ".#mmm#.", "..###.."}, mirror);
            break;
        case Mouth::Grin:
            stamp(m, -3, 0, {"#######", "#mmmmm#", "#mtttm#", ".#####."}, mirror);
            break;
        case Mouth::Oh:
            stamp(m, -1, 0, {".##.", "#mm#", "#mm#", ".##."});
            break;
        case Mouth::Effort:
            stamp(m, -3, 0, {"##...##", "..###t#", "....tt."}, mirror);
            break;
        case Mouth::Wobbly:
            stamp(m, -3, 1, {".##..#.", "#..##.#"}, mirror);
            break;
        case Mouth::Flat:
            stamp(m, -2, 1, {"#####"});
            break;
        case Mouth::Tongue:
            // A crooked little mouth with the tongue hanging out of one
            // corner: silly, not hurt.
            stamp(m, -3, 0, {"#.###..", ".#mmm#.", ".#mmtt#", "..##tt#", "....##."}, mirror);
            break;
    }
}

void SweatDrop(Composer& c, const Pose& pose, const Frame2D& f) {
    Point p = f.Body(-pose.Facing * (f.Rx() + 2), -f.Ry() * 0.55);
    c.Pixels(static_cast<int>(std::round(p.X)) - 1, static_cast<int>(std::round(p.Y)) - 2,
             {".s.", "sSs", "sss", ".s."}, kFaceInk);
}

}  // namespace

void Over(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.Height; ++j) {
        for (int i = 0; i < src.Width; ++i) {
            int px = x + i, py = y + j;
            if (src.At(i, j) == 0 || px < 0 || py < 0 || px >= dst.Width || py >= dst.Height)
                continue;
            dst.At(px, py) = src.At(i, j);
        }
    }
}

Image Rimmed(const Image& image, Index rim) {
    Image out(image.Width + 2, image.Height + 2);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.At(x, y) == 0) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                out.At(x + 1 + dx, y + 1 + dy) = rim;
            }
        }
    }
    Over(out, image, 1, 1);
    return out;
}

Stage Draw(const Pose& pose) {
    Frame2D f(pose);
    Composer c;
    // The arm on the far side goes behind him: in a turned view the one on
    // the side he turns to (so the near one swings clear of his face), the
    // upper one when he lies on his side.
    int near = pose.Facing > 0.2 ? -1 : pose.Facing < -0.2 ? 1 : 0;
    if (pose.FarArm == Behind::Neither) near = 0;
    if (pose.FarArm == Behind::Left) near = 1;
    if (pose.FarArm == Behind::Right) near = -1;
    if (pose.LyingDown) near = f.Quarter() > 0 ? 1 : -1;
    if (pose.FarArm == Behind::Both) {
        Arm(c, pose, f, -1);
        Arm(c, pose, f, 1);
    } else if (near != 0) {
        Arm(c, pose, f, -near);
    }
    Legs(c, pose, f);
    Horns(c, pose, f);
    Body(c, pose, f);
    Face(c, pose, f);
    if (pose.FarArm == Behind::Both) {
    } else if (near == 0) {
        Arm(c, pose, f, -1);
        Arm(c, pose, f, 1);
    } else {
        Arm(c, pose, f, near);
    }
    if (pose.Sweat) SweatDrop(c, pose, f);
    return {c.Picture(), kStageGroundX, kStageGroundY};
}

Frame Place(const Stage& stage, int anchorX, int anchorY) {
    Cropped cut = CropToInk(stage.Picture);
    return {cut.Picture, static_cast<int16_t>(anchorX + cut.Left - stage.GroundX),
            static_cast<int16_t>(anchorY + cut.Top - stage.GroundY)};
}

Image Crop(const Stage& stage) {
    return CropToInk(stage.Picture).Picture;
}

std::map<char, Index> PixelLegend() {
    return {{'o', pal::Outline}, {'h', pal::Horn},         {'l', pal::FurLight}, {'f', pal::Fur},
            {'d', pal::FurDark}, {'b', pal::FurHighlight}, {'w', pal::EyeWhite}, {'p', pal::Pupil},
            {'c', pal::Cheek},   {'m', pal::Mouth},        {'F', pal::Foot}};
}

Pose Walk(int phase, double facing) {
    // Foot positions over the six phases: on the ground from +6 to -6 in
    // steps of 4 (phases 0..3), then lifted forward again.
    static constexpr double kFootX[6] = {6, 2, -2, -6, -2, 2};
    static constexpr double kFootLift[6] = {0, 0, 0, 0, 3, 3};
    static constexpr double kBob[6] = {0, 1, 2, 0, 1, 2};
    Pose pose;
    pose.Facing = facing;
    int a = phase % 6, b = (phase + 3) % 6;
    double dir = facing == 0 ? 0 : facing;
    if (dir != 0) {
        // Feet under the body, the one in front ahead of him.
        pose.FootRight = {dir * kFootX[a] + 1.5, -kFootLift[a]};
        pose.FootLeft = {dir * kFootX[b] - 1.5, -kFootLift[b]};
        pose.Tilt = dir * 0.05;
        double swing = kFootX[a] / 6;
        pose.PawRight = {-dir * swing * 4 + 1, 6};
        pose.PawLeft = {dir * swing * 4 - 1, 6};
    } else {
        // To the viewer: a waddle, one foot lifted and the body rocking.
        pose.FootLeft = {-6, -kFootLift[a] * 0.8};
        pose.FootRight = {6, -kFootLift[b] * 0.8};
        static constexpr double kRock[6] = {0, -0.07, -0.1, 0, 0.07, 0.1};
        pose.Tilt = kRock[a];
        pose.ShiftX = kRock[a] * 12;
        pose.PawLeft = {-2, 6 - kRock[a] * 15};
        pose.PawRight = {2, 6 + kRock[a] * 15};
    }
    pose.Lift = kBob[a];
    pose.Squash = kBob[a] == 0 ? 0.95 : 1.0;
    return pose;
}

Pose Run(int phase) {
    static constexpr double kFootX[6] = {7, 2, -3, -7, -2, 3};
    static constexpr double kFootLift[6] = {0, 0, 1, 3, 5, 3};
    static constexpr double kBob[6] = {1, 0, 1, 2, 2, 2};
    Pose pose;
    pose.Facing = 1;
    int a = phase % 6, b = (phase + 3) % 6;
    pose.FootRight = {kFootX[a] + 2, -kFootLift[a]};
    pose.FootLeft = {kFootX[b] + 2, -kFootLift[b]};
    pose.Tilt = 0.24;
    double swing = kFootX[a] / 7;
    pose.PawRight = {-swing * 6 + 2, 4};
    pose.PawLeft = {swing * 6 + 2, 4};
    pose.Lift = kBob[a];
    pose.Squash = kBob[a] == 0 ? 0.93 : 0.97;
    pose.Smile = Mouth::Grin;
    return pose;
}

}  // namespace assetc::zottel

namespace assetc::zottel {

int Reel::Add(const Frame& frame) {
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        if (f.OffsetX == frame.OffsetX && f.OffsetY == frame.OffsetY &&
            f.Picture.Width == frame.Picture.Width && f.Picture.Pixels == frame.Picture.Pixels) {
            return static_cast<int>(i) + 1;
        }
    }
    frames_.push_back(frame);
    return static_cast<int>(frames_.size());
}

std::string Reel::Hold(int frame, int calls) {
    std::string n = std::to_string(frame);
    if (calls <= 1) return "frame " + n + "\n";
    return "loop " + std::to_string(calls - 1) + " frame " + n + "\n";
}

}  // namespace assetc::zottel
