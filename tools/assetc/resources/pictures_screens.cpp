// The logo, the title picture with the options signposts, and the menu with
// a little picture for each exercise. The program draws every text on these
// screens itself; the pictures give those texts calm places: sky behind the
// large title letters, cream plaques behind the small dark letters.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "canvas.h"
#include "pictures_layout.h"
#include "pictures_world.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

using world::Picture;
constexpr double kPi = std::numbers::pi;

// Zottel for the menu pictures, drawn for their size pixel by pixel (a
// smooth drawing this small turns to mush): the shaggy orange ball with his
// horns, big eyes, cheeks, grin and feet, 14 x 15; (x, y) is where his feet
// stand, mirrored to look left.
void MiniZottel(Canvas& c, int x, int y, bool mirror = false) {
    static const std::vector<std::string> kRows = {
        "..h.......h...",  //
        "..hh.o.o.hh...",  //
        ".o.oollffo.o..",  //
        ".olllllffffo..",  //
        "ollwwfffwwffo.",  //
        "olwppfffwppfdo",  //
        "ofwppfffwppfdo",  //
        "ofcfffffffcfdo",  //
        "offfmmmmmffddo",  //
        "ofdffmmmffddo.",  //
        ".odffbbbbfddo.",  //
        "o.ddbbbbbddd.o",  //
        ".o.odddddddo..",  //
        "..oFFo..oFFo..",  //
        "..oooo..oooo..",
    };
    std::vector<std::string> rows = kRows;
    if (mirror) {
        for (std::string& row : rows) std::reverse(row.begin(), row.end());
    }
    const Image figure = FromGrid("MENU.PCX", rows, zottel::PixelLegend());
    c.Paste(figure, x - figure.Width / 2, y - figure.Height + 1);
}

void Tick(Canvas& c, double x, double y, bool right) {
    cairo_t* cr = c.Cr();
    cairo_set_line_width(cr, 1.6);
    c.Use(right ? pal::TextGreen : pal::TextRed);
    cairo_new_path(cr);
    if (right) {
        cairo_move_to(cr, x, y + 2);
        cairo_line_to(cr, x + 2, y + 4);
        cairo_line_to(cr, x + 5, y - 1);
    } else {
        cairo_move_to(cr, x, y - 1);
        cairo_line_to(cr, x + 4, y + 4);
        cairo_move_to(cr, x + 4, y - 1);
        cairo_line_to(cr, x, y + 4);
    }
    cairo_stroke(cr);
}

void SmallBox(Canvas& c, double x, double y, double w, double h, Index fill = pal::BoxFill) {
    c.FillRect(x, y, w, h, pal::BoxEdge);
    c.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
    c.FillRect(x + 1, y + h - 2, w - 2, 1, pal::BoxShade);
}

// Each menu picture fills x..x+54, y..y+38 (the clickable box above its label).
using Vignette = void (*)(Canvas&, int x, int y);

void SkyAndGround(Canvas& c, int x, int y, int groundY) {
    c.FillRect(x, y, 55, 39, pal::SkyLow);
    c.FillRect(x, y, 55, 9, pal::Sky);
    c.FillRect(x, y + groundY, 55, 39 - groundY, pal::Grass);
    c.FillRect(x, y + groundY, 55, 2, pal::GrassLight);
}

// Game 1: walking along the row of marks under the slate.
void Walk(Canvas& c, int x, int y) {
    SkyAndGround(c, x, y, 28);
    c.FillRect(x + 14, y + 3, 30, 11, pal::BoardFrame);
    c.FillRect(x + 15, y + 4, 28, 9, pal::TextOutline);
    for (int k = 0; k < 4; ++k)
        c.FillRect(x + 18 + 6 * k, y + 7, 4, 3, k == 2 ? pal::TextGold : pal::TextGoldDark);
    c.FillRect(x + 12, y + 17, 41, 9, pal::BoardFrame);
    c.FillRect(x + 13, y + 18, 39, 7, pal::TextOutline);
    for (int k = 0; k < 5; ++k) Tick(c, x + 15 + 7 * k, y + 20, k != 3);
    c.FillRect(x, y + 31, 55, 4, pal::Sand);
    MiniZottel(c, x + 7, y + 26);
}

