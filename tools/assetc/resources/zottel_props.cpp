#include "zottel_props.h"

#include "canvas.h"

namespace assetc::zottel {

Image Nut() {
    return FromGrid("NUTS.ANM",
                    {
                        "....#....",
                        "...#d#...",
                        "..#nLn#..",
                        ".#nLLnn#.",
                        "#nLLnnnd#",
                        "#nLnnndd#",
                        "#nnnnndd#",
                        "#bbBbbBb#",
                        ".#bbbBb#.",
                        "..#####..",
                    },
                    {{'#', pal::Outline},
                     {'n', pal::Nut},
                     {'L', pal::NutLight},
                     {'d', pal::NutDark},
                     {'b', pal::SandShade},
                     {'B', pal::SandDark}});
}

}  // namespace assetc::zottel
