// The six scene backgrounds. Each is Zottel's meadow seen from a different
// spot, with the ground, paths and boards exactly where its game puts its
// figures and texts (pictures_layout.h); scattered grass stays out of every
// place where a number is written.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "canvas.h"
#include "error.h"
#include "grid.h"
#include "pictures_layout.h"
#include "pictures_world.h"
#include "registry.h"

namespace assetc {
namespace {

using layout::Box;
using world::Picture;
constexpr double kPi = std::numbers::pi;

void FillBox(Canvas& canvas, const Box& box, Index colour) {
    canvas.FillRect(box.X0, box.Y0, box.X1 - box.X0 + 1, box.Y1 - box.Y0 + 1, colour);
}

// A framed board whose flat fill covers the box exactly.
void BoardOver(Canvas& canvas, const Box& box, Index fill, double rim = 3) {
    world::Board(canvas, box.X0, box.Y0, box.X1 - box.X0 + 1, box.Y1 - box.Y0 + 1, fill, rim);
}

// A sandy path band from y0 to y1 with a darker lower edge and pebbles.
void Path(Canvas& canvas, double x0, double x1, double y0, double y1, uint32_t seed) {
    canvas.FillRect(x0, y0, x1 - x0, y1 - y0, pal::Sand);
    canvas.FillRect(x0, y0, x1 - x0, 1, pal::SandShade);
    canvas.FillRect(x0, y1 - 2, x1 - x0, 2, pal::SandShade);
    uint32_t state = seed;
    for (int k = 0; k < 18; ++k) {
        state = state * 1103515245u + 12345u;
        double x = x0 + (state >> 8) % static_cast<uint32_t>(x1 - x0 - 4);
        double y = y0 + 3 + (state >> 20) % static_cast<uint32_t>(std::max(1.0, y1 - y0 - 7));
        canvas.FillRect(x, y, 2, 1, k % 3 ? pal::SandDark : pal::SandShade);
    }
}

// ---- Game 1: the slate on two posts and the fence board of marks ------------

const std::vector<Index> kSlateColours =
    SceneColours("BCKGRND1.PCX", {{58, 62, 86}, {232, 120, 64}, {96, 184, 220}});

Image Scene1() {
    Picture p;
    Canvas& c = p.C();
    world::Sky(c, 0, 118);
    world::Sun(c, 34, 26, 13);
    world::Cloud(c, 196, 34, 44);
    world::Cloud(c, 282, 120 - 80, 30);
    world::Hills(c, 118, 122, 11);
    world::Meadow(c, 120);
    world::Tree(c, 296, 150, 20, true);
    world::Bush(c, 30, 160, 10);
    // The slate that shows the equations and the rating word: index 0 all
    // over the text box, so the opaque glyph boxes look like chalk on slate.
    const Box& top = layout::kGame1TopText;
    world::Post(c, top.X0 + 12, top.Y1, 126);
    world::Post(c, top.X1 - 17, top.Y1, 126);
    BoardOver(c, {top.X0 - 2, top.Y0 - 2, top.X1 + 2, top.Y1 + 2}, kSlateColours[0], 3);
    FillBox(c, top, pal::Ink);
    c.Paste(world::EnterKey("BCKGRND1.PCX"), layout::kGame1Key[0], layout::kGame1Key[1]);
    // The fence board the marks are written on, low along the path.
    const Box& marks = layout::kGame1Marks;
    for (int x = marks.X0 + 6; x < marks.X1; x += 52)
        world::Post(c, x, marks.Y1, layout::kGame1Ground - 6, 4);
    BoardOver(c, {marks.X0 - 2, marks.Y0 - 2, marks.X1 + 2, marks.Y1 + 2}, kSlateColours[0], 3);
    FillBox(c, marks, pal::Ink);
    // Ten little notches above the board count the tasks.
    for (int k = 0; k < 10; ++k) c.FillRect(68 + 20 * k + 8, marks.Y0 - 5, 3, 2, kSlateColours[1]);
    // The walking path in front of the board.
    Path(c, 0, 320, layout::kGame1Ground - 12, layout::kGame1Ground + 9, 7);
    world::Tufts(c, 0, 122, 60, 165, 30, 101);
    world::Tufts(c, 276, 152, 320, 168, 12, 102);
    world::Tufts(c, 0, layout::kGame1Ground + 11, 320, 200, 70, 103);
    // A small pond at the far right of the walk, where the figure walks off.
    c.FillRect(0, 199, 320, 1, pal::GrassDark);
    return p.Finish();
}

// ---- Games 2 and 7: the chalkboard and the edge where the stone falls -------

const std::vector<Index> kEdgeColours =
    SceneColours("BCKGRND4.PCX", {{176, 132, 92}, {120, 88, 64}, {84, 60, 48}});

Image Scene4() {
    Picture p;
    Canvas& c = p.C();
    cairo_t* cr = p.Cr();
    world::Sky(c, 0, 128);
    world::Sun(c, 230, 24, 11);
    world::Cloud(c, 18, 34, 36);
    world::Cloud(c, 236, 70, 28);
    world::Hills(c, 128, 134, 23);
    // The high meadow the stone is pushed along, ending in an earth edge.
    int g = layout::kPushGround, edge = layout::kPushEdge;
    c.FillRect(0, 132, edge, 200 - 132, pal::Grass);
    c.FillRect(0, 132, edge, 5, pal::GrassLight);
    // Beyond the edge: the gully, a river far below.
    c.FillRect(edge, 150, 320 - edge, 50, pal::GrassDark);
    c.FillRect(edge, 150, 320 - edge, 3, pal::Grass);
    c.FillRect(edge + 10, 170, 320 - edge, 30, pal::Water);
    c.FillRect(edge + 10, 170, 320 - edge, 2, pal::WaterLight);
    c.FillRect(edge + 20, 182, 40, 1, pal::WaterLight);
    c.FillRect(edge + 14, 192, 30, 1, pal::WaterDark);
    // The cliff face under the edge, in layered earth.
    cairo_new_path(cr);
    cairo_move_to(cr, edge - 2, g - 2);
    cairo_line_to(cr, edge + 6, g + 4);
    cairo_line_to(cr, edge + 4, g + 18);
    cairo_line_to(cr, edge + 12, g + 30);
    cairo_line_to(cr, edge + 10, 200);
    cairo_line_to(cr, edge - 2, 200);
    cairo_close_path(cr);
    c.Use(kEdgeColours[1]);
    cairo_fill(cr);
    c.FillRect(edge - 2, g + 8, 8, 2, kEdgeColours[2]);
    c.FillRect(edge - 2, g + 22, 12, 2, kEdgeColours[2]);
    // The track the stone rolls on: earth with a grassy lip.
    c.FillRect(0, g, edge, 200 - g, kEdgeColours[0]);
    c.FillRect(0, g, edge, 3, pal::GrassDark);
    c.FillRect(0, g + 14, edge, 2, kEdgeColours[1]);
    c.FillRect(0, g + 28, edge, 2, kEdgeColours[1]);
    for (int x = 6; x < edge - 8; x += 23)
        c.FillRect(x, g + 20 + (x % 3) * 3, 4, 2, kEdgeColours[2]);
    // A warning post with a red-white band at the edge.
    world::Post(c, edge - 8, g - 28, g, 4);
    c.FillRect(edge - 8, g - 28, 4, 4, pal::Red);
    c.FillRect(edge - 8, g - 20, 4, 4, pal::Red);
    world::Tufts(c, 0, 138, edge - 10, g - 2, 60, 201);
    // The board for the numbers and the equation.
    const Box& b = layout::kPushBoard;
    world::Post(c, b.X0 + 14, b.Y1, 140);
    world::Post(c, b.X1 - 19, b.Y1, 140);
    BoardOver(c, b, pal::BoardGreen);
    c.FillRect(b.X0 + 4, b.Y1 - 2, 14, 2, pal::Chalk);
    c.FillRect(b.X1 - 20, b.Y1 - 2, 6, 2, pal::FlowerYellow);
    return p.Finish();
}

// ---- Games 3 and 8: the climbing pole and the board of the sum grid --------

const std::vector<Index> kPoleColours =
    SceneColours("BCKGRND2.PCX", {{236, 60, 80}, {168, 36, 60}, {214, 166, 74}, {150, 102, 44}});

// Where the boxes of the sum grid cover the picture in both of its sizes
// (three and four value columns): what is drawn only there shows once the
// grid is gone and never while it stands.
class UnderBoxes {
public:
    UnderBoxes() : covered_(320 * 200) {
        const Image box = GridBox();
        for (int columns : {3, 4}) {
            for (int c = 0; c <= columns; ++c) {
                for (int r = 0; r <= 3; ++r) {
                    if (c == columns && r == 3) continue;
                    int x0 =
                        layout::kGridColumnLeft + layout::kGridColumnStep * c + (c == columns) * 6;
                    int y0 = layout::kGridRowTop + layout::kGridRowStep * r + (r == 3) * 6;
                    for (int y = 0; y < box.Height; ++y) {
                        for (int x = 0; x < box.Width; ++x) {
                            if (box.At(x, y)) covered_[(y0 + y) * 320 + x0 + x] |= columns - 2;
                        }
                    }
                }
            }
        }
    }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < 320 && y < 200 && covered_[y * 320 + x] == 3;
    }
    // Marks the ink of a piece and the pixels round it as taken.
    void Take(const Image& piece) {
        for (int y = 0; y < piece.Height; ++y) {
            for (int x = 0; x < piece.Width; ++x) {
                if (!piece.At(x, y)) continue;
                for (int j = std::max(0, y - 1); j <= std::min(199, y + 1); ++j) {
                    for (int i = std::max(0, x - 1); i <= std::min(319, x + 1); ++i)
                        covered_[j * 320 + i] = 0;
                }
            }
        }
    }

private:
    std::vector<int> covered_;
};

// Draws a piece of the rating stage only when it lies wholly under the boxes.
// A piece placed keeps a pixel of board round it free of the next ones.
bool PlaceHidden(Canvas& picture, UnderBoxes& under, const std::function<void(Canvas&)>& draw) {
    Canvas piece(320, 200);
    draw(piece);
    Image pixels = piece.ToSprite();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (pixels.At(x, y) && !under.At(x, y)) return false;
        }
    }
    picture.Paste(pixels, 0, 0);
    under.Take(pixels);
    return true;
}

