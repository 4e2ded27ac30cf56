// --record and --replay: the recording's header, and a recording read,
// checked against the command line and its options taken over.
#pragma once

#include "platform/recording/tape.h"
#include "runner/command_line.h"

namespace Runner {

// Reads and checks the recording line.ReplayPath names, and takes its
// options over. Returns false, after saying why, when it cannot be replayed.
bool LoadReplay(CommandLine& line, Machine::Tape::Recording& recording);

// The file a replay reads: line.ReplayPath, or the demo it names. Empty
// without a replay.
std::string ReplayFile(const CommandLine& line);

// The header a recording of this run starts with.
Machine::Tape::Header RecordingHeader(const CommandLine& line);

}  // namespace Runner
