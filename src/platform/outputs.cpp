// What a run writes besides the screen: checked before the run, so that a
// folder or file that cannot take them stops it at once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output/output_file.h"
#include "platform/host.h"

namespace Machine {
namespace {

bool CheckFolder(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        error = "--shots " + path + ": no such folder (" + std::strerror(errno) + ")";
    else if (!S_ISDIR(info.st_mode))
        error = "--shots " + path + ": not a folder";
    else if (access(path.c_str(), W_OK | X_OK) != 0)
        error = "--shots " + path + ": cannot be written into (" + std::strerror(errno) + ")";
    return error.empty();
}

// Makes the new file beside the target and drops it again: the target, if
// there is one, is not touched.
bool CheckFile(const char* option, const std::string& path, std::string& error) {
    Output::File file;
    return file.Open({option, path}, error);
}

}  // namespace

bool CheckOutputs(const Options& options, const HostOptions& host, std::string& error) {
    if (!options.ShotsDir.empty() && !CheckFolder(options.ShotsDir, error)) return false;
    if (!options.TracePath.empty() && !CheckFile("--trace", options.TracePath, error)) return false;
    if (!host.WavPath.empty() && !CheckFile("--wav", host.WavPath, error)) return false;
    return true;
}

}  // namespace Machine
