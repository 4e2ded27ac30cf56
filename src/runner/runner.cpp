#include "runner/runner.h"

#include "output/output_file.h"
#include "runner/command_line.h"
#include "runner/host_setup.h"
#include "runner/language_setup.h"
#include "runner/output_checks.h"
#include "runner/replay_setup.h"
#include "runner/results_output.h"
#include "runner/tasks_setup.h"
#include "shell/main_sequence.h"

namespace Runner {

int Main(int argc, char** argv) {
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line) || !UseTasks(line) || !UseLanguage(line)) return 2;
    if (const std::string why = ResultsConflict(line); !why.empty()) {
        Complain(why);
        return 2;
    }
    Machine::Tape::Recording recording;
    if (!line.ReplayPath.empty() && !LoadReplay(line, recording)) return 2;
    // A window's session has a time of day; a headless run has none.
    if (line.ReplayPath.empty() && !line.Headless) line.SessionStarted = LocalTimeNow();
    if (!CheckOutputs(line, ReplayFile(line))) return 2;
    // The window's SDL makes SIGINT and SIGTERM a closed window, an end in
    // order; the signals it leaves (headless, all) drop the files being
    // written, from before the first is made.
    if (line.Headless) Output::DiscardOnSignals();
    std::unique_ptr<Machine::Host> host = CreateHost(line, std::move(recording));
    if (!host) return 2;
    Output::DiscardOnSignals();
    std::string error;
    std::unique_ptr<ResultsOutput> results;
    if (!line.ResultsPaths.empty() && !(results = OpenResults(line, error))) {
        Complain(error);
        return 2;
    }
    return RunWithResults(line, std::move(host), results.get());
}

}  // namespace Runner
