#include "games/game7.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game2/push_fixture.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "LINES.TXT" as a text file of 17-character lines: one unused character in
// front of each 16-character text (padded with spaces), CR LF behind.
std::vector<uint8_t> LinesFile(const Pairs& pairs) {
    std::vector<uint8_t> bytes;
    auto put = [&bytes](std::string text) {
        text.resize(kLineLength, ' ');
        bytes.push_back('#');
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    };
    for (const auto& [task, solution] : pairs) {
        put(task);
        put(solution);
    }
    return bytes;
}

std::string Line(std::string text) {
    text.resize(kLineLength, ' ');
    return text;
}

// Nine different tasks that all take the digit 5.
Pairs AllFives() {
    Pairs pairs;
    for (int k = 1; k <= kLinePairs; ++k) {
        const std::string sum = std::to_string(k + 5);
        pairs.emplace_back(std::to_string(k) + " + ? = " + sum,
                           std::to_string(k) + " + 5 = " + sum);
    }
    return pairs;
}

// Nine different tasks that all take the digits 1 and 5, in two places.
Pairs AllFifteens() {
    Pairs pairs;
    for (int k = 1; k <= kLinePairs; ++k) {
        const std::string rest = " - " + std::to_string(k) + " = " + std::to_string(15 - k);
        pairs.emplace_back("??" + rest, "15" + rest);
    }
    return pairs;
}

// The solution lines stand one space further right than their tasks.
Pairs ShiftedSolutions() {
    Pairs pairs = AllFives();
    for (auto& pair : pairs) pair.second.insert(0, " ");
    return pairs;
}

class Game7Test : public PushGameTest {
protected:
    // Plays the scene on the given file, typing each of the answers in turn
    // ("" lets the entry time out).
    void Play(uint32_t seed, const std::vector<uint8_t>& lines,
              const std::vector<std::string>& answers, bool timed, bool withMusic = false) {
        std::vector<Machine::ScriptCommand> script;
        for (const std::string& answer : answers) {
            if (answer.empty())
                AddTimeOut(script);
            else
                AddTyping(script, answer);
        }
        BootScene(seed, script, withMusic);
        WriteResource("LINES.TXT", lines);
        RunExercise(RunGame7, false, timed);
    }

    // The solution line of the pair the scene played last.
    static std::string LastSolution(const Pairs& pairs) {
        return Line(pairs[static_cast<size_t>(PairsPlayed().back() - 1)].second);
    }
};

TEST_F(Game7Test, PairsAreReadFromTheirRecords) {
    BootScene(1, {});
    const Pairs pairs = AllFifteens();
    WriteResource("LINES.TXT", LinesFile(pairs));
    for (int16_t d = 1; d <= kLinePairs; ++d) {
        const LinePair pair = ReadLinePair(d);
        EXPECT_EQ(pair.Task, Line(pairs[static_cast<size_t>(d - 1)].first));
        EXPECT_EQ(pair.Solution, Line(pairs[static_cast<size_t>(d - 1)].second));
        EXPECT_TRUE(CanBePlayed(pair));
    }
    // A file that ends early reads as zeros, which ask nothing.
    std::vector<uint8_t> shortFile = LinesFile({{"1 + ? = 2", "1 + 1 = 2"}});
    shortFile.resize(19 + 10);
    WriteResource("LINES.TXT", shortFile);
    const LinePair cut = ReadLinePair(1);
    EXPECT_EQ(cut.Task, Line("1 + ? = 2"));
    EXPECT_EQ(cut.Solution, "1 + 1 = 2" + std::string(7, '\0'));
    EXPECT_TRUE(CanBePlayed(cut));
    const LinePair missing = ReadLinePair(2);
    EXPECT_EQ(missing.Task, std::string(kLineLength, '\0'));
    EXPECT_FALSE(CanBePlayed(missing));
    EXPECT_FALSE(CanBePlayed({Line("1 + 1 = 2"), Line("1 + 1 = 2")}));
}

