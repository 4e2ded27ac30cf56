// Builds resource archives in code, in the layout the archive reader expects:
// 14 header bytes, 21-byte directory entries, then the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string Name;
    std::vector<uint8_t> Data;
};

// Entries in the given order; every offset and size true to the data.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveEntry>& entries);

// A 12-byte file header followed by a sprite record (mode, width, height,
// pixels), as ".SPR" files hold it.
std::vector<uint8_t> SpriteFile(uint16_t mode, uint16_t width, uint16_t height, uint8_t colour);
// A 12-byte header and an animation of one 2 x 2 frame shown by program "11".
std::vector<uint8_t> TinyAnimationFile();

struct GlyphRecord {
    uint8_t Code;
    uint16_t Width, Height;
    uint8_t Colour;  // first pixel 0, the rest this colour
};
// ".FNT": magic, glyph count, then per glyph its code, width, height and
// pixels.
std::vector<uint8_t> FontFile(const std::vector<GlyphRecord>& glyphs,
                              const std::string& magic = "KQFFFONT0100");
