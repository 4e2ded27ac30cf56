#include "games/game3.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "grid_fixture.h"
#include "support/scene_contract.h"

namespace {

using Cell = std::pair<int16_t, int16_t>;

// A board as the scene will set it up: the generated numbers and the same
// board with its blanks.
struct Board {
    GridTable Full{};
    GridTable Blanked{};
    int16_t Columns = 0;
};

std::vector<Cell> MissingCells(const Board& board) {
    std::vector<Cell> cells;
    for (int16_t c = 0; c < board.Columns; ++c)
        for (int16_t r = 0; r < kGridRows; ++r)
            if (board.Blanked[c][r] == 0) cells.push_back({c, r});
    return cells;
}

// Rows and columns without a missing number.
int16_t CompleteLines(const Board& board) {
    int16_t lines = 0;
    for (int16_t r = 0; r < kGridRows; ++r) {
        bool complete = true;
        for (int16_t c = 0; c < board.Columns; ++c) complete = complete && board.Blanked[c][r] != 0;
        lines = static_cast<int16_t>(lines + complete);
    }
    for (int16_t c = 0; c < board.Columns; ++c) {
        bool complete = true;
        for (int16_t r = 0; r < kGridRows; ++r) complete = complete && board.Blanked[c][r] != 0;
        lines = static_cast<int16_t>(lines + complete);
    }
    return lines;
}

int16_t Sums(const Board& board) {
    return static_cast<int16_t>(board.Columns + kGridRows);
}

// The figure's animation steps while the cells are filled in this order
// with these digits: each pass climbs a pixel per step, and at least one.
int ClimbSteps(const Board& board, const std::vector<Cell>& cells,
               const std::vector<int16_t>& digits) {
    GridTable grid = board.Blanked;
    int16_t y = ClimbHeight(CountRightSums(grid, board.Columns, kGridRows), Sums(board));
    int steps = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        grid[cells[i].first][cells[i].second] = digits[i];
        const int16_t target =
            ClimbHeight(CountRightSums(grid, board.Columns, kGridRows), Sums(board));
        steps += std::max(1, std::abs(target - y));
        y = target;
    }
    return steps;
}

class Game3Test : public GridGamesTest {
protected:
    Game3Test() : GridGamesTest(RunGame3) {}

    Board BoardFor(uint32_t seed, bool expert) {
        Board board;
        board.Full = FullBoard(seed, expert);
        SeedRandom();
        StartBoard();
        MakeMissingNumberGrid();
        board.Blanked = SumGrid;
        board.Columns = GridColumns;
        return board;
    }

    // The first seed from 1 whose board satisfies the condition.
    uint32_t SeedWhere(bool expert, bool (*condition)(const Board&)) {
        for (uint32_t seed = 1; seed < 500; ++seed)
            if (condition(BoardFor(seed, expert))) return seed;
        ADD_FAILURE() << "no seed found";
        return 1;
    }
};

// Each missing cell clicked and its digit typed, in order.
std::vector<Machine::ScriptCommand> Entries(const std::vector<Cell>& cells,
                                            const std::vector<int16_t>& digits) {
    std::vector<Machine::ScriptCommand> script;
    for (size_t i = 0; i < cells.size(); ++i) {
        script.push_back(WaitCommand());
        script.push_back(CellClick(cells[i].first, cells[i].second));
        AddTyping(script, std::to_string(digits[i]));
    }
    return script;
}

std::vector<int16_t> Solution(const Board& board, const std::vector<Cell>& cells) {
    std::vector<int16_t> digits;
    for (const Cell& cell : cells) digits.push_back(board.Full[cell.first][cell.second]);
    return digits;
}

bool ScreenShowsFigureTopAt(int16_t y) {
    const uint8_t pixel = ScreenPixel(kFigureX + 5, y);
    return (pixel == 101 || pixel == 102) && ScreenPixel(kFigureX + 5, y - 1) == kBackgroundColour;
}

