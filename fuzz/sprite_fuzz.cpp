// A sprite resource loaded (with and without the pointer's spare bytes),
// drawn at places that clip on every side, captured into and drawn back, as
// the pointer's save-under does.
#include <array>
#include <cstdlib>

#include "fuzz_support.h"
#include "graphics/graphics.h"

namespace {

struct Place {
    int16_t X, Y;
};
constexpr std::array<Place, 7> kPlaces = {
    {{0, 0}, {160, 100}, {-5, -7}, {315, 195}, {319, 199}, {-32768, -32768}, {32767, 32767}}};

void Exercise(uint16_t extraBytes) {
    Bitmap sprite = LoadSprite("SPRITE.SPR", extraBytes);
    // What the loader lets through holds its pixels and the spare bytes.
    if (kBitmapHeaderBytes + uint32_t{BitmapWidth(sprite)} * BitmapHeight(sprite) + extraBytes >
        sprite.Size)
        std::abort();
    for (const Place& p : kPlaces) DrawBitmap(sprite, p.X, p.Y);
    const auto width = static_cast<int16_t>(BitmapWidth(sprite));
    const auto height = static_cast<int16_t>(BitmapHeight(sprite));
    for (const Place& p : kPlaces) {
        CaptureBitmap(sprite, p.X, p.Y, width, height, BitmapMode(sprite));
        DrawBitmap(sprite, p.X, p.Y);
    }
    FreeSprite(sprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const uint16_t extraBytes : {uint16_t{0}, uint16_t{6}}) {
        if (Fuzz::StartWithArchive(Fuzz::BuildArchive({{"SPRITE.SPR", Fuzz::Bytes(data, size)}})))
            Fuzz::Guarded([&] { Exercise(extraBytes); });
        Fuzz::Stop();
    }
    return 0;
}
