#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

class PcxTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        image_ = MakeBitmap(320, 200, 0, std::vector<uint8_t>(kScreenPixels, 0xEE));
        palette_.assign(kPaletteBytes, 0xEE);
    }
    Bitmap image_;
    std::vector<uint8_t> palette_;
    const uint8_t* Pixels() const { return image_.Block + kBitmapHeaderBytes; }
};

TEST_F(PcxTest, LiteralPictureDecodesByteForByteWithItsPalette) {
    WriteResource("P.PCX", PcxFile(LiteralCodes(), RampPalette()));
    uint32_t before = FreeMemoryTotal();
    ASSERT_TRUE(LoadPcx("p.pcx", image_, palette_.data()));
    EXPECT_EQ(FreeMemoryTotal(), before);
    EXPECT_EQ(BitmapMode(image_), kOpaque);
    EXPECT_EQ(BitmapWidth(image_), 320);
    EXPECT_EQ(BitmapHeight(image_), 200);
    std::vector<uint8_t> codes = LiteralCodes();
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), Pixels()));
    for (size_t i = 0; i < kPaletteBytes; ++i) ASSERT_EQ(palette_[i], (i & 0xFF) >> 2) << i;
}

TEST_F(PcxTest, RunsAndPaletteShift) {
    // 197 7: five of colour 7; 192 9: nothing; 193 200: one of colour 200;
    // then one run of 63 repeated to cut at the last pixel.
    std::vector<uint8_t> codes = {197, 7, 192, 9, 193, 200, 3};
    for (int i = 0; i < 1016; ++i) codes.insert(codes.end(), {255, 4});
    std::vector<uint8_t> palette(kPaletteBytes, 0);
    palette[0] = 255, palette[1] = 128, palette[2] = 3;
    WriteResource("R.PCX", PcxFile(codes, palette));
    ASSERT_TRUE(LoadPcx("R.PCX", image_, palette_.data()));
    const uint8_t* pixels = Pixels();
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8),
              (std::vector<uint8_t>{7, 7, 7, 7, 7, 200, 3, 4}));
    EXPECT_EQ(std::count(pixels + 7, pixels + kScreenPixels, 4), kScreenPixels - 7);
    // 7 + 1016 x 63 = 64015 pixels of codes: the last run is cut at 64000
    // and the palette follows the run's two bytes.
    EXPECT_EQ(std::vector<uint8_t>(palette_.begin(), palette_.begin() + 3),
              (std::vector<uint8_t>{63, 32, 0}));
}

TEST_F(PcxTest, TooLittleMemoryChangesNothing) {
    WriteResource("P.PCX", PcxFile(LiteralCodes(), RampPalette()));
    std::vector<std::pair<uint8_t*, uint16_t>> filler;
    while (LargestFreeBlock() >= kPcxWorkBytes) filler.push_back({Allocate(32000), 32000});
    EXPECT_FALSE(LoadPcx("P.PCX", image_, palette_.data()));
    EXPECT_EQ(BitmapMode(image_), 0);
    EXPECT_EQ(Pixels()[100], 0xEE);
    EXPECT_EQ(palette_[5], 0xEE);
    for (auto& [block, size] : filler) Release(block, size);
}

TEST_F(PcxTest, TooSmallADestinationIsRefused) {
    WriteResource("P.PCX", PcxFile(LiteralCodes(), RampPalette()));
    Bitmap small = MakeBitmap(10, 10, 0, std::vector<uint8_t>(100, 0xEE));
    EXPECT_FALSE(LoadPcx("P.PCX", small, palette_.data()));
    EXPECT_EQ(BitmapWidth(small), 10);
}

}  // namespace
