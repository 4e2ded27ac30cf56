// Game 4: six tasks of two fractions joined by "+", "-" or "*". The child
// types the result, two places of numerator and two of denominator. A right
// answer drops a nut into the figure's paws and onto the pile at the left; a
// wrong one drops it beside him, shows the result and knocks him out under
// ringing bells. A rating word ends the scene.
#include "games/game4.h"

#include <array>
#include <numeric>
#include <utility>

#include "devices/runtime/runtime.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "graphics/screen.h"
#include "graphics/texts.h"

namespace {

constexpr int16_t kTasks = 6;
constexpr int16_t kFigureStartX = 320;
constexpr int16_t kFigureY = 140;
constexpr int16_t kFirstTargetX = 200;
constexpr int16_t kTargetStep = 20;
constexpr int16_t kStepPixels = 4;
constexpr int16_t kPileX = 10;
constexpr int16_t kPileY = 140;

// The task board: two fractions, the answer and, after a wrong one, the
// right result, on the numerator row, the bar row and the denominator row.
constexpr int16_t kFirstFractionX = 90;
constexpr int16_t kSecondFractionX = 119;
constexpr int16_t kAnswerX = 150;
constexpr int16_t kResultX = 210;
constexpr int16_t kBarsX = 88;
constexpr int16_t kNumeratorY = 60;
constexpr int16_t kBarsY = 70;
constexpr int16_t kDenominatorY = 80;
constexpr char kOperators[] = {'+', '-', '*'};

constexpr int16_t kNutStartY = -19;
constexpr int16_t kNutFallPixels = 4;
constexpr int16_t kNutInPawsX = 12;
constexpr int16_t kNutBesideX = 48;
// A nut for the figure vanishes into his paws; one beside him stops on the
// ground higher up.
constexpr int16_t kNutInPawsY = kFigureY - 14;
constexpr int16_t kNutBesideY = kFigureY - 30;
constexpr int16_t kKnockedOutY = 148;
constexpr int16_t kBellsX = 40;
constexpr int16_t kBellsY = 120;
constexpr int16_t kKnockedOutFrames = 20;

// This scene's idle pass waits longer than the kit's, and a key cuts it short.
constexpr uint16_t kFractionIdleTicks = 5;

constexpr int16_t kRatingCentreX = 170;
constexpr int16_t kRatingY = 120;

constexpr char kUntyped[] = "??";

struct Game4State {
    Animation* Figure = nullptr;
    Animation* Nuts = nullptr;
    Bitmap* KnockedOut = nullptr;
    Animation* Bells = nullptr;
    int16_t Tasks = 0;
    int16_t Right = 0;
    int16_t FigureX = kFigureStartX;
    int16_t TargetX = kFirstTargetX;
    FractionTask Task;
    std::string Numerator = kUntyped;
    std::string Denominator = kUntyped;
};

Game4State scene;

void DrawPile(int16_t nuts) {
    if (nuts > 0)
        DrawAnimation(*scene.Nuts, kPileX, kPileY, static_cast<int16_t>(AnimSelect + nuts));
}

void DrawFigure(int16_t command) {
    DrawAnimation(*scene.Figure, scene.FigureX, kFigureY, command);
}

void DrawNut(int16_t dx, int16_t y) {
    DrawAnimation(*scene.Nuts, static_cast<int16_t>(scene.FigureX + dx), y, AnimRestart);
}

void DrawFractionTask(bool withSolution) {
    const FractionTask& task = scene.Task;
    const Fraction result = FractionResult(task);
    std::string bars = std::string("_") + kOperators[task.Op] + "_=/";
    if (withSolution) bars += "  =/";
    DrawString(kFirstFractionX, kNumeratorY, MainFont, NumberToText(task.P));
    DrawString(kSecondFractionX, kNumeratorY, MainFont, NumberToText(task.R));
    DrawString(kAnswerX, kNumeratorY, MainFont, scene.Numerator);
    if (withSolution) DrawString(kResultX, kNumeratorY, MainFont, NumberToText(result.Numerator));
    DrawString(kBarsX, kBarsY, MainFont, bars);
    DrawString(kFirstFractionX, kDenominatorY, MainFont, NumberToText(task.Q));
    DrawString(kSecondFractionX, kDenominatorY, MainFont, NumberToText(task.S));
    DrawString(kAnswerX, kDenominatorY, MainFont, scene.Denominator);
    if (withSolution)
        DrawString(kResultX, kDenominatorY, MainFont, NumberToText(result.Denominator));
}

// The task as a line: 3/4+1/2.
std::string FractionTaskText(const FractionTask& task) {
    return NumberToText(task.P) + "/" + NumberToText(task.Q) + kOperators[task.Op] +
           NumberToText(task.R) + "/" + NumberToText(task.S);
}

void StartScene() {
    StartSceneSong("Zottel4.CMF");
    scene = Game4State{};
    scene.Figure = &LoadSceneAnimation("ZOTTEL3.ANM");
    scene.Nuts = &LoadSceneAnimation("NUTS.ANM");
    scene.KnockedOut = &LoadSceneSprite("KOZOTT.SPR");
    scene.Bells = &LoadSceneAnimation("BELLS.ANM");
    LoadSceneFont("FONT2.FNT", 0);
    LoadSceneBackground("BCKGRND3.PCX");
    DrawBackground();
    PresentFullScreen();
    FadeInScene();
    SeedRandom();
    DiscardWaitingKeys();
    RestartClock();
}

void WalkIn() {
    while (scene.FigureX > scene.TargetX) {
        BeginFrame();
        scene.FigureX = static_cast<int16_t>(scene.FigureX - kStepPixels);
        DrawBackground();
        DrawFigure(AnimStep);
        DrawPile(scene.Right);
        DrawClock();
        PresentRect(0, 120, 319, 199);
        EndFrame(2);
    }
}

// The board above the figure; he stays on the screen as he was.
void ShowTask() {
    DrawBackground();
    DrawFractionTask(false);
    DrawClock();
    PresentRect(0, 0, 319, 139);
}

// TickCount = 0, then wait until it reaches ticks or a key comes. A look for
// a key right after another one rests until the next tick, while one right
// after a tick wait costs nothing; so the looks are spaced by tick waits, and
// the look that starts the next pass adds no tick of its own.
void WaitTicksOrKey(uint16_t ticks) {
    TickCount = 0;
    while (TickCount < ticks && !KeyAvailable()) WaitUntilTick(static_cast<int16_t>(TickCount + 1));
}

// In timed mode a polling pass without a key waits up to 5 ticks, less when
// a key comes, and counts as idle either way.
void WaitFractionIdle() {
    WaitTicksOrKey(kFractionIdleTicks);
}

// The first "?" of the numerator, or of the denominator once the numerator
// has none left.
char& NextPlace() {
    std::string& text =
        scene.Numerator.find('?') != std::string::npos ? scene.Numerator : scene.Denominator;
    return text[text.find('?')];
}

bool PlacesLeft() {
    return (scene.Numerator + scene.Denominator).find('?') != std::string::npos;
}

// Keys typed ahead of a place (while the board was redrawn, the figure
// walked or a nut fell) are thrown away before it is waited for.
void EnterFraction() {
    do {
        DiscardWaitingKeys();
        uint8_t key = 0;
        do {
            key = PollEntryKey(ClockPass::Step, WaitFractionIdle);
            if (EntryTimedOut()) return;
        } while (!IsDigitKey(key) && key != ' ');
        NextPlace() = static_cast<char>(key);
        ShowTask();
    } while (PlacesLeft());
}

// Frames of one tick until the nut passes stopY; the pile shows nuts. Returns
// where the nut came to rest.
int16_t DropNut(int16_t dx, int16_t pile, int16_t stopY) {
    int16_t nutY = kNutStartY;
    do {
        nutY = static_cast<int16_t>(nutY + kNutFallPixels);
        BeginFrame();
        DrawBackground();
        DrawFractionTask(false);
        DrawPile(pile);
        DrawFigure(AnimRestart);
        if (nutY < kNutInPawsY) DrawNut(dx, nutY);
        DrawClock();
        PresentFullScreen();
        EndFrame(1);
    } while (nutY < stopY);
    return nutY;
}

void ShowSolution(int16_t nutY) {
    DrawBackground();
    DrawFractionTask(true);
    DrawPile(scene.Right);
    DrawFigure(AnimRestart);
    DrawNut(kNutBesideX, nutY);
    DrawClock();
    PresentFullScreen();
}

// The board and the result stay on the screen above the bells.
void LieKnockedOut() {
    for (int16_t frame = 0; frame < kKnockedOutFrames; ++frame) {
        BeginFrame();
        DrawBackground();
        DrawBitmap(*scene.KnockedOut, scene.FigureX, kKnockedOutY);
        DrawAnimation(*scene.Bells, static_cast<int16_t>(scene.FigureX + kBellsX), kBellsY,
                      AnimStep);
        DrawPile(scene.Right);
        DrawClock();
        PresentRect(0, 120, 319, 199);
        EndFrame(2);
    }
}

// Leaves the back buffer holding the background, the pile and the clock,
// which the rating word is written over.
void ShowPile() {
    DrawBackground();
    DrawPile(scene.Right);
    DrawClock();
    PresentRect(0, 140, 50, 199);
}

void PlayTask() {
    WalkIn();
    scene.Task = MakeFractionTask();
    scene.Numerator = kUntyped;
    scene.Denominator = kUntyped;
    ShowTask();
    ReportTask(FractionTaskText(scene.Task));
    StartEntryClock();
    EnterFraction();
    const bool right = IsRightFraction(scene.Task, scene.Numerator, scene.Denominator);
    ReportAnswer(scene.Numerator + "/" + scene.Denominator, right);
    if (right) ++scene.Right;
    ++scene.Tasks;
    PlayAnswerSound(right);
    if (right) {
        DropNut(kNutInPawsX, static_cast<int16_t>(scene.Right - 1), kNutInPawsY);
    } else {
        ShowSolution(DropNut(kNutBesideX, scene.Right, kNutBesideY));
        LieKnockedOut();
    }
    ShowPile();
    scene.TargetX = static_cast<int16_t>(scene.TargetX - kTargetStep);
}

// The last task stays on the screen above the word.
void ShowRating() {
    ReportRating(FractionRatingWord(scene.Right));
    const std::string_view word = Translate(FractionRatingWord(scene.Right));
    DrawString(CenteredLeft(kRatingCentreX, MainFont, word), kRatingY, MainFont, word);
    PresentRect(0, 120, 319, 140);
    DiscardWaitingKeys();
    NextKey();
}

// The value of two typed places: a space adds nothing.
int ReadPlaces(std::string_view text) {
    int value = 0;
    for (char c : text)
        if (c != ' ') value = value * 10 + (c - '0');
    return value;
}

}  // namespace

