#include "support/archive_builder.h"

#include "support/machine_fixture.h"

std::vector<uint8_t> BuildArchive(const std::vector<ArchiveEntry>& entries) {
    std::vector<uint8_t> bytes(14, 0);
    uint32_t offset = static_cast<uint32_t>(14 + 21 * entries.size());
    for (const ArchiveEntry& entry : entries) {
        bytes.push_back(static_cast<uint8_t>(entry.Name.size()));
        std::string name = entry.Name;
        name.resize(12, ' ');
        bytes.insert(bytes.end(), name.begin(), name.end());
        PutLong(bytes, offset);
        PutLong(bytes, static_cast<uint32_t>(entry.Data.size()));
        offset += static_cast<uint32_t>(entry.Data.size());
    }
    for (const ArchiveEntry& entry : entries)
        bytes.insert(bytes.end(), entry.Data.begin(), entry.Data.end());
    return bytes;
}

std::vector<uint8_t> SpriteFile(uint16_t mode, uint16_t width, uint16_t height, uint8_t colour) {
    std::vector<uint8_t> bytes(12, 0);
    PutWord(bytes, mode);
    PutWord(bytes, width);
    PutWord(bytes, height);
    bytes.insert(bytes.end(), size_t{width} * height, colour);
    return bytes;
}

std::vector<uint8_t> TinyAnimationFile() {
    std::vector<uint8_t> bytes(12, 0);
    for (uint16_t word : {uint16_t{0}, uint16_t{1}, uint16_t{0}, uint16_t{0}, uint16_t{0}})
        PutWord(bytes, word);  // Mode .. StepsLeft
    PutWord(bytes, 1);         // ProgramLength
    bytes.push_back(11);       // frame 1
    bytes.insert(bytes.end(), 2, 0);
    for (uint16_t word : {uint16_t{2}, uint16_t{2}, uint16_t{0}, uint16_t{0}}) PutWord(bytes, word);
    bytes.insert(bytes.end(), 4, 7);
    return bytes;
}

std::vector<uint8_t> FontFile(const std::vector<GlyphRecord>& glyphs, const std::string& magic) {
    std::vector<uint8_t> bytes(magic.begin(), magic.end());
    PutWord(bytes, static_cast<uint16_t>(glyphs.size()));
    for (const GlyphRecord& glyph : glyphs) {
        bytes.push_back(glyph.Code);
        PutWord(bytes, glyph.Width);
        PutWord(bytes, glyph.Height);
        const size_t pixels = size_t{glyph.Width} * glyph.Height;
        for (size_t i = 0; i < pixels; ++i) bytes.push_back(i == 0 ? 0 : glyph.Colour);
    }
    return bytes;
}
