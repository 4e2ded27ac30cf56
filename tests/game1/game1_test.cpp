#include "games/game1.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "games/games_fixture.h"
#include "support/scene_contract.h"

namespace {

constexpr int kTasks = 10;

int Evaluate(const EquationTask& task) {
    switch (task.Op) {
        case 0:
            return task.A + task.B;
        case 1:
            return task.A - task.B;
        case 2:
            return task.A * task.B;
        default:
            return task.A / task.B;
    }
}

// The puzzle with its question marks replaced by the given digits.
std::string FillIn(std::string puzzle, const std::string& digits) {
    for (char digit : digits) {
        const size_t at = puzzle.find('?');
        if (at == std::string::npos) return puzzle + "+";  // too many digits
        puzzle[at] = digit;
    }
    return puzzle;
}

// As many digits as the blank has places, giving a different number.
std::string WrongAnswer(const EquationTask& task) {
    std::string answer = BlankedNumber(task);
    if (answer.size() == 2 && answer[0] != answer[1]) return {answer[1], answer[0]};
    answer.back() = answer.back() == '9' ? '0' : static_cast<char>(answer.back() + 1);
    return answer;
}

class Game1Test : public GamesTest {
protected:
    Machine::Options SceneOptions(uint32_t seed) {
        Machine::Options options = TestOptions();
        options.Seed = seed;
        return options;
    }

    // The tasks a scene started with this seed will ask: the scene seeds the
    // generator once from the run's seed and draws nothing else from it.
    std::vector<EquationTask> TasksFor(uint32_t seed, bool expert, int count = kTasks) {
        Boot(SceneOptions(seed), {});
        ExpertMode = expert;
        SeedRandom();
        std::vector<EquationTask> tasks;
        for (int i = 0; i < count; ++i) tasks.push_back(MakeEquationTask());
        return tasks;
    }

    // Runs the scene as the menu would call it and checks that it returns
    // in the state it was entered in.
    void RunScene(const Machine::Options& options, std::vector<Machine::ScriptCommand> script,
                  bool expert, bool timed, int16_t leftOverTimeoutCount = 0) {
        Boot(options, std::move(script));
        ExpertMode = expert;
        TimedMode = timed;
        TimeoutCount = leftOverTimeoutCount;
        if (!options.NoMusicDriver) {
            DetectMusicDriver();
            MusicOn = MusicDriverPresent;
        }
        Machine::ClearTrace();
        EXPECT_TRUE(KeepsSceneContract(RunGame1));
    }

    // The script of a whole scene: the answers typed task by task, then a
    // key for the closing display.
    static std::vector<Machine::ScriptCommand> Answers(const std::vector<std::string>& answers) {
        std::vector<Machine::ScriptCommand> script;
        for (const std::string& answer : answers) AddTyping(script, answer);
        AddTyping(script, " ");
        return script;
    }

    // The word the last presented frame shows at the top, centred on 174.
    static void ExpectTopText(const std::string& word) {
        int width = 0;
        for (char c : word) width += c == ' ' ? 9 : kGlyphWidth + 2;
        int x = 174 - width / 2;
        for (char c : word) {
            if (c != ' ') {
                EXPECT_EQ(ScreenPixel(x + 1, 56), static_cast<uint8_t>(c)) << word;
            }
            x += c == ' ' ? 9 : kGlyphWidth + 2;
        }
        EXPECT_EQ(ScreenPixel(x + 1, 56), kBackgroundColour) << word;
    }
};

TEST_F(Game1Test, TasksAreTrueEquationsWhoseBlankFitsItsNumber) {
    for (bool expert : {false, true}) {
        std::map<int, int> operators;
        bool zeroDifference = false, twoDigitDividendBlank = false;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            for (const EquationTask& task : TasksFor(seed, expert, 100)) {
                SCOPED_TRACE(task.Solution + (expert ? " expert" : " normal"));
                ++operators[task.Op];
                for (int16_t n : {task.A, task.B, task.C}) {
                    EXPECT_GE(n, 0);
                    EXPECT_LE(n, 64);
                }
                EXPECT_EQ(Evaluate(task), task.C);
                if (task.Op == 3) {
                    EXPECT_EQ(task.A % task.B, 0);
                }
                if (task.Op == 1 && task.C == 0) zeroDifference = true;
                if (task.Op == 3 && task.Blank == 0 && task.A >= 10) twoDigitDividendBlank = true;
                EXPECT_EQ(task.Solution, NumberToText(task.A) + "+-*/"[task.Op] +
                                             NumberToText(task.B) + "=" + NumberToText(task.C));
                const std::string blank = BlankedNumber(task);
                EXPECT_EQ(std::count(task.Puzzle.begin(), task.Puzzle.end(), '?'),
                          static_cast<long>(blank.size()));
                EXPECT_EQ(FillIn(task.Puzzle, blank), task.Solution);
                if (!expert) {
                    EXPECT_EQ(task.Solution.find_first_of("*/"), std::string::npos);
                }
            }
        }
        EXPECT_EQ(operators.size(), expert ? 4u : 2u);
        EXPECT_TRUE(zeroDifference);
        EXPECT_EQ(twoDigitDividendBlank, expert);
    }
}

