// An animation resource loaded and played with every command the program
// gives: restart, steps, redraws and the selection of each position 0 to 63,
// drawn inside the frame and clipped at its edges.
#include "fuzz_support.h"
#include "graphics/graphics.h"

namespace {

void Play(Animation& animation, int16_t x, int16_t y) {
    DrawAnimation(animation, x, y, AnimRestart);
    for (int i = 0; i < 80; ++i) DrawAnimation(animation, x, y, AnimStep);
    DrawAnimation(animation, x, y, AnimRedraw);
    for (int16_t position = 0; position < 64; ++position) {
        DrawAnimation(animation, x, y, static_cast<int16_t>(AnimSelect + position));
        DrawAnimation(animation, x, y, AnimStep);
        DrawAnimation(animation, x, y, AnimRedraw);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz::StartWithArchive(Fuzz::BuildArchive({{"FIGURE.ANM", Fuzz::Bytes(data, size)}}))) {
        Fuzz::Stop();
        return 0;
    }
    Fuzz::Guarded([] {
        Animation animation = LoadAnimation("FIGURE.ANM");
        Play(animation, 120, 80);
        Play(animation, -30, 190);
        Play(animation, 310, -20);
        FreeAnimation(animation);
    });
    Fuzz::Stop();
    return 0;
}
