// The sum-grid games on a headless machine, with small resources built in
// code: every piece is drawn in a colour of its own and the font gives each
// glyph its character code as colour, so the screen tells what stands where.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/pointer.h"
#include "games/game3.h"
#include "games/game8.h"
#include "games/games_fixture.h"
#include "games/grid.h"
#include "support/scene_contract.h"

constexpr uint8_t kBoxColour = 60, kFrameColour = 61, kFallingColour = 70, kPointerColour = 250;
constexpr uint16_t kBoxWidth = 38, kBoxHeight = 32;
constexpr uint16_t kFrameWidth = 24, kFrameHeight = 20;
constexpr uint16_t kFigureWidth = 20, kFigureHeight = 30;
constexpr uint16_t kFallingWidth = 24, kFallingHeight = 24;
constexpr int16_t kPointerSide = 4;
// The climbing figure's program is one long run of its two frames, so its
// Position counts the steps since the restart.
constexpr uint16_t kClimbProgramLength = 250;
// The bells show their frames 3 and 4 (colours 103 and 104) by turns.
constexpr uint8_t kBellsColours[] = {103, 104};

// ".SPR": 12 header bytes, then the Bitmap: mode, width, height, pixels.
inline std::vector<uint8_t> SpriteFile(uint16_t width, uint16_t height,
                                       const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(12, 's');
    LittleEndian::Append16(bytes, 0);
    LittleEndian::Append16(bytes, width);
    LittleEndian::Append16(bytes, height);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

inline std::vector<uint8_t> SolidSprite(uint16_t width, uint16_t height, uint8_t colour) {
    return SpriteFile(width, height, std::vector<uint8_t>(size_t{width} * height, colour));
}

// A ring one pixel wide, transparent inside.
inline std::vector<uint8_t> RingSprite(uint16_t width, uint16_t height, uint8_t colour) {
    std::vector<uint8_t> pixels(size_t{width} * height, 0);
    for (uint16_t y = 0; y < height; ++y)
        for (uint16_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                pixels[y * width + x] = colour;
    return SpriteFile(width, height, pixels);
}

inline std::vector<uint8_t> GridFontFile() {
    std::vector<GlyphRecord> glyphs;
    for (char c : std::string("0123456789?SupertGhso"))
        glyphs.push_back(CodedGlyph(static_cast<uint8_t>(c), kGlyphWidth, kGlyphHeight));
    return FontFile(glyphs);
}

inline std::vector<uint8_t> BellsProgram() {
    std::vector<uint8_t> program;
    for (int p = 0; p < 40; ++p) program.push_back(static_cast<uint8_t>(13 + p % 2));
    return program;
}

// Where a click hits the middle of a value cell's box.
inline Machine::ScriptCommand CellClick(int column, int row) {
    return ClickCommand(58 + 40 * column + 19, 16 + 35 * row + 16);
}

// The width a text takes in the fixture font (a space has no glyph).
inline int TextWidth(const std::string& text) {
    int width = 0;
    for (char c : text) width += c == ' ' ? 9 : kGlyphWidth + 2;
    return width;
}

// Whether the screen shows the text with its left edge at x and top at y:
// every glyph's second pixel has the character's code.
inline bool ScreenShowsText(const std::string& text, int x, int y) {
    for (char c : text) {
        if (c != ' ' && ScreenPixel(x + 1, y) != static_cast<uint8_t>(c)) return false;
        x += c == ' ' ? 9 : kGlyphWidth + 2;
    }
    return true;
}

class GridGamesTest : public GamesTest {
protected:
    // The fixture of one of the two grid games.
    explicit GridGamesTest(SceneExercise exercise) : exercise_(exercise) {}

    // The scene's resources, a started machine as the shell leaves it for an
    // exercise, and the pointer of colour kPointerColour at (0, 0).
    void BootGrid(uint32_t seed, bool expert, std::vector<Machine::ScriptCommand> script = {},
                  bool music = false) {
        WriteResource("FONT2.FNT", GridFontFile());
        WriteResource("BCKGRND2.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("BOX.SPR", SolidSprite(kBoxWidth, kBoxHeight, kBoxColour));
        WriteResource("BORDER.SPR", RingSprite(kFrameWidth, kFrameHeight, kFrameColour));
        WriteResource("ZOTTEL2.ANM", AnimationFile(AlternatingProgram(kClimbProgramLength),
                                                   kFigureWidth, kFigureHeight, 2));
        WriteResource("FALLZOTT.SPR", SolidSprite(kFallingWidth, kFallingHeight, kFallingColour));
        WriteResource("BELLS.ANM", AnimationFile(BellsProgram(), 10, 10, 4));
        Machine::Options options = TestOptions();
        options.Seed = seed;
        options.NoMusicDriver = !music;
        Boot(options, std::move(script));
        ResetPointer();
        const uint16_t pointerBytes = kBitmapHeaderBytes + kPointerSide * kPointerSide;
        PointerSprite = {Allocate(pointerBytes), pointerBytes};
        PointerSaveUnder = {Allocate(pointerBytes), pointerBytes};
        const uint8_t header[] = {1, 0, kPointerSide, 0, kPointerSide, 0};
        std::copy(std::begin(header), std::end(header), PointerSprite.Block);
        std::fill(PointerSprite.Block + kBitmapHeaderBytes, PointerSprite.Block + pointerBytes,
                  kPointerColour);
        PointerWidth = PointerHeight = kPointerSide;
        InitPointer();
        if (music) {
            DetectMusicDriver();
            MusicOn = MusicDriverPresent;
        }
        ExpertMode = expert;
    }

    // The board as the scene fills it before it blanks or shuffles: the
    // generator gives the same numbers after every SeedRandom of a run.
    GridTable FullBoard(uint32_t seed, bool expert) {
        BootGrid(seed, expert);
        SeedRandom();
        StartBoard();
        FillSumGrid();
        return SumGrid;
    }

    // Runs the scene as the menu would call it and checks that it returns in
    // the state it was entered in.
    void RunScene(uint32_t seed, bool expert, std::vector<Machine::ScriptCommand> script,
                  bool music = false) {
        BootGrid(seed, expert, std::move(script), music);
        Machine::ClearTrace();
        EXPECT_TRUE(KeepsSceneContract(exercise_));
    }

    // Runs the scene until it ends or, once the script has run out, until it
    // next waits for input; the scene's state stays as it was then.
    void StopInScene(uint32_t seed, bool expert, std::vector<Machine::ScriptCommand> script) {
        BootGrid(seed, expert, std::move(script));
        Machine::ClearTrace();
        EXPECT_EQ(RunUntilEnd(exercise_), 0) << "the scene ended before the script did";
    }

    int RetraceCount() { return static_cast<int>(TraceEvents("retrace").size()); }

private:
    SceneExercise exercise_;
};
