#include "games/game6.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "game5/race_fixture.h"

namespace {

constexpr int16_t kNumberX[] = {0, 160, 108, 217, 217, 108};
constexpr int16_t kNumberY[] = {0, 92, 51, 51, 134, 134};

int16_t Digits(int16_t step) {
    return step >= 10 ? 2 : 1;
}

// A different step with as many digits as the entry takes.
int16_t WrongStep(int16_t step) {
    if (step == 0) return 1;
    return static_cast<int16_t>(step == 10 ? 11 : step - 1);
}

bool HasZeroStep(const CentreTask& task) {
    for (int16_t i = 2; i <= kCentreNumbers; ++i) {
        if (task.D[i] == 0) return true;
    }
    return false;
}

class Game6Test : public RaceTest {
protected:
    // The tasks a scene started with this seed would ask first, then next:
    // the scene seeds the generator once and draws nothing before its task.
    std::vector<CentreTask> TasksFor(uint32_t seed, bool expert, int count) {
        BootRace(SceneOptions(seed), {});
        ExpertMode = expert;
        SeedRandom();
        std::vector<CentreTask> tasks;
        for (int i = 0; i < count; ++i) tasks.push_back(MakeCentreTask());
        return tasks;
    }

    // One entry after another: 'r' the step, 'f' another step with as many
    // digits, 't' nothing until the entry times out. A right answer moves
    // on to the next outer number. Also gives what each outer number shows
    // after its last entry.
    static std::vector<Machine::ScriptCommand> Script(const CentreTask& task,
                                                      const std::string& plan,
                                                      std::vector<std::string>& shown) {
        std::vector<Machine::ScriptCommand> script;
        shown.assign(kCentreNumbers + 1, "");
        for (int16_t i = 2; i <= kCentreNumbers; ++i) shown[i] = OuterText(task, i);
        int16_t outer = 2;
        for (char action : plan) {
            const int16_t d = task.D[outer];
            const int16_t typed = action == 'r' ? d : WrongStep(d);
            std::string digits = NumberToText(typed);
            if (Digits(d) == 2 && digits.size() == 1) digits.insert(0, "0");
            if (action == 't') {
                AddTimeOut(script);
                digits = std::string(static_cast<size_t>(Digits(d)), '?');
            } else {
                AddAnswer(script, typed, Digits(d));
            }
            shown[outer] = OuterPrompt(task, outer) + digits;
            const bool right = action == 'r' || (action == 't' && d == 0);
            if (right) ++outer;
        }
        return script;
    }
};

TEST_F(Game6Test, NumbersFitTheirRangeAndEachStepLeadsToTheMiddle) {
    for (bool expert : {false, true}) {
        const int16_t highest = expert ? 98 : 8;
        int16_t lowestSeen = 99, highestSeen = 0;
        for (const CentreTask& task : TasksFor(3, expert, 1000)) {
            for (int16_t i = 1; i <= kCentreNumbers; ++i) {
                ASSERT_GE(task.V[i], 1);
                ASSERT_LE(task.V[i], highest);
                lowestSeen = std::min(lowestSeen, task.V[i]);
                highestSeen = std::max(highestSeen, task.V[i]);
                if (i == 1) continue;
                EXPECT_EQ(task.D[i], std::abs(task.V[1] - task.V[i]));
                EXPECT_EQ(task.S[i], task.V[i] >= task.V[1] ? 1 : 0);
            }
        }
        EXPECT_EQ(lowestSeen, 1);
        EXPECT_EQ(highestSeen, highest);
    }
}

// The outer texts: the number, the sign of the step to the middle, and one
// space for each digit the answer will take.
TEST_F(Game6Test, OuterTextsShowTheSignAndRoomForTheStep) {
    struct Case {
        bool Expert;
        int16_t Middle, Outer;
        std::string Text, Prompt;
        int16_t Step;
        bool Seen = false;
    };
    std::vector<Case> cases = {
        {false, 5, 8, "8- ", "8-", 3},     {false, 5, 2, "2+ ", "2+", 3},
        {false, 5, 5, "5- ", "5-", 0},     {true, 90, 3, "3+  ", "3+", 87},
        {true, 3, 90, "90-  ", "90-", 87},
    };
    for (bool expert : {false, true}) {
        for (const CentreTask& task : TasksFor(8, expert, expert ? 40000 : 200)) {
            for (Case& c : cases) {
                if (c.Expert != expert || task.V[1] != c.Middle) continue;
                for (int16_t i = 2; i <= kCentreNumbers; ++i) {
                    if (task.V[i] != c.Outer) continue;
                    EXPECT_EQ(OuterText(task, i), c.Text);
                    EXPECT_EQ(OuterPrompt(task, i), c.Prompt);
                    EXPECT_EQ(task.D[i], c.Step);
                    c.Seen = true;
                }
            }
        }
    }
    for (const Case& c : cases) EXPECT_TRUE(c.Seen) << c.Middle << " " << c.Outer;
}

// Who wins the race: as in the ring of steps, but an answer is rewarded
// before the end test, so a right answer after the worm has passed x = 260
// still sounds and lets the figure run.
TEST_F(Game6Test, RightAndWrongAnswersDriveTheRace) {
    struct Case {
        const char* Name;
        bool Expert, Timed;
        std::string Plan, Sounds;
        int16_t FigureX, WormX;
    };
    const Case cases[] = {
        {"all right at the first try", false, false, "rrrr", "rrrr", 252, 28},
        {"three wrong along the way", false, false, "rfrfrfr", "rfrfrfr", 252, 208},
        {"the entry after the fourth wrong is the last, and a right one still counts", false, false,
         "ffffr", "ffffr", 72, 268},
        {"five wrong in a row", false, false, "fffff", "fffff", 12, 328},
        {"expert: two-digit steps", true, false, "frfrrr", "frfrrr", 252, 148},
        {"a time-out is a wrong answer", false, true, "rtrrr", "rfrrr", 252, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A task with no step of 0, where a time-out would count as right.
        uint32_t seed = 1;
        while (seed < 100 && HasZeroStep(TasksFor(seed, c.Expert, 1)[0])) ++seed;
        ASSERT_LT(seed, 100u);
        const CentreTask task = TasksFor(seed, c.Expert, 1)[0];
        std::vector<std::string> shown;
        RunScene(RunGame6, seed, Script(task, c.Plan, shown), c.Expert, c.Timed);
        EXPECT_EQ(SoundsPlayed(), c.Sounds);
        EXPECT_EQ(CurrentRace().FigureX, c.FigureX);
        EXPECT_EQ(CurrentRace().WormX, c.WormX);
        EXPECT_EQ(CurrentCentreTask().V, task.V);
        // Nothing redraws the numbers: each shows its last entry, or its
        // opening text if it was never asked.
        ExpectTextAt(kNumberX[1], kNumberY[1], NumberToText(task.V[1]));
        for (int16_t i = 2; i <= kCentreNumbers; ++i)
            ExpectTextAt(kNumberX[i], kNumberY[i], shown[i]);
        ExpectRunnersShown();
    }
}

// A time-out gives 0, which is the right step from a number equal to the
// middle one.
TEST_F(Game6Test, TimeOutIsRightWhereTheStepIsZero) {
    uint32_t seed = 1;
    for (; seed < 100 && TasksFor(seed, false, 1)[0].D[2] != 0; ++seed) {
    }
    ASSERT_LT(seed, 100u);
    const CentreTask task = TasksFor(seed, false, 1)[0];
    std::vector<std::string> shown;
    RunScene(RunGame6, seed, Script(task, "trrr", shown), false, true);
    EXPECT_EQ(SoundsPlayed(), "rrrr");
    EXPECT_GT(TimeoutCount, 0);
    EXPECT_EQ(CurrentRace().FigureX, 252);
    EXPECT_EQ(CurrentRace().WormX, 28);
    ExpectTextAt(kNumberX[2], kNumberY[2], shown[2]);
}

}  // namespace
