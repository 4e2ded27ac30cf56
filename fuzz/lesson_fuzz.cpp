// A teacher's lesson (--lesson FILE): parsed and reported as the runner
// does; every lesson it accepts is made into "LESSON.DAT" and read back by
// the games, which must take every record the parser wrote and draw a task
// for every exercise and mode, within its board.
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "games/game1.h"
#include "games/game2.h"
#include "games/game4.h"
#include "games/game5.h"
#include "games/game6.h"
#include "games/games.h"
#include "games/grid.h"
#include "games/lesson.h"
#include "tasks/lesson.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

bool InBoard(int16_t n, int16_t least, int16_t most) {
    return n >= least && n <= most;
}

// A task of every exercise in both modes, each within what its board shows.
void DrawEveryTask() {
    for (const bool expert : {false, true}) {
        ExpertMode = expert;
        const EquationTask equation = MakeEquationTask();
        Check(InBoard(equation.A, 0, 99) && InBoard(equation.B, 0, 99) &&
              InBoard(equation.C, 0, 99));
        const ThreeNumberTask three = MakeThreeNumberTask();
        Check(InBoard(three.A, 1, 99) && InBoard(three.B, 1, 99) && InBoard(three.C, 1, 99));
        const FractionTask fraction = MakeFractionTask();
        for (int16_t n : {fraction.P, fraction.Q, fraction.R, fraction.S}) Check(InBoard(n, 1, 9));
        const RingTask ring = MakeRingTask();
        for (int16_t i = 1; i <= kRingStations; ++i) Check(InBoard(ring.V[i], 1, 99));
        const CentreTask centre = MakeCentreTask();
        for (int16_t i = 1; i <= kCentreNumbers; ++i) Check(InBoard(centre.V[i], 1, 99));
        for (const int16_t game : {int16_t{3}, int16_t{8}}) {
            StartBoard();
            FillSumGrid(LessonFor(game, expert));
            for (int16_t c = 0; c < GridColumns; ++c)
                for (int16_t r = 0; r < GridRows; ++r) Check(InBoard(SumGrid[c][r], 1, 9));
        }
    }
}

void PlayBack(const Lesson::Lesson& lesson) {
    // Spiel 7's lines are the task file's (the tasks target plays them back).
    Check(lesson.LineTasks.empty() || lesson.LineTasks.size() == Tasks::kCount);
    if (!Fuzz::StartWithArchive(Fuzz::BuildArchive({{"LESSON.DAT", Lesson::EncodeRules(lesson)}})))
        std::abort();
    Fuzz::Guarded([&] {
        ResetExercises();  // the lesson is read afresh from this input's archive
        for (int game = 1; game <= Lesson::kGames; ++game)
            for (int mode = 0; mode < Lesson::kModes; ++mode)
                if (game != 7 && lesson.Games[game - 1][mode].Given &&
                    !LessonFor(static_cast<int16_t>(game), mode == 1))
                    std::abort();  // the games refused what the parser accepted
        DrawEveryTask();
    });
    Fuzz::Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Lesson::Result result = Lesson::Parse(std::span<const uint8_t>(data, size));
    const auto lines = Lesson::Report("zottel", "lesson.txt", result, "the game did not start");
    if (result.Refused()) {
        if (lines.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    PlayBack(result.Parsed);
    return 0;
}
