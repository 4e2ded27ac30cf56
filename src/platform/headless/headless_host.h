// The headless host: virtual time that passes only in waits, input from a
// script, no window. The same program runs on it as on the desktop.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/script.h"

namespace Machine {

// Returns nullptr with a message when the script cannot be read.
std::unique_ptr<Host> CreateHeadlessHost(const Options& options, const HostOptions& hostOptions,
                                         std::string& error);

// A headless host driven by a script given in code (tests).
std::unique_ptr<Host> CreateHeadlessHost(std::vector<ScriptCommand> commands);

}  // namespace Machine
