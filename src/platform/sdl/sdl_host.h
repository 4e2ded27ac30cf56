// The desktop host: a window for the monitor, the host's keyboard and mouse,
// real time and the sound card. The only code of the project that uses SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace Machine {

// Returns nullptr with a one-line message when there is no display to open a
// window on (or the script cannot be read); never waits for one.
std::unique_ptr<Host> CreateSdlHost(const Options& options, const HostOptions& hostOptions,
                                    std::string& error);

}  // namespace Machine