TEST_F(Game3Test, BoardsHoldSmallNumbersTheirSumsAndOneToCBlanks) {
    for (bool expert : {false, true}) {
        const int16_t columns = expert ? 4 : 3;
        bool fewerBlanks = false, noneRight = false, someRight = false;
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (expert ? " expert" : " normal"));
            const Board board = BoardFor(seed, expert);
            ASSERT_EQ(board.Columns, columns);
            ASSERT_EQ(GridRows, 3);
            EXPECT_EQ(CountRightSums(board.Full, columns, 3), columns + 3);
            for (int16_t c = 0; c < columns; ++c) {
                for (int16_t r = 0; r < 3; ++r) {
                    EXPECT_GE(board.Full[c][r], 1);
                    EXPECT_LE(board.Full[c][r], 8);
                    const int16_t shown = board.Blanked[c][r];
                    EXPECT_TRUE(shown == 0 || shown == board.Full[c][r]);
                }
                EXPECT_EQ(board.Blanked[c][3], board.Full[c][3]);
                EXPECT_LE(board.Full[c][3], 24);
            }
            for (int16_t r = 0; r < 3; ++r) {
                EXPECT_EQ(board.Blanked[columns][r], board.Full[columns][r]);
                EXPECT_LE(board.Full[columns][r], 8 * columns);
            }
            EXPECT_EQ(board.Blanked[columns][3], 0) << "the corner stays unused";
            const auto blanks = static_cast<int16_t>(MissingCells(board).size());
            EXPECT_GE(blanks, 1);
            EXPECT_LE(blanks, columns);
            // Filling the blanks with the generated numbers solves it.
            GridTable solved = board.Blanked;
            for (const Cell& cell : MissingCells(board))
                solved[cell.first][cell.second] = board.Full[cell.first][cell.second];
            EXPECT_EQ(CountRightSums(solved, columns, 3), columns + 3);
            const int16_t right = CountRightSums(board.Blanked, columns, 3);
            EXPECT_EQ(right, CompleteLines(board));
            fewerBlanks = fewerBlanks || blanks < columns;
            noneRight = noneRight || right == 0;
            someRight = someRight || right > 0;
        }
        EXPECT_TRUE(fewerBlanks && noneRight && someRight);
    }
}

TEST_F(Game3Test, ClimbHeightFollowsTheRightSums) {
    const int16_t normal[] = {80, 70, 59, 48, 37, 26, 15};
    const int16_t expert[] = {80, 71, 62, 53, 43, 34, 25, 15};
    for (int16_t right = 0; right <= 6; ++right) EXPECT_EQ(ClimbHeight(right, 6), normal[right]);
    for (int16_t right = 0; right <= 7; ++right) EXPECT_EQ(ClimbHeight(right, 7), expert[right]);
}

// A grid by rows: rows[r][c] with the sums taken from "sums", so that a
// case can hold a typed digit against the generated sums.
GridTable GridOf(const std::vector<std::vector<int16_t>>& rows,
                 const std::vector<std::vector<int16_t>>& sums) {
    GridTable grid{};
    const auto columns = static_cast<int16_t>(rows[0].size());
    for (int16_t r = 0; r < 3; ++r) {
        int16_t rowSum = 0;
        for (int16_t c = 0; c < columns; ++c) {
            grid[c][r] = rows[r][c];
            rowSum = static_cast<int16_t>(rowSum + sums[r][c]);
        }
        grid[columns][r] = rowSum;
    }
    for (int16_t c = 0; c < columns; ++c)
        grid[c][3] = static_cast<int16_t>(sums[0][c] + sums[1][c] + sums[2][c]);
    return grid;
}

