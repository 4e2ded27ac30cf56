#include "games/grid.h"

#include <cassert>
#include <string>

#include "devices/pointer.h"
#include "devices/runtime/runtime.h"
#include "games/kit.h"
#include "graphics/screen.h"

GridTable SumGrid{};
int16_t GridColumns = 3;
int16_t GridRows = kGridRows;
int16_t FigureY = kFigureStartY;

namespace {

constexpr int16_t kNormalColumns = 3;
constexpr int16_t kExpertColumns = 4;
constexpr int16_t kHighestValue = 8;

// Boxes stand 40 pixels apart in a row and 35 in a column; the sums are set
// 6 pixels further right and down than the value cells would be.
constexpr int16_t kGridLeft = 58;
constexpr int16_t kGridTop = 16;
constexpr int16_t kCellWidth = 40;
constexpr int16_t kCellHeight = 35;
constexpr int16_t kSumOffset = 6;
constexpr int16_t kTextCentreX = kGridLeft + 19;
constexpr int16_t kTextTop = kGridTop + 10;
constexpr int16_t kFrameX = kGridLeft + 7;
constexpr int16_t kFrameY = kGridTop + 6;
// The climb wipes this band, where only the pole and the figure stand.
constexpr int16_t kClimbBandLeft = 4, kClimbBandTop = 15, kClimbBandRight = 55,
                  kClimbBandBottom = 180;
constexpr int16_t kGridBandLeft = 56;
constexpr int16_t kRatingCentreX = 160;
constexpr int16_t kRatingY = 80;
constexpr int16_t kClimbHeightRange = kFigureStartY - kFigureTopY;

struct GridResources {
    Bitmap* Box = nullptr;
    Bitmap* Frame = nullptr;
    Animation* Figure = nullptr;
};

GridResources resources;

void DrawGridEntry(int16_t column, int16_t row, int16_t entry, int16_t dx, int16_t dy) {
    const int16_t x = static_cast<int16_t>(kCellWidth * column + dx);
    const int16_t y = static_cast<int16_t>(kCellHeight * row + dy);
    DrawBitmap(GridBox(), static_cast<int16_t>(kGridLeft + x), static_cast<int16_t>(kGridTop + y));
    const std::string text = entry == 0 ? std::string("?") : NumberToText(entry);
    DrawString(CenteredLeft(static_cast<int16_t>(kTextCentreX + x), MainFont, text),
               static_cast<int16_t>(kTextTop + y), MainFont, text);
}

}  // namespace

void LoadGridResources() {
    resources.Box = &LoadSceneSprite("BOX.SPR");
    resources.Frame = &LoadSceneSprite("BORDER.SPR");
    resources.Figure = &LoadSceneAnimation("ZOTTEL2.ANM");
}

void StartBoard() {
    GridColumns = ExpertMode ? kExpertColumns : kNormalColumns;
    GridRows = kGridRows;
    SumGrid = GridTable{};
    FigureY = kFigureStartY;
}

void FillSumGrid(const LessonRules* lesson) {
    for (int16_t c = 0; c < GridColumns; ++c)
        for (int16_t r = 0; r < GridRows; ++r)
            SumGrid[c][r] = lesson ? RandomBetween(lesson->Low, lesson->High)
                                   : static_cast<int16_t>(RandomBelow(kHighestValue) + 1);
    for (int16_t r = 0; r < GridRows; ++r) {
        int16_t sum = 0;
        for (int16_t c = 0; c < GridColumns; ++c) sum = static_cast<int16_t>(sum + SumGrid[c][r]);
        SumGrid[GridColumns][r] = sum;
    }
    for (int16_t c = 0; c < GridColumns; ++c) {
        int16_t sum = 0;
        for (int16_t r = 0; r < GridRows; ++r) sum = static_cast<int16_t>(sum + SumGrid[c][r]);
        SumGrid[c][GridRows] = sum;
    }
}