// The rating word's frame (games 3 and 8): four chalk corners round its
// place on the board, calm for every word, and below it the key that goes
// on. Each lies wholly under a box of the grid in both sizes, so they show
// only once the grid is gone.
void RatingFrame(Canvas& picture) {
    UnderBoxes under;
    const Box& f = layout::kGridWordFrame;
    const int arm = 10, drop = 8, thick = 2;
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner % 2, bottom = corner / 2;
        const int x = right ? f.X1 - thick + 1 : f.X0, y = bottom ? f.Y1 - thick + 1 : f.Y0;
        const int armX = right ? f.X1 - arm + 1 : f.X0, armY = bottom ? f.Y1 - drop + 1 : f.Y0;
        const bool placed = PlaceHidden(picture, under, [&](Canvas& c) {
            c.FillRect(armX, y, arm, thick, pal::Chalk);
            c.FillRect(x, armY, thick, drop, pal::Chalk);
        });
        if (!placed) Refuse("BCKGRND2.PCX", "a corner of the rating frame would show beside a box");
    }
    const Image key = world::EnterKey("BCKGRND2.PCX");
    if (!PlaceHidden(picture, under,
                     [&](Canvas& c) { c.Paste(key, layout::kGridKey[0], layout::kGridKey[1]); }))
        Refuse("BCKGRND2.PCX", "the Enter key would show beside a box");
}

