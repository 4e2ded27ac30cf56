#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

class AnimationTest : public GraphicsTest {
protected:
    void TearDown() override {
        for (Animation& animation : owned_) FreeAnimation(animation);
        GraphicsTest::TearDown();
    }

    Animation Make(const std::vector<uint8_t>& record) {
        Animation animation{Allocate(static_cast<uint16_t>(record.size())),
                            static_cast<uint16_t>(record.size())};
        std::copy(record.begin(), record.end(), animation.Block);
        owned_.push_back(animation);
        return animation;
    }

    // The colour of the square frame drawn at (x, y), 0 when none was.
    static int FrameAt(Animation& animation, int16_t command, int16_t x = 100, int16_t y = 50) {
        FillBackBuffer(0);
        DrawAnimation(animation, x, y, command);
        return Pixel(x, y);
    }

private:
    std::vector<Animation> owned_;
};

struct Call {
    int16_t Command;
    int Frame;
    AnimationState Saved;
};

void Play(Animation& animation, const std::vector<Call>& calls,
          int (*frameAt)(Animation&, int16_t, int16_t, int16_t)) {
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(frameAt(animation, calls[i].Command, 100, 50), calls[i].Frame) << "call " << i;
        EXPECT_EQ(StateOf(animation), calls[i].Saved) << "call " << i;
    }
}

TEST_F(AnimationTest, WorkedExampleLoopsTwiceThenHoldsTheLastFrame) {
    Animation animation = Make(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    Play(animation,
         {{AnimRestart, 1, {5, 2, 3, 3}},
          {AnimStep, 2, {6, 2, 3, 2}},
          {AnimStep, 3, {7, 2, 3, 1}},
          {AnimStep, 1, {5, 1, 3, 3}},
          {AnimStep, 2, {6, 1, 3, 2}},
          {AnimStep, 3, {7, 1, 3, 1}},
          {AnimStep, 1, {5, 0, 3, 3}},
          {AnimStep, 2, {6, 0, 3, 2}},
          {AnimStep, 3, {7, 0, 3, 1}},
          {AnimStep, 4, {8, 0, 3, 0}},
          {AnimStep, 4, {8, 0, 3, 0}}},
         FrameAt);
}

TEST_F(AnimationTest, SelectingPositionFourPlaysOnWithoutLoopBack) {
    Animation animation = Make(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    FrameAt(animation, AnimRestart);
    Play(animation,
         {{104, 1, {5, 0, 3, 3}},
          {AnimStep, 2, {6, 0, 3, 2}},
          {AnimStep, 3, {7, 0, 3, 1}},
          {AnimStep, 4, {8, 0, 3, 0}}},
         FrameAt);
}

TEST_F(AnimationTest, GotoCyclesAndSelectShowsTheChosenFrame) {
    Animation animation = Make(AnimationRecord({11, 12, 13, 3, 1}, SquareFrames(3)));
    std::vector<int> shown = {FrameAt(animation, AnimRestart)};
    for (int i = 0; i < 6; ++i) shown.push_back(FrameAt(animation, AnimStep));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(FrameAt(animation, 104), 3);
}

TEST_F(AnimationTest, ProgramStartingWithAFrame) {
    Animation animation = Make(AnimationRecord({11, 12}, SquareFrames(2)));
    EXPECT_EQ(FrameAt(animation, AnimRestart), 1);
    EXPECT_EQ(StateOf(animation).Position, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FrameAt(animation, AnimStep), 2);
}

TEST_F(AnimationTest, StepWithNoStepsLeftLoopsBackAtOnce) {
    Animation animation =
        Make(AnimationRecord({11, 12, 13}, SquareFrames(3), kOpaque, {2, 3, 1, 0}));
    EXPECT_EQ(FrameAt(animation, AnimStep), 1);
    EXPECT_EQ(StateOf(animation), (AnimationState{1, 2, 1, 0}));
}

TEST_F(AnimationTest, LoopThenFrameHoldsItForLoopCountPlusOneCalls) {
    Animation animation = Make(AnimationRecord({1, 2, 11, 12}, SquareFrames(2)));
    std::vector<int> shown = {FrameAt(animation, AnimRestart)};
    for (int i = 0; i < 4; ++i) shown.push_back(FrameAt(animation, AnimStep));
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 2}));
}

TEST_F(AnimationTest, RedrawCommandsChangeNothing) {
    Animation animation = Make(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    FrameAt(animation, AnimRestart);
    FrameAt(animation, AnimStep);
    const AnimationState before = StateOf(animation);
    for (int16_t command : std::vector<int16_t>{0, 3, 7, 100, 165, 200, -1}) {
        EXPECT_EQ(FrameAt(animation, command), 2) << command;
        EXPECT_EQ(StateOf(animation), before) << command;
    }
}

// Position 0 names no program byte; it plays from position 1.
TEST_F(AnimationTest, SelectingPositionZeroShowsTheFirstPosition) {
    Animation animation = Make(AnimationRecord({11, 12}, SquareFrames(2)));
    EXPECT_EQ(FrameAt(animation, AnimSelect), 1);
    EXPECT_EQ(StateOf(animation).Position, 1);
    EXPECT_EQ(FrameAt(animation, AnimSelect + 60), 2);
}

TEST_F(AnimationTest, FrameOffsetIsAddedAndClippedLikeABitmap) {
    Animation animation = Make(AnimationRecord({11}, {{4, 1, -5, 2, 9}}));
    FillBackBuffer(0);
    DrawAnimation(animation, 3, 10, AnimRestart);
    EXPECT_EQ(Pixel(0, 12), 9);
    EXPECT_EQ(Pixel(1, 12), 9);
    EXPECT_EQ(Pixel(2, 12), 0);
    EXPECT_EQ(Pixel(0, 10), 0);
}

TEST_F(AnimationTest, OffScreenFigureKeepsItsState) {
    Animation animation = Make(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    FrameAt(animation, AnimRestart);
    FrameAt(animation, AnimStep);
    const AnimationState before = StateOf(animation);
    DrawAnimation(animation, 400, 50, AnimStep);
    DrawAnimation(animation, -2, 50, AnimRestart);
    EXPECT_EQ(StateOf(animation), before);
    EXPECT_EQ(FrameAt(animation, AnimStep), 3);
}

TEST_F(AnimationTest, ModeDecidesWhetherColourZeroPaints) {
    std::vector<uint8_t> record = AnimationRecord({11}, {{2, 1, 0, 0, 0}}, 0);
    record[record.size() - 1] = 6;  // frame pixels: 0, 6
    for (int16_t mode : {int16_t{0}, kOpaque}) {
        record[0] = static_cast<uint8_t>(mode);
        Animation animation = Make(record);
        FillBackBuffer(0xEE);
        DrawAnimation(animation, 10, 10, AnimRestart);
        EXPECT_EQ(Pixel(10, 10), mode == kOpaque ? 0 : 0xEE);
        EXPECT_EQ(Pixel(11, 10), 6);
    }
}

// A select into an argument byte would read the rest as instructions; where
// that leaves the program, nothing is drawn and the state stays.
TEST_F(AnimationTest, SelectIntoAnArgumentThatLeadsNowhereDrawsNothing) {
    Animation animation = Make(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    FrameAt(animation, AnimRestart);
    const AnimationState before = StateOf(animation);
    EXPECT_EQ(FrameAt(animation, 103), 0);
    EXPECT_EQ(StateOf(animation), before);
}

}  // namespace
