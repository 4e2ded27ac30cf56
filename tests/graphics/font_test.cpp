#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

class FontTest : public GraphicsTest {
protected:
    void TearDown() override {
        FreeFont(font_);
        GraphicsTest::TearDown();
    }
    // A 7-wide A, a 6-wide B, no space.
    void LoadAB(int16_t mode = 0) {
        WriteResource("AB.FNT", FontFile({{'A', 7, 5, 0x41}, {'B', 6, 9, 0x42}}));
        ASSERT_TRUE(LoadFont(font_, "ab.fnt", mode));
    }
    Font font_;
};

TEST_F(FontTest, WidthsAddTwoPerGlyphAndNinePerMissingCode) {
    LoadAB();
    struct {
        std::string Text;
        int16_t Width;
    } cases[] = {{"", 0}, {"A", 9}, {"AB", 17}, {"A B", 26}, {"  ", 18}, {"\xff", 9}};
    for (const auto& c : cases) EXPECT_EQ(StringWidth(font_, c.Text), c.Width) << c.Text;
}

TEST_F(FontTest, DrawStringPlacesGlyphsSideBySide) {
    LoadAB();
    FillBackBuffer(0xEE);
    DrawString(10, 20, font_, "AB");
    EXPECT_EQ(Pixel(10, 20), 0xEE);  // the A's colour-0 corner, mode 0
    EXPECT_EQ(Pixel(11, 20), 0x41);
    EXPECT_EQ(Pixel(16, 24), 0x41);
    EXPECT_EQ(Pixel(17, 20), 0xEE);
    EXPECT_EQ(Pixel(19, 20), 0xEE);  // the B's corner
    EXPECT_EQ(Pixel(20, 20), 0x42);
    EXPECT_EQ(Pixel(24, 28), 0x42);
    EXPECT_EQ(Pixel(25, 20), 0xEE);
}

TEST_F(FontTest, OpaqueGlyphsPaintTheirColourZero) {
    LoadAB(kOpaque);
    FillBackBuffer(0xEE);
    DrawString(10, 20, font_, "A");
    EXPECT_EQ(Pixel(10, 20), 0);
    EXPECT_EQ(BitmapMode(font_.Glyphs['A']), kOpaque);
}

TEST_F(FontTest, LoadRecordsNameFirstHeightAndLastGlyphPerCode) {
    WriteResource("F.FNT", FontFile({{'x', 3, 4, 1}, {'y', 2, 12, 2}, {'x', 5, 1, 3}}));
    ASSERT_TRUE(LoadFont(font_, "F.FNT", 0));
    EXPECT_EQ(font_.Name, "F.FNT");
    EXPECT_EQ(font_.Height, 4);
    EXPECT_EQ(BitmapWidth(font_.Glyphs['x']), 5);
    EXPECT_EQ(BitmapHeight(font_.Glyphs['y']), 12);
    EXPECT_EQ(font_.Glyphs['z'].Block, nullptr);
}

TEST_F(FontTest, EmptyFontKeepsTheHeight) {
    LoadAB();
    FreeFont(font_);
    WriteResource("EMPTY.FNT", FontFile({}));
    ASSERT_TRUE(LoadFont(font_, "EMPTY.FNT", 0));
    EXPECT_EQ(font_.Height, 5);
    EXPECT_EQ(StringWidth(font_, "AB"), 18);
}

TEST_F(FontTest, WrongMagicLeavesTheFontAsItWas) {
    LoadAB();
    WriteResource("BAD.FNT", FontFile({{'C', 3, 3, 1}}, "KQFFFONT0101"));
    EXPECT_FALSE(LoadFont(font_, "BAD.FNT", 0));
    EXPECT_EQ(font_.Name, "ab.fnt");
    EXPECT_EQ(StringWidth(font_, "AB"), 17);
}

TEST_F(FontTest, FreeFontLeavesNineEveryCharacterAndNothingDrawn) {
    LoadAB();
    uint32_t loaded = FreeMemoryTotal();
    FreeFont(font_);
    EXPECT_GT(FreeMemoryTotal(), loaded);
    EXPECT_EQ(StringWidth(font_, "AB A"), 36);
    FillBackBuffer(0xEE);
    DrawString(10, 20, font_, "AB");
    EXPECT_EQ(std::count(BackBuffer, BackBuffer + kScreenPixels, 0xEE), kScreenPixels);
    FreeFont(font_);
}

TEST_F(FontTest, ReloadingASlotGivesItsOldGlyphsBack) {
    LoadAB();
    uint32_t once = FreeMemoryTotal();
    LoadAB();
    EXPECT_EQ(FreeMemoryTotal(), once);
}

TEST_F(FontTest, TooLittleMemoryFailsWithEveryGlyphReleased) {
    WriteResource("BIG.FNT", FontFile({{'a', 4, 4, 1}, {'b', 200, 200, 2}}));
    uint32_t before = FreeMemoryTotal();
    std::vector<std::pair<uint8_t*, uint16_t>> filler;
    while (LargestFreeBlock() >= 40006) filler.push_back({Allocate(40000), 40000});
    uint32_t filled = FreeMemoryTotal();
    EXPECT_FALSE(LoadFont(font_, "BIG.FNT", 0));
    EXPECT_EQ(font_.Name, "BIG.FNT");
    EXPECT_EQ(font_.Glyphs['a'].Block, nullptr);
    EXPECT_EQ(FreeMemoryTotal(), filled);
    for (auto& [block, size] : filler) Release(block, size);
    EXPECT_EQ(FreeMemoryTotal(), before);
}

}  // namespace