// A little green board in a wooden rim; (x, y, w, h) is the green.
void MiniBoard(Canvas& c, int x, int y, int w, int h) {
    c.FillRect(x - 1, y - 1, w + 2, h + 2, pal::BoardFrame);
    c.FillRect(x, y, w, h, pal::BoardGreen);
}

// Numbers on a board: white dashes with a dark rim, as FONT2 writes them.
void Digits(Canvas& c, int x, int y, int count, Index colour = pal::TextWhite) {
    for (int k = 0; k < count; ++k) {
        c.FillRect(x + 4 * k - 1, y - 1, 4, 5, pal::TextOutline);
        c.FillRect(x + 4 * k, y, 2, 3, colour);
    }
}

void MiniStone(Canvas& c, int x, int y) {
    c.FillCircle(x, y, 7, pal::GreyDark);
    c.FillCircle(x, y, 6, pal::Stone);
    c.FillCircle(x - 2, y - 2, 2.5, pal::StoneLight);
}

// Games 2 and 7: Zottel pushes the stone along the meadow to the edge.
void PushScene(Canvas& c, int x, int y) {
    SkyAndGround(c, x, y, 27);
    c.FillRect(x + 44, y + 27, 11, 12, pal::Water);
    c.FillRect(x + 44, y + 32, 11, 1, pal::WaterLight);
    c.FillRect(x + 42, y + 27, 3, 12, pal::EarthDark);
    MiniStone(c, x + 33, y + 20);
    MiniZottel(c, x + 19, y + 27);
}

// Game 2: the numbers and the pattern to fill, the stone pushed on.
void Push(Canvas& c, int x, int y) {
    PushScene(c, x, y);
    MiniBoard(c, x + 5, y + 1, 36, 11);
    Digits(c, x + 11, y + 3, 1);
    Digits(c, x + 19, y + 3, 1);
    Digits(c, x + 27, y + 3, 2);
    for (int k = 0; k < 5; ++k) Digits(c, x + 11 + 5 * k, y + 8, 1, pal::TextGoldLight);
}

// The sum grid on its board (games 3 and 8): value boxes on the green, the
// row sums apart at the right, the column sums on the wooden ledge; Zottel
// climbs the pole at the left.
void GridScene(Canvas& c, int x, int y, int zottelY) {
    c.FillRect(x, y, 55, 39, pal::SkyLow);
    c.FillRect(x, y + 33, 55, 6, pal::Grass);
    MiniBoard(c, x + 15, y + 2, 39, 35);
    c.FillRect(x + 15, y + 27, 39, 10, pal::BellDark);
    c.FillRect(x + 15, y + 27, 39, 1, pal::BellLight);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            if (r == 3 && col == 3) continue;
            SmallBox(c, x + 17 + 8 * col + (col == 3 ? 3 : 0), y + 4 + 7 * r + (r == 3 ? 2 : 0), 7,
                     6);
        }
    }
    c.FillRect(x + 5, y, 3, 39, pal::Wood);
    c.FillRect(x + 8, y + 1, 5, 3, pal::Red);
    MiniZottel(c, x + 7, y + zottelY);
}

// Game 3: the missing number in the grid, marked.
void Climb(Canvas& c, int x, int y) {
    GridScene(c, x, y, 17);
    c.FillRect(x + 24, y + 10, 9, 8, pal::BorderMark);
    SmallBox(c, x + 25, y + 11, 7, 6);
    c.FillRect(x + 28, y + 12, 1, 1, pal::Outline);
    c.FillRect(x + 28, y + 14, 1, 1, pal::Outline);
}

void Nut(Canvas& c, double x, double y) {
    c.FillCircle(x, y, 3.5, pal::NutDark);
    c.FillCircle(x, y, 2.5, pal::Nut);
    c.FillRect(x - 1, y - 2, 1, 1, pal::NutLight);
    c.FillRect(x, y - 5, 1, 2, pal::NutDark);
}

