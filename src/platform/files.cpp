// DOS file access, read only, inside the data directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine_internal.h"

namespace Machine {
namespace {

std::vector<std::FILE*> files;

// A DOS name of the data directory as a host path; empty when the name could
// leave the directory (absolute, drive letter, or a ".." part).
std::string HostPath(std::string_view dosName) {
    if (dosName.empty() || dosName.front() == '\\' || dosName.front() == '/') return {};
    if (dosName.find(':') != std::string_view::npos) return {};
    std::string relative;
    std::string part;
    for (size_t i = 0; i <= dosName.size(); ++i) {
        const char c = i < dosName.size() ? dosName[i] : '\\';
        if (c == '\\' || c == '/') {
            if (part == "..") return {};
            if (!part.empty() && part != ".") relative += (relative.empty() ? "" : "/") + part;
            part.clear();
        } else if (c == '\0') {
            return {};
        } else {
            part += c;
        }
    }
    if (relative.empty()) return {};
    const std::string& dir = CurrentOptions().DataDir;
    return dir.empty() ? relative : dir + "/" + relative;
}

std::FILE* FileFor(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= files.size()) return nullptr;
    return files[static_cast<size_t>(handle)];
}

// Only a regular file is data: a folder, a named pipe or a device is as
// good as missing. The open cannot block (a pipe without a writer would), and
// the check looks at what was opened, not at what the name showed before.
std::FILE* OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

// A file the runner prepared in memory under this DOS name, else the one in
// the data directory.
std::FILE* OpenFile(std::string_view dosName) {
    const auto& prepared = CurrentOptions().FilesInMemory;
    if (auto file = prepared.find(std::string(dosName)); file != prepared.end()) {
        // fmemopen wants a writable buffer, but a file opened "rb" is only read.
        auto& bytes = const_cast<std::vector<uint8_t>&>(file->second);
        return bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
    }
    const std::string path = HostPath(dosName);
    return path.empty() ? nullptr : OpenRegularFile(path);
}

}  // namespace

void Internal::ResetFiles() {
    CloseFiles();
}

void Internal::CloseFiles() {
    for (std::FILE* file : files)
        if (file) std::fclose(file);
    files.clear();
}

int FileOpen(std::string_view dosName) {
    std::FILE* file = OpenFile(dosName);
    Trace("file " + std::string(dosName) + (file ? "" : " missing"));
    if (!file) return -1;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]) {
            files[i] = file;
            return static_cast<int>(i);
        }
    }
    files.push_back(file);
    return static_cast<int>(files.size() - 1);
}

uint32_t FileRead(int handle, uint8_t* destination, uint32_t count) {
    std::FILE* file = FileFor(handle);
    if (!file || count == 0) return 0;
    return static_cast<uint32_t>(std::fread(destination, 1, count, file));
}

void FileSeek(int handle, int64_t position) {
    if (std::FILE* file = FileFor(handle))
        std::fseek(file, static_cast<long>(position < 0 ? 0 : position), SEEK_SET);
}

int64_t FileTell(int handle) {
    std::FILE* file = FileFor(handle);
    return file ? std::ftell(file) : 0;
}

int64_t FileSize(int handle) {
    std::FILE* file = FileFor(handle);
    if (!file) return 0;
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

void FileClose(int handle) {
    if (std::FILE* file = FileFor(handle)) {
        std::fclose(file);
        files[static_cast<size_t>(handle)] = nullptr;
    }
}

}  // namespace Machine
