// Game 1: ten equations with one number missing. The child types the missing
// digits; the figure walks along the line of marks, jumps, the equation is
// revealed and a mark "r" or "f" added; a rating word ends the scene.
#include "games/game1.h"

#include <utility>

#include "devices/runtime/runtime.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "graphics/screen.h"
#include "graphics/texts.h"

namespace {

constexpr int16_t kTasks = 10;
constexpr int16_t kFigureStartX = 8;
constexpr int16_t kFigureY = 104;
constexpr int16_t kStepPixels = 4;
constexpr int16_t kTopTextCentreX = 174;
constexpr int16_t kTopTextY = 56;
constexpr int16_t kMarksX = 68;
constexpr int16_t kMarksY = 124;
// The walk right ends this far past the start of the figure's path, measured
// by the width of the marks line.
constexpr int16_t kWalkRightReach = 60;
constexpr int16_t kJumpFrames = 40;
// The jump starts at position 15 of the figure's frame program.
constexpr int16_t kJumpCommand = AnimSelect + 15;
constexpr int16_t kOffScreenX = 320;
constexpr char kOperators[] = {'+', '-', '*', '/'};
// The widest equation the board holds: "45+9=54".
constexpr int16_t kBoardPlaces = 7;

struct Game1State {
    Animation* Figure = nullptr;
    int16_t FigureX = kFigureStartX;
    std::string Marks;
    int16_t Right = 0;
    EquationTask Task;
};

Game1State scene;

std::string EquationText(const std::string& a, int16_t op, const std::string& b,
                         const std::string& c) {
    return a + kOperators[op] + b + "=" + c;
}

int16_t BlankedValue(const EquationTask& task) {
    const int16_t numbers[] = {task.A, task.B, task.C};
    return numbers[task.Blank];
}

std::string PuzzleText(const EquationTask& task) {
    std::string numbers[] = {NumberToText(task.A), NumberToText(task.B), NumberToText(task.C)};
    numbers[task.Blank] = BlankedValue(task) >= 10 ? "??" : "?";
    return EquationText(numbers[0], task.Op, numbers[1], numbers[2]);
}

void DrawTopText(std::string_view text) {
    DrawString(CenteredLeft(kTopTextCentreX, MainFont, text), kTopTextY, MainFont, text);
}

// The full redraw every step of the scene uses.
void DrawScenePicture(std::string_view topText, int16_t figureCommand, bool withClock = true) {
    DrawBackground();
    DrawTopText(topText);
    DrawString(kMarksX, kMarksY, MainFont, scene.Marks);
    DrawAnimation(*scene.Figure, scene.FigureX, kFigureY, figureCommand);
    if (withClock) DrawClock();
}

int16_t MarksWidth() {
    return StringWidth(MainFont, scene.Marks);
}

void StartScene() {
    StartSceneSong("Zottel1.CMF");
    LoadSceneFont("FONT1.FNT", kOpaque);
    scene = Game1State{};
    scene.Figure = &LoadSceneAnimation("ZOTTEL.ANM");
    SeedRandom();
    LoadSceneBackground("BCKGRND1.PCX");
    DrawBackground();
    DrawAnimation(*scene.Figure, kFigureStartX, kFigureY, AnimRestart);
    PresentFullScreen();
    RestartClock();
    FadeInScene();
    TickCount = 0;
}

void ShowPuzzle() {
    DrawScenePicture(scene.Task.Puzzle, AnimRestart);
    PresentFullScreen();
}

// Digits go into the puzzle from the left until no "?" is left, or until a
// time-out, which leaves the rest of the question marks in place. The idle
// passes before each digit of a "??" add up: the count was reset once, when
// the task was shown.
void EnterDigits() {
    std::string& puzzle = scene.Task.Puzzle;
    while (puzzle.find('?') != std::string::npos) {
        DiscardWaitingKeys();
        const uint8_t key = WaitForDigit();
        if (key == 0) return;
        puzzle[puzzle.find('?')] = static_cast<char>(key);
        ShowPuzzle();
    }
}

void WalkRight() {
    const int16_t end = static_cast<int16_t>(MarksWidth() + kWalkRightReach);
    do {
        BeginFrame();
        DrawScenePicture(scene.Task.Puzzle, AnimStep);
        EndFrame(2);
        TickCount = 0;
        PresentRect(0, 120, 319, 180);
        scene.FigureX = static_cast<int16_t>(scene.FigureX + kStepPixels);
    } while (scene.FigureX < end);
}

void Jump() {
    for (int16_t j = 1; j <= kJumpFrames; ++j) {
        BeginFrame();
        DrawScenePicture(scene.Task.Puzzle, j == 1 ? kJumpCommand : AnimStep);
        EndFrame(1);
        TickCount = 0;
        PresentRect(0, 100, 319, 180);
    }
}

// Only the text band changes on screen: the marks and the figure are not
// drawn, so the back buffer holds just the background, the solution and the
// clock until the next full redraw.
void RevealSolution() {
    DrawBackground();
    DrawTopText(scene.Task.Solution);
    DrawClock();
    PresentRect(0, kTopTextY, 319, static_cast<int16_t>(kTopTextY + MainFont.Height + 5));
}

void JudgeAnswer() {
    const bool right = scene.Task.Puzzle == scene.Task.Solution;
    scene.Marks += right ? 'r' : 'f';
    if (right) ++scene.Right;
    PlayAnswerSound(right);
}

void WalkBack() {
    do {
        BeginFrame();
        DrawScenePicture(scene.Task.Solution, AnimStep);
        EndFrame(2);
        TickCount = 0;
        PresentRect(0, 100, 319, 180);
        scene.FigureX = static_cast<int16_t>(scene.FigureX - kStepPixels);
    } while (MarksWidth() < scene.FigureX);
}

void PlayTask() {
    scene.Task = MakeEquationTask();
    const std::string asked = scene.Task.Puzzle;
    ShowPuzzle();
    ReportTask(asked);
    StartEntryClock();
    EnterDigits();
    ReportAnswer(TypedPlaces(asked, scene.Task.Puzzle), scene.Task.Puzzle == scene.Task.Solution);
    WalkRight();
    Jump();
    RevealSolution();
    JudgeAnswer();
    if (static_cast<int16_t>(scene.Marks.size()) < kTasks) WalkBack();
}

// The rating stands while the figure walks off to the right, until a key.
void ShowRating() {
    ReportRating(RatingWord(scene.Right));
    const std::string_view word = Translate(RatingWord(scene.Right));
    DiscardWaitingKeys();
    do {
        BeginFrame();
        DrawScenePicture(word, AnimStep, false);
        EndFrame(2);
        TickCount = 0;
        PresentFullScreen();
        if (scene.FigureX < kOffScreenX)
            scene.FigureX = static_cast<int16_t>(scene.FigureX + kStepPixels);
    } while (!TakeWaitingKey());
}

// With a lesson: the equation from what it allows, then the blank.
bool MakeLessonTask(EquationTask& task) {
    const LessonRules* rules = LessonFor(1, ExpertMode);
    LessonEquation drawn;
    if (!rules || !DrawLessonEquation(*rules, false, kBoardPlaces, drawn)) return false;
    task.A = drawn.A;
    task.B = drawn.B;
    task.C = drawn.C;
    task.Op = drawn.Op;
    task.Blank = RandomBelow(3);
    return true;
}

void MakeTaskAsAlways(EquationTask& task) {
    task.A = static_cast<int16_t>(RandomBelow(8) + 1);
    task.B = static_cast<int16_t>(RandomBelow(8) + 1);
    task.C = static_cast<int16_t>(RandomBelow(8) + 1);
    task.Op = RandomBelow(ExpertMode ? 4 : 2);
    task.Blank = RandomBelow(3);
    switch (task.Op) {
        case 0:
            task.C = static_cast<int16_t>(task.A + task.B);
            break;
        case 1:
            if (task.B > task.A) std::swap(task.A, task.B);
            task.C = static_cast<int16_t>(task.A - task.B);
            break;
        case 2:
            task.C = static_cast<int16_t>(task.A * task.B);
            break;
        default:
            task.A = static_cast<int16_t>(task.B * task.C);
            break;
    }
}

}  // namespace

EquationTask MakeEquationTask() {
    EquationTask task;
    if (!MakeLessonTask(task)) MakeTaskAsAlways(task);
    task.Solution =
        EquationText(NumberToText(task.A), task.Op, NumberToText(task.B), NumberToText(task.C));
    task.Puzzle = PuzzleText(task);
    return task;
}

std::string BlankedNumber(const EquationTask& task) {
    return NumberToText(BlankedValue(task));
}

std::string_view RatingWord(int16_t right) {
    if (right >= kTasks) return "TOLL";
    if (right >= 6) return "MITTEL";
    return "NA JA";
}

const EquationTask& CurrentEquationTask() {
    return scene.Task;
}

const std::string& Game1Marks() {
    return scene.Marks;
}

void ResetGame1() {
    scene = Game1State{};
}

void RunGame1() {
    StartScene();
    while (static_cast<int16_t>(scene.Marks.size()) < kTasks) PlayTask();
    ShowRating();
    EndScene();
    scene.Figure = nullptr;
}
