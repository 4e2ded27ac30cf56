#include "games/game2.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game2/push_fixture.h"

namespace {

int Evaluate(const ThreeNumberTask& task) {
    if (task.Op == 0) return task.A + task.B;
    if (task.Op == 1) return task.A - task.B;
    return task.A * task.B;
}

std::string Places(int n) {
    return n >= 10 ? "??" : "?";
}

// The pattern with its question marks replaced by the digits, in order.
std::string FillIn(std::string pattern, const std::string& digits) {
    for (char digit : digits) {
        const size_t at = pattern.find('?');
        if (at == std::string::npos) return pattern + "+";  // too many digits
        pattern[at] = digit;
    }
    return pattern;
}

std::string Digits(int a, int b, int c) {
    return NumberToText(static_cast<int16_t>(a)) + NumberToText(static_cast<int16_t>(b)) +
           NumberToText(static_cast<int16_t>(c));
}

// How the child answers a task in the scenarios below.
enum class Answer : char {
    Right = 'r',    // the numbers in the places of a, b and c
    Swapped = 's',  // the other order the equation allows: b + a, b * a, a - c
    Wrong = 'f',    // a 9 in every place: never a true equation
    TimeOut = 't',  // nothing typed
};

std::string Typed(const ThreeNumberTask& task, char answer) {
    switch (static_cast<Answer>(answer)) {
        case Answer::Right:
            return Digits(task.A, task.B, task.C);
        case Answer::Swapped:
            return task.Op == 1 ? Digits(task.A, task.C, task.B) : Digits(task.B, task.A, task.C);
        default:
            return std::string(std::count(task.Pattern.begin(), task.Pattern.end(), '?'), '9');
    }
}

class Game2Test : public PushGameTest {
protected:
    // The tasks a scene started with this seed will ask: the scene seeds the
    // generator once and draws nothing else from it.
    std::vector<ThreeNumberTask> TasksFor(uint32_t seed, bool expert, int count = kPushTasks) {
        BootScene(seed, {});
        ExpertMode = expert;
        SeedRandom();
        std::vector<ThreeNumberTask> tasks;
        for (int i = 0; i < count; ++i) tasks.push_back(MakeThreeNumberTask());
        return tasks;
    }

    // Plays the scene with one answer per task, as the answers string says.
    void Play(uint32_t seed, const std::string& answers, bool expert, bool timed,
              bool withMusic = false, const std::string& noise = "") {
        const std::vector<ThreeNumberTask> tasks = TasksFor(seed, expert);
        std::vector<Machine::ScriptCommand> script;
        for (int i = 0; i < kPushTasks; ++i) {
            if (answers[i] == static_cast<char>(Answer::TimeOut)) {
                AddTimeOut(script);
                continue;
            }
            std::string keys = Typed(tasks[i], answers[i]);
            keys.insert(1, noise);
            AddTyping(script, keys);
        }
        BootScene(seed, script, withMusic);
        RunExercise(RunGame2, expert, timed);
        lastTask_ = tasks.back();
    }

    ThreeNumberTask lastTask_;
};

TEST_F(Game2Test, TasksAreTrueEquationsInRangeWithAPlaceForEveryDigit) {
    for (bool expert : {false, true}) {
        std::set<int> operators, orders;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            for (const ThreeNumberTask& task : TasksFor(seed, expert, 100)) {
                SCOPED_TRACE(task.Solution + (expert ? " expert" : " normal"));
                operators.insert(task.Op);
                EXPECT_EQ(Evaluate(task), task.C);
                const int first = task.Op == 1 ? task.B : task.A;
                const int second = task.Op == 1 ? task.C : task.B;
                EXPECT_TRUE(first >= 1 && first <= 8 && second >= 1 && second <= 8);
                const int made = task.Op == 1 ? task.A : task.C;
                EXPECT_TRUE(made >= 1 && made <= (task.Op == 2 ? 64 : 16));
                EXPECT_EQ(task.Solution, NumberToText(task.A) + "+-*"[task.Op] +
                                             NumberToText(task.B) + "=" + NumberToText(task.C));
                EXPECT_EQ(task.SlotA, Places(task.A));
                EXPECT_EQ(task.SlotB, Places(task.B));
                EXPECT_EQ(task.SlotC, Places(task.C));
                EXPECT_EQ(FillIn(task.Pattern, Digits(task.A, task.B, task.C)), task.Solution);
                const std::string a = NumberToText(task.A), b = NumberToText(task.B),
                                  c = NumberToText(task.C);
                const std::vector<std::string> lines = {
                    a + " " + b + " " + c, b + " " + c + " " + a, c + " " + b + " " + a};
                const auto order = std::find(lines.begin(), lines.end(), task.NumbersLine);
                ASSERT_NE(order, lines.end()) << task.NumbersLine;
                orders.insert(static_cast<int>(order - lines.begin()));
            }
        }
        const std::set<int> expected = expert ? std::set<int>{0, 1, 2} : std::set<int>{0, 1};
        EXPECT_EQ(operators, expected);
        EXPECT_EQ(orders.size(), 3u);
    }
}

