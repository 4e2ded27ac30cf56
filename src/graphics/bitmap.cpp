#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/graphics.h"

namespace {

struct Window {
    int32_t Left, Top, Right, Bottom;
};

// The clip window, kept within the frame so that a window set too wide can
// never move a copy outside BackBuffer. False for an inverted window or
// before the back buffer exists.
bool DrawingWindow(Window& window) {
    if (BackBuffer == nullptr || ClipLeft > ClipRight || ClipTop > ClipBottom) return false;
    window.Left = std::max<int32_t>(ClipLeft, 0);
    window.Top = std::max<int32_t>(ClipTop, 0);
    window.Right = std::min<int32_t>(ClipRight, kScreenWidth);
    window.Bottom = std::min<int32_t>(ClipBottom, kScreenHeight);
    return true;
}

// The row moves as the display adapter would take it: an odd byte alone
// first, then whole 16-bit words.
void CopyRow(uint8_t* destination, const uint8_t* source, int32_t count) {
    if (count & 1) {
        *destination++ = *source++;
        --count;
    }
    std::memcpy(destination, source, static_cast<size_t>(count));
}

// Written as a select rather than a skip so that the compiler can do whole
// runs of pixels at once; colour-0 pixels write back what was there.
void CopyRowTransparent(uint8_t* __restrict destination, const uint8_t* __restrict source,
                        int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        destination[i] = source[i] != 0 ? source[i] : destination[i];
    }
}

// A field of the 6-byte header; 0 for a block too short to hold one.
uint16_t HeaderField(const Bitmap& bitmap, uint16_t offset) {
    if (bitmap.Block == nullptr || bitmap.Size < kBitmapHeaderBytes) return 0;
    return LittleEndian::Get16(bitmap.Block + offset);
}

bool HoldsPixels(const Bitmap& bitmap) {
    if (bitmap.Block == nullptr || bitmap.Size < kBitmapHeaderBytes) return false;
    uint32_t pixels =
        uint32_t{LittleEndian::Get16(bitmap.Block + 2)} * LittleEndian::Get16(bitmap.Block + 4);
    return kBitmapHeaderBytes + pixels <= bitmap.Size;
}

}  // namespace

namespace Blit {

bool DrawPixels(const uint8_t* pixels, uint16_t width, uint16_t height, bool opaque, int32_t x,
                int32_t y) {
    Window window;
    if (width == 0 || height == 0 || !DrawingWindow(window)) return false;
    if (x + width <= window.Left || y + height <= window.Top) return false;
    if (x >= window.Right || y >= window.Bottom) return false;

    int32_t skipLeft = std::max<int32_t>(window.Left - x, 0);
    int32_t skipTop = std::max<int32_t>(window.Top - y, 0);
    x += skipLeft;
    y += skipTop;
    int32_t visibleWidth = std::min<int32_t>(width - skipLeft, window.Right - x);
    int32_t visibleHeight = std::min<int32_t>(height - skipTop, window.Bottom - y);

    const uint8_t* source = pixels + skipTop * width + skipLeft;
    uint8_t* destination = BackBuffer + y * BackBufferPitch + x;
    for (int32_t row = 0; row < visibleHeight; ++row) {
        if (opaque) {
            CopyRow(destination, source, visibleWidth);
        } else {
            CopyRowTransparent(destination, source, visibleWidth);
        }
        source += width;
        destination += BackBufferPitch;
    }
    return true;
}

}  // namespace Blit

void DrawBitmap(const Bitmap& bitmap, int16_t x, int16_t y) {
    if (!HoldsPixels(bitmap)) return;
    const uint8_t* block = bitmap.Block;
    Blit::DrawPixels(block + kBitmapHeaderBytes, LittleEndian::Get16(block + 2),
                     LittleEndian::Get16(block + 4),
                     static_cast<int16_t>(LittleEndian::Get16(block)) == kOpaque, x, y);
}

void CaptureBitmap(Bitmap& dest, int16_t x, int16_t y, int16_t width, int16_t height,
                   int16_t mode) {
    uint32_t pixels =
        uint32_t(std::max<int32_t>(width, 0)) * uint32_t(std::max<int32_t>(height, 0));
    if (dest.Block == nullptr || dest.Size < kBitmapHeaderBytes ||
        kBitmapHeaderBytes + pixels > dest.Size) {
        return;
    }
    LittleEndian::Put16(dest.Block, static_cast<uint16_t>(mode));
    LittleEndian::Put16(dest.Block + 2, static_cast<uint16_t>(width));
    LittleEndian::Put16(dest.Block + 4, static_cast<uint16_t>(height));

    // The system only captures from inside the frame, where this is the
    // right and bottom clip alone; the left and top clip keep a corner given
    // outside from reading before the back buffer.
    Window window;
    if (!DrawingWindow(window)) return;
    int32_t skipLeft = std::max<int32_t>(window.Left - x, 0);
    int32_t skipTop = std::max<int32_t>(window.Top - y, 0);
    int32_t left = x + skipLeft;
    int32_t top = y + skipTop;
    int32_t visibleWidth = std::min<int32_t>(x + width, window.Right) - left;
    int32_t visibleHeight = std::min<int32_t>(y + height, window.Bottom) - top;
    if (visibleWidth <= 0 || visibleHeight <= 0) return;

    uint8_t* stored = dest.Block + kBitmapHeaderBytes + skipTop * width + skipLeft;
    const uint8_t* source = BackBuffer + top * BackBufferPitch + left;
    for (int32_t row = 0; row < visibleHeight; ++row) {
        CopyRow(stored, source, visibleWidth);
        stored += width;
        source += BackBufferPitch;
    }
}

uint16_t BitmapWidth(const Bitmap& bitmap) {
    return HeaderField(bitmap, 2);
}

uint16_t BitmapHeight(const Bitmap& bitmap) {
    return HeaderField(bitmap, 4);
}

int16_t BitmapMode(const Bitmap& bitmap) {
    return static_cast<int16_t>(HeaderField(bitmap, 0));
}
