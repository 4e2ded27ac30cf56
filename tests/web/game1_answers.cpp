// game1-answers SEED: the tasks game 1 asks in normal mode in a run with that
// seed, one a line as "ANSWER PUZZLE" (e.g. "5 3+?=8"). The browser tests
// type them on the page's digit pad. The scene seeds the generator once from
// the run's seed and draws nothing else from it, so the tasks depend on the
// seed alone.
#include <cstdlib>
#include <iostream>

#include "devices/runtime/runtime.h"
#include "games/game1.h"
#include "games/games.h"
#include "platform/headless/headless_host.h"

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long seed = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc != 2 || !*argv[1] || *end) {
        std::cerr << "usage: game1-answers SEED\n";
        return 2;
    }
    Machine::Options options;
    options.Seed = static_cast<uint32_t>(seed);
    options.NoMusicDriver = true;
    Machine::Start(options, Machine::CreateHeadlessHost({}));
    ExpertMode = false;
    SeedRandom();
    for (int task = 0; task < 10; ++task) {
        const EquationTask equation = MakeEquationTask();
        std::cout << BlankedNumber(equation) << ' ' << equation.Puzzle << '\n';
    }
    Machine::Stop();
    return 0;
}
