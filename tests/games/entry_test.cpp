#include "games/entry.h"

#include <string>

#include "games_fixture.h"

namespace {

constexpr uint8_t kScreenColour = 200;

class EntryTest : public GamesTest {
protected:
    void BootWithFont(std::vector<Machine::ScriptCommand> script = {}) {
        Boot(std::move(script));
        LoadFont(MainFont, "FONT1.FNT", kOpaque);
        FillScreen(kScreenColour);
    }

    // Runs an entry at (100, 50); false when the run ended (the script ran
    // out) while the entry was still waiting.
    bool RunEntry(int16_t digits, const std::string& prompt, int16_t& result) {
        return RunUntilEnd([&] { result = EnterAnswer(100, 50, digits, MainFont, prompt); }) == -1;
    }

    static void ExpectGlyphsOnScreen(int left, int top, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const int x = left + static_cast<int>(i) * (kGlyphWidth + 2);
            EXPECT_EQ(ScreenPixel(x + 1, top), static_cast<uint8_t>(text[i]))
                << "character " << i << " of " << text;
        }
    }
};

TEST_F(EntryTest, EmptyPromptShowsPlaceholdersCentredAndPresentsTheirRectangle) {
    BootWithFont();
    int16_t result = -1;
    EXPECT_FALSE(RunEntry(2, "", result));
    // "??" is 16 wide and the font 10 high: drawn from (92, 45).
    ExpectGlyphsOnScreen(92, 45, "??");
    EXPECT_EQ(ScreenPixel(91, 45), kBackgroundColour);
    // The rectangle runs from (90, 44) to (110, 62): a whole font height + 2
    // below the centre line.
    EXPECT_EQ(ScreenPixel(90, 44), kBackgroundColour);
    EXPECT_EQ(ScreenPixel(110, 62), kBackgroundColour);
    EXPECT_EQ(ScreenPixel(89, 50), kScreenColour);
    EXPECT_EQ(ScreenPixel(111, 50), kScreenColour);
    EXPECT_EQ(ScreenPixel(100, 43), kScreenColour);
    EXPECT_EQ(ScreenPixel(100, 63), kScreenColour);
    // The back buffer was reset to the background before the text went on.
    EXPECT_EQ(BackBuffer[0], kBackgroundColour);
}

TEST_F(EntryTest, LeadingZeroIsAllowed) {
    BootWithFont({KeyCommand('0'), KeyCommand('7')});
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(2, "", result));
    EXPECT_EQ(result, 7);
    ExpectGlyphsOnScreen(92, 45, "07");
}

TEST_F(EntryTest, FirstDigitReplacesTheFirstPlaceholder) {
    BootWithFont({KeyCommand('0')});
    int16_t result = -1;
    EXPECT_FALSE(RunEntry(2, "", result));
    ExpectGlyphsOnScreen(92, 45, "0?");
}

TEST_F(EntryTest, PromptStandsBeforeThePlaceholdersAndTheTextIsRecentred) {
    BootWithFont({KeyCommand('3')});
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(1, "8-", result));
    EXPECT_EQ(result, 3);
    // "8-3" is 24 wide: from x = 88.
    ExpectGlyphsOnScreen(88, 45, "8-3");
}

TEST_F(EntryTest, KeysOtherThanDigitsChangeNothing) {
    Machine::ScriptCommand cursorUp;  // no character: 0, then its scan code
    cursorUp.kind = Machine::ScriptCommand::Key;
    cursorUp.keystroke = 0x4800;
    BootWithFont({KeyCommand('a'), KeyCommand(' '), KeyCommand('\r'), cursorUp});
    int16_t result = -1;
    EXPECT_FALSE(RunEntry(2, "", result));
    ExpectGlyphsOnScreen(92, 45, "??");
}

TEST_F(EntryTest, CountOfDigitsBelowOneIsTakenAsOne) {
    BootWithFont({KeyCommand('4')});
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(0, "", result));
    EXPECT_EQ(result, 4);
}

