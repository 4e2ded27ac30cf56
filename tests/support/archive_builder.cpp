#include "support/archive_builder.h"

#include "support/machine_fixture.h"

std::vector<uint8_t> SpriteFile(uint16_t mode, uint16_t width, uint16_t height, uint8_t colour) {
    std::vector<uint8_t> bytes(12, 0);
    LittleEndian::Append16(bytes, mode);
    LittleEndian::Append16(bytes, width);
    LittleEndian::Append16(bytes, height);
    bytes.insert(bytes.end(), size_t{width} * height, colour);
    return bytes;
}

std::vector<uint8_t> TinyAnimationFile() {
    std::vector<uint8_t> bytes(12, 0);
    for (uint16_t word : {uint16_t{0}, uint16_t{1}, uint16_t{0}, uint16_t{0}, uint16_t{0}})
        LittleEndian::Append16(bytes, word);  // Mode .. StepsLeft
    LittleEndian::Append16(bytes, 1);         // ProgramLength
    bytes.push_back(11);                      // frame 1
    bytes.insert(bytes.end(), 2, 0);
    for (uint16_t word : {uint16_t{2}, uint16_t{2}, uint16_t{0}, uint16_t{0}})
        LittleEndian::Append16(bytes, word);
    bytes.insert(bytes.end(), 4, 7);
    return bytes;
}

std::vector<uint8_t> FontFile(const std::vector<GlyphRecord>& glyphs, const std::string& magic) {
    std::vector<uint8_t> bytes(magic.begin(), magic.end());
    LittleEndian::Append16(bytes, static_cast<uint16_t>(glyphs.size()));
    for (const GlyphRecord& glyph : glyphs) {
        bytes.push_back(glyph.Code);
        LittleEndian::Append16(bytes, glyph.Width);
        LittleEndian::Append16(bytes, glyph.Height);
        const size_t pixels = size_t{glyph.Width} * glyph.Height;
        for (size_t i = 0; i < pixels; ++i) bytes.push_back(i == 0 ? 0 : glyph.Colour);
    }
    return bytes;
}

std::vector<uint8_t> SmallSong() {
    std::vector<uint8_t> bytes(0x28, 0);
    auto word = [&](size_t at, uint16_t value) { LittleEndian::Put16(&bytes[at], value); };
    bytes[0] = 'C', bytes[1] = 'T', bytes[2] = 'M', bytes[3] = 'F';
    word(0x04, 0x0101);  // version
    word(0x06, 0x28);    // instruments
    word(0x08, 0x38);    // music
    word(0x0A, 48);      // ticks per quarter note
    word(0x0C, 96);      // ticks per second
    word(0x24, 1);       // instrument count
    const uint8_t instrument[16] = {0x21, 0x21, 0x1A, 0x00, 0xF4, 0xF3, 0x57, 0x27, 0, 0, 4};
    bytes.insert(bytes.end(), instrument, instrument + 16);
    const uint8_t track[] = {1, 0xC0, 0, 0, 0x90, 60, 100, 48, 0x90, 60, 0, 0, 0xFF, 0x2F, 0};
    bytes.insert(bytes.end(), track, track + sizeof track);
    return bytes;
}
