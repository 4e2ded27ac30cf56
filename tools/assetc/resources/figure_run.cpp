// Zottel racing the worm in games 5 and 6.
//
// The scenes draw him at (x, 150), step him once for every 4 pixels he runs
// and present y = 150..199. The answer entries above are presented from
// pictures without the runners down to y = 152, so every frame starts at
// y = 153 or lower. His feet land on y = 195, in the track's front lane
// (y = 181..199), a little below the lane's line, which leaves room for his
// bounce. Never restarted: the first step goes from the stored position 1
// to position 2.
#include <string>

#include "program.h"
#include "registry.h"
#include "zottel_figure.h"

namespace assetc {
namespace {

constexpr int kAnchorX = 20;
constexpr int kAnchorY = 45;

const Resource kRunZottel("RUNZOTT.ANM", [] {
    zottel::Reel reel(kAnchorX, kAnchorY);
    std::string program = "run:\n";
    for (int step = 0; step < 12; ++step) {
        zottel::Pose pose = zottel::Run(step % 6);
        if (step == 9) pose.Look = zottel::Eyes::Blink;
        program += reel.Show(pose);
    }
    program += "goto run\n";
    return EncodeAnimation("RUNZOTT.ANM", kModeTransparent, AssembleProgram("RUNZOTT.ANM", program),
                           reel.Frames());
});

}  // namespace
}  // namespace assetc
