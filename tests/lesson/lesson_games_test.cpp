// A lesson through the archive into the exercises' task generation: what
// the runner writes ("LESSON.DAT" from the parser) is what the games draw
// from, every allowed value comes up, and what the lesson leaves alone is
// drawn exactly as without one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "games/game1.h"
#include "games/game2.h"
#include "games/game4.h"
#include "games/game5.h"
#include "games/game6.h"
#include "games/games.h"
#include "games/grid.h"
#include "games/lesson.h"
#include "support/archive_builder.h"
#include "support/machine_fixture.h"
#include "tasks/lesson.h"

namespace {

// Encodes lesson texts into LESSON.DAT, puts it into an in-memory archive and checks which tasks
// the exercises then draw. The fixture starts a machine with that archive, resets the exercises,
// opens the archive and seeds the random numbers before a test draws anything. One test holds many
// draws against the limits, one compares a run of draws with and without a lesson, and one alters
// bytes of an encoded lesson.
constexpr int kDraws = 400;

class LessonGamesTest : public MachineTest {
protected:
    void TearDown() override {
        ResetExercises();
        ResetArchive();
        MachineTest::TearDown();
    }

    // The machine with an archive that holds `lessonDat` (none when empty).
    void Start(const std::vector<uint8_t>& lessonDat, uint32_t seed = 7) {
        // OTHER.TXT keeps the archive from being empty when there is no lesson, so that case tests
        // a missing entry and not an empty archive.
        std::vector<ArchiveEntry> entries = {{"OTHER.TXT", {1, 2, 3}}};
        if (!lessonDat.empty()) entries.push_back({"LESSON.DAT", lessonDat});
        Machine::Options options = TestOptions();
        options.Seed = seed;
        options.FilesInMemory["ZOTTEL.ZAR"] = BuildArchive(entries);
        StartMachine(options);
        // A test may call Start twice, so the exercises are reset before the new archive is
        // opened. Seeding comes last, so that two runs with the same seed draw from the same
        // point.
        ResetExercises();
        OpenArchive("ZOTTEL", kArchiveFile);
        SeedRandom();
    }

