#include "runner/runner.h"

#include "runner/command_line.h"
#include "runner/host_setup.h"
#include "runner/language_setup.h"
#include "runner/output_checks.h"
#include "runner/replay_setup.h"
#include "runner/tasks_setup.h"
#include "shell/main_sequence.h"

namespace Runner {

int Main(int argc, char** argv) {
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line) || !UseTasks(line) || !UseLanguage(line)) return 2;
    Machine::Tape::Recording recording;
    if (!line.ReplayPath.empty() && !LoadReplay(line, recording)) return 2;
    if (!CheckOutputs(line, ReplayFile(line))) return 2;
    std::unique_ptr<Machine::Host> host = CreateHost(line, std::move(recording));
    if (!host) return 2;
    return Machine::Run(line, std::move(host), RunProgram);
}

}  // namespace Runner
