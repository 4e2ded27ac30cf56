#include <cstring>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/blit.h"
#include "graphics/graphics.h"
#include "graphics/texts.h"

namespace {

constexpr char kFontMagic[] = "KQFFFONT0100";
constexpr uint16_t kMagicBytes = 12;
constexpr uint16_t kCountBytes = 2;
constexpr uint16_t kRecordHeaderBytes = 5;  // code, width, height

// Reads the glyph records into the font. False when a glyph does not fit
// the heap, a block, or what is left of the file.
bool ReadGlyphs(Font& font, int16_t mode) {
    uint8_t count[kCountBytes];
    ReadResource(count, kCountBytes);
    int64_t left = int64_t{ResourceSize()} - kMagicBytes - kCountBytes;
    if (left < 0) return false;
    uint16_t records = LittleEndian::Get16(count);
    for (uint16_t i = 0; i < records; ++i) {
        uint8_t header[kRecordHeaderBytes];
        if (left < kRecordHeaderBytes) return false;
        ReadResource(header, kRecordHeaderBytes);
        uint16_t width = LittleEndian::Get16(header + 1);
        uint16_t height = LittleEndian::Get16(header + 3);
        if (i == 0) font.Height = static_cast<int16_t>(height);
        uint32_t pixels = uint32_t{width} * height;
        left -= kRecordHeaderBytes + int64_t{pixels};
        uint32_t blockBytes = kBitmapHeaderBytes + pixels;
        if (left < 0 || blockBytes > 0xFFFF || LargestFreeBlock() < blockBytes) return false;

        Bitmap& glyph = font.Glyphs[header[0]];
        if (glyph.Block != nullptr) Release(glyph.Block, glyph.Size);
        glyph = {Allocate(static_cast<uint16_t>(blockBytes)), static_cast<uint16_t>(blockBytes)};
        LittleEndian::Put16(glyph.Block, static_cast<uint16_t>(mode));
        LittleEndian::Put16(glyph.Block + 2, width);
        LittleEndian::Put16(glyph.Block + 4, height);
        ReadResource(glyph.Block + kBitmapHeaderBytes, static_cast<uint16_t>(pixels));
    }
    return true;
}

}  // namespace

bool LoadFont(Font& font, std::string_view name, int16_t mode) {
    OpenResource(FontResourceName(name));
    uint8_t magic[kMagicBytes];
    ReadResource(magic, kMagicBytes);
    if (std::memcmp(magic, kFontMagic, kMagicBytes) != 0) {
        CloseResource();
        return false;
    }
    // A slot loaded again without FreeFont gives its old glyphs back rather
    // than losing them.
    FreeFont(font);
    font.Name = std::string(name);
    bool loaded = ReadGlyphs(font, mode);
    if (!loaded) FreeFont(font);
    CloseResource();
    return loaded;
}

void FreeFont(Font& font) {
    for (Bitmap& glyph : font.Glyphs) {
        if (glyph.Block != nullptr) Release(glyph.Block, glyph.Size);
        glyph = {};
    }
}

void DrawString(int16_t x, int16_t y, const Font& font, std::string_view text) {
    int32_t at = x;
    for (char character : text) {
        // Glyphs only move right, so nothing past the window can show.
        if (at >= ClipRight) break;
        const Bitmap& glyph = font.Glyphs[static_cast<uint8_t>(character)];
        if (glyph.Block == nullptr) {
            at += kMissingGlyphAdvance;
            continue;
        }
        DrawBitmap(glyph, static_cast<int16_t>(at), y);
        at += BitmapWidth(glyph) + kGlyphGap;
    }
}

int16_t StringWidth(const Font& font, std::string_view text) {
    int32_t width = 0;
    for (char character : text) {
        const Bitmap& glyph = font.Glyphs[static_cast<uint8_t>(character)];
        width += glyph.Block == nullptr ? kMissingGlyphAdvance : BitmapWidth(glyph) + kGlyphGap;
    }
    return static_cast<int16_t>(width);
}