TEST_F(Game3Test, SumsAreJudgedByTheirTotalsAlone) {
    const std::vector<std::vector<int16_t>> generated = {{1, 2, 3}, {4, 5, 6}, {7, 8, 1}};
    struct Case {
        const char* What;
        std::vector<std::vector<int16_t>> Rows;
        int16_t Right;
    };
    const Case cases[] = {
        {"as generated", generated, 6},
        {"one missing: its row and column", {{1, 0, 3}, {4, 5, 6}, {7, 8, 1}}, 4},
        {"a missing cell every row and column", {{0, 2, 3}, {4, 0, 6}, {7, 8, 0}}, 0},
        {"a typed 9", {{1, 2, 3}, {4, 9, 6}, {7, 8, 1}}, 4},
        {"two digits of a row in swapped places", {{1, 2, 3}, {5, 4, 6}, {7, 8, 1}}, 4},
        {"a typed digit whose row and column still fit", {{1, 2, 3}, {4, 5, 6}, {7, 8, 1}}, 6},
        {"two changes that keep every sum", {{2, 1, 3}, {3, 6, 6}, {7, 8, 1}}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountRightSums(GridOf(c.Rows, generated), 3, 3), c.Right) << c.What;
    }
    const std::vector<std::vector<int16_t>> wide = {{1, 2, 3, 8}, {4, 5, 6, 8}, {7, 8, 1, 8}};
    EXPECT_EQ(CountRightSums(GridOf(wide, wide), 4, 3), 7);
    EXPECT_EQ(CountRightSums(GridOf({{1, 2, 3, 0}, {4, 5, 6, 8}, {7, 8, 1, 8}}, wide), 4, 3), 5);
}

TEST_F(Game3Test, RatingWordsByRightSums) {
    const char* normal[] = {"Geht so", "Geht so", "Geht so", "Gut", "Gut", "Gut", "Super"};
    const char* expert[] = {"Geht so", "Geht so", "Geht so", "Geht so",
                            "Gut",     "Gut",     "Gut",     "Super"};
    for (int16_t right = 0; right <= 6; ++right) EXPECT_EQ(GridRatingWord(right, 6), normal[right]);
    for (int16_t right = 0; right <= 7; ++right) EXPECT_EQ(GridRatingWord(right, 7), expert[right]);
}

// The value area reaches strictly inside x 58 .. 58 + 40 C and y 16 .. 121;
// a click in the gap after a box still belongs to the box before it.
TEST_F(Game3Test, ClicksFindTheirCellOnlyInsideTheValueArea) {
    struct Case {
        int16_t X, Y;
        bool Expert;
        int16_t Column, Row;  // -1: outside
    };
    const Case cases[] = {
        {59, 17, false, 0, 0},    {58, 30, false, -1, -1},  {70, 16, false, -1, -1},
        {96, 30, false, 0, 0},    {97, 50, false, 0, 0},    {98, 51, false, 1, 1},
        {177, 120, false, 2, 2},  {178, 60, false, -1, -1}, {178, 60, true, 3, 1},
        {217, 60, true, 3, 1},    {218, 60, true, -1, -1},  {70, 121, false, -1, -1},
        {190, 30, false, -1, -1}, {70, 130, false, -1, -1}, {20, 100, false, -1, -1},
    };
    for (const Case& c : cases) {
        BootGrid(1, c.Expert);
        StartBoard();
        PointerX = c.X;
        PointerY = c.Y;
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        ASSERT_EQ(PointerInValueArea(), c.Column >= 0);
        if (c.Column < 0) continue;
        EXPECT_EQ(PointedColumn(), c.Column);
        EXPECT_EQ(PointedRow(), c.Row);
    }
}

