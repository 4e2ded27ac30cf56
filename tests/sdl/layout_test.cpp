#include "platform/sdl/layout.h"

#include <gtest/gtest.h>

namespace Machine::Sdl {
namespace {

struct FitCase {
    Size Output;
    bool SquarePixels;
    Rect Expected;
};

template <size_t N>
void ExpectFits(const FitCase (&cases)[N], Scaling scaling) {
    for (const FitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Output.Width << "x" << c.Output.Height
                                          << (c.SquarePixels ? " square" : " 4:3"));
        EXPECT_EQ(FitPicture(c.Output, c.SquarePixels, scaling), c.Expected);
    }
}

TEST(FitPicture, LargestWholeScaleCentredInBlack) {
    const FitCase cases[] = {
        // 4:3: 320 x 240 units per scale step.
        {{960, 720}, false, {0, 0, 960, 720}},
        {{1280, 1024}, false, {0, 32, 1280, 960}},
        {{1920, 1080}, false, {320, 60, 1280, 960}},
        {{1279, 959}, false, {159, 119, 960, 720}},
        {{320, 240}, false, {0, 0, 320, 240}},
        // Square pixels: 320 x 200 per step.
        {{1920, 1080}, true, {160, 40, 1600, 1000}},
        {{1000, 1000}, true, {20, 200, 960, 600}},
        {{320, 200}, true, {0, 0, 320, 200}},
        // Too small for scale 1: the largest fit that keeps the aspect.
        {{160, 120}, false, {0, 0, 160, 120}},
        {{300, 100}, false, {83, 0, 133, 100}},
        {{200, 300}, true, {0, 87, 200, 125}},
    };
    ExpectFits(cases, Scaling::Whole);
}

TEST(FitPicture, FillsWhereTheWholeScaleLeavesMoreThanASixth) {
    const FitCase cases[] = {
        // A phone upright (1170 wide): 3x would leave 210 of 1170 unused.
        {{1170, 1668}, false, {0, 395, 1170, 877}},
        // A tablet lying beside the pad: 5x leaves 216 of 1816, kept whole.
        {{1816, 1640}, false, {108, 220, 1600, 1200}},
        // Exactly five sixths stays whole, one pixel more fills.
        {{1152, 864}, false, {96, 72, 960, 720}},
        {{1153, 865}, false, {0, 0, 1153, 864}},
        // Limited by the height: the fit's width counts, not the output's.
        {{936, 700}, false, {1, 0, 933, 700}},
        {{1000, 1000}, true, {20, 200, 960, 600}},
        {{300, 100}, false, {83, 0, 133, 100}},
    };
    ExpectFits(cases, Scaling::Fill);
}

TEST(FitPicture, DegenerateOutputStillGivesAPixel) {
    EXPECT_EQ(FitPicture({0, 0}, false), (Rect{0, 0, 1, 1}));
}

TEST(SharpStage, WholeMultiplesCoveringThePicture) {
    // At a whole scale only rows are smoothed; at 5x (1600 x 1200) the 4:3
    // stretch is whole too. A filled picture is smoothed both ways.
    EXPECT_EQ(SharpStage({0, 0, 960, 720}), (Size{960, 800}));
    EXPECT_EQ(SharpStage({0, 0, 1600, 1200}), (Size{1600, 1200}));
    EXPECT_EQ(SharpStage({0, 0, 640, 400}), (Size{640, 400}));
    EXPECT_EQ(SharpStage({0, 0, 160, 120}), (Size{320, 200}));
    EXPECT_EQ(SharpStage({0, 395, 1170, 877}), (Size{1280, 1000}));
}

struct PixelCase {
    Point Output;
    Point Expected;
};

TEST(PicturePixel, MapsThroughScaleAndLetterbox) {
    // 3x at 4:3 in a 1280 x 1024 output: the picture starts at (160, 152),
    // each pixel 3 wide and 3.6 high.
    const Rect picture{160, 152, 960, 720};
    const PixelCase cases[] = {
        {{160, 152}, {0, 0}},
        {{162, 155}, {0, 0}},
        {{163, 156}, {1, 1}},
        {{1119, 871}, {319, 199}},
        {{640, 512}, {160, 100}},
        {{161, 869}, {0, 199}},
        // The border maps to the nearest edge pixel.
        {{0, 0}, {0, 0}},
        {{1279, 1023}, {319, 199}},
        {{100, 500}, {0, 96}},
        {{1200, 160}, {319, 2}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Output.X << "," << c.Output.Y);
        EXPECT_EQ(PicturePixel(picture, c.Output), c.Expected);
    }
}

TEST(PicturePixel, EveryPictureRowIsReachable) {
    const Rect picture = FitPicture({1280, 1024}, false);
    int expected = 0;
    for (int y = picture.Y; y < picture.Y + picture.Height; ++y) {
        const int row = PicturePixel(picture, {picture.X, y}).Y;
        ASSERT_TRUE(row == expected || row == expected + 1) << "at output row " << y;
        expected = row;
    }
    EXPECT_EQ(expected, 199);
}

TEST(Contains, RightAndBottomEdgesAreOutside) {
    const Rect picture{10, 20, 320, 240};
    EXPECT_TRUE(Contains(picture, {10, 20}));
    EXPECT_TRUE(Contains(picture, {329, 259}));
    EXPECT_FALSE(Contains(picture, {330, 100}));
    EXPECT_FALSE(Contains(picture, {100, 260}));
    EXPECT_FALSE(Contains(picture, {9, 100}));
}

TEST(InitialWindowSize, FillsMostOfTheDesktopAtAWholeScale) {
    EXPECT_EQ(InitialWindowSize({1920, 1050}, false), (Size{960, 720}));
    EXPECT_EQ(InitialWindowSize({1280, 1024}, false), (Size{960, 720}));
    EXPECT_EQ(InitialWindowSize({1920, 1050}, true), (Size{1280, 800}));
    EXPECT_EQ(InitialWindowSize({640, 480}, false), (Size{320, 240}));
    EXPECT_EQ(InitialWindowSize({300, 200}, false), (Size{320, 240}));
}

}  // namespace
}  // namespace Machine::Sdl
