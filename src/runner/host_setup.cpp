/*
 * Builds the run's host in layers: the headless or window host first, then a replay or recording
 * wrapper that takes ownership of it. A failure is reported through Complain and gives nullptr.
 */
#include "runner/host_setup.h"

#include "platform/headless/headless_host.h"
#include "platform/recording/tape_host.h"
#include "platform/sdl/sdl_host.h"
#include "runner/replay_setup.h"

namespace Runner {

std::unique_ptr<Machine::Host> CreateHost(const CommandLine& line,
                                          Machine::Tape::Recording recording) {
    std::string error;
    std::unique_ptr<Machine::Tape::Writer> writer;
    // Opened before the host, so that a recording that cannot be written is refused before a
    // window appears. Without --record the writer stays null, which the test further down relies
    // on.
    if (!line.RecordPath.empty() && !(writer = Machine::OpenRecording(line.RecordPath, error))) {
        Complain(error);
        return nullptr;
    }
    std::unique_ptr<Machine::Host> host = line.Headless
                                              ? Machine::CreateHeadlessHost(line, line, error)
                                              : Machine::CreateSdlHost(line, line, error);
    if (!host) {
        Complain(error);
        return nullptr;
    }
    if (!line.ReplayPath.empty())
        return Machine::CreateReplayHost(std::move(recording), std::move(host), !line.Headless);
    if (writer)
        return Machine::CreateRecordingHost(std::move(host), !line.Headless, std::move(writer),
                                            RecordingHeader(line));
    return host;
}

}  // namespace Runner
