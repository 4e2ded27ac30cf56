#include "games/push.h"

#include "games/entry.h"
#include "graphics/screen.h"

namespace {

constexpr int16_t kStepPixels = 4;
constexpr int16_t kWalkTicks = 2;
constexpr int16_t kBlinkFrames = 30;
constexpr int16_t kBlinkTicks = 2;
// On the 27th blinking frame the figure gives up: position 15 of its program.
constexpr int16_t kGiveUpFrame = 27;
constexpr int16_t kGiveUpCommand = AnimSelect + 15;
// The falling stone is drawn 14 pixels below the figure's line (28 below its
// place during play) and 8 pixels lower each tick, until that line is past 230.
constexpr int16_t kFallStoneDY = 14;
constexpr int16_t kFallStep = 8;
constexpr int16_t kFallEndY = 230;
constexpr int16_t kFallTicks = 1;

struct PushState {
    Animation* Figure = nullptr;
    Animation* Stone = nullptr;
    int16_t X = kPushStartX;
    int16_t TargetX = kPushFirstTargetX;
    int16_t Right = 0;
};

PushState push;

int16_t Add(int16_t value, int16_t delta) {
    return static_cast<int16_t>(value + delta);
}

void DrawStone(int16_t y, int16_t command) {
    DrawAnimation(*push.Stone, Add(push.X, kStoneDX), y, command);
}

void CountRightAnswer() {
    push.Right = Add(push.Right, 1);
    PlayAnswerSound(true);
    push.TargetX = Add(push.TargetX, kPushPerRightAnswer);
}

// The figure pushes on the spot (the stone stays as it is) while the
// solution shows on the frames whose number has bit 1 set.
void BlinkSolution(std::string_view solution, int16_t solutionY) {
    for (int16_t j = 1; j <= kBlinkFrames; ++j) {
        BeginFrame();
        DrawBackground();
        if ((j & 2) != 0) DrawStringCentered(kPushTextX, solutionY, MainFont, solution);
        DrawPushFigures(j == kGiveUpFrame ? kGiveUpCommand : AnimStep, AnimRedraw);
        DrawClock();
        PresentFullScreen();
        EndFrame(kBlinkTicks);
    }
}

}  // namespace

void BeginPushScene() {
    push = PushState{};
    push.Figure = &LoadSceneAnimation("PUSHZOTT.ANM");
    push.Stone = &LoadSceneAnimation("STONE.ANM");
}

void DrawPushFigures(int16_t figureCommand, int16_t stoneCommand) {
    DrawAnimation(*push.Figure, push.X, kPushFigureY, figureCommand);
    DrawStone(Add(kPushFigureY, kStoneDY), stoneCommand);
}

void WalkToTarget() {
    while (push.X < push.TargetX) {
        push.X = Add(push.X, kStepPixels);
        BeginFrame();
        DrawBackground();
        DrawPushFigures(AnimStep, AnimStep);
        DrawClock();
        PresentRect(0, Add(kPushFigureY, kStoneDY), kScreenWidth - 1, kScreenHeight - 1);
        EndFrame(kWalkTicks);
    }
}

void JudgePushAnswer(bool right, std::string_view solution, int16_t solutionY) {
    if (right) {
        CountRightAnswer();
        return;
    }
    PlayAnswerSound(false);
    BlinkSolution(solution, solutionY);
}

void DropStoneIfAllRight() {
    if (push.Right != kPushTasks) return;
    int16_t s = kPushFigureY;
    do {
        BeginFrame();
        DrawBackground();
        DrawAnimation(*push.Figure, push.X, kPushFigureY, AnimRedraw);
        DrawStone(Add(s, kFallStoneDY), AnimRedraw);
        DrawClock();
        PresentRect(0, Add(s, -kFallStoneDY), kScreenWidth - 1, kScreenHeight - 1);
        EndFrame(kFallTicks);
        s = Add(s, kFallStep);
    } while (s <= kFallEndY);
}

bool FillFirstPlace(std::string& text, char digit) {
    const size_t at = text.find('?');
    if (at == std::string::npos) return false;
    text[at] = digit;
    return true;
}

int16_t PushFigureX() {
    return push.X;
}

int16_t PushRightCount() {
    return push.Right;
}

void ResetPush() {
    push = PushState{};
}
