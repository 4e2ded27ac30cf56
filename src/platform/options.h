// What a run is made of, in two parts: what the machine needs (its devices,
// its data, its trace) and what a host needs beside it. The runner fills
// both from the command line; tests fill them in code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Machine {

struct Options {
    std::string DataDir;   // empty: found beside the executable
    std::string Language;  // the texts' language, "fr"; empty: German, as designed
    // Files the runner prepared, by DOS name: each stands in for the data
    // folder's file of that name (the archive with a teacher's tasks in it).
    std::map<std::string, std::vector<uint8_t>> FilesInMemory;
    uint32_t HeapBytes = 0;  // 0: the default budget
    bool NoMouse = false;
    bool NoMusicDriver = false;
    // The music driver stays on a host that plays no sound (a replay: the
    // program meets the driver as the recorded run did).
    bool KeepMusicDriver = false;
    uint32_t Seed = 1;
    std::string TracePath;   // event log, one line an event
    bool KeepTrace = false;  // keep the trace in memory (tests); implied by TracePath
    std::string ShotsDir;    // where screenshots go (`shot NAME` writes NAME.png)
    uint64_t MaxVirtualUs = 4ull * 3600 * 1000000;  // headless: a run longer than this fails
};

struct HostOptions {
    std::string ScriptPath;     // scripted input, one command a line
    std::string WavPath;        // headless: the run's audio as a WAV file
    bool SquarePixels = false;  // desktop: no 4:3 correction
    bool Fullscreen = false;
    bool SeedGiven = false;  // desktop: Options.Seed instead of the time of day
};

// Free conventional memory a DOS program of this size would typically see.
constexpr uint32_t kDefaultHeapBytes = 560 * 1024;

}  // namespace Machine
