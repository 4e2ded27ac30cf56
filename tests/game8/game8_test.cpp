#include "games/game8.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game3/grid_fixture.h"
#include "support/scene_contract.h"

namespace {

using Cell = std::pair<int16_t, int16_t>;

// A board as the scene sets it up: the generated numbers, the shuffled
// board and the count of exchanges that shuffled it.
struct Board {
    GridTable Full{};
    GridTable Shuffled{};
    int16_t Columns = 0;
    int16_t Shuffles = 0;
};

std::vector<int16_t> Values(const GridTable& grid, int16_t columns) {
    std::vector<int16_t> values;
    for (int16_t c = 0; c < columns; ++c)
        for (int16_t r = 0; r < kGridRows; ++r) values.push_back(grid[c][r]);
    return values;
}

// The exchanges that turn the board into the target, cell by cell.
std::vector<std::pair<Cell, Cell>> SwapsTo(GridTable grid, const GridTable& target,
                                           int16_t columns) {
    std::vector<Cell> cells;
    for (int16_t c = 0; c < columns; ++c)
        for (int16_t r = 0; r < kGridRows; ++r) cells.push_back({c, r});
    std::vector<std::pair<Cell, Cell>> swaps;
    auto at = [&](const Cell& cell) -> int16_t& { return grid[cell.first][cell.second]; };
    for (size_t i = 0; i < cells.size(); ++i) {
        const int16_t wanted = target[cells[i].first][cells[i].second];
        if (at(cells[i]) == wanted) continue;
        for (size_t j = i + 1; j < cells.size(); ++j) {
            if (at(cells[j]) == wanted) {
                std::swap(at(cells[i]), at(cells[j]));
                swaps.push_back({cells[i], cells[j]});
                break;
            }
        }
    }
    return swaps;
}

std::vector<Machine::ScriptCommand> Clicks(const std::vector<std::pair<Cell, Cell>>& swaps) {
    std::vector<Machine::ScriptCommand> script;
    for (const auto& [a, b] : swaps) {
        script.push_back(WaitCommand());
        script.push_back(CellClick(a.first, a.second));
        script.push_back(WaitCommand());
        script.push_back(CellClick(b.first, b.second));
    }
    return script;
}

class Game8Test : public GridGamesTest {
protected:
    Game8Test() : GridGamesTest(RunGame8) {}

    Board BoardFor(uint32_t seed, bool expert) {
        Board board;
        board.Full = FullBoard(seed, expert);
        SeedRandom();
        StartBoard();
        FillSumGrid();
        board.Shuffles = ShuffleSumGrid();
        board.Shuffled = SumGrid;
        board.Columns = GridColumns;
        return board;
    }

    uint32_t SeedWhere(bool expert, bool (*condition)(const Board&), uint32_t from = 1) {
        for (uint32_t seed = from; seed < from + 1000; ++seed)
            if (condition(BoardFor(seed, expert))) return seed;
        ADD_FAILURE() << "no seed found";
        return 1;
    }
};

int16_t RightSums(const Board& board, const GridTable& grid) {
    return CountRightSums(grid, board.Columns, kGridRows);
}

bool ScreenShowsWord(const std::string& word) {
    return ScreenShowsText(word, 160 - TextWidth(word) / 2, 80);
}

TEST_F(Game8Test, ShuffleMovesTheNumbersInTensUntilNoSumFitsOrFifty) {
    for (bool expert : {false, true}) {
        bool firstPass = false, stoppedAtFifty = false;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (expert ? " expert" : " normal"));
            const Board board = BoardFor(seed, expert);
            ASSERT_EQ(board.Columns, expert ? 4 : 3);
            EXPECT_EQ(board.Shuffles % 10, 0);
            EXPECT_GE(board.Shuffles, 10);
            EXPECT_LE(board.Shuffles, 50);
            std::vector<int16_t> full = Values(board.Full, board.Columns);
            std::vector<int16_t> shuffled = Values(board.Shuffled, board.Columns);
            std::sort(full.begin(), full.end());
            std::sort(shuffled.begin(), shuffled.end());
            EXPECT_EQ(shuffled, full) << "the same numbers, moved";
            for (int16_t r = 0; r < kGridRows; ++r)
                EXPECT_EQ(board.Shuffled[board.Columns][r], board.Full[board.Columns][r]);
            for (int16_t c = 0; c < board.Columns; ++c)
                EXPECT_EQ(board.Shuffled[c][kGridRows], board.Full[c][kGridRows]);
            const int16_t right = RightSums(board, board.Shuffled);
            if (board.Shuffles < 50) {
                EXPECT_EQ(right, 0);
            }
            firstPass = firstPass || board.Shuffles == 10;
            stoppedAtFifty = stoppedAtFifty || (board.Shuffles == 50 && right > 0);
        }
        EXPECT_TRUE(firstPass);
        EXPECT_TRUE(stoppedAtFifty);
    }
}

