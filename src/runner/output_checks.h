// The outputs of a run, checked before anything is written: none may be a
// file the run reads (or another of its outputs), and each must be one that
// can be written. Nothing is made before the run starts, so a run refused
// here or later, before it starts, leaves every file as it was.
#pragma once

#include "runner/command_line.h"

namespace Runner {

// Returns false, after saying why, when an output cannot be used.
// recordingPath: the file a replay reads (empty without one).
bool CheckOutputs(const CommandLine& line, const std::string& recordingPath);

}  // namespace Runner