// The sum row stands on the board's wooden ledge, as on a school board, apart
// from the green where the numbers are; the sponge and a stick of chalk lie
// on its right end, right of the sums in both grid sizes. The ledge is part
// of the board, so it looks as it should when the grid is gone.
void Ledge(Canvas& c) {
    const Box& ledge = layout::kSumLedge;
    const int w = ledge.X1 - ledge.X0 + 1;
    c.FillRect(ledge.X0, ledge.Y0, w, ledge.Y1 - ledge.Y0 + 1, kPoleColours[2]);
    c.FillRect(ledge.X0, ledge.Y0, w, 1, pal::WoodDark);
    c.FillRect(ledge.X0, ledge.Y0 + 1, w, 2, kPoleColours[3]);
    c.FillRect(ledge.X0, ledge.Y0 + 3, w, 1, pal::BellLight);
    // Its front edge, below the sums.
    c.FillRect(ledge.X0, ledge.Y1 - 5, w, 1, pal::BellLight);
    c.FillRect(ledge.X0, ledge.Y1 - 4, w, 5, kPoleColours[3]);
    const Box& spot = layout::kLedgeRest;
    c.FillRect(spot.X0, spot.Y0 + 1, 20, 9, pal::WoodDark);
    c.FillRect(spot.X0 + 1, spot.Y0, 18, 8, pal::FlowerBlue);
    c.FillRect(spot.X0 + 1, spot.Y0 + 8, 18, 2, pal::Blue);
    c.FillRect(spot.X0 + 4, spot.Y0 + 2, 2, 1, pal::Sky);
    c.FillRect(spot.X0 + 11, spot.Y0 + 4, 2, 1, pal::Sky);
    c.FillRect(spot.X0 + 6, spot.Y0 + 15, 15, 3, pal::GreyLight);
    c.FillRect(spot.X0 + 6, spot.Y0 + 15, 14, 2, pal::Chalk);
}