TEST_F(Game7Test, FilledLinesAreRightWhenTheyReadAsTheirSolution) {
    struct Case {
        const char* Name;
        Pairs File;
        std::vector<std::string> Answers;
        int16_t Right;
        int16_t EndX;
    };
    const std::vector<std::string> fives(kPushTasks, "5");
    const std::vector<std::string> fifteens(kPushTasks, "15");
    std::vector<std::string> lastWrong = fives;
    lastWrong.back() = "6";
    std::vector<std::string> lastTurned = fifteens;
    lastTurned.back() = "51";
    const Case cases[] = {
        {"all right", AllFives(), fives, 6, 204},
        {"last wrong", AllFives(), lastWrong, 5, 172},
        {"two places, all right", AllFifteens(), fifteens, 6, 204},
        {"two places in the wrong order", AllFifteens(), lastTurned, 5, 172},
        {"a space out of place", ShiftedSolutions(), fives, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Play(3, LinesFile(c.File), c.Answers, false);
        EXPECT_EQ(PushRightCount(), c.Right);
        EXPECT_EQ(PushFigureX(), c.EndX);
        const std::vector<int16_t>& played = PairsPlayed();
        EXPECT_EQ(played.size(), static_cast<size_t>(kPushTasks));
        EXPECT_EQ(std::set<int16_t>(played.begin(), played.end()).size(), played.size());
        EXPECT_TRUE(std::all_of(played.begin(), played.end(),
                                [](int16_t d) { return d >= 1 && d <= kLinePairs; }));
        EXPECT_EQ(StoneOnScreen(), c.Right != kPushTasks);
        // A right line stays as typed; after a wrong one the last of the
        // blinking frames shows the solution line in the task line's place.
        EXPECT_TRUE(ShowsText(kPushTextX, 90, LastSolution(c.File)));
    }
}

TEST_F(Game7Test, EachRunDrawsSixOfTheNinePairsInItsOwnOrder) {
    std::set<std::vector<int16_t>> draws;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        Play(seed, LinesFile(AllFives()), std::vector<std::string>(kPushTasks, "5"), false);
        draws.insert(PairsPlayed());
    }
    EXPECT_GT(draws.size(), 1u);
}

TEST_F(Game7Test, TimedOutLineIsWrongAndTheNextFollows) {
    Play(5, LinesFile(AllFives()), {"5", "", "5", "5", "5", ""}, true);
    EXPECT_EQ(PushRightCount(), 4);
    EXPECT_EQ(PushFigureX(), 12 + 4 * kPushPerRightAnswer);
    EXPECT_EQ(PairsPlayed().size(), static_cast<size_t>(kPushTasks));
    EXPECT_NE(CurrentTaskLine().find('?'), std::string::npos);
    EXPECT_GT(TimeoutCount, kTimeoutPasses);
}

// A damaged file gives as many tasks as it holds lines that ask something,
// and the scene ends as usual.
TEST_F(Game7Test, DamagedFileGivesOnlyTheTasksItHolds) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        size_t Tasks;
    };
    Pairs someWithout = AllFives();
    for (size_t i = 1; i < someWithout.size(); i += 2) someWithout[i].first = someWithout[i].second;
    const Pairs fives = AllFives();
    const Case cases[] = {
        {"empty", {}, 0},
        {"three pairs", LinesFile(Pairs(fives.begin(), fives.begin() + 3)), 3},
        {"four lines without a question mark", LinesFile(someWithout), 5},
        {"no text at all", std::vector<uint8_t>(342, 0xFF), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Play(7, c.File, std::vector<std::string>(c.Tasks, "5"), false);
        EXPECT_EQ(PairsPlayed().size(), c.Tasks);
        EXPECT_EQ(PushRightCount(), static_cast<int16_t>(c.Tasks));
        EXPECT_EQ(PushFigureX(), 12 + static_cast<int16_t>(c.Tasks) * kPushPerRightAnswer);
        EXPECT_TRUE(StoneOnScreen());
    }
}

TEST_F(Game7Test, SongIsZottel1FromFirstToLast) {
    Play(2, LinesFile(AllFives()), std::vector<std::string>(kPushTasks, "5"), false, true);
    ExpectSongFromFirstToLast("Zottel1.CMF");
}

}  // namespace
