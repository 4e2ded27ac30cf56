#include "runner/replay_setup.h"

#include "platform/recording/tape_host.h"

namespace Runner {
namespace {

// A name without a folder or an extension is one of the demos.
std::string RecordingPath(const CommandLine& line, bool& demo) {
    const std::string& name = line.ReplayPath;
    demo = name.find('/') == std::string::npos && name.find('.') == std::string::npos;
    return demo ? line.DataDir + "/demos/" + name + ".zrec" : name;
}

// A replay takes these options from its recording; one the command line
// gives must agree with it. Returns what disagrees, or nothing.
std::string ReplayConflict(const CommandLine& line, const Machine::Tape::Recording& recording) {
    const Machine::Tape::Header& header = recording.header;
    const std::string unlike = " does not match the recording: it ";
    if (line.Given.contains("--heap") && line.HeapBytes != header.heapBytes)
        return "--heap " + std::to_string(line.HeapBytes) + unlike + "holds heap " +
               std::to_string(header.heapBytes);
    if (line.NoMouse && header.mouse) return "--no-mouse" + unlike + "was made with the mouse";
    if (line.Given.contains("--lang") && line.Language != header.language)
        return "--lang " + (line.Language.empty() ? "de" : line.Language) + unlike + "speaks " +
               (header.language.empty() ? "de" : header.language);
    if (line.NoMusicDriver && header.musicDriver)
        return "--no-music-driver" + unlike + "was made with the music driver";
    if (line.Given.contains("--seed"))
        for (const uint32_t seed : recording.seeds)
            if (seed != line.Seed)
                return "--seed " + std::to_string(line.Seed) + unlike + "holds seed " +
                       std::to_string(seed);
    return {};
}

}  // namespace

std::string ReplayFile(const CommandLine& line) {
    bool demo = false;
    return line.ReplayPath.empty() ? std::string() : RecordingPath(line, demo);
}

bool LoadReplay(CommandLine& line, Machine::Tape::Recording& recording) {
    const char* conflicting = !line.ScriptPath.empty()   ? "--script"
                              : !line.RecordPath.empty() ? "--record"
                                                         : nullptr;
    if (conflicting) {
        Complain(std::string("--replay cannot go with ") + conflicting);
        return false;
    }
    bool demo = false;
    const std::string path = RecordingPath(line, demo);
    std::string error;
    if (!Machine::Tape::Load(path, recording, error)) {
        Complain("recording " + path + ": " + error);
        return false;
    }
    // A demo is checked by the tests against the data it comes with.
    if (!line.AnyData && !demo && recording.header.data != Machine::Tape::DataChecksum(line)) {
        // The checksum covers the teacher's tasks or lesson inside the archive.
        Complain("recording " + path +
                 ": made on other data (the archive or the songs differ, or the run was made "
                 "with another --tasks or --lesson file, or without one)");
        return false;
    }
    if (const std::string conflict = ReplayConflict(line, recording); !conflict.empty()) {
        Complain(conflict);
        return false;
    }
    Machine::ApplyRecordingOptions(recording.header, line);
    line.SessionStarted = recording.header.started;
    return true;
}

Machine::Tape::Header RecordingHeader(const CommandLine& line) {
    Machine::Tape::Header header;
    header.version = Machine::Tape::ProgramVersion();
    header.data = Machine::Tape::DataChecksum(line);
    header.heapBytes = line.HeapBytes ? line.HeapBytes : Machine::kDefaultHeapBytes;
    header.mouse = !line.NoMouse;
    header.host = line.Headless ? "headless" : "desktop";
    header.language = line.Language;
    header.started = line.SessionStarted;
    return header;
}

}  // namespace Runner