// Out of timed mode nothing ends the entry but its digits, whatever an
// earlier timed entry left in TimeoutCount.
TEST_F(EntryTest, UntimedEntryNeverTimesOut) {
    for (int16_t leftOver : {int16_t{0}, int16_t{101}, int16_t{5000}}) {
        BootWithFont({TicksCommand(1000), KeyCommand('4'), KeyCommand('2')});
        TimeoutCount = leftOver;
        int16_t result = -1;
        ASSERT_TRUE(RunEntry(2, "", result)) << leftOver;
        EXPECT_EQ(result, 42) << leftOver;
        EXPECT_GE(Machine::TicksSinceStart(), 1000u);
    }
}

TEST_F(EntryTest, TimedEntryGivesUpAfter101IdlePassesWithTheClockSteppedOncePerPass) {
    BootWithFont({TicksCommand(1000)});
    TimedMode = true;
    const uint64_t start = Machine::TicksSinceStart();
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(1, "", result));
    const uint64_t elapsed = Machine::TicksSinceStart() - start;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TimeoutCount, 101);
    EXPECT_EQ(AnimationPosition(ClockAnimation), 1 + 101);  // restarted, then one step a pass
    // Each idle pass waits 2 ticks: about 11 seconds in all.
    EXPECT_GE(elapsed, 2u * 101);
    EXPECT_LE(elapsed, 2u * 101 + 2);
    // The clock's corner is presented on every pass.
    EXPECT_NE(ScreenPixel(270, 10), kScreenColour);
}

TEST_F(EntryTest, TimedEntryTimesOutEvenWithSomeDigitsTyped) {
    BootWithFont({KeyCommand('1'), TicksCommand(1000)});
    TimedMode = true;
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(2, "", result));
    EXPECT_EQ(result, 0);
    EXPECT_GT(TimeoutCount, kTimeoutPasses);
    ExpectGlyphsOnScreen(92, 45, "1?");
}

TEST_F(EntryTest, KeysInTimedModeCostNoIdleWaitButStepTheClock) {
    BootWithFont({KeyCommand('a'), KeyCommand('b'), KeyCommand('5')});
    TimedMode = true;
    TimeoutCount = 77;
    const uint64_t start = Machine::TicksSinceStart();
    int16_t result = -1;
    ASSERT_TRUE(RunEntry(1, "", result));
    EXPECT_EQ(result, 5);
    EXPECT_EQ(TimeoutCount, 0);  // reset at the start, no idle pass since
    EXPECT_EQ(AnimationPosition(ClockAnimation), 1 + 3);
    EXPECT_LE(Machine::TicksSinceStart() - start, 1u);
}

TEST_F(EntryTest, DrawStringCenteredHalvesWidthAndHeightDroppingTheRemainder) {
    struct Case {
        uint16_t Width, Height;
        int16_t X, Y;
        int ExpectedLeft, ExpectedTop;
    };
    // One glyph "5": its advance is the width + 2.
    const Case cases[] = {
        {6, 10, 100, 50, 96, 45},  // even: 8 / 2, 10 / 2
        {5, 9, 100, 50, 97, 46},   // odd: 7 / 2 = 3, 9 / 2 = 4
        {3, 1, 10, 10, 8, 10},     // 5 / 2 = 2, 1 / 2 = 0
    };
    for (const Case& c : cases) {
        WriteResource("CASE.FNT", FontFile({CodedGlyph('5', c.Width, c.Height)}));
        Boot();
        Font font;
        ASSERT_TRUE(LoadFont(font, "CASE.FNT", kOpaque));
        std::fill(BackBuffer, BackBuffer + kScreenPixels, 0);
        DrawStringCentered(c.X, c.Y, font, "5");
        // The glyph's first pixel is 0 and its last is the code.
        const int lastX = c.ExpectedLeft + c.Width - 1;
        const int lastY = c.ExpectedTop + c.Height - 1;
        EXPECT_EQ(BackBuffer[lastY * kScreenWidth + lastX], '5') << c.Width << "x" << c.Height;
        EXPECT_EQ(BackBuffer[lastY * kScreenWidth + lastX + 1], 0) << c.Width << "x" << c.Height;
        EXPECT_EQ(BackBuffer[(lastY + 1) * kScreenWidth + lastX], 0) << c.Width << "x" << c.Height;
        FreeFont(font);
    }
}

}  // namespace
