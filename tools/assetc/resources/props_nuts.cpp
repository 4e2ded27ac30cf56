// The nuts of game 4. Position 1 is one nut: the scene restarts the
// animation for the nut that falls from the top (at x + 12 onto Zottel's
// paws, at x + 48 beside him) and selects position k with 101 + k for the
// pile of k nuts at (10, 140), which it presents within (0, 140)..(50, 199).
// So one nut alone is the same frame in the pile and in the air: it lies on
// the ground of the pile (y = 186) when drawn at (10, 140); falling, it ends
// in Zottel's paws at y = 162..171, and beside him at y = 150..159, inside
// the band that his knocked-out frames present next (from y = 120 down), so
// that it leaves nothing behind when it is gone.
#include <string>

#include "canvas.h"
#include "program.h"
#include "registry.h"
#include "zottel_figure.h"
#include "zottel_props.h"

namespace assetc {
namespace {

constexpr int kGroundRow = 46;  // y = 186, relative to the pile's y = 140
constexpr int kPileLeft = 5;    // x = 15, relative to the pile's x = 10

// Where the nuts of a pile of k lie: rows from the ground up, each nut a
// little over the one below and beside it.
std::vector<std::pair<int, int>> PileOf(int k) {
    static const std::vector<std::vector<std::pair<int, int>>> kPiles = {
        {{3, 0}},
        {{3, 0}, {12, 0}},
        {{3, 0}, {12, 0}, {7, -7}},
        {{0, 0}, {8, 0}, {16, 0}, {8, -7}},
        {{0, 0}, {8, 0}, {16, 0}, {4, -7}, {12, -7}},
        {{0, 0}, {8, 0}, {16, 0}, {4, -7}, {12, -7}, {8, -14}},
    };
    return kPiles[k - 1];
}

Frame Pile(int k) {
    Image nut = zottel::Nut();
    Image picture(26, 24 + nut.Height);
    int base = picture.Height - nut.Height;
    for (auto [x, y] : PileOf(k)) zottel::Over(picture, nut, x, base + y);
    Cropped cut = CropToInk(picture);
    return {cut.Picture, static_cast<int16_t>(kPileLeft + cut.Left),
            static_cast<int16_t>(kGroundRow + 1 - picture.Height + cut.Top)};
}

const Resource kNuts("NUTS.ANM", [] {
    std::vector<Frame> frames;
    for (int k = 1; k <= 6; ++k) frames.push_back(Pile(k));
    return EncodeAnimation("NUTS.ANM", kModeTransparent,
                           AssembleProgram("NUTS.ANM", "at 1 frames 1-6"), frames);
});

}  // namespace
}  // namespace assetc
