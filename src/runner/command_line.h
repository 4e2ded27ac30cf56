// The command line of zottel: one table of options, the usage made from it,
// and the parse into what the machine, the host and the runner need.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"

namespace Runner {

// The machine's options, the host's, and the runner's own.
struct CommandLine : Machine::Options, Machine::HostOptions {
    bool Headless = false;
    std::string TasksPath;                  // a teacher's tasks for game 7
    std::string LessonPath;                 // a teacher's lesson (docs/lessons.md)
    std::string LessonName;                 // its name, once it has been read
    std::string RecordPath;                 // write down what the host gives the machine
    std::string ReplayPath;                 // play a recording back (a path, or a demo's name)
    bool AnyData = false;                   // replay a recording made on other data
    std::vector<std::string> ResultsPaths;  // what the child did: a page, a table
    // The local time the session began: the clock's in a window, the
    // recording's in a replay, none headless (no time of day there).
    std::string SessionStarted;
    std::set<std::string_view> Given;  // the options the command line named
};

void PrintUsage(std::FILE* out);

// Fills line from argv (the data folder found when none is given). --help
// prints the usage and ends the process. Returns false, after a message and
// the usage on standard error, when the command line cannot be used.
bool ParseCommandLine(int argc, char** argv, CommandLine& line);

// Says "zottel: " and the message on standard error.
void Complain(std::string_view message);

}  // namespace Runner
