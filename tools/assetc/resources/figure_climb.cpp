// Zottel climbing the pole at the left edge in games 3 and 8, and falling
// off it in game 3.
//
// The scenes draw him at (4, y) with y from 80 (no sum right) up to 15 (all
// right) and present only (4, 15)..(55, 180) while he climbs: every frame
// lies within x = 4..55 and starts at or below y. He hugs the pole, whose
// middle is at x = 29, from its left, turned to it. Each step climbs one pixel, or
// none when a click changed nothing, so the cycle moves his paws and feet
// one pixel a frame: the paw that holds slides down by what he climbs while
// the other reaches up.
#include <algorithm>
#include <string>

#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

using zottel::Eyes;
using zottel::Mouth;
using zottel::Pose;
using zottel::Reel;

// The stage's ground point lands 25 pixels right of x = 4 (on the pole's
// middle, x = 29) and 55 below y, which puts his raised paw just below y.
constexpr int kPoleX = 29;
constexpr int kAnchorX = kPoleX - 4;
constexpr int kAnchorY = 55;

Pose Climb(int phase) {
    Pose pose;
    int k = phase % 4;
    bool upperHolds = phase < 4;
    // Seen from the side as he hugs the pole: his body left of it, turned to
    // it, the far paw high on the pole above his head, the near one round it
    // at his chest; they take turns, the holding one sliding down by what he
    // climbs while the other reaches up. His face stays clear.
    pose.Facing = 1;
    pose.ShiftX = -7;
    pose.Shoulder = 2;
    double high = -27 + k, low = 7 - k;
    pose.PawRight = {-3, upperHolds ? high : high + 5};
    pose.PawLeft = {19, upperHolds ? low : low + 3};
    pose.FootLeft = {-8, upperHolds ? -2.0 - k * 0.5 : -3.5 + k * 0.5};
    pose.FootRight = {-2, upperHolds ? -3.5 + k * 0.5 : -2.0 - k * 0.5};
    pose.Tilt = 0.08;
    pose.Lift = 2;
    pose.LookY = -1;
    pose.Smile = phase == 2 || phase == 6 ? Mouth::Grin : Mouth::Smile;
    return pose;
}

// Restarted when the scene starts, then one step per pixel climbed and per
// click: sixteen frames round, with a blink on the way.
const Resource kZottel2("ZOTTEL2.ANM", [] {
    Reel reel(kAnchorX, kAnchorY);
    std::string program = "climb:\n";
    for (int step = 0; step < 16; ++step) {
        Pose pose = Climb(step % 8);
        if (step == 11) pose.Look = Eyes::Blink;
        program += reel.Show(pose);
    }
    program += "goto climb\n";
    return EncodeAnimation("ZOTTEL2.ANM", kModeTransparent, AssembleProgram("ZOTTEL2.ANM", program),
                           reel.Frames());
});

// Fallen off: he sits on the ground at the pole's foot, legs out, dazed,
// while the bells ring over him. The scene draws this sprite at (4, y), its
// top-left corner, from where he was on the pole down to y = 141..144, and
// presents only (4, 15)..(55, 180): it is at most 52 pixels wide and 37
// high, so that all of him shows there and he sits on y = 180 at the end.
Pose Dazed() {
    Pose pose;
    pose.Lift = -3;
    pose.Squash = 0.9;
    pose.FootLeft = {-12, -1};
    pose.FootRight = {12, -1};
    pose.PawLeft = {-5, 4};
    pose.PawRight = {5, 4};
    pose.Look = Eyes::Dizzy;
    pose.Smile = Mouth::Wobbly;
    pose.Tilt = -0.08;
    return pose;
}

const Resource kFallZottel("FALLZOTT.SPR", [] {
    // Blank columns on the left put him in front of the pole's foot.
    Image figure = zottel::Crop(zottel::Draw(Dazed()));
    int pad = std::max(0, kPoleX - 4 - figure.Width / 2);
    Image sprite(pad + figure.Width, figure.Height);
    zottel::Over(sprite, figure, pad, 0);
    return EncodeSprite("FALLZOTT.SPR", sprite, kModeTransparent);
});

}  // namespace
}  // namespace assetc
