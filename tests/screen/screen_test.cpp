#include "graphics/screen.h"

#include <cstring>
#include <numeric>

#include "devices/runtime/runtime.h"
#include "platform/platform.h"
#include "support/machine_fixture.h"

namespace {

class ScreenTest : public MachineTest {
protected:
    void SetUp() override {
        ResetScreen();
        StartMachine();
        InitGraphics(320, 200);
        for (int i = 0; i < 64000; ++i) BackBuffer[i] = static_cast<uint8_t>(i * 7 % 255 + 1);
        ClearVideo();
    }
    void TearDown() override {
        if (BackBuffer) CloseGraphics();
        ResetScreen();
        MachineTest::TearDown();
    }
    static void ClearVideo() {
        for (uint16_t i = 0; i < 64000; ++i) Machine::StoreVideoByte(i, 0);
    }
    static int CopiedBytes() {
        int n = 0;
        for (int i = 0; i < 64000; ++i) n += Machine::VideoMemory()[i] != 0;
        return n;
    }
};

TEST_F(ScreenTest, StartsWithBlackPaletteDefaultClipAndWideAccess) {
    EXPECT_EQ(Machine::VideoMode(), 0x13);
    const uint8_t* dac = Machine::Dac();
    EXPECT_TRUE(std::all_of(dac, dac + 768, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(ClipLeft, 0);
    EXPECT_EQ(ClipTop, 0);
    EXPECT_EQ(ClipRight, 320);
    EXPECT_EQ(ClipBottom, 200);
    EXPECT_EQ(BackBufferPitch, 320);
    EXPECT_TRUE(WideVideoAccess);
    // Entries 255 down to 1 are each written once, alone.
    const auto dacEvents = TraceEvents("dac");
    ASSERT_EQ(dacEvents.size(), 255u);
    EXPECT_EQ(dacEvents.front(), "dac 255 1");
    EXPECT_EQ(dacEvents.back(), "dac 1 1");
}

TEST_F(ScreenTest, PresentCopiesExactlyTheRectangle) {
    const struct {
        int16_t x1, y1, x2, y2;
        int bytes;
    } cases[] = {{5, 5, 4, 10, 0}, {5, 10, 5, 9, 0},        {7, 3, 7, 3, 1},
                 {1, 0, 3, 0, 3},  {0, 0, 319, 199, 64000}, {10, 20, 18, 29, 90}};
    for (bool wide : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " wide " +
                         std::to_string(wide));
            WideVideoAccess = wide;
            ClearVideo();
            PresentRect(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(CopiedBytes(), c.bytes);
            for (int y = c.y1; y <= c.y2; ++y)
                for (int x = c.x1; x <= c.x2; ++x)
                    ASSERT_EQ(Machine::VideoMemory()[y * 320 + x], BackBuffer[y * 320 + x]);
        }
    }
}

TEST_F(ScreenTest, PresentOutsideTheFrameWritesNothingOutsideIt) {
    PresentRect(300, 190, 340, 230);  // the last row stops at the frame's end
    PresentRect(-50, -1, 5, 0);       // the first row starts at the frame's start
    EXPECT_EQ(Machine::VideoMemory()[199 * 320 + 319], BackBuffer[199 * 320 + 319]);
    EXPECT_EQ(Machine::VideoMemory()[0], BackBuffer[0]);
    EXPECT_EQ(Machine::VideoMemory()[320 - 50], 0);
}

TEST_F(ScreenTest, TicksAdvanceAtTheTimerRateAndChainTheBiosHandler) {
    const uint32_t timeOfDay = Machine::TimeOfDayTicks();
    const uint64_t start = Machine::NowUs();
    WaitTicks(36);
    const double seconds = static_cast<double>(Machine::NowUs() - start) / 1e6;
    EXPECT_NEAR(seconds, 36 / 18.2065, 0.06);
    EXPECT_EQ(Machine::TimeOfDayTicks() - timeOfDay, 36u);
    TickCount = 65535;
    WaitUntilTick(0);  // signed: 65535 is -1
    EXPECT_EQ(TickCount, 0);
    CloseGraphics();
    const uint16_t frozen = TickCount;
    Machine::DelayMs(500);
    EXPECT_EQ(TickCount, frozen);
    EXPECT_GT(Machine::TimeOfDayTicks() - timeOfDay, 40u);
}

TEST_F(ScreenTest, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
    WaitRetrace();
    const uint64_t first = Machine::NowUs();
    EXPECT_TRUE(Machine::InPort(0x3DA) & 0x08);  // inside the retrace just begun
    WaitRetrace();                               // called during it: the next one
    const uint64_t second = Machine::NowUs();
    EXPECT_NEAR(static_cast<double>(second - first), 14268.0, 100.0);
}

class GraphicsStartTest : public MachineTest {
protected:
    void SetUp() override { ResetScreen(); }
};

TEST_F(GraphicsStartTest, RefusesOtherModesAndTooLittleMemory) {
    const struct {
        int16_t w, h;
        uint32_t heap;
        const char* message;
    } cases[] = {
        {320, 240, 100000, "stdout Unimplemented graphics mode ! Program aborted..."},
        {640, 480, 100000, "stdout Unimplemented graphics mode ! Program aborted..."},
        {320, 200, 63999, "stdout Sorry,not enougth memory ! Program aborted..."},
    };
    for (const auto& c : cases) {
        Machine::Options options = TestOptions();
        options.HeapBytes = c.heap;
        StartMachine(options);
        EXPECT_EQ(RunUntilEnd([&] { InitGraphics(c.w, c.h); }), 1);
        EXPECT_EQ(Machine::VideoMode(), 3);
        EXPECT_TRUE(TraceEvents("mode").empty());
        EXPECT_EQ(TraceEvents("stdout").back(), c.message);
        EXPECT_EQ(FreeMemoryTotal(), c.heap);
    }
}

}  // namespace
