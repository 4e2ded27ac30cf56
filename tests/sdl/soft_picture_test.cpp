#include "platform/sdl/soft_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Machine::Sdl {
namespace {

using Tap = SoftPicture::Tap;

// A screen whose every pixel differs from its neighbours in each channel.
std::vector<uint8_t> Screen() {
    std::vector<uint8_t> rgb(size_t{kPictureWidth} * kPictureHeight * 3);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            uint8_t* p = &rgb[(size_t{static_cast<size_t>(y)} * kPictureWidth + x) * 3];
            p[0] = static_cast<uint8_t>(x * 7 + y * 3);
            p[1] = static_cast<uint8_t>((x + y) % 2 ? 250 : 5);
            p[2] = static_cast<uint8_t>(y * 11);
        }
    return rgb;
}

const uint8_t* At(const SoftPicture& picture, int x, int y) {
    return picture.Rgba() + (static_cast<size_t>(y) * picture.OutputSize().Width + x) * 4;
}

const uint8_t* Source(const std::vector<uint8_t>& rgb, int x, int y) {
    return &rgb[(static_cast<size_t>(y) * kPictureWidth + x) * 3];
}

TEST(SoftPictureTaps, AsATextureUnitSamplesTheSharpStage) {
    // Whole scale: each output pixel shows one pixel.
    const std::vector<Tap> whole = SoftPicture::Taps(960, 320, 960);
    for (int i = 0; i < 960; ++i) EXPECT_EQ(whole[i], (Tap{uint16_t(i / 3), uint16_t(i / 3), 0}));
    // 3x at 4:3: 720 rows from a stage of 800 (four texels a row). Row 3 is
    // sampled at texel 3.389, between the stage's rows 3 and 4, that is
    // between picture rows 0 and 1, 0.389 of the way (100 / 256).
    const std::vector<Tap> tall = SoftPicture::Taps(720, 200, 800);
    EXPECT_EQ(tall[0], (Tap{0, 0, 0}));
    EXPECT_EQ(tall[2], (Tap{0, 0, 0}));
    EXPECT_EQ(tall[3], (Tap{0, 1, 100}));
    EXPECT_EQ(tall[4], (Tap{1, 1, 0}));
    EXPECT_EQ(tall[719], (Tap{199, 199, 0}));
    // Smaller than the picture: every output pixel between two pixels, the
    // edges clamped.
    const std::vector<Tap> small = SoftPicture::Taps(133, 320, 320);
    EXPECT_EQ(small.front().First, 0);
    EXPECT_EQ(small.back().Second, 319);
    for (size_t i = 1; i < small.size(); ++i) EXPECT_GE(small[i].First, small[i - 1].First);
    EXPECT_TRUE(SoftPicture::Taps(0, 320, 320).empty());
}

struct DrawCase {
    Size Output;
    bool SquarePixels;
};

TEST(SoftPicture, ShowsEachPixelAtItsPlaceWithABlackBorder) {
    const std::vector<uint8_t> rgb = Screen();
    const DrawCase cases[] = {
        {{1280, 1024}, false}, {{1920, 1080}, true}, {{1045, 784}, false}, {{300, 100}, false}};
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Output.Width << "x" << c.Output.Height);
        const Rect picture = FitPicture(c.Output, c.SquarePixels);
        SoftPicture soft;
        soft.Layout(c.Output, picture);
        soft.Draw(rgb.data());
        ASSERT_EQ(soft.OutputSize(), c.Output);
        const bool whole = picture.Width >= kPictureWidth;
        for (int y = 0; y < c.Output.Height; ++y)
            for (int x = 0; x < c.Output.Width; ++x) {
                const uint8_t* shown = At(soft, x, y);
                ASSERT_EQ(shown[3], 255);
                if (!Contains(picture, {x, y})) {
                    ASSERT_EQ(shown[0] | shown[1] | shown[2], 0) << x << "," << y;
                    continue;
                }
                const Point p = PicturePixel(picture, {x, y});
                const uint8_t* source = Source(rgb, p.X, p.Y);
                // A pixel's middle shows it exactly; at a whole scale only
                // the rows where 4:3 stretches by a fraction blend, and then
                // only with the pixel above or below.
                const bool middle = PicturePixel(picture, {x - 1, y - 1}) == p &&
                                    PicturePixel(picture, {x + 1, y + 1}) == p;
                if (middle) {
                    ASSERT_TRUE(std::equal(source, source + 3, shown)) << x << "," << y;
                } else if (whole) {
                    const uint8_t* above = Source(rgb, p.X, std::max(p.Y - 1, 0));
                    const uint8_t* below = Source(rgb, p.X, std::min(p.Y + 1, kPictureHeight - 1));
                    for (int k = 0; k < 3; ++k) {
                        const int low = std::min({above[k], source[k], below[k]});
                        const int high = std::max({above[k], source[k], below[k]});
                        ASSERT_TRUE(shown[k] >= low && shown[k] <= high) << x << "," << y;
                    }
                }
            }
    }
}

TEST(SoftPicture, AHalfwayBlendIsTheMeanRoundedOnce) {
    // Two rows shown as three: the middle one halfway between them.
    const std::vector<Tap> rows = SoftPicture::Taps(3, 2, 2);
    EXPECT_EQ(rows[1], (Tap{0, 1, 128}));
    std::vector<uint8_t> rgb(size_t{kPictureWidth} * kPictureHeight * 3, 0);
    rgb[0] = 255;  // pixel (0, 0) red, its neighbours black
    SoftPicture soft;
    // The 320 x 200 picture shown at 320 x 300: every other row halfway.
    soft.Layout({320, 300}, {0, 0, 320, 300});
    soft.Draw(rgb.data());
    EXPECT_EQ(At(soft, 0, 0)[0], 255);
    EXPECT_EQ(At(soft, 0, 1)[0], 128);
    EXPECT_EQ(At(soft, 0, 2)[0], 0);
    EXPECT_EQ(At(soft, 1, 1)[0], 0);
}

TEST(SoftPicture, ARectangleOutsideTheOutputDrawsNothing) {
    const std::vector<uint8_t> rgb(size_t{kPictureWidth} * kPictureHeight * 3, 200);
    SoftPicture soft;
    soft.Layout({320, 200}, {10, 0, 320, 200});
    soft.Draw(rgb.data());
    for (int x = 0; x < 320; ++x) EXPECT_EQ(At(soft, x, 0)[0], 0);
}

}  // namespace
}  // namespace Machine::Sdl
