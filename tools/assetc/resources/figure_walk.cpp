// Zottel walking: along the line of marks in game 1 (with his jump), and in
// from the right in game 4, where he also catches the nuts.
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

// The twelve steps of a walk: two cycles, the second with a blink, so that
// he blinks about every second cycle as he goes.
std::string WalkCycles(Reel& reel, double facing) {
    std::string words;
    for (int step = 0; step < 12; ++step) {
        Pose pose = zottel::Walk(step % 6, facing);
        if (step == 8) pose.Look = Eyes::Blink;
        words += reel.Show(pose);
    }
    return words;
}

// Game 1 draws him at (x, 104). His feet stand on the picture's ground,
// y = 179, just above the last row of both bands the scene presents while
// he moves: the walk shows only y = 120..180, the jump and the walk back
// y = 100..180. The ground point
// lies 21 pixels right of x, so that every frame starts at or right of x:
// the closing walk stops at x = 320, where nothing of him may be left on
// the screen.
constexpr int kWalkerAnchorX = 21;
constexpr int kWalkerAnchorY = 75;

// In the air his feet hang below him.
Pose Airborne(double lift, double squash) {
    Pose pose;
    pose.Lift = lift;
    pose.Squash = squash;
    pose.FootLeft = {-4.5, -lift + 1};
    pose.FootRight = {4.5, -lift + 1};
    pose.PawLeft = {-5, -9};
    pose.PawRight = {5, -9};
    pose.LookY = -1;
    pose.Smile = Mouth::Grin;
    return pose;
}

Pose Crouch(double squash) {
    Pose pose;
    pose.Squash = squash;
    pose.FootLeft = {-7, 0};
    pose.FootRight = {7, 0};
    pose.PawLeft = {-5, 3};
    pose.PawRight = {5, 3};
    return pose;
}

// The jump at the end of the marks, 40 calls from position 15: he turns to
// the children, crouches, leaps, cheers at the top with both arms high,
// lands, hops once more for joy (arms up again) and stands blinking. Rising and falling share
// their pictures, which keeps the record well under its 64 KB.
std::string Jump(Reel& reel) {
    std::string words;
    int calls = 0;
    auto show = [&](const Pose& pose, int n = 1) {
        words += reel.Show(pose, n);
        calls += n;
    };
    Pose turn;
    turn.LookY = -1;
    show(turn);
    show(Crouch(0.84), 2);
    show(Airborne(5, 1.12));
    const double rise[] = {14, 21, 27, 31, 34};
    for (double h : rise) show(Airborne(h, 1.06));
    // At the top: both arms high over his head, a cheer.
    Pose top = Airborne(35, 1.0);
    top.Look = Eyes::Happy;
    top.FarArm = zottel::Behind::Neither;
    top.PawLeft = {-5, -17};
    top.PawRight = {5, -17};
    show(top, 3);
    for (int i = 4; i >= 0; --i) show(Airborne(rise[i], 1.06));
    show(Airborne(5, 1.12));
    show(Crouch(0.8), 2);
    Pose up;
    up.Squash = 1.05;
    show(up);
    show(Pose{});
    for (double h : {4.0, 7.0}) show(Airborne(h, 1.03));
    Pose hopTop = top;
    hopTop.Lift = 8;
    hopTop.FootLeft = {-4.5, -7};
    hopTop.FootRight = {4.5, -7};
    show(hopTop, 2);
    for (double h : {7.0, 4.0}) show(Airborne(h, 1.03));
    show(Crouch(0.9));
    Pose glad;
    glad.Look = Eyes::Happy;
    glad.Smile = Mouth::Grin;
    show(glad, 4);
    Pose blink;
    blink.Look = Eyes::Blink;
    show(blink);
    show(Pose{}, 40 - calls);
    return words;
}

// Positions 1..12 walk him to the right (1 is also where every task shows
// him standing), 13 goes round again. Position 15 is the jump; after it
// comes the walk back. That walk is also what the closing display plays
// while it moves him to the right, off the screen: he waddles towards the
// children for the twelve steps of the way back, which suits either
// direction, then turns and walks on to the right.
const Resource kZottel("ZOTTEL.ANM", [] {
    Reel reel(kWalkerAnchorX, kWalkerAnchorY);
    std::string program = "walk:\n" + WalkCycles(reel, 1) + "goto walk\n";
    program += "at 15\n" + Jump(reel);
    program += WalkCycles(reel, 0) + "goto walk\n";
    return EncodeAnimation("ZOTTEL.ANM", kModeTransparent, AssembleProgram("ZOTTEL.ANM", program),
                           reel.Frames());
});

// Game 4 draws him at (x, 140) and walks him in from the right. His feet
// stand on y = 186: every frame stays below y = 141, since the task above
// him (y = 0..139) and the rating word (y = 120..140) are presented from
// pictures without him. The ground point lies 24 pixels right of x: the
// nut that falls at x + 12 lands in his paws, the one at x + 48 beside him.
constexpr int kCatcherAnchorX = 24;
constexpr int kCatcherAnchorY = 46;

// Position 1, shown while a nut falls: he stands with his paws held out in
// front of him and looks up.
Pose Catch() {
    Pose pose;
    pose.Facing = -1;
    // Both paws cupped in front of his belly, where the nut lands.
    pose.FarArm = zottel::Behind::Neither;
    pose.PawLeft = {5, 3.5};
    pose.PawRight = {-6, 3.5};
    pose.LookX = -0.5;
    pose.LookY = -1;
    pose.Smile = Mouth::Oh;
    pose.FootLeft = {-5, 0};
    pose.FootRight = {5, 0};
    return pose;
}

const Resource kZottel3("ZOTTEL3.ANM", [] {
    Reel reel(kCatcherAnchorX, kCatcherAnchorY);
    std::string program = reel.Show(Catch());
    program += "walk:\n" + WalkCycles(reel, -1) + "goto walk\n";
    return EncodeAnimation("ZOTTEL3.ANM", kModeTransparent, AssembleProgram("ZOTTEL3.ANM", program),
                           reel.Frames());
});

}  // namespace
}  // namespace assetc