namespace {

// The task with the greater fraction first, as the scene shows it.
void PutGreaterFirst(FractionTask& task) {
    if (task.P * task.S < task.R * task.Q) {
        std::swap(task.P, task.R);
        std::swap(task.Q, task.S);
    }
}

// Whether the result can be typed in the answer's two places over two.
bool CanBeTyped(const FractionTask& task) {
    const Fraction result = FractionResult(task);
    const int16_t common = std::gcd(result.Numerator, result.Denominator);
    const int16_t divisor = common > 1 ? common : int16_t{1};
    return result.Numerator / divisor <= kLessonLargest &&
           result.Denominator / divisor <= kLessonLargest;
}

// Calls take(task) for each task of op the rules allow, in a fixed order,
// until it returns true; returns how many it was called for.
template <typename Take>
int16_t ForEachFraction(const LessonRules& rules, int16_t op, Take take) {
    int16_t count = 0;
    const auto fraction = [&rules](int16_t p, int16_t q) {
        return rules.InRange(p) && rules.IsChosen(q) && !(rules.Proper && p >= q);
    };
    for (int16_t p = 1; p <= 9; ++p)
        for (int16_t q = 1; q <= 9; ++q)
            for (int16_t r = 1; r <= 9; ++r)
                for (int16_t s = 1; s <= 9; ++s) {
                    if (!fraction(p, q) || !fraction(r, s)) continue;
                    FractionTask task{p, q, r, s, op};
                    PutGreaterFirst(task);
                    if (!CanBeTyped(task)) continue;
                    ++count;
                    if (take(task)) return count;
                }
    return count;
}

// With a lesson: an operation of it that has a task, then one of its tasks.
bool DrawLessonFraction(const LessonRules& rules, FractionTask& drawn) {
    std::array<int16_t, 3> ops{};
    int16_t opCount = 0;
    for (int16_t op = 0; op < 3; ++op)
        if ((rules.Operations >> op & 1) != 0 &&
            ForEachFraction(rules, op, [](const FractionTask&) { return true; }) > 0)
            ops[opCount++] = op;
    if (opCount == 0) return false;
    const int16_t op = ops[RandomBelow(opCount)];
    int16_t n = RandomBelow(ForEachFraction(rules, op, [](const FractionTask&) { return false; }));
    ForEachFraction(rules, op, [&](const FractionTask& task) {
        drawn = task;
        return n-- == 0;
    });
    return true;
}

}  // namespace

