// Zottel pushing the stone in games 2 and 7.
//
// The scenes draw him at (x, 120) and the stone at (x + 52, 106); while he
// walks they present only y = 106..199, so every frame of his stays below
// y = 106. His feet stand on y = 160, where the stone rests too, and his
// paws end at x + 51, on the stone's left side.
#include <string>

#include "canvas.h"
#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

using zottel::Eyes;
using zottel::Mouth;
using zottel::Pose;
using zottel::Reel;

constexpr int kAnchorY = 40;
constexpr int kPawsEndX = 51;

Pose Push(int phase) {
    Pose pose = zottel::Walk(phase, 1);
    pose.Tilt = 0.3;
    pose.ShiftX = 2;
    // Feet set back behind him, as one pushes.
    pose.FootLeft.X -= 5;
    pose.FootRight.X -= 5;
    // Both paws flat against the stone, shoving a little with each step:
    // the long arm reaches round behind him, the short one in front stays
    // clear of his mouth.
    pose.FarArm = zottel::Behind::Left;
    double shove = (phase % 3 == 0) ? 0 : 0.6;
    pose.PawRight = {8 + shove, 2.5};
    pose.PawLeft = {22 + shove, 1};
    pose.Look = phase == 4 ? Eyes::Squint : Eyes::Open;
    pose.LookX = 1;
    pose.Smile = Mouth::Effort;
    pose.Sweat = phase >= 3;
    return pose;
}

// The ground point's place left of x: the paws of the first pushing frame
// end at x + 51.
int AnchorX() {
    zottel::Stage stage = zottel::Draw(Push(0));
    int right = 0;
    for (int y = 0; y < stage.Picture.Height; ++y)
        for (int x = 0; x < stage.Picture.Width; ++x)
            if (stage.Picture.At(x, y) != 0) right = std::max(right, x);
    return kPawsEndX - (right - stage.GroundX);
}

// After a wrong answer the scene plays on, 26 steps of pushing on the spot
// (the stone will not move), then selects position 15 for the last four of
// its 30 frames: he lets go, turns to the children and scratches his head.
// The last of them stays while the next task is asked.
std::string GivingUp(Reel& reel) {
    Pose stop;
    stop.Facing = 1;
    stop.LookX = 1;
    stop.Smile = Mouth::Flat;
    stop.PawRight = {3, 4};
    Pose turn;
    turn.Facing = 0.4;
    turn.LookX = -0.3;
    turn.Smile = Mouth::Wobbly;
    Pose scratch;
    scratch.LookX = 0.6;
    scratch.LookY = -1;
    scratch.Smile = Mouth::Wobbly;
    scratch.PawRight = {-4, -15};
    Pose scratch2 = scratch;
    scratch2.PawRight = {-2, -16};
    std::string words = reel.Show(stop);
    words += reel.Show(turn);
    words += reel.Show(scratch);
    words += reel.Show(scratch2);
    return words;
}

// Positions 1..12 push, 13 goes round; the scene never restarts him: his
// first step from the stored position 1 goes to position 2. Position 15 is
// the giving up, and the next step after it pushes again.
const Resource kPushZottel("PUSHZOTT.ANM", [] {
    Reel reel(AnchorX(), kAnchorY);
    std::string program = "push:\n";
    for (int step = 0; step < 12; ++step) {
        Pose pose = Push(step % 6);
        if (step == 7) pose.Look = Eyes::Blink;
        program += reel.Show(pose);
    }
    program += "goto push\nat 15\n" + GivingUp(reel) + "goto push\n";
    return EncodeAnimation("PUSHZOTT.ANM", kModeTransparent,
                           AssembleProgram("PUSHZOTT.ANM", program), reel.Frames());
});

}  // namespace
}  // namespace assetc
