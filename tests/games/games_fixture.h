// A started headless machine with what the shell provides to a scene: the
// graphics up, the loose data folder "DATA" as the archive, BackgroundImage,
// Palette and the clock of timed mode. The resources are small fixtures
// built here; the font gives every glyph its character code as colour, so
// a pixel tells which character stands where.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/music.h"
#include "devices/runtime/runtime.h"
#include "games/game1.h"
#include "games/games.h"
#include "games/kit.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "platform/platform.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"

constexpr uint8_t kBackgroundColour = 5;
constexpr int16_t kGlyphHeight = 10;
constexpr uint16_t kGlyphWidth = 6;
// The clock's program is one long run of frames, so its Position counts the
// steps since the last restart.
constexpr uint16_t kClockProgramLength = 240;

// A glyph of the scenes' fonts: its pixels in the colour of its character
// code (the first pixel 0), so a text can be read back off the screen.
inline GlyphRecord CodedGlyph(uint8_t code, uint16_t width, uint16_t height) {
    return {code, width, height, code};
}

// Every character the scenes show, kGlyphWidth wide (the space has none).
inline std::vector<uint8_t> SceneFontFile() {
    std::vector<GlyphRecord> glyphs;
    for (char c : std::string("0123456789+-*/=?rfNAJMITELO"))
        glyphs.push_back(CodedGlyph(static_cast<uint8_t>(c), kGlyphWidth, kGlyphHeight));
    return FontFile(glyphs);
}

// ".ANM": 12 header bytes, the state words, the program, 2 unused bytes and
// frames of one colour each.
inline std::vector<uint8_t> AnimationFile(const std::vector<uint8_t>& program, uint16_t width,
                                          uint16_t height, int frames) {
    std::vector<uint8_t> bytes(12, 'h');
    LittleEndian::Append16(bytes, 0);  // Mode: colour 0 transparent
    LittleEndian::Append16(bytes, 1);  // Position
    for (int word = 0; word < 3; ++word) LittleEndian::Append16(bytes, 0);
    LittleEndian::Append16(bytes, static_cast<uint16_t>(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    LittleEndian::Append16(bytes, 0);
    for (int frame = 1; frame <= frames; ++frame) {
        LittleEndian::Append16(bytes, width);
        LittleEndian::Append16(bytes, height);
        LittleEndian::Append16(bytes, 0);
        LittleEndian::Append16(bytes, 0);
        bytes.insert(bytes.end(), size_t{width} * height, static_cast<uint8_t>(100 + frame));
    }
    return bytes;
}

// Two frames shown by turns over the given number of program positions.
inline std::vector<uint8_t> AlternatingProgram(uint16_t length) {
    std::vector<uint8_t> program;
    for (uint16_t p = 0; p < length; ++p) program.push_back(static_cast<uint8_t>(11 + p % 2));
    return program;
}

// A 320 x 200 PCX of one colour: the 128 header bytes are not read, every
// pixel is a literal byte, then the palette marker and a grey ramp.
inline std::vector<uint8_t> PlainPcxFile(uint8_t colour) {
    std::vector<uint8_t> bytes(128, 0);
    bytes.insert(bytes.end(), kScreenPixels, colour);
    bytes.push_back(12);
    for (int i = 0; i < kPaletteBytes; ++i) bytes.push_back(static_cast<uint8_t>(i / 3));
    return bytes;
}

inline uint16_t Word(const uint8_t* at) {
    return LittleEndian::Get16(at);
}
inline uint16_t AnimationPosition(const Animation& animation) {
    return Word(animation.Block + 2);
}
inline uint8_t ScreenPixel(int x, int y) {
    return Machine::VideoMemory()[y * kScreenWidth + x];
}

class GamesTest : public MachineTest {
protected:
    // Writes the fixture resources and starts the machine with the script,
    // as the shell leaves it for an exercise.
    void Boot(std::vector<Machine::ScriptCommand> script = {}) { Boot(TestOptions(), script); }
    void Boot(const Machine::Options& options, std::vector<Machine::ScriptCommand> script) {
        WriteResource("FONT1.FNT", SceneFontFile());
        WriteResource("BCKGRND1.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("ZOTTEL.ANM", AnimationFile(AlternatingProgram(20), 16, 24, 2));
        WriteResource("Clock.ANM", AnimationFile(AlternatingProgram(kClockProgramLength), 8, 8, 2));
        StartMachine(options, std::move(script));
        ResetRuntime();
        ResetArchive();
        ResetScreen();
        ResetPictures();
        ResetMusic();
        ResetExercises();
        InitGraphics(kScreenWidth, kScreenHeight);
        OpenArchive("DATA", kLooseFiles);
        BackgroundImage = {Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
        Palette = Allocate(kPaletteBytes);
        ClockAnimation = LoadAnimation("Clock.ANM");
        FillBackground(kBackgroundColour);
    }

    // Loose resources are found by their upper-cased names.
    void WriteResource(std::string name, const std::vector<uint8_t>& bytes) {
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        WriteDataFile("DATA/" + name, bytes);
    }

    // BackgroundImage as an opaque full-screen picture of one colour.
    static void FillBackground(uint8_t colour) {
        const uint8_t header[] = {1, 0, 0x40, 0x01, 200, 0};
        std::copy(std::begin(header), std::end(header), BackgroundImage.Block);
        std::fill(BackgroundImage.Block + kBitmapHeaderBytes,
                  BackgroundImage.Block + kBackgroundImageBytes, colour);
    }

    // The screen as the shell hands it over: video memory of one colour,
    // so that whatever a scene presents stands out.
    static void FillScreen(uint8_t colour) {
        std::fill(BackBuffer, BackBuffer + kScreenPixels, colour);
        PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    }
};

// Keys as a child types them: each once the scene waits for input, so keys
// are not typed ahead into the scene's discarding of keys.
inline void AddTyping(std::vector<Machine::ScriptCommand>& script, const std::string& keys) {
    for (char key : keys) {
        script.push_back(WaitCommand());
        script.push_back(KeyCommand(key));
    }
}