// Boxes at x = 58, 98, 138 (178), the sums at 184 (224), rows at y = 16,
// 51, 86 and the sums at 127; each number centred in its box.
TEST_F(Game3Test, GridDrawsEveryNumberInsideItsBox) {
    for (bool expert : {false, true}) {
        BootGrid(1, expert);
        LoadSceneFont("FONT2.FNT", 0);
        LoadGridResources();
        StartBoard();
        std::fill(BackBuffer, BackBuffer + kScreenPixels, kBackgroundColour);
        GridTable grid{};
        const int16_t columns = GridColumns;
        for (int16_t c = 0; c < columns; ++c)
            for (int16_t r = 0; r < 3; ++r) grid[c][r] = static_cast<int16_t>((c + r) % 9);
        for (int16_t r = 0; r < 3; ++r) grid[columns][r] = static_cast<int16_t>(30 + r);
        for (int16_t c = 0; c < columns; ++c) grid[c][3] = static_cast<int16_t>(10 + c);
        grid[columns][3] = 77;
        DrawSumGrid(grid, columns, 3);
        const std::vector<int> xs =
            expert ? std::vector<int>{58, 98, 138, 178, 224} : std::vector<int>{58, 98, 138, 184};
        const int ys[] = {16, 51, 86, 127};
        auto at = [](int x, int y) { return BackBuffer[y * kScreenWidth + x]; };
        for (int16_t c = 0; c <= columns; ++c) {
            for (int16_t r = 0; r <= 3; ++r) {
                const int x = xs[c], y = ys[r];
                if (c == columns && r == 3) {
                    EXPECT_EQ(at(x, y), kBackgroundColour) << "the corner is not drawn";
                    continue;
                }
                EXPECT_EQ(at(x, y), kBoxColour);
                EXPECT_EQ(at(x + kBoxWidth - 1, y + kBoxHeight - 1), kBoxColour);
                const std::string text = grid[c][r] == 0 ? "?" : std::to_string(grid[c][r]);
                const int left = x + 19 - TextWidth(text) / 2;
                int drawn = 0;
                for (int gx = x; gx < x + kBoxWidth; ++gx)
                    for (int gy = y; gy < y + kBoxHeight; ++gy)
                        drawn += at(gx, gy) != kBoxColour && at(gx, gy) != 0;
                EXPECT_EQ(drawn, static_cast<int>(text.size()) * (kGlyphWidth * kGlyphHeight - 1))
                    << "all of \"" << text << "\" inside its box";
                for (size_t i = 0; i < text.size(); ++i)
                    EXPECT_EQ(at(left + 1 + static_cast<int>(i) * 8, y + 10),
                              static_cast<uint8_t>(text[i]))
                        << text;
            }
        }
        ReleaseSceneResources();
        FreeFont(MainFont);
    }
}

TEST_F(Game3Test, FinishedBoardRatesSuperWithTheFigureAtTheTop) {
    for (bool expert : {false, true}) {
        SCOPED_TRACE(expert ? "expert" : "normal");
        const uint32_t seed = expert ? 11 : 4;
        const Board board = BoardFor(seed, expert);
        const std::vector<Cell> cells = MissingCells(board);
        std::vector<Machine::ScriptCommand> script = Entries(cells, Solution(board, cells));
        AddTyping(script, " ");
        RunScene(seed, expert, script);
        EXPECT_EQ(Game3RightSums(), Sums(board));
        EXPECT_EQ(FigureY, kFigureTopY);
        EXPECT_TRUE(ScreenShowsText("Super", 160 - TextWidth("Super") / 2, 80));
        EXPECT_TRUE(ScreenShowsFigureTopAt(kFigureTopY));
        EXPECT_EQ(ScreenPixel(58, 16), kBackgroundColour) << "the grid is not drawn again";
        EXPECT_EQ(ScreenPixel(kFigureX + 5, 150), kBackgroundColour) << "no falling figure";
    }
}

// The climb: one pixel and one figure step per retrace, and a step even
// when a pass changes nothing; at the end the figure stands.
TEST_F(Game3Test, FigureClimbsOnePixelPerRetraceAndStandsAtTheEnd) {
    const uint32_t seed =
        SeedWhere(false, [](const Board& b) { return MissingCells(b).size() >= 2; });
    const Board board = BoardFor(seed, false);
    const std::vector<Cell> cells = MissingCells(board);
    const std::vector<int16_t> digits = Solution(board, cells);
    StopInScene(seed, false, {});
    const int fadeInRetraces = RetraceCount();
    std::vector<Machine::ScriptCommand> script = Entries(cells, digits);
    script.push_back(WaitCommand());
    script.push_back(TicksCommand(30));
    StopInScene(seed, false, script);
    const int steps = ClimbSteps(board, cells, digits);
    EXPECT_EQ(RetraceCount(), fadeInRetraces + steps);
    EXPECT_EQ(AnimationPosition(ClimbingFigure()), 1 + steps) << "no step while it stands";
    EXPECT_EQ(FigureY, kFigureTopY);
}

