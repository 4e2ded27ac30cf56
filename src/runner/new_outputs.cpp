/*
 * Notes at construction which of the trace, sound and recording files do not exist yet, and
 * removes those at destruction unless Keep has emptied the list. It must therefore be made before
 * any of them is opened.
 */
#include "runner/new_outputs.h"

#include <filesystem>

namespace Runner {
namespace fs = std::filesystem;

NewOutputs::NewOutputs(const CommandLine& line) {
    for (const std::string* path : {&line.TracePath, &line.WavPath, &line.RecordPath}) {
        std::error_code error;
        // symlink_status does not follow a link, so a link whose target is missing counts as
        // already there and is left alone.
        if (!path->empty() && !fs::exists(fs::symlink_status(*path, error)))
            paths_.push_back(*path);
    }
}

NewOutputs::~NewOutputs() {
    // With an error code, remove does not throw on a file that cannot be deleted, and one that was
    // never written is no error.
    std::error_code error;
    for (const std::string& path : paths_) fs::remove(path, error);
}

}  // namespace Runner