// Game 4: fractions on the board under the nut tree, a nut falling to him.
void Fraction(Canvas& c, int x, int y) {
    c.FillRect(x, y, 55, 39, pal::SkyLow);
    c.FillRect(x, y + 30, 55, 9, pal::Grass);
    c.FillRect(x, y + 33, 55, 4, pal::Sand);
    for (int k = 0; k < 7; ++k) c.FillCircle(x + 4 + 8 * k, y + 1, 4, pal::Leaf);
    MiniBoard(c, x + 4, y + 7, 34, 16);
    for (int k = 0; k < 3; ++k) {
        Digits(c, x + 8 + 10 * k, y + 9, 1);
        c.FillRect(x + 6 + 10 * k, y + 14, 7, 1, pal::TextGold);
        Digits(c, x + 8 + 10 * k, y + 17, 1);
    }
    c.FillRect(x + 15, y + 13, 1, 3, pal::TextWhite);
    c.FillRect(x + 14, y + 14, 3, 1, pal::TextWhite);
    c.FillRect(x + 6, y + 25, 30, 6, pal::Outline);
    c.FillRect(x + 7, y + 26, 28, 4, pal::FlowerRed);
    Nut(c, x + 45, y + 12);
    MiniZottel(c, x + 45, y + 36);
}

// Game 5: the ring of stations with the steps on their signs, chevrons on
// the way round, and the race of Zottel and the worm below.
void Ring(Canvas& c, int x, int y) {
    c.FillRect(x, y, 55, 39, pal::Grass);
    const double cx = x + 28, cy = y + 13;
    double px[6], py[6];
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3 + kPi / 6;
        px[k] = cx + 17 * std::cos(a), py[k] = cy + 10 * std::sin(a);
    }
    cairo_t* cr = c.Cr();
    cairo_set_line_width(cr, 2);
    c.Use(pal::Sand);
    for (int k = 0; k <= 6; ++k) {
        if (k == 0)
            cairo_move_to(cr, px[0], py[0]);
        else
            cairo_line_to(cr, px[k % 6], py[k % 6]);
    }
    cairo_stroke(cr);
    c.FillCircle(cx, cy, 5, pal::Water);
    for (int k = 0; k < 6; ++k) {
        c.FillCircle(px[k], py[k], 3.5, pal::BoardFrame);
        c.FillCircle(px[k], py[k], 2.5, k == 1 ? pal::Blue : pal::BoardGreen);
    }
    c.FillRect(x + 2, y + 2, 8, 4, pal::Wood);
    c.FillRect(x + 45, y + 2, 8, 4, pal::Wood);
    c.FillRect(x + 4, y + 3, 4, 1, pal::TextWhite);
    c.FillRect(x + 47, y + 3, 4, 1, pal::TextWhite);
    c.FillRect(x + 48, y + 2, 2, 3, pal::TextWhite);
    c.FillRect(x + 14, y + 6, 2, 1, pal::Orange);
    c.FillRect(x + 16, y + 7, 1, 1, pal::Orange);
    c.FillRect(x + 40, y + 20, 1, 1, pal::Orange);
    c.FillRect(x + 38, y + 21, 2, 1, pal::Orange);
    c.FillRect(x, y + 28, 55, 11, pal::Sand);
    c.FillRect(x, y + 28, 55, 1, pal::SandShade);
    for (int k = 0; k < 4; ++k)
        c.FillCircle(x + 6 + 4 * k, y + 35 - (k % 2), 2.5, k == 3 ? pal::WormLight : pal::Worm);
    c.FillRect(x + 19, y + 33, 1, 1, pal::Pupil);
    MiniZottel(c, x + 38, y + 38);
}

