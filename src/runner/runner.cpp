#include "runner/runner.h"

#include "runner/command_line.h"
#include "runner/host_setup.h"
#include "runner/new_outputs.h"
#include "runner/replay_setup.h"
#include "runner/tasks_setup.h"
#include "shell/main_sequence.h"

namespace Runner {

int Main(int argc, char** argv) {
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line) || !UseTasks(line)) return 2;
    Machine::Tape::Recording recording;
    if (!line.ReplayPath.empty() && !LoadReplay(line, recording)) return 2;
    NewOutputs outputs(line);
    std::string error;
    if (!Machine::CheckOutputs(line, line, error)) {
        Complain(error);
        return 2;
    }
    std::unique_ptr<Machine::Host> host = CreateHost(line, std::move(recording));
    if (!host) return 2;
    outputs.Keep();
    return Machine::Run(line, std::move(host), RunProgram);
}

}  // namespace Runner
