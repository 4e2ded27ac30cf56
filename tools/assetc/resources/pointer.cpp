// The pointer: a white arrow with a dark rim, its tip on the hot spot at the
// sprite's top-left pixel.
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
                        "#wwwwwwww#",
                        "#www#####.",
                        "#ww#w#....",
                        "#w#.#w#...",
                        "##..#w#...",
                        "#....#w#..",
                        ".....###..",
                    },
                    {{'#', pal::Outline}, {'w', pal::White}});
}

const Resource kPointer("MOUSE.SPR",
                        [] { return EncodeSprite("MOUSE.SPR", Pointer(), kModeTransparent); });

}  // namespace
}  // namespace assetc
