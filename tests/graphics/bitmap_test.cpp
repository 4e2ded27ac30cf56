#include <gtest/gtest.h>

#include <string>

#include "graphics_fixture.h"

namespace {

constexpr uint8_t kGround = 0xEE;

struct ClipCase {
    const char* Name;
    int16_t X, Y;
    // Expected visible part: source columns/rows and where they land.
    int FirstColumn, LastColumn, FirstRow, LastRow;
};

// A failing case prints as its name.
void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << c.Name;
}

// Draws a 10 x 10 numbered opaque bitmap and compares the whole back buffer
// with the expected placement: a wrong edge shows anywhere on the frame.
class ClipTest : public GraphicsTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, DrawsExactlyTheVisiblePart) {
    const ClipCase c = GetParam();
    std::vector<uint8_t> pixels = NumberedPixels(10, 10);
    FillBackBuffer(kGround);
    DrawBitmap(MakeBitmap(10, 10, kOpaque, pixels), c.X, c.Y);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            int column = x - c.X;
            int row = y - c.Y;
            bool inside = column >= c.FirstColumn && column <= c.LastColumn && row >= c.FirstRow &&
                          row <= c.LastRow;
            uint8_t expected = inside ? pixels[static_cast<size_t>(row * 10 + column)] : kGround;
            ASSERT_EQ(Pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// A last column or row below the first means nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Edges, ClipTest,
    ::testing::Values(ClipCase{"Inside", 0, 0, 0, 9, 0, 9},
                      ClipCase{"CutLeftAndTop", -4, -3, 4, 9, 3, 9},
                      ClipCase{"CutRightAndBottom", 315, 195, 0, 4, 0, 4},
                      ClipCase{"LastColumnAtTheLeft", -9, 0, 9, 9, 0, 9},
                      ClipCase{"LastRowAtTheTop", 0, -9, 0, 9, 9, 9},
                      ClipCase{"FirstPixelAtTheBottomRight", 319, 199, 0, 0, 0, 0},
                      ClipCase{"JustOffTheLeft", -10, 0, 1, 0, 1, 0},
                      ClipCase{"JustOffTheTop", 0, -10, 1, 0, 1, 0},
                      ClipCase{"JustOffTheRight", 320, 0, 1, 0, 1, 0},
                      ClipCase{"JustOffTheBottom", 0, 200, 1, 0, 1, 0},
                      ClipCase{"FarBeforeTheFrame", -32768, -32768, 1, 0, 1, 0},
                      ClipCase{"FarPastTheRight", 32767, 5, 1, 0, 1, 0}),
    [](const auto& test) { return std::string(test.param.Name); });

using BitmapTest = GraphicsTest;

TEST_F(BitmapTest, FullScreenOpaqueReplacesTheBackBuffer) {
    std::vector<uint8_t> pixels = NumberedPixels(320, 200);
    FillBackBuffer(kGround);
    DrawBitmap(MakeBitmap(320, 200, kOpaque, pixels), 0, 0);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), BackBuffer));
}

TEST_F(BitmapTest, ColourZeroIsTransparentUnlessOpaque) {
    const std::vector<uint8_t> pixels = {0, 5, 0, 6};
    for (int16_t mode : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{-1}}) {
        FillBackBuffer(kGround);
        DrawBitmap(MakeBitmap(2, 2, mode, pixels), 10, 10);
        uint8_t hidden = mode == kOpaque ? 0 : kGround;
        EXPECT_EQ(Pixel(10, 10), hidden) << "mode " << mode;
        EXPECT_EQ(Pixel(11, 10), 5);
        EXPECT_EQ(Pixel(10, 11), hidden);
        EXPECT_EQ(Pixel(11, 11), 6);
    }
}

// Odd and even widths, at odd and even places, clipped and not, against a
// plain byte-by-byte copy.
TEST_F(BitmapTest, OpaqueRowsMatchAByteByByteCopy) {
    for (uint16_t width : std::vector<uint16_t>{1, 2, 3, 7, 8, 33}) {
        std::vector<uint8_t> pixels = NumberedPixels(width, 3);
        for (int16_t x : std::vector<int16_t>{-2, 0, 1, 300, 317}) {
            FillBackBuffer(kGround);
            std::vector<uint8_t> expected(BackBuffer, BackBuffer + kScreenPixels);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < width; ++column) {
                    int at = x + column;
                    if (at >= 0 && at < kScreenWidth) {
                        expected[static_cast<size_t>((4 + row) * 320 + at)] =
                            pixels[static_cast<size_t>(row * width + column)];
                    }
                }
            }
            DrawBitmap(MakeBitmap(width, 3, kOpaque, pixels), x, 4);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), BackBuffer))
                << "width " << width << " at " << x;
        }
    }
}

TEST_F(BitmapTest, NarrowerWindowClipsAndInvertedWindowRejects) {
    std::vector<uint8_t> pixels = NumberedPixels(10, 10);
    Bitmap bitmap = MakeBitmap(10, 10, kOpaque, pixels);
    ClipLeft = 20, ClipTop = 30, ClipRight = 25, ClipBottom = 32;
    FillBackBuffer(kGround);
    DrawBitmap(bitmap, 18, 28);
    EXPECT_EQ(Pixel(19, 30), kGround);
    EXPECT_EQ(Pixel(20, 30), pixels[2 * 10 + 2]);
    EXPECT_EQ(Pixel(24, 31), pixels[3 * 10 + 6]);
    EXPECT_EQ(Pixel(25, 31), kGround);
    EXPECT_EQ(Pixel(20, 32), kGround);

    ClipLeft = 30, ClipRight = 20;
    FillBackBuffer(kGround);
    DrawBitmap(bitmap, 18, 28);
    EXPECT_EQ(std::count(BackBuffer, BackBuffer + kScreenPixels, kGround), kScreenPixels);
}

