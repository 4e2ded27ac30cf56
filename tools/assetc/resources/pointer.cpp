// The pointer: a white arrow with a dark rim, its tip on the hot spot at the
// sprite's top-left pixel, with a touch of yellow so it reads on white too.
#include "canvas.h"
#include "registry.h"

namespace assetc {
namespace {

Image Pointer() {
    return FromGrid("MOUSE.SPR",
                    {
                        "#.........",
                        "##........",
                        "#w#.......",
                        "#ww#......",
                        "#www#.....",
                        "#wwww#....",
                        "#wwwww#...",
                        "#wwwwww#..",
                        "#wwwwwww#.",
                        "#wwwwyyyy#",
                        "#www#####.",
                        "#ww#y#....",
                        "#w#.#y#...",
                        "##..#y#...",
                        "#....#y#..",
                        ".....###..",
                    },
                    {{'#', pal::Outline}, {'w', pal::White}, {'y', pal::Yellow}});
}

const Resource kPointer("MOUSE.SPR", [] {
    return EncodeSprite("MOUSE.SPR", Pointer(), kModeTransparent);
});

}  // namespace
}  // namespace assetc
