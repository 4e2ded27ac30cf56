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

namespace Fuzz {
namespace {

void PutLong(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Long(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// The built archive's resources by name, from its directory (the archive
// tool writes the directory first, the data after it).
std::map<std::string, std::vector<uint8_t>> ReadBuiltArchive() {
    const std::string path = std::string(ZOTTEL_DATA_DIR) + "/ZOTTEL.ZAR";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    std::map<std::string, std::vector<uint8_t>> resources;
    size_t dataStart = bytes.size();
    for (size_t at = 14; at + 21 <= bytes.size() && at < dataStart; at += 21) {
        const size_t length = std::min<size_t>(bytes[at], 12);
        const uint32_t offset = Long(bytes, at + 13);
        const uint32_t size = Long(bytes, at + 17);
        if (offset > bytes.size() || size > bytes.size() - offset) break;
        dataStart = std::min<size_t>(dataStart, offset);
        resources.emplace(
            std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)),
            std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size));
    }
    return resources;
}

}  // namespace

std::vector<uint8_t> BuildArchive(const std::vector<Entry>& entries) {
    std::vector<uint8_t> bytes(14, 0);
    auto offset = static_cast<uint32_t>(14 + 21 * entries.size());
    for (const Entry& entry : entries) {
        bytes.push_back(static_cast<uint8_t>(entry.Name.size()));
        std::string name = entry.Name;
        name.resize(12, ' ');
        bytes.insert(bytes.end(), name.begin(), name.end());
        PutLong(bytes, offset);
        PutLong(bytes, static_cast<uint32_t>(entry.Data.size()));
        offset += static_cast<uint32_t>(entry.Data.size());
    }
    for (const Entry& entry : entries)
        bytes.insert(bytes.end(), entry.Data.begin(), entry.Data.end());
    return bytes;
}

const std::vector<uint8_t>& BuiltResource(const std::string& name) {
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
    options.MaxVirtualUs = 600ull * 1000000;
    options.FilesInMemory["ZOTTEL.ZAR"] = std::move(archive);
    Machine::Start(options, Machine::CreateHeadlessHost(std::move(script)));
    ResetRuntime();
    ResetArchive();
    ResetScreen();
    ResetPictures();
    InitGraphics(kScreenWidth, kScreenHeight);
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
