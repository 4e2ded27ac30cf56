// Game 3: a sum grid with a few numbers missing. The child clicks a "?" and
// types its digit; the figure climbs the pole as sums come right. When no
// number is missing the rating is shown, and if a sum is wrong the figure
// falls off and the bells ring over him.
#include "games/game3.h"

#include "devices/pointer.h"
#include "devices/runtime/runtime.h"
#include "games/grid.h"
#include "games/kit.h"
#include "graphics/screen.h"
#include "graphics/texts.h"

namespace {

constexpr int16_t kFallPixels = 4;
// The fall ends once the figure's top has passed this row: on the ground.
constexpr int16_t kGroundY = 140;
constexpr int16_t kBellsAbove = 20;
constexpr int16_t kBellsTicks = 2;
constexpr int16_t kBellsBandLeft = 4, kBellsBandTop = 100, kBellsBandRight = 55;

struct Game3State {
    Bitmap* Falling = nullptr;
    Animation* Bells = nullptr;
    int16_t Right = 0;
};

Game3State scene;
// The board before its numbers were taken out: what each "?" stood for.
GridTable fullGrid{};

// A row of the board as its sum: 3+?+4=12.
std::string RowText(int16_t row) {
    std::string text;
    for (int16_t c = 0; c < GridColumns; ++c) {
        if (c > 0) text += '+';
        text += SumGrid[c][row] == 0 ? "?" : NumberToText(SumGrid[c][row]);
    }
    return text + "=" + NumberToText(SumGrid[GridColumns][row]);
}

bool AnyCellMissing() {
    for (int16_t c = 0; c < GridColumns; ++c)
        for (int16_t r = 0; r < GridRows; ++r)
            if (SumGrid[c][r] == 0) return true;
    return false;
}

void CountSums() {
    scene.Right = CountRightSums(SumGrid, GridColumns, GridRows);
}

void StartScene() {
    StartSceneSong("Zottel5.CMF");
    LoadSceneFont("FONT2.FNT", 0);
    scene = Game3State{};
    LoadGridResources();
    scene.Falling = &LoadSceneSprite("FALLZOTT.SPR");
    scene.Bells = &LoadSceneAnimation("BELLS.ANM");
    StartBoard();
    SeedRandom();
    MakeMissingNumberGrid();
    // Rows and columns without a missing number lift the figure at once.
    CountSums();
    FigureY = ClimbHeight(scene.Right, SumCount());
    ShowFirstBoardFrame();
}

// Only a missing number takes a digit, and the wait for it cannot be left
// without one: what has been typed stays.
void FillCell(int16_t column, int16_t row) {
    if (SumGrid[column][row] != 0) return;
    MarkCell(column, row);
    ReportTask(RowText(row));
    DiscardWaitingKeys();
    uint8_t key = 0;
    do {
        key = NextKey();
    } while (key < '1' || key > '9');
    SumGrid[column][row] = static_cast<int16_t>(key - '0');
    ReportBoardAnswer(std::string(1, static_cast<char>(key)),
                      SumGrid[column][row] == fullGrid[column][row]);
}

// A click beside the value cells leaves the pointer shown; the second
// ShowPointer then simply draws it again where it is.
void PlayPass() {
    DrawSumGrid(SumGrid, GridColumns, GridRows);
    ShowPointer();
    WaitForPointerClick();
    if (PointerInValueArea()) {
        HidePointer();
        FillCell(PointedColumn(), PointedRow());
    }
    PresentBoard();
    ShowPointer();
    CountSums();
    ClimbTo(ClimbHeight(scene.Right, SumCount()));
}

void Fall() {
    do {
        FigureY = static_cast<int16_t>(FigureY + kFallPixels);
        DrawBackground();
        DrawBitmap(*scene.Falling, kFigureX, FigureY);
        PresentClimbBand();
        WaitRetrace();
    } while (FigureY <= kGroundY);
}

void RingBells() {
    BeginFrame();
    DrawBackground();
    DrawBitmap(*scene.Falling, kFigureX, FigureY);
    DrawAnimation(*scene.Bells, kFigureX, static_cast<int16_t>(FigureY - kBellsAbove), AnimStep);
    PresentRect(kBellsBandLeft, kBellsBandTop, kBellsBandRight, kScreenHeight - 1);
    EndFrame(kBellsTicks);
}

// The grid is not drawn again: the word stands alone on the board.
void ShowEnding() {
    HidePointer();
    DiscardWaitingKeys();
    DrawBackground();
    ReportRating(GridRatingWord(scene.Right, SumCount()));
    DrawRatingWord(Translate(GridRatingWord(scene.Right, SumCount())));
    const bool allRight = scene.Right == SumCount();
    if (allRight)
        DrawAnimation(ClimbingFigure(), kFigureX, FigureY, AnimRedraw);
    else
        DrawBitmap(*scene.Falling, kFigureX, FigureY);
    PresentFullScreen();
    if (!allRight) Fall();
    do {
        if (!allRight) RingBells();
    } while (!TakeWaitingKey());
}

}  // namespace

void MakeMissingNumberGrid() {
    FillSumGrid(LessonFor(3, ExpertMode));
    fullGrid = SumGrid;
    for (int16_t blank = 0; blank < GridColumns; ++blank) {
        const int16_t c = RandomBelow(GridColumns);
        const int16_t r = RandomBelow(GridRows);
        SumGrid[c][r] = 0;
    }
}

std::string_view GridRatingWord(int16_t right, int16_t sums) {
    std::string_view word = "Super";
    if (right < sums) word = "Gut";
    if (right < sums - 3) word = "Geht so";
    return word;
}

int16_t Game3RightSums() {
    return scene.Right;
}

void ResetGame3() {
    scene = Game3State{};
    fullGrid = GridTable{};
}

void RunGame3() {
    StartScene();
    do {
        PlayPass();
    } while (AnyCellMissing());
    ShowEnding();
    EndGridScene();
    scene.Falling = nullptr;
    scene.Bells = nullptr;
}
