// Recording and replay: a host wrapped around the headless or the desktop
// host. Recording, it writes down everything the host gives the machine;
// replaying, it gives the machine the same again, pass for pass
// (docs/recording.md).
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/recording/tape.h"

namespace Machine {

// Opens the file a run is recorded to (before any window opens).
std::unique_ptr<Tape::Writer> OpenRecording(const std::string& path, std::string& error);

// Records what `inner` does. paced: the inner host runs in real time (the
// desktop); the machine then sees the virtual time of a headless run, held
// to the real clock, so that the recording needs no times but those of
// input that ended a wait early.
std::unique_ptr<Host> CreateRecordingHost(std::unique_ptr<Host> inner, bool paced,
                                          std::unique_ptr<Tape::Writer> writer,
                                          Tape::Header header);

// Plays a recording back through `inner`, whose own input is not used: a
// headless host (virtual time) or, paced, the window in real time, where a
// key or a click of the user ends the replay and hands the program over.
std::unique_ptr<Host> CreateReplayHost(Tape::Recording recording, std::unique_ptr<Host> inner,
                                       bool paced);

// The options a recording was made with, over those of the command line.
void ApplyRecordingOptions(const Tape::Header& header, Options& options);

// Exit code of a replay that went another way than its recording (4 is the
// machine's internal error).
constexpr int kReplayDivergedExit = 5;

}  // namespace Machine
