// A teacher's task file (--tasks FILE, zar lines): parsed and reported as the
// runner does, and every file it accepts made into "LINES.TXT" and read back
// by game 7, where typing each task's digits must give its solution line.
#include <cstdlib>
#include <span>
#include <string>

#include "archive/archive.h"
#include "fuzz_support.h"
#include "games/game7.h"
#include "games/push.h"
#include "tasks/tasks.h"

namespace {

// The digits the child types: those of the solution where the task has "?".
void TypeTheSolution(LinePair& pair) {
    for (size_t i = 0; i < pair.Task.size() && i < pair.Solution.size(); ++i)
        if (pair.Task[i] == '?') FillFirstPlace(pair.Task, pair.Solution[i]);
}

void PlayBack(const Tasks::Result& result) {
    const bool opened = Fuzz::StartWithArchive(
        Fuzz::BuildArchive({{"LINES.TXT", Tasks::EncodeLines(result.Tasks)}}));
    if (!opened) std::abort();  // the archive made here always opens
    Fuzz::Guarded([&] {
        for (int16_t d = 1; d <= kLinePairs && static_cast<size_t>(d) <= result.Tasks.size(); ++d) {
            LinePair pair = ReadLinePair(d);
            // An accepted task always asks for something, and its own digits answer it.
            if (!CanBePlayed(pair)) std::abort();
            TypeTheSolution(pair);
            if (pair.Task != pair.Solution) std::abort();
        }
    });
    Fuzz::Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Tasks::Result result = Tasks::Parse(std::span<const uint8_t>(data, size));
    const auto lines = Tasks::Report("zottel", "tasks.txt", result, "the game did not start");
    if (result.Refused()) {
        if (lines.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    PlayBack(result);
    return 0;
}