Image Scene2() {
    Picture p;
    Canvas& c = p.C();
    world::Sky(c, 0, 150);
    world::Cloud(c, 280, 40, 34);
    world::Hills(c, 150, 158, 37);
    world::Meadow(c, 158);
    world::Tree(c, 296, 176, 18);
    // The pole, from a pennant at the top down into the ground.
    int px = layout::kPoleX;
    c.FillCircle(px, 4, 4, pal::BellDark);
    c.FillCircle(px, 4, 3, pal::Bell);
    cairo_t* cr = p.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, px + 3, 6);
    cairo_line_to(cr, px + 24, 11);
    cairo_line_to(cr, px + 3, 16);
    cairo_close_path(cr);
    c.Use(kPoleColours[0]);
    cairo_fill(cr);
    c.FillRect(px + 3, 13, 12, 3, kPoleColours[1]);
    world::Post(c, px - 3, 7, 194, 6);
    for (int y = 24; y < 190; y += 14) c.FillRect(px - 3, y, 6, 1, pal::WoodDark);
    // A soft heap of hay at the foot of the pole, for a figure that falls.
    c.FillCircle(px - 10, 194, 12, pal::SandShade);
    c.FillCircle(px + 10, 194, 12, pal::SandShade);
    c.FillCircle(px, 190, 13, pal::Sand);
    c.FillRect(px - 6, 184, 1, 4, pal::SandDark);
    c.FillRect(px + 5, 186, 1, 4, pal::SandDark);
    // The board behind the grid of boxes.
    BoardOver(c, layout::kGridBoard, pal::BoardGreen, 4);
    Ledge(c);
    RatingFrame(c);
    world::Tufts(c, 60, 176, 320, 200, 60, 301);
    world::Bush(c, 248, 190, 8);
    return p.Finish();
}

// ---- Game 4: the nut tree, the fraction board and the basket ---------------

const std::vector<Index> kNutColours = SceneColours(
    "BCKGRND3.PCX",
    {{96, 150, 60}, {200, 150, 80}, {150, 104, 52}, {172, 54, 66}, {120, 34, 48}, {204, 88, 94}});

// A painted garden bench in front of the hedge, its backrest flat red where
// the rating word comes: a bench's plain backrest, not an empty label, all
// through the game. Red paint, not wood: the bells ring in front of it.
void Bench(Canvas& c, const Box& w) {
    const int x0 = w.X0 - 8, x1 = w.X1 + 8, top = w.Y0 - 4, bottom = w.Y1 + 3;
    const int seat = bottom + 3, ground = seat + 14;
    auto plank = [&](int left, int right, int y0, int y1) {
        c.FillRect(left - 1, y0 - 1, right - left + 3, y1 - y0 + 3, pal::Outline);
        c.FillRect(left, y0, right - left + 1, y1 - y0 + 1, kNutColours[3]);
        c.FillRect(left, y0, right - left + 1, 1, kNutColours[5]);
        c.FillRect(left, y1, right - left + 1, 1, kNutColours[4]);
    };
    // Legs and the uprights that hold the backrest.
    for (int x : {x0 - 2, x1 - 3}) plank(x, x + 5, top - 4, ground);
    for (int x : {x0 + 10, x1 - 15}) plank(x, x + 4, seat, ground);
    plank(x0, x1, top, bottom);
    plank(x0 - 6, x1 + 6, seat, seat + 4);
    // Little round ends on the uprights.
    for (int x : {x0 - 2, x1 - 3}) c.FillCircle(x + 3, top - 5, 3.5, kNutColours[4]);
}