TEST_F(Game1Test, RatingFollowsTheCountOfRightAnswers) {
    struct Case {
        std::string Marks;
        std::string Word;
    };
    const Case cases[] = {
        {"rrrrrrrrrr", "TOLL"},  {"rrrrrrrrrf", "MITTEL"}, {"frfrfrrrfr", "MITTEL"},
        {"rrrrrfffff", "NA JA"}, {"ffffffffff", "NA JA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Marks);
        const std::vector<EquationTask> tasks = TasksFor(7, false);
        std::vector<std::string> answers;
        for (int i = 0; i < kTasks; ++i)
            answers.push_back(c.Marks[i] == 'r' ? BlankedNumber(tasks[i]) : WrongAnswer(tasks[i]));
        RunScene(SceneOptions(7), Answers(answers), false, false);
        EXPECT_EQ(Game1Marks(), c.Marks);
        ExpectTopText(c.Word);
    }
}

// Keys other than digits are ignored during the entry, and a blank of two
// places takes its digits from the left, with no way to correct them.
TEST_F(Game1Test, TwoDigitBlankTakesItsDigitsInTheOrderTyped) {
    uint32_t seed = 1;
    int at = -1;
    std::vector<EquationTask> tasks;
    for (; seed < 200 && at < 0; ++seed) {
        tasks = TasksFor(seed, false);
        for (int i = 0; i < kTasks && at < 0; ++i) {
            const std::string blank = BlankedNumber(tasks[i]);
            if (blank.size() == 2 && blank[0] != blank[1]) at = i;
        }
    }
    ASSERT_GE(at, 0);
    --seed;
    for (bool inOrder : {true, false}) {
        std::vector<std::string> answers;
        for (int i = 0; i < kTasks; ++i) answers.push_back(BlankedNumber(tasks[i]));
        if (!inOrder) answers[at] = WrongAnswer(tasks[at]);
        answers[at].insert(1, "a");
        RunScene(SceneOptions(seed), Answers(answers), false, false);
        std::string expected(kTasks, 'r');
        expected[at] = inOrder ? 'r' : 'f';
        EXPECT_EQ(Game1Marks(), expected) << BlankedNumber(tasks[at]);
    }
}

TEST_F(Game1Test, TimeOutMarksTheTaskWrongAndTheNextTaskCountsAfresh) {
    const std::vector<EquationTask> tasks = TasksFor(3, true);
    std::vector<Machine::ScriptCommand> script;
    for (int i = 0; i < kTasks; ++i) {
        if (i == 4 || i == 9) {
            // Long enough for the time-out and the walks that follow it.
            script.push_back(WaitCommand());
            script.push_back(TicksCommand(450));
        } else {
            AddTyping(script, BlankedNumber(tasks[i]));
        }
    }
    AddTyping(script, " ");
    RunScene(SceneOptions(3), script, true, true);
    EXPECT_EQ(Game1Marks(), "rrrrfrrrrf");
    // The last task was judged with its question marks in place.
    EXPECT_NE(CurrentEquationTask().Puzzle.find('?'), std::string::npos);
    EXPECT_GT(TimeoutCount, kTimeoutPasses);
}

// Out of timed mode an entry waits however long the child thinks, even
// after an exercise that ended with a time-out.
TEST_F(Game1Test, UntimedSceneWaitsForEveryAnswer) {
    const std::vector<EquationTask> tasks = TasksFor(5, false);
    std::vector<Machine::ScriptCommand> script;
    for (int i = 0; i < kTasks; ++i) {
        script.push_back(WaitCommand());
        script.push_back(TicksCommand(400));
        AddTyping(script, BlankedNumber(tasks[i]));
    }
    AddTyping(script, " ");
    RunScene(SceneOptions(5), script, false, false, 500);
    EXPECT_EQ(Game1Marks(), std::string(kTasks, 'r'));
}

TEST_F(Game1Test, SongRunsFromTheFirstCallToTheLast) {
    Machine::Options options = SceneOptions(2);
    options.NoMusicDriver = false;
    const std::vector<EquationTask> tasks = TasksFor(2, false);
    std::vector<std::string> answers;
    for (const EquationTask& task : tasks) answers.push_back(BlankedNumber(task));
    RunScene(options, Answers(answers), false, false);
    ASSERT_TRUE(MusicOn);
    std::vector<std::string> events = TraceEvents();
    const auto firstSongCall = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.starts_with("music 20");
    });
    ASSERT_NE(firstSongCall, events.end());
    EXPECT_NE(firstSongCall->find("Zottel1.CMF"), std::string::npos);
    EXPECT_TRUE(std::none_of(events.begin(), firstSongCall, [](const std::string& e) {
        return e.starts_with("resource");
    })) << "the song comes first";
    std::vector<std::string> music = TraceEvents("music");
    ASSERT_GE(music.size(), 2u);
    EXPECT_TRUE(music[music.size() - 2].starts_with("music 25"));
    EXPECT_TRUE(music.back().starts_with("music 3 "));
    EXPECT_EQ(Game1Marks(), std::string(kTasks, 'r'));
}

}  // namespace