FractionTask MakeFractionTask() {
    FractionTask task;
    if (const LessonRules* rules = LessonFor(4, ExpertMode);
        rules && DrawLessonFraction(*rules, task))
        return task;
    const int16_t n = ExpertMode ? 8 : 4;
    task.P = static_cast<int16_t>(RandomBelow(n) + 1);
    task.R = static_cast<int16_t>(RandomBelow(n) + 1);
    task.Q = static_cast<int16_t>(RandomBelow(n) + 1);
    task.S = static_cast<int16_t>(RandomBelow(n) + 1);
    PutGreaterFirst(task);
    task.Op = RandomBelow(3);
    return task;
}

Fraction FractionResult(const FractionTask& task) {
    const auto denominator = static_cast<int16_t>(task.Q * task.S);
    switch (task.Op) {
        case 0:
            return {static_cast<int16_t>(task.P * task.S + task.R * task.Q), denominator};
        case 1:
            return {static_cast<int16_t>(task.P * task.S - task.R * task.Q), denominator};
        default:
            return {static_cast<int16_t>(task.P * task.R), denominator};
    }
}

// Any fraction of the same value is right, reduced or not. A place left as
// "?" would read as the digit 15; such an answer is simply wrong instead, so
// that an untouched "??" over "??" is never taken for 1.
bool IsRightFraction(const FractionTask& task, std::string_view numerator,
                     std::string_view denominator) {
    if (numerator.find('?') != std::string_view::npos ||
        denominator.find('?') != std::string_view::npos)
        return false;
    const int num = ReadPlaces(numerator);
    int den = ReadPlaces(denominator);
    if (den == 0) den = 1;
    const Fraction result = FractionResult(task);
    return num * result.Denominator == den * result.Numerator;
}

std::string_view FractionRatingWord(int16_t right) {
    if (right >= kTasks) return "Super";
    if (right >= 4) return "Gut";
    return "Geht so";
}

const FractionTask& CurrentFractionTask() {
    return scene.Task;
}

const std::string& FractionNumeratorText() {
    return scene.Numerator;
}

const std::string& FractionDenominatorText() {
    return scene.Denominator;
}

int16_t FractionRightCount() {
    return scene.Right;
}

void ResetGame4() {
    scene = Game4State{};
}

void RunGame4() {
    StartScene();
    while (scene.Tasks < kTasks) PlayTask();
    ShowRating();
    EndScene();
    scene.Figure = nullptr;
    scene.Nuts = nullptr;
    scene.KnockedOut = nullptr;
    scene.Bells = nullptr;
}
