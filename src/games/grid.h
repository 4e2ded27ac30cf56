// The sum grid of games 3 and 8 and the figure that climbs the pole beside
// it: small numbers with the sum of each row at its right end and the sum
// of each column below it, picked with the pointer; the more sums fit, the
// higher the figure stands.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "games/lesson.h"
#include "graphics/graphics.h"

constexpr int16_t kGridRows = 3;
constexpr int16_t kMaxGridColumns = 4;
constexpr int16_t kFigureX = 4;
// The figure's top with no sum right and with all right.
constexpr int16_t kFigureStartY = 80;
constexpr int16_t kFigureTopY = 15;

// Addressed [column][row]. Value cells (c < C, r < R) hold 1 to 8, or 0 for
// a missing number ("?"); column C holds the row sums, row R the column
// sums; the corner is never used.
using GridTable = std::array<std::array<int16_t, kGridRows + 1>, kMaxGridColumns + 1>;

// The board being played: the table, its value columns C (4 in ExpertMode,
// else 3) and rows R, and the climbing figure's current top.
extern GridTable SumGrid;
extern int16_t GridColumns, GridRows;
extern int16_t FigureY;

// BOX.SPR, BORDER.SPR and ZOTTEL2.ANM as scene resources, in this order.
void LoadGridResources();
// C and R from ExpertMode, an empty table, the figure at its start.
void StartBoard();
// The value cells 1 to 8 (or from a lesson's numbers) drawn column by
// column, then the row sums and the column sums.
void FillSumGrid(const LessonRules* lesson = nullptr);
// R + C.
int16_t SumCount();

// Every box with its number ("?" for 0) into the back buffer; presents
// nothing.
void DrawSumGrid(const GridTable& grid, int16_t columns, int16_t rows);
// How many row and column sums fit their cells; a missing cell counts as 0.
int16_t CountRightSums(const GridTable& grid, int16_t columns, int16_t rows);
// The figure's top for that many right sums: 80 for none, 15 for all.
int16_t ClimbHeight(int16_t right, int16_t sums);

// The background, the figure restarted at FigureY and the grid, presented
// while the palette is black, then the fade-in.
void ShowFirstBoardFrame();
// Strictly inside the value cells' rectangle; the sums lie outside it.
bool PointerInValueArea();
// The value cell under the pointer; only inside the value area.
int16_t PointedColumn();
int16_t PointedRow();
// The frame on a value cell, and the whole screen presented.
void MarkCell(int16_t column, int16_t row);
// DrawSumGrid of the board and the grid's band presented.
void PresentBoard();
// The band of the pole and the figure, (4, 15) to (55, 180).
void PresentClimbBand();
// Moves the figure one pixel per retrace until it stands at target, at
// least one step, so even a click that changes nothing advances its frame.
// Leaves the back buffer holding only the background and the figure.
void ClimbTo(int16_t target);
// The word centred on x = 160 at y = 80, into the back buffer.
void DrawRatingWord(std::string_view word);
// EndScene; the scene's blocks are gone after it.
void EndGridScene();

// Back to the state at program start (tests).
void ResetGrid();

// The scene's blocks, valid between LoadGridResources and the scene's end.
Bitmap& GridBox();
Bitmap& GridFrame();
Animation& ClimbingFigure();
