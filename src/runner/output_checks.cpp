#include "runner/output_checks.h"

#include <filesystem>
#include <vector>

#include "output/output_file.h"
#include "platform/host.h"

namespace Runner {
namespace {

namespace fs = std::filesystem;

// What the run reads: the command line's files and the data folder's.
std::vector<Output::Named> Inputs(const CommandLine& line, const std::string& recordingPath) {
    std::vector<Output::Named> inputs = {{"--script", line.ScriptPath},
                                         {"--tasks", line.TasksPath},
                                         {"--lesson", line.LessonPath},
                                         {"--replay", recordingPath}};
    std::error_code error;
    for (fs::recursive_directory_iterator item(line.DataDir, error), end; !error && item != end;
         item.increment(error))
        if (item->is_regular_file(error))
            inputs.push_back({"the game's data file", item->path().string()});
    return inputs;
}

}  // namespace

bool CheckOutputs(const CommandLine& line, const std::string& recordingPath) {
    std::vector<Output::Named> others = Inputs(line, recordingPath);
    // The shots, named only as the run goes, and every other file written
    // then are held against the inputs too.
    Output::Protect(others);
    std::vector<Output::Named> outputs = {
        {"--trace", line.TracePath}, {"--record", line.RecordPath}, {"--wav", line.WavPath}};
    for (const std::string& path : line.ResultsPaths) outputs.push_back({"--results", path});
    for (const Output::Named& output : outputs) {
        // A device (/dev/null, a terminal) takes any number of outputs.
        std::error_code error;
        if (output.path.empty() || fs::is_character_file(output.path, error)) continue;
        if (const std::string clash = Output::SameFile(output, others); !clash.empty()) {
            Complain(clash + "; nothing was written");
            return false;
        }
        others.push_back(output);
    }
    std::string error;
    if (!Machine::CheckOutputs(line, line, error)) {
        Complain(error);
        return false;
    }
    // The results are written first when the run starts: here only a new
    // file is made beside each and dropped again.
    for (const std::string& path : line.ResultsPaths) {
        Output::File file;
        if (!file.Open({"--results", path}, error)) {
            Complain(error);
            return false;
        }
    }
    return true;
}

}  // namespace Runner
