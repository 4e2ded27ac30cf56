// Game 8: the sum grid with its numbers shuffled among the cells. The child
// marks one number and clicks another to exchange them; the figure climbs as
// sums come right, and once every sum fits the rating compares the child's
// exchanges with the shuffle's.
#include "games/game8.h"

#include <utility>

#include "devices/pointer.h"
#include "devices/runtime/runtime.h"
#include "games/grid.h"
#include "games/kit.h"
#include "graphics/texts.h"

namespace {

constexpr int16_t kShufflePass = 10;
constexpr int16_t kMostShuffles = 50;

struct Game8State {
    int16_t Shuffles = 0;
    int16_t Moves = 0;
    int16_t Right = 0;
};

Game8State scene;

void CountSums() {
    scene.Right = CountRightSums(SumGrid, GridColumns, GridRows);
}

void StartScene() {
    StartSceneSong("Zottel2.CMF");
    LoadSceneFont("FONT2.FNT", 0);
    LoadGridResources();
    StartBoard();
    scene = Game8State{};
    SeedRandom();
    FillSumGrid(LessonFor(8, ExpertMode));
    scene.Shuffles = ShuffleSumGrid();
    CountSums();
    FigureY = ClimbHeight(scene.Right, SumCount());
    ShowFirstBoardFrame();
    // The one task is the whole board, shuffled by that many exchanges.
    ReportTask(NumberToText(scene.Shuffles));
}

void ExchangeCells(int16_t c1, int16_t r1, int16_t c2, int16_t r2) {
    std::swap(SumGrid[c1][r1], SumGrid[c2][r2]);
}

// The first cell stays marked until a second click lands on a value cell;
// the same cell or an equal number still counts as a move.
void SwapWithPointer() {
    ++scene.Moves;
    HidePointer();
    const int16_t c1 = PointedColumn(), r1 = PointedRow();
    MarkCell(c1, r1);
    ShowPointer();
    do {
        PollPointer();
    } while (!PointerClicked() || !PointerInValueArea());
    ExchangeCells(c1, r1, PointedColumn(), PointedRow());
}

void PlayPass() {
    DrawSumGrid(SumGrid, GridColumns, GridRows);
    ShowPointer();
    WaitForPointerClick();
    if (PointerInValueArea()) SwapWithPointer();
    HidePointer();
    PresentBoard();
    ShowPointer();
    CountSums();
    ClimbTo(ClimbHeight(scene.Right, SumCount()));
}

// The figure stands at the top and takes one more step under the word.
void ShowEnding() {
    HidePointer();
    DiscardWaitingKeys();
    DrawBackground();
    ReportBoardAnswer(NumberToText(scene.Moves), true);
    ReportRating(SwapRatingWord(scene.Shuffles, scene.Moves));
    DrawRatingWord(Translate(SwapRatingWord(scene.Shuffles, scene.Moves)));
    DrawAnimation(ClimbingFigure(), kFigureX, FigureY, AnimStep);
    PresentFullScreen();
    while (!TakeWaitingKey()) {
    }
}

}  // namespace

int16_t ShuffleSumGrid() {
    int16_t shuffles = 0;
    int16_t right = 0;
    do {
        for (int16_t i = 0; i < kShufflePass; ++i) {
            const int16_t c1 = RandomBelow(GridColumns);
            const int16_t r1 = RandomBelow(GridRows);
            const int16_t c2 = RandomBelow(GridColumns);
            const int16_t r2 = RandomBelow(GridRows);
            ExchangeCells(c1, r1, c2, r2);
            ++shuffles;
        }
        right = CountRightSums(SumGrid, GridColumns, GridRows);
    } while (right != 0 && shuffles < kMostShuffles);
    return shuffles;
}

// Up to 9 moves beyond the shuffle rate "Gut" and more than 20 "Geht so";
// the band between could take either and takes "Geht so", so "Gut" ends
// where 10 extra moves begin.
std::string_view SwapRatingWord(int16_t shuffles, int16_t moves) {
    if (moves <= shuffles + 2) return "Super";
    if (moves < shuffles + 10) return "Gut";
    return "Geht so";
}

int16_t Game8ShuffleCount() {
    return scene.Shuffles;
}

int16_t Game8Moves() {
    return scene.Moves;
}

void ResetGame8() {
    scene = Game8State{};
}

void RunGame8() {
    StartScene();
    do {
        PlayPass();
    } while (scene.Right < SumCount());
    ShowEnding();
    EndGridScene();
}
