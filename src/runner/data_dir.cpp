/*
 * Finds the data folder by looking for ZOTTEL.ZAR in a few places, two of them relative to the
 * executable; the first folder that holds it wins.
 */
#include "runner/data_dir.h"

#include <filesystem>

namespace Runner {
namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Where /proc cannot be read, the current folder stands in for the executable's.
    return error ? fs::current_path() : self.parent_path();
}

}  // namespace

std::string FindDataDir() {
    const fs::path exe = ExecutableDir();
    const fs::path candidates[] = {exe / "data", exe / ".." / "share" / "zottel",
                                   fs::path(ZOTTEL_INSTALL_DATA_DIR)};
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / "ZOTTEL.ZAR")) return dir.string();
    // With no archive anywhere the result is still a path, so the caller cannot tell from it that
    // the search failed.
    return (exe / "data").string();
}

}  // namespace Runner