// Game 6: four steps in to the golden middle, each on to it by "=".
void Star(Canvas& c, int x, int y) {
    c.FillRect(x, y, 55, 39, pal::Grass);
    const int cx = x + 27, cy = y + 15;
    cairo_t* cr = c.Cr();
    cairo_set_line_width(cr, 3);
    c.Use(pal::Sand);
    const int corners[4][2] = {{-18, -10}, {18, -10}, {18, 10}, {-18, 10}};
    for (const auto& k : corners) {
        cairo_move_to(cr, cx + k[0], cy + k[1]);
        cairo_line_to(cr, cx, cy);
    }
    cairo_stroke(cr);
    for (const auto& k : corners) {
        MiniBoard(c, cx + k[0] - 7, cy + k[1] - 3, 15, 6);
        Digits(c, cx + k[0] - 4, cy + k[1] - 1, 2);
        const int ex = cx + k[0] / 2 - 1, ey = cy + k[1] / 2;
        c.FillRect(ex, ey - 1, 3, 1, pal::Chalk);
        c.FillRect(ex, ey + 1, 3, 1, pal::Chalk);
    }
    c.FillCircle(cx, cy, 7, pal::Yellow);
    c.FillCircle(cx, cy, 5, pal::Blue);
    Digits(c, cx - 3, cy - 1, 2);
    c.FillRect(x, y + 30, 55, 9, pal::Sand);
    c.FillRect(x, y + 30, 55, 1, pal::SandShade);
    MiniZottel(c, x + 46, y + 38);
}

// Game 7: the stone scene with a task line to fill in on the board.
void Lines(Canvas& c, int x, int y) {
    PushScene(c, x, y);
    MiniBoard(c, x + 5, y + 3, 40, 10);
    Digits(c, x + 9, y + 6, 1);
    c.FillRect(x + 14, y + 6, 3, 1, pal::TextWhite);
    c.FillRect(x + 15, y + 5, 1, 3, pal::TextWhite);
    SmallBox(c, x + 19, y + 4, 6, 7, pal::TextGoldLight);
    c.FillRect(x + 21, y + 6, 2, 1, pal::Outline);
    c.FillRect(x + 22, y + 7, 1, 1, pal::Outline);
    c.FillRect(x + 22, y + 9, 1, 1, pal::Outline);
    c.FillRect(x + 28, y + 5, 3, 1, pal::TextWhite);
    c.FillRect(x + 28, y + 7, 3, 1, pal::TextWhite);
    Digits(c, x + 34, y + 6, 2);
}

// Game 8: the sum grid put right by swapping two numbers.
void Swap(Canvas& c, int x, int y) {
    GridScene(c, x, y, 34);
    c.FillRect(x + 16, y + 3, 9, 8, pal::BorderMark);
    SmallBox(c, x + 17, y + 4, 7, 6);
    c.FillRect(x + 32, y + 17, 9, 8, pal::BorderMark);
    SmallBox(c, x + 33, y + 18, 7, 6);
    cairo_t* cr = c.Cr();
    cairo_set_line_width(cr, 1.2);
    c.Use(pal::Chalk);
    cairo_new_path(cr);
    cairo_arc(cr, x + 30, y + 14, 8, -kPi * 0.95, -kPi * 0.1);
    cairo_stroke(cr);
}

// ---- The logo ---------------------------------------------------------------

const std::vector<Index> kLogoColours =
    SceneColours("LOGO.PCX", {{255, 244, 214}, {250, 226, 170}, {236, 110, 70}, {200, 70, 60}});

