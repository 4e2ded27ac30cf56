// What the tests of games 5 and 6 share: the scene's fixture resources (the
// two runners, the font, both backgrounds), the race as the screen shows it
// and the answer sounds as the speaker played them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "games/game5.h"
#include "games/game6.h"
#include "games/games_fixture.h"
#include "games/race.h"
#include "support/scene_contract.h"

// The runners' frames have colours of their own: the figure 101 and 102,
// the worm 103 and 104. The figure's frames reach 4 rows above its y, so a
// present of more than the race band would show them.
constexpr uint16_t kRunnerWidth = 16;
constexpr uint16_t kFigureHeight = 8;
constexpr int16_t kFigureRise = 4;
constexpr uint16_t kWormHeight = 6;
constexpr uint8_t kFigureColours[] = {101, 102};
constexpr uint8_t kWormColours[] = {103, 104};
// Before the scene the screen is filled with this, so whatever a scene never
// presents stands out.
constexpr uint8_t kUnpresentedColour = 9;

// ".ANM" with one frame per colour, shown by turns; every frame offset by
// (0, offsetY) from the point it is drawn at.
inline std::vector<uint8_t> RunnerFile(const std::vector<uint8_t>& colours, uint16_t height,
                                       int16_t offsetY) {
    std::vector<uint8_t> bytes(12, 'h');
    LittleEndian::Append16(bytes, 0);  // Mode: colour 0 transparent
    LittleEndian::Append16(bytes, 1);  // Position
    for (int word = 0; word < 3; ++word) LittleEndian::Append16(bytes, 0);
    const std::vector<uint8_t> program = {11, 12, 3, 1};  // frame 1, frame 2, goto 1
    LittleEndian::Append16(bytes, static_cast<uint16_t>(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    LittleEndian::Append16(bytes, 0);
    for (uint8_t colour : colours) {
        LittleEndian::Append16(bytes, kRunnerWidth);
        LittleEndian::Append16(bytes, height);
        LittleEndian::Append16(bytes, 0);
        LittleEndian::Append16(bytes, static_cast<uint16_t>(offsetY));
        bytes.insert(bytes.end(), size_t{kRunnerWidth} * height, colour);
    }
    return bytes;
}

// The answer sounds the speaker played, in order: "r" for each rising sweep,
// "f" for each falling one.
inline std::string AnswerSounds(const std::vector<std::string>& speakerEvents) {
    std::string sounds;
    for (size_t i = 0; i < speakerEvents.size(); ++i) {
        if (speakerEvents[i] == "speaker 40" && (i == 0 || speakerEvents[i - 1] == "speaker off"))
            sounds += 'r';
        if (speakerEvents[i] == "speaker 1000" && (i == 0 || speakerEvents[i - 1] == "speaker off"))
            sounds += 'f';
    }
    return sounds;
}

class RaceTest : public GamesTest {
protected:
    void BootRace(const Machine::Options& options, std::vector<Machine::ScriptCommand> script) {
        WriteResource("FONT2.FNT", SceneFontFile());
        WriteResource("BCKGRND5.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("BCKGRND6.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("RUNZOTT.ANM", RunnerFile({101, 102}, kFigureHeight, -kFigureRise));
        WriteResource("RUNWORM.ANM", RunnerFile({103, 104}, kWormHeight, 0));
        Boot(options, std::move(script));
    }

    Machine::Options SceneOptions(uint32_t seed) {
        Machine::Options options = TestOptions();
        options.Seed = seed;
        return options;
    }

    // Runs the scene as the menu would call it, with the effects on so that
    // the answer sounds can be heard in the trace, and checks that it
    // returns in the state it was entered in.
    void RunScene(SceneExercise exercise, uint32_t seed, std::vector<Machine::ScriptCommand> script,
                  bool expert, bool timed) {
        BootRace(SceneOptions(seed), std::move(script));
        ExpertMode = expert;
        TimedMode = timed;
        EffectsOn = true;
        FillScreen(kUnpresentedColour);
        Machine::ClearTrace();
        EXPECT_TRUE(KeepsSceneContract(exercise));
        EXPECT_EQ(ScreenPixel(0, 0), kBackgroundColour) << "the opening screen was presented";
    }

    std::string SoundsPlayed() { return AnswerSounds(TraceEvents("speaker")); }

    // The last presented picture shows text centred on (x, y) in the
    // fixture font: each glyph's colour is its character code, its first
    // pixel is transparent, a space advances 9 pixels.
    static void ExpectTextAt(int16_t x, int16_t y, const std::string& text) {
        int width = 0;
        for (char c : text) width += c == ' ' ? 9 : kGlyphWidth + 2;
        int left = x - width / 2;
        const int row = y - kGlyphHeight / 2 + 1;
        for (char c : text) {
            if (c != ' ') {
                EXPECT_EQ(ScreenPixel(left + 1, row), static_cast<uint8_t>(c))
                    << "'" << text << "' at (" << x << ", " << y << ")";
            }
            left += c == ' ' ? 9 : kGlyphWidth + 2;
        }
        EXPECT_EQ(ScreenPixel(left + 1, row), kBackgroundColour) << "after '" << text << "'";
    }

    // The race band as last presented: both runners where the race says
    // they stand, nothing of them left behind to their left, and the rows
    // above the band as they were before the race presented there.
    static void ExpectRunnersShown() {
        const RaceState& race = CurrentRace();
        ExpectRunnerAt(race.FigureX, kRunnerFigureY, kFigureColours);
        ExpectRunnerAt(race.WormX, kRunnerWormY, kWormColours);
        for (int x = 0; x < kScreenWidth; x += 4) {
            EXPECT_NE(ScreenPixel(x, kRaceBandTop - 1), kFigureColours[0]);
            EXPECT_NE(ScreenPixel(x, kRaceBandTop - 1), kFigureColours[1]);
        }
    }

private:
    static void ExpectRunnerAt(int16_t x, int16_t y, const uint8_t (&colours)[2]) {
        if (x >= kScreenWidth) return;  // run off the screen
        const uint8_t shown = ScreenPixel(x, y + 1);
        EXPECT_TRUE(shown == colours[0] || shown == colours[1])
            << "runner at (" << x << ", " << y << ") shows colour " << int{shown};
        EXPECT_EQ(ScreenPixel(x - 1, y + 1), kBackgroundColour) << "left of the runner at " << x;
    }
};

// Digits typed as a child types them, after the scene has come to wait.
inline void AddAnswer(std::vector<Machine::ScriptCommand>& script, int16_t number, int16_t digits) {
    std::string text = NumberToText(number);
    while (static_cast<int16_t>(text.size()) < digits) text.insert(0, "0");
    AddTyping(script, text);
}

// A script whose entry times out: long enough for the 202 ticks of idle
// passes and the wrong sound, short enough that the next entry is still
// waiting for its digits when the script goes on.
inline void AddTimeOut(std::vector<Machine::ScriptCommand>& script) {
    script.push_back(WaitCommand());
    script.push_back(TicksCommand(210));
}