Image Scene3() {
    Picture p;
    Canvas& c = p.C();
    world::Sky(c, 0, 140);
    world::Cloud(c, 252, 128, 30);
    world::Hills(c, 140, 146, 41);
    world::Meadow(c, 146);
    // The nut tree: a trunk at the left edge and a canopy along the top, from
    // which the nuts fall.
    c.FillRect(1, 0, 16, 172, pal::BarkDark);
    c.FillRect(2, 0, 14, 171, pal::Bark);
    c.FillRect(4, 20, 3, 140, pal::BarkLight);
    c.FillRect(11, 40, 2, 12, pal::BarkDark);
    c.FillRect(9, 100, 2, 16, pal::BarkDark);
    c.FillRect(0, 0, 320, 10, pal::LeafDark);
    for (int x = -10; x < 340; x += 26) {
        c.FillCircle(x, 8 + (x / 26 % 2) * 4, 16, pal::LeafDark);
    }
    for (int x = -10; x < 340; x += 26) {
        c.FillCircle(x, 6 + (x / 26 % 2) * 4, 14, x / 26 % 3 ? pal::Leaf : kNutColours[0]);
        c.FillCircle(x - 5, 2 + (x / 26 % 2) * 4, 6, pal::LeafLight);
    }
    // Hazelnuts hanging from it, each in its green husk on a short stalk; none
    // behind the clock of timed mode.
    const Image hazelnut = FromGrid("BCKGRND3.PCX",
                                    {
                                        "...b...",  //
                                        ".ggggg.",  //
                                        "gGGGGGg",  //
                                        "dnLnnnd",  //
                                        "dLnnnnd",  //
                                        "dnnnnnd",  //
                                        ".dnnnd.",  //
                                        "..ddd..",
                                    },
                                    {{'b', pal::BarkDark},
                                     {'g', pal::LeafDark},
                                     {'G', kNutColours[0]},
                                     {'d', pal::NutDark},
                                     {'n', pal::Nut},
                                     {'L', pal::NutLight}});
    for (int x = 30; x + 3 < layout::kClock.X0; x += 47) c.Paste(hazelnut, x - 3, 14 + (x % 5));
    // The walking path.
    Path(c, 0, 320, layout::kFractionGround - 10, layout::kFractionGround + 8, 3);
    // The basket for the pile of nuts at the left edge.
    cairo_t* cr = p.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 176);
    cairo_line_to(cr, 48, 176);
    cairo_line_to(cr, 44, 196);
    cairo_line_to(cr, 8, 196);
    cairo_close_path(cr);
    c.FillAndStroke(kNutColours[1], kNutColours[2], 1);
    for (int y = 181; y < 196; y += 5) c.FillRect(7, y, 38, 1, kNutColours[2]);
    c.FillRect(2, 174, 48, 3, kNutColours[2]);
    // The fraction board.
    // Its posts end in the hedge, which is long enough to hide them below
    // y = 112: the bells of a wrong answer ring from y = 120 down, in front
    // of the hedge, never on a post.
    const Box& b = layout::kFractionBoard;
    world::Post(c, b.X0 + 14, b.Y1, 140);
    world::Post(c, b.X1 - 19, b.Y1, 140);
    BoardOver(c, b, pal::BoardGreen);
    world::Tufts(c, 56, 150, 320, layout::kFractionGround - 12, 40, 401);
    world::Tufts(c, 56, layout::kFractionGround + 10, 320, 200, 30, 402);
    // The hedge behind the path runs under the whole board; the bench of
    // the rating word stands before its middle.
    const Box& w = layout::kFractionWord;
    const int left = b.X0 + 6, right = b.X1 - 8;
    cairo_t* hedge = p.Cr();
    for (int x = left + 5; x <= right - 5; x += 12) c.FillCircle(x, w.Y0 - 1, 7, pal::LeafDark);
    world::RoundedRect(hedge, left, w.Y0 - 5, right - left + 1, w.Y1 - w.Y0 + 14, 6);
    c.Use(pal::LeafDark);
    cairo_fill(hedge);
    for (int x = left + 5; x <= right - 5; x += 12) c.FillCircle(x, w.Y0, 6, pal::Leaf);
    world::RoundedRect(hedge, left + 1, w.Y0 - 3, right - left - 1, w.Y1 - w.Y0 + 11, 5);
    c.Use(pal::Leaf);
    cairo_fill(hedge);
    for (int x = left + 3; x <= right - 5; x += 12) c.FillCircle(x, w.Y0 - 4, 2, pal::LeafLight);
    // A few blossoms at the hedge's ends, beside the bench.
    const int blossoms[][3] = {
        {left + 6, w.Y0 + 3, pal::FlowerPink},   {left + 12, w.Y0 + 9, pal::FlowerWhite},
        {left + 5, w.Y1 + 1, pal::FlowerYellow}, {right - 6, w.Y0 + 1, pal::FlowerWhite},
        {right - 10, w.Y0 + 8, pal::FlowerPink}, {right - 5, w.Y1 + 2, pal::FlowerYellow}};
    for (const auto& [x, y, colour] : blossoms) {
        const Index petals = static_cast<Index>(colour);
        c.FillRect(x - 1, y, 3, 1, petals);
        c.FillRect(x, y - 1, 1, 3, petals);
        c.FillRect(x, y, 1, 1, colour == pal::FlowerYellow ? pal::FlowerWhite : pal::FlowerYellow);
    }
    Bench(c, w);
    c.Paste(world::EnterKey("BCKGRND3.PCX"), layout::kFractionKey[0], layout::kFractionKey[1]);
    return p.Finish();
}