Image Logo() {
    Picture p;
    Canvas& c = p.C();
    c.FillRect(0, 0, 320, 200, kLogoColours[0]);
    // A soft band across the middle holds emblem and name together.
    c.FillRect(0, 126, 320, 56, kLogoColours[1]);
    // The emblem: a round window onto a sunny hill with a kite.
    double cx = 160, cy = 66, r = 44;
    c.FillCircle(cx, cy + 3, r + 5, kLogoColours[1]);
    c.FillCircle(cx, cy, r + 5, pal::TextOutline);
    c.FillCircle(cx, cy, r + 3, kLogoColours[2]);
    c.FillCircle(cx, cy, r, pal::SkyLow);
    cairo_t* cr = p.Cr();
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
    c.FillRect(cx - r, cy - r, 2 * r, r * 0.7, pal::Sky);
    world::Sun(c, cx + 18, cy - 18, 9);
    c.FillCircle(cx - 20, cy + 52, 44, pal::HillNearShade);
    c.FillCircle(cx + 26, cy + 60, 46, pal::Grass);
    c.FillCircle(cx + 20, cy + 62, 40, pal::GrassLight);
    // The kite: four diamonds of the maker's colours.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14, cy - 30);
    cairo_line_to(cr, cx - 2, cy - 16);
    cairo_line_to(cr, cx - 14, cy + 2);
    cairo_line_to(cr, cx - 26, cy - 16);
    cairo_close_path(cr);
    c.FillAndStroke(pal::TextGold, pal::TextOutline, 1.5);
    c.FillRect(cx - 14, cy - 29, 1, 30, pal::TextOutline);
    c.FillRect(cx - 25, cy - 16, 23, 1, pal::TextOutline);
    cairo_set_line_width(cr, 1);
    c.Use(pal::TextOutline);
    cairo_move_to(cr, cx - 13.5, cy + 2);
    cairo_curve_to(cr, cx - 6, cy + 12, cx - 22, cy + 18, cx - 10, cy + 30);
    cairo_stroke(cr);
    for (int k = 0; k < 3; ++k)
        c.FillRect(cx - 16 + 2 * k, cy + 9 + 7 * k, 4, 3, k % 2 ? pal::Red : pal::Blue);
    Tick(c, cx + 12, cy + 14, true);
    cairo_restore(cr);
    // The name.
    const std::string name = "KAROS";
    double size = 46, w = world::LetteringWidth(name, size);
    world::Lettering(c, name, cx - w / 2 + 2, 172 + 2, size, pal::TextShadow, pal::TextShadow, 3);
    world::Lettering(c, name, cx - w / 2, 172, size, kLogoColours[2], pal::TextOutline, 3);
    world::Lettering(c, name, cx - w / 2, 172, size, kLogoColours[2], pal::TextOutline, 0);
    c.FillRect(cx - w / 2, 186, w, 2, kLogoColours[3]);
    return p.Finish();
}

// ---- The title and the options ------------------------------------------------

const std::vector<Index> kTitleColours =
    SceneColours("TITLE.PCX", {{236, 96, 80}, {180, 64, 60}, {250, 236, 200}});

// A signpost whose cream face is the place that takes a click
// (layout::k*Face). A wooden frame with a shadow on the face's lower and
// right edges makes it stand out like a button.
void Signpost(Canvas& c, const layout::Box& face) {
    int w = face.X1 - face.X0 + 1, h = face.Y1 - face.Y0 + 1;
    const int postX = face.X0 + w / 2 - 2;  // whole pixels: the post stands on one column
    world::Post(c, postX, face.Y1, 199, 4);
    cairo_t* cr = c.Cr();
    world::RoundedRect(cr, face.X0 - 3, face.Y0 - 3, w + 6, h + 7, 3);
    c.Use(pal::WoodDark);
    cairo_fill(cr);
    c.FillRect(face.X0 - 2, face.Y0 - 2, w + 4, h + 4, pal::Wood);
    c.FillRect(face.X0 - 2, face.Y0 - 2, w + 4, 1, pal::WoodLight);
    c.FillRect(face.X0 - 1, face.Y1 + 1, w + 1, 1, pal::BoxEdge);
    c.FillRect(face.X1 + 1, face.Y0 - 1, 1, h + 1, pal::BoxEdge);
    c.FillRect(face.X0, face.Y0, w, h, pal::Cream);
    // The lower lip of the button, below the letters but still on the face.
    c.FillRect(face.X0, face.Y1 - 1, w, 2, pal::BoxShade);
}

void Note(Canvas& c, double x, double y) {
    c.FillCircle(x + 2, y + 8, 2.5, pal::TextOutline);
    c.FillCircle(x + 8, y + 7, 2.5, pal::TextOutline);
    c.FillRect(x + 4, y, 1, 8, pal::TextOutline);
    c.FillRect(x + 10, y - 1, 1, 8, pal::TextOutline);
    c.FillRect(x + 4, y, 7, 2, pal::TextOutline);
}

