#include "runner/tasks_setup.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "tasks/tasks.h"
#include "zar_format.h"

namespace Runner {
namespace {

namespace fs = std::filesystem;

// Far larger than any archive the build makes.
constexpr uintmax_t kMaxArchiveBytes = 64u << 20;

// The archive as the game would read it, so that a teacher's tasks can take
// the place of its LINES.TXT.
bool ReadArchive(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::error_code error;
    reason = "cannot read " + path;
    if (!fs::is_regular_file(path, error)) return false;
    const uintmax_t size = fs::file_size(path, error);
    if (error) return false;
    if (size > kMaxArchiveBytes) {
        reason = path + " is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes.size() <= kMaxArchiveBytes;
}

}  // namespace

bool UseTasks(CommandLine& line) {
    if (line.TasksPath.empty()) return true;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Tasks::ReadFile(line.TasksPath, bytes, reason)) {
        Complain(line.TasksPath + ": " + reason);
        return false;
    }
    const Tasks::Result result = Tasks::Parse(bytes);
    for (const std::string& text :
         Tasks::Report("zottel", line.TasksPath, result, "the game did not start"))
        std::cerr << text << "\n";
    if (result.Refused()) return false;
    const std::string archivePath = line.DataDir + "/ZOTTEL.ZAR";
    std::vector<uint8_t> archive;
    if (!ReadArchive(archivePath, archive, reason)) {
        Complain("--tasks: " + reason);
        return false;
    }
    try {
        line.FilesInMemory["ZOTTEL.ZAR"] =
            zar::Replace(archive, "LINES.TXT", Tasks::EncodeLines(result.Tasks));
    } catch (const zar::ZarError& error) {
        Complain("--tasks: " + archivePath + ": " + error.what());
        return false;
    }
    return true;
}

}  // namespace Runner
