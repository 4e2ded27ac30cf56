// Game 2: six tasks, each three numbers and an equation pattern of "?". The
// child types the three numbers into the pattern in an order that makes the
// equation true; every right answer pushes the stone on, and after six right
// answers it drops out of the picture. There is no rating word.
#include "games/game2.h"

#include "devices/runtime/runtime.h"
#include "games/entry.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "games/push.h"
#include "graphics/screen.h"

namespace {

constexpr int16_t kNumbersLineY = 60;
constexpr int16_t kPatternY = 90;
constexpr int16_t kTransparentFont = 0;
constexpr char kOperators[] = {'+', '-', '*'};

ThreeNumberTask task;

std::string Places(int16_t n) {
    return n >= 10 ? "??" : "?";
}

std::string EquationText(const std::string& a, int16_t op, const std::string& b,
                         const std::string& c) {
    return a + kOperators[op] + b + "=" + c;
}

// Numbers line orders by the drawn k: a b c, b c a, c b a.
std::string NumbersLine(const ThreeNumberTask& given, int16_t k) {
    const std::string a = NumberToText(given.A), b = NumberToText(given.B),
                      c = NumberToText(given.C);
    if (k == 1) return b + " " + c + " " + a;
    if (k == 2) return c + " " + b + " " + a;
    return a + " " + b + " " + c;
}

void DrawTaskFrame() {
    DrawBackground();
    DrawStringCentered(kPushTextX, kPatternY, MainFont, task.Pattern);
    DrawStringCentered(kPushTextX, kNumbersLineY, MainFont, task.NumbersLine);
    DrawPushFigures(AnimRedraw, AnimRedraw);
    DrawClock();
    PresentFullScreen();
}

// The digits fill the pattern from the left, and the same digits the slots
// of a, b and c in turn, so a number can only go into a place of its length.
void EnterDigits() {
    StartEntryClock();
    while (task.Pattern.find('?') != std::string::npos) {
        const uint8_t key = WaitForDigit(ClockPass::StepThenRedraw);
        if (key == 0) return;
        const char digit = static_cast<char>(key);
        FillFirstPlace(task.Pattern, digit);
        if (!FillFirstPlace(task.SlotA, digit) && !FillFirstPlace(task.SlotB, digit))
            FillFirstPlace(task.SlotC, digit);
        DrawTaskFrame();
    }
}

bool TypedEquationIsRight() {
    return IsRightEquation(task, TextToNumber(task.SlotA), TextToNumber(task.SlotB),
                           TextToNumber(task.SlotC));
}

void StartScene() {
    StartSceneSong("Zottel8.CMF");
    SeedRandom();
    BeginPushScene();
    LoadSceneFont("FONT2.FNT", kTransparentFont);
    LoadSceneBackground("BCKGRND4.PCX");
    DrawBackground();
    PresentFullScreen();
    RestartClock();
}

void PlayTask(int16_t number) {
    // The picture fades in with no figure on it; the figure pushes the stone in.
    if (number == 1) FadeInScene();
    WalkToTarget();
    task = MakeThreeNumberTask();
    DrawTaskFrame();
    ReportTask(task.NumbersLine + ": " + task.Pattern);
    EnterDigits();
    ReportAnswer(task.Pattern, TypedEquationIsRight());
    JudgePushAnswer(TypedEquationIsRight(), task.Solution, kNumbersLineY);
}

}  // namespace

ThreeNumberTask MakeThreeNumberTask() {
    ThreeNumberTask made;
    const LessonRules* rules = LessonFor(2, ExpertMode);
    LessonEquation drawn;
    if (rules && DrawLessonEquation(*rules, true, 0, drawn)) {
        made.A = drawn.A;
        made.B = drawn.B;
        made.C = drawn.C;
        made.Op = drawn.Op;
    } else {
        made.A = static_cast<int16_t>(RandomBelow(8) + 1);
        made.B = static_cast<int16_t>(RandomBelow(8) + 1);
        made.C = static_cast<int16_t>(RandomBelow(8) + 1);
        made.Op = RandomBelow(ExpertMode ? 3 : 2);
        if (made.Op == 0) made.C = static_cast<int16_t>(made.A + made.B);
        if (made.Op == 1) made.A = static_cast<int16_t>(made.C + made.B);
        if (made.Op == 2) made.C = static_cast<int16_t>(made.A * made.B);
    }
    made.SlotA = Places(made.A);
    made.SlotB = Places(made.B);
    made.SlotC = Places(made.C);
    made.Pattern = EquationText(made.SlotA, made.Op, made.SlotB, made.SlotC);
    made.Solution =
        EquationText(NumberToText(made.A), made.Op, NumberToText(made.B), NumberToText(made.C));
    made.NumbersLine = NumbersLine(made, RandomBelow(3));
    return made;
}

bool IsRightEquation(const ThreeNumberTask& given, int16_t va, int16_t vb, int16_t vc) {
    int16_t result = 0;
    if (given.Op == 0) result = static_cast<int16_t>(va + vb);
    if (given.Op == 1) result = static_cast<int16_t>(va - vb);
    if (given.Op == 2) result = static_cast<int16_t>(va * vb);
    const auto isGiven = [&given](int16_t v) {
        return v == given.A || v == given.B || v == given.C;
    };
    return result == vc && isGiven(va) && isGiven(vb) && isGiven(vc);
}

const ThreeNumberTask& CurrentThreeNumberTask() {
    return task;
}

void ResetGame2() {
    task = ThreeNumberTask{};
}

void RunGame2() {
    StartScene();
    for (int16_t number = 1; number <= kPushTasks; ++number) PlayTask(number);
    WalkToTarget();
    DropStoneIfAllRight();
    EndScene();
}