// A sand path from the hut's door down to the bottom edge, widening towards
// the viewer; flat sand with a shaded rim and a few pebbles, no texture to
// cost PCX runs.
void SandPath(Canvas& c, double doorX, double doorY) {
    cairo_t* cr = c.Cr();
    auto centre = [&](double t) {
        // One gentle S from the door to the lower edge, left of the door.
        double u = 1 - t;
        return u * u * u * doorX + 3 * u * u * t * (doorX + 4) + 3 * u * t * t * (doorX - 34) +
               t * t * t * (doorX - 26);
    };
    auto outline = [&](double grow) {
        cairo_new_path(cr);
        const int steps = 30;
        for (int k = 0; k <= steps; ++k) {
            double t = double(k) / steps, half = 6 + 9 * t + grow;
            cairo_line_to(cr, centre(t) - half, doorY + (200 - doorY) * t);
        }
        for (int k = steps; k >= 0; --k) {
            double t = double(k) / steps, half = 6 + 9 * t + grow;
            cairo_line_to(cr, centre(t) + half, doorY + (200 - doorY) * t);
        }
        cairo_close_path(cr);
    };
    outline(1);
    c.Use(pal::SandShade);
    cairo_fill(cr);
    outline(0);
    c.Use(pal::Sand);
    cairo_fill(cr);
    const double pebbles[][2] = {{-1, 4}, {3, 11}, {-6, 17}, {4, 22}, {-3, 27}};
    for (const auto& p : pebbles) {
        double t = p[1] / (200 - doorY);
        c.FillRect(std::round(centre(t) + p[0]), doorY + p[1], 2, 1, pal::SandDark);
    }
    // The doorstep.
    c.FillRect(doorX - 8, doorY, 16, 2, pal::RockLight);
    c.FillRect(doorX - 8, doorY + 2, 16, 1, pal::Rock);
}

// A garden flower whose stem stands on groundY, its head `tall` above it.
void Flower(Canvas& c, double x, double groundY, double tall, Index petal) {
    c.FillRect(x, groundY - tall, 1, tall, pal::LeafDark);
    c.FillRect(x + 1, groundY - tall / 2, 2, 1, pal::Leaf);
    c.FillRect(x - 1, groundY - tall - 2, 3, 5, petal);
    c.FillRect(x - 2, groundY - tall - 1, 5, 3, petal);
    c.FillRect(x, groundY - tall, 1, 1,
               petal == pal::FlowerYellow ? pal::Orange : pal::FlowerYellow);
}

// A butterfly seen from above, drawn pixel by pixel (at this size circles
// come out lopsided): r its wings' rim, w the wings, s a pale spot, o the
// body and antennae; (x, y) is the top left corner.
void Butterfly(Canvas& c, int x, int y, Index wing, Index rim) {
    const char* const shape[] = {
        "...o...o...",  //
        "rrr.o.o.rrr",  //
        "rwwr.o.rwwr",  //
        "rwswrorwswr",  //
        "rwwwwowwwwr",  //
        ".rrwwowwrr.",  //
        "..rwwowwr..",  //
        "..rwr.rwr..",  //
        "...r...r...",  //
    };
    for (int j = 0; j < 9; ++j) {
        for (int i = 0; shape[j][i]; ++i) {
            char kind = shape[j][i];
            if (kind == '.') continue;
            Index colour = kind == 'r'   ? rim
                           : kind == 'w' ? wing
                           : kind == 's' ? pal::FlowerWhite
                                         : pal::Outline;
            c.FillRect(x + i, y + j, 1, 1, colour);
        }
    }
}

// Zottel on the path before his hut, waving to the child with his right
// paw raised high, glad eyes and a grin; (x, y) is where his feet stand.
void Greeter(Canvas& c, int x, int y) {
    zottel::Pose wave;
    wave.FarArm = zottel::Behind::Neither;
    wave.PawRight = {5, -17};
    wave.PawLeft = {-2, 6};
    wave.Look = zottel::Eyes::Happy;
    wave.Smile = zottel::Mouth::Grin;
    wave.Tilt = -0.06;
    zottel::Stage stage = zottel::Draw(wave);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, x, y + 1);
    cairo_scale(cr, 15, 3);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    c.Use(pal::Shadow);
    cairo_fill(cr);
    c.Paste(stage.Picture, x - stage.GroundX, y - stage.GroundY);
    // Two strokes beside the raised paw: he is waving.
    for (int k = 0; k < 2; ++k) {
        c.FillRect(x + 24 + 3 * k, y - 44 + 2 * k, 1, 5 - k, pal::Outline);
        c.FillRect(x + 25 + 3 * k, y - 45 + 2 * k, 1, 1, pal::Outline);
    }
}