int16_t SumCount() {
    return static_cast<int16_t>(GridRows + GridColumns);
}

void DrawSumGrid(const GridTable& grid, int16_t columns, int16_t rows) {
    for (int16_t c = 0; c <= columns; ++c) {
        for (int16_t r = 0; r <= rows; ++r) {
            const int16_t dx = c == columns ? kSumOffset : 0;
            const int16_t dy = r == rows ? kSumOffset : 0;
            if (dx != 0 && dy != 0) continue;
            DrawGridEntry(c, r, grid[c][r], dx, dy);
        }
    }
}

int16_t CountRightSums(const GridTable& grid, int16_t columns, int16_t rows) {
    int16_t right = 0;
    for (int16_t r = 0; r < rows; ++r) {
        int16_t sum = 0;
        for (int16_t c = 0; c < columns; ++c) sum = static_cast<int16_t>(sum + grid[c][r]);
        if (sum == grid[columns][r]) ++right;
    }
    for (int16_t c = 0; c < columns; ++c) {
        int16_t sum = 0;
        for (int16_t r = 0; r < rows; ++r) sum = static_cast<int16_t>(sum + grid[c][r]);
        if (sum == grid[c][rows]) ++right;
    }
    return right;
}

int16_t ClimbHeight(int16_t right, int16_t sums) {
    return static_cast<int16_t>(kFigureStartY - right * kClimbHeightRange / sums);
}

void ShowFirstBoardFrame() {
    LoadSceneBackground("BCKGRND2.PCX");
    DrawBackground();
    DrawAnimation(ClimbingFigure(), kFigureX, FigureY, AnimRestart);
    DrawSumGrid(SumGrid, GridColumns, GridRows);
    PresentFullScreen();
    FadeInScene();
}

bool PointerInValueArea() {
    return PointerX > kGridLeft && PointerY > kGridTop &&
           PointerX < kGridLeft + kCellWidth * GridColumns &&
           PointerY < kGridTop + kCellHeight * GridRows;
}

int16_t PointedColumn() {
    return static_cast<int16_t>((PointerX - kGridLeft) / kCellWidth);
}

int16_t PointedRow() {
    return static_cast<int16_t>((PointerY - kGridTop) / kCellHeight);
}

void MarkCell(int16_t column, int16_t row) {
    DrawBitmap(GridFrame(), static_cast<int16_t>(kFrameX + kCellWidth * column),
               static_cast<int16_t>(kFrameY + kCellHeight * row));
    PresentFullScreen();
}

void PresentBoard() {
    DrawSumGrid(SumGrid, GridColumns, GridRows);
    PresentRect(kGridBandLeft, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void PresentClimbBand() {
    PresentRect(kClimbBandLeft, kClimbBandTop, kClimbBandRight, kClimbBandBottom);
}

void ClimbTo(int16_t target) {
    do {
        if (FigureY < target) ++FigureY;
        if (FigureY > target) --FigureY;
        DrawBackground();
        DrawAnimation(ClimbingFigure(), kFigureX, FigureY, AnimStep);
        PresentClimbBand();
        WaitRetrace();
    } while (FigureY != target);
}

void DrawRatingWord(std::string_view word) {
    DrawString(CenteredLeft(kRatingCentreX, MainFont, word), kRatingY, MainFont, word);
}

void EndGridScene() {
    EndScene();
    resources = GridResources{};
}

void ResetGrid() {
    SumGrid = GridTable{};
    GridColumns = kNormalColumns;
    GridRows = kGridRows;
    FigureY = kFigureStartY;
    resources = GridResources{};
}

Bitmap& GridBox() {
    assert(resources.Box != nullptr);
    return *resources.Box;
}

Bitmap& GridFrame() {
    assert(resources.Frame != nullptr);
    return *resources.Frame;
}

Animation& ClimbingFigure() {
    assert(resources.Figure != nullptr);
    return *resources.Figure;
}