TEST_F(Game3Test, FigureStartsAsHighAsTheCompleteLinesLiftIt) {
    bool (*const conditions[])(const Board&) = {
        [](const Board& b) { return CompleteLines(b) == 0; },
        [](const Board& b) { return CompleteLines(b) >= 2; },
    };
    for (bool expert : {false, true}) {
        for (auto condition : conditions) {
            const uint32_t seed = SeedWhere(expert, condition);
            const Board board = BoardFor(seed, expert);
            StopInScene(seed, expert, {});
            const int16_t y = ClimbHeight(CompleteLines(board), Sums(board));
            EXPECT_EQ(FigureY, y);
            EXPECT_TRUE(ScreenShowsFigureTopAt(y));
            EXPECT_EQ(AnimationPosition(ClimbingFigure()), 1) << "restarted, not stepped yet";
        }
    }
}

// Clicks on a sum, on a given number, beside the grid and on the figure
// change nothing but each still steps the figure once.
TEST_F(Game3Test, ClicksThatChangeNothingStillStepTheFigure) {
    const uint32_t seed = 9;
    const Board board = BoardFor(seed, false);
    Cell given{0, 0};
    while (board.Blanked[given.first][given.second] == 0) ++given.second;
    std::vector<Machine::ScriptCommand> script;
    for (const Machine::ScriptCommand& click :
         {ClickCommand(184 + 19, 30), ClickCommand(80, 127 + 16),
          CellClick(given.first, given.second), ClickCommand(250, 180), ClickCommand(20, 60)}) {
        script.push_back(WaitCommand());
        script.push_back(click);
    }
    script.push_back(WaitCommand());
    StopInScene(seed, false, script);
    EXPECT_EQ(AnimationPosition(ClimbingFigure()), 1 + 5);
    EXPECT_EQ(FigureY, ClimbHeight(CompleteLines(board), 6));
    for (int16_t c = 0; c < 4; ++c)
        for (int16_t r = 0; r < 4; ++r) EXPECT_EQ(SumGrid[c][r], board.Blanked[c][r]);
}

// Keys typed before the digit wait are dropped, keys other than 1 to 9 are
// ignored in it, and a filled cell takes no second digit: the 7 typed after
// clicking it again is dropped when the next cell is clicked.
TEST_F(Game3Test, AMissingNumberTakesOneDigitForGood) {
    const uint32_t seed =
        SeedWhere(false, [](const Board& b) { return MissingCells(b).size() >= 2; });
    const Board board = BoardFor(seed, false);
    const Cell first = MissingCells(board)[0], second = MissingCells(board)[1];
    std::vector<Machine::ScriptCommand> script = {
        WaitCommand(), CellClick(first.first, first.second), KeyCommand('3')};
    AddTyping(script, "x0 5");
    script.push_back(WaitCommand());
    script.push_back(CellClick(first.first, first.second));
    script.push_back(TicksCommand(1));
    script.push_back(KeyCommand('7'));
    script.push_back(TicksCommand(5));
    script.push_back(CellClick(second.first, second.second));
    AddTyping(script, "2");
    StopInScene(seed, false, script);
    EXPECT_EQ(SumGrid[first.first][first.second], 5);
    EXPECT_EQ(SumGrid[second.first][second.second], 2);
}

TEST_F(Game3Test, AClickedMissingNumberIsFramedWhileItsDigitIsAwaited) {
    const uint32_t seed = 3;
    const Board board = BoardFor(seed, false);
    const Cell cell = MissingCells(board)[0];
    StopInScene(seed, false, {WaitCommand(), CellClick(cell.first, cell.second)});
    const int frameX = 65 + 40 * cell.first, frameY = 22 + 35 * cell.second;
    EXPECT_EQ(ScreenPixel(frameX, frameY), kFrameColour);
    EXPECT_EQ(ScreenPixel(frameX + kFrameWidth - 1, frameY + kFrameHeight - 1), kFrameColour);
    EXPECT_NE(ScreenPixel(PointerX, PointerY), kPointerColour) << "the pointer is hidden";
    EXPECT_EQ(SumGrid[cell.first][cell.second], 0);
}