// ---- Games 5 and 6: the race track -----------------------------------------

void RaceTrack(Canvas& c, uint32_t seed) {
    int g = layout::kRaceGround;
    c.FillRect(0, 166, 320, 34, pal::Sand);
    c.FillRect(0, 166, 320, 2, pal::SandShade);
    c.FillRect(0, g + 1, 320, 1, pal::SandShade);
    for (int x = 4; x < 320; x += 16) c.FillRect(x, 180, 8, 1, pal::FlowerWhite);
    c.FillRect(0, 165, 320, 1, pal::GrassDark);
    // Start line at the left, chequered finish at the right.
    c.FillRect(8, 167, 2, 32, pal::FlowerWhite);
    for (int y = 167; y < 199; y += 4) {
        c.FillRect(306, y, 4, 4, (y / 4) % 2 ? pal::Outline : pal::FlowerWhite);
        c.FillRect(310, y, 4, 4, (y / 4) % 2 ? pal::FlowerWhite : pal::Outline);
    }
    world::Post(c, 314, 150, 199, 3);
    c.FillRect(306, 150, 8, 6, pal::Red);
    (void)seed;
}

// The meadow that games 5 and 6 are played on, seen from above the hills.
void HighMeadow(Picture& p, uint32_t seed) {
    Canvas& c = p.C();
    world::Sky(c, 0, 26);
    world::Hills(c, 24, 28, seed);
    world::Meadow(c, 27);
}

void Disc(Canvas& c, double x, double y, double r, Index fill) {
    c.FillCircle(x + 1, y + 2, r + 1, pal::GrassDeep);
    c.FillCircle(x, y, r + 2, pal::WoodDark);
    c.FillCircle(x, y, r + 1, pal::BoardFrame);
    c.FillCircle(x, y, r, fill);
}

void Sign(Canvas& c, int x, int y, int halfW, int halfH) {
    world::Board(c, x - halfW, y - halfH, 2 * halfW + 1, 2 * halfH, pal::Wood, 1);
}

const std::vector<Index> kRingColours = SceneColours("BCKGRND5.PCX", {{70, 110, 170}});

// An arrowhead on a path at (x, y) pointing along (dx, dy), a unit vector.
void Arrowhead(Canvas& c, double x, double y, double dx, double dy, double size, Index fill) {
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x + dx * size, y + dy * size);
    cairo_line_to(cr, x - dx * size * 0.7 - dy * size, y - dy * size * 0.7 + dx * size);
    cairo_line_to(cr, x - dx * size * 0.3, y - dy * size * 0.3);
    cairo_line_to(cr, x - dx * size * 0.7 + dy * size, y - dy * size * 0.7 - dx * size);
    cairo_close_path(cr);
    c.FillAndStroke(fill, pal::Outline, 1);
}

// Two chevrons on the path at (x, y), pointing along (dx, dy), a unit
// vector: a way to follow, not a triangle.
void Chevrons(Canvas& c, double x, double y, double dx, double dy) {
    cairo_t* cr = c.Cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (auto [width, colour] : {std::pair{4.6, pal::Outline}, std::pair{2.4, pal::Orange}}) {
        cairo_set_line_width(cr, width);
        for (double at : {-4.0, 3.0}) {
            double tx = x + dx * at, ty = y + dy * at;
            cairo_move_to(cr, tx - dx * 3.5 - dy * 4, ty - dy * 3.5 + dx * 4);
            cairo_line_to(cr, tx, ty);
            cairo_line_to(cr, tx - dx * 3.5 + dy * 4, ty - dy * 3.5 - dx * 4);
        }
        c.Use(colour);
        cairo_stroke(cr);
    }
}