Image Title() {
    Picture p;
    Canvas& c = p.C();
    world::Sky(c, 0, 150);
    world::Sun(c, 286, 30, 15);
    world::Cloud(c, 236, 100, 40);
    world::Cloud(c, 4, 30, 26);
    world::Hills(c, 148, 154, 5);
    world::Meadow(c, 152);
    // Grass first, so that the hut, the tree, the stone and the path stand on it.
    world::Tufts(c, 0, 156, 320, 200, 60, 71);
    // Zottel's house on the right: a round hut with a red roof.
    double hx = 268, hy = 168;
    c.FillRect(hx - 24, hy - 26, 48, 28, pal::WoodDark);
    c.FillRect(hx - 23, hy - 25, 46, 26, pal::WoodLight);
    for (int y = 148; y < 168; y += 5) c.FillRect(hx - 23, y, 46, 1, pal::Wood);
    cairo_t* cr = p.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 32, hy - 24);
    cairo_line_to(cr, hx, hy - 50);
    cairo_line_to(cr, hx + 32, hy - 24);
    cairo_close_path(cr);
    c.FillAndStroke(kTitleColours[0], kTitleColours[1], 2);
    c.FillRect(hx - 6, hy - 16, 12, 18, pal::WoodDark);
    c.FillRect(hx - 5, hy - 15, 10, 17, pal::Wood);
    c.FillRect(hx + 2, hy - 7, 2, 2, pal::Bell);
    c.FillCircle(hx - 15, hy - 12, 4, pal::WoodDark);
    c.FillCircle(hx - 15, hy - 12, 3, kTitleColours[2]);
    c.FillCircle(hx + 15, hy - 12, 4, pal::WoodDark);
    c.FillCircle(hx + 15, hy - 12, 3, kTitleColours[2]);
    c.FillCircle(hx, hy - 33, 4, kTitleColours[1]);
    c.FillCircle(hx, hy - 33, 3, kTitleColours[2]);
    world::Tree(c, 226, 172, 14, true);
    world::Bush(c, 308, 182, 8);
    // A stone and some nuts by the path: the props of the exercises.
    c.FillCircle(166, 162, 7, pal::GreyDark);
    c.FillCircle(166, 161, 6, pal::Stone);
    c.FillCircle(164, 159, 2, pal::StoneLight);
    Nut(c, 180, 164);
    Nut(c, 187, 166);
    // Zottel's garden: the path from his door and flowers along the wall.
    SandPath(c, hx, hy + 2);
    const Index beds[] = {pal::FlowerRed, pal::FlowerYellow, pal::FlowerPink, pal::FlowerBlue};
    for (int k = 0; k < 4; ++k) {
        Flower(c, hx - 21 + 4 * k, hy + 3, 5 + (k % 2) * 2, beds[k]);
        Flower(c, hx + 9 + 4 * k, hy + 3, 5 + ((k + 1) % 2) * 2, beds[3 - k]);
    }
    Greeter(c, 252, 196);
    // Two butterflies, clear of the title letters and the signposts.
    Butterfly(c, 210, 110, pal::FlowerPink, pal::Red);
    Butterfly(c, 299, 143, pal::FlowerYellow, pal::Orange);
    // The signposts for the three options; the leading spaces of the first
    // two items leave room at the left of their plaques for a sign.
    Signpost(c, layout::kMusicFace);
    Note(c, 33, 143);
    // The effects item has one leading space, 9 pixels for its sign against
    // the music item's 18: the speaker is 4 wide, so that it keeps the note's
    // 4 pixels before the text and a pixel of face before it.
    Signpost(c, layout::kEffectsFace);
    c.FillRect(119, 177, 1, 4, pal::TextOutline);
    c.FillRect(120, 176, 1, 6, pal::TextOutline);
    c.FillRect(121, 175, 1, 8, pal::TextOutline);
    c.FillRect(122, 174, 1, 10, pal::TextOutline);
    Signpost(c, layout::kStartFace);
    c.FillRect(88, 180, 1, 7, pal::TextGreen);
    c.FillRect(89, 181, 1, 5, pal::TextGreen);
    c.FillRect(90, 182, 1, 3, pal::TextGreen);
    c.FillRect(91, 183, 1, 1, pal::TextGreen);
    return p.Finish();
}

