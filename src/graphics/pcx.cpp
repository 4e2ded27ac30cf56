#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/blit.h"
#include "graphics/graphics.h"

namespace {

constexpr uint32_t kPcxHeaderBytes = 128;
constexpr uint8_t kFirstRunCode = 192;

// The resource as read, with every byte it did not deliver reading as 0 (a
// literal pixel of colour 0), so a damaged picture decodes to a wrong one.
struct Source {
    const uint8_t* Bytes;
    uint32_t Length;
    uint8_t At(uint32_t offset) const { return offset < Length ? Bytes[offset] : 0; }
};

uint32_t DecodePixels(const Source& source, uint8_t* pixels) {
    uint32_t s = kPcxHeaderBytes;
    uint32_t d = 0;
    while (d < kScreenPixels) {
        uint8_t code = source.At(s);
        if (code < kFirstRunCode) {
            pixels[d++] = code;
            s += 1;
            continue;
        }
        uint32_t run = std::min<uint32_t>(code - kFirstRunCode, kScreenPixels - d);
        std::memset(pixels + d, source.At(s + 1), run);
        d += run;
        s += 2;
    }
    return s;
}

void DecodePalette(const Source& source, uint32_t s, uint8_t* palette) {
    for (uint32_t i = 0; i < kPaletteBytes; ++i) {
        palette[i] = static_cast<uint8_t>(source.At(s + i) >> 2);
    }
}

}  // namespace

bool LoadPcx(std::string_view name, Bitmap& image, uint8_t* palette) {
    if (LargestFreeBlock() < kPcxWorkBytes) return false;
    if (image.Block == nullptr || image.Size < kBitmapHeaderBytes + kScreenPixels) return false;
    if (palette == nullptr) return false;

    uint8_t* work = Allocate(kPcxWorkBytes);
    OpenResource(name);
    int32_t delivered = std::clamp<int32_t>(ResourceSize(), 0, kPcxWorkBytes);
    ReadResource(work, kPcxWorkBytes);
    CloseResource();

    LittleEndian::Put16(image.Block, kOpaque);
    LittleEndian::Put16(image.Block + 2, kScreenWidth);
    LittleEndian::Put16(image.Block + 4, kScreenHeight);
    Source source{work, static_cast<uint32_t>(delivered)};
    uint32_t s = DecodePixels(source, image.Block + kBitmapHeaderBytes);
    // The byte after the pixels marks the palette; it is not examined.
    DecodePalette(source, s + 1, palette);

    Release(work, kPcxWorkBytes);
    return true;
}
