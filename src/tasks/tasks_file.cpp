#include <filesystem>
#include <fstream>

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be read";
        return false;
    }
    bytes.assign(kMaxFileBytes + 1, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace Tasks
