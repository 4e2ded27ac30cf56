// Internals shared by the bitmap, animation and font code.
#pragma once

#include <cstdint>

#include "base/bytes.h"

namespace Blit {

// Draws width x height pixels (rows packed) at (x, y) into BackBuffer,
// clipped against the clip window. Returns false, drawing nothing, when the
// picture is rejected (wholly outside, zero size, inverted window).
bool DrawPixels(const uint8_t* pixels, uint16_t width, uint16_t height, bool opaque, int32_t x,
                int32_t y);

}  // namespace Blit