// After a click beside the grid the pointer stays shown and is drawn again;
// moving it on leaves nothing of it behind.
TEST_F(Game3Test, PointerShownTwiceLeavesNothingBehind) {
    StopInScene(2, false, {WaitCommand(), ClickCommand(250, 150), WaitCommand()});
    EXPECT_EQ(ScreenPixel(250, 150), kPointerColour);
    std::vector<Machine::ScriptCommand> script = {
        WaitCommand(), ClickCommand(250, 150), WaitCommand(), ClickCommand(120, 170),
        WaitCommand(), ClickCommand(300, 180), WaitCommand()};
    StopInScene(2, false, script);
    for (auto [x, y] : {std::pair{250, 150}, std::pair{120, 170}}) {
        EXPECT_EQ(ScreenPixel(x, y), kBackgroundColour) << x << "," << y;
        EXPECT_EQ(BackBuffer[y * kScreenWidth + x], kBackgroundColour) << x << "," << y;
    }
    EXPECT_EQ(ScreenPixel(300, 180), kPointerColour);
}

// Wrong digits (a 9 is taken, though no generated number is above 8): the
// rating by the right sums, the fall in steps of 4 down to 141 .. 144, and
// the bells over the figure until a key.
TEST_F(Game3Test, WrongBoardEndsWithTheFallAndTheBells) {
    const uint32_t seed =
        SeedWhere(true, [](const Board& b) { return MissingCells(b).size() >= 2; });
    const Board board = BoardFor(seed, true);
    const std::vector<Cell> cells = MissingCells(board);
    std::vector<Machine::ScriptCommand> script =
        Entries(cells, std::vector<int16_t>(cells.size(), 9));
    script.push_back(WaitCommand());
    script.push_back(TicksCommand(20));
    StopInScene(seed, true, script);
    for (const Cell& cell : cells) EXPECT_EQ(SumGrid[cell.first][cell.second], 9);
    const int16_t right = CompleteLines(board);
    EXPECT_EQ(Game3RightSums(), right);
    const int16_t top = ClimbHeight(right, 7);
    EXPECT_GT(FigureY, 140);
    EXPECT_LE(FigureY, 144);
    EXPECT_EQ((FigureY - top) % 4, 0);
    const std::string word(GridRatingWord(right, 7));
    EXPECT_TRUE(ScreenShowsText(word, 160 - TextWidth(word) / 2, 80)) << word;
    EXPECT_EQ(ScreenPixel(kFigureX, FigureY), kFallingColour);
    EXPECT_EQ(ScreenPixel(kFigureX, FigureY - 1), kBackgroundColour);
    const uint8_t bells = ScreenPixel(kFigureX, FigureY - 20);
    EXPECT_TRUE(bells == kBellsColours[0] || bells == kBellsColours[1]);
    EXPECT_EQ(ScreenPixel(kFigureX + 5, top), kBackgroundColour) << "the climbing figure is gone";
}

TEST_F(Game3Test, SceneKeepsTheContractWithItsSongAndResources) {
    const uint32_t seed = 6;
    const Board board = BoardFor(seed, false);
    const std::vector<Cell> cells = MissingCells(board);
    std::vector<Machine::ScriptCommand> script = Entries(cells, Solution(board, cells));
    AddTyping(script, "5");
    RunScene(seed, false, script, true);
    ASSERT_TRUE(MusicOn);
    const std::vector<std::string> music = TraceEvents("music");
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.front().find("Zottel5.CMF"), std::string::npos) << music.front();
    std::vector<std::string> resources;
    for (const std::string& event : TraceEvents("resource ")) resources.push_back(event.substr(9));
    const std::vector<std::string> expected = {"FONT2.FNT",   "BOX.SPR",      "BORDER.SPR",
                                               "ZOTTEL2.ANM", "FALLZOTT.SPR", "BELLS.ANM",
                                               "BCKGRND2.PCX"};
    EXPECT_EQ(resources, expected);
}

}  // namespace
