// --results FILE: what the child did, written as the session goes (after
// every exercise and at the end), from the program's reports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "results/results.h"
#include "runner/command_line.h"

namespace Runner {

class ResultsOutput {
public:
    // Writes the first (empty) results to every path, so that a path that
    // cannot take them stops the run before it starts. Returns nullptr with
    // a one-line error then. language: as far as the command line knows it
    // (a replay's comes with the run).
    static std::unique_ptr<ResultsOutput> Open(const std::vector<std::string>& paths,
                                               std::string started, std::string lesson,
                                               std::string language, std::string& error);
    // Takes one report; writes the files when an exercise has ended. A file
    // that cannot be written ends the run (Machine::FailOutput).
    void Heard(const Machine::Fact& fact, uint64_t ticks);
    // The session's end: the last write. Returns what failed, or nothing.
    std::string Finish(uint64_t ticks);
    const Results::Session& Session() const { return record_.Get(); }

private:
    ResultsOutput(std::vector<std::string> paths, std::string started, std::string lesson);
    std::string Write();
    void SpeakAsTheRun();
    std::vector<std::string> paths_;
    Results::Record record_;
};

// At most a page and a table (CheckOutputs keeps them off the run's
// other files). Returns the refusal, or nothing.
std::string ResultsConflict(const CommandLine& line);
// The results of this run, their first version written; nullptr with the
// error when a file cannot be written.
std::unique_ptr<ResultsOutput> OpenResults(const CommandLine& line, std::string& error);
// Machine::Run with the program's reports taken down as results (when
// results is not null), and their last version written at the end.
int RunWithResults(const CommandLine& line, std::unique_ptr<Machine::Host> host,
                   ResultsOutput* results);
// The local date and time now, as the results show a session's start.
std::string LocalTimeNow();

}  // namespace Runner