TEST_F(Game8Test, RatingComparesTheMovesWithTheShuffle) {
    struct Case {
        int16_t Shuffles, Moves;
        const char* Word;
    };
    const Case cases[] = {
        {10, 0, "Super"},    {10, 12, "Super"},   {10, 13, "Gut"},     {10, 19, "Gut"},
        {10, 20, "Geht so"}, {10, 30, "Geht so"}, {10, 31, "Geht so"}, {50, 52, "Super"},
        {50, 53, "Gut"},     {50, 71, "Geht so"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwapRatingWord(c.Shuffles, c.Moves), c.Word) << c.Shuffles << " " << c.Moves;
}

TEST_F(Game8Test, FigureStartsAsHighAsTheShuffleLeftIt) {
    bool (*const conditions[])(const Board&) = {
        [](const Board& b) { return b.Shuffles == 10; },
        [](const Board& b) { return b.Shuffles == 50 && RightSums(b, b.Shuffled) > 0; },
    };
    for (auto condition : conditions) {
        const uint32_t seed = SeedWhere(false, condition);
        const Board board = BoardFor(seed, false);
        StopInScene(seed, false, {});
        EXPECT_EQ(FigureY, ClimbHeight(RightSums(board, board.Shuffled), 6));
        EXPECT_EQ(Game8ShuffleCount(), board.Shuffles);
        EXPECT_EQ(ScreenPixel(kFigureX + 5, FigureY), 101);
    }
}

// Put back as generated, with extra exchanges of a number with itself
// first: the rating by the moves, the figure at the top with one more step.
TEST_F(Game8Test, SortedBoardEndsWithTheRatingOfItsMoves) {
    const uint32_t seed = 5;
    const Board board = BoardFor(seed, false);
    const auto swaps = SwapsTo(board.Shuffled, board.Full, board.Columns);
    ASSERT_FALSE(swaps.empty());
    const int16_t solving = static_cast<int16_t>(swaps.size());
    struct Case {
        int16_t Moves;
        const char* Word;
    };
    const Case cases[] = {
        {solving, "Super"},
        {static_cast<int16_t>(board.Shuffles + 2), "Super"},
        {static_cast<int16_t>(board.Shuffles + 3), "Gut"},
        {static_cast<int16_t>(board.Shuffles + 21), "Geht so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Moves);
        std::vector<std::pair<Cell, Cell>> moves(static_cast<size_t>(c.Moves - solving),
                                                 {Cell{1, 1}, Cell{1, 1}});
        moves.insert(moves.end(), swaps.begin(), swaps.end());
        std::vector<Machine::ScriptCommand> script = Clicks(moves);
        script.push_back(WaitCommand());
        script.push_back(TicksCommand(5));
        StopInScene(seed, false, script);
        EXPECT_EQ(Game8Moves(), c.Moves);
        EXPECT_EQ(SumGrid, board.Full);
        EXPECT_TRUE(ScreenShowsWord(c.Word));
        EXPECT_EQ(FigureY, kFigureTopY);
        EXPECT_EQ(ScreenPixel(kFigureX + 5, kFigureTopY),
                  101 + (AnimationPosition(ClimbingFigure()) + 1) % 2);
        EXPECT_EQ(ScreenPixel(58, 16), kBackgroundColour) << "the grid is not drawn again";
    }
}

// The generated board with four numbers of a rectangle exchanged crosswise
// (x y over y x becomes y x over x y): every sum still fits.
bool CrossedBoard(const Board& b, GridTable& out) {
    const GridTable& f = b.Full;
    for (int16_t c1 = 0; c1 < b.Columns; ++c1)
        for (int16_t c2 = static_cast<int16_t>(c1 + 1); c2 < b.Columns; ++c2)
            for (int16_t r1 = 0; r1 < kGridRows; ++r1)
                for (int16_t r2 = static_cast<int16_t>(r1 + 1); r2 < kGridRows; ++r2) {
                    if (f[c1][r1] != f[c2][r2] || f[c2][r1] != f[c1][r2] || f[c1][r1] == f[c2][r1])
                        continue;
                    out = f;
                    std::swap(out[c1][r1], out[c2][r1]);
                    std::swap(out[c1][r2], out[c2][r2]);
                    return true;
                }
    return false;
}

// Any arrangement in which all sums fit ends the exercise, not only the
// generated one.
TEST_F(Game8Test, AnyArrangementWithEverySumRightEnds) {
    const uint32_t seed = SeedWhere(true, [](const Board& b) {
        GridTable unused{};
        return CrossedBoard(b, unused);
    });
    const Board board = BoardFor(seed, true);
    GridTable target{};
    ASSERT_TRUE(CrossedBoard(board, target));
    ASSERT_EQ(RightSums(board, target), 7);
    const auto swaps = SwapsTo(board.Shuffled, target, board.Columns);
    std::vector<Machine::ScriptCommand> script = Clicks(swaps);
    AddTyping(script, " ");
    RunScene(seed, true, script);
    EXPECT_EQ(SumGrid, target);
    EXPECT_NE(SumGrid, board.Full);
    EXPECT_EQ(Game8Moves(), static_cast<int16_t>(swaps.size()));
}

// A first click beside the grid is no move; after a first cell, clicks
// beside it are swallowed and the cell stays framed; a cell exchanged with
// itself or with an equal number is a move that changes nothing.
TEST_F(Game8Test, OnlyClicksOnNumbersMakeMoves) {
    const uint32_t seed = SeedWhere(false, [](const Board& b) {
        return b.Shuffled[0][0] == b.Shuffled[1][0] || b.Shuffled[0][0] == b.Shuffled[0][1];
    });
    const Board board = BoardFor(seed, false);
    const Cell equal = board.Shuffled[0][0] == board.Shuffled[1][0] ? Cell{1, 0} : Cell{0, 1};
    std::vector<Machine::ScriptCommand> script = {
        WaitCommand(), ClickCommand(250, 150),  // beside: no move
        WaitCommand(), CellClick(0, 0),
        WaitCommand(), CellClick(0, 0),  // itself
        WaitCommand(), CellClick(0, 0),
        WaitCommand(), CellClick(equal.first, equal.second),
        WaitCommand(), ClickCommand(184 + 19, 30),  // a sum: no move
        WaitCommand(), CellClick(2, 2),
        WaitCommand(), ClickCommand(250, 150),
        WaitCommand(), ClickCommand(120, 140),
        WaitCommand()};
    StopInScene(seed, false, script);
    EXPECT_EQ(Game8Moves(), 3);
    EXPECT_EQ(SumGrid, board.Shuffled);
    EXPECT_EQ(ScreenPixel(65 + 80, 22 + 70), kFrameColour) << "the first cell stays framed";
    EXPECT_EQ(ScreenPixel(65, 22), kBoxColour) << "earlier frames are gone";
    EXPECT_EQ(AnimationPosition(ClimbingFigure()), 1 + 4) << "one step per finished pass";
}

TEST_F(Game8Test, SceneKeepsTheContractWithItsSongAndResources) {
    const uint32_t seed = 8;
    const Board board = BoardFor(seed, true);
    std::vector<Machine::ScriptCommand> script =
        Clicks(SwapsTo(board.Shuffled, board.Full, board.Columns));
    AddTyping(script, "5");
    RunScene(seed, true, script, true);
    ASSERT_TRUE(MusicOn);
    const std::vector<std::string> music = TraceEvents("music");
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.front().find("Zottel2.CMF"), std::string::npos) << music.front();
    std::vector<std::string> resources;
    for (const std::string& event : TraceEvents("resource ")) resources.push_back(event.substr(9));
    const std::vector<std::string> expected = {"FONT2.FNT", "BOX.SPR", "BORDER.SPR", "ZOTTEL2.ANM",
                                               "BCKGRND2.PCX"};
    EXPECT_EQ(resources, expected);
}

// A seed, found beforehand, whose shuffle happens to leave every sum right:
// the scene still waits for a click. One beside the grid ends it at once;
// an exchange of two different numbers breaks the sums again.
TEST_F(Game8Test, BoardLeftRightByTheShuffleStillTakesOneClick) {
    const uint32_t seed = 3583;
    const Board board = BoardFor(seed, false);
    ASSERT_EQ(RightSums(board, board.Shuffled), 6);
    RunScene(seed, false, {WaitCommand(), ClickCommand(250, 150), WaitCommand(), KeyCommand(' ')});
    EXPECT_EQ(Game8Moves(), 0);
    EXPECT_EQ(FigureY, kFigureTopY);
    EXPECT_TRUE(ScreenShowsWord("Super"));

    Cell other{0, 1};
    while (board.Shuffled[other.first][other.second] == board.Shuffled[0][0]) ++other.first;
    StopInScene(seed, false,
                {WaitCommand(), CellClick(0, 0), WaitCommand(),
                 CellClick(other.first, other.second), WaitCommand()});
    EXPECT_EQ(Game8Moves(), 1);
    EXPECT_GT(FigureY, kFigureTopY);
    EXPECT_LT(CountRightSums(SumGrid, 3, kGridRows), 6);
}

}  // namespace
