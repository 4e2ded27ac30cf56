// Internals shared by the bitmap, animation and font code.
#pragma once

#include <cstdint>

namespace Blit {

// Little-endian 16-bit fields, wherever they sit in a block.
inline uint16_t Word(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
inline void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Draws width x height pixels (rows packed) at (x, y) into BackBuffer,
// clipped against the clip window. Returns false, drawing nothing, when the
// picture is rejected (wholly outside, zero size, inverted window).
bool DrawPixels(const uint8_t* pixels, uint16_t width, uint16_t height, bool opaque, int32_t x,
                int32_t y);

}  // namespace Blit
