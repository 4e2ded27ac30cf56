// What every fuzz target shares: a headless machine per input whose archive
// holds the input (and, where a target needs them, resources of the built
// data), the graphics library up, and the run's orderly stop taken as a
// harmless end. Anything else (a crash, a sanitizer report, a hang, an
// exception other than the stop) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/script.h"
#include "zar/format.h"

namespace Fuzz {

// The archive of these resources (zar/format.h), every offset true.
inline std::vector<uint8_t> BuildArchive(const std::vector<Zar::File>& entries) {
    return Zar::PackAsGiven(entries);
}

// A resource of the built ZOTTEL.ZAR (read once); aborts when it is missing,
// since the target could not run as meant without it.
const std::vector<uint8_t>& BuiltResource(const std::string& name);

// Starts the machine with the archive file "ZOTTEL.ZAR" in memory and the
// graphics library up, and opens the archive: false when that stopped the
// run (an empty file is no file). Stop ends the machine either way.
bool StartWithArchive(std::vector<uint8_t> archive,
                      std::vector<Machine::ScriptCommand> script = {});
void Stop();

// Runs body; the run's end (an orderly stop of the program) returns its exit
// code, a body that returns gives -1.
int Guarded(const std::function<void()>& body);

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) {
    return {data, data + size};
}

}  // namespace Fuzz
