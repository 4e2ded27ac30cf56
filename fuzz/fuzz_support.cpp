/*
 * Brings up a headless machine with its archive served from memory, and takes it down again.
 * StartWithArchive resets the library's state before it opens the archive, and Stop resets most of
 * it again before the machine goes. Guarded turns the program's own end into a return value and
 * lets other exceptions through.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "platform/headless/headless_host.h"
#include "zar/format.h"

namespace Fuzz {
namespace {

// The built archive's resources by name, from its directory (the archive
// tool writes the directory first, the data after it).
std::map<std::string, std::vector<uint8_t>> ReadBuiltArchive() {
    const std::string path = std::string(ZOTTEL_DATA_DIR) + "/ZOTTEL.ZAR";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    std::map<std::string, std::vector<uint8_t>> resources;
    // A complaint from Verify leaves the map empty, so BuiltResource aborts. The offsets below are
    // used as they stand, which is why the check comes first.
    if (!Zar::Verify(bytes).empty()) return resources;
    for (const Zar::Entry& entry : Zar::ReadDirectory(bytes)) {
        const auto from = bytes.begin() + entry.Offset;
        resources.emplace(entry.Name, std::vector<uint8_t>(from, from + entry.Size));
    }
    return resources;
}

}  // namespace

const std::vector<uint8_t>& BuiltResource(const std::string& name) {
    // Filled on the first call and unchanged after it, so returned references stay good for later
    // inputs.
    static const std::map<std::string, std::vector<uint8_t>> resources = ReadBuiltArchive();
    const auto found = resources.find(name);
    if (found == resources.end()) {
        std::fprintf(stderr, "fuzz: %s is not in the built ZOTTEL.ZAR (%s)\n", name.c_str(),
                     ZOTTEL_DATA_DIR);
        std::abort();
    }
    return found->second;
}

bool StartWithArchive(std::vector<uint8_t> archive, std::vector<Machine::ScriptCommand> script) {
    Machine::Options options;
    options.NoMusicDriver = true;
    // 600 seconds of virtual time, in microseconds, bound a run that would wait for ever.
    options.MaxVirtualUs = 600ull * 1000000;
    options.FilesInMemory["ZOTTEL.ZAR"] = std::move(archive);
    Machine::Start(options, Machine::CreateHeadlessHost(std::move(script)));
    ResetRuntime();
    ResetArchive();
    ResetScreen();
    ResetPictures();
    InitGraphics(kScreenWidth, kScreenHeight);
    // -1 means the body returned, so the archive is open; an exit code gives false.
    return Guarded([] { OpenArchive("ZOTTEL", kArchiveFile); }) == -1;
}

void Stop() {
    ResetArchive();
    ResetPictures();
    ResetScreen();
    Machine::Stop();
}

int Guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const Machine::ProgramEnd& end) {
        return end.Code;
    }
    return -1;
}

}  // namespace Fuzz
