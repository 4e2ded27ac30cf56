/*
 * Checks how the on-screen pointer follows keys and mouse, and how its sprite is drawn and taken
 * away again. A test calls Start with or without a mouse, queues input, lets PollPointer or
 * PointerClicked take it in, and then reads the pointer globals, video memory or the back buffer.
 * That state is shared by the tests, so Start resets it first and TearDown releases the sprite
 * blocks.
 */
#include "devices/pointer.h"

#include "devices/runtime/runtime.h"
#include "platform/platform.h"
#include "support/machine_fixture.h"

namespace {

constexpr uint8_t kSpriteColour = 9;
constexpr uint8_t kBackground = 3;
constexpr uint16_t kSide = 16;

class PointerTest : public MachineTest {
protected:
    void Start(bool mouse) {
        ResetRuntime();
        ResetScreen();
        ResetPointer();
        Machine::Options options = TestOptions();
        options.NoMouse = !mouse;
        StartMachine(options, {TicksCommand(1u << 30)});
        InitGraphics(320, 200);
        // Back buffer and screen start out equal, 320 * 200 = 64000 bytes of one colour, so that a
        // pixel of another colour later shows the sprite.
        std::fill(BackBuffer, BackBuffer + 64000, kBackground);
        PresentRect(0, 0, 319, 199);
        MakeSprite();
        InitPointer();
        Machine::ClearTrace();
    }
    void TearDown() override {
        for (Bitmap* b : {&PointerSprite, &PointerSaveUnder}) Release(b->Block, b->Size);
        CloseGraphics();
        ResetPointer();
        MachineTest::TearDown();
    }
    // A transparent 16 x 16 square, as the start-up loads it (6 spare bytes).
    static void MakeSprite() {
        const uint16_t size = 6 + kSide * kSide + 6;
        PointerSprite = {Allocate(size), size};
        PointerSaveUnder = {Allocate(size), size};
        uint8_t* b = PointerSprite.Block;
        // Three 16-bit words, low byte first: 0, 16 and 16.
        b[0] = 0, b[1] = 0, b[2] = kSide, b[3] = 0, b[4] = kSide, b[5] = 0;
        std::fill(b + 6, b + size, kSpriteColour);
        PointerWidth = kSide;
        PointerHeight = kSide;
    }
    static void Keys(const std::string& keys) {
        for (char c : keys) Machine::MachineInput().Key(Machine::KeystrokeForCharacter(c));
    }
    static uint8_t Screen(int x, int y) { return Machine::VideoMemory()[y * 320 + x]; }
};

// A key moves by 8 and is clamped before the next one: from x = 3, "446" goes to 0, 0 and 8, while
// clamping once at the end would give 0. The 'x' in "2x2" moves nothing.
TEST_F(PointerTest, KeypadMovesInEightsClampedAfterEachKey) {
    Start(false);
    const struct {
        int16_t x, y;
        const char* keys;
        int16_t toX, toY;
    } cases[] = {{3, 50, "4", 0, 50},     {315, 50, "6", 319, 50}, {10, 4, "8", 10, 0},
                 {10, 195, "2", 10, 199}, {3, 3, "446", 8, 3},     {100, 100, "2x2", 100, 116}};
    for (const auto& c : cases) {
        PointerX = c.x;
        PointerY = c.y;
        Keys(c.keys);
        PollPointer();
        EXPECT_EQ(PointerX, c.toX) << c.keys;
        EXPECT_EQ(PointerY, c.toY) << c.keys;
    }
}

TEST_F(PointerTest, SeveralKeysInOnePollAreAllApplied) {
    Start(false);
    PointerX = PointerY = 100;
    ShowPointer();
    Keys("6666");
    PollPointer();
    // 100 + 4 * 8 = 132, so the old square, columns 100 to 115, and the new one do not overlap.
    EXPECT_EQ(PointerX, 132);
    EXPECT_EQ(Screen(100, 100), kBackground);  // the old place is restored
    EXPECT_EQ(Screen(132, 100), kSpriteColour);
    EXPECT_EQ(Screen(131, 100), kBackground);
}

TEST_F(PointerTest, KeyClicksAndLettersAreLostWhileWaiting) {
    Start(false);
    ShowPointer();
    Keys("ab 7");
    PollPointer();
    EXPECT_FALSE(KeyAvailable());
    EXPECT_TRUE(PointerClicked());
    EXPECT_FALSE(PointerClicked());
    Keys("\r");
    PollPointer();
    // The poll has already emptied the key queue, so the flush must also drop a click that the
    // poll noted.
    FlushInput();
    EXPECT_FALSE(PointerClicked());
}

TEST_F(PointerTest, SeveralMousePressesAreOneClick) {
    Start(true);
    EXPECT_TRUE(MousePresent);
    Machine::MachineInput().Press();
    Machine::MachineInput().Press();
    Machine::MachineInput().Press();
    EXPECT_TRUE(PointerClicked());
    EXPECT_FALSE(PointerClicked());
}

TEST_F(PointerTest, AClickIsTakenWhereItWasMadeNotWhereTheMouseWentAfter) {
    Start(true);
    ShowPointer();
    Machine::MachineInput().PointerAt(62, 19);
    Machine::MachineInput().Press();
    Machine::MachineInput().PointerAt(250, 150);
    // This poll gets the motion only up to the unread press, 62,19; the poll after the click is
    // taken brings the rest.
    PollPointer();
    ASSERT_TRUE(PointerClicked());
    EXPECT_EQ(PointerX, 62);
    EXPECT_EQ(PointerY, 19);
    PollPointer();
    EXPECT_EQ(PointerX, 250);
}

TEST_F(PointerTest, NearTheEdgesTheSpriteIsClippedAndTheRectangleStops) {
    Start(true);
    // From here only 8 of the sprite's 16 columns and rows fit on the screen.
    Machine::MachineInput().PointerAt(312, 192);
    ShowPointer();
    PollPointer();
    EXPECT_EQ(Screen(319, 199), kSpriteColour);
    EXPECT_EQ(Screen(311, 191), kBackground);
    HidePointer();
    EXPECT_EQ(Screen(319, 199), kBackground);
    EXPECT_EQ(BackBuffer[199 * 320 + 319], kBackground);
}

}  // namespace