TEST_F(Game2Test, AnEquationIsRightWhenTrueAndMadeOfTheGivenNumbers) {
    struct Case {
        int16_t A, B, C, Op;
        int16_t Va, Vb, Vc;
        bool Right;
    };
    const Case cases[] =
        {
            {9, 4, 5, 1, 9, 4, 5, true},   {9, 4, 5, 1, 9, 5, 4, true},
            {9, 4, 5, 1, 4, 5, 9, false},  {7, 8, 15, 0, 7, 8, 15, true},
            {7, 8, 15, 0, 8, 7, 15, true}, {2, 4, 6, 0, 2, 2, 4, true},
            {2, 4, 6, 0, 2, 4, 6, true},   {2, 4, 6, 0, 1, 3, 4, false},
            {3, 2, 6, 2, 2, 3, 6, true},   {3, 2, 6, 2, 6, 1, 6, false},
            {8, 4, 4, 1, 4, 0, 4, false},  // a place left by a time-out reads as 0
            {8, 4, 4, 1, 8, 4, 4, true},   {4, 4, 16, 2, 4, 4, 15, false},
        };
    for (const Case& c : cases) {
        ThreeNumberTask task;
        task.A = c.A;
        task.B = c.B;
        task.C = c.C;
        task.Op = c.Op;
        EXPECT_EQ(IsRightEquation(task, c.Va, c.Vb, c.Vc), c.Right)
            << c.A << "+-*"[c.Op] << c.B << "=" << c.C << " typed " << c.Va << " " << c.Vb << " "
            << c.Vc;
    }
}

TEST_F(Game2Test, RightAnswersPushTheStoneOnAndSixOfThemDropIt) {
    struct Case {
        std::string Answers;
        bool Expert;
        int16_t Right;
        int16_t EndX;
    };
    const Case cases[] = {
        {"rrrrrr", false, 6, 204}, {"ssssss", true, 6, 204}, {"rsrsrf", true, 5, 172},
        {"rrrrfr", false, 5, 172}, {"ffffff", false, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answers);
        Play(4, c.Answers, c.Expert, false);
        EXPECT_EQ(PushRightCount(), c.Right);
        EXPECT_EQ(PushFigureX(), c.EndX);
        const bool fell = c.Right == kPushTasks;
        EXPECT_EQ(StoneOnScreen(), !fell);
        if (!fell) {
            EXPECT_TRUE(IsStoneColour(ScreenPixel(c.EndX + kStoneDX + 1, kStoneY + 1)));
        }
        // The figure's last frame stands where it ended.
        EXPECT_GT(ScreenPixel(c.EndX + 1, kPushFigureY + 1), 100);
        if (c.Answers.back() == 'f') {
            // The last blinking frame shows the solution where the numbers
            // stood, and not the pattern as typed.
            EXPECT_TRUE(ShowsText(kPushTextX, 60, lastTask_.Solution));
            EXPECT_TRUE(BandHasNoText(80, 100));
        } else {
            // The walk presents only the strip from the stone down, so the
            // texts above it stay as they were.
            EXPECT_TRUE(ShowsText(kPushTextX, 90, CurrentThreeNumberTask().Pattern));
            EXPECT_TRUE(ShowsText(kPushTextX, 60, lastTask_.NumbersLine));
        }
    }
}

// The digits fill the places from the left, so a two-digit number only fits
// a two-digit place; keys other than digits change nothing.
TEST_F(Game2Test, DigitsFillThePlacesOfTheNumbersInTurn) {
    uint32_t seed = 1;
    std::vector<ThreeNumberTask> tasks;
    for (; seed < 100; ++seed) {
        tasks = TasksFor(seed, false);
        if (tasks.back().Op == 0 && tasks.back().C >= 10) break;
    }
    ASSERT_LT(seed, 100u);
    const ThreeNumberTask& last = tasks.back();
    Play(seed, "rrrrrs", false, false, false, "a x");
    EXPECT_EQ(PushRightCount(), kPushTasks);
    const ThreeNumberTask& typed = CurrentThreeNumberTask();
    EXPECT_EQ(typed.Pattern,
              NumberToText(last.B) + "+" + NumberToText(last.A) + "=" + NumberToText(last.C));
    EXPECT_EQ(typed.SlotA, NumberToText(last.B));
    EXPECT_EQ(typed.SlotB, NumberToText(last.A));
    EXPECT_EQ(typed.SlotC, NumberToText(last.C));
}

TEST_F(Game2Test, TimedOutTaskIsWrongAndTheNextFollows) {
    Play(9, "rtrrrt", true, true);
    EXPECT_EQ(PushRightCount(), 4);
    EXPECT_EQ(PushFigureX(), 12 + 4 * kPushPerRightAnswer);
    EXPECT_NE(CurrentThreeNumberTask().Pattern.find('?'), std::string::npos);
    EXPECT_GT(TimeoutCount, kTimeoutPasses);
    EXPECT_TRUE(ShowsText(kPushTextX, 60, lastTask_.Solution));
}

TEST_F(Game2Test, SongIsZottel8FromFirstToLast) {
    Play(2, "rrrrrr", false, false, true);
    ExpectSongFromFirstToLast("Zottel8.CMF");
}

}  // namespace