// ---- The menu -------------------------------------------------------------------

const std::vector<Index> kMenuColours =
    SceneColours("MENU.PCX", {{220, 60, 60}, {150, 40, 48}, {255, 250, 240}});

void ExitSign(Canvas& c) {
    world::Post(c, 15, 12, 40, 4);
    cairo_t* cr = c.Cr();
    world::RoundedRect(cr, 0, 0, 36, 14, 3);
    c.Use(kMenuColours[1]);
    cairo_fill(cr);
    world::RoundedRect(cr, 1, 1, 34, 12, 2);
    c.Use(kMenuColours[0]);
    cairo_fill(cr);
    // An open door with an arrow leading out of it.
    c.FillRect(4, 3, 8, 9, kMenuColours[2]);
    c.FillRect(5, 4, 6, 8, pal::Brown);
    c.FillRect(5, 4, 3, 8, pal::WoodLight);
    c.FillRect(7, 7, 1, 1, pal::Outline);
    c.FillRect(16, 6, 14, 3, kMenuColours[2]);
    cairo_new_path(cr);
    cairo_move_to(cr, 13, 7.5);
    cairo_line_to(cr, 19, 2);
    cairo_line_to(cr, 19, 13);
    cairo_close_path(cr);
    c.Use(kMenuColours[2]);
    cairo_fill(cr);
}

Image Menu() {
    Picture p;
    Canvas& c = p.C();
    world::Sky(c, 0, 120);
    world::Cloud(c, 130, 14, 36);
    world::Cloud(c, 284, 100, 30);
    world::Hills(c, 118, 126, 9);
    world::Meadow(c, 124);
    world::Tree(c, 26, 176, 16, true);
    world::Tufts(c, 0, 128, 320, 200, 50, 81);
    ExitSign(c);
    const int items[8][2] = {{62, 58},   {142, 58},  {220, 58}, {62, 116},
                             {142, 116}, {220, 116}, {62, 175}, {142, 175}};
    const Vignette pictures[8] = {Walk, Push, Climb, Fraction, Ring, Star, Lines, Swap};
    for (int i = 0; i < 8; ++i) {
        auto [x, y] = items[i];
        world::Board(c, x, y - 39, 55, 39, pal::SkyLow, 3);
        pictures[i](c, x, y - 39);
        world::Plaque(c, x, y, 55, 10);
    }
    // The two toggles, each with its sign beside the plaque: a medal for
    // the difficulty and a little clock for the time limit.
    world::Post(c, 296, 153, 199, 4);
    world::Plaque(c, 220, 142, 55, 10);
    world::Plaque(c, 220, 165, 55, 10);
    c.FillRect(285, 134, 3, 8, pal::Red);
    c.FillRect(291, 134, 3, 8, pal::Blue);
    c.FillCircle(289, 146, 6, pal::BellDark);
    c.FillCircle(289, 146, 5, pal::Bell);
    c.FillCircle(288, 145, 2, pal::BellLight);
    c.FillCircle(289, 170, 7, pal::ClockRimDark);
    c.FillCircle(289, 170, 6, pal::ClockRim);
    c.FillCircle(289, 170, 4, pal::ClockFace);
    c.FillRect(289, 167, 1, 4, pal::Outline);
    c.FillRect(289, 170, 3, 1, pal::Outline);
    return p.Finish();
}

const Resource kLogo("LOGO.PCX", [] { return EncodePcx("LOGO.PCX", Logo()); });
const Resource kTitle("TITLE.PCX", [] { return EncodePcx("TITLE.PCX", Title()); });
const Resource kMenu("MENU.PCX", [] { return EncodePcx("MENU.PCX", Menu()); });

}  // namespace
}  // namespace assetc
