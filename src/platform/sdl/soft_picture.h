// The window's picture drawn by the processor, for a browser that gives no
// WebGL: the same two stages as the renderer's (whole multiples of 320 x 200
// by nearest neighbour, then smoothed to the picture's rectangle; see
// SharpStage), computed into an RGBA image of the whole output, the border
// black. Pure arithmetic, so it can be checked without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/layout.h"

namespace Machine::Sdl {

class SoftPicture {
public:
    // The output's size and the picture's rectangle in it (FitPicture).
    void Layout(Size output, Rect picture);
    // The machine's 320 x 200 RGB screen into the picture's rectangle.
    void Draw(const uint8_t* rgb);
    Size OutputSize() const { return output_; }
    // OutputSize's rows, 4 bytes a pixel (R, G, B, 255).
    const uint8_t* Rgba() const { return rgba_.data(); }

    // One output pixel along an axis: the picture pixels it blends and the
    // weight of the second, out of 256 (0 when it shows one pixel).
    struct Tap {
        uint16_t First = 0;
        uint16_t Second = 0;
        uint16_t Weight = 0;
        bool operator==(const Tap&) const = default;
    };
    // The taps of `shown` output pixels showing `pixels` picture pixels
    // through a sharp stage of `stage` texels (a whole multiple of them).
    static std::vector<Tap> Taps(int shown, int pixels, int stage);

private:
    void Row(const uint8_t* rgb, Tap row, uint8_t* out) const;

    Size output_;
    Rect picture_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<uint8_t> rgba_;
};

}  // namespace Machine::Sdl
