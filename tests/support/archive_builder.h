// Resource files built in code: archives (zar/format.h lays them out),
// sprites, animations and fonts in the layouts their readers expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zar/format.h"

using ArchiveEntry = Zar::File;

// Entries in the given order, names as given (odd ones too); every offset and
// size true to the data.
inline std::vector<uint8_t> BuildArchive(const std::vector<ArchiveEntry>& entries) {
    return Zar::PackAsGiven(entries);
}

// A 12-byte file header followed by a sprite record (mode, width, height,
// pixels), as ".SPR" files hold it.
std::vector<uint8_t> SpriteFile(uint16_t mode, uint16_t width, uint16_t height, uint8_t colour);
// A 12-byte header and an animation of one 2 x 2 frame shown by program "11".
std::vector<uint8_t> TinyAnimationFile();

// A small song the driver accepts (CMF): one instrument, one note, the end.
std::vector<uint8_t> SmallSong();

struct GlyphRecord {
    uint8_t Code;
    uint16_t Width, Height;
    uint8_t Colour;  // first pixel 0, the rest this colour
};
// ".FNT": magic, glyph count, then per glyph its code, width, height and
// pixels.
std::vector<uint8_t> FontFile(const std::vector<GlyphRecord>& glyphs,
                              const std::string& magic = "KQFFFONT0100");