TEST_F(BitmapTest, HeaderClaimingMoreThanItsBlockDrawsNothing) {
    Bitmap bitmap = MakeBitmap(4, 4, kOpaque, NumberedPixels(4, 4));
    bitmap.Size = 6 + 15;
    FillBackBuffer(kGround);
    DrawBitmap(bitmap, 0, 0);
    DrawBitmap(Bitmap{bitmap.Block, 5}, 0, 0);
    DrawBitmap(Bitmap{}, 0, 0);
    EXPECT_EQ(std::count(BackBuffer, BackBuffer + kScreenPixels, kGround), kScreenPixels);
    EXPECT_EQ(BitmapWidth(Bitmap{bitmap.Block, 5}), 0);
}

TEST_F(BitmapTest, ZeroSizedBitmapDrawsNothing) {
    FillBackBuffer(kGround);
    DrawBitmap(MakeBitmap(0, 5, kOpaque, {}), 0, 0);
    DrawBitmap(MakeBitmap(5, 0, kOpaque, {}), 0, 0);
    EXPECT_EQ(std::count(BackBuffer, BackBuffer + kScreenPixels, kGround), kScreenPixels);
}

struct CaptureCase {
    const char* Name;
    int16_t X, Y;
    int CopiedColumns, CopiedRows;
};

// A failing case prints as its name.
void PrintTo(const CaptureCase& c, std::ostream* out) {
    *out << c.Name;
}

class CaptureTest : public GraphicsTest, public ::testing::WithParamInterface<CaptureCase> {};

// The capture stores the requested header, copies what lies in the window,
// keeps the stale rest, and drawing it back restores exactly the captured
// pixels, even after the picture under it changed.
TEST_P(CaptureTest, CapturesTheVisiblePartAndRestoresIt) {
    const CaptureCase c = GetParam();
    std::vector<uint8_t> picture = NumberedPixels(320, 200);
    std::copy(picture.begin(), picture.end(), BackBuffer);
    constexpr uint8_t kStale = 0xAB;
    Bitmap saved = MakeBitmap(16, 16, 0, std::vector<uint8_t>(256, kStale));

    CaptureBitmap(saved, c.X, c.Y, 16, 16, kOpaque);
    EXPECT_EQ(BitmapMode(saved), kOpaque);
    EXPECT_EQ(BitmapWidth(saved), 16);
    EXPECT_EQ(BitmapHeight(saved), 16);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            bool copied = column < c.CopiedColumns && row < c.CopiedRows;
            uint8_t expected =
                copied ? picture[static_cast<size_t>((c.Y + row) * 320 + c.X + column)] : kStale;
            ASSERT_EQ(saved.Block[6 + row * 16 + column], expected) << column << "," << row;
        }
    }

    FillBackBuffer(kGround);
    DrawBitmap(saved, c.X, c.Y);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            bool restored =
                x >= c.X && x < c.X + c.CopiedColumns && y >= c.Y && y < c.Y + c.CopiedRows;
            ASSERT_EQ(Pixel(x, y), restored ? picture[static_cast<size_t>(y * 320 + x)] : kGround);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, CaptureTest,
                         ::testing::Values(CaptureCase{"Inside", 100, 50, 16, 16},
                                           CaptureCase{"CutAtTheRight", 315, 10, 5, 16},
                                           CaptureCase{"CutAtTheBottom", 0, 195, 16, 5},
                                           CaptureCase{"BottomRightPixel", 319, 199, 1, 1},
                                           CaptureCase{"AlongTheTop", 3, 0, 16, 16}),
                         [](const auto& test) { return std::string(test.param.Name); });

// Never done by the program, but a corner above and left of the frame must
// not read before the back buffer: the part inside lands where it belongs.
TEST_F(BitmapTest, CaptureAboveAndLeftOfTheFrameCopiesOnlyTheInside) {
    std::vector<uint8_t> picture = NumberedPixels(320, 200);
    std::copy(picture.begin(), picture.end(), BackBuffer);
    Bitmap saved = MakeBitmap(8, 8, 0, std::vector<uint8_t>(64, 0xAB));
    CaptureBitmap(saved, -4, -2, 8, 8, kOpaque);
    const uint8_t* stored = saved.Block + kBitmapHeaderBytes;
    EXPECT_EQ(stored[1 * 8 + 7], 0xAB);
    EXPECT_EQ(stored[2 * 8 + 3], 0xAB);
    EXPECT_EQ(stored[2 * 8 + 4], picture[0]);
    EXPECT_EQ(stored[7 * 8 + 7], picture[5 * 320 + 3]);
}

TEST_F(BitmapTest, CaptureIntoTooSmallABlockWritesNothing) {
    Bitmap saved = MakeBitmap(4, 4, 0, std::vector<uint8_t>(16, 9));
    CaptureBitmap(saved, 0, 0, 5, 4, kOpaque);
    EXPECT_EQ(BitmapMode(saved), 0);
    EXPECT_EQ(BitmapWidth(saved), 4);
    EXPECT_EQ(saved.Block[6], 9);
}

TEST_F(BitmapTest, CaptureOfNothingStillWritesTheHeader) {
    Bitmap saved = MakeBitmap(4, 4, 0, std::vector<uint8_t>(16, 9));
    CaptureBitmap(saved, 10, 10, 0, 4, 7);
    EXPECT_EQ(BitmapMode(saved), 7);
    EXPECT_EQ(BitmapWidth(saved), 0);
    EXPECT_EQ(BitmapHeight(saved), 4);
    EXPECT_EQ(saved.Block[6], 9);
}

}  // namespace