// The ring's stretches. Each step's sign is held by a wooden arm from the
// middle of its own stretch, where chevrons on the path point on to the
// next station; a stretch whose sign stands inside the ring bows outwards,
// so that its arm shows as the others do.
struct Stretch {
    double X0, Y0, Cx, Cy, X1, Y1;  // a quadratic curve: ends and control point
    double MidX() const { return 0.25 * X0 + 0.5 * Cx + 0.25 * X1; }
    double MidY() const { return 0.25 * Y0 + 0.5 * Cy + 0.25 * Y1; }
};
std::vector<Stretch> RingStretches() {
    const double ringX = 161, ringY = 88;
    std::vector<Stretch> stretches;
    for (int i = 0; i < 6; ++i) {
        const int* from = layout::kStations[i];
        const int* to = layout::kStations[(i + 1) % 6];
        const int* sign = layout::kSteps[i];
        double mx = (from[0] + to[0]) / 2.0, my = (from[1] + to[1]) / 2.0;
        double dx = to[0] - from[0], dy = to[1] - from[1], len = std::hypot(dx, dy);
        double nx = dy / len, ny = -dx / len;
        if (nx * (mx - ringX) + ny * (my - ringY) < 0) nx = -nx, ny = -ny;
        bool inside = nx * (sign[0] - mx) + ny * (sign[1] - my) < 0;
        double bow = inside ? 30 : 0;  // the curve's middle lies half as far out
        stretches.push_back({double(from[0]), double(from[1]), mx + nx * bow, my + ny * bow,
                             double(to[0]), double(to[1])});
    }
    return stretches;
}

void RingPath(Canvas& c, double width, Index colour) {
    cairo_t* cr = c.Cr();
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    c.Use(colour);
    cairo_new_path(cr);
    for (const Stretch& s : RingStretches()) {
        cairo_move_to(cr, s.X0, s.Y0);
        cairo_curve_to(cr, s.X0 + 2.0 / 3 * (s.Cx - s.X0), s.Y0 + 2.0 / 3 * (s.Cy - s.Y0),
                       s.X1 + 2.0 / 3 * (s.Cx - s.X1), s.Y1 + 2.0 / 3 * (s.Cy - s.Y1), s.X1, s.Y1);
    }
    cairo_stroke(cr);
}

void RingArms(Canvas& c) {
    cairo_t* cr = c.Cr();
    const std::vector<Stretch> stretches = RingStretches();
    for (int i = 0; i < 6; ++i) {
        const int* sign = layout::kSteps[i];
        for (auto [width, colour] : {std::pair{4.0, pal::WoodDark}, std::pair{2.0, pal::Wood}}) {
            cairo_set_line_width(cr, width);
            c.Use(colour);
            cairo_move_to(cr, sign[0], sign[1]);
            cairo_line_to(cr, stretches[i].MidX(), stretches[i].MidY());
            cairo_stroke(cr);
        }
    }
}

Image Scene5() {
    Picture p;
    Canvas& c = p.C();
    HighMeadow(p, 53);
    // The ring path through the six stations.
    RingPath(c, 9, pal::SandShade);
    RingPath(c, 6, pal::Sand);
    // A pond in the middle of the ring.
    c.FillCircle(161, 88, 22, pal::WaterDark);
    c.FillCircle(161, 87, 20, pal::Water);
    c.FillRect(150, 80, 10, 1, pal::WaterLight);
    c.FillRect(160, 92, 8, 1, pal::WaterLight);
    world::Tufts(c, 0, 30, 320, 160, 110, 501, true);
    RingArms(c);
    for (const auto& s : layout::kSteps)
        Sign(c, s[0], s[1], layout::kStepHalfWidth, layout::kStepHalfHeight);
    for (const Stretch& s : RingStretches()) {
        double dx = s.X1 - s.X0, dy = s.Y1 - s.Y0, len = std::hypot(dx, dy);
        Chevrons(c, s.MidX(), s.MidY(), dx / len, dy / len);
    }
    for (int i = 0; i < 6; ++i) {
        const int* s = layout::kStations[i];
        Disc(c, s[0], s[1], layout::kStationRadius, i == 0 ? kRingColours[0] : pal::BoardGreen);
    }
    world::Tree(c, 30, 128, 14, true);
    world::Tree(c, 288, 150, 15);
    RaceTrack(c, 502);
    return p.Finish();
}

