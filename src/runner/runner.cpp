#include "runner/runner.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "output/output_file.h"
#include "runner/command_line.h"
#include "runner/host_setup.h"
#include "runner/language_setup.h"
#include "runner/new_outputs.h"
#include "runner/replay_setup.h"
#include "runner/tasks_setup.h"
#include "shell/main_sequence.h"

namespace Runner {
namespace {

// No output may be a file the run reads: the check of the outputs below
// creates each empty, and a teacher's lesson or tasks would be lost. Returns
// false after saying which.
bool OutputsAreNotInputs(const CommandLine& line) {
    std::vector<Output::Named> files;
    const auto input = [&files](const char* what, const std::string& path) {
        if (!path.empty()) files.push_back({what, path});
    };
    input("--script", line.ScriptPath);
    input("--tasks", line.TasksPath);
    input("--lesson", line.LessonPath);
    // A demo's name is no path.
    if (line.ReplayPath.find_first_of("/.") != std::string::npos)
        input("--replay", line.ReplayPath);
    input("the data archive", line.DataDir + "/ZOTTEL.ZAR");
    for (const auto& [what, path] :
         {std::pair{"--trace", &line.TracePath}, std::pair{"--wav", &line.WavPath},
          std::pair{"--record", &line.RecordPath}}) {
        // A device (/dev/null, a terminal) takes any number of outputs.
        std::error_code error;
        if (path->empty() || std::filesystem::is_character_file(*path, error)) continue;
        if (const std::string clash = Output::SameFile({what, *path}, files); !clash.empty()) {
            Complain(clash);
            return false;
        }
        files.push_back({what, *path});
    }
    return true;
}

}  // namespace

int Main(int argc, char** argv) {
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line) || !UseTasks(line) || !UseLanguage(line) ||
        !OutputsAreNotInputs(line))
        return 2;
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
