// The machine as the shell leaves it for games 2 and 7, with fixture
// resources for their scene: the pushing figure in colours 101 and 102, the
// stone in 103 and 104, so a pixel tells which of them stands where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "games/game2.h"
#include "games/game7.h"
#include "games/games_fixture.h"
#include "games/push.h"
#include "support/scene_contract.h"

constexpr uint16_t kFigureWidth = 16;
constexpr uint16_t kFigureHeight = 24;
constexpr uint16_t kStoneSize = 8;
constexpr int16_t kStoneY = kPushFigureY + kStoneDY;

// The stone's frames 3 and 4 by turns.
inline std::vector<uint8_t> StoneProgram() {
    std::vector<uint8_t> program;
    for (int p = 0; p < 24; ++p) program.push_back(static_cast<uint8_t>(13 + p % 2));
    return program;
}

inline bool IsStoneColour(uint8_t colour) {
    return colour == 103 || colour == 104;
}

class PushGameTest : public GamesTest {
protected:
    static Machine::Options SceneOptions(Machine::Options options, uint32_t seed) {
        options.Seed = seed;
        return options;
    }

    // Writes the scene's resources and boots the machine as the menu leaves
    // it for an exercise.
    void BootScene(uint32_t seed, std::vector<Machine::ScriptCommand> script,
                   bool withMusic = false) {
        WriteResource("FONT2.FNT", SceneFontFile());
        WriteResource("BCKGRND4.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("PUSHZOTT.ANM",
                      AnimationFile(AlternatingProgram(20), kFigureWidth, kFigureHeight, 2));
        WriteResource("STONE.ANM", AnimationFile(StoneProgram(), kStoneSize, kStoneSize, 4));
        Machine::Options options = SceneOptions(TestOptions(), seed);
        options.NoMusicDriver = !withMusic;
        Boot(options, std::move(script));
        if (withMusic) {
            DetectMusicDriver();
            MusicOn = MusicDriverPresent;
        }
    }

    // Runs the exercise as the menu calls it, in the modes given, and checks
    // that it returns in the state it was entered in.
    static void RunExercise(SceneExercise exercise, bool expert, bool timed) {
        ExpertMode = expert;
        TimedMode = timed;
        Machine::ClearTrace();
        EXPECT_TRUE(KeepsSceneContract(exercise));
    }

    // Whether the screen shows the text centred on (centreX, centreY), each
    // glyph where DrawStringCentered puts it.
    static bool ShowsText(int centreX, int centreY, const std::string& text) {
        int width = 0;
        for (char c : text) width += c == ' ' ? kMissingGlyphAdvance : kGlyphWidth + kGlyphGap;
        int x = centreX - width / 2;
        const int top = centreY - kGlyphHeight / 2;
        for (char c : text) {
            if (c != ' ' && ScreenPixel(x + 1, top) != static_cast<uint8_t>(c)) return false;
            x += c == ' ' ? kMissingGlyphAdvance : kGlyphWidth + kGlyphGap;
        }
        return true;
    }

    // True when no pixel of the band shows a glyph of the fixture font.
    static bool BandHasNoText(int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 260; ++x)
                if (ScreenPixel(x, y) < 100 && ScreenPixel(x, y) != kBackgroundColour) return false;
        return true;
    }

    // The scene's song is the first thing it loads, and it is stopped at the end.
    void ExpectSongFromFirstToLast(const std::string& song) {
        ASSERT_TRUE(MusicOn);
        const std::vector<std::string> music = TraceEvents("music");
        ASSERT_GE(music.size(), 2u);
        EXPECT_TRUE(music.front().starts_with("music 20"));
        EXPECT_NE(music.front().find(song), std::string::npos);
        EXPECT_TRUE(music.back().starts_with("music 3 "));
    }

    // Whether any pixel of the screen shows the stone.
    static bool StoneOnScreen() {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (IsStoneColour(ScreenPixel(x, y))) return true;
        return false;
    }
};

// A wait long enough for a timed entry to run out (101 idle passes of 2
// ticks) and for the 30 blinking frames after it, but not for the next
// entry to run out too.
inline void AddTimeOut(std::vector<Machine::ScriptCommand>& script) {
    script.push_back(WaitCommand());
    script.push_back(TicksCommand(300));
}