    void StartWith(const std::string& text) {
        const auto result =
            Lesson::Parse(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        ASSERT_FALSE(result.Refused()) << text;
        Start(Lesson::EncodeRules(result.Parsed));
    }
};

// No line here has the prefix for expert mode, so the test expects the same limits in both modes.
const char* const kLesson =
    "name Test\n"
    "spiel 1\noperations * /\nfactors 2 5 10\nnumbers 1 to 10\n"
    "spiel 2\noperations + -\nup to 10\n"
    "spiel 3\nnumbers 1 to 3\n"
    "spiel 4\ndenominators 2 4\nnumerators 1 to 3\nproper\n"
    "spiel 5\nnumbers 1 to 10\nsteps up to 5\n"
    "spiel 6\nnumbers 1 to 10\nsteps up to 3\n"
    "spiel 8\nnumbers 2 to 3\n";

TEST_F(LessonGamesTest, EachExerciseDrawsOnlyWhatTheLessonAllows) {
    StartWith(kLesson);
    for (const bool expert : {false, true}) {
        ExpertMode = expert;
        std::set<std::string> seen;
        for (int i = 0; i < kDraws; ++i) {
            const EquationTask t = MakeEquationTask();
            ASSERT_TRUE(t.Op == 2 || t.Op == 3) << t.Solution;
            const std::set<int> factors = {2, 5, 10};
            if (t.Op == 2) {
                EXPECT_TRUE(factors.count(t.A) || factors.count(t.B)) << t.Solution;
                EXPECT_EQ(t.A * t.B, t.C);
            } else {
                // In a division the factor is the divisor and the number is the quotient: 90/10=9
                // has B = 10 and C = 9. 100/10=10 would break the limit of 99 below.
                EXPECT_TRUE(factors.count(t.B)) << t.Solution;
                EXPECT_EQ(t.B * t.C, t.A);
                EXPECT_TRUE(t.C >= 1 && t.C <= 10) << t.Solution;
            }
            EXPECT_LE(std::max({t.A, t.B, t.C}), 99) << t.Solution;
            seen.insert(t.Solution);
        }
        // 2 x 1 ... 10 x 9 and the reverse, 100 left out, and the divisions.
        EXPECT_TRUE(seen.count("10*9=90") && seen.count("1*2=2") && seen.count("90/10=9"));
        EXPECT_FALSE(seen.count("10*10=100"));

        for (int i = 0; i < kDraws; ++i) {
            const ThreeNumberTask t = MakeThreeNumberTask();
            ASSERT_TRUE(t.Op == 0 || t.Op == 1);
            EXPECT_EQ(t.Op == 0 ? t.A + t.B : t.A - t.B, t.C);
            EXPECT_LE(std::max({t.A, t.B, t.C}), 10) << t.Solution;
            EXPECT_GE(std::min({t.A, t.B, t.C}), 1) << t.Solution;
        }

        for (int i = 0; i < kDraws; ++i) {
            const FractionTask t = MakeFractionTask();
            EXPECT_TRUE((t.Q == 2 || t.Q == 4) && (t.S == 2 || t.S == 4));
            EXPECT_TRUE(t.P < t.Q && t.R < t.S);
            // Compares P/Q with R/S without dividing: 3/4 and 1/2 give 3*2 = 6 against 1*4 = 4.
            // Equal values such as 1/2 and 2/4 pass, with 4 on both sides.
            EXPECT_GE(t.P * t.S, t.R * t.Q);
        }

        std::set<int> stations;
        for (int i = 0; i < kDraws; ++i) {
            const RingTask ring = MakeRingTask();
            for (int s = 1; s <= kRingStations; ++s) {
                EXPECT_TRUE(ring.V[s] >= 1 && ring.V[s] <= 10);
                EXPECT_LE(ring.D[s], 5) << "step " << s;  // the one back to station 1 too
                stations.insert(ring.V[s]);
            }
        }
        // All ten allowed values must come up over the draws, so merely staying within the limits
        // is not enough.
        EXPECT_EQ(stations.size(), 10u);

        for (int i = 0; i < kDraws; ++i) {
            const CentreTask centre = MakeCentreTask();
            for (int n = 1; n <= kCentreNumbers; ++n)
                EXPECT_TRUE(centre.V[n] >= 1 && centre.V[n] <= 10);
            for (int n = 2; n <= kCentreNumbers; ++n) EXPECT_LE(centre.D[n], 3);
        }

        for (const auto& [game, low, high] : {std::tuple{3, 1, 3}, std::tuple{8, 2, 3}}) {
            std::set<int> values;
            for (int i = 0; i < 50; ++i) {
                StartBoard();
                FillSumGrid(LessonFor(static_cast<int16_t>(game), expert));
                for (int c = 0; c < GridColumns; ++c)
                    for (int r = 0; r < GridRows; ++r) values.insert(SumGrid[c][r]);
            }
            // A set is ordered, so its ends are the smallest and largest number in the 50 grids,
            // and equality shows that both limits are reached.
            EXPECT_EQ(*values.begin(), low) << "spiel " << game;
            EXPECT_EQ(*values.rbegin(), high) << "spiel " << game;
        }
    }
}

// The tasks of every exercise for one seed, in both modes.
std::vector<std::string> Draws() {
    // Each round adds five entries, the ring fourth, and 20 rounds in two modes give 200. The
    // comparison below finds entries by this position, so both must change together.
    std::vector<std::string> all;
    for (const bool expert : {false, true}) {
        ExpertMode = expert;
        for (int i = 0; i < 20; ++i) {
            all.push_back(MakeEquationTask().Solution);
            all.push_back(MakeThreeNumberTask().NumbersLine);
            const FractionTask f = MakeFractionTask();
            // Packs the two fractions into one number: 3/4 and 1/2 become 3412.
            all.push_back(std::to_string(f.P * 1000 + f.Q * 100 + f.R * 10 + f.S));
            all.push_back(std::to_string(MakeRingTask().V[3]));
            all.push_back(std::to_string(MakeCentreTask().V[2]));
        }
    }
    return all;
}

TEST_F(LessonGamesTest, WhatTheLessonLeavesAloneIsDrawnAsAlways) {
    Start({});
    const std::vector<std::string> always = Draws();
    EXPECT_TRUE(TraceEvents("resource").empty());  // no lesson: nothing more is read
    // Spiel 3 only, and experte's spiel 5 only: every other draw as before.
    StartWith("name n\nspiel 3\nnumbers 1 to 2\nspiel 5\nexperte: numbers 1 to 3\n");
    std::vector<std::string> shaped = Draws();
    EXPECT_EQ(TraceEvents("resource").size(), 1u);  // LESSON.DAT, once
    for (size_t i = 0; i < always.size(); ++i) {
        // The second hundred entries are the expert ones and remainder 3 is the ring, so entry 103
        // is the first left out. Later entries are still compared, so a shaped ring must not shift
        // the draws after it.
        const bool expertRing = i >= always.size() / 2 && i % 5 == 3;
        if (!expertRing) {
            EXPECT_EQ(shaped[i], always[i]) << i;
        }
    }
}

TEST_F(LessonGamesTest, ARecordBeyondTheBoardIsPassedOver) {
    const auto text = std::string("name n\nspiel 3\nnumbers 1 to 3\nspiel 5\nnumbers 1 to 3\n");
    auto lessonDat = Lesson::EncodeRules(
        Lesson::Parse(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
            .Parsed);
    // Skips 4 bytes and two records each for games 1 and 2, one per mode, to reach game 3's first
    // record.
    const size_t game3 = 4 + 2 * 2 * Lesson::kRecordBytes;
    lessonDat[game3 + 3] = 12;  // a cell cannot take 12
    Start(lessonDat);
    EXPECT_EQ(LessonFor(3, false), nullptr);
    // Only game 3's record is dropped; game 5's, from the same lesson, still applies.
    ASSERT_NE(LessonFor(5, false), nullptr);
    EXPECT_EQ(LessonFor(5, false)->High, 3);
    lessonDat[0] = 'X';  // not a lesson at all
    Start(lessonDat);
    EXPECT_EQ(LessonFor(5, false), nullptr);
}

}  // namespace
