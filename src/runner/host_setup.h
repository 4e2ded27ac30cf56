// The host the command line asks for: the window or the headless host,
// wrapped for a recording or a replay.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/recording/tape.h"
#include "runner/command_line.h"

namespace Runner {

// Everything that can fail does so before a window opens; returns nullptr
// after saying why.
std::unique_ptr<Machine::Host> CreateHost(const CommandLine& line,
                                          Machine::Tape::Recording recording);

}  // namespace Runner
