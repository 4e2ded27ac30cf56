#include <cstdio>
#include <filesystem>

#include "tasks/tasks.h"

namespace Tasks {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        reason = "no such file";
        return false;
    }
    // A folder, a pipe or a device is no task file (and /dev/zero never ends).
    if (!std::filesystem::is_regular_file(path, error)) {
        reason = "not a regular file";
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        reason = "cannot be read";
        return false;
    }
    // One byte more than a file may have, so that a larger one shows.
    bytes.assign(kMaxFileBytes + 1, 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace Tasks
