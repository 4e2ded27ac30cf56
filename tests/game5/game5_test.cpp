#include "games/game5.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "race_fixture.h"

namespace {

constexpr int16_t kStationX[] = {0, 100, 98, 161, 222, 223, 160};
constexpr int16_t kStationY[] = {0, 115, 59, 38, 60, 117, 140};
constexpr int16_t kStepX[] = {0, 123, 104, 217, 196, 217, 103};
constexpr int16_t kStepY[] = {0, 87, 31, 31, 88, 144, 144};

int16_t Next(int16_t i) {
    return i == kRingStations ? 1 : static_cast<int16_t>(i + 1);
}

int16_t Digits(int16_t number) {
    return number >= 10 ? 2 : 1;
}

// A different number with as many digits as the entry takes.
int16_t WrongNumber(int16_t number) {
    return static_cast<int16_t>(number == 1 ? 2 : number - 1);
}

class Game5Test : public RaceTest {
protected:
    // The tasks a scene started with this seed would ask first, then next:
    // the scene seeds the generator once and draws nothing before its task.
    std::vector<RingTask> TasksFor(uint32_t seed, bool expert, int count) {
        BootRace(SceneOptions(seed), {});
        ExpertMode = expert;
        SeedRandom();
        std::vector<RingTask> tasks;
        for (int i = 0; i < count; ++i) tasks.push_back(MakeRingTask());
        return tasks;
    }

    // One entry after another: 'r' the station's number, 'f' another number
    // with as many digits, 't' nothing until the entry times out. The
    // stations follow the rule of the game: a right answer moves on.
    static std::vector<Machine::ScriptCommand> Script(const RingTask& task,
                                                      const std::string& plan) {
        std::vector<Machine::ScriptCommand> script;
        int16_t station = 2;
        for (char action : plan) {
            const int16_t v = task.V[station];
            if (action == 't')
                AddTimeOut(script);
            else
                AddAnswer(script, action == 'r' ? v : WrongNumber(v), Digits(v));
            if (action == 'r') ++station;
        }
        return script;
    }
};

TEST_F(Game5Test, StationsFitTheirRangeAndTheStepsLeadFromEachToTheNext) {
    struct Step {
        int16_t From, To;
        std::string Text;
        bool Seen = false;
    };
    std::vector<Step> steps = {{3, 7, "+4"}, {7, 3, "-4"}, {5, 5, "-0"}, {8, 1, "-7"}};
    for (bool expert : {false, true}) {
        const int16_t highest = expert ? 98 : 8;
        int16_t lowestSeen = 99, highestSeen = 0;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            for (const RingTask& task : TasksFor(seed, expert, 100)) {
                for (int16_t i = 1; i <= kRingStations; ++i) {
                    const int16_t v = task.V[i], next = task.V[Next(i)];
                    ASSERT_GE(v, 1);
                    ASSERT_LE(v, highest);
                    lowestSeen = std::min(lowestSeen, v);
                    highestSeen = std::max(highestSeen, v);
                    EXPECT_EQ(task.D[i], std::abs(v - next));
                    EXPECT_EQ(task.S[i], v >= next ? 1 : 0);
                    EXPECT_EQ(task.A[i], -1) << "nothing is shown before the scene shows it";
                    for (Step& step : steps) {
                        if (step.From != v || step.To != next) continue;
                        EXPECT_EQ(StepText(task, i), step.Text);
                        step.Seen = true;
                    }
                }
            }
        }
        EXPECT_EQ(lowestSeen, 1);
        EXPECT_EQ(highestSeen, highest);
    }
    for (const Step& step : steps) EXPECT_TRUE(step.Seen) << step.Text;
}

// Who wins the race: the figure runs 60 pixels after each right answer, the
// worm after each wrong one, and the worm's fifth run (past x = 260) ends
// the exercise after the entry that follows it.
TEST_F(Game5Test, RightAndWrongAnswersDriveTheRace) {
    struct Case {
        const char* Name;
        bool Expert, Timed;
        std::string Plan, Sounds;
        int16_t FigureX, WormX;
        int16_t LastStation;  // the station asked last
    };
    const Case cases[] = {
        {"all right at the first try", false, false, "rrrrr", "rrrrr", 312, 28, 6},
        {"three wrong along the way", false, false, "rfrfrfrr", "rfrfrfrr", 312, 208, 6},
        {"the entry after the fourth wrong is the last, and a right one is not rewarded", false,
         false, "ffffr", "ffff", 12, 268, 2},
        {"five wrong in a row", false, false, "fffff", "fffff", 12, 328, 2},
        {"four wrong at the last station", false, false, "rrrrffffr", "rrrrffff", 252, 268, 6},
        {"expert: two-digit stations", true, false, "frfrrrr", "frfrrrr", 312, 148, 6},
        {"a time-out is a wrong answer", false, true, "trrrtrr", "frrrfrr", 312, 148, 6},
    };
    const uint32_t seed = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const RingTask task = TasksFor(seed, c.Expert, 1)[0];
        RunScene(RunGame5, seed, Script(task, c.Plan), c.Expert, c.Timed);
        EXPECT_EQ(SoundsPlayed(), c.Sounds);
        EXPECT_EQ(CurrentRace().FigureX, c.FigureX);
        EXPECT_EQ(CurrentRace().WormX, c.WormX);
        const RingTask& asked = CurrentRingTask();
        EXPECT_EQ(asked.V, task.V);
        EXPECT_EQ(asked.A[1], task.V[1]);
        for (int16_t i = 2; i <= kRingStations; ++i) {
            if (i < c.LastStation) {
                EXPECT_EQ(asked.A[i], task.V[i]) << "station " << i;
            }
            if (i > c.LastStation) {
                EXPECT_EQ(asked.A[i], -1) << "station " << i;
            }
        }
        // The last entry at each station stays on the screen, the steps
        // (the one from station 6 back to 1 too) stand where they were
        // first shown, and the runners stand at the bottom.
        for (int16_t i = 1; i <= kRingStations; ++i) {
            ExpectTextAt(kStepX[i], kStepY[i], StepText(task, i));
            if (asked.A[i] > 0) {
                ExpectTextAt(kStationX[i], kStationY[i], NumberToText(asked.A[i]));
            }
        }
        ExpectRunnersShown();
    }
}

TEST_F(Game5Test, ExpertTasksMixOneAndTwoDigitStations) {
    int twoDigits = 0, oneDigit = 0;
    for (const RingTask& task : TasksFor(11, true, 200)) {
        for (int16_t i = 2; i <= kRingStations; ++i) ++(task.V[i] >= 10 ? twoDigits : oneDigit);
    }
    EXPECT_GT(twoDigits, oneDigit * 5);
    EXPECT_GT(oneDigit, 0);
}

}  // namespace