const std::vector<Index> kStarColours =
    SceneColours("BCKGRND6.PCX", {{90, 120, 180}, {250, 200, 70}});

// Each board's step ends in the middle number: on each path an "=" on a
// round chalk plate, then a big golden arrow whose tip touches the middle's
// golden ring, so each outer text reads on as "8 - 3 = 5".
void CentreWays(Canvas& c) {
    const int* m = layout::kCentre;
    for (const auto& o : layout::kOuter) {
        double dx = m[0] - o[0], dy = m[1] - o[1], len = std::hypot(dx, dy);
        dx /= len, dy /= len;
        double ex = m[0] - dx * 40, ey = m[1] - dy * 40;
        c.FillCircle(ex + 1, ey + 1, 6, pal::GrassDeep);
        c.FillCircle(ex, ey, 6, pal::WoodDark);
        c.FillCircle(ex, ey, 5, pal::BoardGreen);
        c.FillRect(std::round(ex) - 3, std::round(ey) - 2, 7, 2, pal::Chalk);
        c.FillRect(std::round(ex) - 3, std::round(ey) + 1, 7, 2, pal::Chalk);
        double tip = layout::kCentreRadius + 5, size = 6;
        Arrowhead(c, m[0] - dx * (tip + size), m[1] - dy * (tip + size), dx, dy, size,
                  kStarColours[1]);
    }
}

Image Scene6() {
    Picture p;
    Canvas& c = p.C();
    cairo_t* cr = p.Cr();
    HighMeadow(p, 67);
    // Four paths from the outer places in to the middle, each with an arrow.
    const int* m = layout::kCentre;
    for (const auto& o : layout::kOuter) {
        cairo_set_line_width(cr, 10);
        c.Use(pal::SandShade);
        cairo_move_to(cr, o[0], o[1]);
        cairo_line_to(cr, m[0], m[1]);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 7);
        c.Use(pal::Sand);
        cairo_move_to(cr, o[0], o[1]);
        cairo_line_to(cr, m[0], m[1]);
        cairo_stroke(cr);
    }
    world::Tufts(c, 0, 30, 320, 160, 110, 601, true);
    for (const auto& o : layout::kOuter) {
        world::Board(c, o[0] - layout::kOuterHalfWidth, o[1] - layout::kOuterHalfHeight,
                     2 * layout::kOuterHalfWidth + 1, 2 * layout::kOuterHalfHeight, pal::BoardGreen,
                     2);
    }
    // The middle: a round board with a golden rim, like a target.
    c.FillCircle(m[0], m[1], layout::kCentreRadius + 5, pal::BellDark);
    c.FillCircle(m[0], m[1], layout::kCentreRadius + 4, kStarColours[1]);
    Disc(c, m[0], m[1], layout::kCentreRadius, kStarColours[0]);
    for (int k = 0; k < 8; ++k) {
        double a = k * kPi / 4;
        c.FillCircle(m[0] + std::cos(a) * (layout::kCentreRadius + 9),
                     m[1] + std::sin(a) * (layout::kCentreRadius + 9), 2, pal::FlowerYellow);
    }
    CentreWays(c);
    world::Tree(c, 32, 118, 15, true);
    world::Tree(c, 290, 122, 14);
    world::Bush(c, 160, 40, 9);
    RaceTrack(c, 602);
    return p.Finish();
}

const Resource kBackground1("BCKGRND1.PCX", [] { return EncodePcx("BCKGRND1.PCX", Scene1()); });
const Resource kBackground2("BCKGRND2.PCX", [] { return EncodePcx("BCKGRND2.PCX", Scene2()); });
const Resource kBackground3("BCKGRND3.PCX", [] { return EncodePcx("BCKGRND3.PCX", Scene3()); });
const Resource kBackground4("BCKGRND4.PCX", [] { return EncodePcx("BCKGRND4.PCX", Scene4()); });
const Resource kBackground5("BCKGRND5.PCX", [] { return EncodePcx("BCKGRND5.PCX", Scene5()); });
const Resource kBackground6("BCKGRND6.PCX", [] { return EncodePcx("BCKGRND6.PCX", Scene6()); });

}  // namespace
}  // namespace assetc
